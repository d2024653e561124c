/*
 * Builds the File Path page, which edits three local settings: the snapshot folder, the record
 * folder and the alarm sound file. FilePathRecord reads them from the settings when it is made and
 * writes them back in applyLocalSettings. The page copies the record into its edits in load(), and
 * save() copies edited folders back; save() runs on each keystroke and after each Modify dialog.
 * The sound file changes only through the file chooser, which writes it to the record directly.
 */
#include "sysdlg/pages/general/file_path_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "gui/dlg_get_path.h"
#include "sysdlg/controls/path_edit.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {
namespace {

QString ShownPath(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

// A path whose edit still shows it keeps its bytes, even those UTF-8 cannot show.
void Keep(std::string& path, const QLineEdit& edit) {
  // Any other text, an empty one included, replaces the path with its UTF-8 bytes.
  if (edit.text() != ShownPath(path)) path = edit.text().toStdString();
}

}  // namespace

FilePathRecord::FilePathRecord(const KernelObject& app)
    : recordFolder(app.CSettingINI.m_strRecordPath.get()),
      snapshotFolder(app.CSettingINI.m_strSnapshotPath.get()),
      alarmSoundFile(app.CSettingINI.m_strTriggerWavPath.get()) {}

void FilePathRecord::applyLocalSettings(KernelObject& app) const {
  app.CSettingINI.m_strRecordPath.set(recordFolder);
  app.CSettingINI.m_strSnapshotPath.set(snapshotFolder);
  app.CSettingINI.m_strTriggerWavPath.set(alarmSoundFile);
}

RecordPage::RecordPage(FilePathRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::FilePath).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  grid->setColumnStretch(1, 1);
  struct Row {
    const char* label;
    int labelId, editId, buttonId;
  };
  // Each row is a label, a path edit and a Modify button, named with the ids that control() later
  // finds them by. A label id of 0 leaves the label unnamed.
  constexpr Row kRows[] = {{"Snapshot Path : ", 0, 1041, 1315},
                           {"Record Path : ", 0, 1040, 1314},
                           {"Alarm Audio Path : ", 1350, 1042, 1316}};
  int row = 0;
  for (const Row& r : kRows) {
    auto* label = new QLabel(r.label);
    if (r.labelId) Named(label, r.labelId);
    auto* edit = Named(new PathEdit, r.editId);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(Named(new QPushButton("Modify"), r.buttonId), row, 2);
    ++row;
  }
  grid->setRowStretch(row, 1);
  snapshot_ = control<QLineEdit>(1041);
  recordFolder_ = control<QLineEdit>(1040);
  sound_ = control<QLineEdit>(1042);
  // Only the chooser behind button 1316 changes the sound file, so its box takes no typing.
  sound_->setReadOnly(true);
  // The folders are local settings with no APPLY slot: a typed folder reaches the record at once. Only
  // typing counts: load() fills the edits one by one, and a save between would empty the others.
  for (QLineEdit* edit : {snapshot_, recordFolder_}) connect(edit, &QLineEdit::textEdited, this, &RecordPage::save);
  connect(control<QPushButton>(1315), &QPushButton::clicked, this, [this] { OnModifyFolder(*snapshot_); });
  connect(control<QPushButton>(1314), &QPushButton::clicked, this, [this] { OnModifyFolder(*recordFolder_); });
  connect(control<QPushButton>(1316), &QPushButton::clicked, this, &RecordPage::OnModifyAlarmWav);
}

void RecordPage::load() {
  snapshot_->setText(ShownPath(record_.snapshotFolder));
  recordFolder_->setText(ShownPath(record_.recordFolder));
  sound_->setText(ShownPath(record_.alarmSoundFile));
  // The sound row's label, edit and button show together. They show only when the device has a
  // special-type slave or is a K47R, P20T or H6N family model. Hiding them leaves the record's
  // sound file as it was.
  const bool sound = context_.app.C_ControlD.HasSpecialTypeSlave() || IsK47RModel() || IsP20TModel() || IsH6NFamily();
  for (int id : {1350, 1042, 1316}) control(id)->setVisible(sound);
}

void RecordPage::save() {
  Keep(record_.snapshotFolder, *snapshot_);
  Keep(record_.recordFolder, *recordFolder_);
}

void RecordPage::OnModifyFolder(QLineEdit& edit) {
  CDlgGetPath picker(this);
  picker.SetPath(edit.text());
  if (context_.sheet.RunModal(picker) != CDlgGetPath::IDOK) return;
  // setText does not emit textEdited, so the picked folder is saved explicitly.
  edit.setText(picker.GetPath());
  save();
}

void RecordPage::OnModifyAlarmWav() {
  QFileDialog chooser(this, QString(), QString(), "WAV files (*.wav)");
  chooser.setObjectName("AlarmSoundChooser");
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  if (context_.sheet.RunModal(chooser) != QDialog::Accepted) return;
  const QStringList chosen = chooser.selectedFiles();
  // A cancelled dialog or an empty selection leaves the sound file as it was.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return;
  // The sound's box is read-only: the record keeps the chosen file, the box only shows it.
  record_.alarmSoundFile = chosen.front().toStdString();
  sound_->setText(chosen.front());
  // This save() also pushes both folder edits into the record.
  save();
}

// Registers the page under FilePath, with FilePathRecord as its values and RecordPage as its view.
const PageRegistration kFilePathPage{PageNumber::FilePath, MakePageParts<FilePathRecord, RecordPage>()};

}  // namespace tavix::sysdlg
