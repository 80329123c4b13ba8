// A verified controller's texts walked through the whole receive path into the room's log file: no
// text it sends can end a line early and forge another, drive the terminal that shows the log or
// make a line of megabytes, and a meeting password never reaches the log, not even a part of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/meeting_window.h"
#include "platform/commonkit/logging.h"
#include "room/controller/meeting_window_bridge.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

// After the newline comes text with the shape of a real log header: stamp, number, severity
// letter, file and line. Written raw, that newline would start a line that passes for one of the
// room's. The carriage return, the terminal's erase-line sequence and the bell after it are
// control bytes that expectOnlyTheRoomsLines looks for.
constexpr const char* kForged = "\n2026-01-01 00:00:00.000 1 E forged.cpp:1 FORGED\r\x1b[2K\a";

// Both tests send hostile texts over a controller link and then judge the log file itself. A
// LogCapture serves only to tell when the room has read the last request.
class PeerTextLogTest : public ControllerLinkFixture {
 protected:
  void SetUp() override {
    ControllerLinkFixture::SetUp();
    window_.registerWithBridge();
  }
  // The tests open the process log in their bodies, but it is closed here, so it is also closed
  // when an ASSERT leaves the body early. The window leaves the bridge before the base fixture
  // takes the room down, the reverse of SetUp.
  void TearDown() override {
    logging::CloseProcessLog();
    window_.unregisterFromBridge();
    ControllerLinkFixture::TearDown();
  }

