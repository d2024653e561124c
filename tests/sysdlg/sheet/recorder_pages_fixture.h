#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sysdlg/sheet/pages_fixture.h"

namespace tavix::test {

// The sheet over a simulator, with what the recorder pages' tests share: the section bodies the
// simulator received and a runner that works a row editor, then presses its OK.
class RecorderPagesFixture : public PagesFixture {
 public:
  // The bodies of every "/SetSysCfg.cgi" of this option, in order.
  static std::vector<std::string> Bodies(const testsupport::Devsim& devsim, const std::string& option) {
    std::vector<std::string> found;
    for (const testsupport::DevsimRequest& request : devsim.requestsTo("/SetSysCfg.cgi"))
      if (request.param("Option") == option) found.push_back(request.body);
    return found;
  }
  // The first such body, or an empty text.
  static std::string Body(const testsupport::Devsim& devsim, const std::string& option) {
    const auto found = Bodies(devsim, option);
    return found.empty() ? std::string() : found.front();
  }

  // The next editor gets `work` done on it, then its OK pressed; `stayedOpen` says whether OK was refused.
  void answer(std::function<void(QDialog&)> work) {
    runner_->setHandler([this, work](QDialog& dialog) {
      work(dialog);
      dialog.findChild<QPushButton*>("1")->click();
      stayedOpen = dialog.result() != QDialog::Accepted;
      return dialog.result();
    });
  }
  bool stayedOpen = false;
};

}  // namespace tavix::test
