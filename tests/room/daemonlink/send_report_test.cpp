// Problem reports: the texts around a web-portal report, and the upload that stages the room's logs,
// packs them with the real zip tool into volumes and sends each volume through the engine's report
// operation, in order, leaving nothing behind when it fails.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/commonkit/file_name.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "room/daemonlink/problem_report_helper.h"
#include "room/daemonlink/send_report_helper.h"
#include "tests/support/child_program.h"
#include "tests/support/fake_send_report_host.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/scoped_machine_zone.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

// The local time zone is UTC while a test runs, so local times are known.
class UtcZone : public room::test::ScopedMachineZone {
 public:
  UtcZone() : ScopedMachineZone("UTC") {}
};

// 2026-12-13 14:05:09.007 UTC.
platform::WallTime at140509007() {
  // The value is 20800 whole days after the epoch plus 50709.007 s, and 50709 s is 14 h 5 min 9 s.
  return platform::WallTime(std::chrono::milliseconds(1797170709007LL));
}

// The case id is the room name, an underscore and the local time down to the millisecond. The
// milliseconds are not padded, so 007 ends the id as "7". The title stops at the minute.
TEST(ProblemReportTextsTest, CaseIdTitleAndBody) {
  UtcZone utc;
  std::string out;
  JPProblemReportHelper::GenerateCaseID(out, "Board Room", at140509007());
  EXPECT_EQ(out, "Board Room_14.05.09.7");
  // A null room name counts as empty, and the underscore stays.
  JPProblemReportHelper::GenerateCaseID(out, nullptr, at140509007());
  EXPECT_EQ(out, "_14.05.09.7");
  JPProblemReportHelper::GenerateTitle(out, at140509007());
  EXPECT_EQ(out, "Problem Report for Dova Rooms - 2026/12/13 14:05");
  // A body line appears when its value is given, even if it is empty; std::nullopt leaves out the
  // label as well. Here the controller version is absent, so the text goes straight from the room
  // version to the email.
  out = JPProblemReportHelperWrapper::generateBodyWithJpVersion("5.1", std::nullopt, "it@example.com", "Board Room",
                                                                "");
  EXPECT_EQ(out,
            "Dova Rooms Version: 5.1\nMain Email: it@example.com\nRoom Name: Board Room\n\nHere's more detail of the "
            "problem I encountered:\n");
  // An empty value keeps its label; the detail is written unchanged.
  out = JPProblemReportHelperWrapper::generateBodyWithJpVersion(std::nullopt, "", std::nullopt, std::nullopt,
                                                                "no sound\nat all");
  EXPECT_EQ(out, "Dova Rooms Controller Version: \n\nHere's more detail of the problem I encountered:\nno sound\nat all");
}

// The names an archive holds.
std::vector<std::string> archiveNames(const std::string& zip) {
  // zipinfo -1 prints one entry per line, folders with a slash at the end.
  std::string listing;
  room::test::runChildProgram(platform::Task::findExecutable("zipinfo"), {"-1", zip}, &listing);
  std::vector<std::string> names;
  size_t start = 0;
  // A name counts when a newline ends it. With "a\nb\n" the names are cut at 0 and 2, and the
  // search from 4 finds nothing and ends the loop.
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    names.push_back(listing.substr(start, end - start));
  }
  // Sorting makes the result independent of the order in the archive. The order is by byte, so
  // capitals come before small letters and "ZeduzadRoomsApp/" stands before "crash/".
  std::sort(names.begin(), names.end());
  return names;
}

// Runs an upload to its end (the logs are packed on a worker, the reports go from the main queue)
// and answers its outcome.
bool upload(JRSendReportHelper& reports, const std::string& address, const std::string& subject,
            const std::string& content, const std::string& caseID, int32_t type) {
  // The optional tells "no answer yet" from "answered false". The call's own return value can be
  // ignored, because a refused upload also answers through the callback.
  std::optional<bool> outcome;
  reports.uploadDovaLogs2Address(address, subject, content, caseID, type, [&](bool sent) { outcome = sent; });
  EXPECT_TRUE(waitPumpingMainQueue([&] { return outcome.has_value(); }, std::chrono::seconds(30)));
  // A timeout has already failed the expectation above and is then treated as not sent.
  return outcome.value_or(false);
}