  // Every line of the log is one the room wrote: it starts with the time stamp, holds no control
  // byte and is at most a few kilobytes long.
  static void expectOnlyTheRoomsLines(const std::string& log) {
    // The file field allows no slash, so a bare file name is expected. The forged header fits this
    // pattern too, up to its carriage return, which the dot does not match; the pattern alone is
    // therefore not enough, and the control-byte check below goes with it. An empty line fails as
    // well.
    const std::regex prefix(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \d+ [DIWEA] [^ /]+:\d+ .*)");
    std::istringstream lines(log);
    std::string line;
    std::string previous;
    // The previous line is remembered in the loop's step, so a failure can show which line the
    // stray one was split from. An empty log runs no iteration and passes, so callers must check
    // separately that the expected texts are there.
    for (; std::getline(lines, line); previous = line) {
      EXPECT_TRUE(std::regex_match(line, prefix)) << "a line the room did not write: " << line.substr(0, 300)
                                                  << "\nafter: " << previous.substr(0, 300);
      // Where char is signed, bytes of 0x80 and above are negative and would count as below 0x20;
      // the cast keeps UTF-8 text from being reported as control bytes. A tab does count as one.
      const auto control = std::find_if(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
      EXPECT_EQ(control, line.end()) << "a control byte in: " << line.substr(0, 300);
      EXPECT_LT(line.size(), 6000u) << line.substr(0, 300);
    }
  }

  host::MeetingWindow window_;
  // conferenceReady is given this object's address, so it is a member that outlives the test body
  // and not a local.
  engine::sim::ScenarioMeeting meeting_;

  static std::string withForgery(const std::string& text) { return text + kForged; }

  // Every request of the walk, each carrying the forgery in a text the room logs.
  static std::vector<pb::ViroDizazareMessage> walk() {
    std::vector<pb::ViroDizazareMessage> requests;
    auto start = ptRequest(pb::PTRequestProto::PT_START_MEETING);
    start.mutable_ptrequest()->mutable_startmeeting()->set_meetingnumber(withForgery("123"));
    // A distinctive value without the forgery, so that a search for its first four characters
    // finds even a partly masked password and matches nothing else the test sends.
    start.mutable_ptrequest()->mutable_startmeeting()->mutable_meetingitem()->set_meetingpassword(
        "Zq7xMeetingSecret");
    requests.push_back(start);
    auto join = ptRequest(pb::PTRequestProto::PT_JOIN_MEETING);
    join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(withForgery("456"));
    requests.push_back(join);
    auto invite = ptRequest(pb::PTRequestProto::PT_INVITE_H323_ROOM);
    invite.mutable_ptrequest()->mutable_inviteroom()->add_roomname(withForgery("room"));
    requests.push_back(invite);
    auto contacts = ptRequest(pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST);
    auto* list = contacts.mutable_ptrequest()->mutable_dynamicimlist();
    list->set_searchfilter(withForgery("ann"));
    list->set_startindex(0);
    list->set_contactcount(10);
    requests.push_back(contacts);
    // This request stays last because the test's wait ends on the line it causes. With another
    // request after it, the log could be read before that one was handled.
    auto meet = ptRequest(pb::PTRequestProto::PT_JM_IM_START_MEETING);
    meet.mutable_ptrequest()->mutable_meetimuser()->add_userjid(withForgery("ann@example.com"));
    requests.push_back(meet);
    return requests;
  }

  // A file that cannot be opened gives an empty string, not an error; the tests' searches for
  // expected text then fail.
  static std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PeerTextLogTest, AControllersTextsCannotForgeLogLinesNorRevealAMeetingPassword) {
  startRoom(signedInScenario());
  TempFolder temp("peer_text_log");
  // The log file is opened after the room has started, so it holds what follows from here on,
  // under the name room.log that is read back below.
  ASSERT_TRUE(logging::InitProcessLog(temp.root(), "room", false));
  LogCapture capture;
  auto touch = connectController();
  // Even the device id of the verify request carries the forgery. The answer is awaited before the
  // init request goes out, so the requests that follow come from a verified controller.
  ASSERT_TRUE(touch->sendVerify(kRoomToken, 1, withForgery("udid")));
  ASSERT_TRUE(next(*touch).has_value());
  pb::InitConnectREQ init;
  *init.mutable_controllerfeaturelist() = ControllerTestClient::fullFeatureList();
  init.set_controllerversion(withForgery("5.0"));
  init.set_controllerdisplayversion(withForgery("5.0 display"));
  ASSERT_TRUE(touch->sendInitConnect(init));
  for (const auto& request : walk()) ASSERT_TRUE(touch->send(request));
  // The last request's line shows that the walk has been read.
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JMDovaIMDataMgr") || capture.contains("parsePTRequestMeetIMUser"); }));
  // First the work already waiting on the main queue runs, then the lines are flushed to the file.
  // Reading without these two steps could miss the last lines and judge an incomplete log.
  platform::mainQueue().poll();
  logging::FlushProcessLog();

  const std::string log = readAll(temp.path("room.log"));
  // The newline must appear as two characters, a backslash and an n. This also proves that the
  // text reached the log: the searches for absent text further down would pass on an empty file.
  ASSERT_NE(log.find("meetingNumber = 123\\n2026-01-01"), std::string::npos) << "the meeting number, escaped";
  expectOnlyTheRoomsLines(log);
  EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 10);
  EXPECT_EQ(log.find("FORGED\n"), std::string::npos);
  EXPECT_EQ(log.find("Zq7x"), std::string::npos) << "not even the first characters";
  // The password field is logged, with a mask in place of its value, so the absence of the
  // password above is not merely due to a line that was never written.
  EXPECT_NE(log.find("meetingPassword = ******"), std::string::npos);
}


// One row per request kind with a text the room logs: each text carries a forged line, a carriage
// return, a terminal escape and a bell. Every line the walk leaves in the log file is the room's own.
struct TextRow {
  const char* name;
  // Builds the request from a text handed in at send time, so the test can give each row its own
  // marker.
  std::function<pb::ViroDizazareMessage(const std::string& text)> make;
  // Whether the room logs the text here (an upload, a booking and a call with a contact reach the
  // lines that show them only with a daemon, a calendar or a contact directory).
  bool logged = true;
};

// Sets the envelope type and the event, then lets the caller fill the payload. The callback runs
// before this returns, so the rows' inner lambdas may capture their text by reference.
pb::ViroDizazareMessage ptMessage(pb::PTRequestProto::PtEvent event,
                                  const std::function<void(pb::PTRequestProto&)>& fill) {
  pb::ViroDizazareMessage e;
  e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  e.mutable_ptrequest()->set_eventtype(event);
  fill(*e.mutable_ptrequest());
  return e;
}

