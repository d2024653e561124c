/*
 * The DNS and DDNS page. load copies the snapshot into the record and the widgets. save reads the
 * texts and any valid edited address back into the record. The Enable and Disable buttons and the
 * AUTO box write the record as soon as they are clicked. The AUTO box and the DNS field's enabled
 * state are worked out again on every activation from the device family and g_bCurrentIpType.
 * leaveCheck refuses the first invalid address or unfit text it finds, and StoreDdns is the
 * sender.
 */
#include "sysdlg/pages/network/ddns_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/kernel_object.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ddns_provider.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/pages/network/ip_type.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// The field is limited to maxBytes device bytes, and name labels the field in messages. The edit
// spans columns 1 and 2.
QLineEdit* AddText(QGridLayout& grid, int row, const char* label, int id, int maxBytes, const char* name,
                   SheetDevice& device) {
  auto* edit = Named(new QLineEdit, id);
  LimitDeviceText(*edit, maxBytes, name, device);
  grid.addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
  grid.addWidget(edit, row, 1, 1, 2);
  return edit;
}

}  // namespace

CDNSPage::CDNSPage(DdnsRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Ddns).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  grid->setHorizontalSpacing(12);
  grid->setColumnStretch(2, 1);

  dnsServer_ = Named(new Ipv4Edit, 1251);
  auto_ = Named(new QCheckBox("AUTO"), 1469);
  // The box stays hidden until showAuto finds a DVR with g_bCurrentIpType equal to 2.
  auto_->hide();
  grid->addWidget(new QLabel("DNS:"), 0, 0);
  grid->addWidget(dnsServer_, 0, 1);
  grid->addWidget(auto_, 0, 2, Qt::AlignLeft);
  connect(auto_, &QCheckBox::clicked, this, &CDNSPage::OnAutoDns);

  auto* switchRow = new QHBoxLayout;
  enable_ = Named(new QRadioButton("Enable"), 1380);
  disable_ = Named(new QRadioButton("Disable"), 1381);
  switchRow->addWidget(enable_);
  switchRow->addWidget(disable_);
  switchRow->addStretch(1);
  grid->addWidget(new QLabel("DDNS:"), 1, 0);
  grid->addLayout(switchRow, 1, 1, 1, 2);
  // Both radio buttons go through OnEnable, which writes the record and updates every dependent
  // widget in one place.
  connect(enable_, &QRadioButton::clicked, this, [this] { OnEnable(true); });
  connect(disable_, &QRadioButton::clicked, this, [this] { OnEnable(false); });

  user_ = AddText(*grid, 2, "User Name:", 1040, 15, "User Name", context.device);
  password_ = AddText(*grid, 3, "Password:", 1041, 15, "Password", context.device);
  password_->setEchoMode(QLineEdit::Password);
  domain_ = AddText(*grid, 4, "Domain:", 1042, 47, "Domain", context.device);

  provider_ = Named(new QComboBox, 1195);
  // The combo's positions follow the order of kDdnsProviderKeys; providerIndex is a position in
  // that list.
  for (std::string_view key : kDdnsProviderKeys) provider_->addItem(QString::fromLatin1(key.data(), key.size()));
  fixedProvider_ = Named(new QLabel("KAVEL"), 1527);
  grid->addWidget(new QLabel("System Name:"), 5, 0);
  grid->addWidget(provider_, 5, 1, Qt::AlignLeft);
  // The combo and the label share one cell, and load shows exactly one of them.
  grid->addWidget(fixedProvider_, 5, 1, Qt::AlignLeft);
  grid->setRowStretch(6, 1);
}

void CDNSPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  record_.dnsServer = snapshot.dnsServer;
  record_.dnsAuto = snapshot.dnsAuto;
  record_.ddnsEnable = snapshot.ddnsEnable;
  record_.ddnsUser = snapshot.ddnsUser;
  record_.ddnsPassword = snapshot.ddnsPassword;
  record_.ddnsDomain = snapshot.ddnsDomain;
  record_.providerIndex = snapshot.ddnsProviderIndex;

  dnsServer_->setAddress(record_.dnsServer);
  ShowDeviceText(*user_, record_.ddnsUser);
  ShowDeviceText(*password_, record_.ddnsPassword);
  ShowDeviceText(*domain_, record_.ddnsDomain);
  ShowEnable(record_.ddnsEnable != 0);
  provider_->setCurrentIndex(record_.providerIndex);

  const FixedDdnsProvider fixed = FixedProviderOf(context_.app.dw_Capability);
  // When the capability yields a fixed provider key, the combo is hidden and the label shown
  // instead. The label's text is replaced only when a label comes with it; otherwise it keeps its
  // construction text.
  provider_->setVisible(!fixed.key);
  fixedProvider_->setVisible(fixed.key != nullptr);
  if (fixed.label) fixedProvider_->setText(QString::fromLatin1(fixed.label));
  auto_->setChecked(record_.dnsAuto != 0);
  showAuto();
}

void CDNSPage::save() {
  // The stored DNS address changes only when the field was edited and holds a valid address.
  if (dnsServer_->edited() && dnsServer_->valid()) record_.dnsServer = dnsServer_->address();
  record_.ddnsUser = DeviceTextBytes(user_->text(), record_.ddnsUser);
  record_.ddnsPassword = DeviceTextBytes(password_->text(), record_.ddnsPassword);
  record_.ddnsDomain = DeviceTextBytes(domain_->text(), record_.ddnsDomain);
  // An index of -1 keeps the provider position that load gave the record.
  if (provider_->currentIndex() >= 0) record_.providerIndex = provider_->currentIndex();
}

void CDNSPage::activate() { showAuto(); }

unsigned CDNSPage::leaveCheck() {
  // The address is checked first, and the texts are checked only once it passes. Only the first
  // refusal is returned.
  if (const unsigned refusal = RefuseInvalidAddress({{dnsServer_, "DNS"}}, context_.device)) return refusal;
  return RefuseUnfitDeviceText({{user_, "User Name"}, {password_, "Password"}, {domain_, "Domain"}}, context_.device);
}

void CDNSPage::OnEnable(bool enable) {
  record_.ddnsEnable = enable ? 1 : 0;
  ShowEnable(enable);
}

// Only a click writes the switch: a stored byte other than 0 and 1 shows as Enable and stays.
void CDNSPage::ShowEnable(bool enable) {
  enable_->setChecked(enable);
  disable_->setChecked(!enable);
  for (QWidget* widget : std::initializer_list<QWidget*>{user_, password_, domain_, provider_})
    widget->setEnabled(enable);
}

void CDNSPage::OnAutoDns() {
  // The record is toggled rather than read from the box. A stored nonzero value other than 1
  // therefore becomes 0 on the first click.
  record_.dnsAuto = record_.dnsAuto ? 0 : 1;
  auto_->setChecked(record_.dnsAuto != 0);
  // Only the DVR family disables the DNS field while AUTO is set.
  if (context_.sections.device().family == ts::kFamilyDvr) dnsServer_->setEnabled(record_.dnsAuto == 0);
}

void CDNSPage::showAuto() {
  if (context_.sections.device().family != ts::kFamilyDvr) {
    auto_->hide();
    return;
  }
  // AUTO is shown only when g_bCurrentIpType is 2. The DNS field stays editable unless AUTO is
  // both shown and set.
  const bool dhcp = g_bCurrentIpType == 2;
  auto_->setVisible(dhcp);
  dnsServer_->setEnabled(!dhcp || record_.dnsAuto == 0);
}

const PageRegistration kDdnsPage{PageNumber::Ddns, MakePageParts<DdnsRecord, CDNSPage, &StoreDdns>()};

}  // namespace tavix::sysdlg
