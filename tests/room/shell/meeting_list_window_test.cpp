// The desktop meeting list page against the simulated engine and the real meeting-list helper, in
// the room module as the host runs it: upcoming rows from the engine's list, history rows and their
// texts, the recording buttons by the number of recordings, the drop-downs, the buttons by call
// status and by the personal meeting ID rules, the prompts and pages, and what the page draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_meetings.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/meeting_item_deleting_confirm.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/meeting_list_window.h"
#include "room/shell/transcode_launcher.h"
#include "support/fake_shell_host.h"
#include "support/recording_desktop_workspace.h"
#include "tests/room/shell/scenario_meeting.h"

namespace {

using namespace std::chrono_literals;
using Row = JPMeetingListItemView;
using Names = std::vector<std::string>;

// The tests find these meetings by row: the personal one is row 0, the weekly one row 1 and the
// all-hands one row 2, as scenario() lists them.
constexpr int64_t kWeeklyItem = 111222333;
constexpr int64_t kAllHands = 444555666;
// Larger than 32 bits can hold (4294967295 at most), so a number narrowed to int anywhere on the
// way would no longer match.
constexpr int64_t kPersonalItem = 5551234567;

class MeetingListWindowTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // Makes the meeting with this number the room's personal one; nothing in the meeting entry
    // itself marks it.
    s.roomMeetingId = kPersonalItem;
    engine::sim::ScenarioMeeting weekly = room::test::meetingInAnHour(kWeeklyItem, "Weekly sync");
    weekly.password = "pw1";
    // The order fixes the row indexes used below. The 70-letter topic is longer than the 50
    // letters the page keeps, so the third row covers the shortening.
    s.meetings = {room::test::meetingInAnHour(kPersonalItem, "Personal room"), weekly,
                  room::test::meetingInAnHour(kAllHands, std::string(70, 'A'))};
    for (const char* name : {"one.mp4", "a.mp4", "b.mp4", "c.mp4"}) {
      // The last flag is set for one.mp4 alone, and the button test offers audio playback just for
      // entries that include this file.
      s.recordings.push_back({files_.path(name), true, std::string(name) == "one.mp4"});
    }
    return s;
  }
  // Unlike the helper's own tests, these run with the main window available throughout, because
  // otherwise no list would reach the page. The page is built on the helper and then registered
  // with it, so the helper has to come first.
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    signIn();
    host_.mainWindowAvailable = true;
    std::ofstream(files_.path("Transcode")) << "x";
    // The helper refuses to play or reveal a file that does not exist, so each recording named in
    // the scenario is also created on disk.
    for (const char* name : {"one.mp4", "a.mp4", "b.mp4", "c.mp4"}) std::ofstream(files_.path(name)) << "x";
    PTTranscodeLauncher::setWorkspaceForTesting(&desktop_);
    helper_ = std::make_unique<JPMeetingListHelper>(host_, desktop_);
    page_ = std::make_unique<JPMeetingListMainController>(*helper_);
    helper_->setMeetingListController(page_.get());
  }
  // The page refers to the helper and the helper to the page. The page goes first because it was
  // built on the helper, and the helper follows directly, before anything could call it with the
  // old page pointer.
  void TearDown() override {
    page_.reset();
    helper_.reset();
    PTTranscodeLauncher::setWorkspaceForTesting(nullptr);
    appkit::Screen::resetToDefault();
    AdapterTest::TearDown();
  }
  engine::sim::SimMeetingHelper& engineMeetings() {
    return *dynamic_cast<engine::sim::SimMeetingHelper*>(recording_.GetMeetingHelper());
  }
  // A history entry with the recordings (their paths joined by ";" as the engine keeps them).
  void addHistory(int64_t number, const std::string& topic, const Names& recordings) {
    // The time is in Unix seconds: 1772447840 is Monday, 2 March 2026, 10:37:20 UTC, the moment
    // the history test expects to read in its row.
    engineMeetings().addHistory(number, topic, 1772447840, 30);
    // For a.mp4 and b.mp4 this gives "<folder>/a.mp4;<folder>/b.mp4", and no names give an empty
    // path, an entry without recordings. The entry is then found at index 0 because the history
    // keeps the newest first.
    std::string joined;
    for (const std::string& r : recordings) joined += (joined.empty() ? "" : ";") + files_.path(r);
    dynamic_cast<engine::sim::SimMeetingHistory*>(engineMeetings().GetHistoryAtIndex(0))->recordingPath = joined;
  }
  // Goes through the helper and not through the page's own refresh, then waits long enough for the
  // engine's answer, so the rows exist on return.
  void listUpcoming() {
    helper_->refreshMeetingList();
    advance(100ms);
  }
  // at() throws when the row is missing, so a list that came out too short ends the test instead
  // of reading a wrong row.
  Row& row(size_t i) { return *page_->rows().at(i); }
  // The tags of the row's controls that are shown.
  static std::vector<int> shown(const Row& r) {
    std::vector<int> tags;
    // Relies on the tags from kStart to kHistoryDelete being consecutive and each having a control
    // in the row. The result is in ascending tag order, so expected lists must be written in that
    // order too.
    for (int tag = Row::kStart; tag <= Row::kHistoryDelete; ++tag) {
      if (!r.viewWithTag(tag)->isHidden()) tags.push_back(tag);
    }
    return tags;
  }

  room::test::TempFolder files_{"meeting-list-window"};
  room::test::FakeShellHost host_;
  room::test::RecordingDesktopWorkspace desktop_{files_.root()};
  std::unique_ptr<JPMeetingListHelper> helper_;
  std::unique_ptr<JPMeetingListMainController> page_;
};

