/*
 * The login window builds its edits, skinned buttons and labels from the layout tables, reads the
 * typed login and hands it to a LoginConnector, whose threads report back through messages posted
 * to this window's registration. Animate ticks move the running picture, a failure draws text and
 * sometimes shows a box, and a success ends exec's own event loop while the window stays on
 * screen, held. In the held state only Cancel or Esc act, through the hold callback, until EndHold
 * returns the window to its normal state. The four edits are, in order, user, password, address
 * and port, and UpdateData pairs each one with its string member.
 */
#include "login/login_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <filesystem>
#include <optional>

#include "app/kernel_object.h"
#include "gui/device_pixel_picture.h"
#include "gui/dlg_get_path.h"
#include "gui/keys_without_input_method.h"
#include "gui/main_window_close.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "login/address_book_dialog.h"
#include "login/body_drag.h"
#include "login/connect_progress_dialog.h"
#include "login/copy_program_dialog.h"
#include "login/device_search_dialog.h"
#include "login/login_messages.h"
#include "login/login_reply.h"
#include "login/player_launch.h"
#include "login/port_clamp.h"
#include "login/server_address.h"
#include "login/upgrade_dialog.h"
#include "login/upgrade_gate.h"
#include "platform/folders.h"
#include "res/string_table.h"

using tavix::app::LoginDialogFields;
using tavix::gui::PickFolder;
using tavix::login::ClampPortText;
using tavix::login::IDC_LOGIN_BITRATE;
using tavix::login::IPRecordEntry;
using tavix::login::IsServerAddress;
using tavix::login::kLoginAnimateSteps;
using tavix::login::kLoginCornerEllipse;
using tavix::login::kLoginDigitPoint;
using tavix::login::kLoginRunning;
using tavix::login::kLoginTrackOrigin;
using tavix::login::kLoginVersionCell;
using tavix::login::kLoginVersionMaxChars;
using tavix::login::kLoginVersionOrigin;
using tavix::login::kLoginWindowHeight;
using tavix::login::kLoginWindowWidth;
using tavix::login::LoginButtonRow;
using tavix::login::LoginConnector;
using tavix::login::LoginDigitPictures;
using tavix::login::LoginEditRow;
using tavix::login::LoginEditTable;
using tavix::login::LoginFrameLayout;
using tavix::login::LoginFramePictures;
using tavix::login::LoginFrameRect;
using tavix::login::LoginLabelRow;
using tavix::login::LoginReplyResult;
using tavix::login::RunConnectProgress;
using tavix::login::RunCopyProgram;
using tavix::login::StartPlayerOnNewestRecording;
using tavix::login::UpgradeRefusal;

