#include "room/controller/connections_helper.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "room/controller/connection_delegates.h"
#include "room/controller/control_connection_sink.h"
#include "room/controller/control_data_sink.h"
#include "room/controller/peer_source.h"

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

std::string JRCConnectionDataSink::peerAddress() const { return sink_ ? sink_->peerAddress() : std::string(); }

bool JRCConnectionDataSink::quietLog() const { return sink_ && sink_->quietLog(); }

std::shared_ptr<logging::LogAccount> JRCConnectionDataSink::logAccount() const {
  return sink_ ? sink_->logAccount() : nullptr;
}

bool JRCConnectionDataSink::misbehaved() const { return sink_ && sink_->dataSink() && sink_->dataSink()->misbehaved(); }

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
  LOG_DEBUG_LINE << "JRCConnectionTypeGroup::hasConnectedConnections(), count = " << items_.size()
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

JRCConnectionsHelper::JRCConnectionsHelper(JRCLinkContext* link) : link_(link) {
  initGroups();
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  draw_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::string JRCConnectionsHelper::sourceOf(std::string_view peer) { return controllerSourceOf(peer); }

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
  if (!record) return false;
  const logging::QuietScope quietScope(record->quietLog());
  const platform::Duration now = platform::clock().monotonic();
  std::string peer = sourceOf(record->peerAddress());
  if (heldBack(peer)) return refuse(*record, "its address is held back");
  // The source's own pending connection (not one a newer connection of the source replaced already).
  auto same =
      std::find_if(pending_.rbegin(), pending_.rend(), [&](const Pending& p) { return p.peer == peer && !p.replaced; });
  if (same != pending_.rend()) {
    // A peer that connects in a loop must not keep a controller at its address from pairing: a pending
    // connection whose request has arrived keeps its place until that request is handled.
    if (same->record && same->record->frameWaiting()) {
      const logging::ChargeScope charge(record->logAccount());
      LOG_INFO_LINE << "JRCConnectionsHelper::incomesANewConnection(), the pending connection's request is not "
                       "handled yet, close the new connection";
      return false;
    }
    replacePending(static_cast<size_t>(std::distance(same, pending_.rend()) - 1), now);
  }
  // Places are never taken from connections that came earlier: a newcomer has said nothing yet. Without a
  // place it waits at the door, where its verify request, sent as it connects, is handled all the same.
  const bool newcomer = placeRefused(pending_.size() - newcomers_);
  if (newcomer && newcomers_ >= kMaxWaitingNewcomers && !makeRoomAtDoor()) {
    return refuse(*record, "every connection at the door has a request waiting");
  }
  const platform::Duration deadline = now + (newcomer ? platform::Duration(kNewcomerGrace) : kPendingVerifyTimeout);
  pending_.push_back(Pending{std::move(record), std::move(peer), now, deadline, newcomer});
  if (newcomer) ++newcomers_;
  if (!pendingTimer_.active() || deadline < pendingTimerDue_) armPendingTimer();
  return true;
}

void JRCConnectionsHelper::replacePending(size_t index, platform::Duration now) {
  const Pending& p = pending_[index];
  // A controller sends its verify request as it connects, yet a newer connection from its address can
  // come before that request does (a stranger behind the same address, connecting in a loop). A young
  // connection so replaced keeps what is left of kReplacedGrace at the door to show its request; its
  // place goes to the newer one, so a source still holds one place. An older one has had its time.
  const platform::Duration until = p.arrived + platform::Duration(kReplacedGrace);
  if (now >= until) {
    closePending(pending_.begin() + static_cast<ptrdiff_t>(index));
    return;
  }
  // A source keeps few replaced connections: one that connects in a loop neither fills the door nor, by
  // the count of pending connections, brings on the hold of its own address. The oldest silent one goes.
  size_t kept = 0;
  size_t oldest = pending_.size();
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending& q = pending_[i];
    if (!q.replaced || q.peer != p.peer) continue;
    ++kept;
    if (oldest == pending_.size() && !(q.record && q.record->frameWaiting())) oldest = i;
  }
  if (kept >= kReplacedPerSource) {
    if (oldest == pending_.size()) {
      closePending(pending_.begin() + static_cast<ptrdiff_t>(index));
      return;
    }
    closePending(pending_.begin() + static_cast<ptrdiff_t>(oldest));
    if (oldest < index) --index;
  }
  if (!pending_[index].newcomer && newcomers_ >= kMaxWaitingNewcomers) {
    // A full door lets its oldest silent connection go (or promotes those whose request has come), which
    // may move the connection replaced here: it is looked up again.
    const JRCConnectionDataSink* record = pending_[index].record.get();
    const bool room = makeRoomAtDoor();
    auto again =
        std::find_if(pending_.begin(), pending_.end(), [&](const Pending& q) { return q.record.get() == record; });
    if (again == pending_.end()) return;
    if (!room) {
      closePending(again);
      return;
    }
    index = static_cast<size_t>(again - pending_.begin());
  }
  Pending& moved = pending_[index];
  moved.replaced = true;
  if (!moved.newcomer) {
    moved.newcomer = true;
    ++newcomers_;
  }
  moved.deadline = std::min(moved.deadline, until);
  if (!pendingTimer_.active() || moved.deadline < pendingTimerDue_) armPendingTimer();
}

