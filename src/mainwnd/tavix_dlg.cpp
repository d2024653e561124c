/*
 * Builds and runs the GUI side of the main window. The constructor wires the message map, a
 * statistics timer and the frame drawing. OnInitDialog runs the device set-up on a worker, builds
 * the buttons, keys and picture memory from the layout row of app_.w_LayoutIndex, and then sets
 * the start events. DestroyWindow is the one shut-down path, reached from the close key,
 * closeEvent and WM_CLOSE_REQUEST. Port calls from worker threads go through onGuiThread to
 * calls_; while settingUp_ is set, they and any window messages are held in heldDuringSetUp_ until
 * the window is built. Texts written by workers are kept under textLock_, and only the GUI thread
 * repaints them.
 */
#include "mainwnd/tavix_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/relogin_thread.h"
#include "app/tavix_app.h"
#include "app/worker_threads.h"
#include "gui/gui_inbox.h"
#include "gui/main_window_close.h"
#include "gui/message_box_service.h"
#include "gui/program_icon.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "mainwnd/cmos_toolbar.h"
#include "mainwnd/relogin_status.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/window_message_ids.h"
#include "ptz/user_level_table.h"
#include "res/string_table.h"
#include "stream/stream_messages.h"

using tavix::app::RunMainWindowClosePath;
using tavix::app::VideoFrameDrawing;
using tavix::CopyHandleMember;
using tavix::mainwnd::IDC_PANEL_COLLAPSE;
using tavix::mainwnd::IDC_PANEL_EXPAND;
using tavix::mainwnd::IDC_POWER;
using tavix::mainwnd::IDC_PTZ_CONTROL;
using tavix::mainwnd::IDC_QUALITY;
using tavix::mainwnd::IDC_RESOLUTION;
using tavix::mainwnd::IDC_SLOW_FORWARD;
using tavix::mainwnd::IDC_TITLE_MINIMIZE;
using tavix::mainwnd::kTitleButtonCount;
using tavix::mainwnd::kUserLevelExpandEntry;
using tavix::mainwnd::kWindowCorner;
using tavix::mainwnd::LayoutRect;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::mainwnd::ReloginStatusView;
using tavix::mainwnd::ReloginStatusViewOf;
using tavix::mainwnd::RoundedRegion;
using tavix::mainwnd::RunSessionSetup;
using tavix::mainwnd::SessionSetupResult;
using tavix::mainwnd::SetupFailure;
using tavix::ptz::DeviceTypeRow;
using tavix::ptz::FindUserLevel;
using tavix::ptz::kDeviceTypeCount;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyPtzControl;
using tavix::ptz::kUserLevelControlCount;
using tavix::ptz::kUserLevelCount;
using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelKeyTooltip;
using tavix::ptz::PanelRect;
using tavix::ptz::UserLevelRow;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LAYOUT_INFO_ORIGIN;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LayoutTableRow;

namespace {

// Put in front of both the window title (server name) and its tooltip (client version).
constexpr const char* kTitlePrefix = "Lumora : ";
constexpr const char* kStartText = "Start to get image!!";
constexpr const char* kSlowPlayTip = "slow play";
// Height in pixels of the info line that OnRefreshIndicator tests the pointer against and
// repaints.
constexpr int kInfoLineHeight = 14;
// Period of the statistics timer, so the rate is refreshed once a second even when no frame
// arrives.
constexpr int kStatisticsCheckMs = 1000;

// Tooltip text for a control id, taken from the string table and read as UTF-8.
QString tipText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id).data()); }

}  // namespace

// Maps each window message id to its handler. event() dispatches through it, and a message held
// during set-up is later replayed through the same table. The array size must equal the number of
// entries.
const std::array<tavix::gui::MessageRoute<CTavixDlg>, 7> CTavixDlg::kMessageMap = {{
    {WM_POSTALARMAUDIO, &CTavixDlg::OnAlarmAudio},
    {WM_CLOSE_REQUEST, &CTavixDlg::OnCloseRequest},
    {WM_RELOGIN_STATUS, &CTavixDlg::OnShowStatus},
    {WM_VIDEO_CLICK_PTZ, &CTavixDlg::OnVideoClickPtz},
    {WM_SHOW_MESSAGEBOX, &CTavixDlg::OnShowMessageBox},
    {WM_REFRESH_INDICATOR, &CTavixDlg::OnRefreshIndicator},
    {WM_RECORD_FAILED, &CTavixDlg::OnRecordFailed},
}};

