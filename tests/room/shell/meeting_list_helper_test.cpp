// The meeting-list helper, its action object and the delete confirmation against the simulated
// engine's meeting list and history, in the room module as the host runs it: what reaches the list
// window (only while the legacy main window is loaded), the row questions, the user actions and
// where the confirmation stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_meetings.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/meeting_item_deleting_confirm.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/transcode_launcher.h"
#include "support/fake_shell_host.h"
#include "support/recording_desktop_workspace.h"

namespace {

using namespace std::chrono_literals;
using appkit::Rect;
using Calls = std::vector<std::string>;

// The start is fixed at 60 minutes ahead so that each meeting counts as upcoming; a test that
// needs a webinar has to pass the last argument.
engine::sim::ScenarioMeeting meeting(int64_t number, std::string topic, bool webinar = false) {
  engine::sim::ScenarioMeeting m;
  m.number = number;
  m.topic = std::move(topic);
  m.startsInMinutes = 60;
  m.webinar = webinar;
  return m;
}

// The desktop meeting list window, writing down what the helper calls on it. A row is a view whose
// name is the meeting number it shows.
class RecordingListWindow : public JMMeetingListControlProtocol {
 public:
  // Writes one line per call: two meetings give "refresh 111222333 444555666", an empty list gives
  // a bare "refresh", and a null item would show up as 0 instead of crashing the test.
  void refreshAfterMeetingListReady(const std::vector<std::shared_ptr<JPMeetingItemAdapter>>& items) override {
    std::string line = "refresh";
    for (const auto& item : items) line += " " + std::to_string(item ? item->getMeetingNumber() : 0);
    calls.push_back(line);
  }
  void onListMeetingFailed(int32_t result) override { calls.push_back("failed " + std::to_string(result)); }
  void startLoadingAnimation() override { calls.push_back("loading"); }
  void onSelectMeetingListTabView() override { calls.push_back("select tab"); }
  // Counts the question even for a null row, so a test can prove that the helper did not ask at
  // all. The name must start with digits, because std::stoll throws on anything else.
  int64_t getSelectedMeetingNumber(const appkit::View* row) const override {
    ++numberQuestions;
    return row ? std::stoll(row->name()) : kNoRow;
  }
  // Stays at 0 until a test sets it, which stands for a list without a first meeting.
  int64_t getFirstMeetingNumberOnUpcomingList() const override { return first; }
  void updateIncomingMeetingStatusOnList(int64_t active, int32_t status) override {
    calls.push_back("status " + std::to_string(active) + " " + std::to_string(status));
  }

  // Holds the calls in the order they came. Tests clear it between steps so that each expectation
  // covers one step alone.
  Calls calls;
  int64_t first = 0;
  // Mutable because the question it counts is a const method.
  mutable int numberQuestions = 0;
};

class MeetingListHelperTest : public room::test::AdapterTest {
 protected:
  // Keeps the base scenario and replaces its meetings. Their order here is the order in which the
  // expected "refresh" lines name them, and the second one is the webinar.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.meetings = {meeting(111222333, "Design review"), meeting(444555666, "All hands", true)};
    return s;
  }
  // The adapters are bound and the room signed in before the helper exists, so the helper starts
  // against a working engine. The window is attached in every test; whether calls reach it then
  // depends on host_.mainWindowAvailable, which each test sets for itself.
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    signIn();
    PTTranscodeLauncher::setWorkspaceForTesting(&desktop_);
    helper_ = std::make_unique<JPMeetingListHelper>(host_, desktop_);
    helper_->setMeetingListController(&window_);
  }
  // The helper goes first, while the window, host and desktop it was given still exist. The
  // launcher's workspace is static and would otherwise point into a destroyed fixture, and the
  // screen frames are put back because one test replaces them.
  void TearDown() override {
    helper_.reset();
    PTTranscodeLauncher::setWorkspaceForTesting(nullptr);
    appkit::Screen::resetToDefault();
    AdapterTest::TearDown();
  }
  // The result is dereferenced unchecked, so this relies on recording_ handing out the simulated
  // helper itself.
  engine::sim::SimMeetingHelper& engineMeetings() {
    return *dynamic_cast<engine::sim::SimMeetingHelper*>(recording_.GetMeetingHelper());
  }
  // The temporary stream is closed at the end of its statement, so the file is on disk when the
  // path is returned. Its content is a single letter: it only has to exist.
  std::string file(const std::string& name) {
    const std::string path = files_.path(name);
    std::ofstream(path) << "x";
    return path;
  }

  // Must stay declared before desktop_, whose initializer reads files_.root(); members are built
  // in declaration order.
  room::test::TempFolder files_{"meeting-list"};
  room::test::FakeShellHost host_;
  room::test::RecordingDesktopWorkspace desktop_{files_.root()};
  RecordingListWindow window_;
  std::unique_ptr<JPMeetingListHelper> helper_;
};

