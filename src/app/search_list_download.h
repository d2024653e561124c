#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/search_list_reply.h"
#include "platform/types.h"

class CCgiQuery;

namespace tavix::app {

// One "/GetSearchList.cgi" exchange: the reply body on 200, nothing on failure.
using SearchPageRequest = std::function<std::optional<std::string>(const CCgiQuery& query)>;
// The sheet's progress bar: 1 show, 2 range, 3 position, 4 hide.
using ProgressStep = std::function<void(int state, int value)>;

struct SearchListDownload {
  int messageId = 0;  // 0 a list to show, 4065 a request failed, 4110 no record
  std::vector<tavix::net::SearchListRecord> records;
};

// Fetches a disk's recordings page by page: "LAST" first, then "PREV" while the last page
// held 10 or more records and fewer than `maxNumber` arrived; a page under 10 is the
// last (after `pause`(500)). "TYPE" is sent for list types 0-4 only. A page that claims
// more bytes than it holds fails the download.
SearchListDownload DownloadSearchList(const SearchPageRequest& request, std::string_view sessionId, int hddNumber,
                                      int listType, unsigned maxNumber, const ProgressStep& progress,
                                      const std::function<void(int ms)>& pause);

}  // namespace tavix::app
