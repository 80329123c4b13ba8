// What the simulated meeting service reports of its own besides conferences: a contact's instant
// message, and the web portal's data items.
#include "engine/api/contacts_api.h"
#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_data_sync.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim/sim_shared.h"
#include "engine/sim/sim_web_service.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// The messaging event of an instant message.
constexpr PT_IM_EVENT kIMEventMessageReceived = 4;

// One instant message as the service hands it to the room: valid while the room's callback runs.
class SimIMMessage : public IMXIMMessage {
 public:
  SimIMMessage(std::string from, std::string to, std::string text, int32_t offlineState)
      : from_(std::move(from)),
        to_(std::move(to)),
        text_(std::move(text)),
        time_(Kit::Time::Now()),
        offlineState_(offlineState) {}

  int32_t GetOfflineState() override { return offlineState_; }
  Kit::CString GetSenderScreenName() override { return from_; }
  Kit::CString GetReceiverScreenName() override { return to_; }
  Kit::CString GetText() override { return text_; }
  Kit::Time GetTime() override { return time_; }
  int32_t GetType() override { return type_; }
  // The message is gone once the room has read it: its unread mark is not kept.
  void SetUnread(bool) override {}
  void SetSenderScreenName(const Kit::CString& name) override { from_ = name; }
  void SetReceiverScreenName(const Kit::CString& name) override { to_ = name; }
  void SetText(const Kit::CString& text) override { text_ = text; }
  void SetTime(Kit::Time time) override { time_ = time; }
  void SetType(int32_t type) override { type_ = type; }

 private:
  std::string from_;
  std::string to_;
  std::string text_;
  Kit::Time time_;
  int32_t offlineState_ = 0;
  int32_t type_ = 0;
};

}  // namespace

bool SimEngine::receiveInstantMessage(const std::string& fromJid, const std::string& text) {
  if (!messenger_->connected()) {
    // The service holds it for the account until the messenger connects again.
    if (!messenger_->holdMessage(fromJid, text)) {
      LOG_INFO_LINE << "[SimEngine] an instant message from " << fromJid
                    << " is not delivered: the account has no messaging";
    }
    return false;
  }
  deliverInstantMessage(fromJid, text, false);
  return true;
}

void SimEngine::deliverInstantMessage(const std::string& fromJid, const std::string& text, bool heldWhileOffline) {
  // The engine's offline state: 1 for a message received while the account was offline.
  const int32_t offlineState = heldWhileOffline ? 1 : 0;
  LOG_INFO_LINE << "[SimEngine] instant message from " << fromJid << (heldWhileOffline ? ", held while offline" : "");
  // The messenger keeps the message in its chat with the contact and tells its UI.
  messenger_->receiveMessage(fromJid, text, heldWhileOffline);
  const std::string to = messenger_->myJid();
  schedule(0, [fromJid, to, text, offlineState](IMXPTAppSink& sink) {
    SimIMMessage message(fromJid, to, text, offlineState);
    sink.SinkIMEvent(kIMEventMessageReceived, 0, static_cast<IMXIMMessage*>(&message));
  });
}

void SimEngine::reportMessengerSignInStep(int32_t step) {
  schedule(0, [step](IMXPTAppSink& sink) { sink.SinkIMEvent(step, 0, nullptr); });
}

void SimEngine::reportMessengerSignedIn() {
  constexpr PT_EVENT kEventMessengerSignIn = 8;
  schedule(0, [](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventMessengerSignIn, 0); });
}

void SimEngine::reportRosterReady() {
  constexpr PT_EVENT kEventRosterReady = 10;
  schedule(0, [](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventRosterReady, 0); });
}

SimDataSync& SimEngine::dataSync() { return webService_->dataSync(); }

}  // namespace engine::sim
