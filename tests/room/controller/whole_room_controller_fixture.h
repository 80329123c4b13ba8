#pragma once

// The whole room for the controller suites: the room module with its real controller link (see
// ControllerLinkFixture) and the host's meeting window registered with the bridge, so in-meeting
// requests reach a real meeting. With the helpers those suites share: a verified controller, the
// barrier (a meeting-list request, always answered), the count of answers of a kind, a meeting started.
//
//   startRoom(signedInScenario());
//   auto touch = verifiedController();
//   EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(...)), 0);

#include <memory>
#include <vector>

#include "host/meeting_window.h"
#include "room/controller/meeting_window_bridge.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {

// What answerBeforeBarrier gives when the request had no answer before the barrier's.
inline constexpr int kNoAnswer = -1;

class WholeRoomControllerFixture : public ControllerLinkFixture {
 protected:
  void SetUp() override {
    ControllerLinkFixture::SetUp();
    window_.registerWithBridge();
  }
  void TearDown() override {
    window_.unregisterFromBridge();
    ControllerLinkFixture::TearDown();
  }

  // A touch controller, connected and verified with the room's token.
  std::unique_ptr<ControllerTestClient> verifiedController() {
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    return touch;
  }

  // The room started on `scenario` with three displays, a verified touch controller that announced
  // every feature, settled, and the host's meeting window following the engine.
  std::unique_ptr<ControllerTestClient> startWithFullController(const engine::sim::Scenario& scenario) {
    startRoom(scenario, 3);
    auto touch = verifiedController();
    EXPECT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
    EXPECT_TRUE(settleRoomInProcess({touch.get()}));
    window_.follow(engine_);
    return touch;
  }

  // The barrier: a meeting-list request, which the room always answers.
  static pb::ViroDizazareMessage listRequest() {
    return ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](pb::PTRequestProto& r) { r.mutable_listmeeting(); });
  }

  // How many answers of `code` reached the controller once the room has settled.
  static int answers(ControllerTestClient& client,
                     pb::PTRequestProto::PtEvent code = pb::PTRequestProto::PT_LIST_MEETING) {
    EXPECT_TRUE(settleRoomInProcess({&client}));
    int n = 0;
    for (auto& r : client.drain()) {
      auto e = r.envelope();
      n += e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e->ptresponse().eventtype() == code;
    }
    return n;
  }

  // Sends `envelope` (a room or in-meeting request), then the barrier; the Result of the answer to
  // `envelope`'s code that came before the barrier's answer (kNoAnswer when none did; -2 when the
  // barrier's answer never came). Envelopes on the way go to `seen` when given.
  int answerBeforeBarrier(ControllerTestClient& client, const pb::ViroDizazareMessage& envelope,
                          std::vector<pb::ViroDizazareMessage>* seen = nullptr) {
    // A connection's requests are logged in full up to a count a minute; where the cases read the
    // verdict lines, the clock moves on a minute before the count is reached.
    if (paceRequestLog_ && ++exchanges_ % 20 == 0) advance(61s);
    EXPECT_TRUE(client.send(envelope));
    EXPECT_TRUE(client.send(listRequest()));
    const bool meeting = envelope.messagetype() == pb::ViroDizazareMessage::MEETING_REQUEST;
    const int code = meeting ? static_cast<int>(envelope.meetingrequest().meetingevent())
                             : static_cast<int>(envelope.ptrequest().eventtype());
    int result = kNoAnswer;
    for (int i = 0; i < 200; ++i) {
      auto e = next(client);
      if (!e) return -2;
      if (seen) seen->push_back(*e);
      if (meeting && e->messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
          e->meetingresponse().meetingevent() == code && result == kNoAnswer) {
        result = e->meetingresponse().has_commonres() ? e->meetingresponse().commonres().result() : 0;
        continue;
      }
      if (e->messagetype() != pb::ViroDizazareMessage::PT_RESPONSE) continue;
      if (e->ptresponse().eventtype() == pb::PTRequestProto::PT_LIST_MEETING) return result;
      if (!meeting && e->ptresponse().eventtype() == code && result == kNoAnswer)
        result = e->ptresponse().commonres().result();
    }
    return -2;
  }

  // Starts the signed-in room with the door's random refusal of a place drawn so that it never
  // fires: a place is refused only when the door is full, or where a test draws again.
  void startRoomWithSteadyDoor() {
    startRoom(signedInScenario());
    registry()->setRandomDraw([] { return 0.999; });
  }

  // The meeting window holds `meeting` and the room is in it.
  void startMeeting(const engine::sim::ScenarioMeeting& meeting = host::test::weeklyMeeting()) {
    meeting_ = meeting;
    window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
    ASSERT_TRUE(hub().isMeetingInProgress());
  }

  // The meeting outlives the window that points at it.
  engine::sim::ScenarioMeeting meeting_;
  host::MeetingWindow window_;
  // Set by suites that send more requests than a minute's full log lines and read those lines.
  bool paceRequestLog_ = false;
  int exchanges_ = 0;
};

}  // namespace room::test
