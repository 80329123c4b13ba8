/*
 * Turns each socket the listener accepts into a connection held by the registry, and passes the
 * send path's calls on to that registry. on_connect builds a data sink, wraps it in a connection
 * sink, attaches the socket and only then registers the record. The data sinks share this object's
 * refusal limiter and log accounts, and report their close straight to the registry.
 */
#include "room/controller/control_server_sink.h"

#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "platform/netio/socket_ctx.h"
#include "room/controller/connections_helper.h"
#include "room/controller/control_connection_sink.h"
#include "room/controller/control_data_sink.h"

namespace {
long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

// The first pair limits one share, the second all shares together: four shares that each spend
// their full 256 KiB burst use up the 1 MiB total.
JPControlServerSink::JPControlServerSink(JRCLinkContext* link)
    : link_(link),
      registry_(std::make_unique<JRCConnectionsHelper>(link)),
      logAccounts_(JPControlDataSinkMgr::kLogBurstBytes, JPControlDataSinkMgr::kLogBytesPerSecond,
                   JPControlDataSinkMgr::kLogTotalBurstBytes, JPControlDataSinkMgr::kLogTotalBytesPerSecond) {}

// Defined where the registry's full type is included, which unique_ptr needs to delete it.
JPControlServerSink::~JPControlServerSink() = default;

// The casts pick the base subobject, whose address may differ from this; the caller must cast the
// void pointer back to exactly the type it asked for.
void* JPControlServerSink::query_interface(uint64_t iid) {
  if (iid == mvx::kIidAsyncSocketSink) return static_cast<mvx::async_socket_sink_it*>(this);
  if (iid == mvx::kIidRefCount) return static_cast<mvx::ref_count_t<mvx::null_lock>*>(this);
  return nullptr;
}

// The sink keeps bare pointers to the registry, limiter and accounts, so they must stay alive
// until its detach() clears them.
std::unique_ptr<JPControlDataSinkMgr> JPControlServerSink::createDataSink() {
  if (!registry_) return nullptr;
  auto sink = std::make_unique<JPControlDataSinkMgr>(link_);
  sink->setActionMgr(registry_.get());
  sink->setStrangerRefusals(&strangerRefusals_);
  sink->setLogAccounts(&logAccounts_);
  return sink;
}

void JPControlServerSink::on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) {
  // Null for a failed accept or a missing socket. Such a call counts as logged and spends no
  // peer's budget, so a false `logged` also proves that `socket` is not null below.
  mvx::socket_ctx_t* remote = reason == mvx::kOk && socket ? socket->remote_ctx() : nullptr;
  const bool logged = !remote || connectionLogBudget_.admit(remote->host());
  // Past its peer's budget, nothing this connection does writes a line below WARNING: its socket's
  // events, and what the room does for it here and when it sends or is let go.
  const logging::QuietScope quiet(!logged);
  if (!logged) {
    const uint32_t on = 1;
    socket->set_opt(mvx::kOptQuietLog, &on, sizeof on);
  }
  // Declared outside the block because it is registered after the charge has ended; the quiet
  // scope still covers that step.
  mvx::ref_ptr<JPControlConnectionSink> connection;
  {
    // The connection's own lines count against its peer's share of the log (of no kind, as its verify
    // request does), so peers that connect, verify and are replaced in a loop stay within the
    // controllers' shares however many connections the listener logs in full. The registry's warnings
    // about the room's places are the room's own, kept few by their own limits.
    const logging::ChargeScope charge(remote ? logAccounts_.accountOf(remote->host()) : nullptr);
    LOG_INFO_LINE << "JPControlServerSink::on_connect(), reason = " << reason << ", socket = " << idOf(socket)
                  << ", from_thr = " << idOf(from_thread)
                  << ", peer = " << (remote ? remote->host() : std::string("?"));
    // Checked after the log line, so a failed accept still leaves its reason in the log.
    if (reason != mvx::kOk || !socket) return;
    auto dataSink = createDataSink();
    if (!dataSink || !registry_) return;
    connection = mvx::ref_ptr<JPControlConnectionSink>::adopt(new JPControlConnectionSink(std::move(dataSink)));
    // Set before the socket is attached, so the flag already holds when on_connect runs.
    connection->setQuietLog(!logged);
    connection->on_connect(socket);
  }
  registry_->incomesANewConnection(std::make_unique<JRCConnectionDataSink>(connection));
}

// Answers 0 without reading anything: controllers' messages are handled by each connection's own
// data sink.
int JPControlServerSink::on_data_indicate(mvx::msg_db_t*, mvx::async_socket_it* socket, mvx::socket_ctx_t*) {
  LOG_DEBUG_LINE << "JPControlServerSink::on_data_indicate(), socket = " << idOf(socket);
  return 0;
}

void JPControlServerSink::on_send(int reason, mvx::async_socket_it* socket) {
  LOG_DEBUG_LINE << "JPControlServerSink::on_send(), reason = " << reason << ", socket = " << idOf(socket);
}

// Only logs; the registry and the connections it holds are left as they are.
void JPControlServerSink::on_close(int reason, mvx::async_socket_it* socket) {
  LOG_WARNING_LINE << "JPControlServerSink::on_close(), the listener closed, reason = " << reason
                   << ", socket = " << idOf(socket);
}

bool JPControlServerSink::send_data(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                                    const IJPControlDataSink* connection) {
  // The registry's outcome is not passed back: the answer is true even without a registry or a
  // matching connection.
  if (registry_) registry_->send_data(data, length, type, connection);
  return true;
}

void JPControlServerSink::on_verify_result(bool success, JRC_CONNECTION_TYPE type,
                                           const IJPControlDataSink* connection) {
  if (registry_) registry_->on_verify_result(success, type, connection);
}

// Data sinks made here do not report to this method, since createDataSink names the registry as
// their action manager.
void JPControlServerSink::on_connection_close(bool isVerified, const IJPControlDataSink*) {
  LOG_DEBUG_LINE << "JPControlServerSink::on_connection_close(), isVerified = " << isVerified;
}

void JPControlServerSink::close_connection(const IJPControlDataSink* connection) {
  if (registry_) registry_->close_connection(connection);
}

bool JPControlServerSink::hasControllerConnected() const {
  // Without a registry this is false, as in the two queries below.
  const bool ret = registry_ && registry_->hasControllerConnected();
  LOG_DEBUG_LINE << "JPControlServerSink::hasControllerConnected(), ret = " << ret;
  return ret;
}

bool JPControlServerSink::hasEventBoardConnected() const {
  const bool ret = registry_ && registry_->hasEventBoardConnected();
  LOG_DEBUG_LINE << "JPControlServerSink::hasEventBoardConnected(), ret = " << ret;
  return ret;
}

bool JPControlServerSink::hasAutomationControllerConnected() const {
  const bool ret = registry_ && registry_->hasAutomationControllerConnected();
  LOG_DEBUG_LINE << "JPControlServerSink::hasAutomationControllerConnected(), ret = " << ret;
  return ret;
}

// Acts on a whole connection type, where close_connection names a single connection.
void JPControlServerSink::clearConnectedConnections(JRC_CONNECTION_TYPE type) {
  if (registry_) registry_->clearConnectedConnections(type);
}
