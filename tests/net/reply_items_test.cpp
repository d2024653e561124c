/*
 * Pins the reply item parser. FindReplyItem matches a key by exact, case-sensitive text and
 * returns its value up to the next ";" along with where that semicolon sits. ReplyItemText and
 * ReplyItemNumber bound a value's length and its numeric range. IsValidSessionId decides which
 * session identifiers may be put into a request.
 */
#include "net/reply_items.h"

#include <gtest/gtest.h>

#include <string>

using tavix::net::FindReplyItem;
using tavix::net::IsValidSessionId;
using tavix::net::ReplyItem;
using tavix::net::ReplyItemNumber;
using tavix::net::ReplyItemText;

TEST(ReplyItems, FindsTheFirstOccurrenceWithItsLetterCase) {
  struct Case {
    std::string_view reply, key;
    bool found;
    std::string_view value;
  };
  // A key given without its "=" still yields the text after the "=", as the LIFETIME row gives
  // "30". A repeated key returns its first value.
  constexpr Case kCases[] = {
      {"Session-ID=abc;Firmware-Version=1035;", "Firmware-Version=", true, "1035"},
      {"A=1;A=2;", "A=", true, "1"},
      {"session-id=abc;", "Session-ID=", false, ""},
      {"LIFETIME=30;", "LIFETIME", true, "30"},
      {"X=;", "X=", true, ""},
      // A last item without its ";" runs to the end of the reply.
      {"Session-ID=abc", "Session-ID=", true, "abc"},
      {"Product-ID=K41R;Firmware-Version=1040", "Firmware-Version=", true, "1040"},
      {"A=1;B", "B", true, ""},
      {"", "A=", false, ""},
      {"Host-Name=my dvr;", "Host-Name=", true, "my dvr"},
      // The value runs to the first ";" at or after the key, so a key ending the text
      // has no value of its own.
      {"RETR;", "RETR", true, ""},
  };
  for (const auto& c : kCases) {
    const auto item = FindReplyItem(c.reply, c.key);
    ASSERT_EQ(item.has_value(), c.found) << c.reply << " / " << c.key;
    if (item) {
      EXPECT_EQ(item->value, c.value) << c.reply << " / " << c.key;
    }
  }
}

TEST(ReplyItems, SearchesFromAPositionAndReportsTheClosingSemicolon) {
  const std::string_view reply = "MID=1;MTYPE=2;MID=3;MTYPE=4;";
  auto first = FindReplyItem(reply, "MID");
  ASSERT_TRUE(first);
  // end is the index of the closing ";", which is 5 in "MID=1;". Searching from it finds the next
  // MID, and searching from the reply's size finds nothing.
  EXPECT_EQ(first->end, 5u);
  auto second = FindReplyItem(reply, "MID", first->end);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->value, "3");
  EXPECT_FALSE(FindReplyItem(reply, "MID", reply.size()));
}

TEST(ReplyItems, BoundsTextsAndNumbers) {
  const std::string longValue(400, 'v');
  const std::string reply = "K=" + longValue + ";";
  // A 400-character value is cut to 255 characters.
  EXPECT_EQ(ReplyItemText(*FindReplyItem(reply, "K=")).size(), 255u);

  struct Case {
    std::string_view value;
    int number;
  };
  // Leading space and a sign are read, reading stops at the first non-digit, no digits give 0, and
  // values beyond int are clamped to INT_MAX or INT_MIN.
  constexpr Case kCases[] = {{"42", 42},          {" -7", -7},           {"+5x", 5},        {"abc", 0},
                             {"", 0},             {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
  for (const auto& c : kCases) EXPECT_EQ(ReplyItemNumber(ReplyItem{c.value, 0}), c.number) << c.value;
}

TEST(ReplyItems, AcceptsOnlySessionIdentifiersSafeToSend) {
  struct Case {
    std::string_view id;
    bool valid;
  };
  // Up to 63 characters are accepted, 64 are refused, and so is an empty identifier. Only letters,
  // digits and "-", "_", ".", "~" pass; spaces, separators, "%", control characters, DEL and
  // non-ASCII bytes are refused.
  const std::string longest(63, 'a');
  const std::string tooLong(64, 'a');
  const Case cases[] = {{"A1b2-C3_d4.e5~", true}, {longest, true},      {tooLong, false}, {"", false},
                        {"has space", false},      {"a&b=c", false},     {"a\r\nb", false},  {"a;b", false},
                        {"50%", false},            {"caf\xC3\xA9", false}, {"a/b", false},   {"x\x7F", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidSessionId(c.id), c.valid) << c.id;
}
