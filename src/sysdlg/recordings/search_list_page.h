#pragma once

#include <optional>

#include "net/dvr_hdd_reply.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/recordings/search_list_record.h"

class QComboBox;
class QLineEdit;

namespace tavix::sysdlg {

// The Search List page: a recorder disk, a list type and a maximum; "Download HDD List" fetches
// the disk's recordings page by page and opens the record list on them.
class CEventPage : public ConfigPage {
 public:
  CEventPage(SearchListRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;

  void OnDownloadList();

 private:
  void OnChangeMaxListNumber(const QString& typed);

  SearchListRecord& record_;
  const PageContext& context_;
  std::optional<tavix::net::DvrHddReply> disks_;
  QComboBox* hdd_;
  QComboBox* type_;
  QLineEdit* max_;
};

}  // namespace tavix::sysdlg
