/*
 * Runs the network device search. A worker thread listens for discovery replies and posts each
 * one, through a GuiCallQueue, to the GUI thread, which adds it to the node list and inserts it at
 * the top of the table. Selecting a row fills the detail edits. APPLY and RESET DEFAULT ask for an
 * account, build a discovery change packet, wait for the device without taking input, then report
 * the outcome and may record values to hand over. OK hands over the selected device's values;
 * every close ends the search worker first. A generation counter keeps calls from a replaced
 * search out of the new one.
 */
#include "login/device_search_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/gui_call_queue.h"
#include "gui/keys_without_input_method.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/windows_wait.h"
#include "login/confirm_authority_dialog.h"
#include "net/discovery_change_report.h"
#include "platform/local_address.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "res/string_table.h"

using tavix::net::BuildDiscoveryChange;
using tavix::net::CurrentDiscoverySettings;
using tavix::net::DiscoveryChangeOutcome;
using tavix::net::DiscoveryChangeReport;
using tavix::net::DiscoverySearchEnd;
using tavix::net::DiscoverySettings;
using tavix::net::DiscoveryTarget;
using tavix::net::DiscoveryTypeAllowsChange;
using tavix::net::IsDiscoveryAddressText;
using tavix::net::PreUsedText;
using tavix::net::RunDiscoveryChange;
using tavix::net::RunDiscoverySearch;
using tavix::platform::StartWorkerThread;

