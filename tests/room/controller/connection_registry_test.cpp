// The connection registry on real loopback sockets: one pending connection per source and a bounded
// number in all, one verified connection per type, the other-device notice that reaches the replaced peer before it is
// closed, the type hooks, the pending time limit, and a burst of connections that leaves the verified controller
// served.

#include <gtest/gtest.h>

#include <optional>

#include "platform/netio/pkg_framing.h"
#include "room/daemonlink/jaapi_helper.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

class ConnectionRegistryTest : public ControllerLinkFixture {
 protected:
  void SetUp() override {
    ControllerLinkFixture::SetUp();
    startRoom(signedInScenario());
    // Places are refused at random only where a test says so.
    registry()->setRandomDraw([] { return 0.999; });
  }
  int count(const LogCapture& capture, const std::string& text) {
    int n = 0;
    for (const auto& line : capture.texts()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(ConnectionRegistryTest, ANewConnectionClosesThePendingOneAndOnlyItCanVerify) {
  auto first = connectController();
  const auto* firstPending = registry()->pendingConnection();
  // It has had its time to send its verify request.
  advance(JRCConnectionsHelper::kReplacedGrace);
  auto second = connectController();
  ASSERT_TRUE(runUntil([&] { return registry()->pendingConnection() != firstPending; }));
  EXPECT_TRUE(closedByRoom(*first));
  EXPECT_TRUE(verify(*second, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

TEST_F(ConnectionRegistryTest, AWrongTokenClosesThatConnectionWithoutAnAnswer) {
  auto panel = connectController();
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  auto intruder = connectController();
  ASSERT_TRUE(intruder->sendVerify("not-the-token", 1));
  EXPECT_TRUE(closedByRoom(*intruder));
  EXPECT_TRUE(intruder->history().empty());
  EXPECT_FALSE(link().hasControllerConnected());
  // Barrier: the panel verifies again (it stays what it is) and hears only that answer since its own.
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  EXPECT_EQ(panel->history().size(), 2u);
  EXPECT_TRUE(link().hasEventBoardConnected());
}

class ReplacedPeerTest : public ConnectionRegistryTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ReplacedPeerTest, TheOldPeerHearsOfTheNewOneBeforeItIsClosed) {
  const int32_t type = GetParam();
  const int32_t otherType = type == 1 ? 2 : 1;
  auto other = connectController();
  ASSERT_TRUE(verify(*other, kRoomToken, otherType));
  auto old = connectController();
  ASSERT_TRUE(verify(*old, kRoomToken, type));
  other->drain();
  LogCapture capture;
  auto fresh = connectController();
  ASSERT_TRUE(verify(*fresh, kRoomToken, type));
  ASSERT_TRUE(closedByRoom(*old));
  // The old peer's last message is the notice that a peer of its own type logged in; the room
  // closed in order after it.
  ASSERT_FALSE(old->history().empty());
  auto last = old->history().back().envelope();
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(isOtherDeviceLogin(*last, type));
  EXPECT_EQ(old->closeSeen().noticeReason, std::optional<uint32_t>(0u));
  // The peer of the other type only hears the new peer's verify answer.
  ASSERT_TRUE(runUntil([&] { return !other->drain().empty() || other->history().size() > 1; }));
  for (const auto& r : other->history()) {
    auto e = r.envelope();
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->ptnotification().eventtype() == pb::PTRequestProto::PT_OTHER_DEVICE_LOGIN);
  }
  if (type == 1) {
    EXPECT_EQ(count(capture, "[JMRoomControlHelper onControllerConnected]"), 1);
    EXPECT_EQ(count(capture, "[JMRoomControlHelper onControllerDisconnected]"), 0);
  }
  if (type == 2) {
    EXPECT_EQ(count(capture, "[JMRoomControlHelper onEventBoardConnected]"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, ReplacedPeerTest, ::testing::Values(1, 2, 3));

TEST_F(ConnectionRegistryTest, ATouchControllerDropsAnOnlineAutomationController) {
  auto automation = connectController();
  ASSERT_TRUE(verify(*automation, kRoomToken, 3));
  // Its outside client reports in: the automation controller is online.
  hub().jaapiHelper()->requestUpdateJAAPIConnectStatus(true, "2.1", "Linux");
  LogCapture capture;
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(closedByRoom(*automation));
  bool toldOfTouchController = false;
  for (const auto& r : automation->history()) {
    auto e = r.envelope();
    toldOfTouchController = toldOfTouchController || (e && isOtherDeviceLogin(*e, 1));
  }
  EXPECT_TRUE(toldOfTouchController);
  EXPECT_FALSE(link().hasAutomationControllerConnected());
  EXPECT_TRUE(link().hasControllerConnected());
  EXPECT_EQ(count(capture, "[JMRoomControlHelper onAutomationControllerDisconnected]"), 1);
}

TEST_F(ConnectionRegistryTest, AVerifiedPeerThatLeavesRunsItsTypesClosedHookOnce) {
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(link().hasControllerConnected());
  LogCapture capture;
  touch->closeWithNotice(0);
  ASSERT_TRUE(runUntil([&] { return !link().hasControllerConnected(); }));
  EXPECT_EQ(count(capture, "[JMRoomControlHelper onControllerDisconnected]"), 1);
}

TEST_F(ConnectionRegistryTest, ClearingATypeRunsItsClosedHookEvenWhenEmptyAndTypeZeroDoesNothing) {
  LogCapture capture;
  link().clearConnectedConnections(0);
  EXPECT_EQ(count(capture, "onConnectedConnectionClosed"), 0);
  link().clearConnectedConnections(2);
  EXPECT_EQ(count(capture, "[JMRoomControlHelper onEventBoardDisconnected]"), 1);
}

TEST_F(ConnectionRegistryTest, APendingConnectionThatDoesNotVerifyInTimeIsClosed) {
  auto idle = connectController();
  advance(JRCConnectionsHelper::kPendingVerifyTimeout - 1s);
  EXPECT_NE(registry()->pendingConnection(), nullptr);
  EXPECT_TRUE(idle->poll());
  advance(2s);
  EXPECT_EQ(registry()->pendingConnection(), nullptr);
  EXPECT_TRUE(closedByRoom(*idle));
  // A connection that verified in time is not touched by its old timer.
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  advance(JRCConnectionsHelper::kPendingVerifyTimeout + 1s);
  EXPECT_TRUE(touch->poll());
  EXPECT_TRUE(link().hasControllerConnected());
}

// Each pending connection gets its own full time, counted from its arrival, also when it took the
// slot from an earlier one whose time was running (the registry keeps one timer for the slot).
TEST_F(ConnectionRegistryTest, APendingConnectionHasItsTimeFromItsOwnArrival) {
  auto first = connectController();
  advance(20s);
  auto second = connectController();
  EXPECT_TRUE(closedByRoom(*first));
  std::vector<std::unique_ptr<ControllerTestClient>> burst;
  for (int i = 0; i < 20; ++i) burst.push_back(connectController());
  auto last = connectController();
  advance(JRCConnectionsHelper::kPendingVerifyTimeout - 1s);
  EXPECT_NE(registry()->pendingConnection(), nullptr);
  EXPECT_TRUE(last->poll());
  advance(2s);
  EXPECT_EQ(registry()->pendingConnection(), nullptr);
  EXPECT_TRUE(closedByRoom(*last));
}

TEST_F(ConnectionRegistryTest, ABurstOfConnectionsLeavesTheRoomRunningAndItsControllerServed) {
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  const std::vector<std::vector<uint8_t>> garbage = {
      {0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF},  // a frame that is not an envelope
      {0x07, 0x00, 0x00, 0x00, 0x01, 0x00},              // an unknown frame kind
      {0x00, 0x7F, 0xFF, 0xFF, 0xFF},                    // a length above the limit
      {0x00, 0x00, 0x00, 0x10},                          // half a header, then nothing
  };
  constexpr int kConnections = 1000;
  constexpr int kBatch = 50;
  for (int start = 0; start < kConnections; start += kBatch) {
    std::vector<std::unique_ptr<ControllerTestClient>> batch;
    for (int i = start; i < start + kBatch; ++i) {
      auto client = std::make_unique<ControllerTestClient>();
      ASSERT_TRUE(client->connect(port())) << i;
      if (i % 3 == 0) client->sendRaw(garbage[static_cast<size_t>(i / 3) % garbage.size()]);
      if (i % 7 == 0) client->sendVerify("guess-" + std::to_string(i), 1);
      batch.push_back(std::move(client));
    }
    // The room takes the batch in; then every peer leaves, some abruptly.
    ASSERT_TRUE(runUntil([&] { return registry()->acceptedCount() >= static_cast<uint64_t>(start + kBatch + 1); }));
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i % 2) {
        batch[i]->closeAbruptly();
      } else {
        batch[i]->closeWithNotice(0, 0ms);
      }
    }
  }
  ASSERT_TRUE(link().jpListener()->isListening());
  touch->drain();
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  auto answer = next(*touch);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->ptresponse().eventtype(), pb::PTRequestProto::PT_INIT_CONNECT);
  EXPECT_TRUE(link().hasControllerConnected());
}

// Strangers at one address that connect again and again take no place but their address's own: the
// controller's pending connection at another address stays, whatever the strangers send, and verifies.
TEST_F(ConnectionRegistryTest, StrangersAtAnotherAddressNeverTakeAControllersPendingPlace) {
  auto touch = connectController("127.0.0.1");
  const auto* touchPending = registry()->pendingConnectionOf("127.0.0.1");
  ASSERT_NE(touchPending, nullptr);
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (int i = 0; i < 20; ++i) {
    strangers.push_back(connectController("127.0.0.2"));
    if (i % 2 == 0) strangers.back()->sendRaw({0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF});  // no envelope
  }
  // The replaced ones had a moment to say something worth their place.
  advance(JRCConnectionsHelper::kReplacedGrace);
  // Each newcomer replaced only the one before it, at its own address.
  for (size_t i = 0; i + 1 < strangers.size(); ++i) EXPECT_TRUE(closedByRoom(*strangers[i])) << i;
  EXPECT_TRUE(strangers.back()->poll());
  EXPECT_EQ(registry()->pendingCount(), 2u);
  EXPECT_EQ(registry()->pendingConnectionOf("127.0.0.1"), touchPending);
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

// A stranger's address on loopback, one of many: 127.0.<1 + i / 200>.<1 + i % 200>.
std::string strangerAddress(size_t i) {
  return "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200);
}

// A stranger behind the controller's own address that connects between the controller's connect and the
// arrival of its verify request: the controller's young connection keeps its time at the door and
// verifies; one that had its time before the stranger came is replaced as ever, and so is one that
// more strangers of its address followed than the address keeps. One address never holds more.
struct SameAddressCase {
  const char* name;
  std::chrono::milliseconds before;  // how long the controller was pending before the strangers came
  int strangers;                     // stranger connections from its address, one after the other
  bool verifies;
};

void PrintTo(const SameAddressCase& c, std::ostream* os) { *os << c.name; }

class SameAddressTest : public ConnectionRegistryTest, public ::testing::WithParamInterface<SameAddressCase> {};

TEST_P(SameAddressTest, AControllerWhoseVerifyRequestIsOnItsWayKeepsItsTime) {
  const SameAddressCase c = GetParam();
  auto touch = connectController("127.0.0.1");
  ASSERT_NE(registry()->pendingConnectionOf("127.0.0.1"), nullptr);
  advance(c.before);
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (int i = 0; i < c.strangers; ++i) strangers.push_back(connectController("127.0.0.1"));
  // Every stranger but the last was replaced by the next; the last is its address's pending connection.
  EXPECT_NE(registry()->pendingConnectionOf("127.0.0.1"), nullptr);
  // One address holds its place and a few replaced connections, however often it connects.
  EXPECT_LE(registry()->pendingCount(), 1 + JRCConnectionsHelper::kReplacedPerSource);
  if (!c.verifies) {
    EXPECT_TRUE(closedByRoom(*touch));
    EXPECT_EQ(touch->closeSeen().noticeReason, std::optional<uint32_t>(0u));
    return;
  }
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
  // The strangers it was set beside go when their time is up; the last keeps its address's place.
  advance(JRCConnectionsHelper::kReplacedGrace);
  for (size_t i = 0; i + 1 < strangers.size(); ++i) EXPECT_TRUE(closedByRoom(*strangers[i])) << i;
  EXPECT_TRUE(strangers.back()->poll());
  EXPECT_EQ(registry()->pendingCount(), 1u);
  EXPECT_EQ(registry()->waitingAtDoor(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameAddressTest,
    ::testing::Values(SameAddressCase{"OneStrangerAtOnce", 0ms, 1, true},
                      SameAddressCase{"AsManyAsAnAddressKeeps", 200ms, JRCConnectionsHelper::kReplacedPerSource, true},
                      SameAddressCase{"JustWithinItsTime", JRCConnectionsHelper::kReplacedGrace - 10ms, 2, true},
                      SameAddressCase{"AfterItsTime", JRCConnectionsHelper::kReplacedGrace, 1, false},
                      SameAddressCase{"StrangersInALoop", 0ms, 40, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Places go to verify requests, not to connections: however long the connections in the places have been
// silent, and whatever they sent, a newcomer takes none of them; it waits in a newcomer's place and its
// verify request is handled there.
struct FullPlacesCase {
  const char* name;
  int misbehaving;              // the occupant that sent a frame that is no envelope (-1: none)
  std::chrono::seconds waited;  // time passed after the places filled
};

void PrintTo(const FullPlacesCase& c, std::ostream* os) { *os << c.name; }

class FullPlacesTest : public ConnectionRegistryTest, public ::testing::WithParamInterface<FullPlacesCase> {};

TEST_P(FullPlacesTest, ANewcomerTakesNoEarlierConnectionsPlaceAndItsVerifyRequestIsHandled) {
  const FullPlacesCase c = GetParam();
  constexpr size_t kPlaces = JRCConnectionsHelper::kMaxPendingConnections;
  std::vector<std::unique_ptr<ControllerTestClient>> occupants;
  for (size_t i = 0; i < kPlaces; ++i) {
    occupants.push_back(connectController(strangerAddress(i)));
    if (static_cast<int>(i) == c.misbehaving) {
      ASSERT_TRUE(occupants.back()->sendRaw({0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}));
      ASSERT_TRUE(runUntil([&] {
        const auto* pending = registry()->pendingConnectionOf(strangerAddress(i));
        return pending && pending->misbehaved();
      }));
    }
  }
  ASSERT_EQ(registry()->pendingCount(), kPlaces);
  advance(c.waited);
  auto controller = connectController("127.0.0.2");
  auto silent = connectController("127.0.0.3");
  EXPECT_NE(registry()->pendingConnectionOf("127.0.0.2"), nullptr);
  EXPECT_EQ(registry()->pendingCount(), kPlaces + 2);
  EXPECT_TRUE(verify(*controller, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
  // A newcomer that says nothing waits only briefly; nobody that came earlier lost a place meanwhile.
  advance(JRCConnectionsHelper::kNewcomerGrace + 1s);
  EXPECT_TRUE(closedByRoom(*silent));
  EXPECT_EQ(registry()->pendingCount(), kPlaces);
  for (size_t i = 0; i < kPlaces; ++i) {
    EXPECT_NE(registry()->pendingConnectionOf(strangerAddress(i)), nullptr) << i;
    EXPECT_TRUE(occupants[i]->poll()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Occupants, FullPlacesTest,
                         ::testing::Values(FullPlacesCase{"AllSilentAndYoung", -1, 0s},
                                           FullPlacesCase{"AllSilentForLong", -1, 20s},
                                           FullPlacesCase{"OneBrokeTheRules", 17, 0s},
                                           FullPlacesCase{"OneBrokeTheRulesAndAllSilentForLong", 40, 20s}),
                         [](const auto& info) { return std::string(info.param.name); });

// A controller whose verify request has arrived is verified, while strangers from many addresses connect
// behind it faster than the room takes them in: the newcomers fill every place and the room stays bounded.
TEST_F(ConnectionRegistryTest, AControllerThatSentItsVerifyRequestIsVerifiedWhileStrangersFlood) {
  constexpr size_t kAll = JRCConnectionsHelper::kMaxPendingConnections + JRCConnectionsHelper::kMaxWaitingNewcomers;
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (size_t i = 0; i < JRCConnectionsHelper::kMaxPendingConnections; ++i) {
    strangers.push_back(connectController(strangerAddress(i)));
    ASSERT_TRUE(strangers.back()->sendRaw({0x00}));  // the first byte of a frame, and nothing more
  }
  // The controller connects and sends at once; more strangers than there are places follow before the
  // room has taken any of them in.
  auto controller = std::make_unique<ControllerTestClient>();
  ASSERT_TRUE(controller->connect(port(), 5s, "127.0.0.2"));
  ASSERT_TRUE(controller->sendVerify(kRoomToken, 1));
  const uint64_t before = registry()->acceptedCount();
  constexpr size_t kFlood = 100;
  for (size_t i = 0; i < kFlood; ++i) {
    auto stranger = std::make_unique<ControllerTestClient>();
    ASSERT_TRUE(stranger->connect(port(), 5s, strangerAddress(JRCConnectionsHelper::kMaxPendingConnections + i)));
    strangers.push_back(std::move(stranger));
  }
  ASSERT_TRUE(runUntil([&] { return registry()->acceptedCount() >= before + 1 + kFlood; }));
  auto answer = next(*controller);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(isVerifyAnswer(*answer));
  EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
  EXPECT_TRUE(link().hasControllerConnected());
  // Past every place and the door, a newcomer takes the door's oldest connection that sent nothing whole.
  for (size_t i = strangers.size(); i < kAll + 10 && registry()->pendingCount() < kAll; ++i) {
    strangers.push_back(connectController(strangerAddress(i)));
  }
  ASSERT_EQ(registry()->pendingCount(), kAll);
  auto late = connectController("127.0.0.3");
  EXPECT_NE(registry()->pendingConnectionOf("127.0.0.3"), nullptr);
  EXPECT_EQ(registry()->pendingCount(), kAll);
}

// A crowd that has taken every place and the whole door keeps no controller out: a newcomer whose verify
// request comes as it connects is verified at the door, where the oldest silent connection made room for
// it; one that sends nothing whole (or a frame that is no request) takes no place and goes after the door's
// grace. Nobody in a place loses it to a newcomer.
struct DoorCase {
  const char* name;
  std::optional<std::vector<uint8_t>> sent;  // what the newcomer sends as it connects (none: its verify request)
  bool verified;
};

void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

class CrowdAtTheDoorTest : public ConnectionRegistryTest, public ::testing::WithParamInterface<DoorCase> {
 protected:
  // Every place and the whole door taken by silent strangers, one address each.
  std::vector<std::unique_ptr<ControllerTestClient>> fillPlacesAndDoor() {
    std::vector<std::unique_ptr<ControllerTestClient>> crowd;
    for (size_t i = 0; i < kAll; ++i) crowd.push_back(connectController(strangerAddress(i)));
    return crowd;
  }
  static constexpr size_t kPlaces = JRCConnectionsHelper::kMaxPendingConnections;
  static constexpr size_t kAll = kPlaces + JRCConnectionsHelper::kMaxWaitingNewcomers;
};

TEST_P(CrowdAtTheDoorTest, AVerifyRequestWinsAndNothingElseTakesAPlace) {
  const DoorCase c = GetParam();
  auto crowd = fillPlacesAndDoor();
  ASSERT_EQ(registry()->pendingCount(), kAll);
  ASSERT_EQ(registry()->waitingAtDoor(), JRCConnectionsHelper::kMaxWaitingNewcomers);
  advance(1s);
  const uint64_t before = registry()->acceptedCount();
  auto newcomer = std::make_unique<ControllerTestClient>();
  ASSERT_TRUE(newcomer->connect(port(), 5s, "127.0.0.2"));
  if (!c.sent) {
    ASSERT_TRUE(newcomer->sendVerify(kRoomToken, 1));
  } else if (!c.sent->empty()) {
    ASSERT_TRUE(newcomer->sendRaw(*c.sent));
  }
  ASSERT_TRUE(runUntil([&] { return registry()->acceptedCount() > before; }));
  // The door's oldest connection made room.
  EXPECT_TRUE(closedByRoom(*crowd[kPlaces]));
  if (c.verified) {
    auto answer = next(*newcomer);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(isVerifyAnswer(*answer));
    EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
    EXPECT_TRUE(link().hasControllerConnected());
  } else {
    EXPECT_NE(registry()->pendingConnectionOf("127.0.0.2"), nullptr);
    advance(JRCConnectionsHelper::kNewcomerGrace);
    EXPECT_TRUE(closedByRoom(*newcomer));
    EXPECT_FALSE(link().hasControllerConnected());
  }
  for (size_t i = 0; i < kPlaces; ++i) {
    EXPECT_NE(registry()->pendingConnectionOf(strangerAddress(i)), nullptr) << i;
    EXPECT_TRUE(crowd[i]->poll()) << i;
  }
  EXPECT_LE(registry()->pendingCount(), kAll);
}

INSTANTIATE_TEST_SUITE_P(
    Newcomers, CrowdAtTheDoorTest,
    ::testing::Values(DoorCase{"VerifyRequest", std::nullopt, true},
                      DoorCase{"Nothing", std::vector<uint8_t>{}, false},
                      DoorCase{"HalfAFrame", std::vector<uint8_t>{0x00, 0x00, 0x00}, false},
                      DoorCase{"AFrameThatIsNoRequest",
                               std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// From half the places taken on, a newcomer is refused a place at random, the more likely the fewer are
// left, and waits at the door instead; with none left, always.
struct RandomRefusalCase {
  size_t taken;
  double draw;
  bool atDoor;
};

void PrintTo(const RandomRefusalCase& c, std::ostream* os) { *os << c.taken << " taken, draw " << c.draw; }

class RandomRefusalTest : public ConnectionRegistryTest, public ::testing::WithParamInterface<RandomRefusalCase> {};

TEST_P(RandomRefusalTest, ANewcomerIsRefusedAPlaceAtRandomAsPlacesFill) {
  const RandomRefusalCase c = GetParam();
  std::vector<std::unique_ptr<ControllerTestClient>> occupants;
  for (size_t i = 0; i < c.taken; ++i) occupants.push_back(connectController(strangerAddress(i)));
  ASSERT_EQ(registry()->pendingCount(), c.taken);
  ASSERT_EQ(registry()->waitingAtDoor(), 0u);
  registry()->setRandomDraw([draw = c.draw] { return draw; });
  auto newcomer = connectController("127.0.0.2");
  EXPECT_NE(registry()->pendingConnectionOf("127.0.0.2"), nullptr);
  EXPECT_EQ(registry()->waitingAtDoor(), c.atDoor ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Places, RandomRefusalTest,
                         ::testing::Values(RandomRefusalCase{31, 0.0, false}, RandomRefusalCase{32, 0.0, true},
                                           RandomRefusalCase{32, 0.05, false}, RandomRefusalCase{48, 0.5, true},
                                           RandomRefusalCase{48, 0.55, false}, RandomRefusalCase{63, 0.96, true},
                                           RandomRefusalCase{63, 0.98, false}, RandomRefusalCase{64, 0.999, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.taken) + "Taken_Draw" +
                                  std::to_string(static_cast<int>(info.param.draw * 100));
                         });

// Connections count by source: an IPv6 host holds a whole /64, so its addresses count as one; an IPv4
// address counts as itself, also written in IPv6 form.
TEST(ConnectionSourceTest, IPv6AddressesCountByTheirSlash64AndIPv4ByTheAddress) {
  const struct {
    const char* peer;
    const char* source;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:0db8:0001:0002:ffff::", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"fe80::1", "fe80:0:0:0::/64"},
      {"::1", "0:0:0:0::/64"},
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(JRCConnectionsHelper::sourceOf(c.peer), c.source) << c.peer;
  EXPECT_EQ(JRCConnectionsHelper::sourceOf(std::string(200, ':')), std::string(200, ':'));
}

// A crowd from a thousand loopback addresses, each holding a silent connection and more of them coming
// than the room takes in at once, leaves a controller pairing: it connects in the middle of the crowd and
// is verified, and the room holds no more connections than its places and door.
TEST_F(ConnectionRegistryTest, ACrowdOfAddressesHoldingSilentConnectionsKeepsNoControllerOut) {
  constexpr size_t kCrowd = 1000;
  constexpr size_t kBatch = 50;
  constexpr size_t kBound = JRCConnectionsHelper::kMaxPendingConnections + JRCConnectionsHelper::kMaxWaitingNewcomers;
  std::vector<std::unique_ptr<ControllerTestClient>> crowd;
  std::unique_ptr<ControllerTestClient> controller;
  for (size_t start = 0; start < kCrowd; start += kBatch) {
    const uint64_t before = registry()->acceptedCount();
    for (size_t i = start; i < start + kBatch; ++i) {
      auto stranger = std::make_unique<ControllerTestClient>();
      ASSERT_TRUE(stranger->connect(port(), 5s, strangerAddress(i))) << i;
      crowd.push_back(std::move(stranger));
      if (i == kCrowd * 3 / 4) {
        controller = std::make_unique<ControllerTestClient>();
        ASSERT_TRUE(controller->connect(port(), 5s, "127.0.0.1"));
        ASSERT_TRUE(controller->sendVerify(kRoomToken, 1));
      }
    }
    const uint64_t arrived = kBatch + (controller && start <= kCrowd * 3 / 4 ? 1 : 0);
    ASSERT_TRUE(runUntil([&] { return registry()->acceptedCount() >= before + arrived; }));
    EXPECT_LE(registry()->pendingCount(), kBound);
  }
  auto answer = next(*controller);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(isVerifyAnswer(*answer));
  EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
  EXPECT_TRUE(link().hasControllerConnected());
  EXPECT_LE(registry()->pendingCount(), kBound);
  // The connections the room let go hear of it once its closes are written.
  EXPECT_TRUE(runUntil([&] {
    size_t open = 0;
    for (auto& stranger : crowd) open += stranger->poll() ? 1 : 0;
    return open <= kBound;
  }));
}

// An address whose pending connection went without verifying waits its turn while places run short (for
// a time that grows with how long it held its place), and only it: a controller at another address
// pairs meanwhile. In a quiet room the same address may try again at once; one that verifies is forgiven.
TEST_F(ConnectionRegistryTest, AnAddressWhoseConnectionWentWithoutVerifyingWaitsWhilePlacesRunShort) {
  std::vector<std::unique_ptr<ControllerTestClient>> occupants;
  for (size_t i = 0; i < JRCConnectionsHelper::kMaxPendingConnections / 2; ++i) {
    occupants.push_back(connectController(strangerAddress(i)));
  }
  const std::string slow = "127.0.9.9";
  auto first = connectController(slow);
  advance(2s);
  first->closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return registry()->pendingConnectionOf(slow) == nullptr; }));
  EXPECT_TRUE(registry()->heldBack(slow));
  auto again = connectController(slow);
  EXPECT_TRUE(closedByRoom(*again));
  EXPECT_EQ(registry()->pendingConnectionOf(slow), nullptr);
  auto controller = connectController("127.0.0.2");
  EXPECT_TRUE(verify(*controller, kRoomToken, 1));
  // The hold lasts a few times the place's time, not for ever.
  advance(2s * JRCConnectionsHelper::kPenaltyFactor + 1s);
  EXPECT_FALSE(registry()->heldBack(slow));
  auto later = connectController(slow);
  EXPECT_NE(registry()->pendingConnectionOf(slow), nullptr);
  EXPECT_TRUE(later->poll());
  // In a quiet room nobody waits.
  advance(10s);
  later->closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return registry()->pendingConnectionOf(slow) == nullptr; }));
  occupants.clear();
  ASSERT_TRUE(runUntil([&] { return registry()->pendingCount() == 0; }));
  EXPECT_FALSE(registry()->heldBack(slow));
  auto calm = connectController(slow);
  EXPECT_NE(registry()->pendingConnectionOf(slow), nullptr);
}

// A verified controller that stops reading is closed once its output passes the bound, its type is
// free again, and a new controller of that type pairs.
TEST_F(ConnectionRegistryTest, AControllerThatDoesNotReadIsClosedOnceItsOutputPassesTheBound) {
  auto stalled = connectController();
  ASSERT_TRUE(verify(*stalled, kRoomToken, 1));
  LogCapture capture;
  const std::vector<uint8_t> block(256 * 1024, 0x5A);
  // 16 MiB is far more than the bound; the room's queue does not run meanwhile, so no write completes.
  for (int i = 0; i < 64; ++i) registry()->send_data(block.data(), static_cast<uint32_t>(block.size()), 1, nullptr);
  ASSERT_TRUE(runUntil([&] { return !link().hasControllerConnected(); }));
  EXPECT_TRUE(capture.contains("the controller does not read, close it"));
  stalled->closeAbruptly();
  auto fresh = connectController();
  EXPECT_TRUE(verify(*fresh, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

}  // namespace
}  // namespace room::test