// Keeps the KernelObject by reference for the window's whole life. The channel bar's callback
// relays item positions directly with changeItemPositionNow, not through the queue.
CTavixDlg::CTavixDlg(KernelObject& app)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      app_(app),
      registration_(this),
      panelTypes_(DeviceTypeTable),
      channelBar_(this, app, [this] { changeItemPositionNow(); }),
      panelButtons_(this),
      drawing_(std::make_unique<VideoFrameDrawing>(app, *this)) {
  setObjectName("102");
  // Mouse tracking delivers mouseMoveEvent even when no button is held.
  setMouseTracking(true);
  // The user who closes the main window leaves the program, also while it waits on the device.
  tavix::gui::MarkCloseEndsProgram(*this);
  // Keys and clicks are seen before any control of the window takes them.
  qApp->installEventFilter(this);
  // Starts on layout row 0 with no system sheet. OnInitDialog reads w_LayoutIndex only after the
  // set-up has run.
  app_.w_LayoutIndex = 0;
  app_.lp_SystemDialog = nullptr;
  // A period that no picture closes (a stalled stream) still shows the rate it measured.
  auto* statistics = new QTimer(this);
  // The timer is a child of the window, so it stops and is deleted with it. Its timeout runs on
  // the GUI thread.
  connect(statistics, &QTimer::timeout, this, [this] { drawing_->UpdateStatistics(); });
  // Starts the timer with the one-second period of kStatisticsCheckMs.
  statistics->start(kStatisticsCheckMs);
}

// Repeats the release steps of DestroyWindow for a window that is deleted without it.
// lp_MainDialog is cleared only while it still points here, so a pointer to another window is left
// alone.
CTavixDlg::~CTavixDlg() {
  tavix::mainwnd::ReleaseSystemDialog(app_);
  calls_.close();
  registration_.release();
  if (app_.lp_MainDialog == this) app_.lp_MainDialog = nullptr;
}

// A call from a worker is posted as a lambda that goes through runOrHold on the GUI thread. So
// settingUp_, a plain bool, is only ever read on the GUI thread.
void CTavixDlg::onGuiThread(std::function<void()> work) {
  if (tavix::gui::isGuiThread()) {
    runOrHold(std::move(work));
  } else {
    calls_.post([this, work = std::move(work)]() mutable { runOrHold(std::move(work)); });
  }
}

// Work that arrives while the set-up is running is queued in arrival order, to be posted by
// OnInitDialog once the controls exist.
void CTavixDlg::runOrHold(std::function<void()> work) {
  if (settingUp_) {
    heldDuringSetUp_.push_back(std::move(work));
  } else {
    work();
  }
}

