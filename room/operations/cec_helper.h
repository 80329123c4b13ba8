#pragma once

#include <cstdint>

#include "engine/api/cec_api.h"

namespace room::operations {
class JROperationsHost;
}
class JRCECHelper;

// The bridge between the engine's HDMI-CEC interface and the room's CEC object: it reaches the
// interface through the engine sink (null, logged, when any link is missing) and passes the engine's
// CEC events to the CEC object that is live. A process-wide singleton, never released.
class DovaCECWrapper : public ICECEventListener {
 public:
  static DovaCECWrapper& getInstance();

  IDovaCECAPI* GetCECAPI();
  // Registers as the interface's listener and starts the service; UninitModule clears the listener
  // and stops it.
  void InitModule();
  void UninitModule();
  void UnfreezeCECService();

  // The CEC object the events go to (null: none).
  void setHelper(JRCECHelper* helper) { helper_ = helper; }
  JRCECHelper* helper() const { return helper_; }

  void OnCECServiceStarted() override;
  void OnCECServiceStoped(int32_t willRestart) override;
  void OnCECLoad(uint32_t result) override;
  void OnCECUnload(int32_t result) override;
  void OnCECPowerOnAllDevices(int32_t result) override;
  void OnCECStandbyAllDevices(int32_t result) override;

 private:
  DovaCECWrapper() = default;
  JRCECHelper* helper_ = nullptr;
};

// The room side of television power over HDMI-CEC. After sign-in it starts the engine's CEC service
// and, once the service has started, loads it (counts the televisions) 5 s later. Power requests that
// come before a load found televisions are kept in one slot (the latest wins) and carried out when it
// does; a load that finds none switches CEC off for the object's life. Every load, power-on and
// standby is watched for 300 s: without an answer the service is asked to unfreeze. A service that
// keeps stopping by itself is no longer accepted once its stops reach the stop limit.
//
// Owned by the operation-hours object, the only way the rest of the room reaches it.
class JRCECHelper {
 public:
  // Starts are refused once this many stops of the service have been reported.
  static constexpr int32_t kStopLimit = 2;
  static constexpr double kLoadDelaySeconds = 5.0;
  static constexpr double kAnswerWaitSeconds = 300.0;

  explicit JRCECHelper(room::operations::JROperationsHost& host);
  ~JRCECHelper();
  JRCECHelper(const JRCECHelper&) = delete;
  JRCECHelper& operator=(const JRCECHelper&) = delete;

  void cleanup();
  void initCECService();
  void uninitCECService();
  bool loadCEC();
  bool powerOnAllDevices();
  bool standbyAllDevices();

  uint64_t cecDeviceCounts() const { return cecDeviceCounts_; }
  void setCecDeviceCounts(uint64_t counts);

  // The engine's events (through the bridge).
  void onCECServiceStarted();
  void onCECServiceStoped();
  void onCECLoad(int32_t count);
  void onPowerOnAllDevices();
  void onStandbyAllDevices();

  bool isAssistantServiceReady() const { return isAssistantServiceReady_; }
  bool devicesSupportCEC() const { return devicesSupportCEC_; }
  // 0 none, 1 power on, 2 standby.
  int32_t cachedRequest() const { return cachedRequest_; }
  int32_t crashCount() const { return crashCount_; }

 private:
  // A power request to the engine, watched for its answer.
  bool sendPowerRequest(bool on);
  void delayLoadCEC();
  void unFreezeCECService();
  void wakeupIOConnection();

  room::operations::JROperationsHost& host_;
  bool isAssistantServiceReady_ = false;
  bool devicesSupportCEC_ = true;
  bool isLoadCECFinished_ = false;
  bool isPowerOnDevicesFinished_ = false;
  bool isStandbyDevicesFinished_ = false;
  int32_t cachedRequest_ = 0;
  int32_t crashCount_ = 0;
  uint64_t cecDeviceCounts_ = 0;
};
