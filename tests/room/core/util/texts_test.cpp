// Dates and times through ICU, languages and meeting titles.
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <iterator>

#include "engine/api/engine_records.h"
#include "platform/appkit/controls.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/core/util/util_fixture.h"

namespace {

using namespace std::chrono;
using room::util::ClockStyle;

platform::WallTime utc(int hour, int minute) {
  // 2024-03-05 in UTC.
  return platform::WallTime(sys_days{year{2024} / March / 5} + hours(hour) + minutes(minute));
}

TEST(TimeTextsTest, HourCycleOfTheLocale) {
  EXPECT_TRUE(room::util::localeUses12HourClock("en_US"));
  EXPECT_FALSE(room::util::localeUses12HourClock("de_DE"));
  // Same language as en_US but a different answer: the region matters, not just the language.
  EXPECT_FALSE(room::util::localeUses12HourClock("en_GB"));
  EXPECT_FALSE(room::util::localeUses12HourClock("fr_FR"));
}

// Each locale's answer is kept after the first question: asked again in another order, every locale
// still answers for itself.
TEST(TimeTextsTest, HourCycleAskedAgainAnswersForEachLocale) {
  const struct {
    const char* locale;
    bool twelveHour;
  } cases[] = {{"de_DE", false}, {"en_US", true}, {"en_GB", false}, {"en_AU", true}, {"ja_JP", false}};
  // The forward pass puts the questions once; the reversed pass and the second round repeat them
  // with different neighbours. An answer kept under the language alone would show up here, since
  // en_GB and en_AU differ.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) EXPECT_EQ(room::util::localeUses12HourClock(c.locale), c.twelveHour) << c.locale;
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
      EXPECT_EQ(room::util::localeUses12HourClock(it->locale), it->twelveHour) << it->locale;
    }
  }
}

TEST(TimeTextsTest, MeetingAndClockTextsFollowTheHourCycleAndTheEdition) {
  // A full hour loses its minutes in the meeting text unless partner is set: 14:00 becomes "14"
  // without it and stays "14:00" with it. Minutes other than zero are kept either way, and the
  // clock text shows minutes in all rows.
  struct Case {
    int hour, minute;
    bool twelve, partner;
    const char* meeting;
    const char* clock;
  } cases[] = {
      {14, 30, false, false, "14:30", "14:30"},  {14, 0, false, true, "14:00", "14:00"},
      {14, 0, false, false, "14", "14:00"},      {9, 0, true, false, "9 AM", "9:00 AM"},
      {9, 0, true, true, "9:00 AM", "9:00 AM"},  {9, 15, true, false, "9:15 AM", "9:15 AM"},
      {21, 5, true, true, "9:05 PM", "9:05 PM"},
  };
  for (const auto& c : cases) {
    // The locale is en_US in each row, so the 24-hour texts come from the twelve flag and not from
    // the locale.
    ClockStyle style{c.twelve, c.partner, "en_US", "UTC"};
    EXPECT_EQ(room::util::meetingDateText(utc(c.hour, c.minute), style), c.meeting) << c.hour << ":" << c.minute;
    EXPECT_EQ(room::util::clockTimeText(utc(c.hour, c.minute), style), c.clock) << c.hour << ":" << c.minute;
  }
  // The time zone moves the hour, not the instant.
  EXPECT_EQ(room::util::meetingDateText(utc(13, 30), {false, false, "de_DE", "Europe/Berlin"}), "14:30");
}

