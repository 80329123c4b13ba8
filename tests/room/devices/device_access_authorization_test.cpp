// The camera and microphone access object over a folder of device nodes: which nodes count, what a
// node the room cannot open gives, and what the warnings and the health report hear.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "room/devices/device_access_authorization_helper.h"
#include "support/fake_peripherals_host.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Access = JRDeviceAccessAuthorizationHelper;

// Runs the access object over files made to look like device nodes and compares the calls it makes
// on a recording host. The check at sign-in tries the nodes and keeps a status per media type, and
// the warnings and the health report are then made from what was kept. Tests can also put a status
// in directly through requestAuthorizationResult, which needs no nodes. A media type without a
// status reads as granted.
class DeviceAccessTest : public ::testing::Test {
 protected:
  void node(const std::string& relative, mode_t mode) {
    const std::string path = folder_.path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path).put('\0');
    // Set explicitly because the mode of a newly created file is cut down by the process's umask.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  FakePeripheralsHost host_;
  TempFolder folder_{"devnodes"};
  // Must stay below folder_: members are built in the order of declaration, and this initialiser
  // reads the folder's path.
  Access access_{[this] { return &host_; }, folder_.path("")};
};

TEST_F(DeviceAccessTest, NothingIsKnownBeforeTheFirstCheck) {
  EXPECT_TRUE(access_.accessAuthorization().empty());
  EXPECT_EQ(access_.audioAuthorizeStatus(), Access::kGranted);
  EXPECT_TRUE(access_.videoAuthorizeStatus());
}

TEST_F(DeviceAccessTest, OnlyCaptureNodesCount) {
  struct Case {
    const char* name;
    std::vector<std::string> nodes;
    std::map<std::string, int32_t> expected;
  };
  // A type with no matching node gets no entry at all, not a refused one. The last letter decides
  // for sound, c counts and p does not, and a video node needs a number after its name.
  const Case cases[] = {
      {"no nodes", {}, {}},
      {"playback and control nodes only", {"snd/pcmC0D0p", "snd/controlC0", "videoX"}, {}},
      {"a sound capture node and a video node",
       {"snd/pcmC1D0c", "video0"},
       {{Access::kMediaTypeAudio, 0}, {Access::kMediaTypeVideo, 0}}},
      {"a video node only", {"video2"}, {{Access::kMediaTypeVideo, 0}}},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so that nodes of an earlier one are not counted.
    TempFolder folder("devnodes");
    for (const auto& n : c.nodes) {
      std::filesystem::create_directories(std::filesystem::path(folder.path(n)).parent_path());
      std::ofstream(folder.path(n)).put('\0');
    }
    Access access([this] { return &host_; }, folder.path(""));
    access.onDovaBoxLoginFinshed();
    EXPECT_EQ(access.accessAuthorization(), c.expected) << c.name;
  }
}

TEST_F(DeviceAccessTest, GrantedAccessRaisesNoWarningAndReportsNo) {
  node("snd/pcmC0D0c", 0660);
  node("video0", 0660);
  access_.onDovaBoxLoginFinshed();
  EXPECT_EQ(access_.audioAuthorizeStatus(), Access::kGranted);
  EXPECT_TRUE(access_.videoAuthorizeStatus());
  // NO means nothing is wrong: the flag tells of missing access, as the YES for a refused
  // microphone shows in the next test.
  EXPECT_THAT(host_.take(), ElementsAre("reportMicrophoneAuthorization NO", "reportCameraAuthorization NO"));
}

TEST_F(DeviceAccessTest, NodesTheRoomsUserCannotOpenAreRefused) {
  const passwd* nobody = ::getpwnam("nobody");
  // Root is needed to change user, and root itself would get past the file modes.
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the nobody account";
  // Without search permission on the folders the other user could not reach even the 0666 node,
  // and the camera would read as refused.
  ASSERT_EQ(::chmod(folder_.path("").c_str(), 0755), 0);
  node("snd/pcmC0D0c", 0660);  // root's group only
  node("snd/pcmC0D1c", 0600);
  node("video0", 0600);
  node("video1", 0666);  // one camera is enough
  ASSERT_EQ(::chmod(folder_.path("snd").c_str(), 0755), 0);
  const int result = runAs(nobody->pw_uid, nobody->pw_gid, [this] {
    access_.onDovaBoxLoginFinshed();
    const auto calls = host_.take();
    // The exact list also shows that no camera warning was raised for the closed video0.
    const bool told =
        calls == std::vector<std::string>{"reportWarningUnauthorized 0", "reportMicrophoneAuthorization YES",
                                          "reportCameraAuthorization NO"};
    // The checks are folded into one number, the value the body hands back: 1 + 2 + 4 = 7, while 5
    // would mean that just the camera check failed.
    return (access_.audioAuthorizeStatus() == Access::kRefused ? 1 : 0) | (access_.videoAuthorizeStatus() ? 2 : 0) |
           (told ? 4 : 0);
  });
  EXPECT_EQ(result, 7) << "1: microphone refused, 2: camera granted, 4: warning and health report";
}

TEST_F(DeviceAccessTest, EveryStatusButGrantedWarns) {
  // A refusal and a status nobody decided both warn; the camera's answers NO to the video question.
  access_.requestAuthorizationResult(Access::kNotDetermined, Access::kMediaTypeAudio);
  access_.requestAuthorizationResult(Access::kRefused, Access::kMediaTypeVideo);
  // An empty media type leaves no trace: two warnings follow, not three.
  access_.requestAuthorizationResult(Access::kRefused, "");
  access_.showWarning();
  access_.reportDeviceAuthorization();
  EXPECT_THAT(host_.take(), ElementsAre("reportWarningUnauthorized 0", "reportWarningUnauthorized 2",
                                        "reportMicrophoneAuthorization YES", "reportCameraAuthorization YES"));
  EXPECT_EQ(access_.audioAuthorizeStatus(), Access::kNotDetermined);
  EXPECT_FALSE(access_.videoAuthorizeStatus());

  // Each check starts afresh; clean-up forgets.
  access_.checkAuthorization();
  // The folder holds no nodes, so the check leaves nothing of the statuses set by hand.
  EXPECT_TRUE(access_.accessAuthorization().empty());
  access_.requestAuthorizationResult(Access::kRefused, Access::kMediaTypeVideo);
  access_.cleanup();
  EXPECT_TRUE(access_.videoAuthorizeStatus());
}

TEST_F(DeviceAccessTest, WithoutTheRoomNothingIsTold) {
  node("video0", 0600);
  // The host is fetched through a function that may answer null, so both calls below must cope
  // without one even with a refusal to tell.
  Access access([] { return nullptr; }, folder_.path(""));
  access.requestAuthorizationResult(Access::kRefused, Access::kMediaTypeVideo);
  access.showWarning();
  access.reportDeviceAuthorization();
  EXPECT_THAT(host_.take(), IsEmpty());
}

}  // namespace
}  // namespace room::test