TEST_F(MeetingListWindowTest, TheEnginesMeetingsBecomeTheUpcomingRows) {
  EXPECT_EQ(page_->selectedPage(), "NoItems") << "nothing listed yet";
  EXPECT_EQ(page_->noItemsTitle().text(),
            JPBundleHelper::sharedInstance()->localizedString("NO_MEETING_ITEMS_RPMPT_TITLE", "No Upcoming Meetings"));
  // The page shows its loading state until the engine answers; the checks before and after the
  // wait pin both sides of that change.
  page_->onRefreshMeetList();
  EXPECT_EQ(page_->selectedPage(), "Loading");
  EXPECT_TRUE(page_->progressIndicator().isAnimating());
  advance(100ms);
  EXPECT_EQ(page_->selectedPage(), "List");
  EXPECT_FALSE(page_->progressIndicator().isAnimating());
  ASSERT_EQ(page_->upcomingList().size(), 3u);
  ASSERT_EQ(page_->rows().size(), 3u);
  EXPECT_EQ(page_->getFirstMeetingNumberOnUpcomingList(), kPersonalItem);
  EXPECT_EQ(page_->getSelectedMeetingNumber(&row(1)), kWeeklyItem);
  // A view that is no row of the page gets the no-row value, not the number of some meeting.
  appkit::View stranger("stranger");
  EXPECT_EQ(page_->getSelectedMeetingNumber(&stranger), JMMeetingListControlProtocol::kNoRow);

  const JPMeetingListContent& weekly = page_->upcomingList()[1];
  // The password line appears because this meeting has one; the long meeting below has none and
  // its text ends with the ID.
  EXPECT_EQ(weekly.meetingInfos, "Topic: Weekly sync\nMeeting ID: 111222333\nMeeting Password: pw1\n");
  const JPMeetingListContent& longOne = page_->upcomingList()[2];
  // The first 50 of the 70 letters are kept and three dots are added.
  EXPECT_EQ(longOne.meetingInfos, "Topic: " + std::string(50, 'A') + "...\nMeeting ID: 444555666\n");
  // The personal meeting shows this label in place of a start time.
  EXPECT_EQ(page_->upcomingList()[0].meetingTime, "Personal Meeting ID (PMI)");
}

TEST_F(MeetingListWindowTest, ARecurringMeetingHasNoTimeAndNoTopicLine) {
  auto item = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(kWeeklyItem);
  item->setScheduleType(3);
  // The content is built straight from the item, without listing anything, so the page's state
  // plays no part.
  const JPMeetingListContent content = JPMeetingListMainController::upcomingContent(*item, "UTC");
  EXPECT_EQ(content.meetingTime, "");
  // The topic moves up into the title with a prefix, which is why the details below start at the
  // meeting ID and do not repeat it.
  EXPECT_EQ(content.meetingTopic, "Recurring - Weekly sync");
  EXPECT_EQ(content.meetingInfos, "Meeting ID: 111222333\nMeeting Password: pw1\n");
}

