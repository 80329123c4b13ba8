// The whole room in process on the manual clock, with the portal's check-in option on and a booking
// that starts while the room is idle: nobody checks in, so when the release time has passed the room
// releases the booking in its calendar (the occurrence, or the whole series once a recurring meeting
// has been missed often enough, after writing the series' absent count) and mails its creator. Both
// kinds of calendar (Google and Exchange) are driven; the simulated engine's calendar is what the
// room changes, and its outbox is where the mail lands.
#include <gtest/gtest.h>

#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/module/whole_room_fixture.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::SimCalendar;
using room::test::LogCapture;

// The booking starts 30 s after the scenario is loaded and is released 120 s after its start.
constexpr int64_t kStartsIn = 30;
constexpr int32_t kReleaseAfter = 120;

struct ReleaseCase {
  const char* name;
  bool exchange;         // the room's calendar is of the Exchange kind (Google otherwise)
  int32_t occurrences;   // 0: a single booking; otherwise a daily series of that many
  bool deleteRecurring;  // the portal releases a series after `releaseCount` absences
  int32_t releaseCount;
  const char* absentBefore;  // the series' absent count before today's occurrence ("" = none)
  const char* creatorEmail;
  // What the room does.
  bool occurrenceGone;  // today's booking is no longer in the calendar
  bool seriesGone;      // nor is any other occurrence of its series
  const char* absentAfter;  // the series' absent count afterwards ("" = not written)
  const char* subject;      // the release mail's subject ("" = no mail)
  const char* bodyHas;      // a phrase of its body
};

class CheckInReleaseTest : public room::test::WholeRoomFixture, public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  static engine::sim::Scenario scenarioFor(const ReleaseCase& c) {
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomName = "Aurora Conference Room";
    s.roomShortName = "Aurora";
    s.googleCalendar = !c.exchange;
    s.outlookCalendar = c.exchange;
    engine::sim::ScenarioCheckIn checkIn;
    checkIn.enabled = true;
    checkIn.priorTime = 600;
    checkIn.releaseTime = kReleaseAfter;
    checkIn.deleteRecurring = c.deleteRecurring;
    checkIn.releaseCount = c.releaseCount;
    s.checkIn = checkIn;
    engine::sim::ScenarioCalendarEvent review;
    review.eventId = "review";
    review.summary = "Design review";
    review.creatorName = "Ravi";
    review.creatorEmail = c.creatorEmail;
    review.meetingNumber = 85550001111;
    review.startsInSeconds = kStartsIn;
    review.durationMinutes = 60;
    review.recurrenceCount = c.occurrences;
    review.absentCount = c.absentBefore;
    s.calendar = {review};
    return s;
  }

  // Runs the clock until `seconds` after the scenario was loaded.
  void runTo(double seconds) {
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().wallNow() < target) advance(100ms);
  }

  platform::WallTime loadedAt_;
};

TEST_P(CheckInReleaseTest, NobodyChecksInAndTheRoomReleasesTheBooking) {
  const ReleaseCase& c = GetParam();
  LogCapture capture;
  engine_.loadScenario(scenarioFor(c));
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  const std::string today = c.occurrences > 0 ? "review_1" : "review";

  // Until the release time the booking stays and nothing is mailed.
  runTo(kStartsIn + kReleaseAfter - 5);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_NE(engine_.calendar().find(today), nullptr);
  EXPECT_TRUE(engine_.record().mails.empty());
  EXPECT_FALSE(capture.contains("checkShouldReleaseCurrentMeeting:], [currentMeeting getSummary] = Design review"));

  // The room's 10 s check after the release time releases it; the calendar answers, the mail goes out.
  runTo(kStartsIn + kReleaseAfter + 20);
  EXPECT_TRUE(capture.contains("checkShouldReleaseCurrentMeeting:], [currentMeeting getSummary] = Design review"))
      << c.name;
  EXPECT_EQ(engine_.calendar().find(today) == nullptr, c.occurrenceGone) << c.name;
  if (c.occurrences > 1) {
    EXPECT_EQ(engine_.calendar().find("review_2") == nullptr, c.seriesGone) << c.name;
  }
  if (c.occurrences > 0) {
    const auto* series = engine_.calendar().seriesProperties("review");
    std::string absent;
    if (series) {
      const auto it = series->find(SimCalendar::kAbsentProperty);
      if (it != series->end()) absent = it->second;
    }
    if (!c.seriesGone) {
      EXPECT_EQ(absent, c.absentAfter) << c.name;
    }
  }
  const auto& mails = engine_.record().mails;
  if (*c.subject == '\0') {
    EXPECT_TRUE(mails.empty()) << c.name << ": " << (mails.empty() ? "" : mails.front().subject);
  } else {
    ASSERT_EQ(mails.size(), 1u) << c.name;
    EXPECT_EQ(mails.front().to, c.creatorEmail);
    EXPECT_EQ(mails.front().subject, c.subject);
    EXPECT_NE(mails.front().content.find(c.bodyHas), std::string::npos) << mails.front().content;
    EXPECT_NE(mails.front().content.find("Hello " + std::string(c.creatorEmail)), std::string::npos)
        << mails.front().content;
    EXPECT_NE(mails.front().content.find("within 2 minutes"), std::string::npos) << mails.front().content;
  }
  // Released once: the later checks find no booking to release.
  runTo(kStartsIn + kReleaseAfter + 60);
  EXPECT_LE(engine_.record().mails.size(), 1u);
}

const ReleaseCase kReleaseCases[] = {
    {"GoogleSingle", false, 0, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    {"ExchangeSingle", true, 0, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    // A series whose absences the portal does not count: the occurrence goes, the plain mail.
    {"GoogleSeriesNotCounted", false, 3, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    // Counted absences below the limit: the count goes up and only today's occurrence is released.
    {"GoogleSeriesFirstAbsence", false, 3, true, 3, "0", "ravi@example.com", true, false, "1",
     "Design review: the room was released", "This was absence 1 of 3"},
    {"ExchangeSeriesFirstAbsence", true, 3, true, 3, "0", "ravi@example.com", true, false, "1",
     "Design review: the room was released", "This was absence 1 of 3"},
    // The absence that reaches the limit releases the whole series.
    {"GoogleSeriesLastAbsence", false, 3, true, 3, "2", "ravi@example.com", true, true, "",
     "Design review: the room was released for the whole series", "within 2 minutes 3 times"},
    {"ExchangeSeriesLastAbsence", true, 3, true, 3, "2", "ravi@example.com", true, true, "",
     "Design review: the room was released for the whole series", "within 2 minutes 3 times"},
    // A creator that is not one address: released all the same, but no mail.
    {"CreatorNotOneAddress", false, 0, false, 0, "", "ravi@example.com, eve@example.com", true, false, "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckInReleaseTest, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
