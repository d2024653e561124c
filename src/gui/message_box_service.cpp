#include "gui/message_box_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "gui/gui_inbox.h"
#include "gui/program_close.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "res/string_table.h"

namespace tavix::gui {
namespace {

// The caption of every box the program shows.
constexpr const char* kCaption = "Tavix";

struct ServiceSlot {
  std::mutex lock;
  std::shared_ptr<MessageBoxService> service = std::make_shared<RecordingMessageBoxService>();
};

ServiceSlot& serviceSlot() {
  static ServiceSlot s;
  return s;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, bool question) {
  auto box = std::make_unique<QMessageBox>(question ? QMessageBox::Critical : QMessageBox::Information,
                                           QString::fromLatin1(kCaption), QString(),
                                           question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  // A device's text, a file name or an address "name <address>" is never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

void QtMessageBoxService::show(QWidget* parent, const QString& text) { MakeMessageBox(parent, text, false)->exec(); }

bool QtMessageBoxService::ask(QWidget* parent, const QString& text) {
  return MakeMessageBox(parent, text, true)->exec() == QMessageBox::Yes;
}

bool RecordingMessageBoxService::ask(QWidget*, const QString& text) {
  std::lock_guard guard(lock_);
  questions_.push_back(text);
  return answer_;
}

std::vector<QString> RecordingMessageBoxService::questions() const {
  std::lock_guard guard(lock_);
  return questions_;
}

void RecordingMessageBoxService::setAnswer(bool yes) {
  std::lock_guard guard(lock_);
  answer_ = yes;
}

void RecordingMessageBoxService::show(QWidget*, const QString& text) {
  std::lock_guard guard(lock_);
  texts_.push_back(text);
}

std::vector<QString> RecordingMessageBoxService::texts() const {
  std::lock_guard guard(lock_);
  return texts_;
}

void RecordingMessageBoxService::clear() {
  std::lock_guard guard(lock_);
  texts_.clear();
  questions_.clear();
}

std::shared_ptr<MessageBoxService> setMessageBoxService(std::shared_ptr<MessageBoxService> service) {
  std::lock_guard guard(serviceSlot().lock);
  std::swap(serviceSlot().service, service);
  return service;
}

std::shared_ptr<MessageBoxService> messageBoxService() {
  std::lock_guard guard(serviceSlot().lock);
  return serviceSlot().service;
}

void showMessageBox(QWidget* parent, const QString& text) {
  if (ProgramClosing()) return;
  if (isGuiThread()) {
    messageBoxService()->show(parent, text);
    return;
  }
  // A worker never waits for the box: it is queued to the GUI thread. Whether the parent
  // still exists is asked there, among the live widgets, without touching the pointer. A worker
  // asked to stop by then was left by its window (Esc, Cancel, a close): its box would come
  // after the user has gone on.
  postToGuiThread([parent, text, stop = platform::thisThreadsStopRequest()] {
    if (ProgramClosing() || platform::stopWasRequested(stop)) return;
    if (parent && !QApplication::allWidgets().contains(parent)) return;
    messageBoxService()->show(parent, text);
  });
}

bool askYesNo(QWidget* parent, const QString& text) {
  return !ProgramClosing() && messageBoxService()->ask(parent, text);
}

void showMessageBoxId(QWidget* parent, unsigned stringId) {
  const auto text = res::LoadStringText(stringId);
  showMessageBox(parent, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void installRuntimeMessageBoxes() {
  openGuiInbox();
  platform::setMessageBoxSink([](std::string_view text) {
    showMessageBox(nullptr, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace tavix::gui
