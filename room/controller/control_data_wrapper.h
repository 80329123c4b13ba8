#pragma once

// JPControlDataWrapper (protocol JPControlDataProtocol): the one object through which the room sends
// bytes to controllers, reports verification results and asks which connection types are present.
// It reaches the listener's current server sink anew on every call, so it answers NO (and sends
// nothing) while no listener is open.

#include <cstdint>

#include "room/controller/connection_types.h"

class JMRemoteListener;

class JPControlDataProtocol {
 public:
  virtual ~JPControlDataProtocol() = default;
  // Sends to the verified connections of `type` (0: every type); with `connection` only to it.
  virtual bool sendData(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                        const IJPControlDataSink* connection) = 0;
  // The verification result of `connection` (success: not 0).
  virtual void onVerifyResult(int32_t success, JRC_CONNECTION_TYPE type, const IJPControlDataSink* connection) = 0;
  // Closes one connection as if it had ended.
  virtual void closeConnection(const IJPControlDataSink* connection) = 0;
  virtual bool hasControllerConnected() = 0;
  virtual bool hasEventBoardConnected() = 0;
  virtual bool hasAutomationControllerConnected() = 0;
  virtual void clearConnectedConnections(JRC_CONNECTION_TYPE type) = 0;
};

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
