/*
 * Answers processor identification queries through a replaceable source, which by default runs the
 * identification instruction on x86 and yields zeroed registers elsewhere. Single-bit helpers read
 * leaf 1 flags, ReadProcessorFeatures gathers several leaves into one record, and GetProcessorType
 * maps that record to a type code. Tests install a fake source with SetCpuidSource and put the
 * returned one back afterwards. The floating-point state and time-stamp counter reads bypass the
 * source.
 */
#include "resize/processor_info.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define TAVIX_X86 1
#endif

namespace tavix::resize {
namespace {

bool HardwareCpuidAvailable() {
#if defined(__x86_64__)
  // The identification instruction exists when the ID flag (bit 21) of the flags register toggles.
  const unsigned long long original = __builtin_ia32_readeflags_u64();
  __builtin_ia32_writeeflags_u64(original ^ (1ull << 21));
  const unsigned long long toggled = __builtin_ia32_readeflags_u64();
  // Restores the caller's flags whatever the toggle did.
  __builtin_ia32_writeeflags_u64(original);
  // The flag counts as present only if the written bit stuck, e.g. an original 0 reading back as
  // 1.
  return ((original ^ toggled) & (1ull << 21)) != 0;
#elif defined(__i386__)
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

// Zero-initialised, so non-x86 builds report every feature bit as absent.
CpuidRegisters HardwareCpuid(std::uint32_t leaf) {
  CpuidRegisters r{};
#if defined(TAVIX_X86)
  __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
#endif
  return r;
}

// Read on each identification query, so a source installed by SetCpuidSource affects every later
// query here.
CpuidSource g_source{HardwareCpuidAvailable, HardwareCpuid};

CpuidRegisters Leaf(std::uint32_t leaf) { return g_source.query(leaf); }

std::uint32_t Bit(std::uint32_t word, int bit) { return (word >> bit) & 1u; }

}  // namespace

// Returns the replaced source by value so the caller can reinstall it.
CpuidSource SetCpuidSource(CpuidSource source) {
  const CpuidSource previous = g_source;
  g_source = source;
  return previous;
}

}  // namespace tavix::resize

using tavix::resize::Bit;
using tavix::resize::Leaf;

std::int32_t HasCpuid() { return tavix::resize::g_source.available() ? 1 : 0; }

std::int32_t IsGenuineIntel() {
  const auto r = Leaf(0);
  char vendor[12];
  // Leaf 0 spreads the vendor text over ebx, edx and ecx in that order; the 12 bytes are compared
  // without a terminator.
  std::memcpy(vendor, &r.ebx, 4);
  std::memcpy(vendor + 4, &r.edx, 4);
  std::memcpy(vendor + 8, &r.ecx, 4);
  return std::memcmp(vendor, "GenuineIntel", 12) == 0 ? 1 : 0;
}

std::uint32_t MaxCpuidLeaf() { return Leaf(0).eax; }

std::int32_t HasTsc() { return static_cast<std::int32_t>(Bit(Leaf(1).edx, 4)); }
std::int32_t HasMmx() { return static_cast<std::int32_t>(Bit(Leaf(1).edx, 23)); }
std::int32_t HasSse() { return static_cast<std::int32_t>(Bit(Leaf(1).edx, 25)); }
std::int32_t HasSse2() { return static_cast<std::int32_t>(Bit(Leaf(1).edx, 26)); }
std::int32_t HasSse3() { return static_cast<std::int32_t>(Bit(Leaf(1).ecx, 0)); }

void ReadProcessorFeatures(ProcessorFeatures* record) {
  const auto one = Leaf(1);
  const auto two = Leaf(2);
  // Leaf 0x80000001 is queried only when the highest extended leaf covers it; otherwise its edx
  // counts as zero and extensions64 is 0.
  const std::uint32_t maxExtended = Leaf(0x80000000u).eax;
  const std::uint32_t extendedEdx = maxExtended >= 0x80000001u ? Leaf(0x80000001u).edx : 0;
  // Family, stepping and model are the four-bit fields at bits 8, 0 and 4 of leaf 1 eax.
  record->family = (one.eax >> 8) & 0xF;
  record->stepping = one.eax & 0xF;
  record->model = (one.eax >> 4) & 0xF;
  record->featureEdx = one.edx;
  record->descriptorEax = two.eax;
  record->descriptorEdx = two.edx;
  record->mmx = Bit(one.edx, 23);
  record->sse = Bit(one.edx, 25);
  record->sse2 = Bit(one.edx, 26);
  // Needs edx bit 28 and a count above 1 in ebx bits 16-23; e.g. ebx 0x00020000 gives count 2, so
  // the flag is 1 when bit 28 is set.
  record->multipleLogical = (Bit(one.edx, 28) && ((one.ebx >> 16) & 0xFF) > 1) ? 1 : 0;
  record->sse3 = Bit(one.ecx, 0);
  record->extensions64 = Bit(extendedEdx, 29);
}

// Performs a full record read, three or four leaf queries, for one flag; Has64BitExtensions does
// the same.
std::int32_t HasMultipleLogicalProcessors() {
  ProcessorFeatures f{};
  ReadProcessorFeatures(&f);
  return static_cast<std::int32_t>(f.multipleLogical);
}

std::int32_t Has64BitExtensions() {
  ProcessorFeatures f{};
  ReadProcessorFeatures(&f);
  return static_cast<std::int32_t>(f.extensions64);
}

std::int32_t GetProcessorType() {
  // HasCpuid is tested first so leaf 0 is never queried without identification; either failure
  // gives 0.
  if (!HasCpuid() || !IsGenuineIntel()) return 0;
  ProcessorFeatures f{};
  ReadProcessorFeatures(&f);
  // The code depends on family, then on the strongest feature present; e.g. family 15 with SSE2
  // and SSE3 but no 64-bit extensions gives 8, and an unlisted family gives 0.
  switch (f.family) {
    case 5:
      return f.mmx ? 2 : 1;
    case 6:
      if (f.sse2) return 9;
      if (f.sse) return 5;
      return f.mmx ? 4 : 3;
    case 7:
      return 16;
    case 15:
      if (!f.sse2) return 17;
      if (f.sse3) return f.extensions64 ? 32 : 8;
      return f.multipleLogical ? 7 : 6;
    default:
      return 0;
  }
}

std::int32_t HasDenormalsAreZero() {
#if defined(TAVIX_X86)
  // fxsave writes a 512-byte image and needs a 16-byte aligned area.
  alignas(16) unsigned char image[512] = {};
  __asm__ volatile("fxsave %0" : "=m"(image));
  std::uint32_t mask = 0;
  std::memcpy(&mask, image + 28, sizeof mask);
  // Bytes 28-31 of the image hold the MXCSR mask; a zero mask reports 0, otherwise bit 6 decides.
  return (mask != 0 && (mask & 0x40) != 0) ? 1 : 0;
#else
  return 0;
#endif
}

// Off x86 returns 0; HasTsc is not consulted first.
std::uint64_t ReadTimeStampCounter() {
#if defined(TAVIX_X86)
  return __builtin_ia32_rdtsc();
#else
  return 0;
#endif
}