BOOL CTavixDlg::OnInitDialog() {
  // Handle and pointer are published before the set-up, so messages aimed at the main window
  // already reach it; event() holds them until the window is built.
  app_.h_MainDialogHandle = registration_.handle();
  app_.lp_MainDialog = this;

  // A device that answers slowly must not freeze the screen: the requests run on a
  // worker, and the connecting window stays responsive with its way out.
  SessionSetupResult setup;
  settingUp_ = true;
  // run returns false when CancelSetUp ended the wait. In that case the failure is Cancelled,
  // whatever setup holds.
  const bool finished = setUpWait_.run("SessionSetup", [&] { setup = RunSessionSetup(app_, panelTypes_); });
  settingUp_ = false;
  // Example: a finished run whose setup.failure is None carries on; a cancelled run gives
  // Cancelled even if the worker had stored None.
  failure_ = finished ? setup.failure : SetupFailure::Cancelled;
  if (failure_ != SetupFailure::None) {
    // On failure the held work is dropped without running, because the controls it would touch
    // were never built.
    heldDuringSetUp_.clear();
    return 0;
  }

  const std::string model = app_.str_ProductID.get();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the work area falls back to 1024 by 768 at the origin.
  m_rcWorkArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  // The window starts in its collapsed size. The first two columns of the row give its offset from
  // the work area's corner; for example, a work area at (0, 40) and a row starting 10, 20 put the
  // window at (10, 60).
  placeWindow(LayoutRectAt(row, LAYOUT_COLLAPSED_RECT), kWindowCorner);
  // The window keeps its place on the work area, beside any panel on its left or top.
  move(m_rcWorkArea.left() + row[0], m_rcWorkArea.top() + row[1]);
  LoadBackgroundImages();
  setWindowIcon(tavix::gui::ProgramIcon());
  setWindowTitle(QString::fromLatin1(kTitlePrefix) + QString::fromStdString(app_.CSettingINI.m_strServerName.get()));
  setToolTip(QString::fromLatin1(kTitlePrefix) + QString::fromStdString(app_.str_ClientVersion.get()));

  channelBar_.Create(app_.w_LayoutIndex);
  // createPanelButtons must run before connectPanelKeys, which connects m_btnPower that it
  // creates.
  createTitleButtons(row);
  createPanelKeys();
  createPanelButtons(row);
  connectPanelKeys();
  panelButtons_.Create(model, app_.b_MultiChannel, app_.w_LayoutIndex);
  connectToolButtons();
  app_.C_MultimediaTimer.Start(model);

  LoadSkinBitmaps(app_.w_LayoutIndex, 1);
  m_btnPower->hide();
  // The panel mode from the set-up is applied only when both a special-type slave and a retr value
  // are present.
  if (app_.C_ControlD.HasSpecialTypeSlave() && setup.retr) app_.C_ControlD.SetPanelMode(*setup.retr);
  // The device type's collapsible flag decides which of the two panel toggles shows first.
  const bool collapsible = panelRow().flags & DEVTYPEFLAG_COLLAPSIBLE;
  m_btnPanelCollapse->setVisible(collapsible);
  m_btnPanelExpand->setVisible(!collapsible);
  m_bFullScreen = 0;

  // The old buffer, if any, is freed before a new one is made. A null pointer is fine for
  // delete[].
  delete[] app_.lp_ScreenBuffer;
  // Three bytes per work-area pixel, zero-filled. For example, 1920 by 1040 gives 5,990,400 bytes.
  app_.lp_ScreenBuffer = new BYTE[static_cast<std::size_t>(m_rcWorkArea.width()) *
                                  static_cast<std::size_t>(m_rcWorkArea.height()) * 3]();
  // The first switch to full screen then finds its picture memory ready.
  mailbox_.reserve(static_cast<std::size_t>(m_rcWorkArea.width()) * static_cast<std::size_t>(m_rcWorkArea.height()) *
                   4);
  m_bScreenModeChanged = 0;

  // An out-of-range user level falls back to row 0. The entry at kUserLevelExpandEntry governs the
  // expand button, and every later entry up to managedCount governs the collapse button, so the
  // last one of those decides its enabled state.
  const UserLevelRow& level = UserLevelTable[app_.b_UserLevelIndex < kUserLevelCount ? app_.b_UserLevelIndex : 0];
  for (std::size_t entry = kUserLevelExpandEntry; entry < level.managedCount; ++entry) {
    CVtxButton* button = entry == kUserLevelExpandEntry ? m_btnPanelExpand : m_btnPanelCollapse;
    button->setEnabled(level.enabled[entry] != 0);
    if (!level.enabled[entry]) button->hide();
  }

  // Positions are set before the panel controls are laid out, and both before the stored
  // resolution and quality pick their images.
  changeItemPositionNow();
  layoutPanelControlsNow();
  // A model whose tool row has no such button gets null here, and the step is skipped.
  if (CVtxButton* b = panelButtons_.buttonOf(IDC_RESOLUTION))
    b->SetImageIndex(static_cast<int>(app_.CSettingINI.m_dwImageResolution.load()));
  if (CVtxButton* b = panelButtons_.buttonOf(IDC_QUALITY))
    b->SetImageIndex(static_cast<int>(app_.CSettingINI.m_dwAlarmTriggerQuality.load()));
  SetStatusText(kStartText);
  // Set only once every control exists.
  skinSwitchesReady_ = true;
  if (IsH6NFamily(model)) {
    // Controls are found by object name, which is their control id as a decimal string.
    if (auto* slow = findChild<CVtxButton*>(QString::number(IDC_SLOW_FORWARD))) slow->setToolTip(kSlowPlayTip);
  }

  if (IsP20TModel(model)) createCmosToolBar();
  // Setting these two events releases the picture and timer threads. A failed set-up returns
  // before this point and never reaches it.
  tavix::platform::setEvent(CopyHandleMember(app_.h_StartToGetJpegImageEvent));
  tavix::platform::setEvent(CopyHandleMember(app_.h_TimerEvent));
  // In arrival order, after the set-up's own steps.
  for (auto& work : heldDuringSetUp_) calls_.post(std::move(work));
  // The moved-from functions are dropped, so nothing runs twice.
  heldDuringSetUp_.clear();
  return 1;
}

