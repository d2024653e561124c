/*
 * Tests processor-type detection and resize-variant selection by routing identification queries to
 * FakeLeaf, which answers from the global g_fake. It also checks explicit slot setting, the
 * descriptor registered at start-up, the x87 and portable control-word translations, register
 * round trips, double classification and a few queries on the real processor. The fixture installs
 * the fake source in SetUp. TearDown restores the previous source and stores slot 1, so a test
 * that changes the slot leaves the generic slot for the next.
 */
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "resize/fp_control.h"
#include "resize/processor_info.h"
#include "resize/resize_dispatch.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

// A processor as the identification leaves describe it.
struct FakeProcessor {
  // Only the first twelve characters are read, as leaf 0's vendor string.
  const char* vendor;
  std::uint32_t family;
  // edx1, ecx1 and ebx1 come back as edx, ecx and ebx of leaf 1; maxExtended answers leaf
  // 0x80000000 and edxExtended is edx of leaf 0x80000001.
  std::uint32_t edx1;
  std::uint32_t ecx1;
  std::uint32_t ebx1;
  std::uint32_t maxExtended;
  std::uint32_t edxExtended;
};

// FakeLeaf reads this on every query, so a case must set it before calling the function under
// test.
FakeProcessor g_fake;
// This is what the fake availability check returns; SetUp resets it to true for each test.
bool g_fakeHasCpuid = true;

// Answers leaves 0, 1, 0x80000000 and 0x80000001 from g_fake and all-zero registers for any other
// leaf. Leaf 0 reports 2 as the largest standard leaf and spreads the vendor characters over ebx,
// edx and ecx in that order.
CpuidRegisters FakeLeaf(std::uint32_t leaf) {
  CpuidRegisters r{};
  switch (leaf) {
    case 0:
      r.eax = 2;
      std::memcpy(&r.ebx, g_fake.vendor, 4);
      std::memcpy(&r.edx, g_fake.vendor + 4, 4);
      std::memcpy(&r.ecx, g_fake.vendor + 8, 4);
      break;
    case 1:
      // Family lands at bit 8 and up, and the low byte 0x25 gives model 2 and stepping 5, which
      // FeatureQueriesReadTheirBits expects back.
      r.eax = g_fake.family << 8 | 0x25;
      r.ebx = g_fake.ebx1;
      r.ecx = g_fake.ecx1;
      r.edx = g_fake.edx1;
      break;
    case 0x80000000u:
      r.eax = g_fake.maxExtended;
      break;
    case 0x80000001u:
      r.edx = g_fake.edxExtended;
      break;
    default:
      break;
  }
  return r;
}

// These are leaf 1 edx bits the fakes set; kLm is placed in the extended leaf's edx instead.
constexpr std::uint32_t kMmx = 1u << 23;
constexpr std::uint32_t kSse = 1u << 25;
constexpr std::uint32_t kSse2 = 1u << 26;
constexpr std::uint32_t kHtt = 1u << 28;
constexpr std::uint32_t kLm = 1u << 29;

class ResizeDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetCpuidSource returns the source it replaces, which is kept for TearDown.
    previous_ = SetCpuidSource({[] { return g_fakeHasCpuid; }, FakeLeaf});
    g_fakeHasCpuid = true;
  }
  void TearDown() override {
    SetCpuidSource(previous_);
    // Slot 1 holds ResizeGeneric, as EveryCallRunsTheGenericVariantAsBuilt checks.
    ResizeVariantIndex.store(1);
  }
  CpuidSource previous_{};
};

// type is GetProcessorType's answer, status is SelectResizeVariant's return, and slot is the index
// that call leaves.
struct SelectCase {
  const char* name;
  FakeProcessor processor;
  std::int32_t type;
  std::int32_t slot;
  std::int32_t status;
};

