#pragma once

#include <optional>

#include "gui/window_message_bridge.h"
#include "net/dvr_hdd_reply.h"
#include "sysdlg/recordings/network_backup_record.h"
#include "sysdlg/sheet/page_contract.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace tavix::sysdlg {

// The Network Backup page: start time, size, channel, disk and folder of a backup; Start
// creates a new ".dvr" file and runs the backup dialog on it, with the companion player
// following when "Dynamic Download" is on. A recording picked in the record list fills the
// start time, channel and disk when the page is next shown.
class DownloadFilePage : public ConfigPage {
 public:
  DownloadFilePage(NetworkBackupRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  void activate() override;

  void OnStart();

 protected:
  bool event(QEvent* event) override;

 private:
  void MakeBackupFileName();
  void OnChangeBackupSize(const QString& typed);
  void OnChangeChannel();
  void OnFilePath();
  void OnBackupPlay(std::uintptr_t, std::intptr_t);
  // 0 when a player follows or none is wanted; false when Start must end.
  bool PreparePlayer(const std::string& file);

  static const tavix::gui::MessageRoute<DownloadFilePage> kMessageRoutes[];

  NetworkBackupRecord& record_;
  const PageContext& context_;
  std::optional<tavix::net::DvrHddReply> disks_;
  int sizeMB_ = 5;
  int channel_ = 1;
  std::string filePath_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QLineEdit* size_;
  QLineEdit* channelEdit_;
  QComboBox* hdd_;
  QLineEdit* path_;
  QCheckBox* dynamic_;
  QCheckBox* copyToCd_;
  tavix::gui::WindowRegistration registration_;
};

}  // namespace tavix::sysdlg
