/*
 * Builds and runs the Network settings page: three address editors, a web-port field, an IP-type
 * radio column, a PPPoE account group and a bit-rate list. load copies the snapshot's values into
 * the shared NetworkRecord and shows them. save copies the edited values back into that record,
 * and leaveCheck returns a message number when the page may not be left. The radio buttons write
 * the chosen type into the record and two session globals, and showIpType enables the address rows
 * only for a static type and shows the PPPoE group only for PPPoE. The page is registered with
 * StoreNetwork as its sender.
 */
#include "sysdlg/pages/network/network_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "net/device_model.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/controls/input_rules.h"
#include "sysdlg/pages/network/ip_type.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// Message number leaveCheck returns for an empty or zero web port.
constexpr unsigned kNetworkTypePortText = 4090;
// Object names of the three address labels, in row order; showIpType finds the labels again
// through these numbers to enable or disable them with their editors.
constexpr int kAddressLabelIds[] = {1397, 1398, 1399};
// A list position is what load and save exchange with bitRateIndex, so reordering these entries
// changes which stored value each one selects.
constexpr const char* kBitRates[] = {"256 Kbits", "512 Kbits", "640 Kbits", " 1   Mbits", "   MAX"};

// The label's object name is its number, so the label can be found again by that number.
QLabel* Label(const char* text, int id) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setObjectName(QString::number(id));
  return label;
}

// The bit-rate row shows for every P20T device, and for a DVR only under the same firmware
// comparison StoreNetwork uses before it writes the bit rate.
bool ShowsBitRate(const ts::SectionDevice& device) {
  if (device.family == ts::kFamilyP20T) return true;
  return device.family == ts::kFamilyDvr && CompareVersion("3000", device.firmware) != 2;
}

}  // namespace

NetworkConfigPage::NetworkConfigPage(NetworkRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Network).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  grid->setHorizontalSpacing(10);
  // Only column 2, the IP-type group's column, takes spare width.
  grid->setColumnStretch(2, 1);

  serverIp_ = Named(new Ipv4Edit, 1248);
  gateway_ = Named(new Ipv4Edit, 1249);
  netMask_ = Named(new Ipv4Edit, 1250);
  // Row 0 gets the server, row 1 the gateway and row 2 the mask, the same order as
  // kAddressLabelIds.
  const std::pair<const char*, Ipv4Edit*> addresses[] = {
      {"Server IP :", serverIp_}, {"Gateway :", gateway_}, {"Net Mask :", netMask_}};
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(Label(addresses[row].first, kAddressLabelIds[row]), row, 0);
    grid->addWidget(addresses[row].second, row, 1);
  }
  webPort_ = Named(new QLineEdit, 1040);
  // Wide enough for six digits plus a margin.
  webPort_->setFixedWidth(webPort_->fontMetrics().horizontalAdvance("000000") + 12);
  grid->addWidget(Label("Web Port :", 1463), 3, 0);
  grid->addWidget(webPort_, 3, 1, Qt::AlignLeft);
  // Typing keeps the port within 1-9999; a device on a higher port keeps it until the user types.
  FilterTypedDigits(*webPort_, ClampTypedWebPort);

  // The IP type beside the addresses it governs.
  auto* typeGroup = Named(new QGroupBox("IP TYPE"), 1462);
  auto* typeColumn = new QVBoxLayout(typeGroup);
  Compact(typeColumn, 8);
  staticIp_ = Named(new QRadioButton("Static IP"), 1252);
  pppoe_ = Named(new QRadioButton("PPPOE"), 1253);
  dhcp_ = Named(new QRadioButton("DHCP"), 1254);
  for (QRadioButton* radio : {staticIp_, pppoe_, dhcp_}) typeColumn->addWidget(radio);
  grid->addWidget(typeGroup, 0, 2, 4, 1);
  // The numbers passed match the record's IP type values: 0 static, 1 PPPoE, 2 DHCP.
  connect(staticIp_, &QRadioButton::clicked, this, [this] { OnIpType(0); });
  connect(pppoe_, &QRadioButton::clicked, this, [this] { OnIpType(1); });
  connect(dhcp_, &QRadioButton::clicked, this, [this] { OnIpType(2); });

  pppoeGroup_ = Named(new QGroupBox("PPPOE"), 1394);
  auto* pppoeGrid = new QGridLayout(pppoeGroup_);
  Compact(pppoeGrid, 8);
  pppoeUser_ = Named(new QLineEdit, 1043);
  pppoePassword_ = Named(new QLineEdit, 1044);
  pppoePassword_->setEchoMode(QLineEdit::Password);
  pppoeGrid->addWidget(Label("User Name :", 1395), 0, 0);
  pppoeGrid->addWidget(pppoeUser_, 0, 1);
  pppoeGrid->addWidget(Label("Password :", 1396), 1, 0);
  pppoeGrid->addWidget(pppoePassword_, 1, 1);
  grid->addWidget(pppoeGroup_, 4, 0, 1, 3);
  // Both account fields share one limit read from the device's section data.
  const int limit = static_cast<int>(PppoeTextLimit(context.sections.device()));
  LimitDeviceText(*pppoeUser_, limit, "User Name", context.device);
  LimitDeviceText(*pppoePassword_, limit, "Password", context.device);

  bitRateLabel_ = Label("Bit Rate :", 1464);
  bitRate_ = Named(new QComboBox, 1526);
  for (const char* rate : kBitRates) bitRate_->addItem(QString::fromLatin1(rate));
  grid->addWidget(bitRateLabel_, 5, 0);
  grid->addWidget(bitRate_, 5, 1, Qt::AlignLeft);
  // Row 6 takes the remaining height, so the rows above stay packed at the top.
  grid->setRowStretch(6, 1);
}