bool JRCConnectionsHelper::placeRefused(size_t taken) {
  if (taken >= kMaxPendingConnections) return true;
  if (taken < kRandomRefusalStart) return false;
  // From the start on, the chance of a refusal grows in even steps up to the last free place.
  const double chance = static_cast<double>(taken - kRandomRefusalStart + 1) /
                        static_cast<double>(kMaxPendingConnections - kRandomRefusalStart + 1);
  return draw_ && draw_() < chance;
}

bool JRCConnectionsHelper::makeRoomAtDoor() {
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (!p.newcomer) {
      ++i;
      continue;
    }
    if (p.record && p.record->frameWaiting()) {
      // Its request has come: it takes a place rather than go; look again from the start, since taking a
      // place may close a connection before it.
      if (takePlace(i)) {
        i = 0;
      } else {
        ++i;
      }
      continue;
    }
    if (!p.record || !p.record->quietLog()) {
      if (auto more = doorLines_.admit()) {
        LOG_WARNING_LINE << "JRCConnectionsHelper, " << pending_.size()
                         << " connections wait to verify, the door lets go its oldest connection, silent for "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic() -
                                                                                  p.arrived)
                                .count()
                         << " ms" << *more;
      }
    }
    closePending(pending_.begin() + static_cast<ptrdiff_t>(i), false);
    return true;
  }
  return false;
}

bool JRCConnectionsHelper::takePlace(size_t index) {
  if (index >= pending_.size() || !pending_[index].newcomer) return false;
  if (pending_.size() - newcomers_ >= kMaxPendingConnections) {
    // The oldest connection in a place that has no request waiting gives its place up.
    size_t oldest = pending_.size();
    for (size_t i = 0; i < pending_.size(); ++i) {
      const Pending& p = pending_[i];
      if (p.newcomer || (p.record && p.record->frameWaiting())) continue;
      if (oldest == pending_.size() || p.arrived < pending_[oldest].arrived) oldest = i;
    }
    if (oldest == pending_.size()) return false;
    if (!pending_[oldest].record || !pending_[oldest].record->quietLog()) {
      if (auto more = closedLines_.admit()) {
        LOG_WARNING_LINE << "JRCConnectionsHelper, a request arrived at the door: close the connection silent "
                            "longest in a place"
                         << *more;
      }
    }
    closePending(pending_.begin() + static_cast<ptrdiff_t>(oldest), false);
    if (oldest < index) --index;
  }
  Pending& p = pending_[index];
  p.newcomer = false;
  --newcomers_;
  // Its request is handled before its time is up, however long it waited for the room to read it.
  p.deadline = std::max({p.deadline, p.arrived + platform::Duration(kPendingVerifyTimeout),
                         platform::clock().monotonic() + platform::Duration(std::chrono::seconds(1))});
  if (!pendingTimer_.active() || p.deadline < pendingTimerDue_) armPendingTimer();
  return true;
}

bool JRCConnectionsHelper::heldBack(std::string_view peer) const {
  // A quiet room lets every peer try again at once; only while places run short do the addresses whose
  // connections went without verifying wait their turn.
  if (pending_.size() < kMaxPendingConnections / 2) return false;
  auto found = penalties_.find(sourceOf(peer));
  return found != penalties_.end() && platform::clock().monotonic() < found->second.until;
}

bool JRCConnectionsHelper::refuse(const JRCConnectionDataSink& record, const char* why) {
  if (record.quietLog()) return false;
  if (auto more = refusedLines_.admit()) {
    LOG_WARNING_LINE << "JRCConnectionsHelper::incomesANewConnection(), " << pending_.size()
                     << " connections wait to verify, close the new connection: " << why << *more;
  }
  return false;
}

