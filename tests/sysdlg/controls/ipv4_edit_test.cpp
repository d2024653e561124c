#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sysdlg/controls/address_typing.h"
#include "sysdlg/controls/input_rules.h"
#include "sysdlg/controls/ipv4_edit.h"

namespace tavix::sysdlg {
namespace {

constexpr std::uint32_t Dotted(int a, int b, int c, int d) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d);
}

// Types the script into a control holding 10.11.12.13 and checks what it holds then.
void ExpectAddressTyped(const char* script, const char* clipboard, tavix::test::KeyboardLayout layout,
                        std::optional<std::uint32_t> address,
                        tavix::test::PasteRoute route = tavix::test::PasteRoute::CtrlV) {
  Ipv4Edit edit;
  edit.setAddress(Dotted(10, 11, 12, 13));
  edit.show();
  tavix::test::TypeAddress(&edit, script, clipboard, layout, route);
  const QString boxes =
      edit.octet(0)->text() + "|" + edit.octet(1)->text() + "|" + edit.octet(2)->text() + "|" + edit.octet(3)->text();
  const std::string typed = std::string(LayoutName(layout)) + " " + script + " " + clipboard + " by " +
                            tavix::test::PasteRouteName(route);
  EXPECT_EQ(edit.valid(), address.has_value()) << typed << ": " << boxes.toStdString();
  if (address && edit.valid()) {
    EXPECT_EQ(edit.address(), *address) << typed << ": " << boxes.toStdString();
  }
  EXPECT_EQ(edit.edited(), address != Dotted(10, 11, 12, 13)) << typed;
}

TEST(DottedAddress, ReadsFourNumbersUpTo255AndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> address;
  };
  const Case kCases[] = {{"192.168.7.20", Dotted(192, 168, 7, 20)},
                         {" 10.0.0.1\n", Dotted(10, 0, 0, 1)},
                         {"255.255.255.0", Dotted(255, 255, 255, 0)},
                         {"001.002.003.004", Dotted(1, 2, 3, 4)},
                         {"192.168.7", std::nullopt},
                         {"192.168.7.20.1", std::nullopt},
                         {"1.2.3.256", std::nullopt},
                         {"1.2.3.0004", std::nullopt},
                         {"1..3.4", std::nullopt},
                         {"1.2.3.4x", std::nullopt},
                         {"a.b.c.d", std::nullopt},
                         {"", std::nullopt}};
  for (const Case& c : kCases) EXPECT_EQ(ParseDottedAddress(c.text), c.address) << c.text;
}

// The control as a keyboard and a clipboard work it, from 10.11.12.13 with the first box selected.
TEST(AddressControl, TypedAndPastedAddressesLandInTheirBoxes) {
  struct Case {
    const char* script;
    const char* clipboard;
    std::optional<std::uint32_t> address;  // none: the control is left not valid
  };
  const Case kCases[] = {
      {"192.168.1.2", "", Dotted(192, 168, 1, 2)},
      {"192.168.1.20", "", Dotted(192, 168, 1, 20)},
      {"255.255.255.0", "", Dotted(255, 255, 255, 0)},
      {"255255255000", "", Dotted(255, 255, 255, 0)},
      {"10.1.100.200", "", Dotted(10, 1, 100, 200)},
      // A "." right after the automatic move does nothing; one after a number moves on.
      {"192..168.1.2", "", Dotted(192, 11, 168, 12)},
      // A "." in a box that holds no number stays where it is.
      {"1.2<.3.4", "", Dotted(1, 3, 4, 13)},
      // Backspace in an empty box goes back to the end of the box before it.
      {"192.<<<5.1.1.1", "", Dotted(195, 1, 1, 1)},
      {"192.168.1.2<<0.7", "", Dotted(192, 168, 10, 7)},
      {"1.2.3.4<<<<<<<5", "", std::nullopt},
      // The arrows cross boxes at their ends.
      {"1.2.3.4{{{5", "", Dotted(1, 2, 53, 4)},
      {"1.2.3.4{{{{{{}}0", "", Dotted(1, 20, 3, 4)},
      // A dotted address pasted into any box fills all four.
      {"|", "192.168.7.20", Dotted(192, 168, 7, 20)},
      {"1.1.|", " 10.0.0.1\n", Dotted(10, 0, 0, 1)},
      {"1.2.3.4{|", "172.16.0.254", Dotted(172, 16, 0, 254)},
      // Any other paste is refused as typing is: nothing changes.
      {"|", "192.168.7", Dotted(10, 11, 12, 13)},
      {"|", "1.2.3.256", Dotted(10, 11, 12, 13)},
      {"|", "abc", Dotted(10, 11, 12, 13)},
      {"1.1.1.|", "1234", Dotted(1, 1, 1, 13)},
      {"7.|", "25", Dotted(7, 25, 12, 13)},
  };
  // A French layout holds Shift around every digit and "."; the boxes must not see a difference.
  for (tavix::test::KeyboardLayout layout : {tavix::test::KeyboardLayout::Us, tavix::test::KeyboardLayout::French})
    for (const Case& c : kCases) ExpectAddressTyped(c.script, c.clipboard, layout, c.address);
  // Every route a paste takes lands the same; the middle button's selection exists only where the
  // window system has one.
  using tavix::test::PasteRoute;
  for (PasteRoute route : {PasteRoute::ContextMenu, PasteRoute::MiddleButton}) {
    if (route == PasteRoute::MiddleButton && !QApplication::clipboard()->supportsSelection()) continue;
    // A paste whose menu never came stops the cases: each would wait out the ceiling.
    for (const Case& c : kCases) {
      if (std::string_view(c.script).find('|') != std::string_view::npos) {
        ASSERT_NO_FATAL_FAILURE(
            ExpectAddressTyped(c.script, c.clipboard, tavix::test::KeyboardLayout::Us, c.address, route));
      }
    }
  }
}

