#pragma once

#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavix::sysdlg {

class Ipv4Edit;

// The Network page: the device's address, mask, gateway, web port, IP type, PPPoE account and bit
// rate. It never talks to the device; APPLY's Network store sends what changed. On the H6N family
// the values are loaded and every control hidden.
class NetworkConfigPage : public ConfigPage {
 public:
  NetworkConfigPage(NetworkRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  void OnIpType(BYTE type);
  void showIpType(BYTE type);

  NetworkRecord& record_;
  const PageContext& context_;
  Ipv4Edit* serverIp_;
  Ipv4Edit* gateway_;
  Ipv4Edit* netMask_;
  QLineEdit* webPort_;
  QRadioButton* staticIp_;
  QRadioButton* pppoe_;
  QRadioButton* dhcp_;
  QGroupBox* pppoeGroup_;
  QLineEdit* pppoeUser_;
  QLineEdit* pppoePassword_;
  QLabel* bitRateLabel_;
  QComboBox* bitRate_;
  bool bitRateShown_ = false;
};

}  // namespace tavix::sysdlg