class SendReportTest : public ::testing::Test {
 protected:
  std::string logs(const std::string& relative) const { return folder_.path("logs/" + relative); }
  // Lists what uploads have left under tmp. The logs lie beside tmp and not in it, so they never
  // appear here.
  std::vector<fs::path> uploadFolders() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path("tmp"))) found.push_back(entry.path());
    return found;
  }

  // tmp must exist before a test starts, as directory_iterator throws on a missing folder.
  void SetUp() override { fs::create_directories(folder_.path("tmp")); }

  // Declared before host_, whose initializer asks it for a path; members are built in this order
  // and destroyed in reverse.
  TempFolder folder_{"send-report"};
  FakeSendReportHost host_{folder_.path("tmp")};
};

TEST_F(SendReportTest, TheLogsAreStagedByKindPackedAndSentAsOneReport) {
  writeTextFile(logs("ZeduzadRooms/ZeduzadRooms_app_0001.log"), "room");
  // The room's and the assistant's sets as their writers name them.
  const Kit::LogFileSet roomSet = Kit::CFileName::RoomLogSet();
  const Kit::LogFileSet assistantSet = Kit::CFileName::AssistantLogSet();
  writeTextFile(roomSet.currentFile(logs("sets")), "room now");
  writeTextFile(roomSet.oldFile(logs("sets"), 1), "room before");
  writeTextFile(assistantSet.currentFile(logs("sets")), "assistant now");
  writeTextFile(logs("ZeduzadRooms/last_log_file_id.txt"), "1");
  writeTextFile(logs("assistant/ZeduzadRooms_assistant_0001.log"), "assistant");
  writeTextFile(logs("phone/zeduzadphonesip.log"), "sip");
  writeTextFile(logs("system.log"), "system");
  writeTextFile(logs("other/system.log"), "a second file of the same name");
  writeTextFile(logs("crash/dump.txt"), "crash");
  writeTextFile(logs("elsewhere/crash/dump.txt"), "a second folder of the same name");
  // The items cover each staging case: log files found by name for the room and for the assistant,
  // files of neither kind, a file that does not exist, and whole folders. The missing file must
  // not make the upload fail.
  host_.items = {logs("ZeduzadRooms/ZeduzadRooms_app_0001.log"),
                 roomSet.currentFile(logs("sets")),
                 roomSet.oldFile(logs("sets"), 1),
                 assistantSet.currentFile(logs("sets")),
                 logs("ZeduzadRooms/last_log_file_id.txt"),
                 logs("assistant/ZeduzadRooms_assistant_0001.log"),
                 logs("phone/zeduzadphonesip.log"),
                 logs("system.log"),
                 logs("other/system.log"),
                 logs("missing.log"),
                 logs("crash"),
                 logs("elsewhere/crash")};
  JRSendReportHelper reports(&host_);
  ASSERT_TRUE(upload(reports, "it@example.com", "No sound", "details", "", 65535));

  // The type given to the upload reaches the host once and unchanged.
  EXPECT_EQ(host_.masks, std::vector<int32_t>{65535});
  ASSERT_EQ(host_.reports.size(), 1u);
  const JRProblemReport& report = host_.reports[0];
  EXPECT_EQ(report.email, "it@example.com");
  EXPECT_EQ(report.toName, JRSendReportHelper::kAddresseeName);
  EXPECT_EQ(report.subject, "JR Mac - No sound");
  EXPECT_EQ(report.content, "details");
  // The upload was given an empty case id, so one is generated from the room name. rfind with
  // position 0 tests for a prefix; the rest depends on the time and is not compared.
  EXPECT_EQ(report.caseID.rfind("Board Room_", 0), 0u) << report.caseID;
  ASSERT_EQ(report.attachments.size(), 1u);
  EXPECT_EQ(fs::path(report.attachments[0]).filename(), "ZeduzadRoomsLog.zip");
  // Equal names are handled differently for files and folders: the two system.log files give one
  // entry, while the second crash folder is kept as crash1. missing.log has no entry.
  EXPECT_EQ(archiveNames(report.attachments[0]),
            (std::vector<std::string>{"ZeduzadRoomsApp/", "ZeduzadRoomsApp/ViroDizazare.1.log",
                                      "ZeduzadRoomsApp/ViroDizazare.log", "ZeduzadRoomsApp/ZeduzadRooms_app_0001.log",
                                      "ZeduzadRoomsApp/last_log_file_id.txt", "ZeduzadRoomsAssistant/",
                                      "ZeduzadRoomsAssistant/ZeduzadRoomsAssistant.log",
                                      "ZeduzadRoomsAssistant/ZeduzadRooms_assistant_0001.log",
                                      "ZeduzadRoomsAssistant/zeduzadphonesip.log", "crash/", "crash/dump.txt",
                                      "crash1/", "crash1/dump.txt", "system.log"}));
  EXPECT_EQ(reports.lastReportRequestIDGroup(), std::vector<std::string>{"req-1"});
  // The archive sits in a private folder of the upload; the staged copies moved into it.
  struct stat st {};
  ASSERT_EQ(::stat(reports.uploadFolder().c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: access for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(reports.uploadFolder() + "/ZeduzadRoomsLogUpload"));
}

// The limit itself is already too large: the folder's one file has exactly kMaxFolderBytes. The
// big folder is left out, but the upload goes on with the small one and succeeds.
TEST_F(SendReportTest, AFolderOfOnePointOneGibibyteOrMoreIsNotSent) {
  writeTextFile(logs("big/huge.bin"), "");
  fs::resize_file(logs("big/huge.bin"), JRSendReportHelper::kMaxFolderBytes);  // sparse: no disk is used
  writeTextFile(logs("small/room.log"), "room");
  host_.items = {logs("big"), logs("small")};
  JRSendReportHelper reports(&host_);
  ASSERT_TRUE(upload(reports, "", "s", "c", "case-1", 1));
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].caseID, "case-1");
  // The two staging folders for the room and the assistant are packed even when nothing was put
  // into them.
  EXPECT_EQ(archiveNames(host_.reports[0].attachments[0]),
            (std::vector<std::string>{"ZeduzadRoomsApp/", "ZeduzadRoomsAssistant/", "small/", "small/room.log"}));
}

