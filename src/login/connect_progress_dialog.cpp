/*
 * Shows a small frameless box while the shared login worker g_lpLogin logs in, and turns the
 * worker's posted result into the box's return code. On the first show it stops any earlier worker
 * thread, hands the worker this box's window handle and the parameters, and starts the worker and
 * the text animation timer. The worker's WM_CONNECT_RESULT carries the result in lParam and an
 * address in wParam; any other way the box ends abandons the worker. RunConnectProgress wraps this
 * in a modal run and returns both values.
 */
#include "login/connect_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <array>

#include "gui/modal_runner.h"
#include "gui/window_message_bridge.h"
#include "res/string_table.h"

namespace {

constexpr unsigned kConnectWords = 8532;

}  // namespace

CConnectProgressDialog::CConnectProgressDialog(QWidget* parent, LoginParams params)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_text(new QLabel(this)),
      m_timer(new QTimer(this)),
      registration_(std::make_unique<tavix::gui::WindowRegistration>(this)),
      params_(std::move(params)) {
  setObjectName("318");
  m_text->setObjectName(QString::number(IDC_PROGRESS_TEXT));
  m_text->setTextFormat(Qt::PlainText);  // it names the address the user typed
  m_text->setText("Connect ...");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 6, 12, 6);
  layout->addWidget(m_text);
  setFixedSize(240, 32);
  setStyleSheet("QDialog { border: 1px solid palette(dark); }");
  connect(m_timer, &QTimer::timeout, this, &CConnectProgressDialog::OnTimer);
}

CConnectProgressDialog::~CConnectProgressDialog() {
  // A result that arrives after the box has gone is dropped.
  registration_->release();
}

void CConnectProgressDialog::setProgressText(const QString& text) {
  m_strProgressText = text;
  m_text->setText(text);
}

void CConnectProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show, so started_ keeps the login from starting more than once.
  if (started_) return;
  started_ = true;
  CreateLoginObject();
  // The worker reads its parameters once at its start; an earlier one ends first.
  g_lpLogin->CloseThread();
  g_lpLogin->m_pProgressDialog = registration_->handle();
  g_lpLogin->m_Params = params_;
  m_timer->start(kTimerPeriodMs);
  g_lpLogin->CreateThread();
  // Restores the starting text set by setProgressText; the first timer tick replaces it.
  m_text->setText(m_strProgressText);
}

void CConnectProgressDialog::OnTimer() {
  static constexpr std::array<const char*, 4> kDots = {".", "..", "...", "...."};
  // Only the first line of the string-table entry is used.
  const QString word = QString::fromUtf8(tavix::res::LoadStringText(kConnectWords)).section('\n', 0, 0);
  m_strProgressText = QString("%1 %2 %3").arg(word, QString::fromStdString(params_.m_strServer),
                                               kDots[static_cast<std::size_t>(m_nDotCount % 4)]);
  ++m_nDotCount;
  m_text->setText(m_strProgressText);
}

void CConnectProgressDialog::OnLoginResult(std::uintptr_t wParam, std::intptr_t lParam) {
  m_timer->stop();
  // Marking the result as taken before calling done() keeps done() from abandoning a worker that
  // has already finished.
  resultTaken_ = true;
  // wParam is kept only as a 32-bit address.
  unreachableAddress_ = static_cast<std::uint32_t>(wParam);
  done(static_cast<int>(lParam));
}

void CConnectProgressDialog::done(int result) {
  // Ended before the worker's result (Esc, a close, the program's close): the login is left, and
  // nothing of it may show later.
  if (started_ && !resultTaken_ && g_lpLogin) g_lpLogin->AbandonThread();
  // The timer is stopped on every end, whichever path led here.
  m_timer->stop();
  QDialog::done(result);
}

bool CConnectProgressDialog::event(QEvent* event) {
  static constexpr tavix::gui::MessageRoute<CConnectProgressDialog> kRoutes[] = {
      {WM_CONNECT_RESULT, &CConnectProgressDialog::OnLoginResult}};
  if (tavix::gui::dispatchWindowMessage<CConnectProgressDialog>(*this, kRoutes, event)) return true;
  return QDialog::event(event);
}

namespace tavix::login {

ConnectProgressEnd RunConnectProgress(QWidget* parent, const LoginParams& params) {
  CConnectProgressDialog dialog(parent, params);
  dialog.setProgressText("Connect " + QString::fromStdString(params.m_strServer));
  const int result = tavix::gui::runModal(dialog);
  // The dialog is still alive here, so the address read after runModal is the one the result
  // message carried.
  return {result, dialog.unreachableAddress()};
}

}  // namespace tavix::login