// A logical count of 2 in ebx bits 16-23 with HTT moves family 15 from type 6 to 7, while a count
// of 1 keeps 6. The 64-bit case differs from the SSE3 case only in maxExtended reaching
// 0x80000001.
const SelectCase kSelectCases[] = {
    {"family 6 with SSE2", {"GenuineIntel", 6, kMmx | kSse | kSse2, 0, 0, 0x80000008u, kLm}, 9, 3, 0},
    {"family 6 with SSE", {"GenuineIntel", 6, kMmx | kSse, 0, 0, 0, 0}, 5, 2, 0},
    {"family 6 with MMX", {"GenuineIntel", 6, kMmx, 0, 0, 0, 0}, 4, 1, 0},
    {"family 6 bare", {"GenuineIntel", 6, 0, 0, 0, 0, 0}, 3, 1, 0},
    {"family 5 with MMX", {"GenuineIntel", 5, kMmx, 0, 0, 0, 0}, 2, 1, 0},
    {"family 5", {"GenuineIntel", 5, 0, 0, 0, 0, 0}, 1, 1, 0},
    {"family 7", {"GenuineIntel", 7, kSse2, 1, 0, 0, 0}, 16, 2, 0},
    {"family 15 without SSE2", {"GenuineIntel", 15, kSse, 0, 0, 0, 0}, 17, 2, 0},
    {"family 15 with SSE2", {"GenuineIntel", 15, kSse2, 0, 0, 0, 0}, 6, 3, 0},
    {"family 15 with two logical", {"GenuineIntel", 15, kSse2 | kHtt, 0, 2u << 16, 0, 0}, 7, 3, 0},
    {"family 15 HTT flag, one logical", {"GenuineIntel", 15, kSse2 | kHtt, 0, 1u << 16, 0, 0}, 6, 3, 0},
    {"family 15 with SSE3", {"GenuineIntel", 15, kSse2, 1, 0, 0x80000000u, kLm}, 8, 4, 0},
    {"family 15 with SSE3 and 64-bit", {"GenuineIntel", 15, kSse2, 1, 0, 0x80000001u, kLm}, 32, 4, 0},
    {"family 4", {"GenuineIntel", 4, 0, 0, 0, 0, 0}, 0, 1, 0},
    {"another vendor", {"AuthenticAMD", 6, kMmx | kSse | kSse2, 1, 0, 0x80000008u, kLm}, 0, 1, 20},
};

TEST_F(ResizeDispatch, SelectsTheSlotOfTheProcessorType) {
  for (const auto& c : kSelectCases) {
    g_fake = c.processor;
    // Storing 5 first shows the slot is rewritten on every selection; even the other-vendor case,
    // which returns 20, ends at slot 1 rather than 5.
    ResizeVariantIndex.store(5);
    EXPECT_EQ(GetProcessorType(), c.type) << c.name;
    EXPECT_EQ(SelectResizeVariant(), c.status) << c.name;
    EXPECT_EQ(ResizeVariantIndex.load(), c.slot) << c.name;
  }
}

TEST_F(ResizeDispatch, WithoutIdentificationTheGenericSlotStays) {
  // With identification unavailable the type is 0 and selection returns 20. The slot stays at the
  // 1 that TearDown left.
  g_fakeHasCpuid = false;
  g_fake = kSelectCases[0].processor;
  EXPECT_EQ(GetProcessorType(), 0);
  EXPECT_EQ(SelectResizeVariant(), 20);
  EXPECT_EQ(ResizeVariantIndex.load(), 1);
}

TEST_F(ResizeDispatch, ExplicitSettingFollowsTheTypeMap) {
  struct Case {
    std::int32_t type, status, slot;
  };
  // Order matters: 12 and 33 return 21 and leave the slot from the row before, 2 after type 17 and
  // 1 after type 4. Type -1 is accepted and gives slot 0.
  const Case cases[] = {{17, 0, 2}, {12, 21, 2}, {-1, 0, 0}, {32, 0, 4}, {7, 0, 3}, {4, 0, 1}, {33, 21, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetResizeVariant(c.type), c.status) << c.type;
    EXPECT_EQ(ResizeVariantIndex.load(), c.slot) << c.type;
  }
}

