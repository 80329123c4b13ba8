// The real host on the demo scenario with a messenger of a few dozen contacts: a paired touch
// controller pages through the room's contact directory, joins the demo calendar's meeting and
// invites one of the contacts it was shown into the running meeting.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

using room::test::kWeeklySync;
// The demo's two contacts on the messenger and the generated ones.
constexpr int kGeneratedContacts = 25;
constexpr int kDirectorySize = kGeneratedContacts + 2;
constexpr int kPage = 10;

class HostContactsTest : public room::test::DemoRoomFixture {
 protected:
  // The demo scenario with the generated contacts on its messenger, written into the test's folder.
  std::string scenarioWithContacts() {
    std::ifstream in(room::test::besideThisProgram(HOST_DEMO_SCENARIO_NAME));
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
    root["messenger"]["connectMs"] = 200;
    root["messenger"]["generate"]["groups"] = 3;
    root["messenger"]["generate"]["contacts"] = kGeneratedContacts;
    const std::string path = folder_ + "/contacts-scenario.json";
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
    return path;
  }

  // The first envelope from the room that matches, reading until one does or the time passes.
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match,
                                  std::chrono::seconds timeout = 15s) {
    const auto until = std::chrono::steady_clock::now() + room::test::realTimeLimit(timeout);
    while (std::chrono::steady_clock::now() < until) {
      auto e = touch_->receive(250ms);
      if (e && match(*e)) return e;
    }
    return std::nullopt;
  }

  static bool isPTNotification(const Envelope& e, pb::PTRequestProto::PtEvent event) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e.ptnotification().eventtype() == event;
  }

  // One page of the directory as the room sends it for a dynamic-list request.
  std::optional<pb::DynamicIMContactListNOT> page(int32_t start, uint32_t count) {
    Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST);
    request.mutable_ptrequest()->mutable_dynamicimlist()->set_startindex(start);
    request.mutable_ptrequest()->mutable_dynamicimlist()->set_contactcount(count);
    if (!touch_->send(request)) return std::nullopt;
    auto e = waitFor([&](const Envelope& e) {
      return isPTNotification(e, pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST) &&
             e.ptnotification().dynamicimlist().startindex() == start;
    });
    if (!e) return std::nullopt;
    return e->ptnotification().dynamicimlist();
  }

  // Invites the contact into the meeting; the Result of the room's answer, nullopt when none comes.
  std::optional<int32_t> invite(const std::string& jid) {
    Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
    request.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_INVITE_ATTENDEE);
    request.mutable_meetingrequest()->mutable_inviteattendee()->add_attendeeid(jid);
    if (!touch_->send(request)) return std::nullopt;
    auto e = waitFor([](const Envelope& e) {
      return e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
             e.meetingresponse().meetingevent() == pb::MeetingRequestProto::MT_INVITE_ATTENDEE;
    });
    if (!e || !e->meetingresponse().has_commonres()) return std::nullopt;
    return e->meetingresponse().commonres().result();
  }

  size_t countInLog(const std::string& text) {
    const std::string all = log();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
};

TEST_F(HostContactsTest, AControllerPagesThroughTheDirectoryAndInvitesAContactIntoTheRunningMeeting) {
  const pid_t pid = start({"--scenario", scenarioWithContacts(), "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  // Once the messenger is connected the room tells the controller the size of its list.
  auto sizes = waitFor([](const Envelope& e) {
    return isPTNotification(e, pb::PTRequestProto::PT_JM_IM_CONTACT_BASE_INFO) &&
           e.ptnotification().imcontactbaseinfo().contactcount() > 0;
  });
  ASSERT_TRUE(sizes) << log();
  EXPECT_EQ(sizes->ptnotification().imcontactbaseinfo().contactcount(), static_cast<uint32_t>(kDirectorySize));

  // Pages of ten, the last one short, then nothing past the end.
  std::vector<std::string> jids;
  for (int32_t start = 0; start <= kDirectorySize; start += kPage) {
    SCOPED_TRACE("page from " + std::to_string(start));
    auto shown = page(start, kPage);
    ASSERT_TRUE(shown) << log();
    const int expected = std::max(0, std::min(kPage, kDirectorySize - start));
    ASSERT_EQ(shown->contactlist().contactitem_size(), expected);
    for (const auto& item : shown->contactlist().contactitem()) jids.push_back(item.jid());
  }
  EXPECT_EQ(std::set<std::string>(jids.begin(), jids.end()).size(), static_cast<size_t>(kDirectorySize))
      << "every contact once";
  const std::string guest = jids[12];
  ASSERT_NE(guest.find("@xmpp.example.com"), std::string::npos) << guest;

  // Into the demo calendar's meeting.
  Envelope join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber(kWeeklySync);
  ASSERT_TRUE(touch_->send(join));
  ASSERT_TRUE(waitFor([](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
           e.meetingnotification().meetingevent() == pb::MeetingRequestProto::MT_ON_CONF_READY;
  })) << log();

  // The contact is invited into the meeting in progress through the messenger.
  EXPECT_EQ(invite(guest), 0);
  EXPECT_TRUE(waitForLog("[SimEngine] invited " + guest + " into meeting " + kWeeklySync, 10s)) << log();
  EXPECT_TRUE(waitForLog("[JMDovaIMDataMgr startVideoWithUserById] inviteBuddiesToConfByJIDs result = 0", 10s));

  // Asked again, the room sees the contact in the meeting already and invites nobody.
  EXPECT_EQ(invite(guest), 0);
  const std::string end = "[JMDovaIMDataMgr startVideoWithUserById] end";
  ASSERT_TRUE(waitForLog(end, 10s));
  const auto until = std::chrono::steady_clock::now() + room::test::realTimeLimit(10s);
  while (countInLog(end) < 2 && std::chrono::steady_clock::now() < until) touch_->receive(100ms);
  EXPECT_EQ(countInLog(end), 2u) << log();
  EXPECT_EQ(countInLog("[SimEngine] invited "), 1u);

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
