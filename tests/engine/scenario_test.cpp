/*
 * Feeds scenario text to the parser and checks what comes out: either the fields filled into a
 * Scenario or the message saying why the text was refused. A typical test first parses one valid
 * document and compares its fields, then runs a table of bad fragments, wraps each in a small
 * document and looks for the expected message. Whole scenarios go through parseScenario, a
 * person's single live event through parsePersonEvent, and clock texts through parseScenarioTime.
 * The tests share no objects, but some read the demo scenario and the guide from the source tree,
 * so editing those documents can fail them.
 */
#include "engine/sim/scenario.h"
#include "engine/sim/scenario_event_types.h"
#include "support/built_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using engine::sim::parseScenario;
using engine::sim::parseScenarioTime;
using engine::sim::Scenario;

// Ties the test to the demo scenario as it stands in the source tree. Meetings and calendar
// entries are checked with lower bounds, so more may be added to the demo, while the number of
// events is exact and its first event is compared by type and time.
TEST(ScenarioTest, TheDemoScenarioParsesAndShowsARoom) {
  std::ifstream file(std::string(ROOM_SOURCE_DIR) + "/host/scenarios/demo.json");
  // Stops here when the demo cannot be opened. Without this the stream would give an empty text,
  // and the failure would show up as a JSON error instead of a wrong path.
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(text.str(), s, &error)) << error;
  EXPECT_EQ(s.roomName, "Aurora Conference Room");
  EXPECT_EQ(s.shortName(), "Aurora");
  EXPECT_GE(s.meetings.size(), 2u);
  EXPECT_GE(s.calendar.size(), 2u);
  EXPECT_TRUE(s.googleCalendar);
  EXPECT_EQ(s.webSettings.count("CameraConfigList"), 1u);
  // Structured settings travel as their JSON text.
  EXPECT_EQ(s.webSettings["room_template_info"], R"({"layout":"gallery","screens":2})");
  // An ASSERT, since the lines below index the list. It ends the test on a wrong size, where an
  // EXPECT would go on and read past the end.
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].type, "invitation");
  // Event times are held in milliseconds: 90000 is a minute and a half, the same value
  // parseScenarioTime gives for "1:30".
  EXPECT_EQ(s.events[0].atMs, 90000);
}

// Returns the whole guide as one string. A guide that cannot be opened gives an empty string and
// no error, so callers have to notice that themselves: one asserts that the text is not empty, the
// other fails when the heading it looks for is not found.
std::string simulatedEngineGuide() {
  std::ifstream file(std::string(ROOM_SOURCE_DIR) + "/docs/simulated-engine.md");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each scripted event a scenario may name is told in docs/simulated-engine.md, so whoever drives a
// room from a scenario can find every trigger the service, its SIP line and its messenger can send.
// An event that parses is taken as one the scenario knows.
TEST(ScenarioTest, EveryScriptedEventTypeIsDocumentedAndKnown) {
  const std::string doc = simulatedEngineGuide();
  ASSERT_FALSE(doc.empty());
  // Guards the loop below, which would pass without checking anything if the list of types came
  // back empty. The bound is a floor, so new event types can be added without touching it.
  ASSERT_GT(engine::sim::scriptedEventTypes().size(), 50u);
  for (const std::string& type : engine::sim::scriptedEventTypes()) {
    // The type is searched together with its backticks, so it must stand in the guide as a code
    // word of its own. A plain "keys" in a sentence, or a longer name that merely contains the
    // type, does not count as documented.
    EXPECT_NE(doc.find("`" + type + "`"), std::string::npos) << type << " is not in docs/simulated-engine.md";
  }
  Scenario s;
  std::string error;
  // The loop above compares names with the guide and parses nothing. This is the counterpart: a
  // type outside the list must make the parser fail and quote the unknown name, or a misspelt
  // event in a scenario would be accepted without a word.
  EXPECT_FALSE(parseScenario(R"({"events": [{"at": "00:01", "type": "noSuchEvent"}]})", s, &error));
  EXPECT_NE(error.find("noSuchEvent"), std::string::npos) << error;
}

// The guide's example scenario is one the reader takes as written, its messenger's made-up
// directory included (the keys a room's driver copies from it are the reader's own).
TEST(ScenarioTest, TheGuidesExampleScenarioReadsAsWritten) {
  const std::string doc = simulatedEngineGuide();
  const size_t section = doc.find("## Scenario files");
  // Each search result is checked before it serves as the start of the next step. An unchecked
  // npos would do harm silently: npos + 8 wraps round to 7, and the search for the closing fence
  // would run from near the top of the guide.
  ASSERT_NE(section, std::string::npos);
  // Starting at the section's heading skips any JSON block that stands earlier in the guide. The
  // example under test is therefore the first JSON block after that heading, and a new block put
  // before it in the section would be tested in its place.
  const size_t begin = doc.find("```json\n", section);
  ASSERT_NE(begin, std::string::npos);
  // The opening fence with its line break is 8 characters long: three backticks, "json" and the
  // newline. Starting behind them keeps the search from finding the opening fence as its own end.
  const size_t end = doc.find("```", begin + 8);
  ASSERT_NE(end, std::string::npos);
  Scenario s;
  std::string error;
  // Cuts out what lies between the fences. With begin at 100 and end at 500 the text starts at 108
  // and is 500 - 100 - 8 = 392 characters long. The values checked below are those written in the
  // guide, so both have to change together.
  ASSERT_TRUE(parseScenario(doc.substr(begin + 8, end - begin - 8), s, &error)) << error;
  EXPECT_EQ(s.roomName, "Aurora Conference Room");
  EXPECT_EQ(s.messenger.domain, "xmpp.example.com");
  EXPECT_EQ(s.messenger.searchMs, 300);
  EXPECT_EQ(s.messenger.generatedGroups, 3);
  EXPECT_EQ(s.messenger.generatedContacts, 45);
  EXPECT_EQ(s.messenger.generatedRooms, 2);
  EXPECT_EQ(s.messenger.generatedAvatarSize, 96);
}

TEST(ScenarioTest, AnEmptyObjectGivesAWorkingDefault) {
  Scenario s;
  // A null error pointer is accepted here, where the text parses and there is no message to hand
  // back. The tests that expect a refusal pass a real string.
  ASSERT_TRUE(parseScenario("{}", s, nullptr));
  EXPECT_EQ(s.roomName, "Demo Room");
  // The default token's value is left open. What matters is that a scenario that names none still
  // has one.
  EXPECT_FALSE(s.token.empty());
  EXPECT_FALSE(s.pairAfterMs);
}

// Goes through the top-level sections in one document. Several values land under another name than
// the JSON has: "personalMeetingNumber" becomes roomMeetingId, the "key" of "encryptedConnection"
// becomes encryptionKey, and "pairAfterSeconds" becomes pairAfterMs.
TEST(ScenarioTest, ReadsTheFieldsItKnows) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(R"({
    "room": {"name": "Lab", "personalMeetingNumber": 5551234567},
    "account": {"email": "lab@example.com", "ssoToken": "sso", "paid": true},
    "autoLogin": true,
    "network": {"proxy": {"userName": "proxy-user", "password": "proxy-secret"}},
    "telephony": {"callInNumber": "+1 555 0111", "tollFreeNumber": "+1 800 555 0111", "h323Gateway": "198.51.100.7",
                  "h323Enabled": false, "h323Password": "h323-secret"},
    "pairing": {"code": "111222", "pairAfterSeconds": 3},
    "profile": {"roomOptions": 8, "outlookCalendar": true,
                "encryptedConnection": {"enabled": true, "key": "k", "iv": "v"}},
    "meetings": [{"number": 123456789, "start": "2026-01-05T10:00:00Z", "durationMinutes": 15}],
    "timing": {"signInMs": 0, "joinMs": 100},
    "events": [{"at": "01:02:03", "type": "appEvent", "code": 38, "result": 1},
               {"at": 4.5, "type": "signOut"}]
  })",
                            s, &error))
      << error;
  EXPECT_EQ(s.roomName, "Lab");
  // 5551234567 is larger than 4294967295, so this also shows that the number is not squeezed into
  // 32 bits on its way from the JSON to the field.
  EXPECT_EQ(s.roomMeetingId, 5551234567);
  EXPECT_EQ(s.ssoToken, "sso");
  EXPECT_TRUE(s.paidAccount);
  EXPECT_EQ(s.proxyUserName, "proxy-user");
  EXPECT_EQ(s.proxyPassword, "proxy-secret");
  EXPECT_EQ(s.telephony.callInNumber, "+1 555 0111");
  EXPECT_EQ(s.telephony.tollFreeNumber, "+1 800 555 0111");
  EXPECT_EQ(s.telephony.h323Gateway, "198.51.100.7");
  EXPECT_FALSE(s.telephony.h323Enabled);
  EXPECT_EQ(s.telephony.h323Password, "h323-secret");
  EXPECT_TRUE(s.autoLogin);
  // Given as 3 seconds and kept as 3000 milliseconds. The bound on the seconds, tested with the
  // malformed input further down, has to hold before this multiplication.
  EXPECT_EQ(s.pairAfterMs, 3000);
  EXPECT_EQ(s.roomOptions, 8u);
  EXPECT_TRUE(s.outlookCalendar);
  EXPECT_EQ(s.encryptionKey, "k");
  ASSERT_EQ(s.meetings.size(), 1u);
  // The start is converted to seconds since 1970 in UTC. 2026-01-05T00:00:00Z is 1767571200, and
  // ten hours add 36000, which makes 1767607200. A parser that took the text as local time would
  // fail here on a machine outside UTC.
  EXPECT_EQ(s.meetings[0].startTime, 1767607200);
  // Zero is a valid delay, the lowest one allowed. It has to be kept as given and not taken for a
  // value left out.
  EXPECT_EQ(s.signInMs, 0);
  // Three parts are hours, minutes and seconds: 3600 + 120 + 3 = 3723 seconds, so 3723000
  // milliseconds.
  EXPECT_EQ(s.events[0].atMs, 3723000);
  EXPECT_EQ(s.events[0].code, 38);
  // "at" may also be a plain number, which counts seconds and may have a fraction: 4.5 becomes
  // 4500 milliseconds.
  EXPECT_EQ(s.events[1].atMs, 4500);
}