namespace {

struct ListColumn {
  unsigned stringId;
  int width;
};
// Each column pairs a string-table id for its header with a width in pixels; kDeviceColumn indexes
// the fourth.
constexpr ListColumn kSearchColumns[] = {{3022, 120}, {3023, 130}, {3024, 60}, {3025, 100}, {3026, 90}};
constexpr int kDeviceColumn = 3;
constexpr const char* kLongestDeviceName = "4CH NETWORK MPEG2 DVR";

constexpr unsigned kSearchWords = 3028;
constexpr unsigned kNotAnAddress = 4128;
// How long SEARCH AGAIN and closing wait for a search worker to notice its stop.
constexpr std::uint32_t kWorkerEndMs = 30;

// Picks one line of a multi-line string-table entry; an index past the last line gives an empty
// string.
QString word(unsigned stringId, int which) {
  return QString::fromUtf8(tavix::res::LoadStringText(stringId)).split('\n').value(which);
}

QLineEdit* addEdit(QDialog* dialog, QGridLayout* grid, int row, const char* label, int id, int maxLength) {
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(QString::number(id));
  edit->setMaxLength(maxLength);
  grid->addWidget(new QLabel(label, dialog), row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

QPushButton* addButton(QDialog* dialog, QHBoxLayout* row, const char* text, int id) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(QString::number(id));
  // With auto-default off, a button that takes focus does not become the default button that Enter
  // presses.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

}  // namespace

CDeviceSearchDialog::CDeviceSearchDialog(QWidget* parent)
    : QDialog(parent),
      m_DeviceList(new QTreeWidget(this)),
      m_timer(new QTimer(this)),
      calls_(std::make_unique<tavix::gui::GuiCallQueue>()) {
  setObjectName("158");
  setWindowTitle("SEARCH");
  // The local IPv4 address is stored in the shared LocalIpAddress before startSearch and
  // changeDevice read it.
  LocalIpAddress.set(tavix::platform::localIpv4());

  m_DeviceList->setObjectName(QString::number(IDC_DEVICE_LIST));
  m_DeviceList->setRootIsDecorated(false);
  m_DeviceList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_DeviceList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_DeviceList->setColumnCount(static_cast<int>(std::size(kSearchColumns)));
  QStringList headers;
  for (const auto& column : kSearchColumns) headers << QString::fromUtf8(tavix::res::LoadStringText(column.stringId));
  m_DeviceList->setHeaderLabels(headers);
  int listWidth = 0;
  for (int i = 0; i < static_cast<int>(std::size(kSearchColumns)); ++i) {
    // The longest device name shows whole in this font.
    const int width = i == kDeviceColumn ? std::max(kSearchColumns[i].width, fontMetrics().horizontalAdvance(kLongestDeviceName) + 16)
                                         : kSearchColumns[i].width;
    m_DeviceList->setColumnWidth(i, width);
    listWidth += width;
  }
  m_DeviceList->header()->setStretchLastSection(true);
  // Every column shows whole, without a horizontal scroll bar.
  m_DeviceList->setMinimumWidth(listWidth + 2 * m_DeviceList->frameWidth() + 4);
  auto* listGroup = new QGroupBox("Device List", this);
  (new QVBoxLayout(listGroup))->addWidget(m_DeviceList);

  auto* detailGroup = new QGroupBox("Detail Info", this);
  auto* grid = new QGridLayout(detailGroup);
  m_editIP = addEdit(this, grid, 0, "Server IP :", IDC_IP, 16);
  m_editMac = addEdit(this, grid, 1, "Mac Address :", IDC_MAC, 18);
  // The MAC is shown but cannot be edited; readEdits takes the MAC from the node instead.
  m_editMac->setReadOnly(true);
  m_editMask = addEdit(this, grid, 2, "Net Mask :", IDC_NET_MASK, 16);
  m_editGateway = addEdit(this, grid, 3, "Gateway :", IDC_GATEWAY, 16);
  m_editDns = addEdit(this, grid, 4, "DNS Server :", IDC_DNS, 16);
  m_editPort = addEdit(this, grid, 5, "Web Port :", IDC_WEB_PORT, 4);
  // The pattern allows at most four digits, so no port above 9999 can be typed. An empty box reads
  // as 0 through toInt.
  m_editPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), m_editPort));
  // The addresses are refused unless dotted digits, and the port takes only digits: none of them
  // has anything to compose.
  for (QLineEdit* e : {m_editIP, m_editMask, m_editGateway, m_editDns, m_editPort})
    tavix::gui::TakeKeysWithoutInputMethod(*e);
  // Stretching row 6 keeps the six edit rows together at the top of the group.
  grid->setRowStretch(6, 1);

  auto* buttons = new QHBoxLayout;
  m_btnSearchAgain = addButton(this, buttons, "SEARCH AGAIN", IDC_SEARCH_AGAIN);
  m_btnApply = addButton(this, buttons, "APPLY", IDC_APPLY);
  m_btnResetDefault = addButton(this, buttons, "RESET DEFAULT", IDC_RESET_DEFAULT);
  buttons->addStretch();
  m_btnOK = addButton(this, buttons, "OK", IDOK);

  auto* top = new QHBoxLayout;
  top->addWidget(listGroup, 3);
  top->addWidget(detailGroup, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  resize(980, 330);

  connect(m_btnSearchAgain, &QPushButton::clicked, this, &CDeviceSearchDialog::OnSearchAgain);
  connect(m_btnApply, &QPushButton::clicked, this, &CDeviceSearchDialog::OnApply);
  connect(m_btnResetDefault, &QPushButton::clicked, this, &CDeviceSearchDialog::OnResetDefault);
  connect(m_btnOK, &QPushButton::clicked, this, &CDeviceSearchDialog::accept);
  connect(m_DeviceList, &QTreeWidget::itemSelectionChanged, this, &CDeviceSearchDialog::OnItemChangedDeviceList);
  connect(m_timer, &QTimer::timeout, this, &CDeviceSearchDialog::OnTimer);

  // The first search starts from the constructor, before the dialog is shown.
  startSearch();
}

CDeviceSearchDialog::~CDeviceSearchDialog() {
  calls_->close();
  endWorker();
}

void CDeviceSearchDialog::setControlsEnabled(bool list, bool ok, bool buttons, bool edits) {
  m_DeviceList->setEnabled(list);
  m_btnOK->setEnabled(ok);
  for (QPushButton* b : {m_btnSearchAgain, m_btnApply, m_btnResetDefault}) b->setEnabled(buttons);
  for (QLineEdit* e : {m_editIP, m_editMac, m_editPort, m_editMask, m_editGateway, m_editDns}) e->setEnabled(edits);
}

