#pragma once

// The connection registry of the controller link: which controller connections exist, which are
// verified and as which kind of peer, and so who receives what the room sends.
//
// Places for pending (accepted, not yet verified) connections go to verify requests, not to
// connections, so strangers that connect and say nothing cannot keep a controller from pairing, however
// many addresses they come from:
// - connections are counted by source: an IPv4 address (an IPv4 address in IPv6 form too), or an IPv6
//   /64 prefix, since one host holds a whole prefix and could otherwise take a place per address;
// - each source has one pending connection of its own; a newcomer replaces only the pending connection of
//   its own source, and not while that one has a whole request waiting to be handled (the newcomer is
//   closed instead). The replaced connection is closed, unless it came less than kReplacedGrace ago: a
//   controller's verify request may still be on its way when a stranger behind the same address
//   connects, so it waits out the rest of that time at the door, where its request is handled as any.
//   A source keeps at most kReplacedPerSource of these (a further one closes its oldest silent one), so
//   one address never holds more than a few pending connections;
// - kMaxPendingConnections places wait up to kPendingVerifyTimeout for a verify request. From half of
//   them on, a newcomer is refused a place at random, the more often the fewer are left (none left: always),
//   so silent strangers never take the last places at once;
// - a newcomer without a place waits at the door, one of kMaxWaitingNewcomers, for kNewcomerGrace only.
//   A controller sends its verify request as it connects, and that request is handled at the door. A
//   connection at the door whose whole request has arrived takes a place (a free one, else that of the
//   oldest silent connection in a place) so its request is handled before anything closes it;
// - the door holds the newest connections: when it is full, a newcomer takes the door's oldest
//   connection that has sent nothing whole, which has had longer than anyone at the door to speak.
//   Connections in places never give way to a newcomer that has sent nothing whole, however long they
//   have been silent;
// - a source whose pending connections end without verifying takes places at a bounded rate: each such
//   end holds its source's newcomers back for kPenaltyFactor times the time the place was held, doubled
//   for each further such end within kPenaltyMemory (up to kMaxPenaltyDoublings), at most kMaxPenalty.
//   The hold applies while at least half the places are taken, so a quiet room lets every peer retry
//   at once. A source that verifies is forgiven.
// A pending connection that has not verified within its time is closed, except while a whole request
// from it waits to be handled. Refused newcomers, closed pending connections and the connections the
// door lets go write at most a few lines a second, with the count of those left out. Per connection type at most one connection is
// verified: a newly verified connection replaces the verified connection of its type, after that type's
// delegate has told the old peer that another device logged in. Verification results and closes always
// concern the connection they came from. One registry exists per opened listener; deleting it closes
// every connection without running a hook.
//
//   registry.incomesANewConnection(std::make_unique<JRCConnectionDataSink>(sink));  // pending
//   registry.on_verify_result(true, 1, sink->dataSink());      // verified as touch controller
//   registry.send_data(bytes, length, 0, nullptr);             // every verified connection

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/connection_types.h"
#include "room/controller/refusal_limiter.h"

namespace logging {
class LogAccount;
}

class JRCLinkContext;
class JPControlConnectionSink;
class JRCConnectionBaseDelegate;

// One connection in the registry. Deleting it disconnects its connection sink (the socket is
// closed) and releases the reference.
class JRCConnectionDataSink {
 public:
  explicit JRCConnectionDataSink(mvx::ref_ptr<JPControlConnectionSink> sink);
  virtual ~JRCConnectionDataSink();
  JRCConnectionDataSink(const JRCConnectionDataSink&) = delete;
  JRCConnectionDataSink& operator=(const JRCConnectionDataSink&) = delete;

  void setVerified(JRC_CONNECTION_TYPE type);
  // Sends through the connection sink; with `connection`, only when this is that connection.
  bool send_data(const uint8_t* data, uint32_t length, const IJPControlDataSink* connection);
  bool isConnection(const IJPControlDataSink* connection) const;
  // Whether a whole request from the peer has arrived that the room has not handled yet.
  bool frameWaiting() const;
  // The peer's address ("" when unknown).
  std::string peerAddress() const;
  // Whether the connection writes no lines below WARNING (past its peer's log budget).
  bool quietLog() const;
  // The peer's share of the log the connection's lines are charged to (null when none).
  std::shared_ptr<logging::LogAccount> logAccount() const;
  // See JPControlDataSinkMgr: what an unverified connection has sent so far.
  bool misbehaved() const;
  bool isSameConnection(const JRCConnectionDataSink& other) const;
  JPControlConnectionSink* connectionSink() const { return sink_.get(); }