TEST(ScenarioTest, ReadsDisplaysPluggedInAndOut) {
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:10", "type": "displayAdded", "size": "1280x800"},
                                                         {"at": "00:20", "type": "displayRemoved", "displayNumber": 2}]})",
                                         s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 2u);
  // The size is kept as the text it was written in and not split into numbers. It is still checked
  // while parsing: the malformed cases show "wide" and "0x1080" being refused.
  EXPECT_EQ(s.events[0].displaySize, "1280x800");
  EXPECT_EQ(s.events[1].displayNumber, 2);
}

TEST(ScenarioTest, ReadsTheHostsNotices) {
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"events": [{"at": "00:10", "type": "hostNotice", "notice": "openSettings", "value": 4},
                     {"at": "00:20", "type": "hostNotice", "notice": "sendFeedback", "text": "Echo on the line"}]})",
      s, &error))
      << error;
  // Both notices arrive as the same event type and differ by "notice". What goes with them sits in
  // shared event fields: "openSettings" uses the number in value, "sendFeedback" the words in
  // text.
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].notice, "openSettings");
  EXPECT_EQ(s.events[0].value, 4);
  EXPECT_EQ(s.events[1].notice, "sendFeedback");
  EXPECT_EQ(s.events[1].text, "Echo on the line");
}

TEST(ScenarioTest, ReadsAPersonsPointerAndKeysAndTheRoomsOffered) {
  engine::sim::Scenario s;
  std::string error;
  // The raw string needs its own delimiter j. The title "Germany (+49)" holds a closing bracket
  // followed by a quote, which would end a literal opened with a plain R"( in the middle of the
  // JSON.
  ASSERT_TRUE(engine::sim::parseScenario(
      R"j({"events": [{"at": "00:20", "type": "pointer", "action": "move", "display": 2, "x": 960.5, "y": 540},
                     {"at": "00:21", "type": "pointer", "action": "click", "view": "countryMenuItem",
                      "window": "Main television", "title": "Germany (+49)"},
                     {"at": "00:22", "type": "keys", "text": "2468", "key": "return"},
                     {"at": "00:23", "type": "roomList", "rooms": [{"name": "Boardroom", "email": "b@example.com"},
                      {"name": "Annex", "email": "a@example.com", "signIn": true},
                      {"name": "Lab", "email": "l@example.com", "errorKind": 4, "errorCode": "ZE4031"}]}]})j",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].pointerAction, "move");
  EXPECT_EQ(s.events[0].displayNumber, 2);
  // Coordinates may be fractions. The exact comparison is sound because 960.5 has an exact binary
  // form, which a value such as 0.1 has not.
  EXPECT_EQ(s.events[0].x, 960.5);
  EXPECT_EQ(s.events[0].y, 540);
  EXPECT_EQ(s.events[1].view, "countryMenuItem");
  EXPECT_EQ(s.events[1].window, "Main television");
  EXPECT_EQ(s.events[1].title, "Germany (+49)");
  // This event names no "display", so 1 is the default. The "move" event above gave 2 and keeps
  // it.
  EXPECT_EQ(s.events[1].displayNumber, 1);
  EXPECT_EQ(s.events[2].text, "2468");
  EXPECT_EQ(s.events[2].key, "return");
  ASSERT_EQ(s.events[3].rooms.size(), 3u);
  EXPECT_EQ(s.events[3].rooms[0].email, "b@example.com");
  // Each room's answer to its choice: unset, signed in, or a refusal with its error.
  EXPECT_EQ(s.events[3].rooms[0].signIn, std::nullopt);
  // A room given without "errorKind" gets 2, whereas its errorCode stays unset. Code reading these
  // fields cannot tell from errorKind alone whether the scenario named one.
  EXPECT_EQ(s.events[3].rooms[0].errorKind, 2);
  EXPECT_EQ(s.events[3].rooms[0].errorCode, std::nullopt);
  // signIn has three states. An unset optional is not equal to true, so this comparison fails for
  // a room whose answer was lost as well as for one set to false.
  EXPECT_EQ(s.events[3].rooms[1].signIn, true);
  EXPECT_EQ(s.events[3].rooms[2].errorKind, 4);
  EXPECT_EQ(s.events[3].rooms[2].errorCode, "ZE4031");

  // The host's live input reads one event without "at", of a person only.
  engine::sim::ScenarioEvent e;
  // parsePersonEvent takes one bare event object: there is no "events" list round it and no "at",
  // as the event happens when it is read.
  ASSERT_TRUE(engine::sim::parsePersonEvent(R"({"type": "keys", "key": "delete"})", e, &error)) << error;
  EXPECT_EQ(e.key, "delete");
  // Of the host's notices, a person gives the click on the dock icon.
  ASSERT_TRUE(engine::sim::parsePersonEvent(R"({"type": "hostNotice", "notice": "dockClick"})", e, &error)) << error;
  EXPECT_EQ(e.type, "hostNotice");
  EXPECT_EQ(e.notice, "dockClick");
  // Here the whole message is compared, not a part of it, so a change of wording has to be made in
  // both places. Field names come without the "events[0]." prefix, as there is no list. The large
  // display number shows why the range is checked before narrowing: cut to 32 bits, 99999999999
  // would become 1215752191, a positive number that looks like a display.
  for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
           {"[1]", "an event is one JSON object"},
           {R"({"type": "signOut"})", "\"type\" must be \"pointer\", \"keys\", \"menu\" or \"hostNotice\""},
           {R"({"type": "hostNotice", "notice": "forceQuit"})",
            "a person's \"hostNotice\" is \"dockClick\", the click on the dock icon"},
           {R"({"type": "hostNotice"})", "a person's \"hostNotice\" is \"dockClick\", the click on the dock icon"},
           {R"({"type": "pointer", "action": "click"})", "\"\" needs either \"x\" and \"y\" or \"view\""},
           // One object a line and nothing after it.
           {R"({"type": "keys", "key": "delete"} x)", "an event is one JSON object"},
           {R"({"type": "keys", "key": "delete"}{"type": "keys", "key": "return"})", "an event is one JSON object"},
           // Nesting as deep as a line can hold is refused like any other text that is no event.
           {R"({"type": "keys", "key": )" + std::string(3000, '['), "an event is one JSON object"},
           // A number the field cannot hold is refused, not wrapped into another display.
           {R"({"type": "pointer", "action": "move", "display": 99999999999, "x": 1, "y": 1})",
            "\"display\" must be from -2147483648 to 2147483647"}}) {
    EXPECT_FALSE(engine::sim::parsePersonEvent(line, e, &error)) << line;
    // The error string is shared by all lines of the loop. Comparing it whole also catches a
    // refusal that leaves the previous line's message standing, wherever two neighbouring cases
    // expect different ones.
    EXPECT_EQ(error, message) << line;
  }
}

