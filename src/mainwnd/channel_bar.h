#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "mainwnd/channel_bar_rules.h"
#include "mainwnd/main_window_ids.h"
#include "platform/types.h"

class CVtxButton;
struct KernelObject;

// The channel strip of the main window: which channel buttons the connected model has,
// which page of them shows, which one is marked current, and the channel request. Runs
// on the GUI thread; the compose thread's reports reach SetCurrentChannel through the
// window's queued calls.
class CChannelBar {
 public:
  // `peripheralChanged` re-lays the window's keys after the current channel moved.
  CChannelBar(QWidget* window, KernelObject& app, std::function<void()> peripheralChanged);

  // Builds the buttons for the model; 1.
  BOOL Create(WORD layoutIndex);
  // Places the visible page (recorders).
  void Layout();
  // Asks the device for channel `channel`; 0 after a failed request (reported), else 1.
  BOOL SelectChannel(BYTE channel);
  // The stream now shows `channel`; 1.
  BOOL SetCurrentChannel(BYTE channel);
  BOOL ScrollLeft();
  BOOL ScrollRight();
  void Show(BOOL hide);

  BYTE GetChannelCount() const;
  BYTE GetPageStep() const;
  BYTE GetPageStart(BYTE requested) const;

  bool active() const { return m_bActive; }
  BYTE current() const { return m_bCurrent; }
  BYTE count() const { return m_bCount; }
  CVtxButton* button(int index) const { return m_btnChannel[static_cast<std::size_t>(index)]; }

 private:
  bool narrow() const;
  bool multiChannelRecorder() const;
  void markCurrent();
  CVtxButton* createButton(int index, WORD controlId, const QRect& rect, std::string_view images[4]);

  QWidget* window_;
  KernelObject& app_;
  std::function<void()> peripheralChanged_;
  std::string productId_;
  std::array<CVtxButton*, tavix::mainwnd::kChannelButtonCount> m_btnChannel{};
  BYTE m_bCurrent = 0;
  bool m_bActive = false;
  BYTE m_bCount = 0;
  BYTE m_bPageStart = 0;
  const tavix::mainwnd::ChannelBarModel* m_pRows = nullptr;
};
