#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "gui/message_box_service.h"
#include "gui/gui_inbox.h"
#include "gui/modal_runner.h"
#include "gui/program_close.h"
#include "platform/message_box.h"
#include "platform/thread.h"

namespace {

using tavix::gui::RecordingMessageBoxService;

class DialogServices : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = tavix::gui::setMessageBoxService(boxes);
    tavix::gui::installRuntimeMessageBoxes();
  }
  void TearDown() override {
    tavix::gui::setMessageBoxService(previous_);
    tavix::platform::setMessageBoxSink({});
  }

  bool pumpUntilBoxes(std::size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (boxes->texts().size() < count && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return boxes->texts().size() == count;
  }

  std::shared_ptr<RecordingMessageBoxService> boxes = std::make_shared<RecordingMessageBoxService>();

 private:
  std::shared_ptr<tavix::gui::MessageBoxService> previous_;
};

TEST_F(DialogServices, ABoxOnTheGuiThreadIsShownAtOnce) {
  tavix::gui::showMessageBox(nullptr, "now");
  ASSERT_EQ(boxes->texts().size(), 1u);
  EXPECT_EQ(boxes->texts()[0], "now");
}

TEST_F(DialogServices, AWorkersBoxIsQueuedToTheGuiThreadWithoutWaiting) {
  std::thread worker([] {
    tavix::gui::showMessageBoxId(nullptr, 4064);
    tavix::platform::showMessageBox("from the runtime");
  });
  worker.join();
  EXPECT_TRUE(boxes->texts().empty());
  ASSERT_TRUE(pumpUntilBoxes(2));
  EXPECT_EQ(boxes->texts()[0], "Send command timeout");
  EXPECT_EQ(boxes->texts()[1], "from the runtime");
}

// Once the program is closing on a signal, no box opens, whether asked for on the GUI thread, by a
// worker before or after the close began, and a question is answered No without being asked.
TEST_F(DialogServices, NoBoxOpensOnceTheProgramIsClosing) {
  boxes->setAnswer(true);
  std::thread before([] { tavix::platform::showMessageBox("queued before the close"); });
  before.join();
  tavix::gui::BeginProgramClose();
  tavix::gui::showMessageBox(nullptr, "now");
  std::thread after([] { tavix::gui::showMessageBoxId(nullptr, 4064); });
  after.join();
  EXPECT_FALSE(tavix::gui::askYesNo(nullptr, "Sure?"));
  // A marker behind the queued boxes: once it has run, so have they.
  bool drained = false;
  tavix::gui::postToGuiThread([&drained] { drained = true; });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!drained && std::chrono::steady_clock::now() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  tavix::gui::EndProgramClose();
  EXPECT_TRUE(drained);
  EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front().toStdString();
  EXPECT_TRUE(boxes->questions().empty());
}

// A worker that its window has left (Esc, Cancel, a close) is asked to stop: a box it queued that
// has not shown by then never shows, as it would come after the user has gone on. The box of a
// worker that still runs for its window shows.
TEST_F(DialogServices, AWorkersBoxIsDroppedWhenTheWorkerIsAskedToStopBeforeItShows) {
  auto worker = [](const char* text) {
    return tavix::platform::startThread("box", [text] {
      tavix::platform::showMessageBox(text);
      return 0u;
    });
  };
  tavix::platform::Handle left = worker("from the left worker");
  ASSERT_EQ(tavix::platform::waitOne(left, 10000), 0);
  tavix::platform::requestStop(left);
  tavix::platform::Handle kept = worker("from the worker that still runs");
  ASSERT_EQ(tavix::platform::waitOne(kept, 10000), 0);
  // The boxes show in the order they were queued: once the second has been looked at, so has the first.
  ASSERT_TRUE(pumpUntilBoxes(1));
  EXPECT_EQ(boxes->texts(), std::vector<QString>{"from the worker that still runs"});
  tavix::platform::closeHandle(left);
  tavix::platform::closeHandle(kept);
}

TEST(ModalRunner, ANestedDialogIsNotRunOnceTheProgramIsClosing) {
  auto runner = std::make_shared<tavix::gui::ScriptedModalRunner>([](QDialog&) { return QDialog::Accepted; });
  const auto previous = tavix::gui::setModalRunner(runner);
  QDialog dialog;
  tavix::gui::BeginProgramClose();
  EXPECT_EQ(tavix::gui::runModal(dialog), QDialog::Rejected);
  tavix::gui::EndProgramClose();
  EXPECT_TRUE(runner->dialogs().empty());
  EXPECT_EQ(tavix::gui::runModal(dialog), QDialog::Accepted);
  tavix::gui::setModalRunner(previous);
}

TEST(ModalRunner, AScriptedRunnerAnswersWithoutEnteringExec) {
  auto runner = std::make_shared<tavix::gui::ScriptedModalRunner>([](QDialog& dialog) {
    return dialog.objectName() == "picker" ? 100 : -1;
  });
  const auto previous = tavix::gui::setModalRunner(runner);
  QDialog dialog;
  dialog.setObjectName("picker");
  EXPECT_EQ(tavix::gui::runModal(dialog), 100);
  EXPECT_EQ(dialog.result(), 100);
  ASSERT_EQ(runner->dialogs().size(), 1u);
  EXPECT_EQ(runner->dialogs()[0], "picker");
  tavix::gui::setModalRunner(previous);
}

}  // namespace

TEST(MessageBoxLook, ShowsTheTextAsItStandsNeverAsMarkup) {
  // An address kept as "name <address>", a device's text, a file name: nothing is taken for a tag.
  const QString texts[] = {"Stored as \"name <address>\"", "<b>busy</b> & <i>", "/home/me/<a>.avi"};
  for (const QString& text : texts) {
    for (bool question : {false, true}) {
      const auto box = tavix::gui::MakeMessageBox(nullptr, text, question);
      EXPECT_EQ(box->textFormat(), Qt::PlainText) << text.toStdString();
      const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << text.toStdString();
      EXPECT_EQ(label->text(), text);
      EXPECT_EQ(box->standardButtons(), question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    }
  }
}
