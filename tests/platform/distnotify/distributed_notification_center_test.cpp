/*
 * Checks distributed notifications end to end over a private message bus that the whole suite
 * shares. In most tests the fixture's a_ posts and its second connection b_ observes, so each
 * notification crosses the bus even though both live in one process. Delivery needs the main queue
 * to run, so a test calls waitFor or barrier before it reads what its observers recorded. The
 * barrier also makes absence testable: once the marker is heard, anything a_ posted earlier has
 * had its chance. Other tests bring in a raw sd-bus client, a forked peer program and an address
 * with no bus behind it.
 */
#include "platform/distnotify/distributed_notification_center.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/private_session_bus.h"

namespace {

using namespace std::chrono_literals;
using platform::Dictionary;
using platform::DistributedNotification;
using platform::DistributedNotificationCenter;
using platform::List;
using platform::SuspensionBehavior;
using platform::Value;
using testing::ElementsAre;

using PrivateBus = room::test::PrivateSessionBus;

// What one observer heard: each notification's name, or its name and user info.
struct Heard {
  std::vector<std::string> names;
  std::vector<Dictionary> infos;
  // The callback keeps a bare pointer to this Heard, which must stay alive and in place while a
  // delivery can still run it. Both vectors grow together, so names[i] and infos[i] belong to the
  // same notification.
  DistributedNotificationCenter::Callback record() {
    return [this](const DistributedNotification& n) {
      names.push_back(n.name);
      infos.push_back(n.userInfo);
    };
  }
};

class DistributedNotificationCenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bus_ = new PrivateBus(); }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }
  // The main queue is shared by the whole process, so each test starts and ends with a reset. If
  // the bus has no address, the assertion leaves before connecting and the test body is skipped.
  void SetUp() override {
    platform::mainQueue().reset();
    ASSERT_FALSE(bus_->address().empty()) << "dbus-daemon did not start";
    a_ = DistributedNotificationCenter::connect(bus_->address());
    b_ = DistributedNotificationCenter::connect(bus_->address());
  }
  // Runs even when SetUp stopped early; resetting the pointers that are still null then does
  // nothing.
  void TearDown() override {
    a_.reset();
    b_.reset();
    platform::mainQueue().reset();
  }

  // Running the queue here is what lets deliveries come in. The result is false when the time
  // limit passes before done() holds.
  static bool waitFor(const std::function<bool()>& done) {
    return platform::mainQueue().runUntil(done, room::test::realTimeLimit(10s));
  }
  // Posts a marker from a_ and waits until b_ heard it: whatever a_ posted before has arrived by
  // then, as the bus keeps one sender's messages in order.
  void barrier() {
    bool seen = false;
    // Immediate delivery lets the marker through even while b_ is suspended. Observers of every
    // name hear it too, which is why their expected lists end with the barrier's name.
    b_->addObserver(
        &seen, "DistNotifyTest.Barrier", [&](const auto&) { seen = true; }, SuspensionBehavior::DeliverImmediately);
    ASSERT_TRUE(a_->post("DistNotifyTest.Barrier"));
    ASSERT_TRUE(waitFor([&] { return seen; }));
    // The callback refers to the local seen, so the observer has to go before this function
    // returns.
    b_->removeObserver(&seen);
  }

  static PrivateBus* bus_;
  std::unique_ptr<DistributedNotificationCenter> a_;
  std::unique_ptr<DistributedNotificationCenter> b_;
};

PrivateBus* DistributedNotificationCenterTest::bus_ = nullptr;

TEST_F(DistributedNotificationCenterTest, CarriesEveryKindOfValueItCanCarry) {
  Heard heard;
  ASSERT_TRUE(b_->addObserver(&heard, "DistNotifyTest.Ping", heard.record()));
  // The value under "big" is 2^53 + 1, which a double would round to 9007199254740992, so it
  // arrives intact only if integers stay integers. The empty list and dictionary have no element
  // from which their type could be told.
  const Dictionary info = {
      {"int", 42},
      {"negative", int64_t{-7}},
      {"big", int64_t{9007199254740993}},
      {"double", 2.5},
      {"wholeDouble", 3.0},
      {"yes", true},
      {"no", false},
      {"text", "Grüße aus dem Raum"},
      {"empty", ""},
      {"list", List{1, "two", 3.5, List{true}, Dictionary{{"k", "v"}}}},
      {"emptyList", List{}},
      {"nested", Dictionary{{"cmd", "p"}, {"pl", List{Dictionary{{"i", "c1"}, {"t", 2}, {"d", 10.0}}}}}},
      {"emptyDictionary", Dictionary{}},
  };
  EXPECT_TRUE(b_->connected());
  ASSERT_TRUE(a_->post("DistNotifyTest.Ping", info));
  ASSERT_TRUE(waitFor([&] { return !heard.names.empty(); }));
  ASSERT_THAT(heard.names, ElementsAre("DistNotifyTest.Ping"));
  EXPECT_TRUE(heard.infos[0] == info) << "numbers stay whole or fractional as they were posted";
  EXPECT_TRUE(heard.infos[0].at("wholeDouble") == Value(3.0));
  // Shows that equality tells 3.0 from 3; otherwise the comparison of the whole dictionary could
  // not notice a double that turned into an integer.
  EXPECT_FALSE(heard.infos[0].at("wholeDouble") == Value(3));
}

