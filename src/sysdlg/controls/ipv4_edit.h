#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

class QLineEdit;

namespace tavix::sysdlg {

class SheetDevice;

// An IPv4 address in four boxes of 0-255; the packed value keeps the first number in the top byte.
// Each box takes up to three digits; an emptied box or a number past 255 stays as typed, and the page
// refuses it (valid()) before anything is sent. It types like the system's address control: the
// caret moves on at a box's third digit or at "." after a number (a "." right after that automatic
// move does nothing, even with Shift, AltGr or a dead key pressed in between; the keypad's decimal
// key, and its "," where the keypad types one, act as "."), Backspace and the arrow keys cross boxes
// at their ends, and a dotted address pasted into any box (by the keys, the context menu or the
// middle button) fills all four. The boxes take their keys without the input method, so a dead key
// types nothing and the key after it arrives as typed.
class Ipv4Edit : public QWidget {
 public:
  explicit Ipv4Edit(QWidget* parent = nullptr);

  // Whether every box holds a number 0-255.
  bool valid() const;
  // The address; meaningful only when valid().
  std::uint32_t address() const;
  void setAddress(std::uint32_t address);
  // Whether the address differs from the one last set (typing, not setAddress, changes it).
  bool edited() const { return edited_; }
  QLineEdit* octet(int index) const { return octets_[static_cast<std::size_t>(index)]; }

 private:
  void pasteAddress(const QString& pasted);

  std::array<QLineEdit*, 4> octets_{};
  bool edited_ = false;
};

// A leave check over address fields (the edit and the field's name as its label shows it): the first
// that is not valid is refused with a message naming it (ConfigPage::kRefusalShown), else 0.
unsigned RefuseInvalidAddress(std::initializer_list<std::pair<const Ipv4Edit*, const char*>> fields,
                              SheetDevice& device);

}  // namespace tavix::sysdlg