void JRCConnectionsHelper::holdBack(const std::string& peer, platform::Duration held, platform::Duration now) {
  if (peer.empty() || held <= platform::Duration::zero()) return;
  auto found = penalties_.find(peer);
  if (found == penalties_.end()) {
    if (penalties_.size() >= kPenaltiesTracked) {
      std::erase_if(penalties_, [&](const auto& entry) {
        return entry.second.until <= now && now - entry.second.lastEnd >= kPenaltyMemory;
      });
    }
    if (penalties_.size() >= kPenaltiesTracked) {
      std::erase_if(penalties_, [&](const auto& entry) { return entry.second.until <= now; });
    }
    if (penalties_.size() >= kPenaltiesTracked) return;
    found = penalties_.emplace(peer, Penalty{}).first;
  }
  Penalty& p = found->second;
  p.ends = p.ends > 0 && now - p.lastEnd < kPenaltyMemory ? std::min(p.ends + 1, kMaxPenaltyDoublings + 1) : 1;
  p.lastEnd = now;
  const platform::Duration penalty =
      std::min<platform::Duration>(held * kPenaltyFactor * (int64_t{1} << (p.ends - 1)), kMaxPenalty);
  p.until = std::min<platform::Duration>(std::max(p.until, now) + penalty, now + kMaxPenalty);
}

JRCConnectionsHelper::PendingList::iterator JRCConnectionsHelper::findPending(const IJPControlDataSink* connection) {
  return std::find_if(pending_.begin(), pending_.end(),
                      [&](const Pending& p) { return p.record && p.record->isConnection(connection); });
}

void JRCConnectionsHelper::closePending(PendingList::iterator it, bool logged) {
  // Taken out first: closing the connection must find the list whole.
  std::unique_ptr<JRCConnectionDataSink> gone = std::move(it->record);
  const platform::Duration now = platform::clock().monotonic();
  holdBack(it->peer, now - it->arrived, now);
  if (it->newcomer) --newcomers_;
  pending_.erase(it);
  const logging::QuietScope quiet(!logged || (gone && gone->quietLog()));
  // Letting a connection go is the peer's line, charged to its share.
  const logging::ChargeScope charge(gone ? gone->logAccount() : nullptr);
  LOG_INFO_LINE << "JRCConnectionsHelper::clearPendingConnection(), _connectingSink = " << idOf(gone.get());
  gone.reset();
}

void JRCConnectionsHelper::armPendingTimer() {
  pendingTimer_.cancel();
  if (pending_.empty()) return;
  platform::Duration due = pending_.front().deadline;
  for (const auto& p : pending_) due = std::min(due, p.deadline);
  pendingTimerDue_ = due;
  const platform::Duration now = platform::clock().monotonic();
  pendingTimer_ = platform::mainQueue().scheduleAfter(std::max(due - now, platform::Duration::zero()),
                                                      [this] { onPendingTimer(); });
}

void JRCConnectionsHelper::onPendingTimer() {
  const platform::Duration now = platform::clock().monotonic();
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (p.deadline > now) {
      ++i;
      continue;
    }
    // A request that has arrived is handled before its connection's time is up; at the door, its
    // connection takes a place.
    if (p.record && p.record->frameWaiting()) {
      if (!p.newcomer || !takePlace(i)) pending_[i].deadline = now + std::chrono::seconds(1);
      i = 0;
      continue;
    }
    if (!p.record || !p.record->quietLog()) {
      if (auto more = closedLines_.admit()) {
        LOG_WARNING_LINE << "JRCConnectionsHelper, close a connection that did not verify within "
                         << std::chrono::duration_cast<std::chrono::seconds>(p.deadline - p.arrived).count() << " s"
                         << *more;
      }
    }
    closePending(pending_.begin() + static_cast<ptrdiff_t>(i));
  }
  armPendingTimer();
}

void JRCConnectionsHelper::clearPendingConnection() {
  while (!pending_.empty()) closePending(pending_.begin());
}

const JRCConnectionDataSink* JRCConnectionsHelper::pendingConnection() const {
  return pending_.empty() ? nullptr : pending_.back().record.get();
}

const JRCConnectionDataSink* JRCConnectionsHelper::pendingConnectionOf(std::string_view peer) const {
  const std::string source = sourceOf(peer);
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (it->peer == source && !it->replaced) return it->record.get();
  }
  return nullptr;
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
  if (auto it = findPending(connection); it != pending_.end()) {
    if (!success) {
      closePending(it);
      return;
    }
    std::unique_ptr<JRCConnectionDataSink> record = std::move(it->record);
    if (it->newcomer) --newcomers_;
    // An address that verifies is no stranger: it waits for nobody.
    if (auto found = penalties_.find(it->peer); found != penalties_.end()) penalties_.erase(found);
    pending_.erase(it);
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
  LOG_DEBUG_LINE << "JRCConnectionsHelper::on_connection_close(), isVerified = " << isVerified;
  if (isVerified) {
    for (const auto& group : groups_) {
      if (group->removeConnectedItem(connection)) return;
    }
    return;
  }
  if (auto it = findPending(connection); it != pending_.end()) closePending(it, false);
}

void JRCConnectionsHelper::close_connection(const IJPControlDataSink* connection) {
  if (auto it = findPending(connection); it != pending_.end()) {
    closePending(it);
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
