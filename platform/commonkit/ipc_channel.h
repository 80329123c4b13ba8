#pragma once

// Named IPC channels between two processes of one user: a server end that waits for one peer and a
// client end that connects to it, carrying bus messages (a type number and archive bytes) both ways.
//
// A channel is a Unix domain socket called by its name in the channel folder, a folder only this
// user may enter (0700, owned by the user; see ChannelFolder()). Both ends check the other's
// credentials as the kernel reports them (SO_PEERCRED): the peer must run as the same user, and a
// server told which process to expect accepts that process only. A refused peer is closed and
// logged; the server goes on waiting.
//
//   // The server (the room's side), named after the client's process id:
//   mvx_ipc::CIPCChannelThread server(mvx_ipc::CIPCChannelThread::GenChannelName(prefix, childPid),
//                                     mvx_ipc::ChannelMode::kServer, &listener, mvx_ipc::IPCType::kUnixSocket);
//   server.SetExpectedPeerPid(childPid);
//   if (server.IsServerGood()) server.Start();
//
//   // The client, tried again later while IsServerGood() answers 0:
//   auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(name, mvx_ipc::ChannelMode::kClient, &listener,
//                                                               mvx_ipc::IPCType::kUnixSocket);
//   if (channel->IsServerGood()) channel->Start(); else channel.reset();
//
// Each channel has one thread of its own that reads the socket; the listener's operations run on it
// (hand the work to the main queue from there). SendMessage may be called from any thread.
//
// Framing on the socket: u32 big-endian length of what follows, i32 big-endian type number, then the
// message bytes; a frame carries at most kMaxMessageBytes of message. A frame out of bounds, a frame
// that stays half-received for kDefaultFrameStallMs, or a peer that closes or fails, ends the
// connection with OnChannelError; nothing is half-delivered. Refused frames are logged a line a second
// at most, with the count of those not logged.

#include <sys/types.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/commonkit/message_queue.h"

namespace mvx_ipc {

enum class ChannelMode : int { kServer = 1, kClient = 2 };
enum class IPCType : int { kUnixSocket = 1 };

inline constexpr uint32_t kMaxMessageBytes = 4u << 20;

class Channel {
 public:
  // What a channel reports, on the channel's own thread.
  class Listener {
   public:
    virtual ~Listener() = default;
    // One message from the peer; the listener owns it. Never null.
    virtual void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) = 0;
    // The peer is connected and checked; its process id.
    virtual void OnChannelConnected(int32_t peerPid) = 0;
    // The connection failed or the peer went away.
    virtual void OnChannelError() = 0;
  };
};

// A socket's path holds at most kMaxSocketPathBytes bytes, and a channel's name at most
// kMaxChannelNameBytes, so a folder of at most kMaxSocketFolderBytes fits every channel.
inline constexpr size_t kMaxSocketPathBytes = 107;
inline constexpr size_t kMaxChannelNameBytes = 40;
inline constexpr size_t kMaxSocketFolderBytes = kMaxSocketPathBytes - 1 - kMaxChannelNameBytes;

// The folder the sockets named after `folder` live in: `folder` itself when it is short enough for
// them, else a short folder derived from it (a hash of it), of this user only, under
// $XDG_RUNTIME_DIR/zeduzad-rooms-sockets (when that is short) or /tmp/zeduzad-rooms-sockets-<uid>.
// Every program that names a folder gets the same answer, so a room below a folder of any length
// keeps its sockets within reach.
std::string SocketFolderFor(const std::string& folder);

// Fills a Unix socket address with path; false (address left empty) when the path is too long for one.
bool FillSocketAddress(const std::string& path, sockaddr_un& address);

// The folder the channels live in: the socket folder of $ZEDUZAD_ROOMS_IPC_DIR when set, else
// "zeduzad-rooms-ipc" in $XDG_RUNTIME_DIR, else /tmp/zeduzad-rooms-ipc-<uid>. A process hands its
// own choice to the programs it starts through that variable.
std::string ChannelFolder();
// Creates the folder (0700) when missing and checks it: a real folder (no link), owned by this user,
// open to no one else (a short folder's parent is checked the same way). False with a reason otherwise.
bool PrepareChannelFolder(const std::string& folder, std::string* error);
// Called once a socket of `folder` has gone: a short folder derived from a long one (see
// SocketFolderFor) is removed when no socket is left in it, so the shared base holds no empty folder
// per room that ever ran. A folder that still holds a socket, and any other folder, stays.
void ReleaseChannelFolder(const std::string& folder);

