// The usage-event sender: the five text tables, how an event's values become texts, what is logged,
// and what the engine's usage log receives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sim/sim_usage_log.h"
#include "room/usage/pt_api_usage_tracking_writer.h"
#include "room/usage/usage_tracking_log_mgr.h"
#include "support/log_capture.h"
#include "usage_event_matchers.h"

namespace room::test {
namespace {

using MX_webservice::DovaLogTagName;
using testing::ElementsAre;
using testing::IsEmpty;

// Usage events are pushed through the real manager and writer into a simulated engine log, and
// both results are checked: the lines the manager writes to the program log and the event the
// engine receives. The manager turns enum values into texts, writes its lines and hands the event
// to the writer, which passes it to the engine. The two results can differ on purpose, for example
// in escaping or in the source line, so many tests compare both. The first tests call the text
// tables directly. This helper makes tags from plain numbers, including numbers such as 200 that
// have no name.
DovaLogTagName tag(int32_t number) { return static_cast<DovaLogTagName>(number); }

// ---- The text tables ----

TEST(UsageTextsTest, LocationsAndActionSources) {
  // The position in the list is the enum value, so inserting or reordering a text here means that
  // the number of every later location has changed.
  const std::vector<std::string> locations = {"JR Info", "Pre Meeting", "In Meeting",      "Setting",
                                              "Call",    "Web Setting", "User Interaction"};
  for (size_t i = 0; i < locations.size(); ++i) {
    // This must stop the test on null, because comparing a null character pointer with a
    // std::string is undefined behaviour.
    ASSERT_NE(out_jr_log_loc_str(static_cast<DovaRoomsLogLocation>(i)), nullptr) << i;
    EXPECT_EQ(out_jr_log_loc_str(static_cast<DovaRoomsLogLocation>(i)), locations[i]);
  }
  // The list above ends at 6, so 7 is the first value past the table, and -1 checks the lower end.
  EXPECT_EQ(out_jr_log_loc_str(static_cast<DovaRoomsLogLocation>(7)), nullptr);
  EXPECT_EQ(out_jr_log_loc_str(static_cast<DovaRoomsLogLocation>(-1)), nullptr);

  const std::vector<std::string> sources = {"JRC", "JRT", "JRP", "JRA", "Web"};
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(out_jr_log_action_source_str(static_cast<DovaRoomsLogActionSource>(i)), sources[i]);
  }
  // The value for "no source" has no text of its own and is answered like a number outside the
  // table. The sender tests depend on this: such an event gets neither a source line nor tag 106.
  EXPECT_EQ(out_jr_log_action_source_str(JRLogSource_None), nullptr);
  EXPECT_EQ(out_jr_log_action_source_str(static_cast<DovaRoomsLogActionSource>(-1)), nullptr);
}

// Texts that peers already read with their spelling and letter case, and the ends of each table.
TEST(UsageTextsTest, EventsSubEventsAndTagNamesKeepTheirExactTexts) {
  struct Case {
    // The three lambdas below capture nothing, so they convert to this plain function pointer and
    // one list of cases can serve three tables with different parameter types.
    const char* (*lookup)(int32_t);
    int32_t value;
    const char* text;  // nullptr: outside the table
  };
  auto event = [](int32_t v) { return out_jr_log_event_str(static_cast<DovaRoomsLogEvent>(v)); };
  auto sub = [](int32_t v) { return out_jr_log_subevent_str(static_cast<DovaRoomsLogSubevent>(v)); };
  auto name = [](int32_t v) { return out_jr_log_tag_name_str(v); };
  const Case cases[] = {
      {event, 0, "Screen Share"},
      {event, 20, "Start meeting"},
      {event, 23, "JRC CONNECT"},
      {event, 53, "Set Pairing Code"},
      {event, 54, ""},  // no text of its own
      {event, 55, "Enter A Room Name"},
      {event, 70, "Switch Room Profile"},
      {event, 71, nullptr},
      {event, -1, nullptr},
      {sub, 0, "Airplay Start"},
      {sub, 20, "Test Speake Device"},
      {sub, 24, "Camera Perset"},
      {sub, 36, "iOS"},
      {sub, 79, ""},
      {sub, 87, "meeting list"},
      {sub, 146, ""},
      {sub, 147, "Login With JRC Token"},
      {sub, 152, "Login error"},
      {sub, 153, ""},
      {sub, 173, ""},
      {sub, 182, "Primary Monitor DPI Changed"},
      {sub, 191, "Suppress excessive noise"},
      {sub, 210, "Click is show chat list on jr"},
      {sub, 216, "Change room profile"},
      {sub, 217, nullptr},
      {sub, -5, nullptr},
      {name, 0, "event_time"},
      {name, 37, "font_stype"},
      {name, 41, "ip address"},
      {name, 68, "day(s) of the week"},
      {name, 85, "Call ID"},
      {name, 106, "action_source"},
      {name, 136, "seconds_first_draw_annotation_from_meeting_start"},
      {name, 146, "is_switch_room_profile_to_devices_disconnected"},
      {name, 147, nullptr},
      {name, -1, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = c.lookup(c.value);
    // Null and "" are different answers. Event 54 is inside its table with an empty text, while
    // event 71 is past the end and gives null; the sender logs the two differently.
    if (!c.text) {
      EXPECT_EQ(got, nullptr) << c.value;
    } else {
      ASSERT_NE(got, nullptr) << c.value;
      EXPECT_STREQ(got, c.text) << c.value;
    }
  }
}

// ---- Sending ----

class SenderTest : public testing::Test {
 protected:
  SenderTest() { usageLog_.setWritesToLog(false); }
  std::vector<ExpectedUsageEvent> received() const { return receivedEvents(usageLog_); }

  // The capture starts at level 0 so that the usage lines are kept. Below it, the order follows
  // the pointers: the writer is built on the usage log and the manager on the writer, so each is
  // destroyed before what it uses.
  LogCapture capture_{0};  // usage lines are written below info
  engine::sim::SimUsageLog usageLog_;
  PTAPIUsageTrackingWriter writer_{&usageLog_};
  CUsageTrackingLogMgr mgr_{&writer_};
};

// The source appears twice in different forms: as its own line in the log and as tag 106 in the
// event. It gets no bracketed tag line, because only the caller's tags are written that way.
TEST_F(SenderTest, LogsEveryPartOfTheEventAndHandsItOnAtOnce) {
  mgr_.sendEvent(JRLogLoc_InMeeting, JRLogEvent_ScreenShare, JRLogSub_AirplayStart,
                 {{MX_webservice::DovaLogTag_meeting_id, "m-81"}}, JRLogSource_JRC);

  EXPECT_THAT(capture_.texts(),
              ElementsAre("UT||========Usage Tracking Log========= ", "UT||logLoc:In Meeting ",
                          "UT||logEvent:Screen Share ", "UT||logSubEvent:Airplay Start ", "UT||[meeting_id:m-81] ",
                          "UT||logActionSource:JRC ", "UT||=================================== "));
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{
                              "In Meeting", "Screen Share", "Airplay Start", {{11, "m-81"}, {106, "JRC"}}}));
  EXPECT_EQ(capture_.records().front().severity, 0);
}

