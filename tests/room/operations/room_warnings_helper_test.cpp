// The room warnings on the manual clock: which device warnings show, in which order and for how
// long, what the room-unavailable screens list, and what comes back after a meeting.

#include "room/operations/room_warnings_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "room/screens/overlays/room_unavailable_warning.h"
#include "room/screens/screens_test_support.h"
#include "support/fake_room_warnings_host.h"

namespace room::test {
namespace {

using W = JRRoomWarningsHelper;
// Device numbers as the helper takes them: the texts asserted below tie 0 to the microphone and 1
// to the speaker.
constexpr int32_t kMic = 0;
constexpr int32_t kSpeaker = 1;
constexpr int32_t kCamera = 2;

// One helper over two fakes. Tests change the fields of `host_` directly, then make a report or a
// refresh through which the helper reads them. Tests that loop over cases put a new helper into
// `warnings_` while `host_` carries over, so each case has to set the host fields it depends on.
class RoomWarningsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    warnings_ = std::make_unique<JRRoomWarningsHelper>(host_, screens_);
  }
  void TearDown() override {
    // The helper is cleaned up and destroyed before the base fixture is taken down, while the
    // fakes it was built over still exist.
    warnings_->cleanup();
    warnings_.reset();
    ScreensTest::TearDown();
  }

  // The (device, event) pairs of a list, in order.
  template <typename List>
  static std::vector<std::pair<int32_t, int64_t>> pairs(const List& list) {
    std::vector<std::pair<int32_t, int64_t>> out;
    for (const auto& item : list) {
      // The lists differ in what they hold: `warningList()` has pointer-like entries, `issues()`
      // plain values. The choice is made at compile time, so one helper serves both.
      if constexpr (requires { item->device; }) {
        out.emplace_back(item->device, item->event);
      } else {
        out.emplace_back(item.device, item.event);
      }
    }
    return out;
  }
  using Pairs = std::vector<std::pair<int32_t, int64_t>>;

  // Counts displays that really show the room-unavailable screen: a controller without a window,
  // or with a hidden one, adds nothing.
  size_t visibleUnavailableWindows() const {
    size_t n = 0;
    for (const auto& c : warnings_->unavailableWindows()->warningControllers()) {
      if (c->window() && c->window()->isVisible()) ++n;
    }
    return n;
  }

  // Both fakes are declared before `warnings_`; members are destroyed in reverse order, so the
  // helper can't outlive them.
  FakeRoomWarningsHost host_;
  FakeScreensHost screens_;
  std::unique_ptr<JRRoomWarningsHelper> warnings_;
};

TEST_F(RoomWarningsTest, ARepeatedWarningIsRenewedAndItsRemovalStartsAgain) {
  host_.meetingInProgress = true;
  warnings_->reportDeviceSelectedRemoved(kSpeaker, "Desk Speaker");
  // The second report at 6 s replaces the text and restarts the ten seconds. Removal moves from 10
  // s to 16 s: the item is still there at 15.9 s and gone at 16.1 s.
  advanceSeconds(6);
  warnings_->reportDeviceSelectedRemoved(kSpeaker, "Ceiling Speaker");
  ASSERT_EQ(warnings_->warningList().size(), 1u);
  // This refers to the list's own entry, so it is read before the clock passes the removal.
  const auto& item = *warnings_->warningList().front();
  EXPECT_EQ(item.info, "Preferred speaker is disconnected. Please reconnect Ceiling Speaker.");
  EXPECT_EQ(item.deviceName, "Ceiling Speaker");
  EXPECT_EQ(item.delay, 10.0);
  EXPECT_EQ(item.time, clock().wallNow());
  // The first removal (due 10 s after the first push) no longer applies.
  advanceSeconds(9.9);
  EXPECT_EQ(warnings_->warningList().size(), 1u);
  advanceSeconds(0.2);
  EXPECT_TRUE(warnings_->warningList().empty());
  // The saved copy stays for after the meeting.
  EXPECT_EQ(pairs(warnings_->unhandledWarningList()), (Pairs{{kSpeaker, W::kEventSelectedRemoved}}));
}