namespace {

// Ids into the string table, shown through the message box service or loaded as a label.
constexpr unsigned kMsgBadCredentials = 4081;  // "Username or password is not correct"
constexpr unsigned kMsgPlayerFailed = 4098;    // "Execuate player program is failed"
constexpr unsigned kAddressLabel = 8530;       // "IP", the address box's label

// Windows colour values (0x00BBGGRR) of the animation track and the failure text.
const QColor kTrackColour(0x9D, 0xD8, 0xF4);
const QColor kMessageColour(0x00, 0x14, 0xFF);

QString tooltipText(WORD id) {
  // The loaded text is a view with an explicit length and is converted with that length, so no
  // terminating null is assumed.
  const std::string_view text = tavix::res::LoadStringText(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text drawn for each failure code of WM_LOGIN_FAILED.
struct FailureText {
  LoginReplyResult code;
  const char* text;
};
// Three codes share one text; OnLoginFailed adds a box naming the address for the two address
// codes.
constexpr FailureText kFailureTexts[] = {
    {LoginReplyResult::kProcedureFailed, "Login procedure failed"},
    {LoginReplyResult::kTooManyUsers, "Too many user"},
    {LoginReplyResult::kUnsupported, "No support this device"},
    {LoginReplyResult::kAddressNotFound, "Login procedure failed"},
    {LoginReplyResult::kAddressUnreachable, "Login procedure failed"},
};

// Linear search on the raw wParam; an unknown code gives an empty text, and then no failure
// message is drawn.
QString failureText(std::uintptr_t code) {
  for (const auto& row : kFailureTexts)
    if (static_cast<std::uintptr_t>(row.code) == code) return QString::fromLatin1(row.text);
  return {};
}

}  // namespace

// Consulted by event() before Qt's own handling; each posted message id calls its handler with
// wParam and lParam.
const std::array<tavix::gui::MessageRoute<LoginDialog>, 4> LoginDialog::kMessageRoutes = {{
    {WM_LOGIN_FAILED, &LoginDialog::OnLoginFailed},
    {WM_LOGIN_ANIMATE, &LoginDialog::OnLoginAnimate},
    {WM_LOGIN_CONNECT, &LoginDialog::OnLoginConnect},
    {WM_LOGIN_SUCCESS, &LoginDialog::OnLoginSuccess},
}};

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      registration_(this),
      connector_(std::make_unique<LoginConnector>(registration_.handle())) {
  setObjectName(QStringLiteral("LoginDialog"));
  setWindowTitle(QStringLiteral("Login"));
  tavix::EnableBodyDrag(this);
  // Must run before OnInitDialog, which moves these edits to their placed geometry.
  createEdits();
  // Its result is not checked here; setUpComplete() reports it.
  OnInitDialog();
}

LoginDialog::~LoginDialog() {
  // The threads end before the window they post to goes.
  connector_.reset();
  registration_.release();
}

void LoginDialog::createEdits() {
  for (std::size_t i = 0; i < LoginEditTable.size(); ++i) {
    const LoginEditRow& row = LoginEditTable[i];
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(row.id));
    // Edits start at their template geometry and move to the placed one only when set-up
    // completes.
    edit->setGeometry(row.template_);
    edits_[i] = edit;
  }
  // Index 1 is the password, paired with m_strLoginPassword in UpdateData.
  edits_[1]->setEchoMode(QLineEdit::Password);
  // The port keeps only its digits and the address is digits and dots or a host name (letters, digits,
  // "-", "_" and "."): neither has anything to compose.
  tavix::gui::TakeKeysWithoutInputMethod(*edits_[2]);
  tavix::gui::TakeKeysWithoutInputMethod(*edits_[3]);
  connect(edits_[3], &QLineEdit::textChanged, this, [this] { OnChangePort(); });
  // Start-up writes a bit rate into it; nothing reads it.
  bitRateEdit_ = new QLineEdit(this);
  bitRateEdit_->setObjectName(QString::number(IDC_LOGIN_BITRATE));
  tavix::gui::TakeKeysWithoutInputMethod(*bitRateEdit_);
  // Hidden and disabled, it still holds the bit rate text that UpdateData reads and writes.
  bitRateEdit_->setGeometry(188, 254, 54, 28);
  bitRateEdit_->setEnabled(false);
  bitRateEdit_->hide();
}

BOOL LoginDialog::OnInitDialog() {
  move(0, 0);
  setFixedSize(kLoginWindowWidth, kLoginWindowHeight);
  QPainterPath outline;
  // addRoundedRect takes radii, so the corner ellipse size is halved.
  outline.addRoundedRect(QRectF(0, 0, kLoginWindowWidth, kLoginWindowHeight), kLoginCornerEllipse / 2.0,
                         kLoginCornerEllipse / 2.0);
  tavix::gui::SetWindowShape(*this, QRegion(outline.toFillPolygon().toPolygon()));

  for (std::size_t i = 0; i < skinPictures_.size(); ++i) {
    skinPictures_[i] = tavix::gui::LoadSkinImage(LoginFramePictures[i]);
    // Returning here leaves the window without buttons or labels, and setUpComplete_ stays false.
    if (skinPictures_[i].isNull()) return 0;
  }
  for (std::size_t i = 0; i < digitPictures_.size(); ++i) {
    digitPictures_[i] = tavix::gui::LoadSkinImage(LoginDigitPictures[i]);
    if (digitPictures_[i].isNull()) return 0;
  }
  setToolTip(QStringLiteral("LOGIN"));

  using Handler = void (LoginDialog::*)();
  // The order must match LoginButtonTable's rows: index i picks both the row and its handler.
  static constexpr Handler kHandlers[] = {&LoginDialog::OnAddressButton,         &LoginDialog::OnSearchButton,
                                          &LoginDialog::OnPlayerButton,          &LoginDialog::OnUpgradeFirmwareButton,
                                          &LoginDialog::OnCopyProgramButton,     &LoginDialog::OnConnectButton,
                                          &LoginDialog::OnCancelButton};
  for (std::size_t i = 0; i < LoginButtonTable.size(); ++i) {
    const LoginButtonRow& row = LoginButtonTable[i];
    auto* button = new CVtxButton(this);
    button->setObjectName(QString::number(row.id));
    button->setGeometry(row.rect);
    button->setToolTip(tooltipText(row.tooltip));
    connect(button, &QAbstractButton::clicked, this, [this, handler = kHandlers[i]] { (this->*handler)(); });
    m_btnCommand[i] = button;
  }
  for (std::size_t i = 0; i < LoginLabelTable.size(); ++i) {
    const LoginLabelRow& row = LoginLabelTable[i];
    auto* label = new CVtxButton(this);
    label->setObjectName(QString::number(row.id));
    label->setGeometry(row.rect);
    label->setToolTip(tooltipText(row.tooltip));
    // A label is a picture, not a place to stop on the way between the edits.
    label->setFocusPolicy(Qt::NoFocus);
    // Labels never take focus and show a single picture, where command buttons get three states
    // below.
    label->LoadButtonBitmap(row.picture, BTNSTYLE_SINGLE);
    m_btnLabel[i] = label;
  }
  for (std::size_t i = 0; i < LoginButtonTable.size(); ++i) {
    const LoginButtonRow& row = LoginButtonTable[i];
    m_btnCommand[i]->LoadButtonBitmap(row.normal, row.hover, row.pressed, BTNSTYLE_PUSH_HOVER);
  }
  // Only reached with every picture loaded, so a window that failed set-up keeps its edits at
  // their template places.
  for (std::size_t i = 0; i < LoginEditTable.size(); ++i) edits_[i]->setGeometry(LoginEditTable[i].placed);
  setUpComplete_ = true;
  return 1;
}

void LoginDialog::SetFields(const LoginDialogFields& fields) {
  m_strLoginIP = fields.server;
  m_strLoginUser = fields.userName;
  m_strLoginPort = fields.port;
  m_strBitRate = fields.bitRate;
  // The password member is not set here, so whatever it held is written back into its edit.
  UpdateData(false);
  FocusFirstEmptyEdit();
}

void LoginDialog::FocusFirstEmptyEdit() {
  // The search follows edit order, so with a user name but no password the caret lands in the
  // password. If none is empty, focus stays where it is.
  for (QLineEdit* edit : edits_) {
    if (edit->text().isEmpty()) {
      edit->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void LoginDialog::UpdateData(bool save) {
  // The order of this array is the order of edits_; changing either breaks the pairing.
  std::string* members[] = {&m_strLoginUser, &m_strLoginPassword, &m_strLoginIP, &m_strLoginPort};
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    if (save) {
      *members[i] = edits_[i]->text().toStdString();
    } else if (const QString text = QString::fromStdString(*members[i]); edits_[i]->text() != text) {
      edits_[i]->setText(text);
    }
  }
  if (save) {
    m_strBitRate = bitRateEdit_->text().toStdString();
  } else {
    bitRateEdit_->setText(QString::fromStdString(m_strBitRate));
  }
}

void LoginDialog::OnChangePort() {
  UpdateData(true);
  // A value comes back only when the text must change; only then are the edits rewritten and the
  // caret moved to the end.
  const auto clamped = ClampPortText(m_strLoginPort, m_nPortValue);
  if (!clamped) return;
  m_strLoginPort = *clamped;
  UpdateData(false);
  edits_[3]->end(false);
}

bool LoginDialog::TakeTypedLogin() {
  UpdateData(true);
  // Both the user name and the password must be non-empty before the address is checked.
  if (m_strLoginUser.empty() || m_strLoginPassword.empty()) {
    tavix::gui::showMessageBoxId(this, kMsgBadCredentials);
    return false;
  }
  // An address the connection would read otherwise than typed is refused before any connection,
  // whichever key asked for it.
  if (!IsServerAddress(m_strLoginIP)) {
    tavix::gui::showMessageBox(this, QString::fromStdString(tavix::login::NotAServerAddressText(
                                         tavix::res::LoadStringText(kAddressLabel))));
    edits_[2]->setFocus(Qt::OtherFocusReason);
    edits_[2]->selectAll();
    return false;
  }
  return true;
}

void LoginDialog::OnConnectButton() {
  // While held, Connect does nothing: a login has already succeeded and the window is waiting.
  if (held_ || !TakeTypedLogin()) return;
  m_bShowMessage = false;
  connector_->m_bAnimating = false;
  m_byAnimateStep = 0;
  // Kept apart from the edit so the failure box names the address this attempt used, even if the
  // text is edited meanwhile.
  loginServer_ = m_strLoginIP;
  loginRunning_ = connector_->Start({m_strLoginIP, m_strLoginUser, m_strLoginPassword, m_strLoginPort});
  // The repaint clears any earlier failure text; when Start fails, nothing changes on screen.
  if (loginRunning_) update();
}

void LoginDialog::OnCancelButton() { done(kResultCancel); }

// Esc and Cancel share one path, so in the held state both reach holdCancel_.
void LoginDialog::reject() { done(kResultCancel); }

int LoginDialog::exec() {
  // Our own loop rather than QDialog's: that one can only end by hiding the window.
  QEventLoop loop;
  // done() quits this loop; the pointer is cleared again before returning.
  loop_ = &loop;
  // A result left from an earlier run or hold must not be returned by this one.
  setResult(0);
  show();
  loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  return result();
}

void LoginDialog::done(int result) {
  if (held_) {
    // While held, the window neither closes nor changes its result; the runner's callback decides
    // what cancel means.
    if (holdCancel_) holdCancel_();
    return;
  }
  if (result == kResultLoggedIn) {
    // The screen is never empty on the way to the main window: this window stays,
    // its running picture moving, until the main window has painted.
    setResult(result);
    held_ = true;
    // The result is kept but QDialog::done is not called, so the window is never hidden; the loop
    // below still ends exec.
    enableForHold(true);
  } else {
    QDialog::done(result);
  }
  if (loop_) loop_->quit();
}

void LoginDialog::EndHold() {
  if (!held_) return;
  // Ends any threads still running from the successful attempt before its state is cleared.
  connector_->Stop();
  held_ = false;
  holdCancel_ = nullptr;
  loginRunning_ = false;
  connector_->m_bAnimating = false;
  m_byAnimateStep = 0;
  // Both the member and the edit are cleared, so a later UpdateData(false) cannot restore the old
  // password.
  m_strLoginPassword.clear();
  edits_[1]->clear();
  enableForHold(false);
  setResult(0);
  update();
}

void LoginDialog::enableForHold(bool held) {
  for (CVtxButton* button : m_btnCommand) {
    // Cancel is matched by its object name, the control id, and stays enabled so the hold can
    // still be cancelled.
    if (button && button->objectName() != QString::number(tavix::login::IDC_LOGIN_CANCEL)) button->setEnabled(!held);
  }
  // Read-only rather than disabled, so the texts stay readable during the hold.
  for (QLineEdit* edit : edits_) edit->setReadOnly(held);
}

void LoginDialog::OnAddressButton() {
  IPRecordEntry chosen;
  // Nothing changes unless an entry was chosen; the entry carries no password, so the password
  // edit keeps its text.
  if (tavix::RunAddressBook(this, chosen) != CAddressBookDialog::kResultChosen) return;
  m_strLoginUser = chosen.user;
  m_strLoginIP = chosen.address;
  m_strLoginPort = chosen.port;
  UpdateData(false);
  FocusFirstEmptyEdit();
}

void LoginDialog::OnSearchButton() {
  CDeviceSearchDialog search(this);
  tavix::gui::runModal(search);
  // Only a device the dialog chose replaces what the login window holds.
  if (!search.handOver() || search.handOverIP().isEmpty()) return;
  // The port goes to both the edit text and the shared settings, with the address, as soon as a
  // device is taken.
  const WORD webPort = static_cast<WORD>(search.webPort());
  m_strLoginPort = std::to_string(webPort);
  m_strLoginIP = search.handOverIP().toStdString();
  if (g_lpApp) {
    g_lpApp->CSettingINI.m_wWebPort = webPort;
    g_lpApp->CSettingINI.m_strServerName.set(m_strLoginIP);
  }
  UpdateData(false);
}

void LoginDialog::OnPlayerButton() {
  // With no session state the records folder is empty and the player is started with an empty
  // path.
  const std::filesystem::path records = g_lpApp ? g_lpApp->CSettingINI.m_strRecordPath.get() : std::string();
  if (!StartPlayerOnNewestRecording(tavix::platform::programFolder(), records)) {
    tavix::gui::showMessageBoxId(this, kMsgPlayerFailed);
  }
}

void LoginDialog::OnCopyProgramButton() {
  const std::filesystem::path source = tavix::platform::programFolder();
  const std::optional<std::filesystem::path> destination = PickFolder(this, source);
  // A cancelled picker copies nothing.
  if (!destination) return;
  RunCopyProgram(this, source, *destination);
}

void LoginDialog::OnUpgradeFirmwareButton() {
  if (!TakeTypedLogin()) return;
  const tavix::login::ConnectProgressEnd connected =
      RunConnectProgress(this, {m_strLoginIP, m_strLoginUser, m_strLoginPassword, m_strLoginPort});
  // Only the two name failures get a box here; other failures end without one.
  if (connected.result == kConnectNameNotFound) {
    tavix::gui::showMessageBox(this, QString::fromStdString(tavix::login::AddressNotFoundText(m_strLoginIP)));
  } else if (connected.result == kConnectNameUnreachable) {
    tavix::gui::showMessageBox(
        this, QString::fromStdString(tavix::login::UnreachableAddressText(m_strLoginIP, connected.unreachableAddress)));
  }
  // 1 is the connect dialog's success value; any other value stops here.
  if (connected.result != 1) return;
  if (!g_lpApp) return;
  // A non-empty refusal text blocks the upgrade and is shown as is.
  if (const std::string_view refusal = UpgradeRefusal(*g_lpApp); !refusal.empty()) {
    tavix::gui::showMessageBox(this, QString::fromUtf8(refusal.data(), static_cast<qsizetype>(refusal.size())));
    return;
  }
  CUpgradeFWDlg upgrade;
  tavix::gui::runModal(upgrade);
}

void LoginDialog::OnLoginFailed(std::uintptr_t wParam, std::intptr_t lParam) {
  // Ticks queued before the failure may have set the flag again after the worker cleared it.
  loginRunning_ = false;
  connector_->m_bAnimating = false;
  // An unknown code leaves the earlier message state, which OnConnectButton cleared, untouched.
  if (const QString text = failureText(wParam); !text.isEmpty()) {
    m_strMessage = text;
    m_bShowMessage = true;
  }
  update();
  if (wParam == static_cast<std::uintptr_t>(LoginReplyResult::kAddressNotFound)) {
    tavix::gui::showMessageBox(this, QString::fromStdString(tavix::login::AddressNotFoundText(loginServer_)));
  } else if (wParam == static_cast<std::uintptr_t>(LoginReplyResult::kAddressUnreachable)) {
    tavix::gui::showMessageBox(this, QString::fromStdString(tavix::login::UnreachableAddressText(
                                         loginServer_, static_cast<std::uint32_t>(lParam))));
  }
}

void LoginDialog::OnLoginAnimate(std::uintptr_t, std::intptr_t) {
  // A tick posted just before a fast failure must not draw the running picture again
  // under the failure text.
  if (!loginRunning_) return;
  connector_->m_bAnimating = true;
  // The step wraps to 0 after kLoginAnimateSteps - 1, and only the track is repainted.
  m_byAnimateStep = static_cast<BYTE>((m_byAnimateStep + 1) % kLoginAnimateSteps);
  update(animationTrack());
}

void LoginDialog::OnLoginConnect(std::uintptr_t, std::intptr_t) { OnConnectButton(); }

void LoginDialog::OnLoginSuccess(std::uintptr_t, std::intptr_t) { done(kResultLoggedIn); }

QRect LoginDialog::animationTrack() const {
  const QImage& running = skinPictures_[kLoginRunning];
  // Each step moves the picture by half its width: with a 40-pixel picture and 5 steps the track
  // is 100 wide, and step 3 draws at x offset 60.
  const int half = running.width() / 2;
  return QRect(kLoginTrackOrigin, QSize(kLoginAnimateSteps * half, running.height()));
}

bool LoginDialog::event(QEvent* event) {
  // Posted window messages are routed here first; anything unrouted goes to QDialog.
  if (tavix::gui::dispatchWindowMessage<LoginDialog>(*this, kMessageRoutes, event)) return true;
  return QDialog::event(event);
}

void LoginDialog::closeEvent(QCloseEvent* event) {
  // Held, the window waits for the main window's set-up on the device: the user who closes it
  // leaves the program rather than come back to log in.
  if (held_ && tavix::gui::QueueProgramClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void LoginDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const LoginFrameRect& frame : LoginFrameLayout) {
    const QImage& picture = skinPictures_[frame.picture];
    // A missing frame picture is skipped rather than drawn.
    if (!picture.isNull()) tavix::gui::DrawPictureOnPixels(painter, frame.rect, picture);
  }
  paintVersion(painter);
  const QImage& running = skinPictures_[kLoginRunning];
  // The running picture is drawn only after a tick has set the flag, so nothing moves before the
  // first tick arrives.
  if (connector_->m_bAnimating && !running.isNull()) {
    painter.fillRect(animationTrack(), kTrackColour);
    const QPoint at = kLoginTrackOrigin + QPoint(m_byAnimateStep * (running.width() / 2), 0);
    tavix::gui::DrawPictureOnPixels(painter, QRect(at, running.size()), running);
  }
  if (m_bShowMessage) {
    painter.setPen(kMessageColour);
    // The failure text sits over the track, 24 pixels tall, from its left edge to the window's
    // right edge.
    painter.drawText(QRect(kLoginTrackOrigin, QSize(kLoginWindowWidth - kLoginTrackOrigin.x(), 24)),
                     Qt::AlignLeft | Qt::AlignTop, m_strMessage);
  }
}

void LoginDialog::paintVersion(QPainter& painter) const {
  if (!g_lpApp) return;
  const std::string version = g_lpApp->str_ClientVersion.get();
  // The string is cut at kLoginVersionMaxChars; a digit picks its own picture and any other
  // character the point picture, so "2.1" draws digit 2, the point and digit 1 in cells 0, 1 and
  // 2.
  for (std::size_t i = 0; i < version.size() && i < static_cast<std::size_t>(kLoginVersionMaxChars); ++i) {
    const char c = version[i];
    const QImage& digit = digitPictures_[c >= '0' && c <= '9' ? c - '0' : kLoginDigitPoint];
    if (digit.isNull()) continue;
    const QPoint at = kLoginVersionOrigin + QPoint(static_cast<int>(i) * kLoginVersionCell.width(), 0);
    tavix::gui::DrawPictureOnPixels(painter, QRect(at, kLoginVersionCell), digit);
  }
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
  // Enter starts a login from wherever the focus is; it never ends the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Posted rather than called, so Enter takes the same route as WM_LOGIN_CONNECT and never
    // reaches QDialog's default-button handling.
    tavix::platform::postMessage(registration_.handle(), WM_LOGIN_CONNECT, 0, 0);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
