#pragma once

// The room's end of the HID host library: JRAudioExtentionMgr is the library's callback and owns
// the host it creates; JRAudioExtentionWrapper owns the manager and passes the device's buttons up
// to its sink (the peripheral bridge, JRExtentionHelper).
//
//   JRAudioExtentionWrapper wrapper(&sink);           // creates the host at once, no device open
//   wrapper.setTargetPluginID("0x0B0E-HID-0x0420#Jabra SPEAK 510");
//   wrapper.setDeviceCallState(JJ::kPeripheralRinging);
//   ...
//   wrapper.cleanup();                                // destroys the host and its device control
//
// Everything runs on the main thread; the library calls back there too.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/devices/hid/jj_host_interface.h"

// What the device's buttons report.
class JRAudioExtentionSinkProtocol {
 public:
  virtual ~JRAudioExtentionSinkProtocol() = default;
  // The device's new mute state.
  virtual void onAudioMuted(bool muted) = 0;
  virtual void onCallAccepted() = 0;
  virtual void onCallDeclined() = 0;
  // The device was plugged in (again) and taken into use.
  virtual void onDeviceArrived() = 0;
};

// Display name to plugin ID, in the library's table order, each name once.
using JRDeviceMap = std::vector<std::pair<std::string, std::string>>;

class JRAudioExtentionMgr final : public JJ::IJJHostCallback {
 public:
  explicit JRAudioExtentionMgr(JRAudioExtentionSinkProtocol* sink);
  ~JRAudioExtentionMgr() override;
  JRAudioExtentionMgr(const JRAudioExtentionMgr&) = delete;
  JRAudioExtentionMgr& operator=(const JRAudioExtentionMgr&) = delete;

  void initDevice();
  void uninitDevice();
  void setTargetPluginID(const char* pluginID);
  void onMuteAudio(bool mute);
  void setDeviceCallState(JJ::JovooRoomsPeripheralState state);
  bool isDeviceMicMuted();
  bool onRestartDevice();
  // The library host; null when it could not be created or after uninitDevice.
  JJ::IJJHost* host() const { return host_; }
  static JRDeviceMap getDeviceMapDictionary();

  void OnCommand(JJ::JJCommand command, void* data) override;
  void OnStateChange(JJ::JJState state, void* data) override;
  void OnDeviceArrived() override;

 private:
  JJ::IJJHost* host_ = nullptr;
  JRAudioExtentionSinkProtocol* sink_;
};

class JRAudioExtentionWrapper final : public JRAudioExtentionSinkProtocol {
 public:
  explicit JRAudioExtentionWrapper(JRAudioExtentionSinkProtocol* sink);
  ~JRAudioExtentionWrapper() override;

  void cleanup();
  void setTargetPluginID(const char* pluginID);
  void onMuteAudio(bool mute);
  bool isDeviceMicMuted();
  bool onRestartDevice();
  void setDeviceCallState(JJ::JovooRoomsPeripheralState state);
  // Nothing without a manager.
  std::optional<JRDeviceMap> getDeviceMapDictionary() const;
  JRAudioExtentionMgr* getExtentionMgr() const { return extentionMgr_.get(); }

  void onAudioMuted(bool muted) override;
  void onCallAccepted() override;
  void onCallDeclined() override;
  void onDeviceArrived() override;

 private:
  JRAudioExtentionSinkProtocol* sink_;
  std::unique_ptr<JRAudioExtentionMgr> extentionMgr_;
};
