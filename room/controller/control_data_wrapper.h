#pragma once

// JPControlDataWrapper (protocol JPControlDataProtocol, control_data_protocol.h): the one object
// through which the room sends bytes to controllers, reports verification results and asks which
// connection types are present. It reaches the listener's current server sink anew on every call,
// so it answers NO (and sends nothing) while no listener is open.

#include <cstdint>

#include "room/controller/connection_types.h"
#include "room/controller/control_data_protocol.h"

class JMRemoteListener;

class JPControlDataWrapper final : public JPControlDataProtocol {
 public:
  explicit JPControlDataWrapper(JMRemoteListener* remoteListener) : remoteListener_(remoteListener) {}

  void cleanup() { remoteListener_ = nullptr; }
  JMRemoteListener* remoteListener() const { return remoteListener_; }

  bool sendData(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                const IJPControlDataSink* connection) override;
  void onVerifyResult(int32_t success, JRC_CONNECTION_TYPE type, const IJPControlDataSink* connection) override;
  void closeConnection(const IJPControlDataSink* connection) override;
  bool hasControllerConnected() override;
  bool hasEventBoardConnected() override;
  bool hasAutomationControllerConnected() override;
  void clearConnectedConnections(JRC_CONNECTION_TYPE type) override;

 private:
  JMRemoteListener* remoteListener_;
};
