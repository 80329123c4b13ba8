// Each field a row of the controller's request parser checks, one at a time, on the real receive path
// of the whole room: a verified test controller on loopback sends a room or in-meeting request whose
// body is present but lacks just that field (or carries it out of range), and then the same request
// whole where that is cheap. Read up to a barrier (a meeting-list request, always answered), the
// request lacking a field is not answered and the room's own verdict line says it was not taken; the
// whole one is taken, answered as the row says, and writes the row's line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "support/built_paths.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace request_fields {

using Request = pb::PTRequestProto;
using MRequest = pb::MeetingRequestProto;

// These fragments are searched for in the receive path's verdict line. The leading space and
// closing semicolon are part of the match, so the number is compared whole. If the wording of that
// line changes, the counts in the tests below fail even though the parser behaves the same.
constexpr const char* kNotTaken = " parse result = 0;";
constexpr const char* kTaken = " parse result = 1;";

// GoogleTest builds a fresh fixture for each test, so each of the tests below starts its own room.
// The flag is set in the constructor, which runs before the test body and so before startRoom.
class RequestFieldsTest : public WholeRoomControllerFixture {
 protected:
  // The cases read the verdict lines of more requests than a minute's full log lines.
  RequestFieldsTest() { paceRequestLog_ = true; }
};

// docs/protocols.md, whole.
std::string protocolNotes() {
  // ROOM_SOURCE_DIR has to be defined by the build. A file that does not open raises no error
  // here: nothing is copied and the result is an empty string, which shows up later as empty name
  // sets and failing expectations in the tests.
  std::ifstream in(std::filesystem::path(ROOM_SOURCE_DIR) / "docs/protocols.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The request names (`PT_...` or `MT_...` between backticks) that `text` holds, in order.
std::vector<std::string> requestNamesIn(std::string_view text) {
  std::vector<std::string> names;
  // Backticks are paired from the start of the text: each opening one is matched with the next one
  // after it. A last one without a partner ends the scan, and the names found so far are returned.
  for (size_t open = text.find('`'); open != std::string_view::npos; open = text.find('`', open + 1)) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // rfind with position 0 can match only at the start, so it is a prefix test. The character
    // check then drops quoted text that merely begins like a request, such as a name followed by a
    // dot, a space or lower-case letters.
    const bool request = (name.rfind("PT_", 0) == 0 || name.rfind("MT_", 0) == 0) &&
                         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string_view::npos;
    if (request) names.emplace_back(name);
    // Moving on to the closing backtick makes the loop's next search start behind it. Otherwise
    // the closing backtick would be read as an opening one, and the text between two names would
    // be taken for a name.
    open = close;
  }
  return names;
}

// The cells of a table row "| a | b | c |", trimmed.
std::vector<std::string_view> cellsOf(std::string_view line) {
  // The cells are views into the caller's line, so they are valid only while that line lives and
  // is not changed.
  std::vector<std::string_view> cells;
  // The empty test has to come first, as front() on an empty view is undefined. A line that does
  // not begin with a bar gives no cells, which is how callers pass over ordinary prose.
  if (line.empty() || line.front() != '|') return cells;
  // A cell counts only when a bar closes it. For "| a | b |" the bars stand at 0, 4 and 8: from =
  // 1 gives "a", from = 5 gives "b", and from = 9 finds no further bar, so there are two cells and
  // no empty third one.
  for (size_t from = 1, bar; (bar = line.find('|', from)) != std::string_view::npos; from = bar + 1) {
    std::string_view cell = line.substr(from, bar - from);
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    cells.push_back(cell);
  }
  return cells;
}

// The request names of docs/protocols.md's table of the fields a request must carry: a controller
// reads there which requests the room drops without an answer, so every such request the cases
// below send must stand in it.
std::set<std::string> documentedRequestsWithFields() {
  const std::string doc = protocolNotes();
  std::set<std::string> out;
  const size_t start = doc.find("### The fields a request must carry");
  // Without the heading the set stays empty, and every row that looks its code up in it fails with
  // the message that names the code. Renaming the heading in the document therefore means changing
  // it here too.
  if (start == std::string::npos) return out;
  // Only another third-level heading ends the section. A deeper one, "#### ", does not match,
  // because the searched text needs a space after the third hash. With no such heading the section
  // runs to the end of the document.
  const size_t end = doc.find("\n### ", start + 4);
  std::istringstream lines(doc.substr(start, end == std::string::npos ? std::string::npos : end - start));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|", 0) != 0) continue;
    // Only the first two cells name requests; the last one names fields.
    const size_t cut = line.rfind('|', line.size() - 2);
    // The cut lies before the last cell. In "| a | b | c |", 13 characters long, the closing bar
    // is at 12, the search goes back from 11 and finds the bar at 8, so "| a | b " is read. This
    // relies on the row ending right at its closing bar: with a space behind it, the search would
    // stop at the closing bar and the last cell would be read too.
    for (std::string& name : requestNamesIn(std::string_view(line).substr(0, cut))) out.insert(std::move(name));
  }
  return out;
}

