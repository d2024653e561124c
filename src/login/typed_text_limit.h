#pragma once

#include <QString>

class QLineEdit;

namespace tavix::login {

// How much a box of a login window keeps: at most `most` letters, or at most `most` bytes of the
// UTF-8 the text is stored as; `field` is the box's name as its label or heading shows it.
struct TypedTextLimit {
  enum class Unit { kLetters, kBytes };
  int most = 0;
  Unit unit = Unit::kBytes;
  QString field;
};

// Whether the text fits the limit.
bool FitsTypedTextLimit(const QString& text, const TypedTextLimit& limit);

// The message that refuses a text beyond the limit, naming the field and its limit.
QString TooLongForFieldText(const TypedTextLimit& limit);

// Refuses whole every change the user makes (a key, a paste by any route, a drop) that would leave
// the box's text beyond the limit, where the system's length limit would cut a paste, and then tells
// why in a box naming the field and its limit. A deletion is always taken; a text the program sets
// stays as set.
void LimitTypedText(QLineEdit& edit, TypedTextLimit limit);

}  // namespace tavix::login