// Binds `fd` to `address`, a socket in the channel folder `folder` (umask 0177: the socket is the
// user's only). A folder removed meanwhile by the last socket of another program (ReleaseChannelFolder)
// is made again and the bind tried once more. False with errno set otherwise.
bool BindInChannelFolder(int fd, const sockaddr_un& address, const std::string& folder);

// Removes from the channel folder the channels a process of the room left behind when it ended without
// closing them (a crash, a kill): a channel named after a client process (GenChannelName: a
// "com.dova.ipc." name ending in "_" and the process id) whose process has ended and to whose socket no
// socket is bound any more (the kernel's table of Unix sockets). A channel of a running process, or one
// still bound (another room's, or one whose server waits on), stays. Answers how many went.
size_t RemoveChannelsOfEndedProcesses(const std::string& folder);

// Says a socket that cannot open, with its reason, once per process however often it is tried again:
// in the log (an error) and on standard error, where a person starting the room looks. Answers
// whether it was said now.
bool TellSocketFailureOnce(const std::string& text);

class CIPCChannelThread {
 public:
  // The channel name of a client process: the prefix followed by the process id.
  static std::string GenChannelName(const std::string& prefix, pid_t pid);

  // A server end starts listening at once; a client end connects at once. Neither reads before
  // Start(). The listener must outlive the channel.
  CIPCChannelThread(std::string name, ChannelMode mode, Channel::Listener* listener, IPCType type);
  ~CIPCChannelThread();
  CIPCChannelThread(const CIPCChannelThread&) = delete;
  CIPCChannelThread& operator=(const CIPCChannelThread&) = delete;

  // How long a frame may stay half-received before the peer is dropped.
  static constexpr int kDefaultFrameStallMs = 10'000;

  // Server end: accept only this process (0, the default: any process of the same user).
  void SetExpectedPeerPid(pid_t pid) { expectedPeerPid_ = pid; }
  // Before Start(): how long a frame may stay half-received (tests shorten it).
  void SetFrameStallTimeout(int milliseconds) { frameStallMs_ = milliseconds; }

  // Nonzero when the server end listens, or the client end is connected to a checked server.
  int IsServerGood() const;
  // Starts the channel's thread. False when the channel is not good or already started.
  bool Start();
  // Sends one message; nonzero when it went out whole. Without a connected peer nothing is sent.
  int SendMessage(std::unique_ptr<Kit::KitMQ_Msg> message);
  // Ends the thread and closes the sockets; the server end removes its socket file. Called by the
  // destructor too; the listener hears nothing after it returns.
  void Stop();

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool connected() const { return peerFd_.load() >= 0; }

 private:
  void run();
  bool acceptPeer();
  void readPeer();
  bool checkPeer(int fd, pid_t* pid);
  void dropPeer();
  // A partner's broken frames are logged a line a second at most (it may reconnect and send another
  // at once, forever): answers the number held back since the last line when this one may be
  // written, nullopt when it is held back too. Used by the channel's thread only.
  std::optional<uint64_t> frameFaultLine();

  std::string name_;
  std::string path_;
  ChannelMode mode_;
  Channel::Listener* listener_;
  pid_t expectedPeerPid_ = 0;
  int listenFd_ = -1;
  std::atomic<int> peerFd_{-1};
  pid_t peerPid_ = 0;
  int wakeFd_ = -1;
  std::thread thread_;
  std::mutex sendMutex_;
  std::atomic<bool> stopping_{false};
  int frameStallMs_ = kDefaultFrameStallMs;
  std::optional<std::chrono::steady_clock::time_point> lastFaultLine_;
  uint64_t faultsNotLogged_ = 0;
};

}  // namespace mvx_ipc