// Keys that type nothing between the automatic move and "." leave the "." doing nothing; the
// keypad's decimal and separator keys end a box as "." does.
TEST(AddressControl, KeysThatTypeNothingKeepTheDotAfterTheAutomaticMoveIdle) {
  using tavix::test::KeyboardLayout;
  struct Case {
    const char* script;
    KeyboardLayout layout;
    std::uint32_t address;
  };
  const Case kCases[] = {
      // The sequences an AZERTY keyboard sends: Shift pressed and released around each digit and ".".
      {"255.255.255.0", KeyboardLayout::French, Dotted(255, 255, 255, 0)},
      {"192.168.5.7", KeyboardLayout::French, Dotted(192, 168, 5, 7)},
      {"192.168.100.200", KeyboardLayout::French, Dotted(192, 168, 100, 200)},
      // One key alone between "192" and ".".
      {"192[Shift].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[Ctrl].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[Alt].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[AltGr].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[CapsLock].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[NumLock].168.1.2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"192[DeadCircumflex].168.1.2", KeyboardLayout::French, Dotted(192, 168, 1, 2)},
      {"192[DeadDiaeresis][Shift][AltGr].168.1.2", KeyboardLayout::French, Dotted(192, 168, 1, 2)},
      // A lone key before a "." that follows a typed number does not hold that "." back.
      {"1[Shift].2[CapsLock].3[AltGr].4", KeyboardLayout::Us, Dotted(1, 2, 3, 4)},
      // A key that moves the caret ends the state: the "." after it moves on.
      {"192{}.168.1", KeyboardLayout::Us, Dotted(192, 11, 168, 1)},
      // The keypad's decimal key, as "." or as ",", and its separator key that types ",".
      {"192[KeypadDecimal]168[KeypadDecimal]1[KeypadDecimal]2", KeyboardLayout::Us, Dotted(192, 168, 1, 2)},
      {"10[KeypadDecimalComma]9[KeypadDecimalComma]200[KeypadDecimalComma]7", KeyboardLayout::Us,
       Dotted(10, 9, 200, 7)},
      {"1[KeypadSeparator]22[KeypadSeparator]255[KeypadSeparator]4", KeyboardLayout::Us, Dotted(1, 22, 255, 4)},
      {"[Keypad5][KeypadDecimal][Keypad5][KeypadDecimal]1.2", KeyboardLayout::Us, Dotted(5, 5, 1, 2)},
      // The main keys' "," is no separator: the box refuses it as any other letter.
      {"1,2.3.4.5", KeyboardLayout::Us, Dotted(12, 3, 4, 5)},
  };
  for (const Case& c : kCases) ExpectAddressTyped(c.script, "", c.layout, c.address);
}

// An input method composes a dead key with the key after it (a circumflex and "." into a middle dot),
// which a box of digits refuses, and the "." is lost. The window system hands keys to an input method
// only when the focused widget answers that it takes one, so every box answers no, whatever it has
// been through.
TEST(AddressControl, BoxesTakeTheirKeysWithoutAnInputMethod) {
  Ipv4Edit edit;
  edit.show();
  const auto expectNoInputMethod = [&edit](const char* after) {
    for (int i = 0; i < 4; ++i) {
      QInputMethodQueryEvent query(Qt::ImEnabled);
      QCoreApplication::sendEvent(edit.octet(i), &query);
      EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << "box " << i << " " << after;
    }
  };
  expectNoInputMethod("as built");
  for (int i = 0; i < 4; ++i) {
    edit.octet(i)->setReadOnly(true);
    edit.octet(i)->setReadOnly(false);
  }
  expectNoInputMethod("after read-only and back");
  edit.setEnabled(false);
  edit.setEnabled(true);
  edit.octet(2)->setFocus();
  expectNoInputMethod("after disabled and back, focused");
}

}  // namespace
}  // namespace tavix::sysdlg
