/*
 * Table-driven tests of the startup helpers. They cover key/value extraction into a bounded output
 * span, in-place masking of a text buffer, byte searches for 0xFF, for a pattern and for an
 * end-marker run, the socket start-up version check, the stream error getter, unpacking of the
 * packed device info block, and the choice of language library from the locale. Tests that touch
 * shared state (g_dwStreamError, g_lpApp, LC_ALL, the process runner) reset or restore it before
 * they end.
 */
#include "app/startup_utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/arp_cache.h"
#include "app/device_info_block.h"
#include "app/kernel_object.h"
#include "app/language_library.h"
#include "app/session_globals.h"
#include "platform/process.h"

using tavix::app::DeviceInfoBlock;
using tavix::app::LanguageLibraryFor;
using tavix::app::SystemDefaultLanguageId;
using tavix::app::kPackedDeviceInfoSize;

namespace {

// Views a string's characters as bytes without copying, so literals can serve as byte buffers and
// patterns.
std::span<const BYTE> bytesOf(std::string_view s) { return {reinterpret_cast<const BYTE*>(s.data()), s.size()}; }

// wantPosition is ExtractKeyValue's return, -1 on failure; wantValue is the terminated text left
// in the buffer, checked even when the call fails.
struct ExtractCase {
  std::string_view text, key;
  std::size_t bufferSize;
  int wantPosition;
  std::string_view wantValue;
};

// Worked example: "Session-ID=ab12;" is 16 characters, so "Product-ID=" starts at 16, its value at
// 27, and the ';' ending "K47R" sits at 31, the position returned.
constexpr ExtractCase kExtractCases[] = {
    {"Session-ID=ab12;Product-ID=K47R;", "Product-ID=", 16, 31, "K47R"},
    {"Session-ID=ab12;Product-ID=K47R;", "Session-ID=", 16, 15, "ab12"},
    // The first character after the key is always taken, even the end character.
    {"A=;B=2;", "A=", 16, 6, ";B=2"},
    {"A=1;", "C=", 16, -1, ""},
    // No end character before the text ends: the value is not trusted.
    {"A=123", "A=", 16, -1, "123"},
    // Bounded by the output: as much as fits, and a failure.
    {"A=123456;", "A=", 4, -1, "123"},
    {"A=123;", "A=", 4, 5, "123"},
    {"A=1;", "A=", 0, -1, ""},
};

TEST(ExtractKeyValue, CopiesUpToTheEndCharacterWithinTheBuffer) {
  for (const auto& c : kExtractCases) {
    // The value is read back as a C string, so the function must terminate it inside the span; the
    // guard catches any write past it.
    std::vector<char> out(c.bufferSize + 1, 'x');  // one guard byte beyond the buffer
    const int got = ExtractKeyValue(c.text, std::span<char>(out.data(), c.bufferSize), c.key, ';');
    EXPECT_EQ(got, c.wantPosition) << c.text << " / " << c.key;
    // An empty span has no room for a terminator, so only the guard byte is checked.
    if (c.bufferSize > 0) {
      EXPECT_EQ(std::string_view(out.data()), c.wantValue) << c.text;
    }
    EXPECT_EQ(out[c.bufferSize], 'x') << c.text;
  }
}

struct MaskCase {
  std::string_view before;
  std::size_t length;
  std::string_view after;
};

TEST(MaskOnlineUserText, KeepsOnlyTheCharactersOfTheMarkerInOrder) {
  const MaskCase cases[] = {
      // Short text, long buffer: every byte not matching the marker's next character is
      // replaced until the whole marker has been matched.
      {std::string_view("on_l\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 20,
       std::string_view("on0l0000000000000000", 20)},
      {std::string_view("online-user-num\0\0\0\0\0", 20), 20, std::string_view("online-user-num\0\0\0\0\0", 20)},
      {std::string_view("xonline\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 20, "0online0000000000000"},
      // Runs only for a length above 16 and a text below 16 characters.
      {std::string_view("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 16, std::string_view("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)},
      {std::string_view("abcdefghijklmnop\0\0\0\0", 20), 20, std::string_view("abcdefghijklmnop\0\0\0\0", 20)},
  };
  // Each case is copied into a std::string so the embedded NULs take part in the comparison.
  for (const auto& c : cases) {
    std::string buffer(c.before);
    MaskOnlineUserText(buffer, c.length);
    EXPECT_EQ(buffer, c.after) << c.before;
  }
}

// A length of 1000 against a 20-byte span: no NUL matches the marker's first character, so all 20
// become '0' and the masking stops at the span's end, leaving "TAIL" as it was.
TEST(MaskOnlineUserText, StaysInsideTheBufferWhateverTheLength) {
  std::string buffer(20, '\0');
  buffer += "TAIL";
  MaskOnlineUserText(std::span<char>(buffer.data(), 20), 1000);
  EXPECT_EQ(buffer.substr(20), "TAIL");
  EXPECT_EQ(buffer.substr(0, 20), std::string(20, '0'));
}

// FindFirstFF returns the index of the first 0xFF, or the span's size when there is none, which
// gives 0 for an empty span.
TEST(FindFirstFF, IndexOrLength) {
  const std::array<BYTE, 4> some{1, 0xFF, 2, 0xFF};
  const std::array<BYTE, 3> none{1, 2, 3};
  EXPECT_EQ(FindFirstFF(some), 1u);
  EXPECT_EQ(FindFirstFF(none), 3u);
  EXPECT_EQ(FindFirstFF({}), 0u);
}

struct SearchCase {
  std::string_view bytes, pattern;
  std::size_t want;
};

constexpr SearchCase kSearchCases[] = {
    {"xxabcx", "abc", 2},
    {"abcxxx", "abc", 0},  // a match at the start looks like no match
    {"xxxxxx", "abc", 0},
    {"xxxabc", "abc", 0},  // the last possible start is never reported
    {"xxabcabc", "abc", 2},
    {"ab", "abc", 0},
};

// A pattern longer than the bytes, as in "ab", also yields 0.
TEST(FindStringInBuffer, ReportsMatchesBeforeTheLastStart) {
  for (const auto& c : kSearchCases) {
    EXPECT_EQ(FindStringInBuffer(bytesOf(c.bytes), bytesOf(c.pattern)), c.want) << c.bytes;
  }
}

// The run is FF D9 FF FF and the result is its index plus one. In `later`, the FF D9 at index 1 is
// followed by D9, not FF, so the run starts at 3 and 4 comes back. `cut` has no room for the
// fourth byte and gets 0.
TEST(FindEndMarkerRun, OnePastTheRunsIndex) {
  const std::array<BYTE, 4> atStart{0xFF, 0xD9, 0xFF, 0xFF};
  const std::array<BYTE, 7> later{0x00, 0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xFF};
  const std::array<BYTE, 3> cut{0xFF, 0xD9, 0xFF};  // the run would reach past the end
  EXPECT_EQ(FindEndMarkerRun(atStart), 1u);
  EXPECT_EQ(FindEndMarkerRun(later), 4u);
  EXPECT_EQ(FindEndMarkerRun(cut), 0u);
}

struct StartupVersionCase {
  unsigned major, minor;
  BOOL want;
};

// 257 has the low byte 1, so {257, 1} is checked as 1.1.
constexpr StartupVersionCase kStartupVersionCases[] = {
    {1, 1, 1}, {1, 0, 1}, {2, 2, 1}, {2, 0, 1}, {3, 0, 0}, {2, 3, 0}, {0, 9, 0},
    {257, 1, 1},  // only the low byte of each reaches the version word
};

TEST(StartSockets, SucceedsOnlyForAnOfferedVersion) {
  for (const auto& c : kStartupVersionCases) EXPECT_EQ(StartSockets(c.major, c.minor), c.want) << c.major << "." << c.minor;
}

TEST(GetStreamError, ReturnsTheLastStreamEnd) {
  // Reset to 0 afterwards so later tests start without a recorded stream error.
  g_dwStreamError = 4098;
  EXPECT_EQ(GetStreamError(), 4098u);
  g_dwStreamError = 0;
}

TEST(UnpackDeviceInfo, SpreadsThePackedFieldsToTheirMembers) {
  std::array<BYTE, kPackedDeviceInfoSize> packed{};
  // Bytes numbered 1, 2, 3 and so on make each member's value show which offsets it came from,
  // read little-endian: dw_Info0 holds offsets 0 to 3 as 0x04030201.
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<BYTE>(i + 1);
  DeviceInfoBlock block;
  ASSERT_EQ(UnpackDeviceInfo(packed, block), 1);
  EXPECT_EQ(block.dw_Info0, 0x04030201u);
  EXPECT_EQ(block.dw_Info1, 0x08070605u);
  EXPECT_EQ(std::string_view(block.ch_FWVersion, 4), std::string_view("\x09\x0a\x0b\x0c", 4));
  EXPECT_EQ(block.dw_Info4, 0x14131211u);
  EXPECT_EQ(block.b_Info6[0], 21);
  EXPECT_EQ(block.b_Info6[5], 26);
  EXPECT_EQ(block.b_Info26, 27);
  EXPECT_EQ(block.dw_Info27, 0x1f1e1d1cu);
  EXPECT_EQ(block.dw_Info31, 0x23222120u);
  EXPECT_EQ(block.w_Info35, 0x2524);
  EXPECT_EQ(block.w_Info37, 0x2726);
  EXPECT_EQ(block.w_Info39, 0x2928);
  EXPECT_EQ(block.b_Info41, 42);
  EXPECT_EQ(block.w_Info42, 0x2c2b);
  EXPECT_EQ(block.b_Info44, 45);

  DeviceInfoBlock untouched;
  // A span shorter than the packed size is refused with 0, and the block keeps its constructed
  // zeros.
  EXPECT_EQ(UnpackDeviceInfo(std::span<const BYTE>(packed.data(), 45), untouched), 0);
  EXPECT_EQ(untouched.dw_Info0, 0u);
}

struct LanguageCase {
  WORD languageId;
  std::string_view library;
};

// Several ids can share one library; ids without an entry get an empty name.
constexpr LanguageCase kLanguageCases[] = {
    {1028, "NorvaneROC.dll"}, {1031, "NorvaneGER.dll"}, {5127, "NorvaneGER.dll"}, {1032, "NorvaneGRK.dll"},
    {3084, "NorvaneFRN.dll"}, {2064, "NorvaneITA.dll"}, {1041, "NorvaneJPN.dll"}, {1042, "NorvaneKOR.dll"},
    {1033, ""},               {2057, ""},
};

TEST(LanguageLibrary, TableNamesTheLibraryOfEachLanguage) {
  for (const auto& c : kLanguageCases) EXPECT_EQ(LanguageLibraryFor(c.languageId), c.library) << c.languageId;
}

// Sets LC_ALL for one scope, then puts back the earlier value, or unsets it if there was none, so
// later tests see the same environment.
class LocaleScope {
 public:
  explicit LocaleScope(const char* locale) {
    const char* old = std::getenv("LC_ALL");
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("LC_ALL", locale, 1);
  }
  ~LocaleScope() {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(LanguageLibrary, SystemLanguageComesFromTheLocale) {
  // The country counts: de_DE and de_AT give different ids. An unknown locale falls back to the
  // same id as "C".
  const std::pair<const char*, WORD> cases[] = {
      {"de_DE.UTF-8", 1031}, {"de_AT", 3079}, {"fr_CA.UTF-8", 3084}, {"ja_JP", 1041}, {"C", 1033}, {"dea_XX", 1033}};
  for (const auto& [locale, want] : cases) {
    LocaleScope scope(locale);
    EXPECT_EQ(SystemDefaultLanguageId(), want) << locale;
  }
}

// Even with the German id, ChooseLanguageLibrary succeeds yet ends with the language reset and no
// library handle. g_lpApp points at the local object only for the call and is put back before the
// checks.
TEST(LanguageLibrary, GermanSystemStillGetsTheBuiltInResources) {
  LocaleScope scope("de_DE.UTF-8");
  auto app = std::make_unique<KernelObject>();
  KernelObject* const previous = g_lpApp;
  g_lpApp = app.get();
  app->w_LanguageId = 1031;
  EXPECT_EQ(ChooseLanguageLibrary(), 1);
  g_lpApp = previous;
  EXPECT_EQ(app->w_LanguageId, 1033);
  EXPECT_EQ(app->h_LanguageDll, nullptr);
}

TEST(ClearArpCache, StartsTheNeighbourFlushWithAnArgumentVector) {
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> started;
  bool canStart = true;
  // The runner records each program and argument vector; its return value decides whether the
  // start succeeded, which ClearArpCache passes on as 1 or 0.
  tavix::platform::setProcessRunner([&](const std::filesystem::path& program, const std::vector<std::string>& args) {
    started.emplace_back(program, args);
    return canStart;
  });
  EXPECT_EQ(ClearArpCache(), 1);
  canStart = false;
  EXPECT_EQ(ClearArpCache(), 0);
  // The runner is removed before the ASSERT, so a failed size check cannot leave it installed for
  // other tests.
  tavix::platform::setProcessRunner({});
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].first, "/sbin/ip");
  EXPECT_EQ(started[0].second, (std::vector<std::string>{"neigh", "flush", "all"}));
}

}  // namespace