TEST_F(DistributedNotificationCenterTest, ObserversHearTheirNameOrEveryNameAndThePosterHearsItsOwn) {
  Heard named, every, own;
  ASSERT_TRUE(b_->addObserver(&named, "DistNotifyTest.X", named.record()));
  ASSERT_TRUE(b_->addObserver(&every, "", every.record()));
  ASSERT_TRUE(a_->addObserver(&own, "DistNotifyTest.X", own.record()));
  // The observer of every name would hear this one too, but the count covers only those registered
  // under the name itself.
  EXPECT_EQ(b_->observerCount("DistNotifyTest.X"), 1u);
  ASSERT_TRUE(a_->post("DistNotifyTest.Y"));
  ASSERT_TRUE(a_->post("DistNotifyTest.X", {{"n", 1}}));
  EXPECT_TRUE(named.names.empty()) << "delivery is never synchronous";
  barrier();
  // The barrier speaks only for b_. The poster's own copy arrives on a_'s connection and needs its
  // own wait.
  ASSERT_TRUE(waitFor([&] { return !own.names.empty(); }));
  EXPECT_THAT(named.names, ElementsAre("DistNotifyTest.X"));
  EXPECT_THAT(every.names, ElementsAre("DistNotifyTest.Y", "DistNotifyTest.X", "DistNotifyTest.Barrier"));
  EXPECT_THAT(own.names, ElementsAre("DistNotifyTest.X"));
}

TEST_F(DistributedNotificationCenterTest, RemovedObserversHearNothingMoreEvenWhenRemovedDuringDelivery) {
  int first = 0, second = 0, named = 0;
  // The callback removes its own registration while it is running, so the center must keep the
  // callable usable until it returns.
  b_->addObserver(&first, "DistNotifyTest.X", [&](const auto&) {
    ++first;
    b_->removeObserver(&first);
    b_->removeObserver(&second);  // removed before its turn in this very delivery
  });
  b_->addObserver(&second, "DistNotifyTest.X", [&](const auto&) { ++second; });
  b_->addObserver(&named, "DistNotifyTest.X", [&](const auto&) { ++named; });
  // One observer address may hold several registrations, one for each name here, and they can be
  // removed separately.
  b_->addObserver(&named, "DistNotifyTest.Y", [&](const auto&) { ++named; });
  a_->post("DistNotifyTest.X");
  barrier();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(named, 1);

  // Giving a name removes just that registration; without a name, as in the callback above, the
  // observer goes altogether. The final count of 2 is one X from the first round and one Y from
  // the second.
  b_->removeObserver(&named, "DistNotifyTest.X");
  EXPECT_EQ(b_->observerCount("DistNotifyTest.X"), 0u);
  EXPECT_EQ(b_->observerCount("DistNotifyTest.Y"), 1u);
  a_->post("DistNotifyTest.X");
  a_->post("DistNotifyTest.Y");
  barrier();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(named, 2) << "only the Y observer is left";
}

