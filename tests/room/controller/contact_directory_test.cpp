// The contact directory on the real receive path: a verified test controller on loopback pages
// through the room's dynamic contact list, built from the simulated messenger once the room is
// signed in, and asks the room to meet contacts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sim/sim_messenger.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

using Request = pb::PTRequestProto;

class ContactDirectoryTest : public ControllerLinkFixture {
 protected:
  // The room's contacts: thirty made up in two groups.
  virtual engine::sim::Scenario scenario() {
    engine::sim::Scenario s = signedInScenario();
    s.messenger.generatedGroups = 2;
    s.messenger.generatedContacts = 30;
    return s;
  }

  void SetUp() override {
    ControllerLinkFixture::SetUp();
    engine::sim::Scenario s = scenario();
    s.messenger.connectMs = 100;
    startRoom(s);
    advance(4s);  // connected, and the local contact list rebuilt at the refresher's mark
    touch_ = connectController();
    ASSERT_TRUE(verify(*touch_, kRoomToken, 1));
  }

  bool sendPage(const std::function<void(pb::DynamicIMContactListREQ&)>& fill) {
    return touch_->send(
        ptRequest(Request::PT_JM_IM_DYNAMIC_CONTACT_LIST, [&](Request& r) { fill(*r.mutable_dynamicimlist()); }));
  }
  // The next dynamic-list notification, skipping other messages; its acknowledgement's result in ack.
  std::optional<pb::DynamicIMContactListNOT> nextPage(int* ack = nullptr) {
    for (int i = 0; i < 50; ++i) {
      auto e = next(*touch_);
      if (!e) return std::nullopt;
      if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == Request::PT_JM_IM_DYNAMIC_CONTACT_LIST && ack) {
        *ack = e->ptresponse().commonres().result();
      }
      if (e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == Request::PT_JM_IM_DYNAMIC_CONTACT_LIST) {
        return e->ptnotification().dynamicimlist();
      }
    }
    return std::nullopt;
  }

  std::unique_ptr<ControllerTestClient> touch_;
};

TEST_F(ContactDirectoryTest, AControllerPagesThroughTheLocalContactList) {
  const struct {
    int32_t start;
    uint32_t count;
    int contacts;
  } cases[] = {{0, 10, 10}, {25, 10, 5}, {30, 10, 0}, {0, 500, 30}};
  for (const auto& c : cases) {
    ASSERT_TRUE(sendPage([&](pb::DynamicIMContactListREQ& r) {
      r.set_startindex(c.start);
      r.set_contactcount(c.count);
    }));
    int ack = -1;
    auto page = nextPage(&ack);
    ASSERT_TRUE(page) << "start " << c.start;
    EXPECT_EQ(ack, 0);
    EXPECT_EQ(page->contactlist().contactitem_size(), c.contacts) << "start " << c.start << ", count " << c.count;
    EXPECT_EQ(page->contactcount(), std::min<uint32_t>(c.count, 100)) << "the count is capped at 100";
    for (const auto& item : page->contactlist().contactitem()) EXPECT_FALSE(item.jid().empty());
  }
}

TEST_F(ContactDirectoryTest, ASearchAnswersFromTheLocalListThenFromTheWebDirectory) {
  ASSERT_TRUE(sendPage([](pb::DynamicIMContactListREQ& r) {
    r.set_searchfilter("ben");
    r.set_startindex(0);
    r.set_contactcount(10);
  }));
  auto local = nextPage();
  ASSERT_TRUE(local);
  EXPECT_FALSE(local->searchonwebresult());
  EXPECT_EQ(local->searchtotalresultcount(), 2u);
  advance(1s);
  auto web = nextPage();
  ASSERT_TRUE(web);
  EXPECT_TRUE(web->searchonwebresult());
  EXPECT_EQ(web->searchfilter(), "ben");
  EXPECT_EQ(web->contactlist().contactitem_size(), 2);
}

TEST_F(ContactDirectoryTest, APageRequestWithoutStartOrCountIsDropped) {
  ASSERT_TRUE(sendPage([](pb::DynamicIMContactListREQ& r) { r.set_contactcount(10); }));
  ASSERT_TRUE(sendPage([](pb::DynamicIMContactListREQ& r) {
    r.set_startindex(28);
    r.set_contactcount(10);
  }));
  auto page = nextPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->startindex(), 28) << "the first request had no answer";
  EXPECT_EQ(page->contactlist().contactitem_size(), 2);
}

