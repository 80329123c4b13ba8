#pragma once

// The connection registry of the controller link: which controller connections exist, which are
// verified and as which kind of peer, and so who receives what the room sends.
//
// Places for pending (accepted, not yet verified) connections go to verify requests, not to
// connections, so strangers that connect and say nothing cannot keep a controller from pairing:
// - each address has at most one pending connection; a newcomer replaces only the pending connection of
//   its own address, and not while that one has a whole request waiting to be handled (the newcomer is
//   closed instead);
// - a newcomer never displaces a pending connection of another address: those that arrived earlier keep
//   their places however long they have been silent;
// - kMaxPendingConnections places wait up to kPendingVerifyTimeout for a verify request. While they are
//   all taken, a newcomer waits in one of kMaxWaitingNewcomers further places for kNewcomerGrace only: a
//   controller sends its verify request as it connects, and that request is handled wherever it waits;
//   past both bounds the newcomer is closed;
// - an address whose pending connections end without verifying takes places at a bounded rate: each such
//   end holds its address's newcomers back for kPenaltyFactor times the time the place was held, doubled
//   for each further such end within kPenaltyMemory (up to kMaxPenaltyDoublings), at most kMaxPenalty.
//   The hold applies while at least half the places are taken, so a quiet room lets every peer retry
//   at once. An address that verifies is forgiven.
// A pending connection that has not verified within its time is closed, except while a whole request
// from it waits to be handled. Refused newcomers and closed pending connections write at most a few
// lines a second, with the count of those left out. Per connection type at most one connection is
// verified: a newly verified connection replaces the verified connection of its type, after that type's
// delegate has told the old peer that another device logged in. Verification results and closes always
// concern the connection they came from. One registry exists per opened listener; deleting it closes
// every connection without running a hook.
//
//   registry.incomesANewConnection(std::make_unique<JRCConnectionDataSink>(sink));  // pending
//   registry.on_verify_result(true, 1, sink->dataSink());      // verified as touch controller
//   registry.send_data(bytes, length, 0, nullptr);             // every verified connection

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/connection_types.h"
#include "room/controller/refusal_limiter.h"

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
  // The places where connections wait up to kPendingVerifyTimeout, over every address (each has at most one).
  static constexpr size_t kMaxPendingConnections = 64;
  // While those are all taken: further places where a newcomer waits kNewcomerGrace for its first request.
  static constexpr size_t kMaxWaitingNewcomers = 192;
  static constexpr std::chrono::seconds kNewcomerGrace{2};
  // How long an address is held back after a pending connection of its own ended without verifying.
  static constexpr int kPenaltyFactor = 4;
  static constexpr int kMaxPenaltyDoublings = 3;
  static constexpr std::chrono::seconds kMaxPenalty{120};
  static constexpr std::chrono::seconds kPenaltyMemory{600};
  // Addresses remembered at once; past it, an address that is held back no longer is forgotten first.
  static constexpr size_t kPenaltiesTracked = 4096;

  explicit JRCConnectionsHelper(JRCLinkContext* link);
  ~JRCConnectionsHelper() override;
  JRCConnectionsHelper(const JRCConnectionsHelper&) = delete;
  JRCConnectionsHelper& operator=(const JRCConnectionsHelper&) = delete;

  void cleanup();
  // The new connection becomes pending in its address's place, closing the pending connection of
  // that address. The newcomer is closed instead (answers false) while the pending connection of its
  // address has a whole request waiting to be handled, and while every pending place is taken by
  // connections that may keep it (see above).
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
  // The pending connection of a peer address, or null.
  const JRCConnectionDataSink* pendingConnectionOf(std::string_view peer) const;
  size_t pendingCount() const { return pending_.size(); }
  // Whether newcomers from the address are held back now (see above).
  bool heldBack(std::string_view peer) const;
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
    // Waits in one of the newcomers' places (every other place was taken when it came).
    bool newcomer = false;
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
  // Refuses a newcomer: at most a few lines a second, with the count of the others.
  bool refuse(const JRCConnectionDataSink& record, const char* why);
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
};
