#pragma once

#include <QDialog>

#include "platform/types.h"

// "Address Book": a device list that stays empty.
class CAddressBookListDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr WORD IDC_LIST = 1470;

  explicit CAddressBookListDialog(QWidget* parent = nullptr);
};
