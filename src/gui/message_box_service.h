#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QMessageBox;
class QWidget;

namespace tavix::gui {

// Shows the program's message boxes. The program installs the Qt box; tests install a
// recording service so that no test ever waits in a modal box.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Runs on the GUI thread and returns when the user has closed the box.
  virtual void show(QWidget* parent, const QString& text) = 0;
  // A Yes/No question with the stop icon; true for Yes. GUI thread only.
  virtual bool ask(QWidget* parent, const QString& text) = 0;
};

// The Qt box the service shows: the program's caption and the text as plain text; an
// information box with OK, or for a question the stop icon with Yes and No.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, bool question);

// The Qt message box with the program's caption.
class QtMessageBoxService : public MessageBoxService {
 public:
  void show(QWidget* parent, const QString& text) override;
  bool ask(QWidget* parent, const QString& text) override;
};

// Remembers every text instead of showing it; questions are recorded too and answered with the
// set answer (No until set).
class RecordingMessageBoxService : public MessageBoxService {
 public:
  void show(QWidget* parent, const QString& text) override;
  bool ask(QWidget* parent, const QString& text) override;
  std::vector<QString> texts() const;
  std::vector<QString> questions() const;
  void setAnswer(bool yes);
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<QString> texts_;
  std::vector<QString> questions_;
  bool answer_ = false;
};

// The installed service (the recording one until the program installs another). The
// previous service is returned so a test can put it back.
std::shared_ptr<MessageBoxService> setMessageBoxService(std::shared_ptr<MessageBoxService> service);
std::shared_ptr<MessageBoxService> messageBoxService();

// Shows a box on the GUI thread. From the GUI thread it returns after the box has
// closed; from any other thread it queues the box and returns at once, and a worker's box is
// dropped when that worker has been asked to stop before it shows. Once the program is
// closing no box is shown and a question is answered No.
void showMessageBox(QWidget* parent, const QString& text);
// Asks a Yes/No question through the service; true for Yes. GUI thread only.
bool askYesNo(QWidget* parent, const QString& text);
// The same with the string-table text of `stringId`.
void showMessageBoxId(QWidget* parent, unsigned stringId);

// Routes the runtime's message boxes (platform::showMessageBox) through the service.
void installRuntimeMessageBoxes();

}  // namespace tavix::gui
