// A controller's contact lists and searches in the whole room: the real hub on the simulated engine,
// whose messenger holds the scenario's contacts and answers a directory search after its searchMs, and
// a verified controller on loopback, on the manual clock. Each case checks the pages the controller
// is sent: first from the room's own contacts, then, for a search, from the directory's answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class ControllerContactSearchTest : public ControllerInRoomFixture {
 protected:
  // Dana Whitfield, Dave Orr (whose e-mail is dorr@...), Eli Danvers and Fay Moss; Dana and Fay have
  // telephone numbers of the room's phone line.
  static engine::sim::Scenario withContacts(bool sipPhone) {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    auto dana = scenarioContact("dana", "Dana", "Whitfield");
    dana.sipPhoneNumber = "+15550101";
    auto dave = scenarioContact("dave", "Dave", "Orr");
    dave.email = "dorr@example.com";
    auto eli = scenarioContact("eli", "Eli", "Danvers");
    auto fay = scenarioContact("fay", "Fay", "Moss");
    fay.sipPhoneNumber = "+15550177";
    s.contacts = {dana, dave, eli, fay};
    s.messenger.searchMs = 2000;
    if (sipPhone) {
      s.sip.present = true;
      s.sip.server = "sip.example.com";
      s.sip.userName = "aurora";
      s.sip.domain = "example.com";
    }
    return s;
  }

  struct Page {
    bool onWeb = false;
    bool sipOnly = false;
    uint32_t total = 0;
    std::vector<std::string> names;
  };
  std::vector<Page> pages() {
    std::vector<Page> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST)) {
      const auto& list = n.dynamicimlist();
      Page p;
      p.onWeb = list.searchonwebresult();
      p.sipOnly = list.searchsipcontactresult();
      p.total = list.searchtotalresultcount();
      for (const auto& item : list.contactlist().contactitem()) p.names.push_back(item.screenname());
      std::sort(p.names.begin(), p.names.end());
      out.push_back(p);
    }
    return out;
  }
  std::optional<int> askForContacts(const std::string& filter, int32_t start, uint32_t count, bool sipOnly = false,
                                    bool subscribeOnly = false) {
    return askRoom(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST, [&](PtEvent& r) {
      auto* b = r.mutable_dynamicimlist();
      b->set_searchfilter(filter);
      b->set_startindex(start);
      b->set_contactcount(count);
      b->set_subscribeonly(subscribeOnly);
      if (sipOnly) b->set_issearchsipcontact(true);
    });
  }
};

// A search by part of a name or e-mail: the controller gets the room's own matching contacts at once
// and, when the directory has answered, the directory's matches; a page past the first leaves out
// what came before. A search that only subscribes gets nothing back, and a directory answer to an
// older search is not sent for the newer one.
TEST_F(ControllerContactSearchTest, ASearchIsAnsweredFromTheRoomsContactsThenFromTheDirectory) {
  auto touch = startWithController(withContacts(false));
  ASSERT_TRUE(touch);
  advance(3s);

  struct Case {
    const char* what;
    std::string filter;
    int32_t start;
    uint32_t count;
    std::vector<std::string> local;  // names of the first page, sorted
    uint32_t total;
    std::vector<std::string> directory;  // names of the directory's page, sorted; empty: none comes
  };
  const Case cases[] = {
      {"by name", "dan", 0, 10, {"Dana Whitfield", "Eli Danvers"}, 2, {"Dana Whitfield", "Eli Danvers"}},
      {"by e-mail, any case", "DORR", 0, 10, {"Dave Orr"}, 1, {"Dave Orr"}},
      {"the second page", "da", 1, 1, {"Dave Orr"}, 3, {"Dave Orr"}},
      {"nobody", "zed", 0, 10, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(askForContacts(c.filter, c.start, c.count), 0);
    ASSERT_TRUE(advanceUntil([&] { return !pages().empty(); }, 1s)) << "the room's own contacts come at once";
    const Page local = pages().front();
    EXPECT_FALSE(local.onWeb);
    EXPECT_EQ(local.names, c.local);
    EXPECT_EQ(local.total, c.total);
    advance(3s);
    const auto all = pages();
    if (c.directory.empty()) {
      EXPECT_EQ(all.size(), 1u) << "an empty directory answer is not sent";
      continue;
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].onWeb);
    EXPECT_EQ(all[1].names, c.directory);
  }

  // Only subscribing: nothing is sent back, also when the directory answers.
  EXPECT_EQ(askForContacts("dan", 0, 10, false, true), 0);
  advance(3s);
  EXPECT_TRUE(pages().empty());

  // A newer search before the directory answered the older one: the older answer is not passed on.
  EXPECT_EQ(askForContacts("eli", 0, 10), 0);
  forget();
  EXPECT_EQ(askForContacts("fay", 0, 10), 0);
  advance(3s);
  for (const Page& p : pages()) EXPECT_EQ(p.names, std::vector<std::string>{"Fay Moss"});
}

