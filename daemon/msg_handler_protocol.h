#pragma once

// JRMsgHandlerProtocol: what the request parser hands a connection's requests to. The daemon's
// JRMsgHandler implements it; the fuzz target and tests give the parser their own.

#include <cstdint>
#include <string>

namespace roomd {

class JRMsgHandlerProtocol {
 public:
  virtual ~JRMsgHandlerProtocol() = default;

  virtual void initConnection(const std::string& loginUser, const std::string& appPath, int32_t processID,
                              const std::string& userHomeDirectory) = 0;
  virtual void verifyConnection(const std::string& token) = 0;
  virtual void restartOS(const std::string& reason) = 0;
  virtual void updateJR(const std::string& pkgPath) = 0;
  virtual void restartJr(const std::string& reason) = 0;
  virtual void killCoreAudio(const std::string& reason) = 0;
  virtual void killJRHelper(const std::string& reason) = 0;
  virtual void killJR(const std::string& reason) = 0;
  virtual void jrHeartbeat(double timestamp) = 0;
  virtual void installAudioDevice(const std::string& reason) = 0;
  virtual void enableAutoLogin(const std::string& userName, const std::string& password,
                               const std::string& kcpasswordPath) = 0;
  virtual void disableAutoLogin() = 0;
  virtual void onJRDisconnectedNormally(bool normal) = 0;
  virtual void cleanup() = 0;
};

}  // namespace roomd