// The same for in-meeting requests, which travel in a different payload of the envelope.
pb::ViroDizazareMessage mtMessage(pb::MeetingRequestProto::MeetingEventEnum event,
                                  const std::function<void(pb::MeetingRequestProto&)>& fill) {
  pb::ViroDizazareMessage e;
  e.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  e.mutable_meetingrequest()->set_meetingevent(event);
  fill(*e.mutable_meetingrequest());
  return e;
}

// The same text goes into each of these fields, so the row tests whichever of them the room
// chooses to log.
void fillItem(pb::PTMeetingListItem& item, const std::string& text) {
  item.set_meetingnumber(text);
  item.set_meetingname(text);
  item.set_hostname(text);
  item.set_creatorname(text);
  item.set_creatoremail(text);
  item.set_eventid(text);
  item.set_location(text);
  item.add_attendee(text);
}

// A row's position is its marker: the first row sends "row0-" and the last of the sixteen
// "row15-". New rows belong before the last one, whose appVersion line the test waits for.
std::vector<TextRow> textRows() {
  using PT = pb::PTRequestProto;
  using MT = pb::MeetingRequestProto;
  return {
      {"invite attendee", [](const std::string& t) {
         return mtMessage(MT::MT_INVITE_ATTENDEE, [&](MT& r) { r.mutable_inviteattendee()->add_attendeeid(t); });
       }},
      {"phone call-out", [](const std::string& t) {
         return mtMessage(MT::MT_PSTN_CALL_OUT, [&](MT& r) {
           r.mutable_pstncallout()->set_phonenumber(t);
           r.mutable_pstncallout()->set_username(t);
           r.mutable_pstncallout()->set_iscancelcallout(false);
         });
       }},
      {"select a device", [](const std::string& t) {
         return ptMessage(PT::PT_SET_DEVICE, [&](PT& r) {
           auto* s = r.mutable_setmedia()->mutable_setting();
           s->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
           s->set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
           s->set_deviceid(t);
           s->set_devicename(t);
           s->set_devicealiasname(t);
         });
       }},
      {"mirror a camera", [](const std::string& t) {
         return ptMessage(PT::PT_MIRROR_SELF_VIDEO, [&](PT& r) {
           r.mutable_mirrormyvideo()->set_ismirrored(true);
           r.mutable_mirrormyvideo()->set_deviceid(t);
         });
       }},
      {"name a camera preset", [](const std::string& t) {
         return ptMessage(PT::PT_CAMERA_PRESET, [&](PT& r) {
           auto* b = r.mutable_camerapreset();
           b->set_actiontype(pb::CameraPresetREQ::CAMERA_PRESET_NAME_POSITION);
           b->mutable_camerainfo()->set_deviceid(t);
           b->mutable_camerainfo()->set_devicealiasname(t);
           b->mutable_item()->set_index(1);
           b->mutable_item()->set_name(t);
         });
       }},
      {"upload the logs", [](const std::string& t) {
         return ptMessage(PT::PT_UPLOAD_DOVA_LOGS, [&](PT& r) {
           auto* b = r.mutable_uploadlogs();
           b->set_email(t);
           b->set_subject(t);
           b->set_body(t);
           b->set_caseid(t);
         });
       },
       false},
      {"schedule a calendar event",
       [](const std::string& t) {
         return ptMessage(PT::PT_SCHEDULE_CALENDAR_EVENT,
                          [&](PT& r) { fillItem(*r.mutable_schedulecalendar()->mutable_eventitem(), t); });
       },
       false},
      {"delete a calendar event", [](const std::string& t) {
         return ptMessage(PT::PT_DELETE_CALENDAR_EVENT,
                          [&](PT& r) { fillItem(*r.mutable_deletecalendar()->mutable_eventitem(), t); });
       }},
      {"search contacts", [](const std::string& t) {
         return ptMessage(PT::PT_JM_IM_DYNAMIC_CONTACT_LIST, [&](PT& r) {
           auto* b = r.mutable_dynamicimlist();
           b->set_searchfilter(t);
           b->set_startindex(0);
           b->set_contactcount(10);
         });
       }},
      {"search contacts with a megabyte", [](const std::string& t) {
         // Repeats the text until it reaches 1,048,576 bytes. As row 9 the text is 59 bytes long,
         // so 17,773 copies make 1,048,607 bytes. An empty text would never end the loop. The
         // marker stands at the very front, so it can still be found if the room cuts the text
         // short.
         std::string filter;
         while (filter.size() < (1u << 20)) filter += t;
         return ptMessage(PT::PT_JM_IM_DYNAMIC_CONTACT_LIST, [&](PT& r) {
           auto* b = r.mutable_dynamicimlist();
           b->set_searchfilter(filter);
           b->set_startindex(0);
           b->set_contactcount(10);
         });
       }},
      {"invite a room", [](const std::string& t) {
         return ptMessage(PT::PT_INVITE_H323_ROOM, [&](PT& r) { r.mutable_inviteroom()->add_roomname(t); });
       }},
      {"meet a contact",
       [](const std::string& t) {
         return ptMessage(PT::PT_JM_IM_START_MEETING, [&](PT& r) { r.mutable_meetimuser()->add_userjid(t); });
       },
       false},
      {"pass a room e-mail", [](const std::string& t) {
         return ptMessage(PT::PT_PASS_LOGIN_CREDENTIAL, [&](PT& r) {
           auto* c = r.mutable_passlogincredential()->mutable_logincredential();
           c->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
           c->set_roomemail(t);
         });
       }},
      {"join a meeting", [](const std::string& t) {
         return ptMessage(PT::PT_JOIN_MEETING, [&](PT& r) { r.mutable_joinmeeting()->set_meetingnumber(t); });
       }},
      {"start a meeting", [](const std::string& t) {
         return ptMessage(PT::PT_START_MEETING, [&](PT& r) { r.mutable_startmeeting()->set_meetingnumber(t); });
       }},
      // Last: an external application connecting lets the touch controllers go.
      {"app version and system", [](const std::string& t) {
         return ptMessage(PT::PT_JAAPI_STATUS, [&](PT& r) {
           r.mutable_jaapistatus()->set_isconnectedexternal(true);
           r.mutable_jaapistatus()->set_appversion(t);
           r.mutable_jaapistatus()->set_devicesystem(t);
         });
       }},
  };
}