TEST_F(DistributedNotificationCenterTest, ASuspendedProcessTreatsEachObserverByItsBehaviour) {
  // The element's address identifies the observer and the callback points into its heard member,
  // so the array must not move while they are registered.
  struct Observed {
    SuspensionBehavior behavior;
    Heard heard;
  } observers[] = {{SuspensionBehavior::Drop, {}},
                   {SuspensionBehavior::Coalesce, {}},
                   {SuspensionBehavior::Hold, {}},
                   {SuspensionBehavior::DeliverImmediately, {}}};
  auto numbers = [](const Heard& heard) {
    std::vector<int64_t> out;
    for (const auto& info : heard.infos) out.push_back(platform::valueFor(info, "n").asInt());
    return out;
  };
  for (auto& o : observers) b_->addObserver(&o, "DistNotifyTest.X", o.heard.record(), o.behavior);
  // Suspension belongs to the receiving center: a_ goes on posting as usual, and b_ decides for
  // each observer what happens to an arrival.
  b_->setSuspended(true);
  EXPECT_TRUE(b_->suspended());
  for (int n = 1; n <= 3; ++n) a_->post("DistNotifyTest.X", {{"n", n}});
  a_->post("DistNotifyTest.X", {{"n", 4}}, /*deliverImmediately=*/true);
  // The last observer hears everything at once, so its fourth notification proves that 1 to 3 have
  // reached b_ as well and were dropped, coalesced or held.
  ASSERT_TRUE(waitFor([&] { return observers[3].heard.names.size() == 4; }));
  EXPECT_THAT(numbers(observers[0].heard), ElementsAre(4)) << "an immediate post reaches everyone";
  EXPECT_THAT(numbers(observers[1].heard), ElementsAre(4));
  EXPECT_THAT(numbers(observers[2].heard), ElementsAre(4));
  EXPECT_THAT(numbers(observers[3].heard), ElementsAre(1, 2, 3, 4));

  // Kept notifications are handed over before this call returns, as the checks below run no queue
  // in between. They come after 4, which did not wait: the coalescing observer ends with 4, 3.
  b_->setSuspended(false);
  EXPECT_THAT(numbers(observers[0].heard), ElementsAre(4)) << "dropped";
  EXPECT_THAT(numbers(observers[1].heard), ElementsAre(4, 3)) << "only the latest was kept";
  EXPECT_THAT(numbers(observers[2].heard), ElementsAre(4, 1, 2, 3)) << "all were held, in order";

  // An observer removed while its notifications are held never hears them.
  b_->setSuspended(true);
  a_->post("DistNotifyTest.X", {{"n", 5}});
  // Makes sure 5 is already being held when its observer is removed; an earlier removal would test
  // only an ordinary unregistered observer.
  ASSERT_TRUE(waitFor([&] { return observers[3].heard.names.size() == 5; }));
  b_->removeObserver(&observers[2]);
  b_->setSuspended(false);
  EXPECT_THAT(numbers(observers[2].heard), ElementsAre(4, 1, 2, 3));
  EXPECT_THAT(numbers(observers[1].heard), ElementsAre(4, 3, 5));
}

