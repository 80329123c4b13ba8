#pragma once

// The host application's SIP line, driven through the room assistant's SIP bridge as the host
// application drives it: once the assistant has started (its start message), the host hands it the
// line's configuration, sets the line's speaker volume and reads the volume back. Every answer is
// logged; an assistant that does not answer leaves the line as it is.
//
// Given the engine's SIP line (the room's phone), it also carries that phone's whole life through the
// bridge: the engine's requests (module, registration, calls, touch tones, sounds, muting, transfers,
// audio devices) go out as the bridge's requests, and the bridge's answers and the SIP module's events
// come back to the engine, which reports them to the room. What else the line reports (its service
// status, speaker and talk state, a call's media and sound quality, the audio devices, the mailbox,
// recordings, network loss) the host logs and keeps, as its conference window shows it; after each
// call the host asks the line for the call session's summary, and when the computer wakes it tells
// the line so and turns the line's audio on again. When an assistant that ended without saying so
// (crashed, killed) has been started again, the host asks its line to upload the exception memory log.
// The phone's far end is the scenario's: what it does by itself (a new transfer, the shared line's
// calls, the line's own failures) goes to the SIP module over the far-end channel the host serves for
// each assistant, and what the module then reports comes back to the engine like the rest. What the host asks of the line for
// itself (a call turned into a meeting, calls merged, a shared line's call picked up, the line's
// settings) the scenario plays too, and the host logs each answer.
//
//   host::AssistantSipLine line(assistant, {.configuration = ..., .speakerVolume = 40}, &engine.sip());
//   assistant.setMessageObserver([&](uint32_t type, const Kit::KitMQ_Msg& m) { line.onAssistantMessage(type, m); });

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/sim/sim_sip_call.h"
#include "host/assistant_server.h"
#include "platform/commonkit/ipc_channel.h"

namespace host {

class AssistantSipLine : public engine::sim::SimSipCall::Line {
 public:
  // The keys of the bridge's set-key-value request the host uses.
  static constexpr const char* kSetSpeakerVolumeKey = "sipcall.key.set.speaker.volume";
  static constexpr const char* kGetSpeakerVolumeKey = "sipcall.key.get.speaker.volume";
  static constexpr const char* kHangUpAllKey = "sipcall.key.hangup.all.calls";

  struct Settings {
    AssistantSipConfiguration configuration;
    uint32_t speakerVolume = 40;  // 0 to 100
  };

  // phone: the engine's line this one carries from now on (null: the host's own line only).
  AssistantSipLine(AssistantServer& server, Settings settings, engine::sim::SimSipCall* phone = nullptr);
  ~AssistantSipLine() override;
  AssistantSipLine(const AssistantSipLine&) = delete;
  AssistantSipLine& operator=(const AssistantSipLine&) = delete;

  // A message from the assistant (after the server handled it): its start message configures the
  // line, once for every start of the assistant; the bridge's answers and events go to the phone.
  void onAssistantMessage(uint32_t type, const Kit::KitMQ_Msg& message);
  // Configures the line now.
  void configure();

  // The computer woke from a sleep: the line resumes on the room's address and its audio comes back.
  void computerWoke();

  // What the assistant last answered, for tests: the set result and the volume read back (-1 before).
  int32_t setResult() const { return setResult_; }
  int32_t volumeReadBack() const { return volumeReadBack_; }
  // What the line last reported: its service status and its speaker volume (-1 before).
  int32_t serviceStatus() const { return serviceStatus_; }
  int32_t lineSpeakerVolume() const { return lineSpeakerVolume_; }

  // --- The engine's line, carried through the bridge ---
  bool configure(const std::string& localAddress) override;
  bool addressChanged(const std::string& address) override;
  bool registerAccount(const std::string& lineId, const KitSIPCallRegData& account) override;
  bool unregister(const std::string& lineId) override;
  bool unload() override;
  bool applyAudio(const KitSIPCallAudioConfigData& audio) override;
  bool placeCall(const std::string& number, int32_t countryCode) override;
  bool pickUpPushedCall(const std::string& number, const std::string& name) override;
  bool releasePushedCall(const std::string& number) override;
  bool respond(const std::string& callId, int32_t action, int32_t reason) override;
  bool hangUpAll() override;
  bool sendTone(const std::string& callId, const std::string& key) override;
  bool playSound(const std::string& path, int32_t toneCode, int32_t flag) override;
  bool mute(bool on) override;
  bool transfer(const std::string& callId, const std::string& number) override;
  // The line's far end, played from the scenario: sent to the SIP module over the far-end channel
  // (assistant/sipmodule/far_end_channel.h), which the host serves for each assistant it starts; what
  // the module is told before it dials in waits for it (the last kFarEndBacklog).
  bool farEndNewTransfer(const std::string& number, const std::string& name) override;
  bool sharedLineCall(const engine::sim::ScenarioEvent& event) override;
  bool lineReport(const std::string& report, const std::string& callId, int32_t reason) override;
  // What the host asks of its own line, played from the scenario: a call turned into a meeting, two
  // calls merged, a shared line's call picked up, a setting set or read. Each answer is logged.
  bool hostRequest(const engine::sim::ScenarioEvent& event, const std::string& callId) override;
  static constexpr size_t kFarEndBacklog = 32;
  bool farEndConnected() const;

 private:
  // Hands the bridge's answers and the module's events to the phone; other messages are left alone.
  void toPhone(uint32_t type, const Kit::KitMQ_Msg& message);
  // The line's reports that are the host's own: logged and kept.
  void hear(uint32_t type, const Kit::KitMQ_Msg& message);
  void keyValueUpdated(const std::string& key, const std::string& value);
  // Serves the far-end channel of the assistant with that process id (again for a new assistant).
  void serveFarEnd(pid_t pid);
  bool sendFarEnd(std::unique_ptr<Kit::KitMQ_Msg> message);
  void flushFarEnd();
  class FarEndListener;
  std::unique_ptr<FarEndListener> farEndListener_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> farEnd_;
  std::deque<std::unique_ptr<Kit::KitMQ_Msg>> farEndWaiting_;

  AssistantServer& server_;
  Settings settings_;
  engine::sim::SimSipCall* phone_ = nullptr;
  int32_t setResult_ = -1;
  int32_t volumeReadBack_ = -1;
  int32_t serviceStatus_ = -1;
  int32_t lineSpeakerVolume_ = -1;
  // Pushed calls are told apart from placed ones in the bridge's answer by their session id.
  uint64_t lastPush_ = 0;
  // The assistant's unannounced ends the line has had uploaded.
  uint32_t endsSeen_ = 0;
  // Answers that come after the line went find nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace host
