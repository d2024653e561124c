/*
 * Checks the helpers of app/device_identity.h against tables of cases. They cover version
 * comparison, model predicates, multi-channel and capability lookups, digit filtering, peripheral
 * code mapping, dotted-address detection, splitting of resource strings and the MMX check. The
 * model and capability helpers take no argument and read the shared KernelObject through g_lpApp.
 * Their fixture therefore creates a fresh one for each test and deletes it afterwards.
 */
#include "app/device_identity.h"

#include <gtest/gtest.h>

#include <string>

#include "app/kernel_object.h"

using tavix::app::kSplitStringSize;
using tavix::net::CAPABILITY_DDNS_QUILLMOORWATCH;
using tavix::net::CAPABILITY_DDNS_TARNWOVEN;
using tavix::net::CAPABILITY_PTZ_CLICK;
using tavix::net::CAPABILITY_RETR;

namespace {

struct VersionCase {
  std::string_view ref, ver;
  int want;
};
// From these cases: 2 means ref is above ver, 1 that ver is above ref, 0 that they match, and -1
// that the lengths differ or both are empty. Characters compare by code, so the A in 10A5 is above
// 3 and 10A5 ranks above 1035.
constexpr VersionCase kVersionCases[] = {
    {"1035", "1034", 2}, {"1035", "1040", 1}, {"1035", "1035", 0}, {"1035", "103", -1},
    {"1035", "10350", -1}, {"103", "1035", -1}, {"", "", -1}, {"1035", "10A5", 1},
    {"3000", "1078", 2}, {"0003", "0003", 0},
};

TEST(CompareVersion, FollowsCharacterOrder) {
  for (const auto& c : kVersionCases) EXPECT_EQ(CompareVersion(c.ref, c.ver), c.want) << c.ref << " vs " << c.ver;
}

TEST(CompareVersion, ComparesCharactersAsSignedCodes) {
  // A byte above 0x7F is negative as a signed character, so below every digit.
  EXPECT_EQ(CompareVersion("1035", "103\xB5"), 2);
}

struct ModelCase {
  std::string_view id;
  BOOL dvr, k47r, p20t, h6n;
};
// Matching is exact and case-sensitive: lower case, a trailing space, a two-character prefix and
// H67N all match nothing.
constexpr ModelCase kModelCases[] = {
    {"K41R", 1, 0, 0, 0}, {"K43R", 1, 0, 0, 0}, {"K45R", 1, 0, 0, 0}, {"K47R", 0, 1, 0, 0},
    {"P20T", 0, 0, 1, 0}, {"H61N", 0, 0, 0, 1}, {"H63N", 0, 0, 0, 1}, {"H65N", 0, 0, 0, 1},
    {"k41r", 0, 0, 0, 0}, {"K41R ", 0, 0, 0, 0}, {"", 0, 0, 0, 0},     {"H67N", 0, 0, 0, 0},
    {"K4", 0, 0, 0, 0},
};

// The predicates read the shared state's Product-ID.
class DeviceIdentity : public ::testing::Test {
 protected:
  // Each test starts from a new KernelObject, so no Product-ID or capability carries over.
  void SetUp() override { g_lpApp = new KernelObject; }
  void TearDown() override {
    delete g_lpApp;
    g_lpApp = nullptr;
  }
};

TEST_F(DeviceIdentity, ModelPredicatesMatchWholeCodesExactly) {
  for (const auto& c : kModelCases) {
    g_lpApp->str_ProductID = c.id;
    EXPECT_EQ(IsDvrModel(), c.dvr) << c.id;
    EXPECT_EQ(IsK47RModel(), c.k47r) << c.id;
    EXPECT_EQ(IsP20TModel(), c.p20t) << c.id;
    EXPECT_EQ(IsH6NFamily(), c.h6n) << c.id;
  }
}

TEST_F(DeviceIdentity, MultiChannelAndCapabilitiesComeFromTheSharedState) {
  EXPECT_EQ(IsMultiChannel(), 0);
  // IsMultiChannel returns the stored value, 4 here, not just 1.
  g_lpApp->b_MultiChannel = 4;
  EXPECT_EQ(IsMultiChannel(), 4);

  struct Case {
    DWORD capability, mask;
    int want;
  };
  // HasCapability gives 1 when the capability shares any bit with the mask; a mask of 0 gives 0
  // even with every bit set.
  constexpr Case kCases[] = {{0x0, CAPABILITY_RETR, 0},
                             {CAPABILITY_RETR, CAPABILITY_RETR, 1},
                             {CAPABILITY_PTZ_CLICK, CAPABILITY_RETR | CAPABILITY_PTZ_CLICK, 1},
                             {CAPABILITY_DDNS_TARNWOVEN, CAPABILITY_DDNS_QUILLMOORWATCH, 0},
                             {0xFFFFFFFF, 0, 0}};
  for (const auto& c : kCases) {
    g_lpApp->dw_Capability = c.capability;
    EXPECT_EQ(HasCapability(c.mask), c.want) << std::hex << c.capability << " & " << c.mask;
  }
}

TEST(KeepDigits, KeepsDigitsAndALeadingMinusByMode) {
  struct Case {
    std::string text;
    BYTE mode;
    std::string want;
  };
  // Mode 1 keeps only digits. Mode 0 also keeps a minus while nothing has been kept yet, so --1
  // gives -1 and 1-2 gives 12. Mode 2 keeps nothing.
  const Case cases[] = {
      {"a1-2b3", 1, "123"}, {"-12-3", 1, "123"}, {"-12-3", 0, "-123"}, {"1-2", 0, "12"},
      {"--1", 0, "-1"},     {"x-1", 0, "-1"},    {"123", 2, ""},       {"", 1, ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(KeepDigits(text, c.mode), 1) << c.text;
    EXPECT_EQ(text, c.want) << c.text << " mode " << int{c.mode};
  }
  // 256 characters is refused with 0 and the text is left unchanged; 255 is accepted.
  std::string longText(256, '7');
  EXPECT_EQ(KeepDigits(longText, 1), 0);
  EXPECT_EQ(longText, std::string(256, '7'));
  std::string limit(255, 'x');
  EXPECT_EQ(KeepDigits(limit, 1), 1);
  EXPECT_EQ(limit, "");
}

TEST(PeripheralModelCodes, MapBetweenCodesAndListRows) {
  struct Case {
    BYTE code, index;
  };
  // Codes 0 to 9 map to the same row and 25 maps to row 10. Any other code gives row 0, and rows
  // past 10 give code 0.
  constexpr Case kCodeToIndex[] = {{0, 0}, {5, 5}, {9, 9}, {25, 10}, {10, 0}, {24, 0}, {255, 0}};
  for (const auto& c : kCodeToIndex) EXPECT_EQ(CodeToIndex(c.code), c.index) << int{c.code};
  constexpr Case kIndexToCode[] = {{0, 0}, {3, 3}, {25, 10}, {0, 11}, {0, 255}};
  for (const auto& c : kIndexToCode) EXPECT_EQ(IndexToCode(c.index), c.code) << int{c.index};
}

TEST(IsDottedAddress, LooksOnlyAtTheCharacters) {
  struct Case {
    std::string_view text;
    int want;
  };
  // 2 for text made only of digits and dots, including empty text and out-of-range numbers; 1 for
  // anything else, such as letters, a space or a minus.
  constexpr Case kCases[] = {{"192.168.1.10", 2}, {"999.1.1.1", 2}, {"", 2},           {"...", 2},
                             {"dvr.local", 1},    {"10.0.0.1a", 1}, {"10.0.0.1 ", 1}, {"-1.2.3.4", 1}};
  for (const auto& c : kCases) EXPECT_EQ(IsDottedAddress(c.text), c.want) << c.text;
}

TEST(LoadSplitString, SplitsAtTheFirstDollar) {
  // Filling with x shows that both parts get a terminator.
  std::array<char, kSplitStringSize> first{}, second{};
  first.fill('x');
  second.fill('x');
  EXPECT_EQ(LoadSplitString(8331, first, second), 1);
  EXPECT_STREQ(first.data(), "R.E.T.R.(Enable)");
  EXPECT_STREQ(second.data(), "R.E.T.R.(Disable)");
  EXPECT_EQ(LoadSplitString(8310, first, second), 1);
  EXPECT_STREQ(first.data(), "TURBO_ON");
  EXPECT_STREQ(second.data(), "TURBO_OFF");
}

TEST(LoadSplitString, TextWithoutDollarIsAllFirstPart) {
  std::array<char, kSplitStringSize> first{}, second{};
  second.fill('x');
  EXPECT_EQ(LoadSplitString(4094, first, second), 1);
  EXPECT_STREQ(first.data(), "Open device control file is failed");
  EXPECT_STREQ(second.data(), "");
  // Resource 1 yields an empty first part.
  EXPECT_EQ(LoadSplitString(1, first, second), 1);
  EXPECT_STREQ(first.data(), "");
}

TEST(LoadSplitString, CutsEachPartAt49Characters) {
  // 4116 is longer than a part may be.
  std::array<char, kSplitStringSize> first{}, second{};
  EXPECT_EQ(LoadSplitString(4116, first, second), 1);
  // The first part keeps 49 characters, and the array's last element is the terminator.
  EXPECT_EQ(std::string(first.data()), std::string("Snapshot is failed,please check snapshot path is valid.").substr(0, 49));
  EXPECT_EQ(first.back(), '\0');
}

// 1 on x86-64 builds, 0 on any other.
TEST(HasMmx, AnswersFromTheProcessor) {
#if defined(__x86_64__)
  EXPECT_EQ(HasMmx(), 1);
#else
  EXPECT_EQ(HasMmx(), 0);
#endif
}

}  // namespace
