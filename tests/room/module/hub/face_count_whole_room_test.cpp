// Face counting in the whole room: the real hub on the simulated engine with the host's meeting window,
// on the manual clock. With the portal's face-count option on, the room captures images of a meeting
// it joins (a portalCommand join, then leave); once the room has stood idle for 18 minutes (the
// computer sleeps that long: a systemSleep event, whose time the test lets pass on the process clock
// as the host does) it has the engine count the faces and hands the count to the portal with the
// meeting's id. With the option off nothing is captured or counted.
//
// The room counts faces only with more than a fifth of its documents folder's file system free, so
// the test keeps the home folder in memory (/dev/shm) and skips where that is not possible.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/module/hub/face_count_fixture.h"

namespace room::test::face_count {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kFaceCountOption = uint64_t{1} << 27;  // of the room's option word

struct FaceCountCase {
  const char* name;
  bool optionOn;
  std::optional<int32_t> counted;  // the count the portal gets
};
void PrintTo(const FaceCountCase& c, std::ostream* os) { *os << c.name; }

class FaceCountWholeRoomTest : public FaceCountHomeFixture, public ::testing::WithParamInterface<FaceCountCase> {
 protected:
  std::optional<int32_t> countHanded() const {
    for (const auto& infos : engine_.record().roomInfos) {
      for (const auto& count : infos.peopleCounts) return count.count;
    }
    return std::nullopt;
  }
  std::string countedMeetingId() const {
    for (const auto& infos : engine_.record().roomInfos) {
      for (const auto& count : infos.peopleCounts) return count.meetingId.c_str();
    }
    return "";
  }
};

TEST_P(FaceCountWholeRoomTest, TheFacesOfAMeetingAreCountedOnceTheRoomStandsIdle) {
  const FaceCountCase& c = GetParam();
  LogCapture log;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:40", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}},
      {"at": "01:00", "type": "systemSleep", "seconds": 1100}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  if (c.optionOn) s.roomOptions |= kFaceCountOption;
  s.faceCount.supported = true;
  s.faceCount.faces = {4, 6};
  s.faceCount.computeMs = 5000;
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().activeMeetingNumber == 81234567890; }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return !hub().isEnteringOrEnteredMeeting(); }, 60s)) << "the portal's leave";
  EXPECT_FALSE(countHanded()) << "nothing is counted while the room is in use";
  ASSERT_TRUE(advanceUntil([&] { return log.contains("[SimEngine] the computer slept for 1100 s"); }, 30s));
  EXPECT_FALSE(countHanded()) << "nor in the 20 s after it";

  advance(15s);
  EXPECT_EQ(countHanded(), c.counted);
  if (c.counted) {
    EXPECT_FALSE(countedMeetingId().empty());
    EXPECT_TRUE(log.contains("[JRFaceCountHelper unRegisterTimer]")) << "no images are left to count";
    // The service's log shows what the portal received: the meeting and its count.
    EXPECT_TRUE(log.contains("[SimEngine] the portal received the room's information: meeting \"" + countedMeetingId() +
                             "\" face count " + std::to_string(*c.counted)));
  }
}

// The images go to the user's documents folder, so the free disk the room asks for is that folder's
// file system's, which may be another than the home folder's (in memory here): the documents folder
// named by the user's folder settings, or ~/Documents. The meeting's start measures it.
struct DocumentsCase {
  const char* name;
  bool namedInSettings;  // else ~/Documents, here a link to the folder
};
void PrintTo(const DocumentsCase& c, std::ostream* os) { *os << c.name; }

class FaceCountDocumentsDiskTest : public FaceCountHomeFixture, public ::testing::WithParamInterface<DocumentsCase> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    if (!documents_.empty()) std::filesystem::remove_all(documents_, ignored);
    FaceCountHomeFixture::TearDown();
  }
  static std::optional<double> freeRatio(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0 || fs.f_blocks == 0) return std::nullopt;
    return static_cast<double>(fs.f_bavail) / static_cast<double>(fs.f_blocks);
  }
  std::string documents_;
};

TEST_P(FaceCountDocumentsDiskTest, TheFreeDiskIsTheDocumentsFoldersFileSystems) {
  const DocumentsCase& c = GetParam();
  // The documents folder on the disk the tests run from, the home folder in memory.
  documents_ = (std::filesystem::current_path() / ("face-count-documents-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(documents_);
  const std::optional<double> documentsRatio = freeRatio(documents_);
  const std::optional<double> homeRatio = freeRatio(*home_);
  ASSERT_TRUE(documentsRatio && homeRatio);
  if (std::fabs(*documentsRatio - *homeRatio) < 0.02) GTEST_SKIP() << "the two file systems are as free";
  if (c.namedInSettings) {
    std::filesystem::create_directories(*home_ + "/.config");
    std::ofstream(*home_ + "/.config/user-dirs.dirs") << "# written by the desktop\n"
                                                      << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"" << documents_ << "\"\n";
  } else {
    std::filesystem::create_directory_symlink(documents_, *home_ + "/Documents");
  }

  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.roomOptions |= kFaceCountOption;
  s.faceCount.supported = true;
  s.events = scriptedEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}})");
  startWith(std::move(s));
  const std::string measured = "-[JRFaceCountHelper isDeviceSupportFaceCount] freeDiskRatio = ";
  ASSERT_TRUE(advanceUntil([&] { return log.contains(measured); }, 60s)) << "the meeting's start measures the disk";
  double logged = -1;
  for (const std::string& line : log.texts()) {
    if (const size_t at = line.find(measured); at != std::string::npos)
      logged = std::stod(line.substr(at + measured.size()));
  }
  EXPECT_NEAR(logged, *documentsRatio, 0.01) << "the home folder's is " << *homeRatio;
}

INSTANTIATE_TEST_SUITE_P(Folder, FaceCountDocumentsDiskTest,
                         ::testing::Values(DocumentsCase{"NamedInTheFolderSettings", true},
                                           DocumentsCase{"TheDefaultDocumentsFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Option, FaceCountWholeRoomTest,
                         ::testing::Values(FaceCountCase{"On", true, 4}, FaceCountCase{"Off", false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::face_count
