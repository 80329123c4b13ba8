// Face counting against the simulated engine's face-count manager, on the manual clock: images are
// taken during a normal video meeting and counted only after 18 minutes of idle.

#include <gtest/gtest.h>

#include "engine/sim/sim_video.h"
#include "room/operations/face_count_helper.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

// Signs a helper in, runs a meeting on the simulated engine and then steps the clock to see when
// the faces in its images are counted. The fixture plays the host: it sets the idle time, free
// disk ratio and meeting state that the helper goes by, and collects the results. A meeting with
// images waits in the engine's manager, and the helper stays on the tick source until nothing
// waits. Host state is set before the helper is notified, so that it finds the new state when it
// looks.
class FaceCountTest : public OperationsFixture {
 protected:
  void destroyObjects() override {
    if (helper_) helper_->cleanUp();
    helper_.reset();
  }
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s;
    s.joinMs = 1000;
    s.faceCount.faces = {4};
    s.faceCount.computeMs = 5000;
    return s;
  }
  engine::sim::SimFaceCountMgr& faces() { return engine().video().faceCountMgr(); }

  void signIn() {
    host_.faceCountEnabled = true;
    helper_ = std::make_unique<JRFaceCountHelper>(host_);
    helper_->onDovaBoxLoginFinshed();
  }
  // A meeting runs and is left; the helper hears both.
  void holdMeeting() {
    int32_t error = 0;
    // The join takes 1 s in the scenario, so the 2 s below complete it. A failed assertion leaves
    // only this function, not the calling test.
    ASSERT_TRUE(engine().JoinMeetingByNumber(error, "Room", 5550001, "", 0, 0));
    advanceSeconds(2);
    host_.enteringOrInMeeting = true;
    helper_->notifyOnConfReady();
    advanceSeconds(60);
    engine().leaveMeeting();
    host_.enteringOrInMeeting = false;
    helper_->notifyOnConfLeave();
  }

  std::unique_ptr<JRFaceCountHelper> helper_;
};

TEST_F(FaceCountTest, CountsAfterEighteenMinutesOfIdleAndReportsTheMeeting) {
  signIn();
  holdMeeting();
  ASSERT_EQ(faces().waitingMeetings().size(), 1u);
  EXPECT_TRUE(helper_->isTimerRegistered());
  // One second short of 18 * 60 = 1080, so ten ticks start nothing.
  host_.idleSeconds = 1079;
  advanceSeconds(10);
  EXPECT_FALSE(faces().computing());
  host_.idleSeconds = 1080;
  advanceSeconds(1);
  EXPECT_TRUE(faces().computing());
  EXPECT_TRUE(helper_->isComputingFaceCount());
  // The computation takes 5 s in the scenario, so 6 s see it finished.
  advanceSeconds(6);
  ASSERT_EQ(host_.faceCountResults.size(), 1u);
  EXPECT_EQ(host_.faceCountResults[0].first, "sim-meeting-5550001");
  EXPECT_EQ(host_.faceCountResults[0].second, 4);
  // Nothing waits any more: the helper leaves the tick source.
  EXPECT_FALSE(helper_->isTimerRegistered());
}

TEST_F(FaceCountTest, TheRoomInUseStopsAComputation) {
  signIn();
  holdMeeting();
  host_.idleSeconds = 2000;
  advanceSeconds(1);
  ASSERT_TRUE(faces().computing());
  host_.idleSeconds = 0;
  advanceSeconds(1);
  EXPECT_FALSE(faces().computing());
  EXPECT_FALSE(helper_->isComputingFaceCount());
  // Longer than the 5 s a computation takes: one that was still running would have reported by
  // now.
  advanceSeconds(10);
  EXPECT_TRUE(host_.faceCountResults.empty());
}

TEST_F(FaceCountTest, NoImagesWithoutMoreThanAFifthOfTheDiskFreeOrOutsideNormalVideoMeetings) {
  struct Case {
    std::optional<double> disk;
    bool normalVideo;
  };
  // Exactly 0.2 is not enough, an unknown ratio counts as too little, and the last case has ample
  // disk but the wrong kind of meeting.
  for (const Case& c : {Case{0.2, true}, Case{std::nullopt, true}, Case{0.9, false}}) {
    destroyObjects();
    engine().loadScenario(scenario());
    host_.diskRatio = c.disk;
    host_.normalVideoMeeting = c.normalVideo;
    signIn();
    holdMeeting();
    EXPECT_TRUE(faces().waitingMeetings().empty());
    EXPECT_FALSE(helper_->isTimerRegistered());
  }
}

TEST_F(FaceCountTest, DisablingOutsideAMeetingSwitchesTheEngineOffButNotDuringOne) {
  signIn();
  host_.enteringOrInMeeting = true;
  host_.faceCountEnabled = false;
  helper_->onUserOptionUpdated();
  EXPECT_TRUE(faces().enabled());
  host_.enteringOrInMeeting = false;
  // Switched on again first, so that the last update is a change from on to off made outside a
  // meeting.
  host_.faceCountEnabled = true;
  helper_->onUserOptionUpdated();
  host_.faceCountEnabled = false;
  helper_->onUserOptionUpdated();
  EXPECT_FALSE(faces().enabled());
}

TEST_F(FaceCountTest, SignOutSwitchesTheEngineOff) {
  signIn();
  holdMeeting();
  // The meeting held above still waits to be counted; signing out drops it.
  helper_->onDovaBoxLogoutFinished();
  EXPECT_FALSE(faces().enabled());
  EXPECT_FALSE(helper_->isTimerRegistered());
  EXPECT_TRUE(faces().waitingMeetings().empty());
}

}  // namespace
}  // namespace room::test
