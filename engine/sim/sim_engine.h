#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/pt_app_api.h"

namespace Kit {
class IKitMessageQueueService;
class IKitMessageQueueClient;
}  // namespace Kit

namespace engine::sim {

// What a scenario file sets up: the room's account and its engine's behaviour.
struct Scenario {
  std::string roomName = "Demo Room";
  bool autoLogin = false;
};

// Reads a scenario from JSON text. Returns false with a message on malformed input.
bool parseScenario(const std::string& json, Scenario& out, std::string* error);

// The simulated meeting engine: a state machine that moves only inside IdleProcess(), which the
// room pumps every 100 ms on its main thread, so every sink callback arrives there, as the room
// expects. It publishes its APIs on the message-queue service under the engine's module and class
// names.
class SimEngine : public IMXPTAppAPI, public IKitConfMgrAPI, public IDovaLocaleHelper {
 public:
  explicit SimEngine(Scenario scenario = {});
  ~SimEngine() override;

  void publish(Kit::IKitMessageQueueService& service);
  void unpublish(Kit::IKitMessageQueueService& service);

  const Scenario& scenario() const { return scenario_; }
  uint64_t idleTicks() const { return idleTicks_; }
  IMXPTAppSink* sink() const { return sink_; }
  IKitDeviceUIAPI* deviceUISink() const { return deviceSink_; }

  // IMXPTAppAPI
  void SetSink(IMXPTAppSink* sink) override { sink_ = sink; }
  IDovaLocaleHelper* GetLocaleHelper() override { return this; }
  IDovaMessenger* GetDovaMessenger() override { return nullptr; }
  void IdleProcess() override;
  bool NeedDoAutoLogin() override { return scenario_.autoLogin; }

  // IKitConfMgrAPI
  void SetDeviceUISink(IKitDeviceUIAPI* sink) override { deviceSink_ = sink; }
  IKitAudioAPI* GetAudioAPI() override { return nullptr; }

  // IDovaLocaleHelper
  void SetLocale(DovaLocale locale) override { locale_ = locale; }
  DovaLocale GetLocale() const override { return locale_; }

 private:
  class ModuleClient;
  Scenario scenario_;
  uint64_t idleTicks_ = 0;
  IMXPTAppSink* sink_ = nullptr;
  IKitDeviceUIAPI* deviceSink_ = nullptr;
  DovaLocale locale_ = DovaLocale_Default;
  std::unique_ptr<ModuleClient> ptAppClient_;
  std::unique_ptr<ModuleClient> confAppClient_;
};

}  // namespace engine::sim
