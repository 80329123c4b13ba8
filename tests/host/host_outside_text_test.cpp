// Text nested deeper than any reader of the system goes, sent to each door of the real host from
// outside: a scenario file, the room account's own scenario, a verified controller's request over
// loopback and a line of the live input. Each is refused with its reason and the host goes on.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/live_input_writer.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class HostOutsideTextTest : public room::test::DemoRoomFixture {};

TEST_F(HostOutsideTextTest, DeepNestingIsRefusedAtEveryDoorAndTheHostGoesOn) {
  // A scenario named on the command line is the host's to refuse: it says so and ends in order.
  std::ofstream(folder_ + "/deep.json") << std::string(10240, '[');
  EXPECT_EQ(wait(start({"--scenario", folder_ + "/deep.json"})), 2);

  // The room account's own scenario, read on every start: the demo room plays instead.
  std::filesystem::create_directories(folder_ + "/defaults");
  std::ofstream(folder_ + "/defaults/scenario.json") << std::string(10240, '[');
  const std::string input = folder_ + "/input";
  const pid_t pid = start({"--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare] cannot play the scenario " + folder_ +
                             "/defaults/scenario.json: scenario is not valid JSON",
                         30s))
      << log();
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_TRUE(touch);
  room::test::HeardFromRoom heard;
  auto answered = [&](pb::PTRequestProto::PtEvent code) {
    return heard.waitFor(
        *touch,
        [code](const room::test::ControllerTestClient::Envelope& e) {
          return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().eventtype() == code;
        },
        30s);
  };
  ASSERT_TRUE(answered(pb::PTRequestProto::PT_INIT_CONNECT)) << log();

  const struct {
    const char* door;
    std::function<void()> send;
    std::string refusal;
  } doors[] = {
      {"a verified controller's usage event with 1,100 brackets for its tags",
       [&] {
         heard.from = heard.heard.size();
         ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_USAGE_TRACKING, [](auto& r) {
           r.mutable_usagetracking()->set_logtype(3);
           r.mutable_usagetracking()->set_eventtype("Controller Event");
           r.mutable_usagetracking()->set_eventsubtype("Deep");
           r.mutable_usagetracking()->set_extjson(std::string(1100, '['));
         })));
         const auto answer = answered(pb::PTRequestProto::PT_USAGE_TRACKING);
         ASSERT_TRUE(answer) << log();
         EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
       },
       "[JPRemotePTMsgHandler transportUsageLog] Test Log: parser Failed!"},
      {"a line of 3,000 brackets on the live input", [&] { room::test::LiveInputWriter::sendOnce(input, std::string(3000, '[') + "\n"); },
       "[ViroDizazare input] line refused: an event is one JSON object"},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    d.send();
    EXPECT_TRUE(waitForLog(d.refusal, 30s)) << log();
  }

  // The room goes on: the controller's next request is answered, and the host ends in order.
  heard.from = heard.heard.size();
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_LIST_MEETING,
                                                [](auto& r) { r.mutable_listmeeting(); })));
  EXPECT_TRUE(answered(pb::PTRequestProto::PT_LIST_MEETING)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
