#pragma once

// What the daemon client needs of the rest of the room module, in one place.
//
// The daemon client (JRDaemonHelper and the connection layer under it) talks to the privileged daemon
// and reports what happens on the link to a few feature objects: the health report (link up, link
// down), remote management (the answers to the automatic-login requests) and the host's common-action
// object (the answer to an audio-device installation). It also tells the daemon who the room
// application runs as. The room control hub implements this interface and hands it to the client it
// creates:
//
//   class JMRoomControlHelper : public room::JRDaemonClientHost {
//     void onDaemonConnected() override { if (healthReportHelper_) healthReportHelper_->onDaemonConnected(); }
//     ...
//   };
//   daemonHelper_ = std::make_unique<room::JRDaemonHelper>(*this);
//
// Every call arrives on the main thread. A receiver that does not exist (yet, or any more) is simply
// not called: the hub tests its pointers, as a message to nil does nothing.

#include <cstdint>
#include <string>

namespace room {

class JRDaemonClientHost {
 public:
  virtual ~JRDaemonClientHost() = default;

  // Who the room application is, as the init-connect request tells the daemon. The defaults describe
  // the running process: the short name of its effective user, that user's home folder and its own
  // process id. A test overrides them; the hub normally keeps them.
  virtual std::string loginUserName() const;
  virtual std::string userHomeFolder() const;
  virtual int32_t processId() const;

  // The link was verified (onDaemonConnected) or was lost, failed to connect or is not verified any
  // more (onDaemonDisconnected). The hub passes both to its health report object.
  virtual void onDaemonConnected() = 0;
  virtual void onDaemonDisconnected() = 0;

  // The daemon's answers to the automatic-login requests, for the remote-management object
  // (onSetOSAutoLoginResponse: and onDisableOSAutoLoginResponse: there).
  virtual void onSetOSAutoLoginResponse(int32_t result) = 0;
  virtual void onDisableOSAutoLoginResponse(int32_t result) = 0;

  // The daemon's answer to an audio-device installation, for the host's common-action object of the
  // shared UI bridge (onInstallAudioDeviceResult: there).
  virtual void onInstallAudioDeviceResult(int32_t result) = 0;
};

}  // namespace room
