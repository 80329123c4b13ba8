#pragma once

// Keeps the room's one SIP line registered: the room's own SIP account from the web settings, or the
// cloud telephone line the engine's SIP module holds.
//
// The manager (JRSIPRegisterMgr) learns the room's local address from the service-address
// notification, picks the registrar class that fits the enabled account kind and replaces the
// registrar when the kind changes. The registrar initialises the engine's SIP module, registers and
// unregisters through the SIP-call interface, keeps the account in force and its last status in a
// JRSIPConfiguration, reports each status change once to the controllers (and, for the room's own
// account, to the web portal, without the password) and hands the selected audio devices to the SIP
// module once registered.
//
//   JRSIPRegisterMgr registrars(phone);     // phone: the room phone, as a JRSIPRegisterHost
//   // a "tcp://10.0.0.5:8801" service address arrives: a registrar is made, initialises, registers
//   registrars.onRegisterResult(true, 200, "OK");
//
// Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "room/core/adapters/objects/sip_configuration.h"

// The room's selected audio devices and microphone processing, as the SIP module is given them.
struct JRSIPAudioDevices {
  std::string speakerId;
  std::string speakerName;
  std::string microphoneId;
  std::string microphoneName;
  bool agc = false;
  bool aecDisabled = false;
  bool ns = false;
  bool highPass = false;
  bool hrr = false;
};

// What the registrars need of the room phone and, through it, of the rest of the room.
class JRSIPRegisterHost {
 public:
  virtual ~JRSIPRegisterHost() = default;
  virtual bool isCloudPbxEnable() const = 0;
  // Never YES while cloud PBX is.
  virtual bool isSIPPhoneEnable() const = 0;
  virtual bool isCallingOrInCall() const = 0;
  // Sends the SIP service status to the controllers.
  virtual void notifySIPServiceStatus() = 0;
  virtual std::string serialNumber() const = 0;
  // The room device manager's selection; none while there is no device manager.
  virtual std::optional<JRSIPAudioDevices> selectedAudioDevices() const = 0;
};

// A registrar: the SIP module and the registration of one account kind.
class JRSIPRegister {
 public:
  explicit JRSIPRegister(JRSIPRegisterHost& host) : host_(host) {}
  virtual ~JRSIPRegister() = default;
  JRSIPRegister(const JRSIPRegister&) = delete;
  JRSIPRegister& operator=(const JRSIPRegister&) = delete;

  virtual bool isPbx() const = 0;
  // The account the registrar should be using now.
  virtual std::shared_ptr<JRSIPConfiguration> getSipConfig() = 0;

  void initModule(const std::string& ip);
  void updateLocalIP(const std::string& ip);
  void initSIPCall();
  void uninitSIPCall();
  void reinitSIPCall();
  void unloadSIPService();
  void updateSDKConfig();
  bool registrar();
  void unregistrar(bool again);
  void hangupAllCalls();
  bool assignRegStatus(int32_t status, int32_t code, const std::string& text);
  static bool checkServiceStatusIsValid(int32_t status);
  void notifyJRCSipStatus();
  virtual void notifyWebSipStatus();
  void onAudioDeviceUpdated();

  // ---- Engine and room events ----
  virtual void onSipCallServiceStarted() = 0;
  void onSipCallServiceStoped(bool result);
  void onSipServiceStatusChanged(int32_t status);
  void onRegisterResult(bool ok, int32_t code, const std::string& text);
  void onUnloadSIPService(int32_t) {}
  virtual void onRequestDoneForQueryPBXUserInfo(bool) {}
  virtual void onSipServiceNeedRegiste(bool, int32_t) {}
  virtual void onDovaBoxLoginFinshed() {}
  virtual void onDovaBoxLogoutFinshed();
  virtual void onUserOptionUpdated() {}
  virtual void onPhoneIntegrationUpdated() {}
  virtual void onPbxWebConfigurationUpdated(std::shared_ptr<JRSIPConfiguration>) {}

  bool isSipModuleReady() const { return isSipModuleReady_; }
  bool doRegister() const { return doRegister_; }
  const std::string& localIP() const { return localIP_; }
  const std::shared_ptr<JRSIPConfiguration>& sipConfig() const { return sipConfig_; }

 protected:
  JRSIPRegisterHost& host_;
  bool isSipModuleReady_ = false;
  bool doRegister_ = false;
  std::string localIP_;
  std::shared_ptr<JRSIPConfiguration> sipConfig_;
};

// The room's own SIP account, from the web settings.
class JRSIPInteRegister final : public JRSIPRegister {
 public:
  using JRSIPRegister::JRSIPRegister;
  bool isPbx() const override { return false; }
  std::shared_ptr<JRSIPConfiguration> getSipConfig() override;
  void onUpdateSipConfig(const std::shared_ptr<JRSIPConfiguration>& next);
  void onSipCallServiceStarted() override;
  void onUserOptionUpdated() override;
};

// The cloud telephone line the engine provides.
class JRSIPPbxRegister final : public JRSIPRegister {
 public:
  using JRSIPRegister::JRSIPRegister;
  bool isPbx() const override { return true; }
  std::shared_ptr<JRSIPConfiguration> getSipConfig() override;
  void onUpdatePbxConfig(const std::shared_ptr<JRSIPConfiguration>& next);
  // The line's status goes to the controllers only.
  void notifyWebSipStatus() override {}
  void onSipCallServiceStarted() override;
  void onRequestDoneForQueryPBXUserInfo(bool ok) override;
  void onSipServiceNeedRegiste(bool, int32_t) override;
  void onPhoneIntegrationUpdated() override;
  void onPbxWebConfigurationUpdated(std::shared_ptr<JRSIPConfiguration> config) override;
};

// Chooses and owns the registrar.
class JRSIPRegisterMgr {
 public:
  explicit JRSIPRegisterMgr(JRSIPRegisterHost& host);
  ~JRSIPRegisterMgr();
  JRSIPRegisterMgr(const JRSIPRegisterMgr&) = delete;
  JRSIPRegisterMgr& operator=(const JRSIPRegisterMgr&) = delete;

  // The service address changed (result 0 and "scheme://host:port").
  void onUpdateServerInfoReady(int64_t result, const std::string& address);
  void updateSipRegisterIfNeed();
  void onUserOptionUpdated();
  void onPhoneIntegrationUpdated();
  void onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& config);
  void onDovaBoxLogoutFinshed();
  void onPTAskConfForLeave();
  void queryPhoneIntegration();
  void queryUserPbxInfo();

  // ---- Passed to the registrar (nothing happens without one) ----
  void onDovaBoxLoginFinshed();
  void onSipCallServiceStarted();
  void onSipCallServiceStoped(bool result);
  void onSipServiceStatusChanged(int32_t status);
  void onRequestDoneForQueryPBXUserInfo(bool ok);
  void onSipServiceNeedRegiste(bool need, int32_t delay);
  void onUnloadSIPService(int32_t result);
  void onRegisterResult(bool ok, int32_t code, const std::string& text);
  void onAudioDeviceUpdated();

  std::shared_ptr<JRSIPConfiguration> sipConfig() const;
  const std::optional<std::string>& localIP() const { return localIP_; }
  JRSIPRegister* sipRegister() const { return sipRegister_.get(); }

 private:
  JRSIPRegisterHost& host_;
  std::optional<std::string> localIP_;
  std::unique_ptr<JRSIPRegister> sipRegister_;
};
