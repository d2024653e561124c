#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>
#include <vector>

#include "gui/message_box_service.h"
#include "mainwnd/device_config_load.h"
#include "mainwnd/device_info_reply.h"
#include "mainwnd/window_session_fixture.h"
#include "support_qt/process_events_until.h"
#include "sysdlg/sheet/system_dialog.h"

namespace tavix::test {

// A sheet for a simulator the fixture logged in to, after the configuration load, without a main
// window; message boxes recorded.
class SheetFixture : public WindowSessionFixture {
 public:
  SheetFixture() : boxes_(std::make_shared<gui::RecordingMessageBoxService>()) {
    previousBoxes_ = gui::setMessageBoxService(boxes_);
  }
  ~SheetFixture() {
    sheet.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gui::setMessageBoxService(previousBoxes_);
  }

  // Logs in as the program does: the login and its device information, then the session's device
  // information, which sets the multi-channel flag and the peripherals. Loads the configuration and
  // opens a fresh sheet; false when a step failed.
  bool open(const testsupport::Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    if (!logIn(devsim, user, password)) return false;
    const std::string identity = tavix::app::SendLoginRequest(
        tavix::net::kCgiGetdeviceinfo,
        tavix::app::BuildDeviceInfoQuery(app->CSettingINI.m_dwImageResolution.load(),
                                         app->CSettingINI.m_dwAlarmTriggerQuality.load()),
        15);
    if (identity.empty()) return false;
    tavix::app::TakeDeviceInfoIdentity(identity, *app);
    const std::string session = tavix::app::SendLoginRequest(
        tavix::net::kCgiGetdeviceinfo, tavix::app::BuildSessionDeviceInfoQuery(*app), 15);
    if (session.empty()) return false;
    const mainwnd::DeviceInfoContext context{app->str_ProductID.get(), app->str_FWVersion.get(), app->dw_Capability,
                                             app->b_MultiChannel};
    mainwnd::ApplyDeviceInfoReply(mainwnd::ParseDeviceInfoReply(session, context), *app);
    return reopen();
  }
  bool reopen() {
    sheet.reset();
    if (!LoadDeviceConfig(*app)) return false;
    sheet = std::make_unique<sysdlg::MySystemDialog>(*app, nullptr);
    return sheet->window() != nullptr;
  }

  // Selects the tree item with this text as a click would; false when the tree lacks it.
  bool select(const QString& caption) const {
    QTreeWidget* tree = sheet->window()->findChild<QTreeWidget*>("32494");
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == caption) {
        tree->setCurrentItem(*it);
        return tree->currentItem() == *it;
      }
    return false;
  }
  QString selected() const {
    QTreeWidget* tree = sheet->window()->findChild<QTreeWidget*>("32494");
    return tree->currentItem() ? tree->currentItem()->text(0) : QString();
  }
  QPushButton* button(int id) const { return sheet->window()->findChild<QPushButton*>(QString::number(id)); }
  template <typename T>
  T* control(sysdlg::PageNumber page, int id) const {
    sysdlg::ConfigPage* shown = sheet->page(page);
    return shown ? shown->control<T>(id) : nullptr;
  }

  std::vector<QString> boxTexts() const { return boxes_->texts(); }
  void clearBoxes() const { boxes_->clear(); }

  std::unique_ptr<sysdlg::MySystemDialog> sheet;

 private:
  std::shared_ptr<gui::RecordingMessageBoxService> boxes_;
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
};

}  // namespace tavix::test