TEST_F(RoomWarningsTest, OnlyTheDeviceWarningKindsCreateAnItem) {
  struct Case {
    int64_t event;
    bool stored;
  };
  // Of the kinds tried, 0, 2 and 20 are stored. A refused kind must enter neither the shown list
  // nor the saved one, or it would come back after a meeting.
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, false}, Case{5, false}, Case{19, false},
                       Case{20, true}}) {
    warnings_->reportErrorOfDevice(kMic, c.event);
    EXPECT_EQ(warnings_->warningList().size(), c.stored ? 1u : 0u) << "event " << c.event;
    EXPECT_EQ(warnings_->unhandledWarningList().size(), c.stored ? 1u : 0u) << "event " << c.event;
    // A fresh helper for each case: an item left by event 0 would otherwise be counted for event
    // 1, where none is expected.
    warnings_->cleanup();
    warnings_ = std::make_unique<JRRoomWarningsHelper>(host_, screens_);
  }
}

TEST_F(RoomWarningsTest, DuringAMeetingTheListShowsTheThreeMostImportantKindsFirst) {
  host_.meetingInProgress = true;
  // The reports come least important first, so the order expected below can't be the order of
  // arrival. The missing microphone and the removed speaker are the two that fall outside the
  // three places.
  warnings_->reportDevice(kMic, true);
  warnings_->reportDeviceSelectedRemoved(kSpeaker, "Desk Speaker");
  warnings_->reportDeviceHasBluetoothIssue(kMic, true);
  warnings_->reportRoboticAudioIssueOfDevice(kMic);
  warnings_->reportWarningUnauthorized(kCamera);
  EXPECT_EQ(pairs(warnings_->shownWarnings()),
            (Pairs{{kCamera, W::kEventUnauthorized}, {kMic, W::kEventAudioFailure}, {kMic, W::kEventBluetooth}}));
  ASSERT_TRUE(warnings_->warningsList4Show().has_value());
  EXPECT_EQ(warnings_->warningsList4Show()->size(), 3u);
  // No value at all, rather than an empty list, tells that the room-unavailable screens have
  // nothing to show during a meeting.
  EXPECT_FALSE(warnings_->issuesList4Show().has_value());
  EXPECT_FALSE(warnings_->isShowingUnavailableWarnings());
  // The floating window lists them; the room-unavailable screens stay away during the meeting.
  EXPECT_TRUE(warnings_->warningListWindow()->window()->isVisible());
  EXPECT_EQ(warnings_->warningListWindow()->numberOfRowsInTableView(), 3u);
  EXPECT_EQ(visibleUnavailableWindows(), 0u);
  EXPECT_GT(host_.screenSaverDismissals, 0);

  // After 10 s only the audio failure is left.
  advanceSeconds(10.1);
  EXPECT_EQ(pairs(warnings_->warningList()), (Pairs{{kMic, W::kEventAudioFailure}}));
}

TEST_F(RoomWarningsTest, AMissingDeviceHidesItsRemovedPreferredDeviceWarning) {
  warnings_->reportDeviceSelectedRemoved(kMic, "Table Mic");
  warnings_->reportDevice(kMic, true);
  // Hiding happens when the lists to show are derived: both items stay stored, and `issues()`
  // leaves out the removed preferred microphone because the same device is missing altogether.
  EXPECT_EQ(warnings_->warningList().size(), 2u);
  EXPECT_EQ(pairs(warnings_->issues()), (Pairs{{kMic, W::kEventNoDevice}}));
  EXPECT_EQ(warnings_->issues().front().info, "No microphone is detected");
  host_.meetingInProgress = true;
  // Setting the host's field doesn't call the helper; this refresh makes it work out
  // `shownWarnings()` for the meeting, where the same hiding applies.
  warnings_->refreshWarningsUiOnPageOptionUpdated();
  EXPECT_EQ(pairs(warnings_->shownWarnings()), (Pairs{{kMic, W::kEventNoDevice}}));
}

TEST_F(RoomWarningsTest, SwitchingMicrophoneAlertsOffHidesEveryMicrophoneWarningUntilSwitchedOnAgain) {
  warnings_->reportDevice(kMic, true);
  warnings_->reportRoboticAudioIssueOfDevice(kMic);
  warnings_->reportWarningUnauthorized(kMic);
  warnings_->reportDevice(kCamera, true);
  // The switch filters by device and deletes nothing: one of four items is left to show, the
  // camera's, while all four stay stored. That is why switching back on brings them back without
  // new reports.
  host_.disabled.microphone = true;
  warnings_->refreshWarningsUiOnPageOptionUpdated();
  EXPECT_EQ(pairs(warnings_->issues()), (Pairs{{kCamera, W::kEventNoDevice}}));
  EXPECT_EQ(warnings_->warningList().size(), 4u);
  host_.disabled.microphone = false;
  warnings_->refreshWarningsUiOnPageOptionUpdated();
  EXPECT_EQ(warnings_->issues().size(), 4u);
}