// A missing text ends the line right after its label, without the closing space that other lines
// have. The event is still sent, with empty strings in place of the three texts.
TEST_F(SenderTest, ValuesOutsideTheirTablesAreSentEmptyAndCutTheirLogLineShort) {
  mgr_.sendEvent(static_cast<DovaRoomsLogLocation>(7), static_cast<DovaRoomsLogEvent>(71),
                 static_cast<DovaRoomsLogSubevent>(-1), JRLogSource_None);

  EXPECT_THAT(capture_.texts(), ElementsAre("UT||========Usage Tracking Log========= ", "UT||logLoc:", "UT||logEvent:",
                                            "UT||logSubEvent:", "UT||=================================== "));
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"", "", "", {}}));
}

// The engine receives "" here just as it does for a value outside the table. Only the log tells
// them apart: "logEvent: " with its closing space against a bare "logEvent:".
TEST_F(SenderTest, EntriesWithAnEmptyTextAreInsideTheirTables) {
  mgr_.sendEvent(JRLogLoc_JRInfo, static_cast<DovaRoomsLogEvent>(54), JRLogSub_Empty79, JRLogSource_None);
  EXPECT_THAT(capture_.texts(),
              ElementsAre("UT||========Usage Tracking Log========= ", "UT||logLoc:JR Info ",
                          "UT||logEvent: ", "UT||logSubEvent: ", "UT||=================================== "));
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"JR Info", "", "", {}}));
}

