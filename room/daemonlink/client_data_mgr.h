#pragma once

// Turns the connection sink's events into calls on the daemon client: connect outcome and close go
// to the state machine, each received message is decoded and dispatched to a fresh handler.

#include <cstdint>

namespace room {

class JRDaemonClientHost;
class JRDaemonLinkDelegate;

class JRClientDataMgr {
 public:
  JRClientDataMgr(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host);

  void on_connect(bool success);
  // One whole framed message.
  void on_data_indicate(const uint8_t* data, uint32_t length);
  void on_close(bool normalClose);

  // Forgets the receivers; later events reach nobody.
  void detach();

 private:
  JRDaemonLinkDelegate* delegate_;
  JRDaemonClientHost* host_;
};

}  // namespace room
