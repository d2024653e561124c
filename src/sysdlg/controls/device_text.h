#pragma once

#include <QString>

#include <string>
#include <string_view>

class QLineEdit;

namespace tavix::sysdlg {

// A device text's bytes as shown: UTF-8 when they are valid UTF-8, else one character per byte.
QString ShowDeviceText(std::string_view bytes);

// The bytes to store for a shown text: the original bytes when the text is still what they show,
// else the text in UTF-8.
std::string DeviceTextBytes(const QString& shown, std::string_view original);

// Lets the user type only texts whose stored form fits `maxBytes`; a longer text the page shows
// from the device stays whole until the user edits it.
void LimitDeviceText(QLineEdit& edit, int maxBytes);

}  // namespace tavix::sysdlg