TEST_F(MeetingListWindowTest, HistoryRowsCarryTheirTopicTimeAndRecordingPaths) {
  // Added first and therefore listed second: the newer weekly entry takes index 0.
  addHistory(kAllHands, "", {});
  addHistory(kWeeklyItem, "Weekly sync", {"a.mp4", "b.mp4"});
  page_->onSwitchMeetingListType(JPMeetingListMainController::kSegmentRecorded);
  EXPECT_TRUE(page_->refreshButton().isHidden());
  // The page is handed the history directly, so its texts are tested apart from the notification
  // that normally brings it.
  page_->refreshAfterMeetingHistoryReady(helper_->getMeetingHistoryArray());
  EXPECT_EQ(page_->selectedPage(), "List");
  ASSERT_EQ(page_->historyList().size(), 2u);
  const JPMeetingListContent& weekly = page_->historyList()[0];
  EXPECT_EQ(weekly.meetingTopic, "Topic: Weekly sync");
  EXPECT_EQ(weekly.meetingTime, "Mon, Mar 02, 2026 10:37 AM");
  // The engine joins paths with a bare ";". The page writes ";" and two spaces between them and
  // ends the text with "; ".
  EXPECT_EQ(weekly.meetingInfos,
            "Recording Path: " + files_.path("a.mp4") + ";  " + files_.path("b.mp4") + "; ");
  // For a history row this field carries the history ID, since that is what the helper needs to
  // delete or play the entry; the meeting number would not identify it.
  EXPECT_EQ(weekly.numberOfMeeting, helper_->getMeetingHistoryArray()[0]->getHistoryID());
  const JPMeetingListContent& untitled = page_->historyList()[1];
  EXPECT_EQ(untitled.meetingTopic, "") << "no topic, no topic text";
  // Without recordings just the label is left, with no space after it.
  EXPECT_EQ(untitled.meetingInfos, "Recording Path:");

  // An empty history leads to the same page as an empty upcoming list, but under its own title.
  page_->refreshAfterMeetingHistoryReady({});
  EXPECT_EQ(page_->selectedPage(), "NoItems");
  EXPECT_EQ(page_->noItemsTitle().text(), "No Recorded Files");
}