// The outside world's requests to the room's shell: read with their fields, and refused with the
// field named when the engine could not send them.
TEST(ScenarioTest, ReadsTheOutsideWorldsRequestsAndRefusesThoseItCannotSend) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(
      R"({"events": [{"at": 1, "type": "proxyCredentials", "host": "proxy.example.com", "port": 3128},
                     {"at": 2, "type": "recordingConversion", "paths": ["/r/a;b.mp4"], "fileId": 77},
                     {"at": 3, "type": "webStart", "meetingNumber": 81234567890, "needsUpdate": true},
                     {"at": 4, "type": "claimHost"},
                     {"at": 5, "type": "webStart", "meetingNumber": 81234567890, "launchNeedsUpdate": true}]})",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 5u);
  EXPECT_EQ(s.events[0].proxyHost, "proxy.example.com");
  EXPECT_EQ(s.events[0].proxyPort, 3128);
  // The semicolon belongs to the path. The list must still hold one entry: a parser or a later
  // change that joined and split paths at semicolons would turn it into two.
  EXPECT_EQ(s.events[1].paths, std::vector<std::string>{"/r/a;b.mp4"});
  EXPECT_EQ(s.events[1].fileId, 77);
  EXPECT_TRUE(s.events[2].needsUpdate);
  // The event names no "loginType", so 100 is the default. It is one of the three values accepted
  // at all, 0, 2 and 100, as the refusal of 5 below shows.
  EXPECT_EQ(s.events[3].loginType, 100);
  // The two update flags are separate fields. Each event sets one and must leave the other false,
  // and the table below shows that a scenario setting both is refused.
  EXPECT_FALSE(s.events[2].launchNeedsUpdate);
  EXPECT_TRUE(s.events[4].launchNeedsUpdate);
  EXPECT_FALSE(s.events[4].needsUpdate);
  // Each fragment is what follows "at" in a single event, so the messages speak of events[0]. A
  // message is a part of the real one: must be "add" pins just the beginning, and "rename" and
  // "addMembers" are actions too, since the cases using them get as far as being asked for "name"
  // and "jids".
  const struct {
    const char* event;
    const char* message;
  } cases[] = {
      {R"("type": "webJoin")", "\"events[0].meetingNumber\" is required"},
      {R"("type": "webStart", "meetingNumber": 1, "needsUpdate": 1)",
       "\"events[0].needsUpdate\" must be true or false"},
      {R"("type": "webStart", "meetingNumber": 1, "needsUpdate": true, "launchNeedsUpdate": true)",
       "\"events[0].needsUpdate\" and \"launchNeedsUpdate\" exclude each other"},
      {R"("type": "claimHost", "loginType": 5)", "\"events[0].loginType\" must be 0, 2 or 100"},
      {R"("type": "proxyCredentials", "host": "p", "port": 70000)", "\"events[0].port\" must be from 0 to 65535"},
      {R"("type": "proxyCredentials", "port": -1)", "\"events[0].port\" must be from 0 to 65535"},
      {R"("type": "recordingConversion")", "\"events[0].paths\" is required"},
      {R"("type": "recordingConversion", "paths": [7])", "\"events[0].paths[0]\" must be a text"},
      {R"("type": "contactGroupChange", "action": "merge", "group": "g")", "\"events[0].action\" must be \"add\""},
      {R"("type": "contactGroupChange", "action": "add")", "\"events[0].group\" is required"},
      {R"("type": "contactGroupChange", "action": "rename", "group": "g")", "\"events[0].name\" is required"},
      {R"("type": "contactGroupChange", "action": "addMembers", "group": "g")", "\"events[0].jids\" is required"},
      {R"("type": "certificateUntrusted")", "\"events[0].host\" is required"},
      {R"("type": "contactTyping")", "\"events[0].from\" is required"},
      {R"("type": "contactTyping", "from": "a@x", "typing": "yes")", "\"events[0].typing\" must be true or false"},
      {R"("type": "contactChange", "action": "merge", "from": "a@x")", "\"events[0].action\" must be \"add\""},
      {R"("type": "contactChange", "action": "remove")", "\"events[0].from\" is required"},
      {R"("type": "contactChange", "action": "add", "from": "a@x")", "\"events[0].name\" is required"},
      {R"("type": "contactChange", "action": "picture", "from": "a@x")", "\"events[0].picURL\" is required"},
      {R"("type": "subscriptionRequest", "fromName": "Lee")", "\"events[0].from\" is required"},
      {R"("type": "signageTokenRefreshFailed")", "\"events[0].code\" is required"},
      {R"("type": "signageTokenRefreshFailed", "code": 7)", "\"events[0].code\" must be 1000 or 1001"},
      {R"("type": "messengerDisconnect", "code": 0)", "\"events[0].code\" must be a connection error above 0"},
      {R"("type": "speakerVolumeChanged", "value": 256)", "\"events[0].value\" must be a volume from 0 to 255"},
      {R"("type": "speakerVolumeChanged", "value": -1)", "\"events[0].value\" must be a volume from 0 to 255"},
  };
  for (const auto& c : cases) {
    // Builds the smallest document round the fragment. For the first case that is {"events":
    // [{"at": 1, "type": "webJoin"}]}. The time is valid, so a refusal can come from the fragment
    // alone.
    const std::string json = std::string(R"({"events": [{"at": 1, )") + c.event + "}]}";
    // The scenario still holds the five events parsed above. That does no harm, since the loop
    // looks at the result and the message and not at the scenario.
    EXPECT_FALSE(parseScenario(json, s, &error)) << json;
    EXPECT_NE(error.find(c.message), std::string::npos) << json << " gave: " << error;
  }
}