TEST_F(ResizeDispatch, FeatureQueriesReadTheirBits) {
  // Bit 4 of leaf 1 edx is what HasTsc reads. SSE is left clear while SSE2 is set, showing each
  // query reads only its own bit, and HTT is clear so the logical-processor query gives 0.
  g_fake = {"GenuineIntel", 15, kMmx | kSse2 | (1u << 4), 1, 0, 0x80000000u, kLm};
  EXPECT_EQ(HasCpuid(), 1);
  EXPECT_EQ(IsGenuineIntel(), 1);
  EXPECT_EQ(MaxCpuidLeaf(), 2u);
  EXPECT_EQ(HasTsc(), 1);
  EXPECT_EQ(HasMmx(), 1);
  EXPECT_EQ(HasSse(), 0);
  EXPECT_EQ(HasSse2(), 1);
  EXPECT_EQ(HasSse3(), 1);
  EXPECT_EQ(HasMultipleLogicalProcessors(), 0);
  // kLm alone is not enough; the largest extended leaf must also reach 0x80000001.
  EXPECT_EQ(Has64BitExtensions(), 0) << "largest extended leaf below 0x80000001";
  g_fake.maxExtended = 0x80000001u;
  EXPECT_EQ(Has64BitExtensions(), 1);
  ProcessorFeatures f{};
  ReadProcessorFeatures(&f);
  // These come from leaf 1's eax as FakeLeaf builds it: family 15 above bit 8 and 0x25 below.
  EXPECT_EQ(f.family, 15u);
  EXPECT_EQ(f.model, 2u);
  EXPECT_EQ(f.stepping, 5u);
}

TEST_F(ResizeDispatch, EveryCallRunsTheGenericVariantAsBuilt) {
  EXPECT_EQ(ResizeVariantIndex.load(), 1);
  EXPECT_EQ(ResizeVariantTable[1], &ResizeGeneric);
  // A selected slot without an entry runs the generic variant too (slot 2 has its own tests).
  for (std::int32_t slot : {0, 1, 3, 4, 5}) {
    ResizeVariantIndex.store(slot);
    const Picture src = PatternPicture(5, 4);
    Picture dst(10, 8);
    Picture want(10, 8);
    ASSERT_EQ(ResizeWhole(src, dst, 2.0, 2.0, kInterLinear), kResizeOk) << slot;
    // These are the arguments ResizeWhole derives for 5x4 to 10x8: source step 15 = 5 x 3,
    // destination step 30 = 10 x 3, and the whole region.
    ASSERT_EQ(ResizeGeneric(src.bytes.data(), {5, 4}, 15, {0, 0, 5, 4}, want.bytes.data(), 30, {10, 8}, 2.0, 2.0,
                            kInterLinear),
              kResizeOk);
    EXPECT_EQ(dst.bytes, want.bytes) << slot;
  }
}

TEST_F(ResizeDispatch, StartUpRegisteredTheDescriptor) {
  // Registration makes the descriptor both head and only node of the dispatched list.
  ASSERT_EQ(DispatchedFunctionList, &ResizeFunctionDescriptor);
  EXPECT_EQ(ResizeFunctionDescriptor.next, nullptr);
  EXPECT_EQ(*ResizeFunctionDescriptor.number, 105);
  EXPECT_STREQ(ResizeFunctionDescriptor.name, "vazeZedavu_8u_C3R");
  EXPECT_EQ(ResizeFunctionDescriptor.table, ResizeVariantTable);
}

struct ControlCase {
  std::uint16_t x87;
  std::uint32_t portable;
};

// The first three rows vary the precision bits 8-9, the next four the rounding bits 10-11 and bit
// 12, and the last six each set one exception-mask bit 0-5 alongside 0x0300.
const ControlCase kControlCases[] = {
    {0x033F, 0x0008001F},  // all masked, 64-bit precision, nearest
    {0x023F, 0x0009001F},  // 53-bit precision
    {0x003F, 0x000A001F},  // 24-bit precision
    {0x0C00 | 0x0300, 0x300},
    {0x0400 | 0x0300, 0x100},
    {0x0800 | 0x0300, 0x200},
    {0x1000 | 0x0300, 0x40000},
    {0x0301, 0x10},
    {0x0302, 0x80000},
    {0x0304, 0x8},
    {0x0308, 0x4},
    {0x0310, 0x2},
    {0x0320, 0x1},
};

TEST(FloatControl, PortableEncodingRoundTrips) {
  for (const auto& c : kControlCases) {
    // Each pair must translate both ways.
    EXPECT_EQ(X87ToPortableControl(c.x87), c.portable) << std::hex << c.x87;
    EXPECT_EQ(PortableToX87Control(c.portable), c.x87) << std::hex << c.portable;
  }
  // These are the two cases with no counterpart, so they do not round-trip.
  EXPECT_EQ(X87ToPortableControl(0x0100), 0u) << "precision 1 reads as portable 0";
  EXPECT_EQ(PortableToX87Control(0x30000), 0u) << "portable precision 0x30000 becomes precision 0";
}

