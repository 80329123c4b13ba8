#pragma once

// JPControlServerSink: the sink of the controller listener's socket. Every accepted socket becomes a
// JPControlConnectionSink with its own receive path and is handed to the registry as the pending
// connection. The server sink owns the registry: when the listener stops and the server sink goes,
// every controller connection is closed without a connection-type hook.

#include <cstdint>
#include <memory>

#include "platform/baseutil/ref_count.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/connection_log_budget.h"
#include "room/controller/connection_types.h"
#include "room/controller/controller_log_accounts.h"
#include "room/controller/refusal_limiter.h"

class JRCLinkContext;
class JPControlDataSinkMgr;
class JRCConnectionsHelper;

class JPControlServerSink final : public mvx::async_socket_sink_it,
                                  public mvx::ref_count_t<mvx::null_lock>,
                                  public IJPControlConnectAction {
 public:
  // Starts with one reference, which the caller adopts.
  explicit JPControlServerSink(JRCLinkContext* link);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  void* query_interface(uint64_t iid) override;
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t* from_thread) override;
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t* remote) override;
  void on_send(int reason, mvx::async_socket_it* socket) override;
  void on_close(int reason, mvx::async_socket_it* socket) override;

  bool send_data(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                 const IJPControlDataSink* connection) override;
  void on_verify_result(bool success, JRC_CONNECTION_TYPE type, const IJPControlDataSink* connection) override;
  void on_connection_close(bool isVerified, const IJPControlDataSink* connection) override;
  void close_connection(const IJPControlDataSink* connection) override;

  std::unique_ptr<JPControlDataSinkMgr> createDataSink();
  bool hasControllerConnected() const;
  bool hasEventBoardConnected() const;
  bool hasAutomationControllerConnected() const;
  void clearConnectedConnections(JRC_CONNECTION_TYPE type);
  JRCConnectionsHelper* registry() const { return registry_.get(); }

 private:
  ~JPControlServerSink() override;

  JRCLinkContext* link_;
  std::unique_ptr<JRCConnectionsHelper> registry_;
  // A controller that reconnects in a tight loop has its connections' lines left out past the first
  // few a minute; one line a second counts them.
  mvx::connection_log_budget connectionLogBudget_{"JPControlServerSink::on_connect()"};
  // The refusals of every connection that has not verified: strangers together write a few a second.
  JRCRefusalLimiter strangerRefusals_;
  // Each controller's share of the log, by address, across its connections.
  JRCLogAccounts logAccounts_;
};