// The room phone's far end: a new transfer names its party, a shared line's call says what happened
// to which call (a merge into which); anything else is refused with the field.
TEST(ScenarioTest, ReadsTheRoomPhonesFarEndAndRefusesWhatItCannotPlay) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(
      R"({"events": [{"at": 1, "type": "sipNewTransfer", "to": "+15550111", "fromName": "Desk"},
                     {"at": 2, "type": "sipLineCall", "kind": "created", "lineCallId": "L1", "roomCall": true,
                      "from": "+15550142", "fromName": "Lobby", "owner": "1001", "ownerName": "Aurora", "status": 30},
                     {"at": 3, "type": "sipLineCall", "kind": "merged", "lineCallId": "L1", "to": "L2"}]})",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].to, "+15550111");
  EXPECT_EQ(s.events[1].lineCallKind, "created");
  // The flag is given as true in the scenario. A number is no substitute: the table below has
  // "roomCall": 1 refused.
  EXPECT_TRUE(s.events[1].roomCall);
  EXPECT_EQ(s.events[1].owner, "1001");
  EXPECT_EQ(s.events[1].ownerName, "Aurora");
  EXPECT_EQ(s.events[1].lineStatus, 30);
  // The same field carries two things, depending on the event: the party a new transfer goes to,
  // as in the first event, and here the line call that L1 is merged into.
  EXPECT_EQ(s.events[2].to, "L2");
  // Which fields are required depends on the kind: "created" is refused here for lack of a
  // lineCallId, and "merged", which has one, for lack of "to". A status has to lie from 0 to 99,
  // so 500 fails although it is a whole number. The last case is a shareReceiver event, held to
  // the same strictness about true and false.
  const struct {
    const char* event;
    const char* message;
  } cases[] = {
      {R"("type": "sipNewTransfer")", "\"events[0].to\" is required"},
      {R"("type": "sipLineCall", "kind": "held", "lineCallId": "L1")", "\"events[0].kind\" must be \"created\""},
      {R"("type": "sipLineCall", "kind": "created")", "\"events[0].lineCallId\" is required"},
      {R"("type": "sipLineCall", "kind": "merged", "lineCallId": "L1")", "\"events[0].to\" is required"},
      {R"("type": "sipLineCall", "kind": "updated", "lineCallId": "L1", "status": 500)",
       "\"events[0].status\" must be a call state from 0 to 99"},
      {R"("type": "sipLineCall", "kind": "updated", "lineCallId": "L1", "roomCall": 1)",
       "\"events[0].roomCall\" must be true or false"},
      {R"("type": "shareReceiver", "action": "connect", "encrypted": "no")",
       "\"events[0].encrypted\" must be true or false"},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"events": [{"at": 1, )") + c.event + "}]}";
    EXPECT_FALSE(parseScenario(json, s, &error)) << json;
    EXPECT_NE(error.find(c.message), std::string::npos) << json << " gave: " << error;
  }
}

// The host's requests of its own SIP line: each kind with what it names (a setting's value is text);
// a kind the host does not have, or one without what it needs, is refused with the field.
TEST(ScenarioTest, ReadsTheHostsRequestsOfItsOwnLineAndRefusesIncompleteOnes) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(
      R"({"events": [{"at": 1, "type": "sipLineRequest", "request": "upgradeToMeeting", "meetingNumber": 81234567890,
                      "password": "pw"},
                     {"at": 2, "type": "sipLineRequest", "request": "mergeCalls", "callId": "c-1", "to": "c-2"},
                     {"at": 3, "type": "sipLineRequest", "request": "pickUpLineCall", "lineCallId": "L1",
                      "number": "+15550300"},
                     {"at": 4, "type": "sipLineRequest", "request": "setting", "key": "sipcall.key.switch.line",
                      "value": "line-2"}]})",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].lineRequest.request, "upgradeToMeeting");
  // The meeting number and the password are kept on the event itself, while callId, number, key
  // and value sit in its lineRequest. The number is beyond 32 bits, so a narrower field would show
  // up here.
  EXPECT_EQ(s.events[0].meetingNumber, 81234567890);
  EXPECT_EQ(s.events[0].password, "pw");
  EXPECT_FALSE(s.events[0].lineRequest.callId) << "the call in progress";
  // value_or turns an unset callId into an empty text, so a parser that lost the field gives a
  // readable mismatch here. Reading the optional directly would have no value to compare.
  EXPECT_EQ(s.events[1].lineRequest.callId.value_or(""), "c-1");
  EXPECT_EQ(s.events[1].to, "c-2");
  EXPECT_EQ(s.events[2].lineCallId, "L1");
  EXPECT_EQ(s.events[2].lineRequest.number, "+15550300");
  EXPECT_EQ(s.events[3].lineRequest.key, "sipcall.key.switch.line");
  // This value is a text, unlike the event's own numeric value that a host notice uses. The last
  // case below shows that a bare number is refused and not turned into text.
  EXPECT_EQ(s.events[3].lineRequest.value, "line-2");
  // After the unknown "hold", the cases leave out what the request cannot do without: the meeting
  // to upgrade to, the call to merge with, the line call to pick up, the key to set. The setting
  // that has a key fails on the type of its value.
  const struct {
    const char* event;
    const char* message;
  } cases[] = {
      {R"("type": "sipLineRequest", "request": "hold")", "\"events[0].request\" must be \"upgradeToMeeting\""},
      {R"("type": "sipLineRequest", "request": "upgradeToMeeting")", "\"events[0].meetingNumber\" is required"},
      {R"("type": "sipLineRequest", "request": "mergeCalls")", "\"events[0].to\" is required"},
      {R"("type": "sipLineRequest", "request": "pickUpLineCall")", "\"events[0].lineCallId\" is required"},
      {R"("type": "sipLineRequest", "request": "setting", "value": "1")", "\"events[0].key\" is required"},
      {R"("type": "sipLineRequest", "request": "setting", "key": "k", "value": 1)",
       "\"events[0].value\" must be a text"},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"events": [{"at": 1, )") + c.event + "}]}";
    EXPECT_FALSE(parseScenario(json, s, &error)) << json;
    EXPECT_NE(error.find(c.message), std::string::npos) << json << " gave: " << error;
  }
}

TEST(ScenarioTest, RefusesAPersonsEventsThatCannotBeCarriedOut) {
  // Covers combinations as well as single fields: x needs y, and an item needs both a click and a
  // view. The "\n" in the typed text is a JSON escape, so the parser sees a real line break. The
  // errorKind 4294967298 is 2 to the power of 32 plus 2: cut to 32 bits it would be 2, inside the
  // allowed range, so the check has to see the full number.
  const struct {
    const char* event;
    const char* message;
  } cases[] = {
      {R"("type": "pointer", "action": "drag", "x": 1, "y": 1)",
       "\"events[0].action\" must be \"move\", \"click\", \"rightClick\", \"otherClick\", \"scroll\", \"press\" or "
       "\"release\""},
      {R"("type": "pointer", "action": "release", "item": "One")",
       "\"events[0].item\" goes with a click on a \"view\""},
      {R"("type": "pointer", "action": "scroll", "x": 1, "y": 1)", "scrolls where the pointer is"},
      {R"("type": "pointer", "action": "click", "x": 1, "y": 1, "otherApplication": 1)",
       "\"events[0].otherApplication\" must be true or false"},
      {R"("type": "pointer", "action": "move", "x": 1)", "\"events[0].x\" and \"y\" go together"},
      {R"("type": "pointer", "action": "move", "x": -1, "y": 1)", "\"events[0].x\" must be a number from 0 to 100000"},
      // A list's item is picked by a click on the list's view.
      {R"("type": "pointer", "action": "move", "view": "cameraPopUp", "item": "Camera")",
       "\"events[0].item\" goes with a click on a \"view\""},
      {R"("type": "pointer", "action": "click", "x": 1, "y": 1, "item": "Camera")",
       "\"events[0].item\" goes with a click on a \"view\""},
      {R"("type": "pointer", "action": "move", "display": 0, "x": 1, "y": 1)",
       "\"events[0].display\" must be a display"},
      {R"("type": "keys")", "\"events[0].\" needs \"text\" or \"key\""},
      {R"("type": "keys", "key": "F13")", "\"events[0].key\" \"F13\" is not a key the scenario knows"},
      {R"("type": "keys", "text": "a\nb")", "\"events[0].text\" is typed text"},
      {R"("type": "menu")", "\"events[0].item\" is required"},
      {R"("type": "menu", "item": 7)", "\"events[0].item\" must be a text"},
      {R"("type": "roomList")", "\"events[0].rooms\" is required"},
      {R"("type": "roomList", "rooms": [{"name": "No address"}])", "\"events[0].rooms[0].email\" are required"},
      {R"("type": "roomList", "rooms": [{"name": "A", "email": "a@x", "signIn": "yes"}])",
       "\"events[0].rooms[0].signIn\" must be true or false"},
      {R"("type": "roomList", "rooms": [{"name": "A", "email": "a@x", "errorKind": 0}])",
       "\"events[0].rooms[0].errorKind\" must be 1 to 1000"},
      {R"("type": "roomList", "rooms": [{"name": "A", "email": "a@x", "errorKind": 4294967298}])",
       "\"events[0].rooms[0].errorKind\" must be 1 to 1000"},
      {R"("type": "roomList", "rooms": [{"name": "A", "email": "a@x", "errorCode": 7}])",
       "\"events[0].rooms[0].errorCode\" must be a text"},
  };
  for (const auto& c : cases) {
    // The scenario and the error are made anew for each case, so a message left from an earlier
    // case cannot satisfy the search below.
    Scenario s;
    std::string error;
    const std::string json = std::string(R"({"events": [{"at": 1, )") + c.event + "}]}";
    EXPECT_FALSE(parseScenario(json, s, &error)) << json;
    EXPECT_NE(error.find(c.message), std::string::npos) << json << " gave: " << error;
  }
}