// The window moves first, so the toolbar, placed at its left edge minus its own width plus
// kToolBarOverlap, stays on the work area.
void CTavixDlg::createCmosToolBar() {
  cmosToolBar_ = new CCmosToolBarDialog(this);
  // The window makes room on the work area for the toolbar glued to its left side.
  move(leftWithToolBarRoom(x(), width()), y());
  cmosToolBar_->move(x() - cmosToolBar_->width() + kToolBarOverlap, y());
  cmosToolBar_->show();
  cmosToolBar_->raise();
}

// Example: work area left 0 and width 1920, toolbar width 100, overlap 2 gives leftmost 98. An
// 800-wide window gives rightmost 1120. Wanted 50 gives 98, 1500 gives 1120, and 500 stays 500.
// When rightmost falls below leftmost, leftmost wins.
int CTavixDlg::leftWithToolBarRoom(int wanted, int windowWidth) const {
  if (!cmosToolBar_) return wanted;
  const int leftmost = m_rcWorkArea.left() + cmosToolBar_->width() - kToolBarOverlap;
  const int rightmost = m_rcWorkArea.left() + m_rcWorkArea.width() - windowWidth;
  return std::max(leftmost, std::min(std::max(wanted, leftmost), rightmost));
}

void CTavixDlg::moveCentred(QSize size) {
  // Centred on the work area, wherever the work area lies on the desktop.
  move(leftWithToolBarRoom(m_rcWorkArea.left() + (m_rcWorkArea.width() - size.width()) / 2, size.width()),
       m_rcWorkArea.top() + (m_rcWorkArea.height() - size.height()) / 2);
}

// Every move, including a drag by the user, takes the toolbar along at the same offset.
void CTavixDlg::moveEvent(QMoveEvent* event) {
  if (cmosToolBar_) cmosToolBar_->move(x() - cmosToolBar_->width() + kToolBarOverlap, y());
  QWidget::moveEvent(event);
}

// The size is fixed, so the user cannot resize the window. The rounded shape depends on the size,
// so it is rebuilt on each change.
void CTavixDlg::placeWindow(const LayoutRect& rect, int corner) {
  setFixedSize(rect.width(), rect.height());
  tavix::gui::SetWindowShape(*this, RoundedRegion(rect.width(), rect.height(), corner));
}

void CTavixDlg::createTitleButtons(const LayoutTableRow& row) {
  for (int i = 0; i < kTitleButtonCount; ++i) {
    // Title button ids run on from IDC_TITLE_MINIMIZE, so index 0 is minimize, 1 is full screen
    // and 2 is close, as connected below.
    const WORD id = static_cast<WORD>(IDC_TITLE_MINIMIZE + i);
    auto* button = new CVtxButton(this);
    button->setObjectName(QString::number(id));
    button->setToolTip(tipText(id));
    // Buttons are spaced by width plus gap. For example, row[32] 700, row[34] 20 and row[36] 4 put
    // them at x 700, 724 and 748.
    button->setGeometry(row[32] + i * (row[34] + row[36]), row[33], row[34], row[35]);
    m_btnTitle[static_cast<std::size_t>(i)] = button;
  }
  connect(m_btnTitle[0], &QAbstractButton::clicked, this, [this] { showMinimized(); });
  connect(m_btnTitle[1], &QAbstractButton::clicked, this, [this] { OnTitleFullScreen(); });
  // The close key closes as the window system's close does, so a wait on the device does not hold it.
  tavix::gui::MarkCloseKey(*m_btnTitle[2]);
  connect(m_btnTitle[2], &QAbstractButton::clicked, this, [this] { close(); });
}