 private:
  mvx::ref_ptr<JPControlConnectionSink> sink_;
};

// The verified connections of one type (at most one), and that type's delegate.
class JRCConnectionTypeGroup {
 public:
  JRCConnectionTypeGroup(JRC_CONNECTION_TYPE type, JRCLinkContext* link);
  virtual ~JRCConnectionTypeGroup();

  bool addVerifiedConnection(std::unique_ptr<JRCConnectionDataSink> record);
  // Deletes the item of that connection and runs the closed hook; true when there was one.
  bool removeConnectedItem(const IJPControlDataSink* connection);
  // Deletes every item; no hook.
  void clearAllConnectedConnections();
  // Runs the closed hook (also for an empty group), then deletes every item.
  void clearAllConnectionsByOtherTypeConnection();
  bool existsConnectedItem(const JRCConnectionDataSink& record) const;
  const JRCConnectionDataSink* findItem(const IJPControlDataSink* connection) const;
  bool hasConnectedConnections() const;
  size_t countOfItems() const { return items_.size(); }
  JRC_CONNECTION_TYPE groupType() const { return groupType_; }
  bool supportsMultiConnections() const { return false; }
  bool send_data(const uint8_t* data, uint32_t length, const IJPControlDataSink* connection);

  void onNewConnectionWillConnect();
  void onNewConnectionDidConnect();
  void onConnectedConnectionClosed();
  void cleanup();

 private:
  std::vector<std::unique_ptr<JRCConnectionDataSink>> items_;
  JRC_CONNECTION_TYPE groupType_;
  std::unique_ptr<JRCConnectionBaseDelegate> delegate_;
};

class JRCConnectionsHelper final : public IJPControlConnectAction {
 public:
  // How long an accepted connection may stay unverified.
  static constexpr std::chrono::seconds kPendingVerifyTimeout{30};
  // The places where connections wait up to kPendingVerifyTimeout, over every source (each has at most one).
  static constexpr size_t kMaxPendingConnections = 64;
  // From so many places taken on, a newcomer is refused a place at random.
  static constexpr size_t kRandomRefusalStart = kMaxPendingConnections / 2;
  // The door: where a newcomer without a place waits kNewcomerGrace for its first request.
  static constexpr size_t kMaxWaitingNewcomers = 192;
  static constexpr std::chrono::seconds kNewcomerGrace{2};
  // How long from its arrival a pending connection that a newer one of its source replaced may still
  // show its first request (at the door); one replaced later is closed at once.
  static constexpr std::chrono::seconds kReplacedGrace{1};
  // How many such replaced connections of one source wait at once; a further one closes the oldest.
  static constexpr size_t kReplacedPerSource = 2;
  // How long an address is held back after a pending connection of its own ended without verifying.
  static constexpr int kPenaltyFactor = 4;
  static constexpr int kMaxPenaltyDoublings = 3;
  static constexpr std::chrono::seconds kMaxPenalty{120};
  static constexpr std::chrono::seconds kPenaltyMemory{600};
  // Sources remembered at once; past it, a source that is held back no longer is forgotten first.
  static constexpr size_t kPenaltiesTracked = 16384;

  // The source a peer address counts as: the address itself for IPv4 (also in IPv6 form,
  // "::ffff:a.b.c.d"), "x:x:x:x::/64" for IPv6; anything else as it is.
  static std::string sourceOf(std::string_view peer);

  explicit JRCConnectionsHelper(JRCLinkContext* link);
  ~JRCConnectionsHelper() override;
  JRCConnectionsHelper(const JRCConnectionsHelper&) = delete;
  JRCConnectionsHelper& operator=(const JRCConnectionsHelper&) = delete;

  void cleanup();
  // The new connection becomes pending, in a place or at the door, closing the pending connection of
  // its source. The newcomer is closed instead (answers false) while its source is held back, while the
  // pending connection of its source has a whole request waiting to be handled, and while every
  // connection at the door has one (see above).
  bool incomesANewConnection(std::unique_ptr<JRCConnectionDataSink> record);
  // Closes every pending connection.
  void clearPendingConnection();

