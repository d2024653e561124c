/*
 * Runs a ProgramCopy inside a modal dialog. Half a second after construction it checks the
 * destination and makes the folders, then copies one file per event-loop turn while the bar and
 * the percent label follow. At the end it writes the copy's settings and reports any failed or
 * missing names. OK is enabled only then, and reject is refused while copying_ is set.
 * RunCopyProgram builds the file list from the source folder using the running executable's file
 * name.
 */
#include "login/copy_program_dialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "login/copy_program_files.h"
#include "res/string_table.h"

using tavix::app::ProgramCopyItem;

namespace {

constexpr unsigned kInsideProgramFolder = 4125;
constexpr unsigned kCopyFailed = 4126;
constexpr unsigned kCompanionsMissing = 4127;

}  // namespace

CCopyProgramDlg::CCopyProgramDlg(QWidget* parent, QString source, QString destination,
                                 std::vector<ProgramCopyItem> items)
    : QDialog(parent),
      m_Progress(new QProgressBar(this)),
      m_percent(new QLabel(this)),
      m_ok(new QPushButton("OK", this)),
      m_timer(new QTimer(this)),
      copy_(source.toStdString(), destination.toStdString(), std::move(items)) {
  setObjectName("295");
  setWindowTitle("Copy Program");
  m_Progress->setObjectName(QString::number(IDC_PROGRESS));
  m_Progress->setRange(0, 100);
  m_Progress->setTextVisible(false);
  m_percent->setObjectName(QString::number(IDC_PERCENT));
  m_percent->setTextFormat(Qt::PlainText);
  // The label is sized for "100%" plus a margin, so the layout does not shift as the number grows.
  m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance("100%") + 4);
  m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_ok->setObjectName(QString::number(IDOK));
  m_ok->setEnabled(false);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(m_Progress, 1);
  row->addWidget(m_percent);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
  setFixedSize(340, 100);
  // The bar and label show the copy's starting values before the timer fires.
  showProgress();

  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &CCopyProgramDlg::CopyProgramTimerProc);
  m_timer->start(kStartDelayMs);
}

void CCopyProgramDlg::showProgress() {
  m_percent->setText(QString::fromStdString(copy_.PercentText()));
  // The bar is clamped at 100, while the label shows PercentText as it comes.
  m_Progress->setValue(copy_.Percent() > 100 ? 100 : copy_.Percent());
}

void CCopyProgramDlg::CopyProgramTimerProc() {
  // A refused destination ends the copy at once: copying_ is cleared and OK is enabled, so the
  // dialog can close after the message.
  if (!copy_.DestinationAllowed()) {
    copying_ = false;
    m_ok->setEnabled(true);
    tavix::gui::showMessageBoxId(this, kInsideProgramFolder);
    return;
  }
  // A folder that cannot be made is listed with the failures at the end.
  copy_.PrepareFolders();
  copyStep();
}

void CCopyProgramDlg::copyStep() {
  // Once CopyNext returns false, the chain of single-shot calls stops and finish runs once.
  if (!copy_.CopyNext()) {
    finish();
    return;
  }
  showProgress();
  // One file per event-loop turn keeps the window painting while the copy runs.
  QTimer::singleShot(0, this, &CCopyProgramDlg::copyStep);
}

void CCopyProgramDlg::finish() {
  copying_ = false;
  showProgress();
  const bool written = copy_.WriteSettings();
  QString names;
  // Failures are listed only when the settings could not be written, while missing names are
  // always appended. With settings written and two missing files, the message is
  // kCompanionsMissing with those two names. If writing failed, the message is kCopyFailed with
  // the failures and then the missing names.
  if (!written) {
    for (const auto& name : copy_.Failures()) names += "\n" + QString::fromStdString(name);
  }
  for (const auto& name : copy_.Missing()) names += "\n" + QString::fromStdString(name);
  if (!written || !names.isEmpty()) {
    const unsigned textId = written ? kCompanionsMissing : kCopyFailed;
    tavix::gui::showMessageBox(this, QString::fromUtf8(tavix::res::LoadStringText(textId)) + names);
  }
  m_ok->setEnabled(true);
}

void CCopyProgramDlg::reject() {
  // Esc and the close button both end in reject, so both are ignored while files are still being
  // copied.
  if (copying_) return;
  QDialog::reject();
}

namespace tavix::login {

void RunCopyProgram(QWidget* parent, const std::filesystem::path& source, const std::filesystem::path& destination) {
  // Only the running executable's file name goes into the list, so the copy keeps the name the
  // program runs under.
  const std::string executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  CCopyProgramDlg dialog(parent, QString::fromStdString(source.string()), QString::fromStdString(destination.string()),
                         CopyFileList(source, executable));
  tavix::gui::runModal(dialog);
}

}  // namespace tavix::login
