#pragma once

// The kinds of controller connection and the interfaces that join the transport end of the
// controller link (listener, connection sinks, registry) to its receive path.
//
// A connection is named by its data sink (IJPControlDataSink): one per accepted socket, alive as
// long as the connection's sink is, so a result or an answer always concerns the connection it
// came from, never "whichever connection happens to be pending".

#include <cstdint>
#include <optional>
#include <string>

// JRC_CONNECTION_TYPE numbers controller connections: 0 none (not verified; as a send target, every
// verified connection), 1 touch controller, 2 event board (scheduling panel), 3 automation controller.
using JRC_CONNECTION_TYPE = int32_t;
inline constexpr JRC_CONNECTION_TYPE kJRCConnectionNone = 0;
inline constexpr JRC_CONNECTION_TYPE kJRCConnectionController = 1;
inline constexpr JRC_CONNECTION_TYPE kJRCConnectionEventBoard = 2;
inline constexpr JRC_CONNECTION_TYPE kJRCConnectionAutomation = 3;

// The data end of one connection: the connection sink hands it every whole received message.
class IJPControlDataSink {
 public:
  virtual ~IJPControlDataSink() = default;
  virtual void on_connect() = 0;
  // One whole framed message; isLocal: the peer is 127.0.0.1.
  virtual void on_data_indicate(const uint8_t* data, int32_t length, bool isLocal) = 0;
  // The peer ended the connection (or the room closed it after an output overflow).
  virtual void on_close() = 0;
  // Whether a refusal line about this connection's request may be written now, with the count of
  // those held back to add to it (", 12 more refused"); nullopt when it is to be held back.
  virtual std::optional<std::string> admitRefusalLine() const { return std::string(); }
};

// What every connection's receive path may ask of the connections as a whole. Implemented by the
// listener's server sink and by the registry.
class IJPControlConnectAction {
 public:
  virtual ~IJPControlConnectAction() = default;
  // Sends one serialized envelope to the verified connections of `type` (0: every type), and with
  // `connection` only to that connection. True whatever single sends answer.
  virtual bool send_data(const uint8_t* data, uint32_t length, JRC_CONNECTION_TYPE type,
                         const IJPControlDataSink* connection) = 0;
  // The verification result of `connection`, the one that sent the verify request.
  virtual void on_verify_result(bool success, JRC_CONNECTION_TYPE type, const IJPControlDataSink* connection) = 0;
  // `connection` ended; isVerified: its data sink had been verified.
  virtual void on_connection_close(bool isVerified, const IJPControlDataSink* connection) = 0;
  // Closes `connection` as if it had ended: a pending one is dropped, a verified one leaves its group
  // and that type's closed hook runs.
  virtual void close_connection(const IJPControlDataSink* connection) = 0;
};