// The codes docs/protocols.md's code tables give no request field (rows "| code | `NAME` | – |"): the
// room serves no request of theirs, so a body under them is dropped for its code, not for a missing
// field.
std::set<std::string> documentedCodesWithoutRequest() {
  // Unlike the reader above, this one goes through the whole document and not one section, so a
  // row is recognised by its shape alone: a numeric code, a single quoted name and a dash.
  std::istringstream lines(protocolNotes());
  std::set<std::string> out;
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string_view> cells = cellsOf(line);
    // The size is tested first because cells[2] is read next. The dash is the en dash, compared
    // byte for byte, so a row written with a plain hyphen is not counted.
    if (cells.size() < 3 || cells[0].empty() || cells[2] != "–") continue;
    // Only a cell made wholly of digits is a code. This drops heading rows, separator rows and
    // cells that give a span of codes.
    if (cells[0].find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::vector<std::string> names = requestNamesIn(cells[1]);
    // The cell must be the quoted name and nothing else. A cell with two names, or with a remark
    // after the name, is left out, so its request still has to appear in the table of required
    // fields.
    if (names.size() == 1 && cells[1] == "`" + names[0] + "`") out.insert(names[0]);
  }
  return out;
}

// One row of the table in the first test. The result and the verdict are kept apart because a
// request can be taken by the parser and still be refused afterwards: the volume of 300 is taken,
// yet answered with 1.
struct Case {
  // Shown by SCOPED_TRACE when an expectation fails. It is the only thing that tells apart rows
  // that share a code.
  const char* name;
  pb::ViroDizazareMessage envelope;
  int result;        // the answer's Result, or kNoAnswer
  bool taken;        // the receive path's own verdict
  const char* line;  // a line the row writes about it, or nullptr
};

// Builds a row around a room request whose body is set by `fill`. Without a `line`, the row is
// checked by its answer and its verdict only.
Case room(const char* name, Request::PtEvent code, const std::function<void(Request&)>& fill, int result, bool taken,
          const char* line = nullptr) {
  return {name, ptRequest(code, fill), result, taken, line};
}

