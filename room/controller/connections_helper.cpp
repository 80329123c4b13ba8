#include "room/controller/connections_helper.h"

#include "platform/commonkit/logging.h"
#include "room/controller/connection_delegates.h"
#include "room/controller/control_connection_sink.h"
#include "room/controller/control_data_sink.h"

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

// ---- JRCConnectionDataSink ----

JRCConnectionDataSink::JRCConnectionDataSink(mvx::ref_ptr<JPControlConnectionSink> sink) : sink_(std::move(sink)) {}

JRCConnectionDataSink::~JRCConnectionDataSink() {
  if (sink_) sink_->disconnect();
}

void JRCConnectionDataSink::setVerified(JRC_CONNECTION_TYPE type) {
  if (sink_ && sink_->dataSink()) sink_->dataSink()->setVerified(type);
}

bool JRCConnectionDataSink::send_data(const uint8_t* data, uint32_t length, const IJPControlDataSink* connection) {
  if (!sink_) return false;
  if (connection && !isConnection(connection)) return false;
  return sink_->send_data(data, length);
}

bool JRCConnectionDataSink::frameWaiting() const {
  if (!sink_) return false;
  const mvx::ref_ptr<mvx::async_socket_it> socket = sink_->getSocketID();
  uint32_t waiting = 0;
  return socket && socket->get_opt(mvx::kOptFrameWaiting, &waiting, sizeof waiting) == mvx::kOk && waiting != 0;
}

bool JRCConnectionDataSink::isConnection(const IJPControlDataSink* connection) const {
  return connection && sink_ && sink_->dataSink() == connection;
}

bool JRCConnectionDataSink::isSameConnection(const JRCConnectionDataSink& other) const {
  return sink_ && sink_->isSameConnection(other.connectionSink());
}

// ---- JRCConnectionTypeGroup ----

JRCConnectionTypeGroup::JRCConnectionTypeGroup(JRC_CONNECTION_TYPE type, JRCLinkContext* link)
    : groupType_(type), delegate_(makeConnectionDelegate(type, link)) {}

JRCConnectionTypeGroup::~JRCConnectionTypeGroup() { cleanup(); }

void JRCConnectionTypeGroup::cleanup() {
  groupType_ = kJRCConnectionNone;
  clearAllConnectedConnections();
  delegate_.reset();
}

bool JRCConnectionTypeGroup::addVerifiedConnection(std::unique_ptr<JRCConnectionDataSink> record) {
  LOG_INFO_LINE << "JRCConnectionTypeGroup::addVerifiedConnection(), groupType = " << groupType_;
  if (!record) {
    LOG_WARNING_LINE << "Warning! JRCConnectionTypeGroup::addVerifiedConnection(), item == NULL!!!";
    return false;
  }
  if (existsConnectedItem(*record)) return true;
  // The old peer is still in the group, so what the hook sends to this type reaches it first.
  onNewConnectionWillConnect();
  clearAllConnectedConnections();
  record->setVerified(groupType_);
  items_.push_back(std::move(record));
  onNewConnectionDidConnect();
  return true;
}

bool JRCConnectionTypeGroup::removeConnectedItem(const IJPControlDataSink* connection) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (!*it || !(*it)->isConnection(connection)) continue;
    LOG_INFO_LINE << "JRCConnectionTypeGroup::removeConnectedItem(), remove socket_it = " << idOf(connection)
                  << ", groupType = " << groupType_;
    std::unique_ptr<JRCConnectionDataSink> gone = std::move(*it);
    items_.erase(it);
    gone.reset();
    onConnectedConnectionClosed();
    return true;
  }
  return false;
}

void JRCConnectionTypeGroup::clearAllConnectedConnections() {
  // Taken out first: deleting a connection may reach back into the registry.
  std::vector<std::unique_ptr<JRCConnectionDataSink>> gone = std::move(items_);
  items_.clear();
  for (auto& item : gone) {
    LOG_INFO_LINE << "JRCConnectionTypeGroup::clearAllConnectedConnections(), delete " << idOf(item.get());
    item.reset();
  }
}

