#include "room/operations/digital_signage_player_link.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/commonkit/ipc_channel.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/check.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "room/operations/digital_signage_content_item.h"

// One started player: its process and the channel served for it. The channel's thread reports
// through a weak reference, so nothing it posts reaches a player the room has already let go.
struct JRDigitalSignageProcessLink::Running : mvx_ipc::Channel::Listener {
  pid_t pid = 0;
  Events events;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel;
  std::weak_ptr<Running> self;

  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t type) override {
    if (type != static_cast<uint32_t>(JRDigitalSignageChannel::kLaunchedMessage)) return;
    platform::mainQueue().post([weak = self] {
      ROOM_DCHECK(platform::mainQueue().calledOnQueueThread());
      auto running = weak.lock();
      if (running && running->events.launched) running->events.launched();
    });
  }
  void OnChannelConnected(int32_t peerPid) override {
    LOG_INFO_LINE << "[JRDigitalSignageProcessLink] player connected, pid = " << peerPid;
  }
  void OnChannelError() override {}
};

namespace {

// Ends what is left of the player's process group (the player's own process id names it); nothing
// else is signalled.
void endGroup(pid_t player) {
  if (player > 0 && ::kill(-player, SIGKILL) == 0) {
    LOG_INFO_LINE << "[JRDigitalSignageProcessLink] the player's helpers ended, group = " << player;
  }
}

// A player that is ended shows nothing any more; one ended by SIGKILL could not remove the pictures
// of its displays itself.
void removePlayerPictures() {
  if (const char* folder = std::getenv(JRDigitalSignageChannel::kScreensFolderVariable); folder && *folder)
    JRDigitalSignageChannel::removeScreenPictures(folder);
}

}  // namespace

JRDigitalSignageProcessLink::JRDigitalSignageProcessLink() = default;

JRDigitalSignageProcessLink::~JRDigitalSignageProcessLink() { kill(SIGKILL); }

std::optional<pid_t> JRDigitalSignageProcessLink::launch(const std::string& executable, Events events) {
  kill(SIGKILL);
  auto running = std::make_shared<Running>();
  running->self = running;
  running->events = std::move(events);
  std::weak_ptr<Running> weak = running;
  // The player leads a process group of its own, which its helpers (the web engine's processes)
  // join: whatever ended the player, what is left of its group is ended with it. A helper that the
  // engine froze would otherwise never notice that its player is gone.
  const auto pid =
      platform::Task::launchInOwnGroup(executable, {""}, [this, weak](pid_t pid, platform::ExitStatus status) {
        endGroup(pid);
        // A player that was killed could not remove the folder of the page it was fetching.
        JRDigitalSignageChannel::removePagesFoldersOf(pid);
        auto ended = weak.lock();
        // Whatever ended it, its pictures go (a killed player could not remove them, and one that was
        // still drawing when the room signalled it may have left one).
        removePlayerPictures();
        if (!ended || ended != running_) return;  // ended by the room, or already replaced
        LOG_INFO_LINE << "[JRDigitalSignageProcessLink] player " << ended->pid << " ended, code = " << status.code
                      << ", signal = " << status.signal;
        running_.reset();
        if (ended->channel) ended->channel->Stop();
        if (ended->events.exited) ended->events.exited();
      });
  if (!pid) return std::nullopt;
  running->pid = *pid;
  running->channel = std::make_unique<mvx_ipc::CIPCChannelThread>(
      mvx_ipc::CIPCChannelThread::GenChannelName(JRDigitalSignageChannel::kChannelPrefix, *pid),
      mvx_ipc::ChannelMode::kServer, running.get(), mvx_ipc::IPCType::kUnixSocket);
  running->channel->SetExpectedPeerPid(*pid);
  if (!running->channel->IsServerGood() || !running->channel->Start()) {
    LOG_ERROR_LINE << "[JRDigitalSignageProcessLink] no channel for the player, it is ended";
    ::kill(*pid, SIGKILL);
    return std::nullopt;
  }
  running_ = std::move(running);
  return *pid;
}

JRDigitalSignagePlayerLink::Killed JRDigitalSignageProcessLink::kill(int signal) {
  if (!running_) return {};
  auto running = std::move(running_);
  running_.reset();
  // The player is this process's own child, known by its process id: nothing else is signalled. A
  // player that is given the chance ends its helpers itself, and the rest of its group goes when its
  // end is reaped; a killed one cannot, so its group goes at once.
  const int result = ::kill(running->pid, signal) == 0 ? 0 : errno;
  if (signal == SIGKILL) {
    endGroup(running->pid);
    // Its end may never be reaped (the room is ending): its page folder goes now.
    JRDigitalSignageChannel::removePagesFoldersOf(running->pid);
  }
  if (running->channel) running->channel->Stop();
  removePlayerPictures();
  return {running->pid, result};
}

bool JRDigitalSignageProcessLink::send(const platform::Dictionary& command) {
  if (!running_ || !running_->channel || !running_->channel->connected()) return false;
  auto message = std::make_unique<Kit::KitMQ_Msg>(JRDigitalSignageChannel::kCommandMessage,
                                                  JRDigitalSignageChannel::encodeCommand(command));
  return running_->channel->SendMessage(std::move(message)) != 0;
}

pid_t JRDigitalSignageProcessLink::pid() const { return running_ ? running_->pid : 0; }

bool JRDigitalSignageProcessLink::connected() const {
  return running_ && running_->channel && running_->channel->connected();
}
