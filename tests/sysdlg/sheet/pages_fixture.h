#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <fstream>
#include <string>
#include <vector>

#include "gui/modal_runner.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/sheet_fixture.h"

namespace tavix::test {

// The sheet over a simulator, with helpers that type into the Network, DDNS, Mail and Account
// pages as a user would, section images written into a temporary folder, and a scripted runner
// for the address dialog.
class PagesFixture : public SheetFixture {
 public:
  PagesFixture() : runner_(std::make_shared<gui::ScriptedModalRunner>()) { previousRunner_ = gui::setModalRunner(runner_); }
  ~PagesFixture() { gui::setModalRunner(previousRunner_); }

  // "--section NAME=<file>" for these bytes.
  std::string sectionArg(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = (folder_.path() + "/" + QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return name + "=" + path;
  }

  static void type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  template <typename T = QWidget>
  T* on(sysdlg::PageNumber page, int id) const {
    return control<T>(page, id);
  }
  // Selects the list row as a click would.
  static void pick(QTreeWidget* list, int row) {
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
  }

  std::shared_ptr<gui::ScriptedModalRunner> runner_;

 private:
  QTemporaryDir folder_;
  std::shared_ptr<gui::ModalRunner> previousRunner_;
};

// The "/SetSysCfg.cgi" options the simulator received, in order.
inline std::vector<std::string> SetOptions(const testsupport::Devsim& devsim) {
  std::vector<std::string> options;
  for (const auto& request : devsim.requestsTo("/SetSysCfg.cgi")) options.push_back(request.param("Option").value_or(""));
  return options;
}

}  // namespace tavix::test
