#include "gui/message_box_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "gui/gui_inbox.h"
#include "gui/program_close.h"
#include "platform/message_box.h"
#include "res/string_table.h"

namespace tavix::gui {
namespace {

// The caption of every box the program shows.
constexpr const char* kCaption = "Tavix";

struct ServiceSlot {
  std::mutex lock;
  std::shared_ptr<MessageBoxService> service = std::make_shared<RecordingMessageBoxService>();
};

ServiceSlot& slot() {
  static ServiceSlot s;
  return s;
}

}  // namespace

void QtMessageBoxService::show(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QString::fromLatin1(kCaption), text);
}

bool QtMessageBoxService::ask(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kCaption), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  return box.exec() == QMessageBox::Yes;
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
  std::lock_guard guard(slot().lock);
  std::swap(slot().service, service);
  return service;
}

std::shared_ptr<MessageBoxService> messageBoxService() {
  std::lock_guard guard(slot().lock);
  return slot().service;
}

void showMessageBox(QWidget* parent, const QString& text) {
  if (ProgramClosing()) return;
  if (isGuiThread()) {
    messageBoxService()->show(parent, text);
    return;
  }
  // A worker never waits for the box: it is queued to the GUI thread. Whether the parent
  // still exists is asked there, among the live widgets, without touching the pointer.
  postToGuiThread([parent, text] {
    if (ProgramClosing() || (parent && !QApplication::allWidgets().contains(parent))) return;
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
