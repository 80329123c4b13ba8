#pragma once

// Where the composer hands one serialized request: JRClient, or a recorder in tests.

#include <cstdint>

namespace room {

class JRDeamonSendDataProtocol {
 public:
  virtual ~JRDeamonSendDataProtocol() = default;

  // Sends the bytes as one framed message. True when they were handed to the socket.
  virtual bool sendData(const uint8_t* data, uint32_t length) = 0;
};

}  // namespace room
