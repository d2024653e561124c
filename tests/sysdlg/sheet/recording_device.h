#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/cgi_query.h"
#include "sections/section_id.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::test {

// A sheet device that answers from a script and remembers what the sheet did, in order:
// "send 5" for a section, "fetch 5", "request 13" for another request, "box 4012", "text ...",
// "pause 3000".
class RecordingDevice : public tavix::sysdlg::SheetDevice {
 public:
  int SendSection(tavix::sections::SectionId section) override {
    const int option = static_cast<int>(section);
    events.push_back("send " + std::to_string(option));
    return failing.count(option) ? 0 : 1;
  }
  int SendRequest(BYTE command, const CCgiQuery& query, std::string*, DWORD) override {
    events.push_back("request " + std::to_string(command));
    targets.emplace_back(query.GetBuffer(), query.GetLength());
    return failingRequests ? 0 : 1;
  }
  void ShowMessage(unsigned stringId) override { events.push_back("box " + std::to_string(stringId)); }
  void ShowText(const QString& text) override { events.push_back("text " + text.toStdString()); }
  void Pause(std::uint32_t ms) override { events.push_back("pause " + std::to_string(ms)); }
  int FetchSection(tavix::sections::SectionId section) override {
    events.push_back("fetch " + std::to_string(static_cast<int>(section)));
    return failingFetches ? 0 : 1;
  }
  void ShowChannel(int channel) override { channels.push_back(channel); }
  void RunLocal(const std::function<void()>& work) override { work(); }

  std::vector<std::string> events;
  std::vector<std::string> targets;
  std::set<int> failing;  // section options whose send fails
  bool failingRequests = false;
  bool failingFetches = false;
  std::vector<int> channels;  // channels brought onto the live stream
};

}  // namespace tavix::test
