#pragma once

#include <cstdint>

#include "gui/window_message_bridge.h"
#include "sysdlg/pages/general/general_record.h"
#include "sysdlg/server_log/server_log_thread.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavix::sysdlg {

// The General page: firmware and MAC address, this program's turbo step, the device title and
// channel names, and the download of the device's server log into its log dialog.
class ToolBoxPropertyPage : public ConfigPage {
 public:
  ToolBoxPropertyPage(GeneralRecord& record, const PageContext& context, QWidget* parent);
  ~ToolBoxPropertyPage() override;

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

  bool downloading() const { return downloading_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void OnServerLog();
  void OnServerLogDone(std::uintptr_t result, std::intptr_t generation);
  void CancelDownload();
  void BackToIdle();
  void RunLogDialog();

  static const tavix::gui::MessageRoute<ToolBoxPropertyPage> kMessageRoutes[];

  GeneralRecord& record_;
  const PageContext& context_;
  QLabel* firmware_;
  QComboBox* turbo_;
  QLabel* mac_;
  QPushButton* serverLog_;
  QLineEdit* maxLogList_;
  QLineEdit* title_;
  QLineEdit* channel1_;
  QLineEdit* channel2_;
  ServerLogThread log_;
  bool downloading_ = false;
  std::intptr_t generation_ = 0;
  tavix::gui::WindowRegistration registration_;
};

}  // namespace tavix::sysdlg
