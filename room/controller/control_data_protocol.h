#pragma once

// JPControlDataProtocol: what the parts of the controller link ask of the send path (sending,
// verification results, closing one connection, which connection types are present). The send
// wrapper implements it over the listener; a part that sends holds only this protocol, so it does
// not depend on the listener and the connections it reaches.

#include <cstdint>

#include "room/controller/connection_types.h"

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