void CDeviceSearchDialog::startSearch() {
  // Every control is disabled while the search runs; searchEnded enables them again.
  setControlsEnabled(false, false, false, false);
  m_nTitleTick = 0;
  // Calling OnTimer directly shows the first title at once, instead of after the first timer
  // period.
  OnTimer();
  m_timer->start(kTimerPeriodMs);
  searchEnded_ = false;
  const DiscoverySettings settings = CurrentDiscoverySettings();
  const std::string local = LocalIpAddress.get();
  const tavix::gui::GuiCallQueue* calls = calls_.get();
  // Calls of an earlier search still queued when SEARCH AGAIN started this one are dropped.
  const int generation = ++generation_;
  // The queue outlives the worker: the destructor ends the worker before the queue goes.
  m_hReceiveThread = StartWorkerThread("device search", [=, this]() -> std::uint32_t {
    // Each reply is posted to the GUI thread. The captured generation decides, when the call runs,
    // whether the reply still belongs to the current search.
    const auto end = RunDiscoverySearch(settings, local, [=, this](const DiscoveryPacket& reply) {
      calls->post([=, this] {
        if (generation == generation_) takeReply(reply);
      });
    });
    // The end is posted after the last reply, so searchEnded runs after every reply of that search
    // has been taken.
    calls->post([=, this] {
      if (generation == generation_) searchEnded(end);
    });
    return 0;
  });
  // When the thread cannot start, the search is ended at once as finished, which enables the
  // controls again.
  if (!m_hReceiveThread) searchEnded(DiscoverySearchEnd::Finished);
}

void CDeviceSearchDialog::endWorker() {
  // endThread waits at most kWorkerEndMs. The handle is reset either way, so a later call does
  // nothing.
  if (m_hReceiveThread) tavix::platform::endThread(m_hReceiveThread, kWorkerEndMs);
  m_hReceiveThread.reset();
}

void CDeviceSearchDialog::takeReply(const DiscoveryPacket& reply) {
  const SearchDeviceNode* added = nodes_.Add(reply);
  // When Add returns null, nothing is shown for this reply.
  if (!added) return;
  const SearchDeviceNode& node = *added;
  // Each new reply overwrites the detail edits, even after a row was selected, while
  // m_nSelectedDevice still names the selected node.
  m_editMac->setText(QString::fromStdString(node.mac));
  m_editIP->setText(QString::fromStdString(node.address));
  m_editMask->setText(QString::fromStdString(node.netMask));
  m_editGateway->setText(QString::fromStdString(node.gateway));
  m_editDns->setText(QString::fromStdString(node.dns));
  m_editPort->setText(QString::number(node.webPort));
  const WORD lastMac1 = g_lpApp ? g_lpApp->CSettingINI.m_wLastMac1.load() : 0;
  const WORD lastMac2 = g_lpApp ? g_lpApp->CSettingINI.m_wLastMac2.load() : 0;
  auto* row = new QTreeWidgetItem(QStringList{
      QString::fromStdString(node.address), QString::fromStdString(node.mac), QString::number(node.webPort),
      QString::fromUtf8(SearchDeviceTypeNames(reply.byTypeOrStatus)),
      QString::fromStdString(PreUsedText(reply.abyMac, lastMac1, lastMac2))});
  // New rows go on top, so row r shows node Count()-1-r; OnItemChangedDeviceList relies on this.
  m_DeviceList->insertTopLevelItem(0, row);
}

void CDeviceSearchDialog::searchEnded(DiscoverySearchEnd end) {
  searchEnded_ = true;
  m_timer->stop();
  setWindowTitle(word(kSearchWords, 1));
  // After a failed bind only OK stays enabled, since no search can run.
  if (end == DiscoverySearchEnd::BindFailed) {
    setControlsEnabled(false, true, false, false);
    tavix::gui::showMessageBoxId(this, 4006);
    return;
  }
  // The edits are enabled only if a row was selected before the search ended.
  setControlsEnabled(true, true, true, m_nSelectedDevice >= 0);
}

