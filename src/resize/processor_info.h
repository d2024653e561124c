#pragma once

#include <cstdint>

// What the identification leaves 1, 2, 0x80000000 and 0x80000001 report; flags are 0 or 1.
struct ProcessorFeatures {
  std::uint32_t family;
  std::uint32_t stepping;
  std::uint32_t model;
  std::uint32_t featureEdx;
  std::uint32_t descriptorEax;
  std::uint32_t descriptorEdx;
  std::uint32_t mmx;
  std::uint32_t sse;
  std::uint32_t sse2;
  std::uint32_t multipleLogical;
  std::uint32_t sse3;
  std::uint32_t extensions64;
};

// Processor type code (0 to 32) by vendor, family and features.
std::int32_t GetProcessorType();
void ReadProcessorFeatures(ProcessorFeatures* record);
std::int32_t HasCpuid();
std::int32_t IsGenuineIntel();
std::uint32_t MaxCpuidLeaf();
std::int32_t HasTsc();
std::int32_t HasMmx();
std::int32_t HasSse();
std::int32_t HasSse2();
std::int32_t HasSse3();
std::int32_t HasMultipleLogicalProcessors();
std::int32_t Has64BitExtensions();
std::int32_t HasDenormalsAreZero();
std::uint64_t ReadTimeStampCounter();

namespace tavix::resize {

struct CpuidRegisters {
  std::uint32_t eax;
  std::uint32_t ebx;
  std::uint32_t ecx;
  std::uint32_t edx;
};

// Where identification answers come from: the processor itself, or a fake in tests.
struct CpuidSource {
  bool (*available)();
  CpuidRegisters (*query)(std::uint32_t leaf);
};

// Installs a source and returns the one it replaces.
CpuidSource SetCpuidSource(CpuidSource source);

}  // namespace tavix::resize
