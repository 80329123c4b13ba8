/*
 * Forwards each send, verification result, close and query to the server sink that the remote
 * listener holds at that moment. No sink pointer is kept between calls, so a listener that changes
 * or drops its sink leaves nothing stale here. Without a sink the queries answer false, and a
 * result, close or clear reaches nobody without the caller being told.
 */
#include "room/controller/control_data_wrapper.h"

#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "room/controller/control_server_sink.h"
#include "room/controller/remote_listener.h"

namespace {
// Null after cleanup() as well as when the listener has no sink, so each caller tests the result
// before using it.
JPControlServerSink* sender(JMRemoteListener* listener) { return listener ? listener->getListener() : nullptr; }
}  // namespace

bool JPControlDataWrapper::sendData(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                                    const IJPControlDataSink* connection) {
  JPControlServerSink* sink = sender(remoteListener_);
  // False means that no sink was there: JPControlServerSink::send_data answers true whatever
  // became of the bytes.
  const bool ret = sink && sink->send_data(data, length, type, connection);
  LOG_DEBUG_LINE << "[JPControlDataWrapper sendData], ret = " << ret << ", type = " << type << ", length = " << length;
  return ret;
}

void JPControlDataWrapper::onVerifyResult(int32_t success, JRC_CONNECTION_TYPE type,
                                          const IJPControlDataSink* connection) {
  LOG_INFO_LINE << "[JPControlDataWrapper onVerifyResult], isSuccess = " << success << ", type = " << type;
  // Any value but 0 counts as success, so -1 would arrive as true.
  if (JPControlServerSink* sink = sender(remoteListener_)) sink->on_verify_result(success != 0, type, connection);
}

void JPControlDataWrapper::closeConnection(const IJPControlDataSink* connection) {
  if (JPControlServerSink* sink = sender(remoteListener_)) sink->close_connection(connection);
}

bool JPControlDataWrapper::hasControllerConnected() {
  JPControlServerSink* sink = sender(remoteListener_);
  return sink && sink->hasControllerConnected();
}

bool JPControlDataWrapper::hasEventBoardConnected() {
  JPControlServerSink* sink = sender(remoteListener_);
  return sink && sink->hasEventBoardConnected();
}

bool JPControlDataWrapper::hasAutomationControllerConnected() {
  JPControlServerSink* sink = sender(remoteListener_);
  return sink && sink->hasAutomationControllerConnected();
}

void JPControlDataWrapper::clearConnectedConnections(JRC_CONNECTION_TYPE type) {
  if (JPControlServerSink* sink = sender(remoteListener_)) sink->clearConnectedConnections(type);
}
