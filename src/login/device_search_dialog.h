#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "net/discovery_device_list.h"
#include "net/discovery_exchange.h"
#include "platform/sync.h"

class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tavix::gui {
class GuiCallQueue;
}

// "SEARCH": lists the devices that answer the UDP search, shows the selected one's
// network settings, changes them (APPLY) or resets the device (RESET DEFAULT) after an
// account prompt, and hands the chosen device to the login window. The search runs on
// a worker that reaches the dialog only through queued calls.
class CDeviceSearchDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_DEVICE_LIST = 1093;
  static constexpr int IDC_SEARCH_AGAIN = 1094;
  static constexpr int IDC_APPLY = 1095;
  static constexpr int IDC_RESET_DEFAULT = 1101;
  static constexpr int IDC_IP = 1096;
  static constexpr int IDC_MAC = 1041;
  static constexpr int IDC_WEB_PORT = 1097;
  static constexpr int IDC_NET_MASK = 1098;
  static constexpr int IDC_GATEWAY = 1099;
  static constexpr int IDC_DNS = 1100;
  static constexpr int IDOK = 1;
  static constexpr int kTimerPeriodMs = 300;

  // Starts the first search at once.
  explicit CDeviceSearchDialog(QWidget* parent = nullptr);
  ~CDeviceSearchDialog() override;

  // What the login window reads after the dialog has ended, whatever its result.
  bool handOver() const { return m_bHandOver; }
  QString handOverIP() const { return m_strHandOverIP; }
  int webPort() const { return m_nWebPort; }

  bool searching() const { return static_cast<bool>(m_hReceiveThread) && !searchEnded_; }

  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnSearchAgain();
  void OnItemChangedDeviceList();
  void OnTimer();
  void OnApply();
  void OnResetDefault();

  void startSearch();
  void endWorker();
  void takeReply(const DiscoveryPacket& reply);
  void searchEnded(tavix::net::DiscoverySearchEnd end);
  void setControlsEnabled(bool list, bool ok, bool buttons, bool edits);
  void readEdits();
  void writeEdits();
  void changeDevice(BYTE command);
  bool addressesValid();

  QTreeWidget* m_DeviceList;
  QLineEdit* m_editIP;
  QLineEdit* m_editMac;
  QLineEdit* m_editPort;
  QLineEdit* m_editMask;
  QLineEdit* m_editGateway;
  QLineEdit* m_editDns;
  QPushButton* m_btnSearchAgain;
  QPushButton* m_btnApply;
  QPushButton* m_btnResetDefault;
  QPushButton* m_btnOK;
  QTimer* m_timer;

  std::unique_ptr<tavix::gui::GuiCallQueue> calls_;
  tavix::platform::Handle m_hReceiveThread;
  bool searchEnded_ = false;
  int generation_ = 0;
  tavix::net::SearchDeviceList nodes_;
  int m_nSelectedDevice = -1;
  int m_nTitleTick = 0;

  QString m_strMacAddress;
  QString m_strIPAddress;
  int m_nWebPort = 0;
  QString m_strNetMask;
  QString m_strGateway;
  QString m_strDNS;
  QString m_strAuthUser;
  QString m_strAuthPassword;

  bool m_bHandOver = false;
  QString m_strHandOverIP;
  QString m_strHandOverMAC;
  int m_nHandOverPort = 0;
};