TEST_F(MeetingListWindowTest, TheRecordingButtonsFollowTheNumberOfRecordings) {
  // buttons holds the tags visible under the pointer, in the ascending order that shown() returns.
  // The item lists are empty where a plain button takes the place of the drop-down.
  struct Case {
    Names recordings;
    std::vector<int> buttons;
    Names playItems;
    Names audioItems;
  };
  // One recording gives plain buttons and three give drop-downs. Audio appears when one.mp4 is
  // among them, and its drop-down then still numbers all three recordings, not just the one that
  // carries the flag.
  const std::vector<Case> cases = {
      {{"one.mp4"}, {Row::kPlay, Row::kPlayAudio, Row::kOpen, Row::kHistoryDelete}, {}, {}},
      {{"a.mp4"}, {Row::kPlay, Row::kOpen, Row::kHistoryDelete}, {}, {}},
      {{"a.mp4", "b.mp4", "c.mp4"},
       {Row::kPlayDropDown, Row::kOpenDropDown, Row::kHistoryDelete},
       {"Play Video 1", "Play Video 2", "Play Video 3"},
       {}},
      {{"one.mp4", "b.mp4", "c.mp4"},
       {Row::kPlayDropDown, Row::kPlayAudioDropDown, Row::kOpenDropDown, Row::kHistoryDelete},
       {"Play Video 1", "Play Video 2", "Play Video 3"},
       {"Play Audio 1", "Play Audio 2", "Play Audio 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordings.size());
    // Leaves the case's own entry as the sole one, so row 0 cannot show the case before.
    engineMeetings().ClearAllHistories();
    addHistory(kWeeklyItem, "Weekly sync", c.recordings);
    page_->onSwitchMeetingListType(JPMeetingListMainController::kSegmentRecorded);
    page_->refreshAfterMeetingHistoryReady(helper_->getMeetingHistoryArray());
    // The rows bring their controls up to date a little after the list is set, so the test waits
    // before it looks at them.
    advance(20ms);
    Row& r = row(0);
    EXPECT_FALSE(r.isShowingUpcoming());
    EXPECT_TRUE(shown(r).empty()) << "nothing before the pointer comes";
    r.mouseEntered();
    EXPECT_EQ(shown(r), c.buttons);
    EXPECT_EQ(r.dropDownWithTag(Row::kPlayDropDown)->itemTitles(), c.playItems);
    EXPECT_EQ(r.dropDownWithTag(Row::kPlayAudioDropDown)->itemTitles(), c.audioItems);
    // The title is checked in every case, including those where the plain button stays hidden.
    EXPECT_EQ(r.buttonWithTag(Row::kPlay)->title(), "Play Video") << "the recordings are converted";
    r.mouseExited();
    EXPECT_TRUE(shown(r).empty());
  }
}

TEST_F(MeetingListWindowTest, ARowThatShowedThePersonalMeetingShowsAHistoryEntryWhole) {
  addHistory(kWeeklyItem, "Weekly sync", {"a.mp4"});
  // The history is handed over before the upcoming list is shown, so that later the switch of tabs
  // alone has to fill the row.
  page_->refreshAfterMeetingHistoryReady(helper_->getMeetingHistoryArray());
  listUpcoming();
  advance(20ms);
  ASSERT_TRUE(row(0).labelWithTag(Row::kContent1)->isHidden()) << "the personal meeting row";
  // Kept to compare the address after the switch.
  const Row* reused = &row(0);
  page_->onSwitchMeetingListType(JPMeetingListMainController::kSegmentRecorded);
  advance(20ms);
  // Without reuse the checks below would pass on a fresh row and prove nothing, so the test stops
  // here in that case.
  ASSERT_EQ(&row(0), reused) << "the row is reused";
  // Everything the personal meeting had changed in the row must be undone: both text labels
  // return, while its own label, its check box and the permanently shown buttons go.
  EXPECT_FALSE(row(0).labelWithTag(Row::kContent1)->isHidden());
  EXPECT_FALSE(row(0).labelWithTag(Row::kContent2)->isHidden());
  EXPECT_TRUE(row(0).labelWithTag(Row::kPMILabel)->isHidden());
  EXPECT_TRUE(row(0).alwaysUsePMIBox().isHidden());
  EXPECT_FALSE(row(0).alwaysShowActionButtons());
  EXPECT_EQ(row(0).labelWithTag(Row::kContent1)->text(), "Topic: Weekly sync");
}

TEST_F(MeetingListWindowTest, ADropDownPlaysThePathItNamesAndAStaleIndexNothing) {
  addHistory(kWeeklyItem, "Weekly sync", {"a.mp4", "b.mp4", "c.mp4"});
  page_->onSwitchMeetingListType(JPMeetingListMainController::kSegmentRecorded);
  page_->refreshAfterMeetingHistoryReady(helper_->getMeetingHistoryArray());
  advance(20ms);
  row(0).mouseEntered();
  // Indexes count from 0, so item 1 is "Play Video 2" and stands for b.mp4.
  ASSERT_TRUE(row(0).dropDownWithTag(Row::kPlayDropDown)->chooseItemAtIndex(1));
  ASSERT_EQ(desktop_.launches.size(), 1u);
  EXPECT_EQ(desktop_.launches[0].args.back(), files_.path("b.mp4"));
  ASSERT_TRUE(row(0).dropDownWithTag(Row::kOpenDropDown)->chooseItemAtIndex(2));
  EXPECT_EQ(desktop_.revealed, Names{files_.path("c.mp4")});

  // The engine now keeps one recording: the third item points past it.
  dynamic_cast<engine::sim::SimMeetingHistory*>(engineMeetings().GetHistoryAtIndex(0))->recordingPath =
      files_.path("a.mp4");
  // The row was not refreshed, so its menu still has three items and accepts the choice. The path
  // is looked up in the engine's entry at that moment, where index 2 of one recording does not
  // exist.
  ASSERT_TRUE(row(0).dropDownWithTag(Row::kPlayDropDown)->chooseItemAtIndex(2));
  EXPECT_EQ(desktop_.launches.size(), 1u) << "a stale index plays nothing";
}

TEST_F(MeetingListWindowTest, TheActiveMeetingsRowIsDisabledWhileTheRoomIsInIt) {
  listUpcoming();
  helper_->onStartMeeting(kWeeklyItem);
  advance(1s);
  ASSERT_EQ(helper_->getActiveMeetingNumber(), kWeeklyItem);
  // The fake host does not follow the engine, so the test itself says that the room is in the
  // meeting.
  host_.inMeeting = true;
  // The number passed is 0, yet row 1 is the one that gets disabled: the page does not take the
  // active meeting from this argument.
  page_->updateIncomingMeetingStatusOnList(0, 2);
  // The buttons change with a delay, so right after the call the old state still holds.
  EXPECT_TRUE(row(1).buttonWithTag(Row::kStart)->isEnabled()) << "a moment later";
  advance(20ms);
  for (size_t i = 0; i < 3; ++i) {
    const bool active = i == 1;
    // Starting, editing and deleting are blocked for the active meeting alone; the other two rows
    // keep all three.
    for (int tag : {Row::kStart, Row::kEdit, Row::kDelete}) {
      EXPECT_EQ(row(i).buttonWithTag(tag)->isEnabled(), !active) << "row " << i << " tag " << tag;
    }
    EXPECT_TRUE(row(i).buttonWithTag(Row::kCopyURL)->isEnabled()) << "copy keeps its state";
  }
  // The engine is still in the meeting. The room's own flag and status 0 are enough to enable the
  // row again.
  host_.inMeeting = false;
  page_->updateIncomingMeetingStatusOnList(0, 0);
  advance(20ms);
  EXPECT_TRUE(row(1).buttonWithTag(Row::kStart)->isEnabled());
}

TEST_F(MeetingListWindowTest, APersonalMeetingRowNeverOffersDeleteAndHidesStartWhileAlwaysUsed) {
  listUpcoming();
  advance(20ms);
  Row& personal = row(0);
  EXPECT_TRUE(personal.alwaysShowActionButtons()) << "the first row shows its buttons";
  // Delete is missing because the personal meeting cannot be removed from the list.
  EXPECT_EQ(shown(personal), (std::vector<int>{Row::kStart, Row::kEdit, Row::kCopyURL}));
  EXPECT_FALSE(personal.labelWithTag(Row::kPMILabel)->isHidden());
  EXPECT_TRUE(personal.labelWithTag(Row::kContent1)->isHidden());
  EXPECT_FALSE(personal.alwaysUsePMIBox().isHidden());
  // The visible buttons close up, 3 points apart.
  const auto& start = personal.viewWithTag(Row::kStart)->frame();
  // Edit begins where Start ends plus 3, so a button that is hidden leaves no gap behind.
  EXPECT_EQ(personal.viewWithTag(Row::kEdit)->frame().x(), start.x() + start.width() + 3);

  int notices = 0;
  // The callback refers to the local counter, so it is removed again before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_Always_Use_PMI_Updated, [&](const platform::Notification&) { ++notices; });
  ASSERT_TRUE(personal.alwaysUsePMIBox().performClick());
  // The setting is stored at once, while the notices and the row are checked after the wait.
  EXPECT_TRUE(JPPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting());
  advance(20ms);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(shown(personal).empty()) << "the personal meeting row hides its buttons on the change";
  personal.showMeetingButtons(true);
  // Once the personal ID is used for every meeting, its row no longer offers Start, even when its
  // buttons are shown again.
  EXPECT_EQ(shown(personal), (std::vector<int>{Row::kEdit, Row::kCopyURL}));
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  // Ordinary rows keep all four buttons and are not affected by the setting, but need the pointer
  // to show them.
  row(1).mouseEntered();
  EXPECT_EQ(shown(row(1)), (std::vector<int>{Row::kStart, Row::kEdit, Row::kDelete, Row::kCopyURL}));
}

TEST_F(MeetingListWindowTest, RowActionsReachTheHelperForTheirRow) {
  listUpcoming();
  row(2).mouseEntered();
  ASSERT_TRUE(row(2).buttonWithTag(Row::kEdit)->performClick());
  // In this scenario the meeting is not a webinar, so editing goes to the main window and not to
  // the engine.
  EXPECT_EQ(host_.calls, Names{"edit 444555666"});
  // Delete in a row just opens the confirmation; the meeting stays until the button there is
  // pressed.
  ASSERT_TRUE(row(2).buttonWithTag(Row::kDelete)->performClick());
  ASSERT_NE(helper_->deleteConfirm(), nullptr);
  EXPECT_TRUE(helper_->deleteConfirm()->window()->isVisible());
}

TEST_F(MeetingListWindowTest, RefreshDoesNothingOnTheRecordingsAndFailureShowsTheErrorPage) {
  page_->onSwitchMeetingListType(JPMeetingListMainController::kSegmentRecorded);
  // On the recordings tab the request is dropped before it reaches the helper: the page does not
  // change to loading, and the helper is not loading either.
  page_->onRefreshMeetList();
  EXPECT_EQ(page_->selectedPage(), "NoItems");
  EXPECT_FALSE(helper_->isLoadingMeetingList());
  // A failure is shown even while the recordings tab is selected.
  page_->onListMeetingFailed(1);
  EXPECT_EQ(page_->selectedPage(), "Error");
}

TEST_F(MeetingListWindowTest, ThePageDrawsItsRowsInsideItself) {
  // The long topic and three recordings give the fullest history row, the one most likely to run
  // out of room.
  addHistory(kWeeklyItem, "Weekly sync of the facilities, finance and people teams across all the sites",
             {"a.mp4", "b.mp4", "c.mp4"});
  for (const appkit::Rect& display : {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(0, 0, 1280, 800)}) {
    appkit::Screen::setScreenFrames({display});
    // 0 is the upcoming tab and 1 the recordings. Both are laid out on each display, because the
    // smaller one leaves less space.
    for (int segment : {0, 1}) {
      if (segment == 0) listUpcoming();
      page_->onSwitchMeetingListType(segment);
      if (segment == 1) page_->refreshAfterMeetingHistoryReady(helper_->getMeetingHistoryArray());
      advance(20ms);
      // Brings the row's buttons into view; the loop below skips hidden controls and would
      // otherwise not measure them.
      row(0).mouseEntered();
      appkit::Window window("MeetingList", page_->view().frame());
      window.contentView().addSubview(&page_->view());
      for (const auto& r : page_->rows()) {
        // The intersection equals the frame just when the row lies wholly inside the page. A row
        // 500 wide that stuck out by 20 would give 480 and fail.
        EXPECT_EQ(r->frame().intersection(page_->view().bounds()), r->frame());
        for (appkit::View* control : r->subviews()) {
          if (control->isHidden()) continue;
          EXPECT_EQ(control->frame().intersection(r->bounds()), control->frame()) << control->name();
          if (auto* label = dynamic_cast<appkit::TextField*>(control)) {
            // Asks how high the text would be at the label's present width; more than the label's
            // height means lines are lost. The half point allows for fractions in text
            // measurement.
            EXPECT_LE(label->fittingSize(label->frame().width()).height, label->frame().height() + 0.5)
                << label->name() << " is cut off";
          }
        }
      }
      // Pictures are written just when the variable names a folder, for example
      // meeting-list-0-1920.png for the upcoming tab on the wide display. The checks above run
      // either way.
      if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
        std::ofstream(std::string(folder) + "/meeting-list-" + std::to_string(segment) + "-" +
                          std::to_string(static_cast<int>(display.width())) + ".png",
                      std::ios::binary)
            << window.render().pngData();
      }
      // The view belongs to the page and outlives this local window, so it is taken out before the
      // window is destroyed and can be added to the next one.
      page_->view().removeFromSuperview();
    }
  }
}

}  // namespace