void CDeviceSearchDialog::OnTimer() {
  static constexpr const char* kDots[] = {".", "..", "...", "...."};
  // The dots cycle with the tick: tick 6 shows the word followed by "...".
  setWindowTitle(QString(" %1 %2").arg(word(kSearchWords, 0), kDots[m_nTitleTick % 4]));
  ++m_nTitleTick;
}

void CDeviceSearchDialog::OnSearchAgain() {
  // The list, the nodes and the selection are all cleared before the new search, which keeps row
  // and node indexes aligned.
  m_DeviceList->clear();
  nodes_.Clear();
  m_nSelectedDevice = -1;
  // The old worker is ended before startSearch replaces m_hReceiveThread and the generation.
  endWorker();
  startSearch();
}

void CDeviceSearchDialog::OnItemChangedDeviceList() {
  const auto selected = m_DeviceList->selectedItems();
  if (selected.isEmpty()) return;
  const int row = m_DeviceList->indexOfTopLevelItem(selected.front());
  // With 5 nodes, the top row 0 is node 4 and the bottom row 4 is node 0.
  m_nSelectedDevice = nodes_.Count() - 1 - row;
  const SearchDeviceNode* node = nodes_.Find(m_nSelectedDevice);
  if (!node) {
    tavix::gui::showMessageBoxId(this, 4031);
    return;
  }
  m_editIP->setText(QString::fromStdString(node->address));
  m_editMac->setText(QString::fromStdString(node->mac));
  m_editPort->setText(QString::number(node->webPort));
  m_editGateway->setText(QString::fromStdString(node->gateway));
  m_editDns->setText(QString::fromStdString(node->dns));
  m_editMask->setText(QString::fromStdString(node->netMask));
  // The texts just filled are copied into the members that APPLY and OK use.
  readEdits();
  // The edits are enabled even while a search is still running.
  for (QLineEdit* e : {m_editIP, m_editMac, m_editPort, m_editMask, m_editGateway, m_editDns}) e->setEnabled(true);
}

void CDeviceSearchDialog::readEdits() {
  m_strIPAddress = m_editIP->text();
  // The MAC box only shows the chosen device's MAC: the device's own is the one sent and handed over.
  const SearchDeviceNode* node = nodes_.Find(m_nSelectedDevice);
  m_strMacAddress = node ? QString::fromStdString(node->mac) : QString();
  // An empty port box reads as 0.
  m_nWebPort = m_editPort->text().toInt();
  m_strNetMask = m_editMask->text();
  m_strGateway = m_editGateway->text();
  m_strDNS = m_editDns->text();
}

void CDeviceSearchDialog::OnApply() { changeDevice(DISC_CMD_SET_IP); }

void CDeviceSearchDialog::OnResetDefault() { changeDevice(DISC_CMD_RESET); }