void JRCConnectionTypeGroup::clearAllConnectionsByOtherTypeConnection() {
  onConnectedConnectionClosed();
  clearAllConnectedConnections();
}

bool JRCConnectionTypeGroup::existsConnectedItem(const JRCConnectionDataSink& record) const {
  for (const auto& item : items_) {
    if (item && (item.get() == &record || item->isSameConnection(record))) return true;
  }
  return false;
}

const JRCConnectionDataSink* JRCConnectionTypeGroup::findItem(const IJPControlDataSink* connection) const {
  for (const auto& item : items_) {
    if (item && item->isConnection(connection)) return item.get();
  }
  return nullptr;
}

bool JRCConnectionTypeGroup::hasConnectedConnections() const {
  LOG_INFO_LINE << "JRCConnectionTypeGroup::hasConnectedConnections(), count = " << items_.size()
                << ", groupType = " << groupType_;
  return !items_.empty();
}

bool JRCConnectionTypeGroup::send_data(const uint8_t* data, uint32_t length, const IJPControlDataSink* connection) {
  for (const auto& item : items_) {
    if (!item) {
      LOG_WARNING_LINE << "JRCConnectionTypeGroup::send_data(), NULL pointer";
      continue;
    }
    item->send_data(data, length, connection);
  }
  return true;
}

void JRCConnectionTypeGroup::onNewConnectionWillConnect() {
  if (delegate_ && !delegate_->supportsMultiConnection()) delegate_->onNewConnectionWillConnect();
}

void JRCConnectionTypeGroup::onNewConnectionDidConnect() {
  if (delegate_) delegate_->onNewConnectionDidConnect();
}

void JRCConnectionTypeGroup::onConnectedConnectionClosed() {
  if (delegate_) delegate_->onConnectedConnectionClosed();
}

// ---- JRCConnectionsHelper ----

JRCConnectionsHelper::JRCConnectionsHelper(JRCLinkContext* link) : link_(link) { initGroups(); }

JRCConnectionsHelper::~JRCConnectionsHelper() { cleanup(); }

void JRCConnectionsHelper::initGroups() {
  cleanup();
  for (JRC_CONNECTION_TYPE type : {kJRCConnectionController, kJRCConnectionEventBoard, kJRCConnectionAutomation}) {
    groups_.push_back(std::make_unique<JRCConnectionTypeGroup>(type, link_));
  }
}

void JRCConnectionsHelper::cleanup() {
  clearPendingConnection();
  pendingTimer_.cancel();
  std::vector<std::unique_ptr<JRCConnectionTypeGroup>> groups = std::move(groups_);
  groups_.clear();
  groups.clear();
}

bool JRCConnectionsHelper::incomesANewConnection(std::unique_ptr<JRCConnectionDataSink> record) {
  ++acceptedCount_;
  // A peer that connects in a loop must not keep controllers from pairing: a pending connection whose
  // request has arrived keeps the slot until that request is handled, and the newcomer is closed.
  if (connectingSink_ && connectingSink_->frameWaiting()) {
    LOG_INFO_LINE << "JRCConnectionsHelper::incomesANewConnection(), the pending connection's request is not "
                     "handled yet, close the new connection";
    record.reset();
    return false;
  }
  clearPendingConnection();
  connectingSink_ = std::move(record);
  pendingDeadline_ = platform::clock().monotonic() + kPendingVerifyTimeout;
  // One timer serves the pending slot: it is armed when none is, and a new pending connection does
  // not replace it (a cancelled call stays queued until its time, so one per connection would
  // pile up under a burst of connections).
  if (!pendingTimer_.active()) armPendingTimer(kPendingVerifyTimeout);
  return true;
}

void JRCConnectionsHelper::armPendingTimer(platform::Duration delay) {
  pendingTimer_ = platform::mainQueue().scheduleAfter(delay, [this] { onPendingTimer(); });
}

void JRCConnectionsHelper::onPendingTimer() {
  if (!connectingSink_) return;
  const platform::Duration left = pendingDeadline_ - platform::clock().monotonic();
  if (left > platform::Duration::zero()) {
    armPendingTimer(left);  // a later connection took the slot: its own time
    return;
  }
  LOG_WARNING_LINE << "JRCConnectionsHelper, close a connection that did not verify within "
                   << kPendingVerifyTimeout.count() << " s";
  clearPendingConnection();
}

