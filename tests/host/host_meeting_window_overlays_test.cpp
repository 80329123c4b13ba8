// The real host on the demo scenario, in a meeting, on one television: what a controller's
// in-meeting requests change in the picture. Share instructions put a card with the sharing key on
// the television; a phone the room calls out to comes into the meeting as a tile of its own, and
// the controller hears of the new participant.

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>

#include "jovobox_control.pb.h"
#include "platform/foundation/files.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;
using Request = pb::MeetingRequestProto;

constexpr const char* kCalledPhone = "+1 555 0123";

Envelope inMeetingRequest(Request::MeetingEventEnum code, const std::function<void(Request&)>& fill) {
  Envelope e;
  e.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  e.mutable_meetingrequest()->set_meetingevent(code);
  fill(*e.mutable_meetingrequest());
  return e;
}

class HostMeetingWindowOverlaysTest : public room::test::DemoRoomFixture {
 protected:
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match, std::chrono::seconds limit = 10s) {
    return room_.waitFor(*touch_, match, limit);
  }
  bool send(const Envelope& e) {
    room_.from = room_.heard.size();
    return touch_->send(e);
  }
  std::optional<int32_t> answerTo(int code) {
    auto e = waitFor([&](const Envelope& e) {
      return e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE && e.meetingresponse().meetingevent() == code;
    });
    if (!e || !e->meetingresponse().has_commonres()) return std::nullopt;
    return e->meetingresponse().commonres().result();
  }
  // The television's picture as the room draws it now.
  std::string television(pid_t pid) {
    if (dumpWindows(pid).empty()) return {};
    return platform::readSmallFile(folder_ + "/live/display-1.png", 64 << 20).value_or("");
  }
  static bool nearWhite(const uint8_t* p) { return p[0] >= 245 && p[1] >= 245 && p[2] >= 245; }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom room_;
};

TEST_F(HostMeetingWindowOverlaysTest, ShareInstructionsAndAPhoneCallOutShowOnTheTelevision) {
  pid_t pid = start({"--screens", folder_ + "/live", "--run-seconds", "120"}, nullptr, {{"ROOM_SCREENS", "1920x1080"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(room::test::kWeeklySync);
  ASSERT_TRUE(send(join));
  ASSERT_TRUE(waitFor(
      [](const Envelope& e) {
        return e.messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
               e.meetingnotification().meetingevent() == Request::MT_ON_CONF_READY;
      },
      30s))
      << log();
  ASSERT_TRUE(waitForLog("meeting video views posted", 10s)) << log();
  const std::string before = television(pid);
  ASSERT_FALSE(before.empty()) << log();
  EXPECT_LT(pixelShareWhere(folder_ + "/live/display-1.png", nearWhite), 0.01);

  // The laptop instructions: a white card with the sharing key over the meeting.
  ASSERT_TRUE(send(inMeetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  })));
  EXPECT_EQ(answerTo(Request::MT_TOGGLE_SHARE_INSTRUCTION), 0);
  const std::string instructions = television(pid);
  ASSERT_FALSE(instructions.empty()) << log();
  EXPECT_TRUE(instructions != before) << "the television's picture did not change";
  EXPECT_GT(pixelShareWhere(folder_ + "/live/display-1.png", nearWhite), 0.05);

  // Hidden again: the card goes.
  ASSERT_TRUE(send(inMeetingRequest(Request::MT_TOGGLE_SHARE_INSTRUCTION, [](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(false);
  })));
  EXPECT_EQ(answerTo(Request::MT_TOGGLE_SHARE_INSTRUCTION), 0);
  ASSERT_FALSE(television(pid).empty()) << log();
  EXPECT_LT(pixelShareWhere(folder_ + "/live/display-1.png", nearWhite), 0.01);
  const std::string hidden = television(pid);

  // A phone call-out: once the phone joined, the controller hears of a telephone-only participant
  // and the television shows its tile (and the room's own notice of it).
  ASSERT_TRUE(send(inMeetingRequest(Request::MT_PSTN_CALL_OUT, [](Request& r) {
    r.mutable_pstncallout()->set_phonenumber(kCalledPhone);
    r.mutable_pstncallout()->set_username("Front desk");
    r.mutable_pstncallout()->set_iscancelcallout(false);
  })));
  auto joined = waitFor(
      [](const Envelope& e) {
        if (e.messagetype() != pb::ViroDizazareMessage::MEETING_NOTIFICATION) return false;
        const auto& n = e.meetingnotification();
        if (n.onuserchanged().useraction() == pb::OnUserChangedNOT::JOINED_MEETING &&
            n.onuserchanged().meetinguserinfo().username() == kCalledPhone) {
          return true;
        }
        for (const auto& c : n.onbatchuserchanged().userchange()) {
          if (c.useraction() == pb::OnUserChangedNOT::JOINED_MEETING && c.meetinguserinfo().username() == kCalledPhone) {
            return true;
          }
        }
        return false;
      },
      20s);
  ASSERT_TRUE(joined) << log();
  const std::string withPhone = television(pid);
  ASSERT_FALSE(withPhone.empty()) << log();
  EXPECT_TRUE(withPhone != hidden) << "the television's picture did not change";
  EXPECT_NE(log().find("[ViroDizazare meeting window] a phone joined by call-out"), std::string::npos) << log();

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