void CDeviceSearchDialog::changeDevice(BYTE command) {
  const bool apply = command == DISC_CMD_SET_IP;
  // -1 means no row has been chosen since the last search started.
  if (m_nSelectedDevice == -1) {
    tavix::gui::showMessageBoxId(this, 4044);
    return;
  }
  // Only APPLY rereads the edits; RESET DEFAULT sends the values last read.
  if (apply) readEdits();
  const SearchDeviceNode* node = nodes_.Find(m_nSelectedDevice);
  if (!node) {
    tavix::gui::showMessageBoxId(this, 4035);
    return;
  }
  if (!DiscoveryTypeAllowsChange(node->type)) {
    tavix::gui::showMessageBoxId(this, 4036);
    return;
  }
  // The addresses are checked before the account prompt, so a bad address never leads to asking
  // for the account.
  if (apply && !addressesValid()) return;
  CConfirmAuthorityDialog prompt(this);
  if (tavix::gui::runModal(prompt) != QDialog::Accepted) return;
  m_strAuthUser = prompt.userName();
  m_strAuthPassword = prompt.password();
  constexpr int kMaxAccount = CConfirmAuthorityDialog::kMaxChars;
  // An empty name, or one longer than the dialog's own limit, is refused; the password is checked
  // the same way below.
  if (m_strAuthUser.isEmpty() || m_strAuthUser.size() > kMaxAccount) {
    tavix::gui::showMessageBoxId(this, 4080);
    return;
  }
  if (m_strAuthPassword.isEmpty() || m_strAuthPassword.size() > kMaxAccount) {
    tavix::gui::showMessageBoxId(this, 4049);
    return;
  }
  // An APPLY whose values all equal the device's current ones is refused before any packet is
  // sent. The MAC always matches here, because readEdits takes it from the node.
  if (apply && m_strIPAddress.toStdString() == node->address && m_strMacAddress.toStdString() == node->mac &&
      m_strGateway.toStdString() == node->gateway && m_strDNS.toStdString() == node->dns &&
      m_strNetMask.toStdString() == node->netMask && static_cast<DWORD>(m_nWebPort) == node->webPort) {
    tavix::gui::showMessageBoxId(this, 4067);
    return;
  }
  DiscoveryTarget target;
  target.mac = m_strMacAddress.toStdString();
  target.address = m_strIPAddress.toStdString();
  target.netMask = m_strNetMask.toStdString();
  target.gateway = m_strGateway.toStdString();
  target.dns = m_strDNS.toStdString();
  target.webPort = static_cast<WORD>(m_nWebPort);
  const DiscoveryPacket request =
      BuildDiscoveryChange(command, target, m_strAuthUser.toStdString(), m_strAuthPassword.toStdString());
  const DiscoverySettings settings = CurrentDiscoverySettings();
  // APPLY and RESET DEFAULT each wait their own time from the discovery settings.
  const std::uint32_t waitMs = apply ? settings.setNetworkWaitMs : settings.resetWaitMs;
  DiscoveryChangeOutcome outcome;
  const std::string local = LocalIpAddress.get();
  // The lambda writes outcome by reference, so the wait must end before ReportDiscoveryChange
  // reads it; the windows take no input meanwhile.
  tavix::gui::RunWhileWindowsWait(
      "device change", [&] { outcome = RunDiscoveryChange(settings, local, request, waitMs); },
      tavix::gui::CloseCut::Stop);

  const DiscoveryChangeReport report = ReportDiscoveryChange(command, outcome);
  if (report.handOver) {
    // Set only with the values, so a close after a refused change hands nothing over.
    m_bHandOver = true;
    m_strHandOverIP = m_strIPAddress;
    m_strHandOverMAC = m_strMacAddress;
    m_nHandOverPort = m_nWebPort;
  }
  // A message id of zero means the outcome shows no message.
  if (report.messageId != 0) tavix::gui::showMessageBoxId(this, report.messageId);
}

bool CDeviceSearchDialog::addressesValid() {
  // The packet carries each address as four bytes: a part above 255 would reach the
  // device as another address.
  const std::pair<QLineEdit*, const char*> fields[] = {
      {m_editIP, "Server IP"}, {m_editMask, "Net Mask"}, {m_editGateway, "Gateway"}, {m_editDns, "DNS Server"}};
  for (const auto& [edit, name] : fields) {
    // The four addresses are checked in order. At the first one refused, the check stops and focus
    // moves to that edit with its text selected.
    if (IsDiscoveryAddressText(edit->text().toStdString())) continue;
    tavix::gui::showMessageBox(this, QString::fromUtf8(tavix::res::LoadStringText(kNotAnAddress)) + "\n" + name);
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  return true;
}

void CDeviceSearchDialog::accept() {
  readEdits();
  // OK hands over only when the selection still names a node. Otherwise any handover an earlier
  // APPLY recorded is kept unchanged.
  if (nodes_.Find(m_nSelectedDevice)) {
    m_strHandOverIP = m_strIPAddress;
    m_strHandOverMAC = m_strMacAddress;
    m_nHandOverPort = m_nWebPort;
    m_bHandOver = true;
  }
  // The worker is ended before the dialog closes, so no search outlives it.
  endWorker();
  QDialog::accept();
}

void CDeviceSearchDialog::reject() {
  // Closing first stops a search that still runs.
  endWorker();
  QDialog::reject();
}

void CDeviceSearchDialog::keyPressEvent(QKeyEvent* event) {
  // The dialog ends through OK; Esc does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