TEST(FloatControl, StatusBitsTranslate) {
  EXPECT_EQ(X87ToPortableStatus(0x01), 0x10u);
  EXPECT_EQ(X87ToPortableStatus(0x02), 0x80000u);
  EXPECT_EQ(X87ToPortableStatus(0x04), 0x8u);
  EXPECT_EQ(X87ToPortableStatus(0x08), 0x4u);
  EXPECT_EQ(X87ToPortableStatus(0x10), 0x2u);
  EXPECT_EQ(X87ToPortableStatus(0x20), 0x1u);
  // x87 status bits 6 and up have no portable bit.
  EXPECT_EQ(X87ToPortableStatus(0xFFC0), 0u);
}

TEST(FloatControl, ControlRegistersChangeAndRestore) {
  const std::uint16_t control = GetX87ControlWord();
  // SetX87ControlBits returns the word before the change; the rounding bits 10-11 are then both
  // set.
  EXPECT_EQ(SetX87ControlBits(0x0C00, 0x0C00), control);
  EXPECT_EQ(GetX87ControlWord() & 0x0C00, 0x0C00);
  EXPECT_EQ(UpdateX87ControlBits(0x0C00, 0x0C00) & 0x0C00, 0x0C00);
  // The saved word is reloaded so the rest of the run keeps the caller's settings.
  LoadX87ControlWord(control);
  EXPECT_EQ(GetX87ControlWord(), control);
  EXPECT_EQ(ControlFloat(0x300, 0x300) & 0x300, 0x300u);
  // Per the table above, portable 0x300 is x87 rounding 0x0C00, so ControlFloat set these bits
  // after the reload.
  EXPECT_EQ(GetX87ControlWord() & 0x0C00, 0x0C00);
  LoadX87ControlWord(control);

  const std::uint32_t mxcsr = GetMxcsr();
  // SetMxcsrRounding returns the previous MXCSR; 0x6000 sets both rounding bits 13-14.
  EXPECT_EQ(SetMxcsrRounding(0x6000), mxcsr);
  EXPECT_EQ(GetMxcsr() & 0x6000, 0x6000u);
  // ResetMxcsr returns the value before the reset, still holding 0x6000. Afterwards bits 6 and up
  // read 0x1F80, meaning all masks are set and rounding is cleared.
  EXPECT_EQ(ResetMxcsr() & 0x6000, 0x6000u);
  EXPECT_EQ(GetMxcsr() & 0xFFC0, 0x1F80u);
  // This returns the value before the change (rounding 0 after the reset) and leaves rounding at
  // 0x2000.
  EXPECT_EQ(SetMxcsrBits(0x2000, 0x6000) & 0x6000, 0u);
  EXPECT_EQ(GetMxcsr() & 0x6000, 0x2000u);
  LoadMxcsr(mxcsr);
  EXPECT_EQ(GetMxcsr(), mxcsr);
  // Clearing the x87 flags first lets both portable status reads find no flags.
  GetAndClearX87Status();
  EXPECT_EQ(ClearPortableStatus(), 0u);
  EXPECT_EQ(GetPortableStatus(), 0u);
}

TEST(FloatControl, ClassifiesDoubles) {
  EXPECT_EQ(IsNaN64(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(IsNaN64(std::numeric_limits<double>::signaling_NaN()), 1);
  EXPECT_EQ(IsNaN64(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(IsNaN64(-1.5), 0);
  EXPECT_EQ(IsFinite64(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(IsFinite64(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(IsFinite64(std::numeric_limits<double>::denorm_min()), 1);
  EXPECT_EQ(IsFinite64(-0.0), 1);
}

// This expects a processor with SSE2, 64-bit extensions and denormals-are-zero. The time stamp
// counter must not go backwards between two reads.
TEST(ProcessorInfo, RealProcessorAnswers) {
  EXPECT_EQ(HasCpuid(), 1);
  EXPECT_GE(MaxCpuidLeaf(), 1u);
  EXPECT_EQ(HasSse2(), 1);
  EXPECT_EQ(Has64BitExtensions(), 1);
  EXPECT_EQ(HasDenormalsAreZero(), 1);
  const std::uint64_t first = ReadTimeStampCounter();
  EXPECT_GE(ReadTimeStampCounter(), first);
}

}  // namespace
}  // namespace tavix::resize::test