TEST_F(RoomWarningsTest, AnAudioFailureNeverLeavesByItselfAndComesBackAfterEveryMeeting) {
  host_.meetingInProgress = true;
  warnings_->reportRoboticAudioIssueOfDevice(kSpeaker);
  warnings_->reportDevice(kCamera, true);
  advanceSeconds(60);
  EXPECT_EQ(pairs(warnings_->warningList()), (Pairs{{kSpeaker, W::kEventAudioFailure}}));
  // The meeting ends: everything saved comes back and stays.
  host_.meetingInProgress = false;
  // The camera's item left after ten seconds, but its saved copy remained, so the list grows from
  // one item to two. Outside a meeting neither gets a timed removal, hence both outlast another 60
  // s.
  warnings_->reshowUnhandledWarnings();
  advanceSeconds(60);
  EXPECT_EQ(warnings_->warningList().size(), 2u);
  EXPECT_TRUE(warnings_->isShowingUnavailableWarnings());
  EXPECT_EQ(visibleUnavailableWindows(), 1u);
  const auto issues = warnings_->issuesList4Show();
  ASSERT_TRUE(issues.has_value());
  EXPECT_TRUE(std::any_of(issues->begin(), issues->end(),
                          [](const JMRoomWarningWindowItem& i) { return i.info == "Audio failure is detected"; }));
}

TEST_F(RoomWarningsTest, TheCertificateWarningShowsOnTheUnavailableScreensEvenSignedOutAndNeverInTheList) {
  displays(2);
  // The helper has to be told of the second display before the report; the two visible windows
  // below are one for each display.
  warnings_->displayScreenChangedOnPT();
  host_.loggedOn = false;
  warnings_->reportWarningUntrustedCertificate();
  ASSERT_TRUE(warnings_->securityList4Show().has_value());
  ASSERT_EQ(warnings_->securityList4Show()->size(), 1u);
  EXPECT_EQ(warnings_->securityList4Show()->front().event, W::kEventUntrustedCertificate);
  EXPECT_EQ(visibleUnavailableWindows(), 2u);
  EXPECT_EQ(host_.screenSaverDismissals, 1);
  host_.meetingInProgress = true;
  // The lists follow the meeting flag as soon as they are asked for, and the certificate doesn't
  // move over to the meeting's list. The windows are checked after `refreshUI()`, which applies
  // the change to them.
  EXPECT_FALSE(warnings_->securityList4Show().has_value());
  EXPECT_FALSE(warnings_->warningsList4Show().has_value());
  warnings_->refreshUI();
  EXPECT_EQ(visibleUnavailableWindows(), 0u);
}

TEST_F(RoomWarningsTest, ClearingSoonAfterTheScreenSaverWokeTheRoomKeepsTheWarningsTenSeconds) {
  struct Case {
    std::optional<double> dismissedSecondsAgo;
    bool kept;
  };
  // The limit is inclusive: a dismissal exactly 5 s ago still keeps the warnings, one 6 s ago
  // doesn't, and without a dismissal they go at once.
  for (const Case c : {Case{2.0, true}, Case{5.0, true}, Case{6.0, false}, Case{std::nullopt, false}}) {
    warnings_ = std::make_unique<JRRoomWarningsHelper>(host_, screens_);
    warnings_->reportDevice(kMic, true);
    warnings_->reportRoboticAudioIssueOfDevice(kSpeaker);
    // Reset after the reports, so that neither they nor the previous case leave a dismissal behind
    // and the last case really has none.
    host_.lastDismissal.reset();
    if (c.dismissedSecondsAgo) {
      host_.lastDismissal = clock().wallNow() - std::chrono::duration_cast<platform::Duration>(
                                                    std::chrono::duration<double>(*c.dismissedSecondsAgo));
    }
    warnings_->clearAllWarningsNow(false);
    const std::string label = c.dismissedSecondsAgo ? std::to_string(*c.dismissedSecondsAgo) : "never";
    if (!c.kept) {
      EXPECT_TRUE(warnings_->warningList().empty()) << label;
    } else {
      EXPECT_EQ(warnings_->warningList().size(), 2u) << label;
      advanceSeconds(10.1);
      // Keeping means a delayed clear: the missing microphone, which would have stayed outside a
      // meeting, is gone at 10.1 s. The audio failure is exempt from timed removal here too.
      EXPECT_EQ(pairs(warnings_->warningList()), (Pairs{{kSpeaker, W::kEventAudioFailure}})) << label;
    }
    // The saved list is never touched by clearing.
    EXPECT_EQ(warnings_->unhandledWarningList().size(), 2u) << label;
    // After the last case `TearDown` calls `cleanup()` on this same helper again, so it has to
    // bear a second call.
    warnings_->cleanup();
  }
}

