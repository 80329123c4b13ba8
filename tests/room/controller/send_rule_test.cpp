// The send side of the encryption rule, on real loopback sockets: with encrypted connections on, the
// touch controller and the scheduling panel get an encrypted envelope that opens to the message the
// room built, and the automation controller gets that message plain; a touch controller that cannot
// decrypt while the join-only key is set is dropped and the message sent to nobody. (What cannot be
// encrypted is sent to neither of the first two; the simulated engine's cipher does not fail, so no
// test reaches that branch.)

#include <gtest/gtest.h>

#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

class SendRuleTest : public ControllerLinkFixture {
 protected:
  struct Peers {
    std::unique_ptr<ControllerTestClient> touch;
    std::unique_ptr<ControllerTestClient> panel;
    std::unique_ptr<ControllerTestClient> automation;
  };

  // A touch controller (initialised with `features`) and a scheduling panel from another peer, with
  // the keys `key`/`iv` (plain when null), and an automation controller from the room itself, all
  // verified.
  Peers connectAll(const pb::ControllerFeatureListInfo& features, const char* key, const char* iv) {
    Peers peers;
    peers.touch = connectController("127.0.0.2");
    if (key) peers.touch->useEncryption(key, iv);
    EXPECT_TRUE(verify(*peers.touch, kRoomToken, 1));
    EXPECT_TRUE(peers.touch->sendInitConnect(features));
    EXPECT_TRUE(initAnswered(*peers.touch));
    peers.panel = connectController("127.0.0.2");
    if (key) peers.panel->useEncryption(key, iv);
    EXPECT_TRUE(verify(*peers.panel, kRoomToken, 2));
    peers.automation = connectController();
    EXPECT_TRUE(verify(*peers.automation, kRoomToken, 3));
    // What the handshakes sent is not what these tests look at: once the room is idle it has
    // all arrived, and is put aside.
    EXPECT_TRUE(settleRoomInProcess({peers.touch.get(), peers.panel.get(), peers.automation.get()}));
    for (auto* c : {peers.touch.get(), peers.panel.get(), peers.automation.get()}) c->drain();
    return peers;
  }

  // True once the client got the initialisation answer.
  static bool initAnswered(ControllerTestClient& client) {
    return runUntil([&] {
      client.poll();
      for (const auto& r : client.history()) {
        auto e = r.envelope();
        if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
            e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT) {
          return true;
        }
      }
      return false;
    });
  }

  // The room tells every controller the available room time; what `client` received of it.
  static std::optional<ControllerTestClient::Received> availableRoomTime(ControllerTestClient& client) {
    for (const auto& r : client.drain()) {
      auto e = r.envelope();
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == pb::PTRequestProto::PT_AVALIABLE_ROOM_TIME) {
        return r;
      }
      if (r.wasEncrypted && !r.decrypted) return r;  // what the keys did not open
    }
    return std::nullopt;
  }
};

TEST_F(SendRuleTest, EncryptionOnTypesOneAndTwoGetTheEncryptedMessageAndTypeThreeThePlainOne) {
  startRoom(encryptedScenario());
  auto peers = connectAll(ControllerTestClient::fullFeatureList(), kWebKey, kWebIV);
  link().cmdComposer()->notifyAvailableRoomTime(42);
  std::optional<ControllerTestClient::Received> touch, panel, automation;
  ASSERT_TRUE(runUntil([&] {
    peers.touch->poll(), peers.panel->poll(), peers.automation->poll();
    if (!touch) touch = availableRoomTime(*peers.touch);
    if (!panel) panel = availableRoomTime(*peers.panel);
    if (!automation) automation = availableRoomTime(*peers.automation);
    return touch && panel && automation;
  }));
  ASSERT_FALSE(automation->wasEncrypted);
  const std::string built(automation->payload.begin(), automation->payload.end());
  EXPECT_EQ(automation->envelope()->ptnotification().availableroom().availableminutes(), 42);
  for (const auto* r : {&*touch, &*panel}) {
    EXPECT_TRUE(r->wasEncrypted);
    EXPECT_TRUE(r->decrypted);
    // The encrypted envelope opens to the very message the room built.
    EXPECT_EQ(r->plain, built);
  }
}

TEST_F(SendRuleTest, EncryptionOffEveryTypeGetsThePlainMessageEvenWithAJoinOnlyKey) {
  startRoom(signedInScenario());
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsencryptedconnection(false);
  auto peers = connectAll(features, nullptr, nullptr);
  // Nothing is encrypted and no controller is dropped.
  link().roomDataHelpler()->setEncryptKeyForJoinOnlyMode(Kit::CSensitiveString("join-only-key-text"));
  link().cmdComposer()->notifyAvailableRoomTime(7);
  for (auto* c : {peers.touch.get(), peers.panel.get(), peers.automation.get()}) {
    std::optional<ControllerTestClient::Received> r;
    ASSERT_TRUE(runUntil([&] { return c->poll() && (r = availableRoomTime(*c)).has_value(); }));
    EXPECT_FALSE(r->wasEncrypted);
  }
  EXPECT_TRUE(link().hasControllerConnected());
}

TEST_F(SendRuleTest, ATouchControllerThatCannotDecryptIsDroppedWhileTheJoinOnlyKeyIsSet) {
  startRoom(encryptedScenario());
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsencryptedconnection(false);
  auto peers = connectAll(features, kWebKey, kWebIV);
  link().roomDataHelpler()->setEncryptKeyForJoinOnlyMode(Kit::CSensitiveString("join-only-key-text"));
  LogCapture capture;
  link().cmdComposer()->notifyAvailableRoomTime(3);
  EXPECT_TRUE(closedByRoom(*peers.touch));
  EXPECT_FALSE(link().hasControllerConnected());
  EXPECT_TRUE(capture.contains("kill current connection!"));
  // The message was sent to nobody, the automation controller included. Barrier: the next one,
  // with the touch controller gone, reaches the other two, and it is the first they hear of it.
  // The join-only key is then both key and vector.
  peers.panel->useEncryption("join-only-key-text", "join-only-key-text");
  link().cmdComposer()->notifyAvailableRoomTime(4);
  std::optional<ControllerTestClient::Received> panel, automation;
  ASSERT_TRUE(runUntil([&] {
    peers.panel->poll(), peers.automation->poll();
    if (!panel) panel = availableRoomTime(*peers.panel);
    if (!automation) automation = availableRoomTime(*peers.automation);
    return panel && automation;
  }));
  EXPECT_EQ(automation->envelope()->ptnotification().availableroom().availableminutes(), 4);
  EXPECT_TRUE(panel->decrypted);
  EXPECT_EQ(panel->envelope()->ptnotification().availableroom().availableminutes(), 4);
  EXPECT_FALSE(availableRoomTime(*peers.touch).has_value());
}

}  // namespace
}  // namespace room::test
