#pragma once

#include <QString>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class QLineEdit;

namespace tavix::sysdlg {

class SheetDevice;

// A device text's bytes as shown: UTF-8 when they are valid UTF-8, else one character per byte.
QString ShowDeviceText(std::string_view bytes);

// The bytes to store for a shown text: the original bytes when the text is still what they show;
// else the text in the encoding the original was shown in: Latin-1 when the original was not UTF-8
// and every letter of the text has a Latin-1 byte, else UTF-8.
std::string DeviceTextBytes(const QString& shown, std::string_view original);

// The longest start of a device text that fits `maxBytes`, cut after the last whole character it
// shows (a UTF-8 letter is never split).
std::string CutDeviceText(std::string_view bytes, std::size_t maxBytes);

// Lets the user type only texts whose stored form fits `maxBytes`; a longer text the page shows
// from the device stays whole until the user edits it, and then only a deletion may shorten it.
void LimitDeviceText(QLineEdit& edit, int maxBytes);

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

}  // namespace tavix::sysdlg
