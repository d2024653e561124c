#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class QLineEdit;

namespace tavix::sysdlg {

class SheetDevice;

// A device text's bytes as shown: UTF-8 when they are valid UTF-8, else one character per byte.
QString ShowDeviceText(std::string_view bytes);

// Whether the encoding the original was shown in holds every letter of the shown text: UTF-8 holds
// any letter, Latin-1 (an original that is not UTF-8) only those up to U+00FF. No encoding holds a
// NUL, which would end the text on the device.
bool DeviceTextHolds(const QString& shown, std::string_view original);

// The bytes to store for a shown text: the original bytes when the text is still what they show;
// else the text in the encoding the original was shown in (Latin-1 when the original was not UTF-8,
// else UTF-8). A letter that encoding cannot hold (see DeviceTextHolds) is stored as "?".
std::string DeviceTextBytes(const QString& shown, std::string_view original);

// The longest start of a device text that fits `maxBytes`, cut after the last whole character it
// shows (a UTF-8 letter is never split).
std::string CutDeviceText(std::string_view bytes, std::size_t maxBytes);

// How a device text field takes what the user types or pastes: its limit in stored bytes, its name
// as its label shows it, and what shows the message that refuses a change (a page's device).
struct TypedTextRules {
  int maxBytes;
  const char* field;
  std::function<void(const QString&)> refuse;
  // What a typed or pasted part becomes before it is judged; none: it stays as typed.
  std::function<QString(const QString&)> filter = {};
  // The field's own message for a change that does not fit, counting letters: shown while each letter
  // of the refused text is one byte, else TooManyBytesText(field); empty: TooLongText(field).
  QString tooLong = {};
};

// Judges every change the user makes (a key, a paste by keys, menu or middle click, a drop) by the
// bytes its result is stored as: a change that does not fit, or that has a letter the text's encoding
// cannot hold, is refused whole and the message naming the field is shown once the key is handled.
// A longer text the page shows from the device stays whole until the user edits it, and then only a
// deletion may shorten it.
void LimitDeviceText(QLineEdit& edit, TypedTextRules rules);
// The same for a page's field, whose refusals the page's device shows.
void LimitDeviceText(QLineEdit& edit, int maxBytes, const char* field, SheetDevice& device);

// Shows the device's bytes in an edit limited by LimitDeviceText, so that the limit measures what
// the user types in the encoding the bytes are shown in.
void ShowDeviceText(QLineEdit& edit, std::string_view bytes);

// A leave check over device text fields (the edit and the field's name as its label shows it): the
// first whose edited text cannot be stored in its field is refused with a message naming it
// (ConfigPage::kRefusalShown), else 0. A text the user did not change always passes.
unsigned RefuseUnfitDeviceText(std::initializer_list<std::pair<const QLineEdit*, const char*>> fields,
                               SheetDevice& device);

// The message that refuses a text its device field cannot hold, naming the field.
QString TooLongText(const char* field);

// The message that refuses a letter the text's encoding cannot hold, naming the field.
QString UnheldLetterText(const char* field);

// The message that refuses a text too long for its field in bytes, where letters are counted
// elsewhere, naming the field.
QString TooManyBytesText(const char* field);

}  // namespace tavix::sysdlg