// What a service or device does by itself: the event's own fields are read, and range-checked.
TEST(ScenarioTest, ReadsWhatAServiceOrDeviceDoesByItself) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(
      R"({"events": [{"at": 5, "type": "cecServiceStopped", "willRestart": false, "restartAfterMs": 2500},
                      {"at": 6, "type": "deviceNoCallback", "kind": "camera", "recovered": true},
                      {"at": 7, "type": "messengerDisconnect"}, {"at": 8, "type": "sipHangUp"}]})",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 4u);
  // The scenario says false outright, and the delay is read all the same: restartAfterMs is kept
  // even where no restart is to follow.
  EXPECT_FALSE(s.events[0].willRestart);
  EXPECT_EQ(s.events[0].restartAfterMs, 2500);
  EXPECT_EQ(s.events[1].deviceKind, "camera");
  EXPECT_TRUE(s.events[1].recovered);
  // The last two events consist of a time and a type alone. They must parse without further
  // fields, unlike "deviceStatus" below, which is refused when it has no "command".
  EXPECT_EQ(s.events[2].type, "messengerDisconnect");
  EXPECT_EQ(s.events[3].type, "sipHangUp");
  // The limits are tried just outside their ends: -1 where 0 is the lowest, 1001 where 1000 is the
  // highest. The "deviceStatus" without a command is told that it is required, so leaving a field
  // out is reported differently from giving it a bad number.
  for (const auto& [event, message] : std::vector<std::pair<std::string, std::string>>{
           {R"("type": "cecServiceStopped", "restartAfterMs": -1)", "\"events[0].restartAfterMs\" must be from 0"},
           {R"("type": "cecServiceStopped", "willRestart": 1)", "\"events[0].willRestart\" must be true or false"},
           {R"("type": "deviceNoCallback", "kind": "printer")", "\"events[0].kind\" must be \"microphone\""},
           {R"("type": "deviceNoCallback", "kind": "camera", "recovered": 1)",
            "\"events[0].recovered\" must be true or false"},
           {R"("type": "deviceStatus", "value": 9)", "\"events[0].command\" is required"},
           {R"("type": "deviceStatus", "command": 1001)", "\"events[0].command\" must be from 0 to 1000"},
           {R"("type": "deviceStatus", "command": 1, "value": -1)", "\"events[0].value\" must be from 0 to 1000"},
           {R"("type": "sipHangUp", "reason": -2)", "\"events[0].reason\" must be an end reason from 0 to 10000"},
       }) {
    Scenario refused;
    const std::string json = std::string(R"({"events": [{"at": 1, )") + event + "}]}";
    EXPECT_FALSE(parseScenario(json, refused, &error)) << json;
    EXPECT_NE(error.find(message), std::string::npos) << json << " gave: " << error;
  }
}

TEST(ScenarioTest, ReadsHowEachPhoneCallOutGoes) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(R"({"phoneNumbers": [{"number": "+1555", "outcome": "busy", "ringMs": 500,
                                                  "cancelFails": true, "strayStatus": 17},
                                                 {"number": "+1556"}]})",
                            s, &error))
      << error;
  ASSERT_EQ(s.phoneNumbers.size(), 2u);
  // How the call goes is kept in the nested call, while cancelFails and strayStatus sit beside it
  // on the number, although the JSON has them all on one level.
  EXPECT_EQ(s.phoneNumbers[0].call.outcome, "busy");
  EXPECT_EQ(s.phoneNumbers[0].call.ringMs, 500);
  EXPECT_TRUE(s.phoneNumbers[0].cancelFails);
  EXPECT_EQ(s.phoneNumbers[0].strayStatus, std::optional<int32_t>(17));
  // A number with nothing else said about it is a call that gets through: the outcome defaults to
  // "joined". The stray status stays unset, which keeps "none" apart from a status of 0.
  EXPECT_EQ(s.phoneNumbers[1].call.outcome, "joined");
  EXPECT_FALSE(s.phoneNumbers[1].strayStatus.has_value());
  Scenario refused;
  // The digits are right but quoted. The parser does not convert text to a number, so this is
  // refused by type.
  EXPECT_FALSE(parseScenario(R"({"phoneNumbers": [{"number": "+1555", "strayStatus": "17"}]})", refused, &error));
  EXPECT_NE(error.find("\"phoneNumbers[0].strayStatus\" must be a whole number"), std::string::npos) << error;
}

