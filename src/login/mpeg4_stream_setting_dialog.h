#pragma once

#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

class QLineEdit;

namespace tavix::login {

// One integer field of the MPEG-4 stream form and the range its OK accepts.
struct Mpeg4StreamField {
  WORD id;
  const char* label;
  const char* unit;
  int min;
  int max;
};

inline constexpr std::array<Mpeg4StreamField, 4> kMpeg4StreamFields = {{
    {1041, "Target Bit Rate :", "kbps", 50, 2000},
    {1266, "GOP :", "", 1, 65535},
    {1267, "Image Width :", "", 1, 720},
    {1268, "Image Height :", "", 1, 576},
}};

// The message for a field text that is not a whole number within the field's range, or
// nothing when it is one.
std::optional<std::string> Mpeg4FieldError(const Mpeg4StreamField& field, std::string_view text);

}  // namespace tavix::login

// "MPEG4 Stream Setting": four numbers checked on OK; it sends nothing.
class CMpeg4StreamSettingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CMpeg4StreamSettingDialog(QWidget* parent = nullptr);

  // The four values in field order, as OK took them.
  const std::array<int, 4>& values() const { return values_; }

  // Takes the fields when each is in range; otherwise shows why and stays open.
  void accept() override;

 private:
  std::array<QLineEdit*, 4> edits_{};
  std::array<int, 4> values_{};
};
