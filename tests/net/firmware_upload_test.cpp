/*
 * Runs each of the four firmware upload jobs against a local device simulator and checks what
 * arrives and what the upload reports. The jobs send either component files or an image, in chunks
 * or as a stream. Each test first logs in through LoginWorkerProc, which sets the shared session
 * and local address that CurrentFirmwareDevice reads. It then passes a job, a device and a
 * RecordingReport to RunFirmwareUpload. The simulator logs each item it reassembles as an
 * upgrade:item request, which received() turns into type, bytes and reboot flag. Fault options
 * make the simulator answer chosen requests badly, to drive the failure paths.
 */
#include "app/firmware_device.h"
#include "net/firmware_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/login_worker.h"
#include "app/session_globals.h"
#include "net/scoped_kernel_object.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "support/devsim_fixture.h"

using tavix::app::CurrentFirmwareDevice;
using tavix::net::FirmwareComponents;
using tavix::net::FirmwareDevice;
using tavix::net::FirmwareImage;
using tavix::net::FirmwareItem;
using tavix::net::FirmwareUploadJob;
using tavix::net::FirmwareUploadReport;
using tavix::net::kFirmwareUploadDone;
using tavix::net::kFirmwareUploadFailed;
using tavix::net::RunFirmwareUpload;
using tavix::testsupport::Devsim;

namespace {

// Records every callback under one lock; the tests read the public fields only after the upload
// has returned or its thread has ended.
class RecordingReport : public FirmwareUploadReport {
 public:
  void OnUpgradeDisable() override {
    std::lock_guard guard(lock_);
    ++disables;
  }
  void SetProgress(int percent) override {
    std::lock_guard guard(lock_);
    progress.push_back(percent);
  }
  void Finished(unsigned messageId, bool endDialog) override {
    std::lock_guard guard(lock_);
    finished = std::make_pair(messageId, endDialog);
  }

  int disables = 0;
  std::vector<int> progress;
  std::optional<std::pair<unsigned, bool>> finished;

 private:
  std::mutex lock_;
};

FirmwareItem patterned(std::size_t size, int row, int seed) {
  FirmwareItem item;
  // Byte i is i * 7 + seed, truncated to a byte, so items with different seeds differ and a
  // misplaced or lost byte changes the content.
  for (std::size_t i = 0; i < size; ++i) item.data.push_back(static_cast<BYTE>(i * 7 + seed));
  // The row serves as both chunk type and stream type.
  item.chunkType = std::to_string(row);
  item.streamType = row;
  return item;
}

FirmwareComponents components(std::vector<FirmwareItem> items) {
  FirmwareComponents c;
  // The total is summed before the items are moved into place.
  for (const auto& item : items) c.totalBytes += item.data.size();
  c.items = std::move(items);
  return c;
}

FirmwareImage image(std::vector<std::pair<FirmwareItem, const char*>> records) {
  FirmwareImage i;
  for (auto& [item, type] : records) {
    item.chunkType = type;
    // KERNEL, BOOT and any other name map to stream types 0, 1 and 2, the same mapping
    // ParseFirmwareImage gives those types.
    item.streamType = std::string(type) == "KERNEL" ? 0 : std::string(type) == "BOOT" ? 1 : 2;
    // Each record adds its 4-byte header to the file size.
    i.fileSize += 4 + item.data.size();
    i.records.push_back(std::move(item));
  }
  return i;
}

class FirmwareUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Failure paths may show message boxes; the no-op sink discards their text, and TearDown
    // removes it.
    tavix::platform::setMessageBoxSink([](std::string_view) {});
  }
  void TearDown() override { tavix::platform::setMessageBoxSink(nullptr); }

  // Logs in to the simulator, which points the shared state at it.
  std::unique_ptr<Devsim> loggedIn(std::vector<std::string> args) {
    auto sim = std::make_unique<Devsim>(args);
    EXPECT_TRUE(sim->started());
    LocalIpAddress.set("127.0.0.1");
    Login login;
    login.m_Params = {"127.0.0.1", "admin", "admin", std::to_string(sim->port())};
    // LoginWorkerProc returns 1 after a successful login, which stores the session cookie the
    // uploads then send.
    EXPECT_EQ(LoginWorkerProc(login), 1u);
    return sim;
  }

  // The items the simulator put together: type, bytes, whether a reboot was asked.
  struct Received {
    std::string via, type, bytes;
    bool reboot;
  };
  static std::vector<Received> received(const Devsim& sim) {
    std::vector<Received> items;
    for (const auto& r : sim.requestsTo("upgrade:item")) {
      // via tells the chunked path from the streamed one, and Reboot counts when present, whatever
      // its value.
      items.push_back({r.param("via").value_or(""), r.param("Type").value_or(""), r.body, r.param("Reboot").has_value()});
    }
    return items;
  }
  static std::string bytesOf(const FirmwareItem& item) { return std::string(item.data.begin(), item.data.end()); }

  tavix::test::ScopedKernelObject app;
  RecordingReport report;
};

}  // namespace

