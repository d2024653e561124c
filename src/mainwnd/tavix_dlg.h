#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_window_port.h"
#include "app/video_frame_drawing.h"
#include "app/video_window_port.h"
#include "gui/cancellable_wait.h"
#include "gui/frame_mailbox.h"
#include "gui/gui_call_queue.h"
#include "gui/window_message_bridge.h"
#include "mainwnd/channel_bar.h"
#include "mainwnd/layout_row.h"
#include "ptz/device_type_table.h"
#include "mainwnd/main_window_ids.h"
#include "mainwnd/panel_buttons.h"
#include "mainwnd/session_setup.h"
#include "platform/types.h"

class CVtxButton;
class CCmosToolBarDialog;
struct KernelObject;

// The main window: caption-less and shaped, laid out from the layout table for the
// device's family, video standard and picture size, with the channel strip, the tool
// row and the front-panel keys of the current peripheral's device type. It is the
// runtime's MainWindowPort: every call from a worker thread is queued to the GUI thread
// and returns at once.
class CTavixDlg : public QWidget, public tavix::app::MainWindowPort, public tavix::app::VideoWindowPort {
  Q_OBJECT

 public:
  explicit CTavixDlg(KernelObject& app);
  ~CTavixDlg() override;

  // The set-up before the window is shown: 1, or 0 when it stopped (failure() says
  // why; nothing was released to the picture threads). Its device requests run on a
  // worker while the GUI thread keeps serving the other windows; window messages and
  // worker calls that arrive meanwhile are served once the window is built.
  BOOL OnInitDialog();
  tavix::mainwnd::SetupFailure failure() const { return failure_; }
  // Ends a running set-up's requests at once; OnInitDialog then fails with Cancelled.
  void CancelSetUp() { setUpWait_.cancel(); }
  bool settingUp() const { return settingUp_; }

  // The shut-down: finishes the recorders, ends the session and process threads, saves
  // the settings and closes the window; 1.
  BOOL DestroyWindow();
  bool destroyed() const { return destroyed_; }
  // The program is to end: a wait under way sends nothing more, and nothing is shown or built
  // after it. The close itself follows.
  void BeginClose() { closing_ = true; }

  // MainWindowPort.
  void DrawVideoFrame() override;
  BOOL SetStatusText(const std::string& text) override;
  void ChangeItemPositionForDeviceModified() override;
  void LayoutPanelControls() override;
  void Repaint(bool erase) override;
  void SetAlarmChannelText(const std::string& text) override;
  void ShowStreamLost() override;
  void SetPtzControlKeyImage(int imageIndex) override;
  void SetStateByFlag(DWORD mask, int imageIndex) override;
  void SelectChannel(BYTE channel) override;
  void SetCurrentChannel(BYTE channel) override;
  void LayoutChannelBar() override;
  void ShowCameraState(BYTE cameraState) override;
  void ApplyViewModeSkin(BYTE viewMode) override;

  // VideoWindowPort: the live picture's side of the window, for the kernel-request thread.
  bool IsFullScreen() override;
  bool TakeScreenModeChange() override;
  tavix::app::WorkAreaRect WorkArea() override;
  void EnterFullScreen() override;
  void PresentPicture(const tavix::app::VideoPicture& picture) override;
  void SetInfoText(const std::string& text) override;
  void SetAlarmText(const std::string& text) override;
  BOOL SetStatisticsText(const std::string& text) override;

  // The title bar's full-screen command and the Esc key's way back.
  void OnTitleFullScreen();
  void leaveFullScreen();

  // The skin switches of the view mode, queued like the port calls.
  BOOL ApplySkinNVga();
  BOOL ApplySkinNQvga();
  BOOL ApplySkinPVga();
  BOOL ApplySkinPQvga();

  // Panel expand and collapse (the 8192 and 8193 buttons).
  void OnCameraToolButton();
  void OnCameraToolButtonDown();

  std::string statusText() const;
  bool panelExpanded() const { return m_bPanelExpanded; }
  CChannelBar& channelBar() { return channelBar_; }
  CPanelButtons& panelButtons() { return panelButtons_; }
  const tavix::mainwnd::PanelTypeTable& panelTypes() const { return panelTypes_; }
  QRect workArea() const { return m_rcWorkArea; }
  CCmosToolBarDialog* cmosToolBar() const { return cmosToolBar_; }

 signals:
  // The window has gone through its shut-down.
  void windowDestroyed();
  // The window's first paint on screen is done.
  void firstPainted();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Runs `work` now on the GUI thread, else queues it there; during the set-up it waits
  // until the window is built.
  void onGuiThread(std::function<void()> work);
  void runOrHold(std::function<void()> work);

  // Set-up steps.
  void placeWindow(const tavix::mainwnd::LayoutRect& rect, int corner);
  void createTitleButtons(const tavix::skin::LayoutTableRow& row);
  void createPanelKeys();
  void createPanelButtons(const tavix::skin::LayoutTableRow& row);
  void createCmosToolBar();
  // The left edge a window this wide takes for `wanted`: moved right only as far as the
  // camera toolbar glued to its left side needs to stay on the work area.
  int leftWithToolBarRoom(int wanted, int windowWidth) const;
  void moveCentred(QSize size);

