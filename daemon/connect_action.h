#pragma once

// IJRConnectAction: what the listening sink offers every connection's handler. `connection`
// identifies the asking connection, so a result always concerns the connection it came from.

#include <cstdint>

namespace roomd {

class IJRConnectAction {
 public:
  // Sends the bytes to the verified connection; true when they were handed to its socket.
  virtual bool send_data(const uint8_t* data, uint32_t size) = 0;
  // The asking connection passed or failed verification.
  virtual void on_verify_result(bool success, const void* connection) = 0;
  // A connection closed on its own; isVerified tells whether its handler had verified it.
  virtual void on_connection_close(bool isVerified, const void* connection) = 0;

 protected:
  ~IJRConnectAction() = default;
};

}  // namespace roomd
