#pragma once

// The host's side of the room assistant: starts ZeduzadRoomsAssistant, serves its IPC channel
// (named after the assistant's process id, accepting that process only), and offers the rest of the
// host the assistant's television control and SIP configuration.
//
//   host::AssistantServer assistant({.executable = besideHost("ZeduzadRoomsAssistant"),
//                                    .restartAfter = std::chrono::seconds(5)});
//   assistant.start();
//   host::AssistantCecControl& cec = assistant;
//   cec.powerOnAll([](bool done) { ... });         // on the main queue, once
//
// Every callback runs exactly once, on the main queue: with the assistant's answer, or with failure
// (0 televisions, false) when there is no connected assistant or it goes away before answering.

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/ipc_channel.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace Kit::Archive {
class KitMessageTemplate_0;
}

namespace host {

// The assistant's HDMI-CEC television control, as the rest of the host uses it.
class AssistantCecControl {
 public:
  using CountCallback = std::function<void(uint32_t televisions)>;
  using ResultCallback = std::function<void(bool done)>;
  using UnloadCallback = std::function<void(int32_t result)>;
  virtual ~AssistantCecControl() = default;
  // Finds the adapters and answers the number whose television answers (0 with none).
  virtual void loadCEC(CountCallback done) = 0;
  // Wakes every television; true when all woke.
  virtual void powerOnAll(ResultCallback done) = 0;
  // Puts every device on the buses in standby; true when all took it.
  virtual void standbyAll(ResultCallback done) = 0;
  // Lets go of the adapters; the assistant's result (0, not done, with no assistant).
  virtual void unloadCEC(UnloadCallback done) = 0;
};

// The SIP line's configuration as the host hands it to the assistant.
struct AssistantSipConfiguration {
  std::string platform = "linux";
  std::string deviceId;
  std::string localIp;
  uint32_t pbxType = 0;
  uint32_t dtmfPayloadType = 101;
  uint32_t dtmfSendMethod = 0;
  uint32_t protocol = 0;
  int64_t featureOption = 0;
};

class AssistantServer : public AssistantCecControl, private mvx_ipc::Channel::Listener {
 public:
  struct Options {
    std::string executable;  // the assistant program
    // When set, an assistant that ends by itself (crashed, killed) is started again after this wait;
    // one ended by stop() is not.
    std::optional<platform::Duration> restartAfter;
  };
  using KeyValueCallback = std::function<void(int32_t result, const std::string& value)>;
  using MessageObserver = std::function<void(uint32_t type, const Kit::KitMQ_Msg& message)>;

  explicit AssistantServer(Options options);
  ~AssistantServer() override;
  AssistantServer(const AssistantServer&) = delete;
  AssistantServer& operator=(const AssistantServer&) = delete;

  // Starts the assistant and serves its channel; false (logged) when either fails.
  bool start();
  // Serves the channel of an assistant process started elsewhere.
  bool serve(pid_t pid);
  // Ends the assistant (SIGTERM) and closes the channel; pending callbacks fail.
  void stop();

  bool connected() const { return connected_; }
  // The assistant's process id and name from its start message (0 and "" before it).
  pid_t assistantPid() const { return helloPid_; }
  const std::string& assistantName() const { return helloName_; }
  const std::string& channelName() const { return channelName_; }
  // How many times an assistant ended by itself (crashed, killed) without announcing that it stops.
  uint32_t unannouncedEnds() const { return unannouncedEnds_; }

  // Sends any message of the assistant's catalogue (with its own number, or `number`); false when it
  // did not go out.
  bool send(Kit::Archive::KitMessageTemplate_0& message, int32_t number = -1);
  // Sees every message from the assistant, after the server has handled it.
  void setMessageObserver(MessageObserver observer) { observer_ = std::move(observer); }

  // Each answers whether the request went out; done runs either way (with -1 when it did not).
  bool sendSipConfiguration(const AssistantSipConfiguration& configuration);
  bool setKeyValue(const std::string& key, const std::string& value, KeyValueCallback done);
  // Logs a message of that type that did not read, at most a line a second: the partner may send such
  // messages without end.
  void reportUnreadable(uint32_t type);

  void loadCEC(CountCallback done) override;
  void powerOnAll(ResultCallback done) override;
  void standbyAll(ResultCallback done) override;
  void unloadCEC(UnloadCallback done) override;

 private:
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t peerPid) override;
  void OnChannelError() override;

  void handle(uint32_t type, const Kit::KitMQ_Msg& message);
  void lost(const char* why);
  void failPending();

  Options options_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel_;
  std::string channelName_;
  pid_t pid_ = 0;
  bool launched_ = false;
  bool stopped_ = false;
  // The running assistant announced that it stops; reset at each start.
  bool announcedStop_ = false;
  uint32_t unannouncedEnds_ = 0;
  platform::TimerHandle restart_;
  bool connected_ = false;
  pid_t helloPid_ = 0;
  std::string helloName_;
  std::deque<CountCallback> loads_;
  std::deque<ResultCallback> powerOns_;
  std::deque<ResultCallback> standbys_;
  std::deque<UnloadCallback> unloads_;
  std::deque<std::pair<std::string, KeyValueCallback>> keyValues_;
  MessageObserver observer_;
  platform::Duration lastUnreadableLine_ = platform::Duration::min();
  uint64_t unreadableNotLogged_ = 0;
  // Work posted from the channel's thread checks this before it touches the server.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace host
