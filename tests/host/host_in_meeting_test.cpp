// The real host on the demo scenario, in a meeting: a paired touch controller joins the demo
// calendar's "Weekly product sync", mutes a participant, admits the one waiting in the waiting
// room, records and stops, reads the chat the meeting's script sends, and ends the meeting for
// everyone; after each step it waits for the notifications the room sends of that change.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;
using Request = pb::MeetingRequestProto;

// The demo calendar's "Weekly product sync" and its people.
using room::test::kWeeklySync;
constexpr int32_t kDana = 501;   // co-host, speaking
constexpr int32_t kPriya = 504;  // waits in the waiting room
// The meeting's script has Dana greet everyone 20 s after the meeting is ready.
constexpr const char* kDanasGreeting = "Welcome, everyone";

Envelope meetingRequest(Request::MeetingEventEnum code, const std::function<void(Request&)>& fill) {
  Envelope e;
  e.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  e.mutable_meetingrequest()->set_meetingevent(code);
  fill(*e.mutable_meetingrequest());
  return e;
}

bool isMeetingNotification(const Envelope& e, int code) {
  return e.messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
         e.meetingnotification().meetingevent() == code;
}

bool isMeetingResponse(const Envelope& e, int code) {
  return e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE && e.meetingresponse().meetingevent() == code;
}

// A participant change as either form of the user-changed notification carries it: the single
// change, or the batch a controller that follows the participant list gets.
struct UserChange {
  int32_t userId = 0;
  int action = -1;
  std::optional<pb::MeetingUserItem> item;
};

std::vector<UserChange> userChanges(const pb::MeetingNotificationProto& n) {
  std::vector<UserChange> out;
  if (n.has_onuserchanged()) {
    const auto& c = n.onuserchanged();
    UserChange change{c.userid(), c.useraction(), std::nullopt};
    if (c.has_meetinguserinfo()) change.item = c.meetinguserinfo();
    out.push_back(change);
  }
  for (const auto& c : n.onbatchuserchanged().userchange()) {
    out.push_back({c.meetinguserinfo().userid(), c.useraction(), c.meetinguserinfo()});
  }
  return out;
}

class HostInMeetingTest : public room::test::DemoRoomFixture {
 protected:
  // Marks where the next step's envelopes begin: what came before is not searched again.
  void nextStep() { room_.from = room_.heard.size(); }

  // The first envelope since the step began that matches; it reads from the room until one does or
  // the time passes (nullopt).
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match,
                                  std::chrono::seconds timeout = 10s) {
    return room_.waitFor(*touch_, match, timeout);
  }

  std::optional<pb::MeetingNotificationProto> waitForNotification(
      int code, const std::function<bool(const pb::MeetingNotificationProto&)>& match,
      std::chrono::seconds timeout = 10s) {
    auto e = waitFor(
        [&](const Envelope& e) { return isMeetingNotification(e, code) && match(e.meetingnotification()); }, timeout);
    if (!e) return std::nullopt;
    return e->meetingnotification();
  }

  // The Result of the room's answer to the in-meeting request; nullopt when none comes.
  std::optional<int32_t> answerTo(int code) {
    auto e = waitFor([&](const Envelope& e) { return isMeetingResponse(e, code); });
    if (!e || !e->meetingresponse().has_commonres()) return std::nullopt;
    return e->meetingresponse().commonres().result();
  }

  bool send(const Envelope& e) {
    nextStep();
    return touch_->send(e);
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom room_;
};

