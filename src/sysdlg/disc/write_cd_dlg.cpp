/*
 * Runs the Write CD settings dialog for one backup. SetParameters must come first: it stores the
 * source path, splits it into folder and file name, hands the size to the writer and keeps the
 * drive list. DoModal then fills the controls from those members and runs the dialog. Clicks
 * toggle the public members and ShowMembers copies them back into the controls; Close Disc is
 * written to the settings at each click. OK takes the typed name, so TargetName() joins it to the
 * source's folder.
 */
#include "sysdlg/disc/write_cd_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractItemView>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <filesystem>

#include "gui/modal_runner.h"
#include "settings/ini_settings.h"
#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {
namespace {

// The media type that checks the CD button; any other value checks DVD.
constexpr DWORD kMediaCdType = 1;
constexpr DWORD kMediaDvdType = 786460;

// Shows a drive name too long for the box shortened in the middle, so that both its start (the
// kind of drive) and its end (an image file's name) stay readable.
class DriveComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // Draws the frame and arrow first, then draws the label again with its text elided in the middle
  // to the edit field's width. A name twice that width keeps its start and end and loses its
  // middle.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

}  // namespace

CWriteCdDlg::CWriteCdDlg(CCDWriter& writer, CIniSettings& settings, QWidget* parent)
    : QDialog(parent),
      writer_(writer),
      settings_(settings),
      m_editSource(Named(new QLineEdit(this), IDC_SOURCE_FILE)),
      m_editName(Named(new QLineEdit(this), IDC_FILE_NAME)),
      m_cbDevice(Named(new DriveComboBox(this), IDC_DEVICE)),
      m_checkCloseDisc(Named(new QCheckBox("Close Disc", this), IDC_CLOSE_DISC)),
      m_checkAppendPlayer(Named(new QCheckBox("Append Player ", this), IDC_APPEND_PLAYER)),
      m_checkImportLastSession(Named(new QCheckBox("Import Last Session", this), IDC_IMPORT_LAST_SESSION)),
      m_radioCd(Named(new QRadioButton("CD", this), IDC_CD)),
      m_radioDvd(Named(new QRadioButton("DVD", this), IDC_DVD)) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle("Write CD Setting");
  m_editSource->setReadOnly(true);
  // A read-only field looks like one.
  QPalette readOnly = m_editSource->palette();
  readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
  m_editSource->setPalette(readOnly);
  // Sized for 40 characters, so the box does not grow with long drive names; the open list elides
  // in the middle too.
  m_cbDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_cbDevice->setMinimumContentsLength(40);
  m_cbDevice->view()->setTextElideMode(Qt::ElideMiddle);
  // Never offered to the operator, kept for the dialog's contract.
  for (QWidget* hidden : {static_cast<QWidget*>(m_checkImportLastSession), static_cast<QWidget*>(m_radioCd),
                          static_cast<QWidget*>(m_radioDvd)}) {
    // Disabled as well as hidden; ShowMembers still sets their checked state from the members.
    hidden->setEnabled(false);
    hidden->hide();
  }
  auto* cancel = Named(new QPushButton("CANCEL WRITING CD", this), IDC_CANCEL_WRITING);
  auto* ok = Named(new QPushButton("OK", this), IDOK);
  ok->setDefault(true);
  // Only OK answers Enter; Cancel does not become the default when it has focus.
  cancel->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("SOURCE FILE :", this), 0, 0);
  grid->addWidget(m_editSource, 0, 1);
  grid->addWidget(m_checkCloseDisc, 0, 2);
  grid->addWidget(new QLabel("FILE NAME :", this), 1, 0);
  grid->addWidget(m_editName, 1, 1);
  grid->addWidget(m_checkAppendPlayer, 1, 2);
  grid->addWidget(new QLabel("Available Device :", this), 2, 0);
  grid->addWidget(m_cbDevice, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 240);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_cbDevice, &QComboBox::currentIndexChanged, this, &CWriteCdDlg::OnSelchangeDevice);
  connect(m_checkCloseDisc, &QCheckBox::clicked, this, &CWriteCdDlg::OnCloseDisc);
  connect(m_checkAppendPlayer, &QCheckBox::clicked, this, &CWriteCdDlg::OnAppendPlayer);
  connect(m_editName, &QLineEdit::textChanged, this, &CWriteCdDlg::OnChangeFileName);
  connect(m_radioCd, &QRadioButton::clicked, this, &CWriteCdDlg::OnCd);
  connect(m_radioDvd, &QRadioButton::clicked, this, &CWriteCdDlg::OnDvd);
  // Cancel ends with 2, the same as reject(), so Esc and the close box also count as cancelling
  // writing.
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancelled); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // The name is taken again at OK, although OnChangeFileName already follows each edit.
    m_strFileName = m_editName->text().toStdString();
    done(IDOK);
  });
}