// The machine's zone changing while the room runs changes the times the room writes in it at once.
TEST(TimeTextsTest, TimesInTheMachinesZoneFollowAZoneChange) {
  const char* before = std::getenv("TZ");
  // Copied before setenv runs, because the pointer from getenv may not survive a change to the
  // environment.
  const std::string saved = before ? before : "";
  const platform::WallTime noon = platform::wallTimeFromSeconds(1797422400);  // 2026-12-16 12:00 UTC
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // An empty zone argument stands for the machine's zone.
  EXPECT_EQ(room::util::formatDate(noon, "HH:mm", "en_US", ""), "12:00");
  ::setenv("TZ", "Asia/Kolkata", 1);
  ::tzset();
  EXPECT_EQ(room::util::formatDate(noon, "HH:mm", "en_US", ""), "17:30");
  // A zone given as a rule rather than by name: its offset, and its summer time where the rule has one
  // (the zone the machine's own clock shows).
  ::setenv("TZ", "AUD+04:28", 1);
  ::tzset();
  // In a TZ rule a plus sign means west of Greenwich, so the offset is -04:28 and 12:00 becomes
  // 07:32.
  EXPECT_EQ(room::util::machineDateText(noon, ""), "2026-12-16T07:32:00-04:28");
  // Text without an offset is refused even though the machine has a zone to read it in.
  EXPECT_EQ(room::util::parseMachineDate("2026-12-17T07:32:00", ""), std::nullopt);
  ::setenv("TZ", "NZST-12NZDT,M9.5.0,M4.1.0/3", 1);
  ::tzset();
  // The rule puts summer time from the last Sunday of September to the first Sunday of April.
  // December is thus at +13, and noon UTC becomes 01:00 the next day.
  EXPECT_EQ(room::util::machineDateText(noon, ""), "2026-12-17T01:00:00+13:00") << "summer time in December";
  // Midnight UTC in June falls outside summer time, so the standard +12 applies.
  EXPECT_EQ(room::util::machineDateText(platform::wallTimeFromSeconds(1782000000), ""), "2026-06-21T12:00:00+12:00");
  // A variable that was absent is removed again rather than set to empty text, which the C library
  // treats differently from no TZ.
  if (before) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(TimeTextsTest, MachineFormatRoundTripsAndRefusesOtherText) {
  EXPECT_EQ(room::util::machineDateText(utc(13, 30), "Europe/Berlin"), "2024-03-05T14:30:00+01:00");
  EXPECT_EQ(room::util::machineDateText(utc(13, 30), "UTC"), "2024-03-05T13:30:00Z");
  // The offset written in the text decides the instant; the zone argument does not shift it.
  EXPECT_EQ(room::util::parseMachineDate("2024-03-05T14:30:00+01:00", "UTC"), utc(13, 30));
  EXPECT_EQ(room::util::parseMachineDate("2024-03-05T13:30:00Z", "Europe/Berlin"), utc(13, 30));
  for (const char* bad : {"", "yesterday", "2024-03-05", "2024-03-05T13:30:00Z trailing", "2024-13-45T99:00:00Z"}) {
    EXPECT_EQ(room::util::parseMachineDate(bad, "UTC"), std::nullopt) << bad;
  }
}

TEST(TimeTextsTest, PlaceholdersAreReplacedOnceAndNeverReadAsFormats) {
  // The inserted text holds the placeholder itself, and that copy stays as it is.
  EXPECT_EQ(room::util::replacePlaceholder("%@'s meeting", "%@", "%s%n%@"), "%s%n%@'s meeting");
  EXPECT_EQ(room::util::replacePlaceholder("@{A}-@{A}", "@{A}", "x"), "x-x");
}

class UtilTextsTest : public room::test::UtilFixture {
 protected:
  JPPTUtilHelper& util() { return *JPPTUtilHelper::sharedHelper(); }
};

TEST_F(UtilTextsTest, MeetingTitles) {
  // The bare apostrophe follows a small final s; a capital S as in JAMES still gets 's. An empty
  // name gives an empty title.
  EXPECT_EQ(util().getMeetingTitleWithCreatorName("James"), "James' meeting");
  EXPECT_EQ(util().getMeetingTitleWithCreatorName("John"), "John's meeting");
  EXPECT_EQ(util().getMeetingTitleWithCreatorName("JAMES"), "JAMES's meeting");
  EXPECT_EQ(util().getMeetingTitleWithCreatorName(""), "");
  EXPECT_EQ(util().getMeetingTitleWithCreatorName("%x%n"), "%x%n's meeting");
  // Uses the part before the @ sign, with dots turned into spaces unless the second argument is
  // false.
  EXPECT_EQ(util().getMeetingTitleWithCreatorEmail("john.smith@example.test"), "john smith's meeting");
  EXPECT_EQ(util().getMeetingTitleWithCreatorEmail("john.smith@example.test", false), "john.smith's meeting");

  GOOGCalendarEvent_s event;
  auto title = [&] {
    return util().getMeetingTitleWithCalendarItem(JMGoogleCalendarItemAdapter::initWithCalendarItem(&event).get());
  };
  EXPECT_EQ(util().getMeetingTitleWithCalendarItem(nullptr), "");
  // The fields are filled from the weakest to the strongest: e-mail, then creator name, then
  // summary. Each one takes over from the one before, and the e-mail keeps its dot here.
  EXPECT_EQ(title(), "No Subject");
  event._creator_email = "ann.lee@example.test";
  EXPECT_EQ(title(), "ann.lee's meeting");
  event._creator_name = "Ann";
  EXPECT_EQ(title(), "Ann's meeting");
  event._summary = "Weekly";
  EXPECT_EQ(title(), "Weekly");
}

TEST_F(UtilTextsTest, Languages) {
  auto& defaults = platform::UserDefaults::standard();
  // The first entry of the list decides. The script tag is dropped to give zh-TW, while zh-Hans-CN
  // below passes through unchanged.
  defaults.set("AppleLanguages", platform::List{platform::Value("zh-Hant-TW"), platform::Value("en")});
  EXPECT_EQ(util().getCurrentLanguage(), "zh-TW");
  defaults.set("AppleLanguages", platform::List{platform::Value("zh-Hans-CN")});
  EXPECT_EQ(util().getCurrentLanguage(), "zh-Hans-CN");
  defaults.set("AppleLanguages", platform::List{platform::Value("fr-CA")});
  EXPECT_TRUE(util().isFrenchCanadaLaguage());
  // The start of the tag is compared with a code in capitals, so "FR" matches fr-CA and "fr" does
  // not. A one-letter tag and a missing tag give false.
  EXPECT_TRUE(util().laguageIdentifer(std::string("fr-CA"), std::string("FR")));
  EXPECT_FALSE(util().laguageIdentifer(std::string("fr-CA"), std::string("fr")));
  EXPECT_FALSE(util().laguageIdentifer(std::string("f"), std::string("F")));
  EXPECT_FALSE(util().laguageIdentifer(std::nullopt, std::string("FR")));
  defaults.set("AppleLanguages", platform::List{platform::Value("en-US")});
  EXPECT_FALSE(util().isFrenchCanadaLaguage());
}

TEST(WaitingMeetingTopicTest, CalendarTextsWhenTheNumbersMatchElseTheWaitingMeeting) {
  const auto start = utc(10, 0);
  JPPTUtilHelper::WaitingMeeting waiting{123, "Topic", start, 45, 2, "Host"};
  // The number is text here and an integer in the waiting meeting; 123 and "123" count as the
  // same. The empty host makes the waiting meeting's host the answer.
  JPPTUtilHelper::CalendarMeeting calendar{"123", "Calendar title", utc(10, 0), utc(11, 0), ""};
  JPPTUtilHelper::MeetingTopic out;
  EXPECT_TRUE(JPPTUtilHelper::fillMeetingTopic(waiting, calendar, out));
  EXPECT_EQ(out.topic, "Calendar title");
  EXPECT_EQ(out.end, utc(11, 0));
  EXPECT_EQ(out.host, "Host");

  calendar.meetingNumber = "999";
  out = {};
  EXPECT_TRUE(JPPTUtilHelper::fillMeetingTopic(waiting, calendar, out));
  EXPECT_EQ(out.topic, "Topic");
  // The numbers differ now, so the end is worked out from the waiting meeting: 45 minutes times 60
  // is 2700 seconds.
  EXPECT_EQ(out.end, start + seconds(2700));

  // Times are given when there is a duration and the schedule type is 2. Here one condition fails
  // per round, {0, 2} for the duration and {45, 1} for the type, yet the call still succeeds.
  for (auto [duration, type] : std::vector<std::pair<int, int>>{{0, 2}, {45, 1}}) {
    waiting.durationMinutes = duration;
    waiting.scheduleType = type;
    out = {};
    EXPECT_TRUE(JPPTUtilHelper::fillMeetingTopic(waiting, std::nullopt, out));
    EXPECT_FALSE(out.start.has_value());
    EXPECT_FALSE(out.end.has_value());
  }
  EXPECT_FALSE(JPPTUtilHelper::fillMeetingTopic(std::nullopt, calendar, out));
}

}  // namespace