TEST_F(FirmwareUpload, EveryVariantDeliversTheItemsWhole) {
  const auto kernel = patterned(2000, 0, 1);
  const auto html = patterned(1000, 5, 2);
  const auto small = patterned(100, 0, 3);
  struct Case {
    const char* name;
    FirmwareUploadJob job;
    std::vector<Received> want;
    int disables;
  };
  // In the first three cases only the last item asks for a reboot. The report's disable count is 1
  // for the files jobs and 2 for the two-record image jobs.
  const Case kCases[] = {
      {"files chunked", UploadFirmwareFilesThread(components({kernel, html})),
       {{"chunked", "0", bytesOf(kernel), false}, {"chunked", "5", bytesOf(html), true}}, 1},
      {"files streamed", StreamFirmwareFilesThread(components({kernel, html})),
       {{"stream", "0", bytesOf(kernel), false}, {"stream", "5", bytesOf(html), true}}, 1},
      {"image streamed", StreamFirmwareImageThread(image({{kernel, "KERNEL"}, {small, "HTML"}})),
       {{"stream", "0", bytesOf(kernel), false}, {"stream", "2", bytesOf(small), true}}, 2},
      // A single-chunk record carries no type on its only request.
      {"image chunked", UploadFirmwareImageThread(image({{kernel, "KERNEL"}, {small, "HTML"}})),
       {{"chunked", "KERNEL", bytesOf(kernel), false}, {"chunked", "", bytesOf(small), false}}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto sim = loggedIn({});
    RecordingReport seen;
    RunFirmwareUpload(c.job, CurrentFirmwareDevice(), seen);
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(*seen.finished, std::make_pair(kFirmwareUploadDone, true));
    EXPECT_EQ(seen.disables, c.disables);
    ASSERT_FALSE(seen.progress.empty());
    // Progress must reach 100, while the values before it depend on chunk timing.
    EXPECT_EQ(seen.progress.back(), 100);
    const auto got = received(*sim);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].via, c.want[i].via) << i;
      EXPECT_EQ(got[i].type, c.want[i].type) << i;
      EXPECT_TRUE(got[i].bytes == c.want[i].bytes) << i;
      EXPECT_EQ(got[i].reboot, c.want[i].reboot) << i;
    }
    // Exactly one keeper request is made per upload, carrying Fake=1 and the session cookie from
    // the login.
    const auto keeper = sim->requestsTo("/Getvideo.cgi");
    ASSERT_EQ(keeper.size(), 1u);
    EXPECT_EQ(keeper[0].param("Fake"), "1");
    EXPECT_EQ(keeper[0].param("Cookie"), g_szSessionID.get());
  }
}

