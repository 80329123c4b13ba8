// A verified controller's texts walked through the whole receive path into the room's log file: no
// text it sends can end a line early and forge another, and a meeting password never reaches the
// log, not even a part of it.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/commonkit/logging.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

constexpr const char* kForged = "\n2026-01-01 00:00:00.000 1 E forged.cpp:1 FORGED\r\x1b[2K";

class PeerTextLogTest : public ControllerLinkFixture {
 protected:
  void TearDown() override {
    logging::CloseProcessLog();
    ControllerLinkFixture::TearDown();
  }

  static std::string withForgery(const std::string& text) { return text + kForged; }

  // Every request of the walk, each carrying the forgery in a text the room logs.
  static std::vector<pb::ViroDizazareMessage> walk() {
    std::vector<pb::ViroDizazareMessage> requests;
    auto start = ptRequest(pb::PTRequestProto::PT_START_MEETING);
    start.mutable_ptrequest()->mutable_startmeeting()->set_meetingnumber(withForgery("123"));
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
    auto meet = ptRequest(pb::PTRequestProto::PT_JM_IM_START_MEETING);
    meet.mutable_ptrequest()->mutable_meetimuser()->add_userjid(withForgery("ann@example.com"));
    requests.push_back(meet);
    return requests;
  }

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
  ASSERT_TRUE(logging::InitProcessLog(temp.root(), "room", false));
  LogCapture capture;
  auto touch = connectController();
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
  platform::mainQueue().poll();
  logging::FlushProcessLog();

  const std::string log = readAll(temp.path("room.log"));
  ASSERT_NE(log.find("meetingNumber = 123\\n2026-01-01"), std::string::npos) << "the meeting number, escaped";
  const std::regex prefix(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \d+ [DIWEA] [^ /]+:\d+ .*)");
  std::istringstream lines(log);
  std::string line;
  std::string previous;
  int count = 0;
  for (; std::getline(lines, line); previous = line) {
    ++count;
    EXPECT_TRUE(std::regex_match(line, prefix)) << "a line the room did not write: " << line << "\nafter: "
                                                << previous;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  }
  EXPECT_GT(count, 10);
  EXPECT_EQ(log.find("FORGED\n"), std::string::npos);
  EXPECT_EQ(log.find("Zq7x"), std::string::npos) << "not even the first characters";
  EXPECT_NE(log.find("meetingPassword = ******"), std::string::npos);
}

}  // namespace
}  // namespace room::test