TEST(ScenarioTest, ReadsWhatTheSipLineAndTheMessengerReportByThemselves) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(
      R"({"events": [{"at": 1, "type": "sipLineReport", "report": "callStatusDetail", "callId": "c-1", "status": 20,
                      "direction": 1, "number": "+15550142", "peerUri": "sip:x", "peerName": "Desk"},
                     {"at": 2, "type": "sipLineReport", "report": "speakerMuteSet", "muted": true, "ok": false,
                      "volume": 12.5},
                     {"at": 3, "type": "sipIncomingCall", "from": "+15550177", "callWaiting": true},
                     {"at": 4, "type": "imEvent", "code": 10, "value": 4294967303},
                     {"at": 5, "type": "messengerReport", "report": "groupDeleted", "group": "g-1",
                      "from": "ann@x", "result": 0},
                     {"at": 6, "type": "myPresence", "presence": 2, "presenceStatus": 1},
                     {"at": 7, "type": "sipLineReport", "report": "callActionResult", "ok": -1}]})",
      s, &error))
      << error;
  ASSERT_EQ(s.events.size(), 7u);
  // Refers into s.events, so it holds as long as that list is not changed. The loop further down
  // parses into a scenario of its own and leaves this one alone.
  const auto& detail = s.events[0].lineReport;
  EXPECT_EQ(detail.report, "callStatusDetail");
  EXPECT_EQ(detail.callId, std::optional<std::string>("c-1"));
  EXPECT_EQ(detail.status, 20);
  EXPECT_EQ(detail.direction, 1);
  EXPECT_EQ(detail.number, "+15550142");
  EXPECT_EQ(detail.peerUri, "sip:x");
  EXPECT_EQ(detail.peerName, "Desk");
  // Flags of a line report are stored as integers. "muted": true lands in on as 1, "ok": false
  // becomes 0, and a whole number is taken over unchanged, as the -1 of the last event shows. Code
  // that uses them has to expect values other than 0 and 1.
  EXPECT_EQ(s.events[1].lineReport.on, 1);
  EXPECT_EQ(s.events[1].lineReport.ok, 0);
  EXPECT_EQ(s.events[6].lineReport.ok, -1) << "the line's integer flag as it is";
  EXPECT_FALSE(s.events[1].lineReport.callId.has_value()) << "the call in progress";
  EXPECT_DOUBLE_EQ(s.events[1].lineReport.volume, 12.5);
  EXPECT_TRUE(s.events[2].callWaiting);
  EXPECT_EQ(s.events[3].code, 10);
  // 4294967303 is 2 to the power of 32 plus 7. Were the value held in 32 bits, 7 would arrive
  // here.
  EXPECT_EQ(s.events[3].value, 4294967303);
  EXPECT_EQ(s.events[4].messengerReport, "groupDeleted");
  EXPECT_EQ(s.events[4].group, "g-1");
  EXPECT_EQ(s.events[4].from, "ann@x");
  // Presence is an optional, so a missing one can be told from 0, which is itself a valid
  // presence. The table below shows that "myPresence" without it is refused with the same range
  // message as 5.
  EXPECT_EQ(s.events[5].presence, std::optional<int32_t>(2));
  EXPECT_EQ(s.events[5].presenceStatus, 1);
  // "talking" takes true, false or a whole number, but not a text, in line with the integer flags
  // above. The "ok" of 4294967296 is exactly 2 to the power of 32 and would turn into 0, a plain
  // "false", if it were cut to 32 bits. A report that is left out is treated as an unknown one
  // with an empty name.
  for (const auto& [event, message] : std::vector<std::pair<std::string, std::string>>{
           {R"("type": "sipLineReport", "report": "ringing")", "\"events[0].report\" \"ringing\" is not known"},
           {R"("type": "sipLineReport")", "\"events[0].report\" \"\" is not known"},
           {R"("type": "sipLineReport", "report": "speakerVolumeSet", "volume": 300)",
            "\"events[0].volume\" must be a number from 0 to 255"},
           {R"("type": "sipLineReport", "report": "talkingChanged", "talking": "yes")",
            "\"events[0].talking\" must be true, false or a whole number"},
           {R"("type": "sipLineReport", "report": "callActionResult", "ok": 4294967296)",
            "\"events[0].ok\" must be from -2147483648 to 2147483647"},
           {R"("type": "sipIncomingCall", "from": "+1", "callWaiting": "yes")",
            "\"events[0].callWaiting\" must be true or false"},
           {R"("type": "imEvent")", "\"events[0].code\" is required"},
           // A buddy's, a message's or an invitation's event carries a record, not a number.
           {R"("type": "imEvent", "code": 9)", "\"events[0].code\" must be a messaging event that carries a number"},
           {R"("type": "imEvent", "code": 10, "value": -1)", "\"events[0].value\" must not be negative"},
           {R"("type": "messengerReport", "report": "typing")", "\"events[0].report\" \"typing\" is not known"},
           {R"("type": "myPresence")", "\"events[0].presence\" must be from 0 to 4"},
           {R"("type": "myPresence", "presence": 5)", "\"events[0].presence\" must be from 0 to 4"},
           {R"("type": "messengerReport", "report": "chatSessionUpdated", "session": 5)",
            "\"events[0].session\" must be a text"},
       }) {
    Scenario refused;
    const std::string json = std::string(R"({"events": [{"at": 1, )") + event + "}]}";
    EXPECT_FALSE(parseScenario(json, refused, &error)) << json;
    EXPECT_NE(error.find(message), std::string::npos) << json << " gave: " << error;
  }
}

