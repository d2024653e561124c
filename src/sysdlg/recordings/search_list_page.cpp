/*
 * The Search List page edits three local settings held in a SearchListRecord: disk, list type and
 * maximum count. load fetches the device's disks and shows the saved values, and save copies the
 * widgets back into the record. Download saves, fetches the pages through DownloadSearchList with
 * progress and pauses sent to the sheet, then opens the record list modally on the result.
 */
#include "sysdlg/recordings/search_list_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "app/search_list_download.h"
#include "app/session_globals.h"
#include "gui/keys_without_input_method.h"
#include "net/cgi_command_table.h"
#include "net/recorder_page_rules.h"
#include "platform/window_message_ids.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/recordings/record_list_dialog.h"
#include "sysdlg/recordings/recorder_requests.h"
#include "sysdlg/sheet/sheet_window.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kNoHddText = 4109;
// Upper bound passed to DigitsValue on save and on typing, and the largest number load will show.
constexpr unsigned kMaxListNumber = 2048;

QComboBox* AddSearchList(QGridLayout& grid, int row, const char* label, int id) {
  auto* box = new QComboBox;
  box->setObjectName(QString::number(id));
  grid.addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
  grid.addWidget(box, row, 1);
  return box;
}

}  // namespace

CEventPage::CEventPage(SearchListRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::SearchList).templateId));
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(12);
  hdd_ = AddSearchList(*grid, 0, "HDD Number :", 1195);
  type_ = AddSearchList(*grid, 1, "List Type :", 1196);
  for (const auto& type : tavix::net::kSearchListTypes) type_->addItem(QString::fromLatin1(type.text));
  max_ = new QLineEdit;
  max_->setObjectName("1040");
  gui::TakeKeysWithoutInputMethod(*max_);
  grid->addWidget(new QLabel("Max List Number :"), 2, 0);
  grid->addWidget(max_, 2, 1);
  auto* download = new QPushButton("Download HDD List");
  download->setObjectName("1068");
  grid->addWidget(download, 3, 1, Qt::AlignLeft);
  grid->setRowStretch(4, 1);
  connect(download, &QPushButton::clicked, this, &CEventPage::OnDownloadList);
  connect(max_, &QLineEdit::textEdited, this, &CEventPage::OnChangeMaxListNumber);
  // A pick sets the changed flag, which applyLocalSettings needs before it writes the value back,
  // and saves into the record at once.
  connect(hdd_, &QComboBox::activated, this, [this] { record_.hddChanged = true; save(); });
  connect(type_, &QComboBox::activated, this, [this] { record_.listTypeChanged = true; save(); });
}

void CEventPage::load() {
  // Reset before the disk request, so a failed request leaves no type chosen and a maximum of 0 on
  // screen.
  type_->setCurrentIndex(-1);
  max_->setText("0");
  disks_ = RequestHddList(context_.device);
  if (!disks_) return;  // no disk list: the saved settings stay out of the page
  for (const auto& disk : tavix::net::HddList(*disks_)) hdd_->addItem(QString::fromStdString(disk.name));
  if (hdd_->count() == 0) {
    hdd_->setEnabled(false);
  } else {
    int saved = -1;
    const auto list = tavix::net::HddList(*disks_);
    // Matches the low byte of the saved disk number against each disk; the last match wins, and no
    // match picks the first disk. Example: a saved 0x0103 selects the disk whose number is 3.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].disk == (record_.hddNumber & 0xFF)) saved = static_cast<int>(i);
    }
    hdd_->setCurrentIndex(saved >= 0 ? saved : 0);
  }
  // The download stops at the highest number, so a larger saved one shows as that; the setting
  // itself changes only when the user types.
  max_->setText(QString::number(std::min(record_.maxNumber, kMaxListNumber)));
  type_->setCurrentIndex(record_.listType >= 0 && record_.listType < type_->count() ? record_.listType : -1);
}

void CEventPage::save() {
  // The disk is written only while a disk list is held and the current index maps to a disk, the
  // type only when one is selected, and the maximum only when DigitsValue accepts the text under
  // the 2048 limit.
  if (disks_) {
    if (auto disk = tavix::net::HddOfIndex(*disks_, hdd_->currentIndex())) record_.hddNumber = *disk;
  }
  if (type_->currentIndex() >= 0) record_.listType = type_->currentIndex();
  if (auto max = tavix::net::DigitsValue(max_->text().toStdString(), kMaxListNumber)) record_.maxNumber = *max;
}

void CEventPage::OnChangeMaxListNumber(const QString& typed) {
  // The flag is set on any edit, even one whose text DigitsValue rejects; then the record keeps
  // its number and the typed text stays.
  record_.maxChanged = true;
  auto max = tavix::net::DigitsValue(typed.toStdString(), kMaxListNumber);
  if (!max) return;
  record_.maxNumber = *max;
  max_->setText(QString::number(*max));
}

void CEventPage::OnDownloadList() {
  // Saves first because the download below reads the disk number and maximum from the record, not
  // from the widgets.
  save();
  const int hddIndex = hdd_->currentIndex();
  if (!disks_ || hddIndex < 0) {
    context_.device.ShowMessage(kNoHddText);
    return;
  }
  record_.records.clear();
  SheetDevice& device = context_.device;
  const int listType = type_->currentIndex();
  // Each page is one GetSearchList request through the device into a reply of kSearchPageCapacity
  // bytes. The low byte of the disk number and the on-screen list type go in.
  auto result = tavix::app::DownloadSearchList(
      [&device](const CCgiQuery& query) -> std::optional<std::string> {
        std::string reply;
        if (!device.SendRequest(tavix::net::kCgiGetSearchList, query, &reply, tavix::net::kSearchPageCapacity)) {
          return std::nullopt;
        }
        return reply;
      },
      g_szSessionID.get(), record_.hddNumber & 0xFF, listType, record_.maxNumber,
      [](int state, int value) { WriteProgress(state, value); }, [&device](int ms) { device.Pause(ms); });
  // Whatever records arrived are kept even when the download ends with a message; the message is
  // then shown and no list is opened.
  record_.records = std::move(result.records);
  if (result.messageId != 0) {
    device.ShowMessage(static_cast<unsigned>(result.messageId));
    return;
  }
  const QString caption = listType >= 0 ? QString::fromLatin1(tavix::net::kSearchListTypes[listType].caption) : QString();
  // The record list calls this after a pick: inside a SheetWindow it posts WM_SHOW_BACKUP_PAGE to
  // the sheet's handle, otherwise it queues a ShowPage call that runs from the event loop rather
  // than inside the callback.
  auto showBackupPage = [this] {
    if (auto* sheet = dynamic_cast<SheetWindow*>(window())) {
      tavix::platform::postMessage(sheet->handle(), WM_SHOW_BACKUP_PAGE, 0, 0);
    } else {
      QMetaObject::invokeMethod(this, [this] { context_.sheet.ShowPage(PageNumber::NetworkBackup); }, Qt::QueuedConnection);
    }
  };
  CRecordListDlg dialog(window(), record_.records, caption, static_cast<BYTE>(hddIndex), static_cast<BYTE>(listType),
                        showBackupPage);
  context_.sheet.RunModal(dialog);
}

const PageRegistration kSearchListPage{PageNumber::SearchList, MakePageParts<SearchListRecord, CEventPage>()};

}  // namespace tavix::sysdlg