// Incompressible bytes, so the archive really spreads over volumes.
void writeRandomFile(const std::string& path, size_t bytes) {
  // The fixed seed gives the same bytes on each run, so the number of volumes does not vary.
  std::mt19937 random(42);
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(random());
  writeTextFile(path, data);
}

// Each row: the report the engine refuses (none), what the upload answers, how many reports went.
struct VolumeRow {
  const char* name;
  // Counted from zero: 1 refuses the second report.
  std::optional<size_t> refuseAt;
  bool result;
  // Includes the refused report, since the host records it before the engine's answer counts. With
  // refuseAt 1 that makes 2.
  size_t reportsSent;
};

class SendReportVolumeTest : public SendReportTest, public ::testing::WithParamInterface<VolumeRow> {};

TEST_P(SendReportVolumeTest, VolumesAreSentInOrderUntilTheEngineRefusesOne) {
  // 150 KiB that do not compress, cut at 64 KiB, make three volumes: two full ones and a rest of
  // about 22 KiB.
  writeRandomFile(logs("room.log"), 150 * 1024);
  host_.items = {logs("room.log")};
  JRSendReportHelper reports(&host_, "64k");
  // An earlier report's ids, which a refused upload leaves as they are.
  ASSERT_TRUE(upload(reports, "", "first", "", "c", 1));
  const std::vector<std::string> earlier = reports.lastReportRequestIDGroup();
  ASSERT_EQ(earlier.size(), 3u);
  // Cleared so that the counts and names below belong to the second upload alone.
  host_.reports.clear();
  host_.refuseAt = GetParam().refuseAt;

  writeRandomFile(logs("room.log"), 150 * 1024);
  EXPECT_EQ(upload(reports, "", "second", "", "c", 1), GetParam().result);
  ASSERT_EQ(host_.reports.size(), GetParam().reportsSent);
  std::vector<std::string> names;
  for (const auto& r : host_.reports) {
    ASSERT_EQ(r.attachments.size(), 1u);
    names.push_back(fs::path(r.attachments[0]).filename().string());
  }
  // This is the order of sending: the .zip goes first, then the numbered parts, although zip gives
  // the .zip name to the last part of a split archive.
  const std::vector<std::string> all{"ZeduzadRoomsLog.zip", "ZeduzadRoomsLog.z01", "ZeduzadRoomsLog.z02"};
  // Compares with as many leading names as were sent, so one check serves both rows. The size
  // check above keeps the end within the list.
  EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(names.size())));
  if (GetParam().result) {
    // The ids continue from the first upload, which took req-1 to req-3, and replace that group
    // completely.
    EXPECT_EQ(reports.lastReportRequestIDGroup(), (std::vector<std::string>{"req-4", "req-5", "req-6"}));
    EXPECT_EQ(uploadFolders().size(), 1u);
  } else {
    // The ids of the last successful upload survive the refusal, but its archive does not: the
    // empty folder list below covers the first upload's folder too.
    EXPECT_EQ(reports.lastReportRequestIDGroup(), earlier);
    // Nothing of the failed upload is left in the temporary folder.
    EXPECT_TRUE(uploadFolders().empty());
  }
}