// SetUp did attach a window, yet the helper reports no controller: the attached window is withheld
// as long as the host has no main window.
TEST_F(MeetingListHelperTest, WithoutTheLegacyMainWindowNothingReachesTheListAndRowsAnswerNo) {
  appkit::View row("111222333");
  EXPECT_EQ(helper_->meetingListController(), nullptr);
  helper_->refreshMeetingList();
  // Gives the engine's answer time to arrive, so the empty call list below shows that the answer
  // was dropped and not merely still on its way.
  advance(100ms);
  JPPTSinkEventHandler::notifyObject(kNoti_PT_List_Meeting, platform::Value(3));
  helper_->onCallStatusChanged(2);
  helper_->onSelectMeetingListTabView();
  EXPECT_FALSE(helper_->isTodaysMeeting(&row));
  EXPECT_FALSE(helper_->isRecurringMeeting(&row));
  EXPECT_FALSE(helper_->isFirstMeetingNumberOnUpcomingList(&row));
  EXPECT_TRUE(window_.calls.empty());
  // The rows were answered with no before their number was even looked up in the window.
  EXPECT_EQ(window_.numberQuestions, 0);
}

TEST_F(MeetingListHelperTest, ListResultsReachTheWindowWhileTheMainWindowIsLoaded) {
  host_.mainWindowAvailable = true;
  helper_->refreshMeetingList();
  advance(100ms);
  // The list arrives as one refresh carrying both meetings, in scenario order.
  EXPECT_EQ(window_.calls, Calls{"refresh 111222333 444555666"});

  window_.calls.clear();
  // A result other than 0 is passed on as a failure with its number, and no refresh goes with it.
  JPPTSinkEventHandler::notifyObject(kNoti_PT_List_Meeting, platform::Value(5));
  EXPECT_EQ(window_.calls, Calls{"failed 5"});

  // A failed update or deletion still shows the whole list as the engine has it.
  window_.calls.clear();
  // Each notification carries result 1, a failure, and still causes one refresh, hence two equal
  // lines. There is no wait before the check because the observers run within the post.
  for (const char* name : {kNoti_PT_Update_Meeting, kNoti_PT_Delete_Meeting}) {
    platform::NotificationCenter::defaultCenter().post(
        name, nullptr, platform::Dictionary{{kParam_PT_Scheduler_Result, platform::Value(1)}});
  }
  EXPECT_EQ(window_.calls, (Calls{"refresh 111222333 444555666", "refresh 111222333 444555666"}));
}

TEST_F(MeetingListHelperTest, AnEmptyListIsDeliveredAsEmpty) {
  host_.mainWindowAvailable = true;
  for (int64_t number : {111222333, 444555666}) helper_->onDeleteMeeting(number);
  advance(100ms);
  // Drops the lines that the two deletions themselves caused, so that what follows comes from the
  // list result alone.
  window_.calls.clear();
  JPPTSinkEventHandler::notifyObject(kNoti_PT_List_Meeting, platform::Value(0));
  // The window is still called when nothing is left; without that call it would go on showing the
  // deleted meetings.
  EXPECT_EQ(window_.calls, Calls{"refresh"});
}

TEST_F(MeetingListHelperTest, DeletingAMeetingAsksTheEngineAndRefreshesWhenItAnswers) {
  host_.mainWindowAvailable = true;
  helper_->onDeleteMeeting(111222333);
  // The loading state is reported at once, before the engine has answered; the refresh follows
  // after the wait and lacks the deleted meeting.
  EXPECT_EQ(window_.calls, Calls{"loading"});
  advance(100ms);
  EXPECT_EQ(window_.calls, (Calls{"loading", "refresh 444555666"}));
}