TEST_F(SenderTest, SourcesOutsideTheTableAddNeitherTagNorLine) {
  // The table holds sources 0 to 4, so 5 is the first value past its end.
  for (int32_t source : {5, 9, -1}) {
    capture_.clear();
    mgr_.sendEvent(JRLogLoc_Call, JRLogEvent_CEC, JRLogSub_TurnOn, static_cast<DovaRoomsLogActionSource>(source));
    EXPECT_FALSE(capture_.contains("logActionSource")) << source;
    // The usage log is not cleared between rounds, so the last event is the one this round sent.
    EXPECT_TRUE(usageLog_.events().back().tags.empty()) << source;
  }
}

// Both a tag and a source are given and they disagree. The event keeps the caller's "JRT" in tag
// 106, and "Web" shows up only in the log line.
TEST_F(SenderTest, TheCallersActionSourceTagWinsButTheSourceIsStillLogged) {
  mgr_.sendEvent(JRLogLoc_Call, JRLogEvent_CEC, JRLogSub_TurnOn, {{MX_webservice::DovaLogTag_action_source, "JRT"}},
                 JRLogSource_Web);
  EXPECT_TRUE(capture_.contains("UT||[action_source:JRT] "));
  EXPECT_TRUE(capture_.contains("UT||logActionSource:Web "));
  EXPECT_EQ(usageLog_.events().back().tags, (std::map<int32_t, std::string>{{106, "JRT"}}));
}

// The tags are given as 17, 200, 11, 106 and logged as 11, 17, 106, 200. Number 200 has no name,
// so its line stops after the opening bracket and its value is not logged, but the engine still
// receives it under 200.
TEST_F(SenderTest, TagsGoOutInAscendingOrderAndUnknownNumbersKeepTheirNumber) {
  mgr_.sendEvent(JRLogLoc_Call, JRLogEvent_CEC, JRLogSub_TurnOn,
                 {{tag(17), "30"}, {tag(200), "x"}, {tag(11), "m"}, {tag(106), "JRA"}}, JRLogSource_None);
  EXPECT_THAT(capture_.texts(),
              ElementsAre("UT||========Usage Tracking Log========= ", "UT||logLoc:Call ", "UT||logEvent:CEC ",
                          "UT||logSubEvent:Turn On ", "UT||[meeting_id:m] ", "UT||[duration:30] ",
                          "UT||[action_source:JRA] ", "UT||[", "UT||=================================== "));
  EXPECT_EQ(usageLog_.events().back().tags,
            (std::map<int32_t, std::string>{{11, "m"}, {17, "30"}, {106, "JRA"}, {200, "x"}}));
}

// Location 9 is outside its table and is sent empty, while the caller's own event texts arrive
// unchanged. The source is still turned into tag 106 as it is for enum events.
TEST_F(SenderTest, TextEventsUseTheCallersTextsAndLookUpOnlyTheLocation) {
  mgr_.sendEvent(JRLogLoc_PreMeeting, Kit::CString("Tapped Tile"), Kit::CString(), JRLogSource_None);
  mgr_.sendEvent(static_cast<DovaRoomsLogLocation>(9), Kit::CString("Tapped Tile"), Kit::CString("Row 2"),
                 {{tag(93), "Home"}}, JRLogSource_JRP);
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"Pre Meeting", "Tapped Tile", "", {}},
                                      ExpectedUsageEvent{"", "Tapped Tile", "Row 2", {{93, "Home"}, {106, "JRP"}}}));
  EXPECT_TRUE(capture_.contains("UT||logSubEvent: ")) << "a caller's empty text is a text, not a missing one";
}