void CTavixDlg::createPanelKeys() {
  const DeviceTypeRow& type = panelRow();
  // Every key is built hidden at the position for the current layout index. Only
  // OnCameraToolButton shows them, through placePanelKey.
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    const PanelButtonDesc& desc = type.buttons[d];
    auto* button = new CVtxButton(this);
    button->setObjectName(QString::number(desc.w_ControlId));
    const PanelRect& r = PanelKeyRect(desc, app_.w_LayoutIndex);
    button->setGeometry(r.left, r.top, r.width(), r.height());
    const std::string_view tip = PanelKeyTooltip(desc);
    button->setToolTip(QString::fromUtf8(tip.data(), static_cast<int>(tip.size())));
    button->hide();
    m_btnPanel[d] = button;
  }
}

void CTavixDlg::createPanelButtons(const LayoutTableRow& row) {
  m_btnPower = new CVtxButton(this);
  m_btnPower->setObjectName(QString::number(IDC_POWER));
  m_btnPower->setToolTip(tipText(IDC_POWER));
  // The power button's right edge lies at row[22], since its left edge is row[22] less its width
  // row[20].
  m_btnPower->setGeometry(row[22] - row[20], row[23], row[20], row[21]);
  m_btnPanelExpand = new CVtxButton(this);
  m_btnPanelExpand->setObjectName(QString::number(IDC_PANEL_EXPAND));
  m_btnPanelExpand->setGeometry(row[24], row[25], row[26], row[27]);
  m_btnPanelCollapse = new CVtxButton(this);
  m_btnPanelCollapse->setObjectName(QString::number(IDC_PANEL_COLLAPSE));
  m_btnPanelCollapse->setGeometry(row[28], row[29], row[30], row[31]);
  // Expand leads to OnCameraToolButton and collapse to OnCameraToolButtonDown.
  connect(m_btnPanelExpand, &QAbstractButton::clicked, this, [this] { OnCameraToolButton(); });
  connect(m_btnPanelCollapse, &QAbstractButton::clicked, this, [this] { OnCameraToolButtonDown(); });
}

// Sizes the window to the expanded rectangle, then places and shows the keys. The PTZ key is
// hidden after the loop for multi-channel devices, so this order must stay.
void CTavixDlg::OnCameraToolButton() {
  m_bPanelExpanded = 1;
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  placeWindow(LayoutRectAt(row, LAYOUT_EXPANDED_RECT), kWindowCorner);
  m_btnPanelCollapse->setVisible(true);
  m_btnPanelExpand->hide();
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, true);
  if (IsMultiChannel()) m_btnPanel[kPanelKeyPtzControl]->hide();
  update();
}

// Back to the collapsed size with every panel key hidden. Their positions are kept until the next
// expand.
void CTavixDlg::OnCameraToolButtonDown() {
  m_bPanelExpanded = 0;
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  placeWindow(LayoutRectAt(row, LAYOUT_COLLAPSED_RECT), kWindowCorner);
  m_btnPanelCollapse->hide();
  m_btnPanelExpand->setVisible(true);
  for (CVtxButton* key : m_btnPanel) key->hide();
  update();
}

BOOL CTavixDlg::DestroyWindow() {
  // A second call, such as closeEvent after WM_CLOSE_REQUEST, does nothing and still returns 1.
  if (destroyed_) return 1;
  destroyed_ = true;
  // closing_ is set before anything closes, so the section fetch and an open PTZ picker see it.
  closing_ = true;
  tavix::mainwnd::ReleaseSystemDialog(app_);
  // The open flag of the system sheet is reset along with the sheet itself.
  app_.f_SystemDialogOpen.exchange(0);
  RunMainWindowClosePath();
  // The stream threads have ended: nothing calls into the window any more.
  calls_.close();
  registration_.release();
  if (app_.lp_MainDialog == this) app_.lp_MainDialog = nullptr;
  // After this the handle no longer names a live window.
  app_.h_MainDialogHandle = 0;
  if (cmosToolBar_) cmosToolBar_->hide();
  hide();
  // Listeners learn of the shut-down only after the window is hidden and unregistered.
  emit windowDestroyed();
  return 1;
}