TEST_F(MeetingListHelperTest, RowQuestionsAskTheEngineForTheRowsMeeting) {
  host_.mainWindowAvailable = true;
  // The four rows cover no meeting (0), an ordinary one, a webinar, and a number that the engine's
  // list does not hold.
  appkit::View zero("0"), design("111222333"), webinar("444555666"), unknown("999");
  EXPECT_FALSE(helper_->isTodaysMeeting(&zero));
  EXPECT_FALSE(helper_->isWebinarMeetingID(&design));
  EXPECT_TRUE(helper_->isWebinarMeetingID(&webinar));
  EXPECT_FALSE(helper_->isPersonalMeetingID(&unknown));

  EXPECT_FALSE(helper_->isRecurringMeeting(&design));
  // The type is set through the adapter, and the helper's next answer for the same number reflects
  // it, so the helper reads the current item and not a copy from an earlier question.
  auto item = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(111222333);
  // Of the types 2, 3 and 4, just 3 counts as recurring; the neighbours on both sides are tried so
  // that a range check would fail here.
  for (int32_t type : {2, 4}) {
    item->setScheduleType(type);
    EXPECT_FALSE(helper_->isRecurringMeeting(&design)) << type;
  }
  item->setScheduleType(3);
  EXPECT_TRUE(helper_->isRecurringMeeting(&design));

  // Both numbers are 0 here, the row's and the window's first, so a plain comparison would answer
  // yes; 0 has to be ruled out separately.
  EXPECT_FALSE(helper_->isFirstMeetingNumberOnUpcomingList(&zero)) << "an empty list has no first meeting";
  window_.first = 111222333;
  EXPECT_TRUE(helper_->isFirstMeetingNumberOnUpcomingList(&design));
  EXPECT_FALSE(helper_->isFirstMeetingNumberOnUpcomingList(&webinar));
}

TEST_F(MeetingListHelperTest, CallStatusChangesCarryTheActiveMeetingNumber) {
  host_.mainWindowAvailable = true;
  // Before joining there is no active meeting, so the window gets number 0 together with the
  // status.
  helper_->onCallStatusChanged(0);
  ASSERT_TRUE(JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->joinMeetingByNumber(111222333, "Aurora", ""));
  advance(100ms);
  helper_->onCallStatusChanged(2);
  // Each line holds the active meeting first and the status second. The caller passes just the
  // status; the helper adds the number, which changes from 0 to 111222333 through the join.
  EXPECT_EQ(window_.calls, (Calls{"status 0 0", "status 111222333 2"}));
  EXPECT_EQ(helper_->getActiveMeetingNumber(), 111222333);
}

// The main window flag is left unset: neither way of editing depends on the list window being
// reachable. Each number must turn up on one side alone, so a webinar sent to both would fail.
TEST_F(MeetingListHelperTest, EditingAWebinarGoesToTheEngineAndAnyOtherMeetingToTheMainWindow) {
  helper_->onEditMeeting(444555666);
  helper_->onEditMeeting(111222333);
  EXPECT_EQ(recording_.record().editedWebinars, std::vector<int64_t>{444555666});
  EXPECT_EQ(host_.calls, Calls{"edit 111222333"});
}

TEST_F(MeetingListHelperTest, CopyingPutsTheInvitationOnThePasteboard) {
  helper_->onCopyURL(111222333);
  const auto text = appkit::Pasteboard::general().stringForType(appkit::Pasteboard::kStringType);
  // Stops here when nothing was copied, as the next line dereferences the optional.
  ASSERT_TRUE(text.has_value());
  // Checks just the join path with the meeting number and leaves the rest of the invitation's
  // wording open.
  EXPECT_NE(text->find("/j/111222333"), std::string::npos) << *text;
}

TEST_F(MeetingListHelperTest, DeletingAHistoryEntryAsksTheEngineAndListsTheHistoryAgainEvenWhenRefused) {
  engineMeetings().addHistory(111222333, "Design review", 1700000000, 30);
  advance(100ms);
  ASSERT_EQ(helper_->getMeetingHistoryArray().size(), 1u);
  // A history entry is deleted by its own ID, not by the number of its meeting, so the ID is read
  // back from the list.
  const int64_t id = helper_->getMeetingHistoryArray()[0]->getHistoryID();
  int listed = 0;
  // Registered after the entry was added, so the count covers the two deletions. The callback
  // holds a reference to the local counter and must be removed before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(this, kNoti_PT_List_History,
                                                            [&](const platform::Notification&) { ++listed; });
  helper_->onDeleteHistory(id);
  helper_->onDeleteHistory(id);  // gone already: the engine refuses
  advance(100ms);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(helper_->getMeetingHistoryArray().empty());
  // One listing per request: the second deletion finds nothing to delete, yet the history is
  // listed again.
  EXPECT_EQ(listed, 2);
}