TEST_F(HostInMeetingTest, AControllerRunsACalendarMeetingFromJoinToEnd) {
  pid_t pid = start({"--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onControllerConnected]", 10s)) << log();

  // Join: the room answers, is in the meeting, and the meeting window reports it ready.
  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(kWeeklySync);
  ASSERT_TRUE(send(join));
  auto joined = waitFor([](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           e.ptresponse().eventtype() == pb::PTRequestProto::PT_JOIN_MEETING;
  });
  ASSERT_TRUE(joined) << log();
  EXPECT_EQ(joined->ptresponse().commonres().result(), 0);
  ASSERT_TRUE(waitFor([](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_CALL_STATUS &&
           e.ptnotification().meetingstatus().status().meetingstatus() == pb::PTMeetingStatus::IN_MEETING;
  })) << log();
  ASSERT_TRUE(waitForNotification(Request::MT_ON_CONF_READY, [](const auto&) { return true; })) << log();

  {
    SCOPED_TRACE("mute Dana");
    ASSERT_TRUE(send(meetingRequest(Request::MT_MUTE_USER_AUDIO, [](Request& r) {
      r.mutable_muteuseraudio()->set_userid(kDana);
      r.mutable_muteuseraudio()->set_ismute(true);
    })));
    EXPECT_EQ(answerTo(Request::MT_MUTE_USER_AUDIO), 0);
    auto muted = waitForNotification(Request::MT_MUTE_USER_AUDIO,
                                     [](const auto& n) { return n.muteuseraudio().userid() == kDana; });
    ASSERT_TRUE(muted) << log();
    EXPECT_EQ(muted->muteuseraudio().status().state(), pb::MeetingAudioStatus::AUDIO_MUTED);
  }

  {
    SCOPED_TRACE("admit Priya from the waiting room");
    ASSERT_TRUE(send(meetingRequest(Request::MT_SILENT_MODE_ACTION, [](Request& r) {
      r.mutable_silentmodeaction()->add_userid(kPriya);
      r.mutable_silentmodeaction()->set_isputout(false);
    })));
    // The room does not answer this request: the participant change is the answer.
    std::optional<UserChange> admitted;
    ASSERT_TRUE(waitForNotification(Request::MT_ON_USER_CHANGED, [&](const auto& n) {
      for (const auto& change : userChanges(n)) {
        if (change.userId == kPriya) admitted = change;
      }
      return admitted.has_value();
    })) << log();
    EXPECT_EQ(admitted->action, pb::OnUserChangedNOT::USER_INFO_UPDATED);
    ASSERT_TRUE(admitted->item);
    EXPECT_EQ(admitted->item->username(), "Priya Das");
    EXPECT_FALSE(admitted->item->isinsilentmode());
  }

  // Recording: the room records, then stops.
  for (const bool start : {true, false}) {
    SCOPED_TRACE(start ? "start recording" : "stop recording");
    ASSERT_TRUE(send(meetingRequest(Request::MT_CONF_RECORDING, [&](Request& r) {
      r.mutable_recordconf()->set_iscloudrecording(true);
      r.mutable_recordconf()->set_isstart(start);
    })));
    EXPECT_EQ(answerTo(Request::MT_CONF_RECORDING), 0);
    auto status = waitForNotification(Request::MT_CONF_RECORDING,
                                      [](const auto& n) { return n.confrecordingstatus().has_recordinfo(); });
    ASSERT_TRUE(status) << log();
    const pb::ConfRecordingInfo& info = status->confrecordingstatus().recordinfo();
    EXPECT_EQ(info.ismeetinginrecording(), start);
    EXPECT_EQ(info.amirecording(), start);
    EXPECT_TRUE(info.canirecord());
  }

  {
    SCOPED_TRACE("chat");
    // A controller cannot write in the chat; it hears the message the script has Dana send, then
    // reads the chat from its start.
    auto sentBy = [](const pb::MeetingNotificationProto& n, int32_t sender, const std::string& text) {
      for (const auto& m : n.chatmessage().chatmessage()) {
        if (m.senderid() == sender && m.messagecontent() == text) return true;
      }
      return false;
    };
    auto greeting = waitForNotification(
        Request::MT_CHAT_MESSAGE, [&](const auto& n) { return sentBy(n, kDana, kDanasGreeting); }, 40s);
    ASSERT_TRUE(greeting) << log();
    const pb::MeetingChatMessage& heard = greeting->chatmessage().chatmessage(0);
    EXPECT_EQ(heard.senderdisplayname(), "Dana Whitfield");
    EXPECT_EQ(heard.chatmessagetype(), pb::MeetingChatMessage::ChatMsgType_to_All);
    EXPECT_FALSE(heard.isselfsend());

    ASSERT_TRUE(send(meetingRequest(Request::MT_CHAT_MESSAGE, [](Request& r) {
      r.mutable_chatmessage()->set_chatmessagestartindex(0);
      r.mutable_chatmessage()->set_chatmessagecount(10);
    })));
    EXPECT_EQ(answerTo(Request::MT_CHAT_MESSAGE), 0);
    auto list = waitForNotification(Request::MT_CHAT_MESSAGE, [](const auto&) { return true; });
    ASSERT_TRUE(list) << log();
    ASSERT_EQ(list->chatmessage().chatmessage_size(), 1);
    EXPECT_EQ(list->chatmessage().chatmessage(0).index(), 0);
    EXPECT_TRUE(sentBy(*list, kDana, kDanasGreeting));
  }

  {
    SCOPED_TRACE("end the meeting for everyone");
    ASSERT_TRUE(send(
        meetingRequest(Request::MT_EXIT_MEETING, [](Request& r) { r.mutable_exitmeeting()->set_endmeeting(true); })));
    EXPECT_EQ(answerTo(Request::MT_EXIT_MEETING), 0);
    auto exit = waitForNotification(Request::MT_EXIT_MEETING, [](const auto&) { return true; });
    ASSERT_TRUE(exit) << log();
    EXPECT_EQ(exit->exitmeeting().result(), 0);
    EXPECT_TRUE(waitFor([](const Envelope& e) {
      return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
             e.ptnotification().eventtype() == pb::PTRequestProto::PT_CALL_STATUS &&
             e.ptnotification().meetingstatus().status().meetingstatus() == pb::PTMeetingStatus::NOT_IN_MEETING;
    })) << log();
    EXPECT_TRUE(waitForLog("[SimEngine] left the meeting", 10s)) << log();
  }

  touch_.reset();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