// All rows go over one connection to one room, in table order. A row after which the room closed
// the connection would therefore break the rows behind it, so a dropped request must also leave
// the controller connected. What a row changes in the room is still there for the next one.
TEST_F(RequestFieldsTest, ARoomRequestLackingOneFieldIsNotTakenAndTheWholeOneIs) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  using R = Request;
  using Op = pb::MediaDeviceSetting;
  const Case cases[] = {
      room(
          "meeting list item without its actions", R::PT_UPDATE_MEETING_LIST_ITEM,
          [](R& r) {
            // In protobuf, calling the mutable accessor is enough to make a submessage present,
            // even if nothing is set in it. Both items are thus there but empty, and the actions
            // are the only thing lacking. The underscore in mutable_new_ comes from the generator,
            // since `new` is a C++ keyword.
            r.mutable_updatemeetinglistitem()->mutable_old();
            r.mutable_updatemeetinglistitem()->mutable_new_();
          },
          kNoAnswer, false),
      room(
          "meeting list item without the new item", R::PT_UPDATE_MEETING_LIST_ITEM,
          [](R& r) {
            r.mutable_updatemeetinglistitem()->set_actions(2);
            r.mutable_updatemeetinglistitem()->mutable_old();
          },
          kNoAnswer, false),
      room(
          "meeting list item whole, no check-in asked", R::PT_UPDATE_MEETING_LIST_ITEM,
          [](R& r) {
            // Both items are present but empty and the request is taken, so the row asks only that
            // they are there, not that they hold anything.
            r.mutable_updatemeetinglistitem()->set_actions(2);
            r.mutable_updatemeetinglistitem()->mutable_old();
            r.mutable_updatemeetinglistitem()->mutable_new_();
          },
          0, true, "[JPRemotePTMsgHandler requestUpdateMeetingList], actions = 2"),
      room(
          "room profile without the profile", R::PT_UPDATE_ROOM_PROFILE, [](R& r) { r.mutable_updateroomprofile(); },
          kNoAnswer, false),
      room(
          "room profile without its id", R::PT_UPDATE_ROOM_PROFILE,
          [](R& r) { r.mutable_updateroomprofile()->mutable_selectedprofile()->set_profilename("Huddle"); }, kNoAnswer,
          false),
      room(
          "a code below the served ones' end that has no row", R::PT_CONNECT_MEETING_ERROR,
          [](R& r) { r.mutable_controllerinfo(); }, kNoAnswer, false),
      room(
          "battery of a scheduling panel", R::PT_CONTROLLER_INFO,
          [](R& r) {
            // The values differ from those of the next row, so the expected line can only match if
            // all three were carried from this body: 40, true as 1, and 2.
            auto* b = r.mutable_controllerinfo();
            b->set_batterylevel(40);
            b->set_ischarging(true);
            b->set_type(static_cast<pb::VerifyConnectREQ::JRCConnectionType>(2));
          },
          0, true, "[JPRemotePTMsgHandler reportControllerBatteryLevel], level = 40, isCharging = 1, type = 2"),
      room(
          "battery of no kind reads as the touch controller's", R::PT_CONTROLLER_INFO,
          [](R& r) {
            auto* b = r.mutable_controllerinfo();
            b->set_batterylevel(55);
            b->set_ischarging(false);
            // Type 0 is sent and type 1 is expected in the line: the value is replaced on the way,
            // and the request is not dropped for it.
            b->set_type(static_cast<pb::VerifyConnectREQ::JRCConnectionType>(0));
          },
          0, true, "[JPRemotePTMsgHandler reportControllerBatteryLevel], level = 55, isCharging = 0, type = 1"),
      room(
          "battery above full is not recorded but answered", R::PT_CONTROLLER_INFO,
          [](R& r) {
            // A level out of range is treated differently from a missing field: the request is
            // taken and answered with 0, and only the line says that the level was not accepted.
            r.mutable_controllerinfo()->set_batterylevel(500);
            r.mutable_controllerinfo()->set_ischarging(false);
          },
          0, true, "parsePTRequestControllerInfo(), battery level out of range: 500"),
      room(
          "tab switched by the controller itself", R::PT_SWITCH_CONTROLLER_TAB,
          [](R& r) {
            r.mutable_switchtab()->set_tabtype(static_cast<pb::SwitchControllerTabREQ::ControllerUITab>(2));
            // The flag is set to false on purpose. A field that is present with the value false
            // counts as given, and the line shows it as manual = 0.
            r.mutable_switchtab()->set_isswitchedmanually(false);
          },
          0, true, "parsePTRequestControllerTabChanged(), tab = 2, manual = 0"),
      room(
          "contacts with a start but no count", R::PT_JM_IM_DYNAMIC_CONTACT_LIST,
          [](R& r) { r.mutable_dynamicimlist()->set_startindex(0); }, kNoAnswer, false),
      room(
          "credentials without the credential", R::PT_PASS_LOGIN_CREDENTIAL,
          [](R& r) { r.mutable_passlogincredential(); }, kNoAnswer, false),
      room(
          "join with an empty number", R::PT_JOIN_MEETING, [](R& r) { r.mutable_joinmeeting(); }, kNoAnswer, false),
      room(
          "a second verify without a token", R::PT_VERIFY_CONNECT, [](R& r) { r.mutable_verifyconnect(); }, kNoAnswer,
          false),
      room(
          "usage report without its event", R::PT_USAGE_TRACKING,
          [](R& r) { r.mutable_usagetracking()->set_logtype(1); }, kNoAnswer, false),
      room(
          "usage report without extra tags", R::PT_USAGE_TRACKING,
          [](R& r) {
            r.mutable_usagetracking()->set_logtype(1);
            // No extra JSON is set here. Together with the row before, this shows that the event
            // type is required and the extra tags are not.
            r.mutable_usagetracking()->set_eventtype("Controller Event");
          },
          0, true, "[JPRemotePTMsgHandler transportUsageLog] Test Log:logType = 1 , eventType = Controller Event"),
      room(
          "usage report whose tags are numbered or not", R::PT_USAGE_TRACKING,
          [](R& r) {
            r.mutable_usagetracking()->set_logtype(1);
            r.mutable_usagetracking()->set_eventtype("Controller Event");
            // Of the four keys, 5 and 12 are tag numbers; "name" is not a number, and 99999999999
            // is larger than 32 bits can hold. That makes the two skipped keys in the expected
            // line. The large number is named first although it stands last in the JSON, which
            // fits keys sorted as text, where digits come before letters.
            r.mutable_usagetracking()->set_extjson(R"({"5":"Huddle","12":true,"name":"x","99999999999":1})");
          },
          0, true, "Test Log: 2 keys not tag numbers, skipped, the first: 99999999999"),
      room(
          "usage report whose extra JSON is logged with the event", R::PT_USAGE_TRACKING,
          [](R& r) {
            r.mutable_usagetracking()->set_logtype(1);
            r.mutable_usagetracking()->set_eventtype("Controller Event");
            // The expected line holds the JSON exactly as sent. The two spaces after "eventSubType
            // =" surround an empty value, as the body sets no subtype, so they must not be
            // collapsed.
            r.mutable_usagetracking()->set_extjson(R"({"5":"Huddle"})");
          },
          0, true, R"(eventSubType =  ,extJson = {"5":"Huddle"})"),
      room(
          "usage report whose tags do not decode", R::PT_USAGE_TRACKING,
          [](R& r) {
            r.mutable_usagetracking()->set_logtype(1);
            r.mutable_usagetracking()->set_eventtype("Controller Event");
            // The array is cut off, so it is not valid JSON. Failing to decode the tags costs only
            // the tags: the request itself is still taken and answered with 0.
            r.mutable_usagetracking()->set_extjson("[1, 2");
          },
          0, true, "[JPRemotePTMsgHandler transportUsageLog] Test Log: parser Failed!"),
      room(
          "intelligent zoom neither switched nor asked", R::PT_CAMERA_INTELLIGENT_DODU,
          [](R& r) { r.mutable_intelligentdodu(); }, kNoAnswer, false),
      room(
          "intelligent zoom switched on", R::PT_CAMERA_INTELLIGENT_DODU,
          [](R& r) { r.mutable_intelligentdodu()->set_enableintelligentdodu(true); }, 0, true,
          "JPMessageParser::parsePTRequestCameraIntelligentDodu()"),
      room(
          "intelligent zoom asked its state", R::PT_CAMERA_INTELLIGENT_DODU,
          [](R& r) { r.mutable_intelligentdodu()->set_getcurrentizstatus(true); }, 0, true,
          "JPMessageParser::parsePTRequestCameraIntelligentDodu()"),
      room(
          "camera preset without the preset", R::PT_CAMERA_PRESET,
          [](R& r) {
            r.mutable_camerapreset()->set_actiontype(static_cast<pb::CameraPresetREQ::CameraPresetAction>(1));
          },
          kNoAnswer, false),
      room(
          "camera preset without its slot", R::PT_CAMERA_PRESET,
          [](R& r) {
            // The row before leaves out the whole item, while this one sends an item that has a
            // name but no slot. Each stops at a different check, so one cannot stand in for the
            // other.
            r.mutable_camerapreset()->set_actiontype(static_cast<pb::CameraPresetREQ::CameraPresetAction>(1));
            r.mutable_camerapreset()->mutable_item()->set_name("Window");
          },
          kNoAnswer, false),
      room(
          "device setting without an operation", R::PT_SET_DEVICE,
          [](R& r) { r.mutable_setmedia()->mutable_setting()->set_devicetype(pb::MediaDeviceSetting::SPEAKER); },
          kNoAnswer, false),
      room(
          "volume without a level", R::PT_SET_DEVICE,
          [](R& r) {
            r.mutable_setmedia()->mutable_setting()->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
            // The operation decides which further field is needed: a level for SET_VOLUME here, an
            // on or off for DISABLE_AEC in the next row. The device type is set in both, so it
            // cannot be the reason for the drop.
            r.mutable_setmedia()->mutable_setting()->set_operationtype(Op::SET_VOLUME);
          },
          kNoAnswer, false),
      room(
          "echo cancelling without saying on or off", R::PT_SET_DEVICE,
          [](R& r) {
            r.mutable_setmedia()->mutable_setting()->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
            r.mutable_setmedia()->mutable_setting()->set_operationtype(Op::DISABLE_AEC);
          },
          kNoAnswer, false),
      room(
          "volume past the engine's scale", R::PT_SET_DEVICE,
          [](R& r) {
            r.mutable_setmedia()->mutable_setting()->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
            r.mutable_setmedia()->mutable_setting()->set_operationtype(Op::SET_VOLUME);
            // The field is present, so the parser takes the request. The range is checked after
            // that, and the refusal comes back as an answer with result 1, where a missing level
            // gives no answer at all.
            r.mutable_setmedia()->mutable_setting()->set_volume(300);
          },
          1, true, "refused a volume outside the engine's scale: 300"),
  };
  const std::set<std::string> documented = documentedRequestsWithFields();
  const std::set<std::string> noRequest = documentedCodesWithoutRequest();
  // This shows that the document was found and that its code tables could be read. If the set were
  // empty, the row with this code would fail below with a misleading message about the table of
  // required fields.
  ASSERT_TRUE(noRequest.count("PT_CONNECT_MEETING_ERROR"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The generated name function returns the name as the proto file spells it, and that is the
    // spelling the document must use between backticks.
    const std::string code = Request::PtEvent_Name(c.envelope.ptrequest().eventtype());
    // Only rows that expect silence are looked up. A code without any request is exempt, because
    // it is dropped whatever its body holds.
    if (c.result == kNoAnswer && !noRequest.count(code)) {
      EXPECT_TRUE(documented.count(code)) << code << " is not in the table of the fields a request must carry";
    }
    // A new capture for each row starts the counts at zero. It is opened at debug severity, as in
    // the verify test, because the verdict lines are counted from it.
    LogCapture capture(logging::kDebugSeverity);
    EXPECT_EQ(answerBeforeBarrier(*touch, c.envelope), c.result);
    // The request's verdict line, then the barrier's.
    EXPECT_EQ(capture.count(kNotTaken), c.taken ? 0 : 1);
    // The barrier is always taken and adds one line of its own. A taken request therefore gives
    // two taken lines and no refused one; a dropped request gives one of each.
    EXPECT_EQ(capture.count(kTaken), c.taken ? 2 : 1);
    if (c.line) {
      EXPECT_EQ(capture.count(c.line), 1);
    }
  }

  // The meeting-entry settings the controller keeps on the room: muted own audio and video.
  auto* util = JPPTUtilHelper::sharedHelper();
  // The helper is a shared object, so the flags may hold values from earlier. Clearing them first
  // means that a true read below can only come from the request.
  util->setMuteConfInitialSelfAudio(false);
  util->setMuteConfInitialSelfVideo(false);
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(R::PT_GENERIC_SETTINGS,
                                                  [](R& r) {
                                                    // Both settings travel in one body. The single
                                                    // answer covers both, and each is checked by its own
                                                    // flag and its own line.
                                                    r.mutable_ptsettings()->set_muteconfselfaudio(true);
                                                    r.mutable_ptsettings()->set_muteconfselfvideo(true);
                                                  })),
            0);
  EXPECT_TRUE(util->getMuteConfInitialSelfAudioFlag());
  EXPECT_TRUE(util->getMuteConfInitialSelfVideoFlag());
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler muteConfSelfAudio], muted = 1"), 1);
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler muteConfSelfVideo], muted = 1"), 1);
  // The shared helper outlives this test, so flags left set would carry over to whatever runs
  // later in the same process.
  util->setMuteConfInitialSelfAudio(false);
  util->setMuteConfInitialSelfVideo(false);

  // The tags the room did record, on their own line.
  LogCapture tags;
  // The answer is not looked at, but the call is still needed: it returns once the barrier is
  // answered, and by then the request's lines have been written.
  answerBeforeBarrier(*touch, ptRequest(R::PT_USAGE_TRACKING, [](R& r) {
    r.mutable_usagetracking()->set_logtype(1);
    r.mutable_usagetracking()->set_eventtype("Controller Event");
    r.mutable_usagetracking()->set_extjson(R"({"5":"Huddle","12":true})");
  }));
  // The tags are listed in text order of their keys, so "12" comes before "5", and the JSON value
  // true is written as 1.
  EXPECT_EQ(tags.count("Test Log: 2 tags: 12 = 1, 5 = Huddle"), 1);
  EXPECT_EQ(tags.count("keys not tag numbers"), 0);
  // None of the rows, the join without a number among them, may have started a meeting.
  EXPECT_FALSE(hub().isMeetingInProgress());
}

