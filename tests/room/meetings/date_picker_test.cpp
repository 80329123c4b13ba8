// The date picker field with its pop-up calendar, and the meeting list's row.
#include "room/meetings/date_picker.h"

#include <gtest/gtest.h>

#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "support/manual_time.h"

namespace {

using room::test::ManualTimeTest;

class DatePickerTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    clock().setTimeZone("Europe/Berlin");
    window_ = std::make_unique<appkit::Window>("schedule", appkit::Rect::make(100, 300, 600, 400));
    window_->contentView().addSubview(&picker_);
    // 2026-01-05 14:35:20 in Berlin.
    picker_.setDateValue(platform::wallTimeFromSeconds(1767620120));
  }
  void TearDown() override {
    picker_.cleanUp();
    picker_.removeFromSuperview();
    window_.reset();
    ManualTimeTest::TearDown();
  }
  // A person's click at the share of the picker's width, half way up, on the screen.
  void clickAt(double share) {
    window_->makeKeyAndOrderFront();
    const appkit::Rect f = picker_.frame();
    const appkit::Rect w = window_->frame();
    const auto delivery =
        appkit::PersonInput::click({w.x() + f.x() + f.width() * share, w.y() + f.y() + f.height() / 2});
    EXPECT_EQ(delivery.window, "schedule");
  }
  JMDatePicker picker_{appkit::Rect::make(20, 40, 200, 24)};
  std::unique_ptr<appkit::Window> window_;
};

TEST_F(DatePickerTest, OnlyTheDatePartOpensThePopUp) {
  EXPECT_TRUE(picker_.acceptsFirstMouse());
  clickAt(0.49);
  EXPECT_EQ(picker_.calendarWindowController(), nullptr);
  clickAt(0.47);
  ASSERT_NE(picker_.calendarWindowController(), nullptr);
  appkit::Window* popUp = picker_.calendarWindowController()->window();
  EXPECT_TRUE(popUp->isVisible());
  EXPECT_TRUE(popUp->isKeyWindow());
  // It hangs from the field's lower left corner, in screen coordinates.
  EXPECT_EQ(popUp->frame().origin.x, 120);
  EXPECT_EQ(popUp->frame().origin.y, 340 - JMCalendarWindowController::kWindowHeight);
  EXPECT_EQ(picker_.calendarWindowController()->myDatePickerValue(), platform::wallTimeFromSeconds(1767567600))
      << "midnight of the field's day";
  // Opening it again closes the first one: one pop-up at a time.
  clickAt(0.1);
  int popUps = 0;
  for (appkit::Window* w : appkit::Window::windows()) popUps += w->title() == "JMCalendarWindowController";
  EXPECT_EQ(popUps, 1);
}

TEST_F(DatePickerTest, PickingADayKeepsTheTimeOfDay) {
  clickAt(0.2);
  auto* popUp = picker_.calendarWindowController();
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->dateHour(), 14);
  EXPECT_EQ(popUp->dateMin(), 35);
  // 2026-01-09 03:00 in Berlin, as the calendar proposes it.
  const platform::WallTime proposed = platform::wallTimeFromSeconds(1767924000);
  EXPECT_EQ(popUp->datePickerCellValidateProposedDateValue(popUp->myDatePicker(), proposed), proposed);
  EXPECT_EQ(picker_.dateValue(), platform::wallTimeFromSeconds(1767965700)) << "14:35:00 of the 9th";
  // Another cell changes nothing.
  appkit::View other("other");
  popUp->datePickerCellValidateProposedDateValue(&other, platform::wallTimeFromSeconds(1767000000));
  EXPECT_EQ(picker_.dateValue(), platform::wallTimeFromSeconds(1767965700));
  // Clicking elsewhere closes the pop-up; the field keeps the day.
  popUp->windowDidResignKey();
  EXPECT_FALSE(popUp->isWindowLoaded() && popUp->window()->isVisible());
  EXPECT_EQ(picker_.dateValue(), platform::wallTimeFromSeconds(1767965700));
}

TEST(MeetingListTableCellViewTest, ARowHasATimeATitleAndASeparator) {
  MeetingListTableCellView row(appkit::Rect::make(0, 0, 400, 60));
  EXPECT_EQ(row.name(), "Meeting List Table Cell View");
  EXPECT_EQ(row.subviews().size(), 3u);
  row.labelTime().setText("9:00 - 9:30");
  row.labelMeetingTitle().setText("Sync");
  row.seperateLine().setHidden(true);
  std::string text;
  row.describeInto(text, 0);
  EXPECT_NE(text.find("9:00 - 9:30"), std::string::npos);
  EXPECT_NE(text.find("Sync"), std::string::npos);
  EXPECT_EQ(text.find("seperateLine"), std::string::npos);
}

}  // namespace