// The last argument turns the row's name into the test's suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Volumes, SendReportVolumeTest,
                         ::testing::Values(VolumeRow{"AllSent", std::nullopt, true, 3},
                                           VolumeRow{"SecondRefused", 1, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The archive cannot be made (here: the room cannot run programs).
TEST_F(SendReportTest, WhenPackingFailsNothingIsSentAndNothingLeft) {
  writeTextFile(logs("room.log"), "room");
  host_.items = {logs("room.log")};
  host_.runsPrograms = false;
  JRSendReportHelper reports(&host_);
  EXPECT_FALSE(upload(reports, "", "s", "c", "", 65535));
  EXPECT_TRUE(host_.reports.empty());
  EXPECT_TRUE(uploadFolders().empty());
}

TEST_F(SendReportTest, ANewUploadRemovesThePreviousArchive) {
  writeTextFile(logs("room.log"), "room");
  host_.items = {logs("room.log")};
  JRSendReportHelper reports(&host_);
  ASSERT_TRUE(upload(reports, "", "s", "c", "", 1));
  // Kept now, because uploadFolder() names the new folder after the next upload.
  const std::string first = reports.uploadFolder();
  ASSERT_TRUE(upload(reports, "", "s", "c", "", 1));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(uploadFolders().size(), 1u);
  // Unlike a refused upload, cleanup also forgets the request ids.
  reports.cleanup();
  EXPECT_TRUE(uploadFolders().empty());
  EXPECT_TRUE(reports.lastReportRequestIDGroup().empty());
}

// Packing takes as long as the logs are large; the room's main queue (its daemon heartbeat, its
// controllers, its meeting) goes on meanwhile, and the report follows once the archive is made. A
// second upload asked meanwhile is refused at once.
TEST_F(SendReportTest, TheMainQueueGoesOnWhileTheLogsArePacked) {
  writeTextFile(logs("room.log"), "room");
  host_.items = {logs("room.log")};
  // Set before the upload starts, so that the worker is sure to stop at the archive tool and the
  // checks below run while packing is unfinished.
  host_.holdArchiveTool = true;
  JRSendReportHelper reports(&host_);
  std::optional<bool> outcome;
  // True means that the upload was started, not that it was sent; the outcome comes later through
  // the callback.
  ASSERT_TRUE(reports.uploadDovaLogs2Address("", "s", "c", "", 1, [&](bool sent) { outcome = sent; }));
  EXPECT_FALSE(outcome.has_value());
  ASSERT_TRUE(waitInRealTime([&] { return host_.archiveToolAsked(); }, std::chrono::seconds(30)));
  bool ranMeanwhile = false;
  // If packing held the main queue, this posted step could not run before the tool is released.
  platform::mainQueue().post([&] { ranMeanwhile = true; });
  platform::mainQueue().poll();
  EXPECT_TRUE(ranMeanwhile);
  EXPECT_TRUE(host_.reports.empty());
  std::optional<bool> second;
  EXPECT_FALSE(reports.uploadDovaLogs2Address("", "again", "c", "", 1, [&](bool sent) { second = sent; }));
  // The callback has already run when the call returns, as the queue is not pumped between the two
  // checks.
  EXPECT_EQ(second, std::optional<bool>(false));

  host_.releaseArchiveTool();
  ASSERT_TRUE(waitPumpingMainQueue([&] { return outcome.has_value(); }, std::chrono::seconds(30)));
  EXPECT_EQ(outcome, std::optional<bool>(true));
  // The refused second upload leaves no trace: one report goes out, with the first upload's
  // subject.
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].subject, "JR Mac - s");
}

// The numbered parts are followed from z01 upwards. z03 is missing, so the list ends at z02 and
// z04 is not picked up. Without the .zip itself, or without a path, the list is empty.
TEST(SendReportVolumesTest, VolumesAreListedUntilTheFirstMissingOne) {
  TempFolder folder("volumes");
  for (const char* name : {"a.zip", "a.z01", "a.z02", "a.z04"}) writeTextFile(folder.path(name), "x");
  EXPECT_EQ(JRSendReportHelper::getUploadingZipFiles(folder.path("a.zip")),
            (std::vector<std::string>{folder.path("a.zip"), folder.path("a.z01"), folder.path("a.z02")}));
  EXPECT_TRUE(JRSendReportHelper::getUploadingZipFiles(folder.path("none.zip")).empty());
  EXPECT_TRUE(JRSendReportHelper::getUploadingZipFiles(std::nullopt).empty());
}

}  // namespace
}  // namespace room::test