bool CTavixDlg::event(QEvent* event) {
  // During set-up a window message is copied as its three values and rebuilt later, because the
  // event object itself does not outlive its delivery.
  if (settingUp_ && event->type() == tavix::gui::WindowMessageEvent::eventType()) {
    const auto* message = static_cast<const tavix::gui::WindowMessageEvent*>(event);
    heldDuringSetUp_.push_back([this, msg = message->msg(), wParam = message->wParam(), lParam = message->lParam()] {
      tavix::gui::WindowMessageEvent again(msg, wParam, lParam);
      tavix::gui::dispatchWindowMessage<CTavixDlg>(*this, kMessageMap, &again);
    });
    // Consumed now, so the message is dispatched only once, from the held work.
    return true;
  }
  if (tavix::gui::dispatchWindowMessage<CTavixDlg>(*this, kMessageMap, event)) return true;
  return QWidget::event(event);
}

void CTavixDlg::closeEvent(QCloseEvent* event) {
  // The window system's close takes the same orderly path as the close button.
  DestroyWindow();
  event->accept();
}

// Installed on the whole application, so it sees events for every object. Only events for this
// window or its descendants are looked at.
bool CTavixDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  // Any press or key lets the statistics replace a held status text again.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) releaseStatusText();
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // A click anywhere in the window silences the alarm sound, and still acts as a click.
    if (app_.f_AlarmAudioPlaying.exchange(0)) tavix::platform::setEvent(CopyHandleMember(app_.h_StopAlarmAudioEvent));
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // Enter presses nothing; Esc leaves full-screen view and never closes the window.
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  if (key != Qt::Key_Escape) return false;
  // Esc is consumed even when the window is not in full-screen view.
  if (m_bFullScreen) leaveFullScreen();
  return true;
}

void CTavixDlg::OnCloseRequest(std::uintptr_t, std::intptr_t) { DestroyWindow(); }

// ReloginStatusViewOf decodes the two message values. Each part of the view is applied only when
// present.
void CTavixDlg::OnShowStatus(std::uintptr_t wParam, std::intptr_t lParam) {
  const ReloginStatusView view = ReloginStatusViewOf(static_cast<LONG>(lParam), wParam);
  if (view.text) SetStatusText(*view.text);
  if (view.connectImage) panelButtons_.SetStateByFlag(1, static_cast<BYTE>(*view.connectImage));
  // In full-screen view only the status text may change; the waiting flag and the repaint of the
  // status area are skipped.
  if (view.waiting && !m_bFullScreen) {
    app_.f_ReloginWaiting = 1;
    const LayoutRect status = LayoutRectAt(LayoutRowAt(app_.w_LayoutIndex), LAYOUT_STATUS_RECT);
    update(status.left, status.top, status.width(), status.height());
  }
}

void CTavixDlg::OnShowMessageBox(std::uintptr_t wParam, std::intptr_t) {
  tavix::gui::showMessageBoxId(this, static_cast<unsigned>(wParam));
}

// Does nothing in full-screen view. b_InfoLineState is 0 while the pointer is over the line and 1
// otherwise.
void CTavixDlg::OnRefreshIndicator(std::uintptr_t, std::intptr_t) {
  if (m_bFullScreen) return;
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  // The line shows the address while the pointer rests on it, else the title or time.
  const QRect line(QPoint(row[LAYOUT_INFO_ORIGIN], row[LAYOUT_INFO_ORIGIN + 1]),
                   QPoint(row[LAYOUT_INFO_ORIGIN] + kInfoLineWidth, row[LAYOUT_INFO_ORIGIN + 1] + kInfoLineHeight));
  const bool over = line.contains(QPoint(app_.pt_Mouse.x, app_.pt_Mouse.y));
  app_.b_InfoLineState = over ? 0 : 1;
  update(line);
}

void CTavixDlg::DrawVideoFrame() { drawing_->DrawVideoFrame(); }

// Callable from any thread. In full-screen view the text is dropped, not stored, and the call
// still returns 1. The lock is released before the repaint is queued.
BOOL CTavixDlg::SetStatusText(const std::string& status) {
  {
    std::lock_guard guard(textLock_);
    if (m_bFullScreen) return 1;
    m_strStatus = status;
  }
  onGuiThread([this] {
    const LayoutRect r = LayoutRectAt(LayoutRowAt(app_.w_LayoutIndex), LAYOUT_STATUS_RECT);
    update(r.left, r.top, r.width(), r.height());
  });
  return 1;
}

