#pragma once

// What the connection layer reports to the daemon client's state machine, and the one thing it asks
// of it. JRDaemonHelper implements it; JRClient (through its sink) and the message handler that
// JRClient creates for each answer call it, always on the main thread.

namespace room {

class JRDaemonLinkDelegate {
 public:
  virtual ~JRDaemonLinkDelegate() = default;

  // The connect started by JRClient::connect() finished; false for a refusal or a time-out.
  virtual void onDaemonConnected(bool success) = 0;
  // The connection closed. A normal close is the peer's orderly close (reason 0 or 505).
  virtual void onDaemonDisconnected(bool normalClose) = 0;
  // The daemon answered the init-connect request: verified when it answered 0.
  virtual void onDamonInitResponse(bool verified) = 0;

  // True while a restart of the room application is pending; the client then closes the socket
  // with the abnormal reason, so the daemon starts the application again.
  virtual bool needRestartJR() const = 0;
};

}  // namespace room