  // Skin loading and layout (GUI thread).
  BOOL LoadBackgroundImages();
  BOOL LoadSkinBitmaps(WORD layoutIndex, BOOL initial);
  void LoadPanelBitmaps(std::size_t set);
  void loadExpandCollapse(std::size_t set);
  BOOL applySkin(std::size_t set);
  void layoutPanelControlsNow();
  void changeItemPositionNow();
  void placePanelKey(std::size_t index, bool withVisibility);
  void resetPanelTooltips();
  bool userLevelEnables(std::size_t entry) const;
  const tavix::ptz::DeviceTypeRow& panelRow() const;

  // Panel keys and switches.
  void connectPanelKeys();
  void OnPanelKey(std::size_t index);
  // Key 8319: the recorder's disks, then "Playback Search" modally.
  void OnSearchDvrVideo();
  void OnTurboButton();
  void OnActionPresetButton();
  void OnRetrButton();
  void OnPowerButton();
  void OnPtzControlButton();
  void loadTurboKeys(std::size_t set);

  // Tool buttons.
  void connectToolButtons();
  void OnLogin();
  void OnSnapshoot();
  void OnRecordButton();
  void OnSetupButton();
  void OnResol();
  void OnQuility();
  void OnColorButton();

  // Messages.
  void OnCloseRequest(std::uintptr_t, std::intptr_t);
  void OnShowStatus(std::uintptr_t wParam, std::intptr_t lParam);
  void OnVideoClickPtz(std::uintptr_t, std::intptr_t);
  void OnShowMessageBox(std::uintptr_t wParam, std::intptr_t);
  void OnRefreshIndicator(std::uintptr_t, std::intptr_t);
  void OnRecordFailed(std::uintptr_t textId, std::intptr_t kind);
  // A press or key in the window lets the statistics replace a failure text again.
  void releaseStatusText();
  void OnAlarmAudio(std::uintptr_t, std::intptr_t lParam);
  static const std::array<tavix::gui::MessageRoute<CTavixDlg>, 7> kMessageMap;

  // Painting.
  void paintStatusLine(class QPainter& painter, const tavix::skin::LayoutTableRow& row);
  void paintInfoLine(class QPainter& painter, const tavix::skin::LayoutTableRow& row);
  void paintVideoFrame(class QPainter& painter, const tavix::skin::LayoutTableRow& row);
  void paintPicture(class QPainter& painter);
  void enterFullScreenNow();
  void prepareScreenSizedStore();
  void sizeToLayout(std::size_t firstColumn);

  KernelObject& app_;
  tavix::gui::GuiCallQueue calls_;
  tavix::gui::WindowRegistration registration_;
  tavix::mainwnd::PanelTypeTable panelTypes_;
  tavix::mainwnd::SetupFailure failure_ = tavix::mainwnd::SetupFailure::None;
  bool destroyed_ = false;
  // Set when the close begins (a signal, before any dialog closes, or the shut-down itself);
  // read by the section fetch on its worker.
  std::atomic<bool> closing_{false};
  tavix::gui::CancellableWait setUpWait_;
  bool settingUp_ = false;
  std::vector<std::function<void()>> heldDuringSetUp_;
  bool painted_ = false;
  bool alarmWaveBoxUp_ = false;

  // Read by the drawing on the kernel-request thread.
  std::atomic<BOOL> m_bFullScreen{0};
  std::atomic<BOOL> m_bScreenModeChanged{0};
  BOOL m_bPanelExpanded = 0;
  // The info line (title, address or device time) is this wide from its origin.
  static constexpr int kInfoLineWidth = 120;
  // The camera toolbar overlaps the window's left edge by this much.
  static constexpr int kToolBarOverlap = 2;
  mutable std::mutex textLock_;
  std::string m_strStatus;
  // While the steady clock is before this, the statistics leave the status line alone.
  std::uint64_t statusHeldUntilMs_ = 0;
  std::string m_strInfoText;
  std::string m_strAlarmText;
  QRect m_rcWorkArea;
  std::array<QImage, 6> m_hBackground;
  std::array<QImage, 6> m_hBackgroundEx;
  std::array<QImage, 6> m_hStatusBarBitmap;
  QImage m_hOnlineUserIcon;
  QImage m_hAlarmIcon;

  std::array<CVtxButton*, tavix::mainwnd::kTitleButtonCount> m_btnTitle{};
  std::array<CVtxButton*, tavix::ptz::kPanelButtonCount> m_btnPanel{};
  CVtxButton* m_btnPanelExpand = nullptr;
  CVtxButton* m_btnPanelCollapse = nullptr;
  CVtxButton* m_btnPower = nullptr;
  CChannelBar channelBar_;
  CPanelButtons panelButtons_;
  bool skinSwitchesReady_ = false;
  tavix::gui::FrameMailbox mailbox_;
  std::unique_ptr<tavix::app::VideoFrameDrawing> drawing_;
  // The P20T's camera toolbar; null for every other model.
  CCmosToolBarDialog* cmosToolBar_ = nullptr;
};
