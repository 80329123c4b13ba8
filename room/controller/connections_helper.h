#pragma once

// The connection registry of the controller link: which controller connections exist, which are
// verified and as which kind of peer, and so who receives what the room sends.
//
// Pending (accepted, not yet verified) connections are bounded per peer address and in all: each
// address has at most one, and a newly accepted connection replaces only the pending connection of
// its own address, so strangers at one address never take the place of a controller at another. A pending connection
// whose request has arrived and is not handled yet is not replaced: the newcomer is closed instead, so a peer
// connecting in a loop cannot keep a controller at its own address from verifying once its request is on its way. At
// most kMaxPendingConnections wait in all; when they are all taken, a newcomer from a further address takes the place
// of the oldest pending connection that has already sent what a connection that has not verified may not send, else of
// the oldest that has sent nothing for kSilentPendingGrace, else it is closed. A pending connection that has not
// verified within kPendingVerifyTimeout is closed. Per connection type at most one connection is verified: a newly
// verified connection replaces the verified connection of its type, after that type's delegate has
// told the old peer that another device logged in. Verification results and closes always concern the
// connection they came from. One registry exists per opened listener; deleting it closes every
// connection without running a hook.
//
//   registry.incomesANewConnection(std::make_unique<JRCConnectionDataSink>(sink));  // pending
//   registry.on_verify_result(true, 1, sink->dataSink());      // verified as touch controller
//   registry.send_data(bytes, length, 0, nullptr);             // every verified connection

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/connection_types.h"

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
  bool silent() const;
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
  // The most connections that wait unverified at once, over every address (each has at most one).
  static constexpr size_t kMaxPendingConnections = 64;
  // While every pending place is taken, a connection that has sent nothing for this long gives its
  // place to a newcomer from another address: a controller sends its verify request as it connects.
  static constexpr std::chrono::seconds kSilentPendingGrace{5};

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
  // How many connections have come to the registry since it was made (those it closed at once too).
  uint64_t acceptedCount() const { return acceptedCount_; }
  // The group holding that connection, or null.
  JRCConnectionTypeGroup* groupOf(const IJPControlDataSink* connection) const;

 private:
  struct Pending {
    std::unique_ptr<JRCConnectionDataSink> record;
    std::string peer;
    platform::Duration arrived{};
  };
  using PendingList = std::vector<Pending>;

  void initGroups();
  PendingList::iterator findPending(const IJPControlDataSink* connection);
  // The place a newcomer from another address may take while every place is taken, or end().
  PendingList::iterator placeToGive(platform::Duration now);
  // Takes the pending connection out of its place and closes it; `logged` false when the peer's own
  // close has been logged already.
  void closePending(PendingList::iterator it, bool logged = true);
  void armPendingTimer(platform::Duration delay);
  // Closes the pending connections whose time has passed, then waits for the next one's.
  void onPendingTimer();

  JRCLinkContext* link_;
  std::vector<std::unique_ptr<JRCConnectionTypeGroup>> groups_;
  // In order of arrival, so the first one's time runs out first.
  PendingList pending_;
  platform::TimerHandle pendingTimer_;
  uint64_t acceptedCount_ = 0;
};