namespace {

// The window texts of the utility object: weighted system fonts and link texts.
TEST(WindowTextsTest, WeightedSystemFontsAndTheFieldsThatTakeThem) {
  EXPECT_EQ(JPPTUtilHelper::getSystemFontWithSize(60, 0.23), appkit::Font::system(60, 0.23));
  EXPECT_EQ(JPPTUtilHelper::getSystemFontWithSize(13, 0), appkit::Font::system(13));
  appkit::TextField field("title");
  JPPTUtilHelper::setupSystemFontForTextField(&field, 34, 0.4);
  EXPECT_EQ(field.style().font, appkit::Font::system(34, 0.4));
  JPPTUtilHelper::setupSystemFontForTextField(nullptr, 34, 0.4);  // no field: nothing happens
}

TEST(WindowTextsTest, AHyperlinkCarriesItsAddressInLinkBlueUnderlined) {
  // A missing text gives no link, while an empty text gives a link with nothing to show.
  EXPECT_FALSE(JPPTUtilHelper::hyperlinkFromString(std::nullopt, "https://rooms.example.com/feedback"));
  const auto empty = JPPTUtilHelper::hyperlinkFromString(std::string(), "https://rooms.example.com/feedback");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->text.empty());
  const auto link = JPPTUtilHelper::hyperlinkFromString(std::string("Send feedback"), "https://rooms.example.com/feedback");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->url, "https://rooms.example.com/feedback");
  EXPECT_EQ(link->text.plainText(), "Send feedback");
  // A single run means that the style checked below covers the whole text.
  ASSERT_EQ(link->text.runs().size(), 1u);
  const appkit::TextStyle& style = link->text.runs()[0].style;
  EXPECT_EQ(style.color, appkit::Color::rgb(0.28, 0.6, 1.0, 1.0));
  EXPECT_TRUE(style.underline);
  EXPECT_EQ(style.font, appkit::Font::system(13));
}

}  // namespace
