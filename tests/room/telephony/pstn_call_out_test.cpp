// Phone-number call-out: numbers left outside a meeting are dialled when the conference is ready, and
// the lists of waiting and called numbers follow the meeting and the engine's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "telephony_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Pairs = std::vector<PSTNCallOutHelper::NumberAndName>;
using Numbers = std::vector<std::string>;

// Two views are checked here: what the helper itself lists as waiting or being called, and what
// arrived at the engine through the recording.
class PstnCallOutTest : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  void joinMeeting() {
    ASSERT_TRUE(facade()->joinMeetingByNumber(123456789, "Aurora", ""));
    advance(200ms);
  }
  // The numbers the engine was asked to call, and those it took.
  Numbers asked() const {
    // A request is recorded here whether or not the engine takes it, so a refused number appears
    // in this list but not in dialled().
    Numbers out;
    for (const auto& [number, notNormal] : recording_.callOuts) out.push_back(number);
    return out;
  }
  Numbers dialled() const { return recording_.record().callOuts; }

  // The helper is built with a reference to the host, so the host must be declared first: members
  // are constructed in this order and destroyed in reverse.
  room::test::RecordingTelephonyHost host_;
  PSTNCallOutHelper helper_{host_};
};

TEST_F(PstnCallOutTest, QueuedNumbersAreDialledNewestFirstWhenTheConferenceIsReady) {
  helper_.addToCallOutNumber("5550100", "Dana");
  helper_.addToCallOutNumber("5550101", "Eli");
  EXPECT_EQ(helper_.numbersToCallOut(), (Pairs{{"5550101", "Eli"}, {"5550100", "Dana"}}));
  EXPECT_TRUE(helper_.isCalling()) << "a waiting number counts before anything is called";
  EXPECT_TRUE(dialled().empty());

  joinMeeting();
  // The helper is told directly that the conference is ready, and it empties its queue in that
  // same call, so no time has to be advanced before the checks.
  helper_.notifyOnConfReady();
  EXPECT_EQ(dialled(), (Numbers{"5550101", "5550100"}));
  EXPECT_TRUE(helper_.numbersToCallOut().empty());
  EXPECT_FALSE(helper_.isCalling()) << "the numbers being called are the link's to record";
  helper_.notifyOnConfReady();
  EXPECT_EQ(dialled().size(), 2u) << "nothing is dialled twice";
}

TEST_F(PstnCallOutTest, EmptyNumbersOrNamesAreNeverQueued) {
  LogCapture capture;
  helper_.addToCallOutNumber("", "Dana");
  helper_.addToCallOutNumber("5550100", "");
  EXPECT_TRUE(helper_.numbersToCallOut().empty());
  EXPECT_FALSE(helper_.isCalling());
  EXPECT_TRUE(capture.contains("empty number or username"));
}

TEST_F(PstnCallOutTest, RemovingTakesOnlyTheSamePairAndEveryCopyOfIt) {
  helper_.addToCallOutNumber("5550100", "Dana");
  helper_.addToCallOutNumber("5550101", "Eli");
  helper_.addToCallOutNumber("5550100", "Dana");
  // Both halves of the pair are compared. "Dan" matches no entry, so three stay; "Dana" then takes
  // both copies of 5550100 and leaves just Eli, which also shows that queuing the same pair twice
  // is not merged.
  helper_.removeCallOutNumber("5550100", "Dan");
  EXPECT_EQ(helper_.numbersToCallOut().size(), 3u) << "a different user name removes nothing";
  helper_.removeCallOutNumber("5550100", "Dana");
  EXPECT_EQ(helper_.numbersToCallOut(), (Pairs{{"5550101", "Eli"}}));
}

TEST_F(PstnCallOutTest, LeavingTheMeetingClearsWaitingAndCalledNumbers) {
  helper_.addToCallOutNumber("5550100", "Dana");
  helper_.addCallingNumber("5550102");
  helper_.addCallingNumber("5550103");
  EXPECT_EQ(helper_.numbersInCalling(), (Numbers{"5550103", "5550102"}));
  // The new status takes effect when notifyCallStatusUpdated runs, so it is set before each call:
  // 2 leaves the lists alone, 0 empties both.
  host_.confStatus = 2;
  helper_.notifyCallStatusUpdated();
  EXPECT_TRUE(helper_.isCalling()) << "a status other than 0 keeps both lists";
  host_.confStatus = 0;
  helper_.notifyCallStatusUpdated();
  EXPECT_TRUE(helper_.numbersToCallOut().empty());
  EXPECT_TRUE(helper_.numbersInCalling().empty());
  EXPECT_FALSE(helper_.isCalling());
}

TEST_F(PstnCallOutTest, ANumberTheEngineRefusesAtConferenceReadyIsDroppedNotRetried) {
  helper_.addToCallOutNumber("5550100", "Dana");
  helper_.addToCallOutNumber("", "Skipped");  // refused when queued
  helper_.notifyOnConfReady();                // no meeting: the engine refuses
  // One request went out, for the number that was queued. The queue is emptied although the engine
  // refused, so the second conference-ready below finds nothing and the count stays at 1.
  EXPECT_EQ(asked(), Numbers{"5550100"});
  EXPECT_TRUE(dialled().empty()) << "the engine took nothing";
  EXPECT_TRUE(helper_.numbersToCallOut().empty());
  joinMeeting();
  helper_.notifyOnConfReady();
  EXPECT_EQ(asked().size(), 1u) << "a refused number is not retried";
}

// The room's own call-out object, as the hub creates it, hears the conference and the engine's refusals.
TEST_F(PstnCallOutTest, TheHubsCallOutDialsAtConferenceReadyAndAFailedCallOutClearsItsNumbers) {
  JMRoomControlHelper* hub = JPLoader::sharedInstance()->roomControlHelper();
  ASSERT_NE(hub, nullptr);
  PSTNCallOutHelper* pstn = hub->pstnCallOutHelper();
  ASSERT_NE(pstn, nullptr);
  facade()->setHost(hub);  // the engine adapters report to the room's hub, as in the running room

  // Recorded by hand so that the refusal has something to clear. This has to happen before
  // joinMeeting, because it is the absence of a meeting that makes the engine refuse.
  pstn->addCallingNumber("5550100");
  EXPECT_FALSE(facade()->inviteCallOutUserWithName("Dana", "5550100", true)) << "no meeting: refused";
  EXPECT_TRUE(pstn->numbersInCalling().empty()) << "the refusal forgot the number being called";

  // Queued before the conference is ready so that the hub's notification finds it. The refused
  // 5550100 never counted as dialled, which leaves this number alone in the list.
  pstn->addToCallOutNumber("5550104", "Fay");
  joinMeeting();
  hub->notifyOnConfReady();
  EXPECT_EQ(dialled(), Numbers{"5550104"});
  EXPECT_TRUE(pstn->numbersToCallOut().empty());
}

}  // namespace