// The rows are whole documents, unlike the fragments elsewhere, because the faults lie at
// different depths: text that is no JSON, a root that is no object, a section of the wrong type, a
// field deep inside a list. The message gives the full path, such as
// meetings[0].script[0].file.size, so that the writer of a long scenario can find the place.
TEST(ScenarioTest, RefusesMalformedInputWithAClearMessageAndLeavesTheScenarioAlone) {
  // The JSON is held as a std::string because one row, the 10240 opening brackets, is put together
  // at run time. A plain pointer to that temporary would dangle once the table is built.
  struct Case {
    std::string json;
    const char* message;  // part of the error
  } cases[] = {
      {"not json", "not valid JSON"},
      {"[]", "must be a JSON object"},
      {R"({"room": "x"})", "\"room\" must be an object"},
      {R"({"room": {"name": 5}})", "\"room.name\" must be a text"},
      {R"({"autoLogin": "yes"})", "\"autoLogin\" must be true or false"},
      {R"({"profile": {"roomOptions": -1}})", "\"profile.roomOptions\" must not be negative"},
      {R"({"profile": {"systemAutoRestart": 1}})", "\"profile.systemAutoRestart\" must be true or false"},
      {R"({"profile": {"screenRender": {"rules": [{"renderType": "grid"}]}}})",
       "\"profile.screenRender.rules[0].renderType\" must be a whole number"},
      {R"({"roomProfiles": [{"selected": "yes"}]})", "roomProfiles[0].selected"},
      {R"({"meetings": [{"topic": "no number"}]})", "\"meetings[0].number\" must be a positive meeting number"},
      {R"({"meetings": [{"number": 1, "start": "tomorrow"}]})", "\"meetings[0].start\" must read like"},
      {R"({"events": [{"type": "invitation"}]})", "\"events[0].at\" is required"},
      {R"({"events": [{"at": "1:xx", "type": "invitation"}]})", "\"events[0].at\" must read like"},
      {R"({"events": [{"at": "00:01", "type": "explode"}]})", "\"events[0].type\" \"explode\" is not known"},
      {R"({"events": [{"at": 1, "type": "displayAdded", "size": "wide"}]})", "\"events[0].size\" must read like"},
      {R"({"events": [{"at": 1, "type": "displayAdded", "size": "0x1080"}]})", "\"events[0].size\" must read like"},
      {R"({"events": [{"at": 1, "type": "displayRemoved"}]})",
       "\"events[0].displayNumber\" must be a display's number"},
      {R"({"events": [{"at": 1, "type": "displayMain"}]})", "\"events[0].displayNumber\" must be a display's number"},
      {R"({"events": [{"at": 1, "type": "displayMode", "displayNumber": 2, "size": "1280x720@3x"}]})",
       "\"events[0].size\" must read like"},
      {R"({"events": [{"at": 1, "type": "displayMoved", "displayNumber": 2}]})", "\"toLeftOf\" or \"toRightOf\""},
      {R"({"events": [{"at": 1, "type": "displayMoved", "displayNumber": 2, "toLeftOf": 1, "toRightOf": 3}]})",
       "\"toLeftOf\" or \"toRightOf\""},
      {R"({"events": [{"at": 1, "type": "displayMoved", "displayNumber": 2, "toRightOf": 2}]})",
       "\"toLeftOf\" or \"toRightOf\""},
      {R"({"events": [{"at": 1, "type": "sipTransfer"}]})", "\"events[0].to\" is required"},
      {R"({"events": [{"at": 1, "type": "hidPlugged", "vendorId": 1, "productId": 1}]})",
       "\"events[0].id\" is required"},
      {R"({"events": [{"at": 1, "type": "hidPlugged", "id": "p", "productId": 1}]})",
       "\"events[0].vendorId\" and \"events[0].productId\" are required"},
      {R"({"events": [{"at": 1, "type": "hidPlugged", "id": "p", "vendorId": 70000, "productId": 1}]})",
       "\"events[0].vendorId\" must be from 0 to 65535"},
      {R"({"events": [{"at": 1, "type": "hidInput", "id": "p"}]})", "\"events[0].report\" must be a list of 1 to 64"},
      {R"({"events": [{"at": 1, "type": "hidInput", "id": "p", "report": [2, 256]}]})",
       "\"events[0].report\" must hold numbers from 0 to 255"},
      {R"({"events": [{"at": 1, "type": "hostNotice", "notice": "reboot"}]})",
       "\"events[0].notice\" \"reboot\" is not a notice of the host"},
      {R"({"events": [{"at": 1, "type": "hostNotice"}]})", "\"events[0].notice\" \"\" is not a notice of the host"},
      {R"({"events": [{"at": 1, "type": "shareReceiver", "action": "mirror"}]})", "\"events[0].action\" must be"},
      {R"({"events": [{"at": 1, "type": "shareReceiver", "action": "share", "kind": "hdmi"}]})",
       "\"events[0].kind\" must be \"direct\" or \"airplay\""},
      {R"({"meetings": [{"number": 1, "script": [{"action": "chat", "to": "hosts"}]}]})",
       "\"meetings[0].script[0].to\" must be \"everyone\", \"panelists\", \"personCcPanelists\" or \"person\""},
      {R"({"meetings": [{"number": 1, "script": [{"action": "chat", "receiverId": 503}]}]})",
       "\"meetings[0].script[0].receiverId\" names the person of a message to one person"},
      {R"({"meetings": [{"number": 1, "script": [{"action": "chat", "file": {"name": "a.pdf"}}]}]})",
       "\"meetings[0].script[0].file.url\" and \"meetings[0].script[0].file.name\" are required"},
      {R"({"meetings": [{"number": 1, "script": [{"action": "chat", "file": {"url": "u", "name": "n", "size": -1}}]}]})",
       "\"meetings[0].script[0].file.size\" must not be negative"},
      {R"({"events": [{"at": 1, "type": "sharingCode"}]})", "\"events[0].newCode\" is required"},
      {R"({"events": [{"at": 1, "type": "sharingCode", "newCode": "83 4216"}]})",
       "\"events[0].newCode\" must be a code of 4 to 16 digits, or \"\""},
      {R"({"events": [{"at": 1, "type": "ipcEvent"}]})", "\"events[0].code\" is required"},
      {R"({"events": [{"at": 1, "type": "ipcEvent", "code": 7}]})",
       "\"events[0].code\" must be an IPC event from 1 to 10000 other than 7"},
      {R"({"events": [{"at": 1, "type": "ipcEvent", "code": 0}]})",
       "\"events[0].code\" must be an IPC event from 1 to 10000 other than 7"},
      {R"({"events": [{"at": 1, "type": "hostNotice", "notice": "openSettings", "value": "audio"}]})",
       "\"events[0].value\" must be a whole number"},
      {R"({"partner": {"authorizationAnswer": "maybe"}})",
       "\"partner.authorizationAnswer\" must be \"code\", \"invalid_request\", \"login_restart\", "
       "\"wrong_state\", \"ssoToken\", \"ssoCancelled\" or \"codeAndError\""},
      {R"({"partner": {"pageWindows": [{"byPerson": true}]}})", "\"partner.pageWindows[0].url\" is required"},
      {R"({"account": {"googleAuthCode": 7}})", "\"account.googleAuthCode\" must be a text"},
      {R"({"timing": {"joinMs": -5}})", "milliseconds from 0 to"},
      {R"({"timing": {"signInMs": 9223372036854775807}})", "milliseconds from 0 to"},
      {R"({"pairing": {"pairAfterSeconds": 9223372036854775807}})", "seconds from 0 to 1000000000"},
      {R"({"pairing": {"answersWithoutToken": -2}})", "\"pairing.answersWithoutToken\" must not be negative"},
      {R"({"network": {"offlineAtStart": "yes"}})", "\"network.offlineAtStart\" must be true or false"},
      {R"({"events": [{"at": 1e300, "type": "invitation"}]})", "\"events[0].at\" must read like"},
      {R"({"webSettings": {"k": 1}})", "\"webSettings.k\" must be a text"},
      {R"({"video": {"cameras": [{"name": "no id"}]}})", "\"video.cameras[0].id\" is required"},
      {R"({"video": {"cameras": ["cam"]}})", "\"video.cameras[0]\" must be an object"},
      {R"({"video": {"cameras": [{"id": "c", "presets": 101}]}})",
       "\"video.cameras[0].presets\" must be from 0 to 100"},
      {R"({"audioDiagTest": {"cases": [{"id": 1, "seconds": -1}]}})",
       "\"audioDiagTest.cases[0].seconds\" must be from 0"},
      {R"({"faceCount": {"faces": [2, -1]}})", "\"faceCount.faces[1]\" must be a count"},
      {R"({"recordings": [{"transcoded": true}]})", "\"recordings[0].path\" is required"},
      {R"({"sip": {"registerMs": -1}})", "\"sip.registerMs\" must be from 0"},
      {R"({"sip": {"cloudPbx": {"directNumbers": [5]}}})", "\"sip.cloudPbx.directNumbers[0]\" must be a text"},
      {R"({"meetings": [{"number": 1, "waitForHostSeconds": -3}]})",
       "\"meetings[0].waitForHostSeconds\" must be from 0"},
      {R"({"meetings": [{"number": 1, "script": [{"atSeconds": 1, "action": "explode"}]}]})",
       "\"meetings[0].script[0].action\" is not a meeting action"},
      {R"({"meetings": [{"number": 1, "script": [{"atSeconds": 1, "action": "networkWarning", "level": "bad"}]}]})",
       "\"meetings[0].script[0].level\" must be a whole number"},
      {R"({"meetings": [{"number": 1, "script": [{"atSeconds": -1, "action": "end"}]}]})",
       "\"meetings[0].script[0].atSeconds\" must be from 0"},
      {R"({"meetings": [{"number": 1, "participants": [{"id": -4}]}]})",
       "\"meetings[0].participants[0].id\" must not be negative"},
      {R"({"meetings": [{"number": 1, "participants": ["Ann"]}]})",
       "\"meetings[0].participants[0]\" must be an object"},
      {R"({"meetings": [{"number": 1, "generatedParticipants": 1001}]})",
       "\"meetings[0].generatedParticipants\" must be from 0 to 1000"},
      {R"({"meetings": [{"number": 1, "pinRefusals": [{"screen": 4, "reason": 1}]}]})",
       "\"meetings[0].pinRefusals[0].screen\" must be from 1 to 3"},
      {R"({"meetings": [{"number": 1, "pinRefusals": [{"screen": 1}]}]})",
       "\"meetings[0].pinRefusals[0].reason\" must be 1 or more"},
      {R"({"meetings": [{"number": 1, "script": [{"atSeconds": 1, "action": "refusePins", "screen": 0}]}]})",
       "\"meetings[0].script[0].screen\" must be from 1 to 3"},
      {R"({"meetings": [{"number": 1, "participants": [{"noAudio": 1}]}]})",
       "\"meetings[0].participants[0].noAudio\" must be true or false"},
      {R"({"sip": {"cloudPbx": {"userInfoFailures": -1}}})", "\"sip.cloudPbx.userInfoFailures\" must not be negative"},
      // Numbers a field cannot hold are refused, never wrapped into another value.
      {R"({"meetings": [{"number": 1, "joinFailure": {"code": 99999999999}}]})",
       "\"meetings[0].joinFailure.code\" must be from -2147483648 to 2147483647"},
      {R"({"meetings": [{"number": 1, "joinFailure": {"code": 9, "errorNumber": -2147483649}}]})",
       "\"meetings[0].joinFailure.errorNumber\" must be from -2147483648 to 2147483647"},
      {R"({"events": [{"at": 1, "type": "pointer", "action": "move", "display": 4294967297, "x": 1, "y": 1}]})",
       "\"events[0].display\" must be from -2147483648 to 2147483647"},
      // A file of nested brackets, and text after the scenario's object.
      {std::string(10240, '['), "scenario is not valid JSON"},
      {R"({"room": {"name": "Aurora"}} {"room": {}})", "scenario is not valid JSON"},
  };
  for (const auto& c : cases) {
    Scenario s;
    // A mark that the failed parse must leave in place. A parser that wrote fields as it went
    // would store "Aurora" from the row with text after its object, and one that reset the
    // scenario first would leave the default "Demo Room".
    s.roomName = "unchanged";
    std::string error;
    // Some rows hold numbers that would turn into plausible ones if they were cut to 32 bits: the
    // display 4294967297 would become 1, and the errorNumber -2147483649 would become 2147483647.
    // The largest 64-bit number as "pairAfterSeconds" would overflow when multiplied by 1000, so
    // its limit of 1000000000 must be checked first. The row of brackets must come back as an
    // ordinary refusal, however deep the nesting.
    EXPECT_FALSE(parseScenario(c.json, s, &error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    // Callers can rely on this: after a refusal, the scenario they passed in is still the one they
    // had.
    EXPECT_EQ(s.roomName, "unchanged");
  }
}

TEST(ScenarioTest, MediaAndTelephonyHaveWorkingDefaults) {
  Scenario s;
  ASSERT_TRUE(parseScenario("{}", s, nullptr));
  // A scenario that says nothing about video still has one camera with an id. The next test shows
  // that cameras named by a scenario take its place and are not added to it.
  ASSERT_EQ(s.video.cameras.size(), 1u);
  EXPECT_FALSE(s.video.cameras[0].id.empty());
  EXPECT_TRUE(s.audioDiagTest.ready);
  EXPECT_FALSE(s.audioDiagTest.cases.empty());
  EXPECT_TRUE(s.faceCount.supported);
  EXPECT_FALSE(s.faceCount.faces.empty());
  // The SIP line is the exception among these defaults: without a "sip" section there is none, and
  // no cloud PBX either. The next test gives the section without any "present" key and finds
  // present set, so naming the section is what turns the line on.
  EXPECT_FALSE(s.sip.present);
  EXPECT_FALSE(s.sip.cloudPbx);
}

TEST(ScenarioTest, ReadsMediaRecordingsAndTheSipLine) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(R"({
    "video": {"cameras": [{"id": "cam-a", "name": "Front", "presets": 6, "framing": true, "oldFirmware": true}],
              "dualMonitor": false},
    "audioDiagTest": {"ready": false, "echoLevel": 1, "cases": [{"id": 4, "name": "Echo", "seconds": 9,
                                                                 "status": 2, "reason": "loud"}]},
    "faceCount": {"supported": false, "faces": [2, 7], "computeMs": 1500},
    "recordings": [{"path": "/r/1.mp4", "transcoded": true}],
    "meetings": [{"number": 1, "waitForHostSeconds": 20, "hostInAnotherMeeting": true, "waitingRoomSeconds": 8}],
    "sip": {"server": "sip.example.com", "userName": "1001", "password": "pw", "registerMs": 50,
            "cloudPbx": {"extension": "1001", "cloudType": 3, "directNumbers": ["+1"],
                         "callerIds": [{"name": "Main", "number": "+2"}]}},
    "events": [{"at": 1, "type": "cameraRemoved", "id": "cam-a"},
               {"at": 2, "type": "sipIncomingCall", "from": "+3", "fromName": "Desk"}]
  })",
                            s, &error))
      << error;
  ASSERT_EQ(s.video.cameras.size(), 1u) << "the scenario's cameras replace the default one";
  EXPECT_EQ(s.video.cameras[0].presetCount, 6);
  EXPECT_TRUE(s.video.cameras[0].oldFirmware);
  EXPECT_FALSE(s.video.dualMonitor);
  EXPECT_FALSE(s.audioDiagTest.ready);
  EXPECT_EQ(s.audioDiagTest.echoLevel, 1);
  // The default list is not empty, as the test above shows. Exactly one case here therefore means
  // that the scenario's list replaced the default and was not appended to it.
  ASSERT_EQ(s.audioDiagTest.cases.size(), 1u);
  EXPECT_EQ(s.audioDiagTest.cases[0].reason, "loud");
  EXPECT_FALSE(s.faceCount.supported);
  // The extra brackets are needed. The preprocessor does not treat braces as grouping, so the
  // comma in {2, 7} would otherwise split the macro's arguments.
  EXPECT_EQ(s.faceCount.faces, (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(s.faceCount.computeMs, 1500);
  ASSERT_EQ(s.recordings.size(), 1u);
  EXPECT_TRUE(s.recordings[0].transcoded);
  EXPECT_EQ(s.meetings[0].waitForHostSeconds, 20);
  EXPECT_TRUE(s.meetings[0].hostInAnotherMeeting);
  EXPECT_EQ(s.meetings[0].waitingRoomSeconds, 8);
  EXPECT_TRUE(s.sip.present);
  EXPECT_EQ(s.sip.registerMs, 50);
  // Has to come before the arrows below: without a cloud PBX there is nothing to dereference, and
  // the ASSERT ends the test at this point.
  ASSERT_TRUE(s.sip.cloudPbx);
  EXPECT_EQ(s.sip.cloudPbx->cloudType, 3);
  ASSERT_EQ(s.sip.cloudPbx->callerIds.size(), 1u);
  // A caller id is a pair, and its second half is the number. Swapping the halves would put "Main"
  // here.
  EXPECT_EQ(s.sip.cloudPbx->callerIds[0].second, "+2");
  // The JSON calls it "id", and the event keeps it as deviceId. It is the id of the camera
  // declared in the same scenario, though nothing here shows the parser comparing the two.
  EXPECT_EQ(s.events[0].deviceId, "cam-a");
  EXPECT_EQ(s.events[1].from, "+3");
}

TEST(ScenarioTest, ReadsTheMeetingWindowsParticipantsAndScript) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(R"({"meetings": [{
    "number": 7, "viewOnly": true, "askPassword": true, "hostKey": "123456", "captions": true,
    "generatedParticipants": 25,
    "participants": [{"id": 501, "name": "Ann", "host": true, "muted": true, "video": false},
                     {"name": "Bob", "waitingRoom": true, "callIn": true}],
    "script": [{"atSeconds": 5, "action": "join", "participant": {"id": 502, "name": "Cy", "coHost": true}},
               {"atSeconds": 9, "action": "chat", "userId": 501, "text": "hello"}]
  }]})",
                            s, &error))
      << error;
  const auto& m = s.meetings[0];
  EXPECT_TRUE(m.viewOnly);
  EXPECT_TRUE(m.askPassword);
  EXPECT_TRUE(m.captions);
  EXPECT_EQ(m.hostKey, "123456");
  // The count is just stored. The parser does not create the 25 people: the list checked next
  // holds the two that were written out.
  EXPECT_EQ(m.generatedParticipants, 25);
  ASSERT_EQ(m.participants.size(), 2u);
  EXPECT_EQ(m.participants[0].userId, 501);
  EXPECT_TRUE(m.participants[0].host);
  EXPECT_TRUE(m.participants[0].muted);
  // Given as false in the scenario, so this shows that the value is read. Bob, the second
  // participant, has neither "video" nor an "id", and is accepted without them.
  EXPECT_FALSE(m.participants[0].video);
  EXPECT_TRUE(m.participants[1].waitingRoom);
  EXPECT_TRUE(m.participants[1].callIn);
  ASSERT_EQ(m.script.size(), 2u);
  // Script times stay in the seconds they were written in, unlike the scenario's events, whose
  // times are turned into milliseconds.
  EXPECT_EQ(m.script[0].atSeconds, 5);
  // A "join" step brings a whole participant, read with the same keys as the meeting's own list.
  // The "chat" step below instead has its userId and text directly on the step.
  EXPECT_EQ(m.script[0].participant.name, "Cy");
  EXPECT_TRUE(m.script[0].participant.coHost);
  EXPECT_EQ(m.script[1].action, "chat");
  EXPECT_EQ(m.script[1].userId, 501);
  EXPECT_EQ(m.script[1].text, "hello");
}

// The parts are read from the right as seconds, minutes and hours, and the result is in
// milliseconds. "2:00:01" is 7200 + 1 = 7201 seconds, and "45" with no colon is 45 seconds.
TEST(ScenarioTest, ReadsTimesAsMinutesAndSeconds) {
  EXPECT_EQ(parseScenarioTime("00:10"), 10000);
  EXPECT_EQ(parseScenarioTime("1:30"), 90000);
  EXPECT_EQ(parseScenarioTime("2:00:01"), 7201000);
  EXPECT_EQ(parseScenarioTime("45"), 45000);
  // A refused text gives a result that tests false. The four cases are an empty text, an empty
  // part between two colons, more than three parts and a minus sign.
  EXPECT_FALSE(parseScenarioTime(""));
  EXPECT_FALSE(parseScenarioTime("1::2"));
  EXPECT_FALSE(parseScenarioTime("1:2:3:4"));
  EXPECT_FALSE(parseScenarioTime("-1:00"));
}

}  // namespace
