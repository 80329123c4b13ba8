// A controller joins a meeting by its personal link name instead of its number, in the whole room on
// real loopback sockets: the room takes a name of 5 to 40 characters (counted as characters, not
// bytes) and the engine finds the meeting the name belongs to; a shorter or longer name is refused
// and nothing is joined.

#include <gtest/gtest.h>

#include <string>

#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

using R = pb::PTRequestProto;

constexpr int64_t kLinked = 81234567890;

class ControllerJoinByLinkTest : public WholeRoomControllerFixture {
 protected:
  static pb::ViroDizazareMessage join(const std::string& name) {
    return ptRequest(R::PT_JOIN_MEETING, [&](R& r) { r.mutable_joinmeeting()->set_meetingnumber(name); });
  }
};

TEST_F(ControllerJoinByLinkTest, ANameOfFiveToFortyCharactersJoinsItsMeeting) {
  LogCapture log;
  auto scenario = signedInScenario();
  engine::sim::ScenarioMeeting linked;
  linked.number = kLinked;
  linked.topic = "Weekly product sync";
  linked.personalLink = "\xC3\xA9quipe";  // "équipe": 6 characters, 7 bytes
  scenario.meetings.push_back(linked);
  engine::sim::ScenarioMeeting four;
  four.number = 81234567801;
  four.personalLink = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // four characters in eight bytes
  scenario.meetings.push_back(four);
  startRoom(scenario);
  auto touch = verifiedController();

  struct Refused {
    const char* why;
    std::string name;
  };
  const Refused refused[] = {
      {"four characters, though eight bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"four letters", "sync"},
      {"forty-one characters", std::string(41, 'a')},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(answerBeforeBarrier(*touch, join(c.name)), 1);
    EXPECT_FALSE(log.contains("[SimEngine] joining meeting"));
  }

  // Six characters in seven bytes: the meeting the name belongs to is joined.
  EXPECT_EQ(answerBeforeBarrier(*touch, join("\xC3\xA9quipe")), 0);
  EXPECT_TRUE(log.contains("[SimEngine] joining meeting " + std::to_string(kLinked)));
}

}  // namespace
}  // namespace room::test