// A host key never reaches the log or the engine, whoever builds the event.
TEST_F(SenderTest, AHostKeyIsMaskedInTheLogAndInTheEvent) {
  mgr_.LogClaimHost("m-81", "739201", JRLogLoc_InMeeting, JRLogSource_JRC);
  // This event is built by hand with tag 33 instead of going through LogClaimHost, so masking must
  // happen in the common sending path and not just in that method.
  mgr_.sendEvent(JRLogLoc_InMeeting, Kit::CString("Claim"), Kit::CString(""), {{tag(33), "112233"}}, JRLogSource_None);
  mgr_.LogClaimHost("m-81", "", JRLogLoc_InMeeting, JRLogSource_JRC);

  EXPECT_FALSE(capture_.contains("739201"));
  EXPECT_FALSE(capture_.contains("112233"));
  EXPECT_TRUE(capture_.contains("UT||[host_key:******] "));
  ASSERT_EQ(usageLog_.events().size(), 3u);
  EXPECT_EQ(usageLog_.events()[0].tag(33), "******");
  EXPECT_EQ(usageLog_.events()[1].tag(33), "******");
  EXPECT_EQ(usageLog_.events()[2].tag(33), "") << "no key given stays visible as no key";
  // An empty text alone would not show that the tag was sent, so its presence is checked
  // separately.
  EXPECT_TRUE(usageLog_.events()[2].hasTag(33));
}

// Written raw, the first text would break into two lines, the second starting with the log's own
// "UT||" prefix and looking like a separate entry. The log therefore gets a backslash and a letter
// in place of each control character, which keeps one event part on one line.
TEST_F(SenderTest, ControlCharactersInTextsCannotForgeLogLines) {
  mgr_.sendEvent(JRLogLoc_Call, Kit::CString("Evil\nUT||logLoc:Fake"), Kit::CString("a\rb"), {{tag(12), "x\ty"}},
                 JRLogSource_None);
  for (const auto& text : capture_.texts()) {
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  }
  EXPECT_TRUE(capture_.contains("UT||logEvent:Evil\\nUT||logLoc:Fake "));
  EXPECT_TRUE(capture_.contains("UT||[reason:x\\ty] "));
  EXPECT_EQ(usageLog_.events().back().event, "Evil\nUT||logLoc:Fake") << "the event itself is sent as given";
}

// Raising the level to info hides every usage line, yet the event still arrives whole. Sending
// must not depend on whether the lines are written.
TEST_F(SenderTest, TheLogLevelDecidesOnlyWhatIsLogged) {
  logging::SetMinLogLevel(logging::LOG_INFO);
  mgr_.LogCECTurnON(JRLogLoc_Setting, JRLogSource_Web);
  EXPECT_THAT(capture_.texts(), IsEmpty());
  EXPECT_THAT(received(), ElementsAre(ExpectedUsageEvent{"Setting", "CEC", "Turn On", {{106, "Web"}}}));
}

// Both ways of sending are tried, a named event and one with the caller's texts. The capture is
// open at level 0, so an empty result means that the manager wrote nothing, not even the header
// line.
TEST(SenderWithoutEngineTest, AManagerWithoutWriterSendsAndLogsNothing) {
  LogCapture capture(0);
  CUsageTrackingLogMgr mgr(nullptr);
  mgr.LogAirplayStart("m-81", JRLogLoc_PreMeeting);
  mgr.sendEvent(JRLogLoc_Call, Kit::CString("x"), Kit::CString("y"), JRLogSource_JRC);
  EXPECT_THAT(capture.texts(), IsEmpty());
}

// Here the manager has a writer, so it writes its lines as usual; the missing engine is noticed
// only one step later, in the writer. The log can therefore show an event that no engine received.
TEST(SenderWithoutEngineTest, AWriterWithoutEngineDropsTheEvent) {
  LogCapture capture(0);
  PTAPIUsageTrackingWriter writer(nullptr);
  CUsageTrackingLogMgr mgr(&writer);
  mgr.LogAirplayStart("m-81", JRLogLoc_PreMeeting);
  EXPECT_TRUE(capture.contains("UT||logSubEvent:Airplay Start ")) << "the manager still logs what it sends";
}

}  // namespace
}  // namespace room::test