// While the hold time lies ahead on the steady clock, statistics leave the status line alone. Once
// it has passed, it is reset to 0, so later calls skip the clock read.
BOOL CTavixDlg::SetStatisticsText(const std::string& text) {
  {
    std::lock_guard guard(textLock_);
    if (statusHeldUntilMs_ != 0 && tavix::platform::steadyMs() < statusHeldUntilMs_) return 1;
    statusHeldUntilMs_ = 0;
  }
  return SetStatusText(text);
}

void CTavixDlg::releaseStatusText() {
  std::lock_guard guard(textLock_);
  statusHeldUntilMs_ = 0;
}

// Returns a copy taken under the lock, because workers write m_strStatus.
std::string CTavixDlg::statusText() const {
  std::lock_guard guard(textLock_);
  return m_strStatus;
}

// Each of the port calls below only queues its work for the GUI thread and returns at once.
void CTavixDlg::ChangeItemPositionForDeviceModified() {
  onGuiThread([this] { changeItemPositionNow(); });
}

void CTavixDlg::LayoutPanelControls() {
  onGuiThread([this] { layoutPanelControlsNow(); });
}

void CTavixDlg::Repaint(bool) {
  onGuiThread([this] { update(); });
}

void CTavixDlg::SetAlarmChannelText(const std::string& alarm) {
  {
    std::lock_guard guard(textLock_);
    m_strAlarmText = alarm;
  }
  onGuiThread([this] { update(); });
}

// The info and alarm texts are cleared even in full-screen view, where SetStatusText ignores the
// new status.
void CTavixDlg::ShowStreamLost() {
  {
    std::lock_guard guard(textLock_);
    m_strInfoText.clear();
    m_strAlarmText.clear();
  }
  SetStatusText(tavix::app::kStartLoginText);
  Repaint(false);
}

void CTavixDlg::SetPtzControlKeyImage(int imageIndex) {
  onGuiThread([this, imageIndex] {
    if (auto* key = findChild<CVtxButton*>(QString::number(IDC_PTZ_CONTROL))) key->SetImageIndex(imageIndex);
  });
}

void CTavixDlg::SetStateByFlag(DWORD mask, int imageIndex) {
  onGuiThread([this, mask, imageIndex] { panelButtons_.SetStateByFlag(mask, static_cast<BYTE>(imageIndex)); });
}

void CTavixDlg::SelectChannel(BYTE channel) {
  onGuiThread([this, channel] { channelBar_.SelectChannel(channel); });
}

void CTavixDlg::SetCurrentChannel(BYTE channel) {
  onGuiThread([this, channel] { channelBar_.SetCurrentChannel(channel); });
}

void CTavixDlg::LayoutChannelBar() {
  onGuiThread([this] { channelBar_.Layout(); });
}

void CTavixDlg::ShowCameraState(BYTE cameraState) {
  onGuiThread([this, cameraState] {
    if (cmosToolBar_) cmosToolBar_->OnUpdateState(cameraState);
  });
}

// View modes 0 to 3 pick skin sets 0 to 3. Any other value is ignored.
void CTavixDlg::ApplyViewModeSkin(BYTE viewMode) {
  switch (viewMode) {
    case 0: ApplySkinNVga(); break;
    case 1: ApplySkinNQvga(); break;
    case 2: ApplySkinPVga(); break;
    case 3: ApplySkinPQvga(); break;
    default: break;
  }
}

// Returns 1 at once. The skin is applied later, on the GUI thread.
BOOL CTavixDlg::ApplySkinNVga() {
  onGuiThread([this] { applySkin(0); });
  return 1;
}
BOOL CTavixDlg::ApplySkinNQvga() {
  onGuiThread([this] { applySkin(1); });
  return 1;
}
BOOL CTavixDlg::ApplySkinPVga() {
  onGuiThread([this] { applySkin(2); });
  return 1;
}
BOOL CTavixDlg::ApplySkinPQvga() {
  onGuiThread([this] { applySkin(3); });
  return 1;
}

// A device type beyond the table falls back to row 0.
const DeviceTypeRow& CTavixDlg::panelRow() const {
  const BYTE type = app_.C_ControlD.GetCurrentType();
  return panelTypes_[type < kDeviceTypeCount ? type : 0];
}

// False for an unknown user level or an entry beyond the control count.
bool CTavixDlg::userLevelEnables(std::size_t entry) const {
  const UserLevelRow* level = FindUserLevel(app_.b_UserLevelIndex);
  return level && entry < kUserLevelControlCount && level->enabled[entry] != 0;
}