TEST_F(PeerTextLogTest, EveryRequestKindsTextsLeaveOnlyTheRoomsOwnLinesInTheLog) {
  startRoom(signedInScenario());
  TempFolder temp("peer_text_rows");
  ASSERT_TRUE(logging::InitProcessLog(temp.root(), "room", false));
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  meeting_ = host::test::weeklyMeeting();
  // The invite and call-out rows are meeting requests, so a meeting is put in progress first, and
  // the assertion below confirms that the room sees it.
  window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
  ASSERT_TRUE(hub().isMeetingInProgress());

  LogCapture capture;
  const auto rows = textRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The dash closes the number, so a search for row 1 cannot be satisfied by the text of rows 10
    // to 15.
    ASSERT_TRUE(touch->send(rows[i].make("row" + std::to_string(i) + "-" + kForged))) << rows[i].name;
  }
  // The last row's line shows that the walk has been read.
  const std::string last = "appVersion = row" + std::to_string(rows.size() - 1) + "-";
  // The capture sees the line in memory; the file is judged only after the poll and the flush that
  // follow.
  ASSERT_TRUE(runUntil([&] { return capture.contains(last); })) << "the walk was read to its end";
  platform::mainQueue().poll();
  logging::FlushProcessLog();

  const std::string log = readAll(temp.path("room.log"));
  expectOnlyTheRoomsLines(log);
  // Each row's text did reach the log (escaped), so each row tried the log's lines.
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows marked as not logged are still sent, and whatever they do write is covered by the line
    // check above; only the search for their text is skipped.
    if (!rows[i].logged) continue;
    EXPECT_NE(log.find("row" + std::to_string(i) + "-\\n2026-01-01"), std::string::npos)
        << rows[i].name << ": its text was not logged";
  }
  EXPECT_EQ(log.find("FORGED\n"), std::string::npos);
  // The limit is 524,288 bytes, half the size of the long filter, so writing that filter out in
  // full even once would fail here.
  EXPECT_LT(log.size(), 512u * 1024) << "a megabyte of search filter is not a megabyte of log";
}

}  // namespace
}  // namespace room::test