TEST_F(DistributedNotificationCenterTest, RefusesWhatCannotCrossAndSendsNothingOfIt) {
  Heard every;
  b_->addObserver(&every, "", every.record());
  Value deep = Value(1);
  // Wraps the number in kMaxDepth lists, one more than may be sent. The later loop starts at 1 and
  // so builds the deepest value that is accepted.
  for (int i = 0; i < DistributedNotificationCenter::kMaxDepth; ++i) deep = Value(List{deep});
  // Each row has one reason to be refused: a value with no form on the bus, text that is not UTF-8
  // (0xC3 opens a two-byte sequence that 0x28 cannot continue), too much nesting, or an unusable
  // name.
  struct Case {
    std::string name;
    Dictionary info;
  } cases[] = {
      {"DistNotifyTest.Object", {{"o", Value::object(std::string("x"))}}},
      {"DistNotifyTest.Null", {{"nothing", Value()}}},
      {"DistNotifyTest.BadText", {{"t", std::string("\xC3\x28")}}},
      {"DistNotifyTest.BadKey", {{std::string("\xFF"), 1}}},
      {"DistNotifyTest.Deep", {{"d", deep}}},
      {"DistNotifyTest.ObjectInList", {{"l", List{1, Value::object(3)}}}},
      {"", {}},
      {"DistNotifyTest.Quote'", {}},
      {"DistNotifyTest.Back\\slash", {}},
      {"DistNotifyTest.Line\nBreak", {}},
      {std::string(256, 'n'), {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(a_->post(c.name, c.info)) << c.name;
  // Observers are held to the same rule about quotes. The empty name differs: it is refused for a
  // post but means every name for an observer.
  EXPECT_FALSE(b_->addObserver(&every, "DistNotifyTest.Quote'", every.record()));
  Value allowed = Value(1);
  for (int i = 1; i < DistributedNotificationCenter::kMaxDepth; ++i) allowed = Value(List{allowed});
  EXPECT_TRUE(a_->post("DistNotifyTest.DeepEnough", {{"d", allowed}}));
  barrier();
  EXPECT_THAT(every.names, ElementsAre("DistNotifyTest.DeepEnough", "DistNotifyTest.Barrier"));
  EXPECT_TRUE(every.infos[0].at("d") == allowed);
}

// Sends a signal on the notifications' path and interface the way a foreign client could.
int sendRaw(sd_bus* bus, const std::function<int(sd_bus_message*)>& fill) {
  // Stays null if the message cannot be created, and sd_bus_message_unref accepts null, so the
  // single unref below serves success and failure alike.
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_signal(bus, &m, "/com/zeduzad/rooms/DistributedNotifications",
                                    "com.zeduzad.rooms.DistributedNotifications", "Notification");
  if (r >= 0) r = fill(m);
  if (r >= 0) r = sd_bus_send(bus, m, nullptr);
  sd_bus_message_unref(m);
  // Sending may only queue the message, and no event loop serves this connection, so the flush
  // pushes it out.
  if (r >= 0) r = sd_bus_flush(bus);
  return r;
}

TEST_F(DistributedNotificationCenterTest, SignalsOfTheWrongShapeOrWithForeignValuesAreDroppedOrTrimmed) {
  Heard every;
  b_->addObserver(&every, "", every.record());
  sd_bus* raw = nullptr;
  ASSERT_GE(sd_bus_new(&raw), 0);
  ASSERT_GE(sd_bus_set_address(raw, bus_->address().c_str()), 0);
  // Tells sd-bus that the other end is a message bus, so that starting performs the Hello
  // exchange. It has to be set before sd_bus_start.
  ASSERT_GE(sd_bus_set_bus_client(raw, 1), 0);
  ASSERT_GE(sd_bus_start(raw), 0);

  // Only a name: the wrong shape.
  EXPECT_GE(sendRaw(raw, [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "DistNotifyTest.Short"); }), 0);
  // The right shape with a 32-bit unsigned number, a structure and a byte array, then a flag.
  EXPECT_GE(sendRaw(raw,
                    [](sd_bus_message* m) {
                      int r = sd_bus_message_append(m, "s", "DistNotifyTest.Foreign");
                      // The dictionary must be opened and closed by hand around its entries; the
                      // flag can follow only after the close. Each step is skipped once an earlier
                      // one returned a negative error.
                      if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
                      if (r >= 0) r = sd_bus_message_append(m, "{sv}", "count", "u", 7u);
                      if (r >= 0) r = sd_bus_message_append(m, "{sv}", "pair", "(ii)", 1, 2);
                      if (r >= 0) r = sd_bus_message_append(m, "{sv}", "bytes", "ay", 2, 0x41, 0x42);
                      if (r >= 0) r = sd_bus_message_append(m, "{sv}", "name", "s", "ok");
                      if (r >= 0) r = sd_bus_message_close_container(m);
                      if (r >= 0) r = sd_bus_message_append(m, "b", 0);
                      return r;
                    }),
            0);
  barrier();
  sd_bus_flush_close_unref(raw);
  ASSERT_THAT(every.names, ElementsAre("DistNotifyTest.Foreign", "DistNotifyTest.Barrier"));
  // The unsigned 7 arrives as an ordinary whole number, while the structure and the byte array are
  // left out without costing the notification its other entries.
  EXPECT_TRUE(every.infos[0] == (Dictionary{{"count", 7}, {"name", "ok"}}));
}

TEST_F(DistributedNotificationCenterTest, ExchangesANotificationWithAnotherProcess) {
  Heard ready, pong;
  ASSERT_TRUE(b_->addObserver(&ready, "DistNotifyTest.Ready", ready.record()));
  ASSERT_TRUE(b_->addObserver(&pong, "DistNotifyTest.Pong", pong.record()));
  const pid_t peer = ::fork();
  // The child must not return into the test runner: it either becomes the peer program or exits
  // with 127. Its environment change does not touch the parent.
  if (peer == 0) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    ::execl(DISTNOTIFY_PEER, DISTNOTIFY_PEER, nullptr);
    ::_exit(127);
  }
  ASSERT_GT(peer, 0);
  // The peer posts Ready only after it observes the ping, so waiting here keeps the ping from
  // being sent before anyone listens.
  ASSERT_TRUE(waitFor([&] { return !ready.names.empty(); })) << "the peer never observed";
  // Replacing the program with exec keeps the process id, so the peer reports the one that fork
  // returned.
  EXPECT_EQ(platform::valueFor(ready.infos[0], "pid").asInt(), peer);

  const Dictionary ping = {{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"list", List{1, 2.5, "three"}}};
  ASSERT_TRUE(a_->post("DistNotifyTest.Ping", ping, /*deliverImmediately=*/true));
  ASSERT_TRUE(waitFor([&] { return !pong.names.empty(); })) << "no answer from the peer";
  Dictionary expected = ping;
  expected["pid"] = static_cast<int64_t>(peer);
  EXPECT_TRUE(pong.infos[0] == expected);

  const std::optional<int> ended = room::test::waitForChild(peer);
  ASSERT_TRUE(ended.has_value()) << "the peer did not end";
  const int status = *ended;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DistributedNotificationCenterWithoutBusTest, PostsFailAndObserversWaitForTheBus) {
  auto center = DistributedNotificationCenter::connect("unix:path=/nonexistent/distnotify-test/bus");
  bool called = false;
  // False says that the bus is not being observed now, not that the registration was thrown away,
  // as the count shows.
  EXPECT_FALSE(center->addObserver(&called, "DistNotifyTest.X", [&](const auto&) { called = true; }));
  EXPECT_EQ(center->observerCount("DistNotifyTest.X"), 1u) << "kept for when the bus is there";
  EXPECT_FALSE(center->post("DistNotifyTest.X"));
  EXPECT_FALSE(center->connected());
}

}  // namespace
