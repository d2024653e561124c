#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

namespace tavix::sysdlg {

// An IPv4 address in four boxes of 0-255; the packed value keeps the first number in the top byte.
// Each box takes digits only, and a number past 255 is shown as 255.
class Ipv4Edit : public QWidget {
 public:
  explicit Ipv4Edit(QWidget* parent = nullptr);

  std::uint32_t address() const;
  void setAddress(std::uint32_t address);
  // Whether the address differs from the one last set (typing, not setAddress, changes it).
  bool edited() const { return edited_; }
  QLineEdit* octet(int index) const { return octets_[static_cast<std::size_t>(index)]; }

 private:
  std::array<QLineEdit*, 4> octets_{};
  bool edited_ = false;
};

}  // namespace tavix::sysdlg
