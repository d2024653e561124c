#pragma once

#include "sysdlg/pages/general/account_record.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tavix::sysdlg {

// The Account page: at most five accounts with name, password, level and life time, and the
// maximum number of users. ADD and EDIT open the edit area below the list; while it is open the
// sheet's EXIT, APPLY and REBOOT are grey.
class AccountPropertyPage : public ConfigPage {
 public:
  AccountPropertyPage(AccountRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  enum class EditMode { None, Adding, Editing };

  void OnAdd();
  void OnDelete();
  void OnEdit();
  void OnOk();
  void OnExitEdit();
  void OnChangeBlankFree(QLineEdit& edit, const QString& typed);
  void openEditArea(bool open);
  void showRow(int row);
  bool nameTaken(const std::string& name, int except) const;
  bool storable() const;
  int selectedRow() const;

  AccountRecord& record_;
  const PageContext& context_;
  QTreeWidget* list_;
  QLineEdit* maxUsers_;
  QLineEdit* name_;
  QLineEdit* password_;
  QComboBox* lifeTime_;
  QComboBox* level_;
  QWidget* editArea_;
  EditMode mode_ = EditMode::None;
  bool editingOwnAccount_ = false;
  // The list positions the edited row opened with, and whether the user picked in either list since.
  int shownLevel_ = -1;
  int shownLifeTime_ = -1;
  bool levelPicked_ = false;
  bool lifeTimePicked_ = false;
};

}  // namespace tavix::sysdlg
