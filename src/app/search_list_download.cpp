/*
 * Fetches a disk's recording list one page per query through the caller's request function,
 * reporting to the progress callback and pausing through the caller's function. The loop ends when
 * `maxNumber` records have arrived, a page fails, or a page holds fewer than 10 records.
 */
#include "app/search_list_download.h"

#include "net/cgi_command_table.h"
#include "net/cgi_query.h"

namespace tavix::app {

SearchListDownload DownloadSearchList(const SearchPageRequest& request, std::string_view sessionId, int hddNumber,
                                      int listType, unsigned maxNumber, const ProgressStep& progress,
                                      const std::function<void(int ms)>& pause) {
  SearchListDownload result;
  progress(1, 0);
  progress(2, static_cast<int>(maxNumber));
  while (result.records.size() < maxNumber) {
    CCgiQuery query(tavix::net::kCgiGetSearchList);
    if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
    // Any page after the first asks for the previous one.
    query.AddParam("STATE", result.records.empty() ? "LAST" : "PREV");
    query.AddParam("HDD", hddNumber);
    // A negative or too large list type sends no TYPE at all.
    if (listType >= 0 && listType < static_cast<int>(std::size(tavix::net::kSearchListTypes))) {
      query.AddParam("TYPE", tavix::net::kSearchListTypes[listType].typeCode);
    }
    auto body = request(query);
    auto page = body ? tavix::net::ParseSearchListPage(*body) : std::nullopt;
    // A failed request or an unreadable page hides the bar and returns 4065 with the records
    // gathered so far.
    if (!page) {
      progress(4, 0);
      result.messageId = 4065;
      return result;
    }
    for (const auto& record : *page) {
      // With maxNumber 25 and pages of 10, the third page adds only 5.
      if (result.records.size() >= maxNumber) break;
      result.records.push_back(record);
    }
    if (!page->empty()) progress(3, static_cast<int>(result.records.size()));
    if (page->size() < 10) {
      pause(500);
      break;
    }
  }
  progress(4, 0);
  // A maxNumber of 0 skips the loop and also ends here with 4110.
  if (result.records.empty()) result.messageId = 4110;
  return result;
}

}  // namespace tavix::app