TEST_F(ContactDirectoryTest, MeetingNobodyIsAnsweredAsAFailure) {
  const struct {
    std::vector<std::string> jids;
    int result;
  } cases[] = {
      {{}, 1}, {{"", ""}, 1},  // empty ids are skipped
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(touch_->send(ptRequest(Request::PT_JM_IM_START_MEETING, [&](Request& r) {
      auto* body = r.mutable_meetimuser();
      for (const auto& jid : c.jids) body->add_userjid(jid);
    })));
    int result = -1;
    for (int i = 0; i < 50 && result < 0; ++i) {
      auto answer = next(*touch_);
      if (!answer) break;
      if (answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          answer->ptresponse().eventtype() == Request::PT_JM_IM_START_MEETING) {
        result = answer->ptresponse().commonres().result();
      }
    }
    EXPECT_EQ(result, c.result) << c.jids.size() << " ids";
  }
}

// A room on a cloud telephone line offers a controller that asks for telephone contacts only those
// it can call: a contact of its own company on its extension, any contact on a direct number. An
// extension at another company, and the number on a phone integration's registrar, are not offered.
class CloudLineContactDirectoryTest : public ContactDirectoryTest {
 protected:
  static engine::sim::ScenarioContact contact(const char* first, const char* extension, const char* company,
                                              std::vector<std::string> direct, const char* sipPhone = "") {
    engine::sim::ScenarioContact c;
    c.userId = std::string("u-") + first;
    c.firstName = first;
    c.lastName = "Lane";
    c.jid = std::string(first) + "@xmpp.example.com";
    c.extension = extension;
    c.companyNumber = company;
    c.directNumbers = std::move(direct);
    c.sipPhoneNumber = sipPhone;
    return c;
  }
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = signedInScenario();
    giveRoomSipAccount(s);
    engine::sim::ScenarioCloudPbx line;
    line.extension = "100";
    line.mainCompanyNumber = "+1 555 0100";
    s.sip.cloudPbx = line;
    // The web portal turns the room's cloud line on a second after start, as an administrator does.
    engine::sim::Scenario portal;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": 1, "type": "portalPhoneSettings", "phoneSettings":
        {"cloudPbx": {"extension": "100", "mainCompanyNumber": "+1 555 0100", "cloudType": 1,
                      "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com"}}}}]})",
                                           portal, &error))
        << error;
    s.events = portal.events;
    s.contacts = {contact("Ada", "201", "+1 555 0100", {}), contact("Bo", "301", "+1 555 0999", {}),
                  contact("Cy", "", "+1 555 0999", {"+1 555 0300"}), contact("Di", "", "", {}, "5000")};
    return s;
  }
  std::vector<std::string> sipContacts(const std::string& filter) {
    EXPECT_TRUE(sendPage([&](pb::DynamicIMContactListREQ& r) {
      r.set_searchfilter(filter);
      r.set_startindex(0);
      r.set_contactcount(10);
      r.set_issearchsipcontact(true);
    }));
    // The local answer; the web directory's answers (to this search or the one before) are passed over.
    auto page = nextPage();
    while (page && page->searchonwebresult()) page = nextPage();
    std::vector<std::string> names;
    if (page) {
      for (const auto& item : page->contactlist().contactitem()) names.push_back(item.screenname());
    }
    return names;
  }
};

TEST_F(CloudLineContactDirectoryTest, OffersTheContactsItsLineCanCall) {
  using Names = std::vector<std::string>;
  const struct {
    const char* filter;
    Names names;
  } cases[] = {{"", {"Ada Lane", "Cy Lane"}},
               {"201", {"Ada Lane"}},     // the extension of a colleague
               {"0300", {"Cy Lane"}},     // a direct number
               {"301", {}},               // an extension at another company
               {"5000", {}},              // the registrar's number is not the cloud line's
               {"ada", {"Ada Lane"}}};    // a name, of a contact the line can call
  for (const auto& c : cases) EXPECT_EQ(sipContacts(c.filter), c.names) << "filter \"" << c.filter << "\"";
}

}  // namespace
}  // namespace room::test
