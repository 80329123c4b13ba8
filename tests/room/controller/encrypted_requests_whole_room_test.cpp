// A verified controller's requests on a room whose connections are encrypted, on the real receive
// path of the whole room: a request under the room's key runs; one the room cannot read is dropped
// when it comes from the room's own computer and closes the controller when it comes from another; a
// frame that is no message is dropped, and so is a request cut short under the room's key, whoever
// sends it (its sender holds the key). Before the room signs in, a controller that verified with the
// pairing token may encrypt with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/operations/room_idle_status_helper.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace encrypted_requests {

using Request = pb::PTRequestProto;

enum class Form { kPlain, kWebKey, kWrongKey, kNoMessage, kCutShortUnderWebKey };
enum class Outcome { kRuns, kRunsAsReceived, kDropped, kClosed };

struct Case {
  const char* name;
  const char* peer;  // 127.0.0.1 is the room's own computer
  Form form;
  Outcome outcome;
  const char* line;  // the room's line about it, or nullptr
};

constexpr const char* kNoKeyOpens = "drop an encrypted message that no key opens";
constexpr const char* kCutShort = "drop an encrypted message whose request does not parse";

class EncryptedRequestsTest : public WholeRoomControllerFixture {
 protected:
  // Sends the probe (a meeting-list request) in `form`; the client reads with the room's key afterwards.
  static bool sendIn(ControllerTestClient& client, Form form) {
    bool sent = false;
    switch (form) {
      case Form::kPlain:
        client.usePlain();
        sent = client.send(listRequest());
        break;
      case Form::kWebKey:
        client.useEncryption(kWebKey, kWebIV);
        sent = client.send(listRequest());
        break;
      case Form::kWrongKey:
        client.useEncryption("some-other-key", "some-other-vector");
        sent = client.send(listRequest());
        break;
      case Form::kNoMessage:
        sent = client.sendPayload({0x08, 0x80});  // a varint cut short
        break;
      case Form::kCutShortUnderWebKey: {
        // The request's last byte lost before it was encrypted under the room's key.
        std::string bytes = listRequest().SerializeAsString();
        bytes.pop_back();
        auto data = ControllerTestClient::encrypt(bytes, kWebKey, kWebIV);
        if (!data) return false;
        pb::ViroDizazareMessage wrapper;
        wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
        wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
        wrapper.mutable_encryptedmessage()->set_data(*data);
        const std::string framed = wrapper.SerializeAsString();
        sent = client.sendPayload(std::vector<uint8_t>(framed.begin(), framed.end()));
        break;
      }
    }
    client.useEncryption(kWebKey, kWebIV);
    return sent;
  }
};