TEST_F(RoomWarningsTest, ClearingNowEmptiesTheListAndReshowingAnEmptySavedListChangesNothing) {
  warnings_->reshowUnhandledWarnings();
  // With nothing saved the reshow returns without telling the host of an update.
  EXPECT_EQ(host_.warningsUpdated, 0);
  warnings_->reportDevice(kCamera, true);
  warnings_->clearAllWarningsNow(true);
  EXPECT_TRUE(warnings_->warningList().empty());
  EXPECT_EQ(visibleUnavailableWindows(), 0u);
  warnings_->reshowUnhandledWarnings();
  EXPECT_EQ(pairs(warnings_->warningList()), (Pairs{{kCamera, W::kEventNoDevice}}));
  // Outside a meeting a returning item carries -1, meaning no timed removal, where one reported in
  // a meeting carries 10.
  EXPECT_EQ(warnings_->warningList().front()->delay, -1.0);
}

TEST_F(RoomWarningsTest, AMicrophoneThatComesBackTakesDownWhatItsReturnMakesInvalid) {
  struct Case {
    bool defaultExists;
    bool healthy;
    Pairs left;
  };
  // Two independent conditions: an existing default device takes down the removed-preferred
  // warning, healthy selected audio the not-working one. With {true, false}, just not-working is
  // left for the microphone. Its no-device warning goes in every case.
  const std::vector<Case> cases{
      {false, false, {{kMic, W::kEventNotWorking}, {kMic, W::kEventSelectedRemoved}}},
      {true, false, {{kMic, W::kEventNotWorking}}},
      {false, true, {{kMic, W::kEventSelectedRemoved}}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    warnings_ = std::make_unique<JRRoomWarningsHelper>(host_, screens_);
    // Both flags go back to false before the reports, since the previous case may have left them
    // true.
    host_.defaultDeviceExists = false;
    host_.selectedAudioHealthy = false;
    warnings_->reportErrorOfDevice(kMic, W::kEventNotWorking);
    warnings_->reportDeviceSelectedRemoved(kMic, "Table Mic");
    warnings_->reportNoCallbackOfDevice(kMic);
    warnings_->reportDevice(kMic, true);
    warnings_->reportDevice(kCamera, true);
    host_.defaultDeviceExists = c.defaultExists;
    host_.selectedAudioHealthy = c.healthy;
    warnings_->reportDevice(kMic, false);
    Pairs left = c.left;
    // The camera's warning must survive each case: a returning microphone clears nothing of
    // another device.
    left.emplace_back(kCamera, W::kEventNoDevice);
    Pairs shown = pairs(warnings_->warningList());
    // The silence warning is left open for the shown list but not for the saved one, which is
    // compared below without this step and so must have lost it.
    std::erase(shown, std::pair<int32_t, int64_t>{kMic, W::kEventNoCallback});
    std::sort(shown.begin(), shown.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(shown, left) << c.defaultExists << c.healthy;
    Pairs saved = pairs(warnings_->unhandledWarningList());
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, left) << "saved " << c.defaultExists << c.healthy;
    warnings_->cleanup();
  }
}

TEST_F(RoomWarningsTest, ARepeatedSilentDeviceDuringAMeetingIsNotWarnedAgain) {
  host_.meetingInProgress = true;
  warnings_->reportNoCallbackOfDevice(kMic);
  advanceSeconds(10.1);
  EXPECT_TRUE(warnings_->warningList().empty());
  // The first item has left the shown list, but its saved copy still marks the silence as
  // reported, so this report adds nothing.
  warnings_->reportNoCallbackOfDevice(kMic);
  EXPECT_TRUE(warnings_->warningList().empty());
  // The device delivers again: the saved warning goes, so the next silence warns again.
  warnings_->clearNoCallBackWarning(kMic);
  EXPECT_TRUE(warnings_->unhandledWarningList().empty());
  warnings_->reportNoCallbackOfDevice(kMic);
  EXPECT_EQ(pairs(warnings_->warningList()), (Pairs{{kMic, W::kEventNoCallback}}));
}

}  // namespace
}  // namespace room::test