TEST_F(FirmwareUpload, AChunkWithoutSuccessFailsTheUploadAndClosesTheDialog) {
  struct Case {
    const char* fault;
    std::size_t itemsLogged;
  };
  // Three chunks: 0 start, 1 middle, 2 last.
  constexpr Case kCases[] = {{"1=busy", 0}, {"2=close", 0}, {"0=busy", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fault);
    auto sim = loggedIn({"--upgrade-fault", c.fault});
    RecordingReport seen;
    RunFirmwareUpload(UploadFirmwareFilesThread(components({patterned(2000, 0, 1), patterned(10, 1, 1)})),
                      CurrentFirmwareDevice(), seen);
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(*seen.finished, std::make_pair(kFirmwareUploadFailed, true));
    // The leading digit of the fault names the failing chunk, so the count of /UpgradeFW.cgi
    // requests is that digit plus one; for example, 2=close gives three.
    EXPECT_EQ(received(*sim).size(), c.itemsLogged);
    // Nothing is sent after the failed chunk.
    EXPECT_EQ(sim->requestsTo("/UpgradeFW.cgi").size(), std::string(c.fault)[0] - '0' + 1u);
  }
}

TEST_F(FirmwareUpload, EachFailureClosesTheDialogOrNotAsItsThreadDoes) {
  struct Case {
    const char* name;
    FirmwareUploadJob job;
    const char* fault;  // the simulator's answer to the first upload request
    bool endsDialog;
  };
  // Two items, so a failure of the first leaves something unsent.
  const auto kernel = patterned(2000, 0, 1);
  const auto html = patterned(100, 1, 1);
  const Case kCases[] = {
      {"files chunked", UploadFirmwareFilesThread(components({kernel, html})), "0=busy", true},
      {"image chunked", UploadFirmwareImageThread(image({{kernel, "KERNEL"}, {html, "HTML"}})), "0=busy", true},
      {"files streamed", StreamFirmwareFilesThread(components({kernel, html})), "0=close", true},
      {"image streamed", StreamFirmwareImageThread(image({{kernel, "KERNEL"}, {html, "HTML"}})), "0=close", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto sim = loggedIn({"--upgrade-fault", c.fault});
    RecordingReport seen;
    RunFirmwareUpload(c.job, CurrentFirmwareDevice(), seen);
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(*seen.finished, std::make_pair(kFirmwareUploadFailed, c.endsDialog));
    // Nothing after the failed item reaches the device.
    EXPECT_TRUE(received(*sim).empty());
  }
}

TEST_F(FirmwareUpload, AKeeperThatCannotConnectFailsWithoutClosingTheDialog) {
  auto sim = loggedIn({});
  FirmwareDevice nowhere = CurrentFirmwareDevice();
  nowhere.port = 1;  // nothing listens there
  const auto bytes = patterned(10, 0, 1);
  const FirmwareUploadJob jobs[] = {
      UploadFirmwareFilesThread(components({bytes})), StreamFirmwareFilesThread(components({bytes})),
      UploadFirmwareImageThread(image({{bytes, "KERNEL"}})), StreamFirmwareImageThread(image({{bytes, "KERNEL"}}))};
  for (const auto& job : jobs) {
    RecordingReport seen;
    RunFirmwareUpload(job, nowhere, seen);
    ASSERT_TRUE(seen.finished);
    // The keeper's connection fails before any item, so OnUpgradeDisable is never called and the
    // dialog stays open.
    EXPECT_EQ(*seen.finished, std::make_pair(kFirmwareUploadFailed, false));
    EXPECT_EQ(seen.disables, 0);
  }
}

TEST_F(FirmwareUpload, AnAddressReadAsAnotherNumberReachesNoDevice) {
  auto sim = loggedIn({"--also-listen", "127.0.0.8"});
  const auto bytes = patterned(10, 0, 1);
  // Each is 127.0.0.8 to the system, where the simulator also listens.
  for (const char* text : {"0x7f.0.0.8", "0177.0.0.8", "127.0.0.010"}) {
    // 0x7f and 0177 are 127 in hex and octal, and 010 is octal 8. The upload must treat each as
    // reaching no device rather than send to the simulator's second address.
    FirmwareDevice elsewhere = CurrentFirmwareDevice();
    elsewhere.address = text;
    RecordingReport seen;
    RunFirmwareUpload(UploadFirmwareFilesThread(components({bytes})), elsewhere, seen);
    ASSERT_TRUE(seen.finished) << text;
    EXPECT_EQ(*seen.finished, std::make_pair(kFirmwareUploadFailed, false)) << text;
    EXPECT_TRUE(received(*sim).empty()) << text;
  }
  // The plain dotted form of the same address goes through, so the refusals above come from the
  // notation, not the address.
  FirmwareDevice plain = CurrentFirmwareDevice();
  plain.address = "127.0.0.8";
  RecordingReport seen;
  RunFirmwareUpload(UploadFirmwareFilesThread(components({bytes})), plain, seen);
  // Exactly one item arrives, since none of the three refused uploads delivered anything.
  ASSERT_EQ(received(*sim).size(), 1u);
  EXPECT_EQ(received(*sim)[0].bytes, bytesOf(bytes));
}

TEST_F(FirmwareUpload, AStopEndsTheUploadQuietly) {
  // The simulator stalls on chunk 1, leaving the upload waiting in the middle of the item.
  auto sim = loggedIn({"--upgrade-fault", "1=stall"});
  // 9000 bytes make ten 900-byte chunks, so the stall leaves most of the item unsent.
  const auto job = UploadFirmwareFilesThread(components({patterned(9000, 0, 1)}));
  const auto device = CurrentFirmwareDevice();
  auto worker = tavix::platform::startThread("upload", [&] { return RunFirmwareUpload(job, device, report); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits up to 30 s for the start chunk and the stalled one to reach the simulator before
  // stopping the thread.
  while (sim->requestsTo("/UpgradeFW.cgi").size() < 2 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(sim->requestsTo("/UpgradeFW.cgi").size(), 2u);
  tavix::platform::endThread(worker, 10000);
  // Ending the thread mid-upload must produce no Finished callback and deliver no item.
  EXPECT_FALSE(report.finished);
  EXPECT_TRUE(received(*sim).empty());
}

TEST_F(FirmwareUpload, AnImageOver64MiBShowsSteadyProgressToTheEnd) {
  // Each piece is written under the 10 s write time-out, which a simulator hashing 64 MiB under
  // the sanitizers on a busy machine needs whole.
  auto sim = loggedIn({});
  constexpr std::size_t kSize = (64u << 20) + 12345;
  FirmwareItem big = patterned(kSize, 0, 5);
  // FNV-1a over every byte, computed before the item is moved into the job, to compare with the
  // hash the simulator reports.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (BYTE b : big.data) hash = (hash ^ b) * 0x100000001b3ull;
  RunFirmwareUpload(StreamFirmwareImageThread(image({{std::move(big), "KERNEL"}})), CurrentFirmwareDevice(), report);
  ASSERT_TRUE(report.finished);
  EXPECT_EQ(report.finished->first, kFirmwareUploadDone);
  ASSERT_FALSE(report.progress.empty());
  // Progress never goes backwards, takes the value 50 at some point, and ends at 100.
  EXPECT_TRUE(std::is_sorted(report.progress.begin(), report.progress.end()));
  EXPECT_GE(report.progress.front(), 0);
  EXPECT_EQ(std::count(report.progress.begin(), report.progress.end(), 50) > 0, true);
  EXPECT_EQ(report.progress.back(), 100);
  // The simulator logs the item once it has hashed all of it, which can come after the
  // client's last answer: wait for the line, under a generous ceiling.
  auto items = sim->requestsTo("upgrade:item");
  // Up to 2400 waits of 50 ms, two minutes in all.
  for (int i = 0; items.empty() && i < 2400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    items = sim->requestsTo("upgrade:item");
  }
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].param("Size"), std::to_string(kSize));
  char text[17];
  // The hash is written as 16 lowercase hex digits; text holds them plus the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  EXPECT_EQ(items[0].param("Hash"), text);
}
