#pragma once

// The connection registry of the controller link: which controller connections exist, which are
// verified and as which kind of peer, and so who receives what the room sends.
//
// It keeps exactly one pending (accepted, not yet verified) connection and, per connection type, at
// most one verified connection. A newly accepted connection replaces the pending one; a newly
// verified connection replaces the verified connection of its type, after that type's delegate has
// told the old peer that another device logged in. A pending connection that has not verified within
// kPendingVerifyTimeout is closed. A pending connection whose request has arrived and is not handled
// yet is not replaced: the newly accepted connection is closed instead, so a peer connecting in a
// loop cannot keep a controller from verifying. Verification results and closes always concern the
// connection they came from. One registry exists per opened listener; deleting it closes every connection
// without running a hook.
//
//   registry.incomesANewConnection(std::make_unique<JRCConnectionDataSink>(sink));  // pending
//   registry.on_verify_result(true, 1, sink->dataSink());      // verified as touch controller
//   registry.send_data(bytes, length, 0, nullptr);             // every verified connection

#include <chrono>
#include <memory>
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

  explicit JRCConnectionsHelper(JRCLinkContext* link);
  ~JRCConnectionsHelper() override;
  JRCConnectionsHelper(const JRCConnectionsHelper&) = delete;
  JRCConnectionsHelper& operator=(const JRCConnectionsHelper&) = delete;

  void cleanup();
  // The new connection becomes the pending one; the previous pending one is closed. While the pending
  // one has a whole request waiting to be handled, the new one is closed instead (answers false).
  bool incomesANewConnection(std::unique_ptr<JRCConnectionDataSink> record);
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
  const JRCConnectionDataSink* pendingConnection() const { return connectingSink_.get(); }
  // How many connections have come to the registry since it was made (those it closed at once too).
  uint64_t acceptedCount() const { return acceptedCount_; }
  // The group holding that connection, or null.
  JRCConnectionTypeGroup* groupOf(const IJPControlDataSink* connection) const;

 private:
  void initGroups();
  void armPendingTimer(platform::Duration delay);
  // Closes the pending connection once its time has passed (else waits for the rest of it).
  void onPendingTimer();

  JRCLinkContext* link_;
  std::vector<std::unique_ptr<JRCConnectionTypeGroup>> groups_;
  std::unique_ptr<JRCConnectionDataSink> connectingSink_;
  platform::TimerHandle pendingTimer_;
  platform::Duration pendingDeadline_{};
  uint64_t acceptedCount_ = 0;
};