// Every value is copied from the snapshot into the record before any control is filled, so save
// and StoreNetwork start from the snapshot's values.
void NetworkConfigPage::load() {
  const ConfigSnapshot& snapshot = context_.snapshot;
  const ts::SectionDevice& device = context_.sections.device();
  record_.serverIp = snapshot.serverIp;
  record_.gateway = snapshot.gateway;
  record_.netMask = snapshot.netMask;
  record_.webPort = snapshot.webPort;
  record_.ipType = snapshot.ipType;
  record_.pppoeUser = snapshot.pppoeUser;
  record_.pppoePassword = snapshot.pppoePassword;
  record_.bitRateIndex = snapshot.bitRateIndex;
  // The session globals follow the record's type from the start, as OnIpType keeps them
  // afterwards.
  g_bCurrentIpType = g_bIpType = record_.ipType;

  serverIp_->setAddress(record_.serverIp);
  gateway_->setAddress(record_.gateway);
  netMask_->setAddress(record_.netMask);
  webPort_->setText(QString::number(record_.webPort));
  ShowDeviceText(*pppoeUser_, record_.pppoeUser);
  ShowDeviceText(*pppoePassword_, record_.pppoePassword);
  // Kept so that save writes the bit rate only when the row was shown.
  bitRateShown_ = ShowsBitRate(device);
  // A stored rate the list cannot show shows no choice; any pick is then a change.
  const bool listed = record_.bitRateIndex >= 0 && record_.bitRateIndex < bitRate_->count();
  bitRate_->setCurrentIndex(listed ? record_.bitRateIndex : -1);

  // Returning here skips showIpType and the bit-rate visibility, so none of the hidden controls is
  // shown again.
  if (device.family == ts::kFamilyH6N) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->hide();
    return;
  }
  showIpType(record_.ipType);
  bitRateLabel_->setVisible(bitRateShown_);
  bitRate_->setVisible(bitRateShown_);
}

void NetworkConfigPage::save() {
  // An address the leave check would refuse keeps the value it had.
  for (const auto& [edit, value] : {std::pair{serverIp_, &record_.serverIp}, std::pair{gateway_, &record_.gateway},
                                    std::pair{netMask_, &record_.netMask}})
    if (edit->valid()) *value = edit->address();
  // Port text that does not parse leaves the record's port as it was; StoreNetwork checks the
  // range, not this method.
  bool ok = false;
  const unsigned port = webPort_->text().toUInt(&ok);
  if (ok) record_.webPort = port;
  record_.pppoeUser = DeviceTextBytes(pppoeUser_->text(), record_.pppoeUser);
  record_.pppoePassword = DeviceTextBytes(pppoePassword_->text(), record_.pppoePassword);
  // A hidden list, or one with no selection (index -1), keeps the stored index, so an unlisted
  // stored rate survives.
  if (bitRateShown_ && bitRate_->currentIndex() >= 0) record_.bitRateIndex = bitRate_->currentIndex();
}

// The checks run in order: web port, the three addresses, then the PPPoE texts. The first nonzero
// message number ends the checks and is returned.
unsigned NetworkConfigPage::leaveCheck() {
  // A device left on port 0 cannot be reached either: it is refused like an empty port.
  if (webPort_->text().isEmpty() || webPort_->text() == "0") return kNetworkTypePortText;
  if (const unsigned refusal = RefuseInvalidAddress(
          {{serverIp_, "Server IP"}, {gateway_, "Gateway"}, {netMask_, "Net Mask"}}, context_.device))
    return refusal;
  return RefuseUnfitDeviceText({{pppoeUser_, "User Name"}, {pppoePassword_, "Password"}}, context_.device);
}

// The record and both globals change before the redraw, so the clicked type is the one
// StoreNetwork compares with the snapshot.
void NetworkConfigPage::OnIpType(BYTE type) {
  record_.ipType = type;
  g_bCurrentIpType = g_bIpType = type;
  showIpType(type);
}

void NetworkConfigPage::showIpType(BYTE type) {
  // A stored type above 2 is shown as PPPoE.
  const BYTE shown = type > 2 ? 1 : type;
  staticIp_->setChecked(shown == 0);
  pppoe_->setChecked(shown == 1);
  dhcp_->setChecked(shown == 2);
  // For PPPoE or DHCP the address editors and their labels stay visible but disabled.
  for (QWidget* widget : std::initializer_list<QWidget*>{serverIp_, gateway_, netMask_})
    widget->setEnabled(shown == 0);
  for (int id : kAddressLabelIds) control(id)->setEnabled(shown == 0);
  // For a stored type of 5, shown becomes 1, so the PPPoE group appears and the PPPoE radio is
  // checked.
  pppoeGroup_->setVisible(shown == 1);
}

// Registers the page's record type, page class and StoreNetwork under the Network page number.
const PageRegistration kNetworkPage{PageNumber::Network,
                                    MakePageParts<NetworkRecord, NetworkConfigPage, &StoreNetwork>()};

}  // namespace tavix::sysdlg