int CWriteCdDlg::SetParameters(const std::string& sourcePath, const CCDWriter::DriveName* driveNames, int driveCount,
                               DWORD mediaType, std::uint64_t sizeBytes) {
  m_strSourceFile = sourcePath;
  m_nMediaType = mediaType;
  std::error_code ignored;
  // With an error code, absolute returns an empty path on failure, so full is empty and the name
  // and folder both come out empty.
  const std::string full = std::filesystem::absolute(sourcePath, ignored).string();
  const std::size_t slash = full.rfind('/');
  // For example, "/data/b1.bak" gives the name "b1.bak" and the folder "/data/"; a path without a
  // slash is all name with an empty folder.
  m_strFileName = slash == std::string::npos ? full : full.substr(slash + 1);
  writer_.m_dwBackupSize = sizeBytes;
  m_strTargetFolder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  // Returns 0 without storing the drives, but the source, name, folder, media type and size are
  // already set.
  if (driveCount <= 0 || driveNames == nullptr) return 0;
  m_ppszDriveNames = driveNames;
  m_nDriveCount = driveCount;
  return 1;
}

void CWriteCdDlg::OnInitDialog() {
  {
    // Blocks currentIndexChanged while the list is refilled, so OnSelchangeDevice does not run for
    // each step; the selection and tooltip are set here directly.
    const QSignalBlocker quiet(m_cbDevice);
    m_cbDevice->clear();
    for (int i = 0; i < m_nDriveCount; ++i) m_cbDevice->addItem(QString::fromUtf8(m_ppszDriveNames[i].data()));
    m_nSelectedDrive = 0;
    m_cbDevice->setCurrentIndex(m_nDriveCount > 0 ? 0 : -1);
    // The list opens wide enough for the longest name.
    int widest = 0;
    for (int i = 0; i < m_cbDevice->count(); ++i)
      widest = std::max(widest, m_cbDevice->fontMetrics().horizontalAdvance(m_cbDevice->itemText(i)));
    // Two average characters of room are added beside the widest name.
    m_cbDevice->view()->setMinimumWidth(widest + 2 * m_cbDevice->fontMetrics().averageCharWidth());
    m_cbDevice->setToolTip(m_cbDevice->currentText());
  }
  // Close Disc starts from the stored setting. Append Player starts from the member, whose value
  // is also copied to f_WriteCdAppendPlayer.
  m_bCloseDisc = settings_.m_dwWriteCDCloseOption.load() != 0 ? 1 : 0;
  f_WriteCdAppendPlayer = m_bAppendPlayer;
  m_editSource->setText(QString::fromStdString(m_strSourceFile));
  m_editSource->setToolTip(m_editSource->text());
  // The end of a long path, the file's own name, is what tells backups apart.
  m_editSource->setCursorPosition(static_cast<int>(m_editSource->text().size()));
  m_editName->setText(QString::fromStdString(m_strFileName));
  // The name is what the operator may change; the source is only shown.
  m_editName->setFocus();
  // Runs last so that the check boxes and radio buttons show the members just set.
  ShowMembers();
}

int CWriteCdDlg::DoModal(const std::function<int(QDialog&)>& runModal) {
  // The controls are filled again each time before the dialog runs.
  OnInitDialog();
  return runModal(*this);
}

void CWriteCdDlg::reject() { done(kCancelled); }

void CWriteCdDlg::ShowMembers() {
  m_checkCloseDisc->setChecked(m_bCloseDisc != 0);
  m_checkAppendPlayer->setChecked(m_bAppendPlayer != 0);
  m_checkImportLastSession->setChecked(m_bImportLastSession != 0);
  m_radioCd->setChecked(m_nMediaType == kMediaCdType);
  // Any media type other than the CD value checks DVD.
  m_radioDvd->setChecked(m_nMediaType != kMediaCdType);
}

void CWriteCdDlg::OnSelchangeDevice(int index) {
  m_nSelectedDrive = index;
  m_cbDevice->setToolTip(m_cbDevice->currentText());
}

void CWriteCdDlg::OnCloseDisc() {
  // Toggled from the member, not read from the box, then shown back. The setting is stored at
  // once, so it stays even if writing is later cancelled.
  m_bCloseDisc = m_bCloseDisc != 0 ? 0 : 1;
  settings_.m_dwWriteCDCloseOption = static_cast<DWORD>(m_bCloseDisc);
  ShowMembers();
}

void CWriteCdDlg::OnAppendPlayer() {
  m_bAppendPlayer = m_bAppendPlayer != 0 ? 0 : 1;
  // Mirrored to f_WriteCdAppendPlayer at each change as well as when the dialog opens.
  f_WriteCdAppendPlayer = m_bAppendPlayer;
  ShowMembers();
}

void CWriteCdDlg::OnChangeFileName(const QString& text) { m_strFileName = text.toStdString(); }

void CWriteCdDlg::OnCd() {
  m_nMediaType = kMediaCdType;
  ShowMembers();
}

void CWriteCdDlg::OnDvd() {
  m_nMediaType = kMediaDvdType;
  ShowMembers();
}

}  // namespace tavix::sysdlg