  bool send_data(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                 const IJPControlDataSink* connection) override;
  void on_verify_result(bool success, JRC_CONNECTION_TYPE type, const IJPControlDataSink* connection) override;
  void on_connection_close(bool isVerified, const IJPControlDataSink* connection) override;
  void close_connection(const IJPControlDataSink* connection) override;

  bool hasControllerConnected() const;
  bool hasEventBoardConnected() const;
  bool hasAutomationControllerConnected() const;
  // The type's group runs its closed hook and drops every connection; nothing for a type without a group.
  void clearConnectedConnections(JRC_CONNECTION_TYPE type);
  JRCConnectionTypeGroup* getConnectionTypeGroup(JRC_CONNECTION_TYPE type) const;
  // The pending connection that arrived last, or null when none waits.
  const JRCConnectionDataSink* pendingConnection() const;
  // The pending connection of a peer address (of its source), or null.
  const JRCConnectionDataSink* pendingConnectionOf(std::string_view peer) const;
  size_t pendingCount() const { return pending_.size(); }
  // How many pending connections wait at the door (the rest have places).
  size_t waitingAtDoor() const { return newcomers_; }
  // Whether newcomers from the address (its source) are held back now (see above).
  bool heldBack(std::string_view peer) const;
  // Where the random refusal of places draws from: numbers in [0, 1). Tests give fixed ones.
  void setRandomDraw(std::function<double()> draw) { draw_ = std::move(draw); }
  // How many connections have come to the registry since it was made (those it closed at once too).
  uint64_t acceptedCount() const { return acceptedCount_; }
  // The group holding that connection, or null.
  JRCConnectionTypeGroup* groupOf(const IJPControlDataSink* connection) const;

 private:
  struct Pending {
    std::unique_ptr<JRCConnectionDataSink> record;
    std::string peer;
    platform::Duration arrived{};
    platform::Duration deadline{};
    // Waits at the door (it had no place when it came, or a newer connection of its source took it).
    bool newcomer = false;
    // A newer connection of its source replaced it: it waits out what is left of kReplacedGrace.
    bool replaced = false;
  };
  using PendingList = std::vector<Pending>;
  struct Penalty {
    platform::Duration until{};
    platform::Duration lastEnd{};
    int ends = 0;
  };

  void initGroups();
  PendingList::iterator findPending(const IJPControlDataSink* connection);
  // Takes the pending connection out of its place and closes it; `logged` false when the peer's own
  // close has been logged already. Its address is held back for the time it held the place.
  void closePending(PendingList::iterator it, bool logged = true);
  void holdBack(const std::string& peer, platform::Duration held, platform::Duration now);
  // A newer connection of its source replaces the pending connection: closed when it has had
  // kReplacedGrace, else it waits out the rest at the door (closed when the door has no room).
  void replacePending(size_t index, platform::Duration now);
  // Refuses a newcomer: at most a few lines a second, with the count of the others.
  bool refuse(const JRCConnectionDataSink& record, const char* why);
  // Whether a newcomer is refused a place while `taken` are taken (at random from kRandomRefusalStart on).
  bool placeRefused(size_t taken);
  // Makes room at a full door: the oldest connection there that has sent nothing whole goes; those whose
  // whole request has arrived take places on the way. False when everyone at the door has a request waiting.
  bool makeRoomAtDoor();
  // The connection at the door takes a place: a free one, else that of the oldest connection in a place
  // with no request waiting (closed). False when there is none.
  bool takePlace(size_t index);
  // Aims the timer at the earliest deadline of the pending connections.
  void armPendingTimer();
  // Closes the pending connections whose time has passed, then waits for the next one's.
  void onPendingTimer();

  JRCLinkContext* link_;
  std::vector<std::unique_ptr<JRCConnectionTypeGroup>> groups_;
  PendingList pending_;
  size_t newcomers_ = 0;
  platform::TimerHandle pendingTimer_;
  platform::Duration pendingTimerDue_{};
  uint64_t acceptedCount_ = 0;
  std::map<std::string, Penalty, std::less<>> penalties_;
  JRCRefusalLimiter refusedLines_{JRCRefusalLimiter::kLinesPerSecond, std::chrono::seconds(1), "refused"};
  JRCRefusalLimiter closedLines_{JRCRefusalLimiter::kLinesPerSecond, std::chrono::seconds(1), "closed"};
  JRCRefusalLimiter doorLines_{1, std::chrono::seconds(1), "let go"};
  std::function<double()> draw_;
};