void JRCConnectionsHelper::clearPendingConnection() {
  if (!connectingSink_) return;
  LOG_INFO_LINE << "JRCConnectionsHelper::clearPendingConnection(), _connectingSink = " << idOf(connectingSink_.get());
  std::unique_ptr<JRCConnectionDataSink> gone = std::move(connectingSink_);
  gone.reset();
}

JRCConnectionTypeGroup* JRCConnectionsHelper::getConnectionTypeGroup(JRC_CONNECTION_TYPE type) const {
  for (const auto& group : groups_) {
    if (group->groupType() == type) return group.get();
  }
  return nullptr;
}

JRCConnectionTypeGroup* JRCConnectionsHelper::groupOf(const IJPControlDataSink* connection) const {
  for (const auto& group : groups_) {
    if (group->findItem(connection)) return group.get();
  }
  return nullptr;
}

bool JRCConnectionsHelper::send_data(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                                     const IJPControlDataSink* connection) {
  for (const auto& group : groups_) {
    if (type == kJRCConnectionNone || group->groupType() == type) group->send_data(data, length, connection);
  }
  return true;
}

void JRCConnectionsHelper::on_verify_result(bool success, JRC_CONNECTION_TYPE type,
                                            const IJPControlDataSink* connection) {
  LOG_INFO_LINE << "JRCConnectionsHelper::on_verify_result(), success = " << success << ", type = " << type;
  if (connectingSink_ && connectingSink_->isConnection(connection)) {
    if (!success) {
      clearPendingConnection();
      return;
    }
    std::unique_ptr<JRCConnectionDataSink> record = std::move(connectingSink_);
    if (JRCConnectionTypeGroup* group = getConnectionTypeGroup(type)) {
      group->addVerifiedConnection(std::move(record));
    } else {
      LOG_WARNING_LINE << "JRCConnectionsHelper::on_verify_result(), no group of type " << type
                       << ", the connection is closed";
    }
    return;
  }
  if (JRCConnectionTypeGroup* group = groupOf(connection)) {
    // A verified connection keeps its type; one that presents a wrong token goes.
    if (!success) group->removeConnectedItem(connection);
    return;
  }
  LOG_WARNING_LINE << "JRCConnectionsHelper::on_verify_result(), the connection is gone";
}

void JRCConnectionsHelper::on_connection_close(bool isVerified, const IJPControlDataSink* connection) {
  LOG_INFO_LINE << "JRCConnectionsHelper::on_connection_close(), isVerified = " << isVerified;
  if (isVerified) {
    for (const auto& group : groups_) {
      if (group->removeConnectedItem(connection)) return;
    }
    return;
  }
  if (connectingSink_ && connectingSink_->isConnection(connection)) clearPendingConnection();
}

void JRCConnectionsHelper::close_connection(const IJPControlDataSink* connection) {
  if (connectingSink_ && connectingSink_->isConnection(connection)) {
    clearPendingConnection();
    return;
  }
  if (JRCConnectionTypeGroup* group = groupOf(connection)) group->removeConnectedItem(connection);
}

bool JRCConnectionsHelper::hasControllerConnected() const {
  auto* group = getConnectionTypeGroup(kJRCConnectionController);
  return group && group->hasConnectedConnections();
}

bool JRCConnectionsHelper::hasEventBoardConnected() const {
  auto* group = getConnectionTypeGroup(kJRCConnectionEventBoard);
  return group && group->hasConnectedConnections();
}

bool JRCConnectionsHelper::hasAutomationControllerConnected() const {
  auto* group = getConnectionTypeGroup(kJRCConnectionAutomation);
  return group && group->hasConnectedConnections();
}

void JRCConnectionsHelper::clearConnectedConnections(JRC_CONNECTION_TYPE type) {
  if (type == kJRCConnectionNone) return;
  if (JRCConnectionTypeGroup* group = getConnectionTypeGroup(type)) group->clearAllConnectionsByOtherTypeConnection();
}