TEST_F(EncryptedRequestsTest, AVerifiedControllersRequestRunsIsDroppedOrClosesItByWhatTheRoomCanRead) {
  startRoom(encryptedScenario());
  const Case cases[] = {
      {"under the room's key from another computer", "127.0.0.2", Form::kWebKey, Outcome::kRuns, nullptr},
      {"plain from the room's own computer", "127.0.0.1", Form::kPlain, Outcome::kRuns, nullptr},
      // The room's own computer is trusted as it is: what it sends runs as it came, and an envelope
      // that holds no readable request asks for nothing but still counts as somebody using the room.
      {"under another key from the room's own computer", "127.0.0.1", Form::kWrongKey, Outcome::kRunsAsReceived,
       nullptr},
      {"no message at all", "127.0.0.2", Form::kNoMessage, Outcome::kDropped, "drop a message that does not parse"},
      {"cut short under the room's key from another computer", "127.0.0.2", Form::kCutShortUnderWebKey,
       Outcome::kDropped, kCutShort},
      {"cut short under the room's key from the room's own computer", "127.0.0.1", Form::kCutShortUnderWebKey,
       Outcome::kDropped, kCutShort},
      {"plain from another computer", "127.0.0.2", Form::kPlain, Outcome::kClosed,
       "kill current connection!!! _connectionType = 1"},
      {"under another key from another computer", "127.0.0.2", Form::kWrongKey, Outcome::kClosed,
       "kill current connection!!! _connectionType = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto touch = connectController(c.peer);
    touch->useEncryption(kWebKey, kWebIV);
    ASSERT_TRUE(verify(*touch, kRoomToken, 1));
    ASSERT_TRUE(settleRoomInProcess({touch.get()}));  // what a new controller is sent
    touch->drain();
    LogCapture capture;
    JRRoomIdleStatusHelper& idle = *hub().roomIdleStatusHelper();
    advance(5s);
    const double lastUse = idle.lastNotIdleTime();
    ASSERT_TRUE(sendIn(*touch, c.form));
    switch (c.outcome) {
      case Outcome::kRunsAsReceived:
        EXPECT_TRUE(runUntil([&] { return idle.lastNotIdleTime() > lastUse; })) << "the room was not woken";
        ASSERT_TRUE(sendIn(*touch, Form::kWebKey));
        EXPECT_EQ(answers(*touch), 1);
        EXPECT_TRUE(link().hasControllerConnected());
        EXPECT_EQ(capture.count(kNoKeyOpens), 0);
        break;
      case Outcome::kRuns:
        EXPECT_EQ(answers(*touch), 1);
        ASSERT_FALSE(touch->history().empty());
        EXPECT_TRUE(touch->history().back().wasEncrypted);
        EXPECT_TRUE(link().hasControllerConnected());
        break;
      case Outcome::kDropped:
        // Barrier: a probe the room reads is the only one answered, on a connection still open.
        ASSERT_TRUE(sendIn(*touch, Form::kWebKey));
        EXPECT_EQ(answers(*touch), 1);
        EXPECT_TRUE(touch->poll());
        EXPECT_TRUE(link().hasControllerConnected());
        break;
      case Outcome::kClosed:
        EXPECT_TRUE(closedByRoom(*touch));
        EXPECT_FALSE(link().hasControllerConnected());
        break;
    }
    if (c.line) {
      EXPECT_EQ(capture.count(c.line), 1);
    }
    touch.reset();
    runUntil([&] { return !link().hasControllerConnected(); });
  }
}

// Before the room signs in, the pairing token a controller verified with is the key of its requests;
// one under any other key runs as it came (it asks for nothing, but wakes the room), and a plain one
// still runs.
TEST_F(EncryptedRequestsTest, BeforeSignInTheControllerMayEncryptWithThePairingToken) {
  startRoom(pairingScenario());
  auto touch = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  auto settings = [] { return ptRequest(Request::PT_GENERIC_SETTINGS, [](Request& r) { r.mutable_ptsettings(); }); };
  {
    SCOPED_TRACE("under the pairing token");
    touch->useEncryption(kPairingToken, kPairingToken);
    ASSERT_TRUE(touch->send(settings()));
    touch->usePlain();
    EXPECT_EQ(answers(*touch, Request::PT_GENERIC_SETTINGS), 1);
  }
  {
    SCOPED_TRACE("under another key, then plain");
    LogCapture capture;
    JRRoomIdleStatusHelper& idle = *hub().roomIdleStatusHelper();
    advance(5s);
    const double lastUse = idle.lastNotIdleTime();
    touch->useEncryption("some-other-key", "some-other-vector");
    ASSERT_TRUE(touch->send(settings()));
    EXPECT_TRUE(runUntil([&] { return idle.lastNotIdleTime() > lastUse; })) << "the room was not woken";
    touch->usePlain();
    ASSERT_TRUE(touch->send(settings()));
    EXPECT_EQ(answers(*touch, Request::PT_GENERIC_SETTINGS), 1);
    EXPECT_EQ(capture.count(kNoKeyOpens), 0);
    EXPECT_TRUE(touch->poll());
  }
}

// A sign-out empties the room's web settings at once, but its controllers stay connected until the
// listener closes them a second later. Whatever the room sends them in between (the sign-out's answer,
// its notice, the call status of the meeting it leaves on the way out) goes under the web key, as
// everything before it did, never in the clear; the automation controller gets its plain copy.
TEST_F(EncryptedRequestsTest, WhatTheRoomSendsAroundASignOutStaysEncryptedUntilTheClose) {
  enum class Road { kControllerAsks, kControllerAsksInAMeeting, kServiceSignsOut };
  struct SignOutCase {
    const char* name;
    Road road;
    Request::PtEvent expectedCode;  // a message of this code reaches the controllers before the close
    bool expectedIsResponse;
  };
  const SignOutCase cases[] = {
      {"the touch controller asks (request 7)", Road::kControllerAsks, Request::PT_LOGOUT, true},
      {"the touch controller asks during a meeting", Road::kControllerAsksInAMeeting, Request::PT_CALL_STATUS, false},
      {"the service signs the room out", Road::kServiceSignsOut, Request::PT_LOGOUT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto scenario = encryptedScenario();
    if (c.road == Road::kServiceSignsOut) {
      engine::sim::ScenarioEvent signOut;
      signOut.atMs = 20000;
      signOut.type = "signOut";
      scenario.events = {signOut};
    }
    engine::sim::ScenarioMeeting meeting;
    meeting.number = 81234567890;
    meeting.topic = "Weekly";
    scenario.meetings.push_back(meeting);
    startRoom(scenario);
    auto touch = connectController("127.0.0.2");
    touch->useEncryption(kWebKey, kWebIV);
    ASSERT_TRUE(verify(*touch, kRoomToken, 1));
    auto panel = connectController("127.0.0.3");
    panel->useEncryption(kWebKey, kWebIV);
    ASSERT_TRUE(verify(*panel, kRoomToken, 2));
    auto automation = connectController();  // the room's own computer: plain is its way
    ASSERT_TRUE(verify(*automation, kRoomToken, 3));
    if (c.road == Road::kControllerAsksInAMeeting) {
      ASSERT_EQ(answerBeforeBarrier(
                    *touch, ptRequest(Request::PT_JOIN_MEETING,
                                      [](Request& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); })),
                0);
      for (int i = 0; i < 40 && engine_.record().callStatus != 2; ++i) advance(500ms);
      ASSERT_EQ(engine_.record().callStatus, 2u);
      advance(1s);
    }
    ASSERT_TRUE(settleRoomInProcess({touch.get(), panel.get(), automation.get()}));
    const size_t touchBefore = touch->history().size();
    const size_t panelBefore = panel->history().size();
    const size_t automationBefore = automation->history().size();
    if (c.road == Road::kServiceSignsOut) {
      advance(20s);
    } else {
      ASSERT_TRUE(touch->send(ptRequest(Request::PT_LOGOUT, [](Request& r) { r.mutable_logoutout(); })));
    }
    ASSERT_TRUE(runUntil([&] { return !hub().isRoomLoggedOn(); }));
    for (int i = 0; i < 4; ++i) advance(500ms);
    EXPECT_TRUE(closedByRoom(*touch));
    EXPECT_TRUE(closedByRoom(*panel));
    auto check = [&](ControllerTestClient& client, size_t from, bool encrypted) {
      bool expectedSeen = false;
      for (size_t i = from; i < client.history().size(); ++i) {
        const auto& r = client.history()[i];
        const auto e = r.envelope();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(r.wasEncrypted, encrypted) << "message type " << e->messagetype() << " of "
                                             << (e->has_ptresponse()       ? e->ptresponse().eventtype()
                                                 : e->has_ptnotification() ? e->ptnotification().eventtype()
                                                                           : -1);
        if (encrypted) {
          EXPECT_TRUE(r.decrypted);
        }
        if (c.expectedIsResponse) {
          expectedSeen |=
              e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e->ptresponse().eventtype() == c.expectedCode;
        } else {
          expectedSeen |= e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                          e->ptnotification().eventtype() == c.expectedCode;
        }
      }
      EXPECT_TRUE(expectedSeen) << "no " << c.expectedCode << " before the close";
    };
    {
      SCOPED_TRACE("the touch controller");
      check(*touch, touchBefore, true);
    }
    {
      SCOPED_TRACE("the scheduling panel");
      check(*panel, panelBefore, true);
    }
    {
      SCOPED_TRACE("the automation controller");
      automation->poll();
      check(*automation, automationBefore, false);
    }
  }
}

}  // namespace encrypted_requests
}  // namespace room::test
