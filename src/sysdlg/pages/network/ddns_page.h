#pragma once

#include "sysdlg/pages/network/ddns_record.h"
#include "sysdlg/sheet/page_contract.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavix::sysdlg {

class Ipv4Edit;

// The DDNS page: the device's DNS server (with AUTO on recorders using DHCP) and its dynamic-DNS
// account and provider; devices of the two partners show their fixed provider instead of the list.
class CDNSPage : public ConfigPage {
 public:
  CDNSPage(DdnsRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  void activate() override;
  unsigned leaveCheck() override;

 private:
  void OnEnable(bool enable);
  void ShowEnable(bool enable);
  void OnAutoDns();
  void showAuto();

  DdnsRecord& record_;
  const PageContext& context_;
  Ipv4Edit* dnsServer_;
  QCheckBox* auto_;
  QRadioButton* enable_;
  QRadioButton* disable_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* domain_;
  QComboBox* provider_;
  QLabel* fixedProvider_;
};

}  // namespace tavix::sysdlg