// A verify whose token is empty is taken as a token that does not verify: the room lets the
// connection go without an answer and says why.
TEST_F(RequestFieldsTest, AVerifyWithAnEmptyTokenClosesTheConnection) {
  startRoom(signedInScenario());
  auto stranger = connectController();
  LogCapture capture(logging::kDebugSeverity);
  // An assertion and not an expectation, because the checks below would mean nothing if the verify
  // had never been sent.
  ASSERT_TRUE(stranger->sendVerify("", 1));
  EXPECT_TRUE(closedByRoom(*stranger));
  // Read only after the room has closed the connection, when no late answer can arrive any more.
  EXPECT_TRUE(stranger->history().empty());
  // One and not two: no barrier is sent here, as the connection does not outlive the request. The
  // empty token passes the parser, unlike the verify in the first test whose token is not set at
  // all, and it is turned down only when it is checked.
  EXPECT_EQ(capture.count(kTaken), 1);
  EXPECT_EQ(
      capture.count("[JPRemotePTMsgHandler verifyConnection], the token does not verify, the connection is closed"), 1);
  // The room still takes a controller with the right token.
  auto touch = connectController();
  // A new connection is needed, since the first one is closed. It shows that the failed verify
  // ended that connection only and not the room's service.
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

// There is no expected result here as in Case: a row that is not taken must get no answer, and for
// a row that is taken the answer is not checked.
struct MeetingCase {
  std::string name;
  pb::ViroDizazareMessage envelope;
  bool taken;
};

// In a running meeting each in-meeting body that is present but lacks one field its row needs, or
// carries a number out of range, is ignored and said so; the meeting runs on.
TEST_F(RequestFieldsTest, AnInMeetingBodyLackingOneFieldIsIgnored) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  meeting_ = host::test::weeklyMeeting();
  // The window is given the address of the meeting. It is stored in the fixture and not in a local
  // variable, so it lives longer than this test body.
  window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
  // Without a running meeting, a request could be ignored for that reason, and the rows would
  // prove nothing about their fields.
  ASSERT_TRUE(hub().isMeetingInProgress());
  touch->drain();
  using M = MRequest;
  std::vector<MeetingCase> cases;
  // `taken` defaults to false, so a row without a fourth argument expects its request to be
  // ignored. The whole requests at the end of the list pass true.
  auto add = [&](const char* name, M::MeetingEventEnum code, std::function<void(M&)> fill, bool taken = false) {
    cases.push_back({name, meetingRequest(code, fill), taken});
  };
  // Bodies present without their one field.
  add("own audio without its status", M::MT_UPDATE_MY_AUDIO, [](M& r) { r.mutable_updatemyaudio(); });
  add("own video without its status", M::MT_UPDATE_MY_VIDEO, [](M& r) { r.mutable_updatemyvideo(); });
  // The status needs both flags. This row and the next each set one and leave out the other, so
  // both checks are reached separately. The later pairs on one code, such as those for muting a
  // participant, work the same way.
  add("own video without whether it has a camera", M::MT_UPDATE_MY_VIDEO,
      [](M& r) { r.mutable_updatemyvideo()->mutable_status()->set_issending(true); });
  add("own video without whether it sends", M::MT_UPDATE_MY_VIDEO,
      [](M& r) { r.mutable_updatemyvideo()->mutable_status()->set_hassource(true); });
  add("leave without saying end or leave", M::MT_EXIT_MEETING, [](M& r) { r.mutable_exitmeeting(); });
  add("lock without saying lock or unlock", M::MT_LOCK_MEETING, [](M& r) { r.mutable_lockmeeting(); });
  add("mute a participant without who", M::MT_MUTE_USER_AUDIO,
      [](M& r) { r.mutable_muteuseraudio()->set_ismute(true); });
  add("mute a participant without mute or unmute", M::MT_MUTE_USER_AUDIO,
      [](M& r) { r.mutable_muteuseraudio()->set_userid(host::test::kCy); });
  add("mute everyone without mute or unmute", M::MT_MUTE_ALL_AUDIO, [](M& r) { r.mutable_muteallaudio(); });
  add("make host without who", M::MT_CHANGE_HOST, [](M& r) { r.mutable_changehost(); });
  add("allow recording without who", M::MT_ALLOW_RECORDING,
      [](M& r) { r.mutable_allowuserrecording()->set_isallowed(true); });
  add("allow recording without allow or not", M::MT_ALLOW_RECORDING,
      [](M& r) { r.mutable_allowuserrecording()->set_userid(host::test::kCy); });
  add("remove a participant without who", M::MT_EXPEL_USER, [](M& r) { r.mutable_expeluser(); });
  add("password without saying cancelled or not", M::MT_CONF_NEED_PASSWORD,
      [](M& r) { r.mutable_inputpassword()->set_password("123"); });
  add("pin a video without an action", M::MT_PIN_VIDEO_ON_SCREEN,
      [](M& r) { r.mutable_pinvideoonscreen()->set_userid(host::test::kCy); });
  add("unpin a video of user 0", M::MT_PIN_VIDEO_ON_SCREEN, [](M& r) {
    r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_CANCEL);
    // Here the field is present and its value is what is refused: 0 does not count as a
    // participant for the cancel action.
    r.mutable_pinvideoonscreen()->set_userid(0);
  });
  add("page the videos without a direction", M::MT_PAGE_USER_VIDEOS, [](M& r) { r.mutable_pageuservideos(); });
  add("extend without minutes", M::MT_EXTEND_CONF_DURATION, [](M& r) { r.mutable_extendconfduration(); });
  add("camera control without its kind", M::MT_CAMERA_CONTROL,
      [](M& r) { r.mutable_cameracontrolaction()->set_pantiltspeedpercentage(50); });
  add("record without start or stop", M::MT_CONF_RECORDING,
      [](M& r) { r.mutable_recordconf()->set_iscloudrecording(true); });
  // The counterpart further down sends a key and no user and is taken, so the key is what this
  // code requires and the user is optional.
  add("a tone without its key", M::MT_DTFM_CALL, [](M& r) { r.mutable_dtmfcall()->set_userid(host::test::kCy); });
  add("capture-card share without start or stop", M::MT_SHARE_BLACKMAGIC, [](M& r) { r.mutable_shareblackmagic(); });
  add("mute a participant's video without who", M::MT_MUTE_USER_VIDEO,
      [](M& r) { r.mutable_muteuservideo()->set_ismute(true); });
  add("mute a participant's video without mute or unmute", M::MT_MUTE_USER_VIDEO,
      [](M& r) { r.mutable_muteuservideo()->set_userid(host::test::kCy); });
  add("video strip without its placement", M::MT_VIDEO_THUMB_INFO, [](M& r) { r.mutable_videothumbinfo(); });
  add("video strip with a position but no size", M::MT_VIDEO_THUMB_INFO,
      [](M& r) { r.mutable_videothumbinfo()->mutable_thumbinfo()->set_position(pb::VideoThumbInfo::DownRight); });
  add("host's video request answered without yes or no", M::MT_VIDEO_REQUEST_UNMUTE_BYHOST,
      [](M& r) { r.mutable_answerhostunmutevideo(); });
  add("host's audio request answered without yes or no", M::MT_AUDIO_REQUEST_UNMUTE_BYHOST,
      [](M& r) { r.mutable_answerhostunmuteaudio(); });
  add("mute on entry without on or off", M::MT_MUTE_ON_ENTRY, [](M& r) { r.mutable_muteonentry(); });
  add("share setting without the setting", M::MT_SET_SHARE_SETTING, [](M& r) { r.mutable_setmeetingsharesetting(); });
  add("pin a share without an action", M::MT_PIN_SHARE_SOURCE_ON_SCREEN,
      [](M& r) { r.mutable_pinsharesourceonscreen()->set_sharesourceid(1); });
  add("share a camera without start or stop", M::MT_SHARE_CAMERA,
      [](M& r) { r.mutable_sharecamera()->set_deviceid("cam-1"); });
  add("floating share without on or off", M::MT_SWITCH_FLOATING_SHARE, [](M& r) { r.mutable_switchfloatingshare(); });
  add("audio troubleshooting without start or stop", M::MT_AUDIO_TROUBLESHOOTING,
      [](M& r) { r.mutable_audiotroubleshooting(); });
  add("raise a hand without whose", M::MT_RAISE_HAND, [](M& r) { r.mutable_raisehand()->set_israisehand(true); });
  add("raise a hand without up or down", M::MT_RAISE_HAND,
      [](M& r) { r.mutable_raisehand()->set_userid(host::test::kCy); });
  add("co-host without who", M::MT_ASSIGN_COHOST, [](M& r) { r.mutable_assigncohost()->set_isassign(true); });
  add("co-host without assign or take back", M::MT_ASSIGN_COHOST,
      [](M& r) { r.mutable_assigncohost()->set_userid(host::test::kCy); });
  add("captioner without who", M::MT_ASSIGN_CLOSED_CAPTION,
      [](M& r) { r.mutable_assignclosedcaption()->set_isassign(true); });
  add("captioner without assign or take back", M::MT_ASSIGN_CLOSED_CAPTION,
      [](M& r) { r.mutable_assignclosedcaption()->set_userid(host::test::kCy); });
  add("silent mode without in or out", M::MT_SILENT_MODE_ACTION,
      [](M& r) { r.mutable_silentmodeaction()->add_userid(host::test::kCy); });
  add("waiting room without on or off", M::MT_ENABLE_WAITINGROOM_ON_ENTRY,
      [](M& r) { r.mutable_enablewaitingroomonentry(); });
  add("phone-only participants without show or hide", M::MT_SHOW_AUDIO_PARTICIPANTS,
      [](M& r) { r.mutable_showaudioparticipants(); });
  add("unmuting themselves without allow or not", M::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES,
      [](M& r) { r.mutable_allowattendeesunmutethemselves(); });
  add("recording consent without yes or no", M::MT_RECORDING_CONSENT, [](M& r) { r.mutable_recordingconsent(); });
  add("top banner without show or hide", M::MT_DISPLAY_TOP_BANNER, [](M& r) { r.mutable_displaytopbanner(); });
  add("chat without a start", M::MT_CHAT_MESSAGE, [](M& r) { r.mutable_chatmessage()->set_chatmessagecount(5); });
  // The start is set to 0 explicitly, which counts as present. The request is ignored for the
  // missing count and not for the zero.
  add("chat without a count", M::MT_CHAT_MESSAGE, [](M& r) { r.mutable_chatmessage()->set_chatmessagestartindex(0); });
  add("chat of a negative count", M::MT_CHAT_MESSAGE, [](M& r) {
    r.mutable_chatmessage()->set_chatmessagestartindex(0);
    // Both fields are present this time, so the request gets past the presence checks and is
    // ignored for its negative number.
    r.mutable_chatmessage()->set_chatmessagecount(-3);
  });
  add("chat display settings naming neither setting", M::MT_CHAT_DISPLAY_SETTINGS,
      [](M& r) { r.mutable_chatdisplaysettings(); });
  // With the cancel flag false the body asks for a call to be placed, and that needs a number. The
  // call-out after the loop sends the same flag with a number and is taken.
  add("phone call-out saying only that it is no cancel, without a number", M::MT_PSTN_CALL_OUT,
      [](M& r) { r.mutable_pstncallout()->set_iscancelcallout(false); });
  // The same rows whole, where the field the row reads makes the difference.
  add(
      "the pin instruction shown", M::MT_PIN_VIDEO_ON_SCREEN,
      [](M& r) {
        // This action needs no user, unlike the cancel action above. Which fields the pin request
        // must carry depends on its action.
        r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_INSTRUCTION);
        r.mutable_pinvideoonscreen()->set_showinstruction(true);
      },
      true);
  add(
      "the share pin instruction hidden", M::MT_PIN_SHARE_SOURCE_ON_SCREEN,
      [](M& r) {
        r.mutable_pinsharesourceonscreen()->set_action(
            pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_INSTRUCTION);
        // False is a valid value for this field. The row would fail if the code took "hide" for a
        // missing field.
        r.mutable_pinsharesourceonscreen()->set_showinstruction(false);
      },
      true);
  add(
      "a tone for the room itself", M::MT_DTFM_CALL, [](M& r) { r.mutable_dtmfcall()->set_dialkey("7"); }, true);

  const std::set<std::string> documented = documentedRequestsWithFields();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    const int answer = answerBeforeBarrier(*touch, c.envelope);
    if (!c.taken) {
      EXPECT_EQ(answer, kNoAnswer);
      const std::string code = MRequest::MeetingEventEnum_Name(c.envelope.meetingrequest().meetingevent());
      EXPECT_TRUE(documented.count(code)) << code << " is not in the table of the fields a request must carry";
    }
    // The line carries the numeric event code, so the expected text is built from the envelope
    // that was sent and needs no column of its own in the table.
    const std::string ignored = "parseMeetingRequestProto(), request ignored, eventType = " +
                                std::to_string(c.envelope.meetingrequest().meetingevent());
    EXPECT_EQ(capture.count(ignored), c.taken ? 0 : 1);
  }
  EXPECT_TRUE(hub().isMeetingInProgress());
  // The ignored rows include a leave and a lock request. The meeting still running and still
  // unlocked shows that they had no effect, beyond what the log says.
  EXPECT_FALSE(window_.meeting().isLocked());

  // A call-out without a name is placed under its number.
  LogCapture capture;
  answerBeforeBarrier(*touch, meetingRequest(M::MT_PSTN_CALL_OUT, [](M& r) {
    r.mutable_pstncallout()->set_iscancelcallout(false);
    r.mutable_pstncallout()->set_isswithtonormalmeeting(false);
    r.mutable_pstncallout()->set_phonenumber("+15550100");
  }));
  EXPECT_EQ(capture.count("request ignored"), 0);
  EXPECT_EQ(capture.count("phoneNumber = +15550100, isSwithToNormalMeeting = 0, userName = +15550100"), 1);
  auto* callOut = hub().pstnCallOutHelper();
  // The helper is dereferenced at the end of the test, so the test has to stop here if there is
  // none.
  ASSERT_NE(callOut, nullptr);

  // Cancelled: the room's call-out is cancelled and the number is not being called.
  LogCapture cancel;
  answerBeforeBarrier(*touch, meetingRequest(M::MT_PSTN_CALL_OUT, [](M& r) {
    r.mutable_pstncallout()->set_iscancelcallout(true);
    // A cancel needs only its flag and the number. The field for switching to a normal meeting,
    // sent when the call was placed, is left out, and the request still reaches the handler.
    r.mutable_pstncallout()->set_phonenumber("+15550100");
  }));
  EXPECT_EQ(cancel.count("[JPRemotePTMsgHandler requestPSTNCallOut], isCancelCall = 1, phoneNumber = +15550100"), 1);
  EXPECT_TRUE(callOut->numbersInCalling().empty());
}

}  // namespace request_fields
}  // namespace room::test
