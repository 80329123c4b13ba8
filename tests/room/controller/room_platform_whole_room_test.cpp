// The whole room on the machine it runs on: it tells a controller that initialises which system
// that is, as the machine's os-release file names it (its NAME and VERSION_ID), on real loopback
// sockets (on most systems /etc/os-release is a link to /usr/lib/os-release, which the room must
// read all the same); the platform it names picks the television's start hint; and started under a
// low limit of open files, it raises its own limit.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "tests/room/controller/whole_room_controller_fixture.h"

namespace room::test {
namespace {

// The machine's system as os-release gives it ("NAME, VERSION_ID"), read the way any program would.
std::string machineSystem() {
  std::ifstream in("/etc/os-release");
  if (!in) in.open("/usr/lib/os-release");
  std::string line, name, version;
  const auto unquoted = [](std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    return v;
  };
  while (std::getline(in, line)) {
    if (line.rfind("NAME=", 0) == 0) name = unquoted(line.substr(5));
    if (line.rfind("VERSION_ID=", 0) == 0) version = unquoted(line.substr(11));
  }
  if (name.empty()) return {};
  return version.empty() ? name : name + ", " + version;
}

class ControllerHearsThePlatformTest : public WholeRoomControllerFixture {};

TEST_F(ControllerHearsThePlatformTest, TheInitialisationAnswerNamesTheMachinesSystem) {
  const std::string expected = machineSystem();
  if (expected.empty()) GTEST_SKIP() << "this machine has no os-release file naming its system";
  startRoom(signedInScenario());
  auto touch = verifiedController();
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  std::optional<pb::ViroDizazareMessage> answer;
  runUntil([&] {
    touch->poll();
    for (auto& r : touch->drain()) {
      auto e = r.envelope();
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT)
        answer = *e;
    }
    return answer.has_value();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->ptresponse().initconnect().ptinitinfos().platform(), expected);
}

// The platform a controller names in its initialisation picks the start hint of the idle main
// television: "iOS" in any letter case names the iPad, any other name the tablet, an empty name
// included (an empty name is a name received, not a platform never reported).
TEST_F(ControllerHearsThePlatformTest, TheStartHintNamesTheTabletForEveryPlatformButIOS) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  MeetingListViewController* list = hub().mainVideoController()->meetingListViewController();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->userGuide().text(), "Tap the iPad to start a meeting") << "before any controller says";
  const struct {
    const char* platform;
    const char* hint;
  } cases[] = {{"", "Tap the tablet to start a meeting"},
               {"iOS", "Tap the iPad to start a meeting"},
               {"Android", "Tap the tablet to start a meeting"},
               {"IOS", "Tap the iPad to start a meeting"},
               {"", "Tap the tablet to start a meeting"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("platform \"") + c.platform + "\"");
    pb::InitConnectREQ init;
    init.mutable_controllerfeaturelist()->CopyFrom(ControllerTestClient::fullFeatureList());
    init.mutable_controllerdeviceinfo()->set_platform(c.platform);
    touch->drain();
    ASSERT_TRUE(touch->sendInitConnect(init));
    bool answered = false;
    runUntil([&] {
      touch->poll();
      for (auto& r : touch->drain()) {
        auto e = r.envelope();
        answered |= e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
                    e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT;
      }
      return answered;
    });
    ASSERT_TRUE(answered);
    EXPECT_EQ(list->userGuide().text(), c.hint);
  }
}

// Started with a soft limit of 1024 open files (the hard one left as it is), the room raises the soft
// limit to the 2048 it needs for its sockets, devices and logs.
class RoomOpenFileLimitTest : public WholeRoomControllerFixture {};

TEST_F(RoomOpenFileLimitTest, ARoomStartedUnderALowLimitRaisesIt) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 2048) GTEST_SKIP() << "the hard limit is below 2048";
  struct Restore {
    rlimit limit;
    ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{saved};
  rlimit low = saved;
  low.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  startRoom(signedInScenario());
  rlimit now{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 2048u);
  EXPECT_EQ(now.rlim_max, saved.rlim_max);
}

}  // namespace
}  // namespace room::test