TEST_F(MeetingListHelperTest, RecordingsArePlayedAndRevealedOnlyWhenTheirFileExists) {
  std::ofstream(files_.path("Transcode")) << "x";
  const std::string recording = file("meeting.mp4");
  const std::string gone = files_.path("gone.mp4");
  helper_->onPlayRecording("");
  helper_->onRevealRecording("");
  EXPECT_TRUE(host_.calls.empty()) << "an empty path is no request";

  helper_->onPlayRecording(gone);
  helper_->onRevealRecording(gone);
  // Playing and revealing each tell the user once about the missing file, and the checks below
  // show that neither goes on to the desktop.
  EXPECT_EQ(host_.calls, (Calls{"info This file does not exist.", "info This file does not exist."}));
  EXPECT_TRUE(desktop_.launches.empty());
  EXPECT_TRUE(desktop_.revealed.empty());

  helper_->onPlayRecording(recording);
  helper_->onRevealRecording(recording);
  ASSERT_EQ(desktop_.launches.size(), 1u);
  // Uses at() so that a launch with too few arguments throws instead of reading past the end. The
  // recording's path comes last.
  EXPECT_EQ(desktop_.launches[0].args.at(1), "1") << "played";
  EXPECT_EQ(desktop_.launches[0].args.back(), recording);
  EXPECT_EQ(desktop_.revealed, Calls{recording});
}

TEST_F(MeetingListHelperTest, TheDeleteConfirmationAsksAboutTheItemAndDeletesIt) {
  host_.mainWindowAvailable = true;
  // The confirmation exists before it is first shown, and the same object serves each later
  // showing, so one reference is enough for the whole test.
  JMMeetingItemDeletingConfirm& confirm = *helper_->deleteConfirm();
  // The second argument decides what the first one means: with true it is a meeting number, with
  // false a history ID. The question text and the deletion that follows both depend on it.
  helper_->showDeleteingItemConfirmWindow(111222333, true);
  EXPECT_EQ(confirm.infoText().text(), "Do you want to delete this meeting?");
  EXPECT_TRUE(confirm.window()->isVisible());
  EXPECT_EQ(confirm.window()->level(), 8);
  confirm.cancelButton().performClick();
  EXPECT_FALSE(confirm.window()->isVisible());
  EXPECT_EQ(window_.calls, Calls{}) << "cancel deletes nothing";

  // Cancel closed the window, so it is shown again before the delete button is pressed.
  helper_->showDeleteingItemConfirmWindow(111222333, true);
  confirm.deleteButton().performClick();
  advance(100ms);
  EXPECT_EQ(window_.calls, (Calls{"loading", "refresh 444555666"}));
  EXPECT_FALSE(confirm.window()->isVisible());

  engineMeetings().addHistory(444555666, "All hands", 1700000000, 30);
  advance(100ms);
  // The history ID is passed this time; the meeting number 444555666 would not name the entry.
  const int64_t id = helper_->getMeetingHistoryArray()[0]->getHistoryID();
  helper_->showDeleteingItemConfirmWindow(id, false);
  EXPECT_EQ(confirm.infoString(), "Do you want to delete this recorded file?");
  confirm.deleteButton().performClick();
  // Checked without advancing the clock: the entry is gone from the history as soon as the button
  // is pressed.
  EXPECT_TRUE(helper_->getMeetingHistoryArray().empty());
}

TEST_F(MeetingListHelperTest, TheDeleteConfirmationStaysInsideTheScreenOfTheMainWindow) {
  // Fixes the display size, since the expected positions of the pulled-in cases are worked out
  // from it. TearDown restores the default.
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080)});
  host_.mainWindowAvailable = true;
  // main is the main window's frame, x and y the expected origin of the confirmation. Centring
  // gives x = 500 + (800 - 420) / 2 = 690 and y = 400 + (600 - 150) / 2 = 625. In the second case
  // centring gives 1890, so x becomes 1920 - 10 - 420 = 1490. In the third it gives -710, raised
  // to 10, and in the last y would be -475, raised to 100.
  struct Case {
    Rect main;
    double x;
    double y;
  };
  // The confirmation is 420 x 150.
  const Case cases[] = {
      {Rect::make(500, 400, 800, 600), 690, 625},     // centred on the main window
      {Rect::make(1700, 400, 800, 600), 1490, 625},   // pulled left: its right edge 10 points inside
      {Rect::make(-900, 400, 800, 600), 10, 625},     // never left of x = 10
      {Rect::make(500, -500, 800, 200), 690, 100},    // never below 100 points above the bottom
  };
  JMMeetingItemDeletingConfirm& confirm = *helper_->deleteConfirm();
  for (const Case& c : cases) {
    host_.mainWindow = c.main;
    // Puts the confirmation at a place that no case expects, so a result left over from the case
    // before cannot pass. It also stays open between cases, which shows that every showing
    // positions it anew.
    confirm.window()->setFrame(Rect::make(700, 400, 420, 150));
    helper_->showDeleteingItemConfirmWindow(111222333, true);
    EXPECT_EQ(confirm.window()->frame(), Rect::make(c.x, c.y, 420, 150)) << appkit::toString(c.main);
  }
}

}  // namespace