// The contacts that can be called on the room's phone line: without a filter the room lists those
// with a number of the line; a search matches their names or their numbers, and the directory's
// answer is kept to those with a number of the line. Without a phone line the
// room has no such contacts.
TEST_F(ControllerContactSearchTest, PhoneContactsAreThoseWithANumberOfTheRoomsLine) {
  auto touch = startWithController(withContacts(true));
  ASSERT_TRUE(touch);
  advance(3s);

  struct Case {
    const char* what;
    std::string filter;
    std::vector<std::string> local;
    std::vector<std::string> directory;
  };
  const Case cases[] = {
      {"all of them", "", {"Dana Whitfield", "Fay Moss"}, {}},
      {"by name", "moss", {"Fay Moss"}, {"Fay Moss"}},
      {"by number (the directory finds people by name only)", "0101", {"Dana Whitfield"}, {}},
      {"a name without a number", "dave", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(askForContacts(c.filter, 0, 10, true), 0);
    ASSERT_TRUE(advanceUntil([&] { return !pages().empty(); }, 1s));
    EXPECT_TRUE(pages().front().sipOnly);
    EXPECT_EQ(pages().front().names, c.local);
    advance(3s);
    const auto all = pages();
    if (c.directory.empty()) {
      EXPECT_EQ(all.size(), 1u);
      continue;
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].onWeb);
    EXPECT_TRUE(all[1].sipOnly);
    EXPECT_EQ(all[1].names, c.directory);
  }
}

// A cloud telephone line the service holds from the start (no portal activation): the line registers
// as the room's phone starts, so the room knows its company's main number, and a contact of that
// company is found by its extension; another company's contact with the same extension is not, and a
// contact with a direct number is found by it.
TEST_F(ControllerContactSearchTest, OnTheServicesCloudLineTheOwnCompanysExtensionIsFound) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  auto anna = scenarioContact("anna", "Anna", "Same");  // the room's company, by extension
  anna.extension = "3124";
  anna.companyNumber = "+1 555 0100";
  auto ben = scenarioContact("ben", "Ben", "Other");  // another company, the same extension
  ben.extension = "3124";
  ben.companyNumber = "+1 555 0200";
  auto cleo = scenarioContact("cleo", "Cleo", "Direct");  // a direct number only
  cleo.directNumbers = {"+1 555 0777"};
  auto dan = scenarioContact("dan", "Dan", "ExtOnly");  // an extension of no company
  dan.extension = "4000";
  s.contacts = {anna, ben, cleo, dan};
  s.sip.present = true;
  s.sip.server = "sip.example.com";
  s.sip.userName = "1001";
  s.sip.authName = "1001";
  s.sip.password = "line-secret";
  s.sip.registerMs = 300;
  engine::sim::ScenarioCloudPbx line;
  line.extension = "1001";
  line.mainCompanyNumber = "+1 555 0100";
  line.directNumbers = {"+1 555 0101"};
  s.sip.cloudPbx = line;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  advance(5s);

  struct Case {
    const char* what;
    std::string filter;
    std::vector<std::string> names;  // sorted
  };
  const Case cases[] = {
      {"the start of the extension", "12", {"Anna Same"}},
      {"the extension's first digits", "31", {"Anna Same"}},
      {"a direct number", "0777", {"Cleo Direct"}},
      {"all of them", "", {"Anna Same", "Cleo Direct"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(askForContacts(c.filter, 0, 20, true), 0);
    ASSERT_TRUE(advanceUntil([&] { return !pages().empty(); }, 1s));
    EXPECT_TRUE(pages().front().sipOnly);
    EXPECT_EQ(pages().front().names, c.names);
    if (!c.filter.empty()) {
      EXPECT_EQ(pages().front().total, c.names.size());
    }
    advance(3s);  // the directory's answer, if any, before the next case
  }
}

}  // namespace
}  // namespace room::test
