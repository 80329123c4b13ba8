#pragma once

// The room's log service: one process (the log assistant) runs jLogIPCServer and writes the log lines
// that other processes of the room send with jLogIPCClient, each into the files of the client's log
// group. Both ends meet on one IPC channel (mvx_ipc::CIPCChannelThread) named kLogServiceChannelName
// in the room's private channel folder, so only processes of the room's own account reach it (the
// channel checks the peer's credentials).
//
//   // The writing process (the room assistant), at start-up and on its main thread's timer:
//   auto& client = mvx_ipc::jLogIPCClient::instance();
//   client.initLog(mvx_ipc::kLogGroupAssistant);   // its process log is now offered to the service
//   timer: client.heartbeat();                      // connects; a thread of its own sends
//
//   // The log assistant, every 50 ms on its main thread:
//   mvx_ipc::jLogIPCServer server;
//   server.initLogService();
//   timer: server.threadProc();                     // reopens the channel if it could not open
//
// Lines move as soon as they are written: the client's sender thread sends a batch once lines are
// there, and the server writes and acknowledges it on the channel's thread as it arrives.
//
// No line is lost across a restart of either side. The client sends one batch of lines at a time and
// keeps it until the server acknowledges it, which it does only once the lines are written to the
// file (write(2), so they survive the server's own end). A batch the server has not acknowledged when
// the connection ends, and every line while no server answers, goes to the client's own process log
// file instead (the same file the server writes for it), in order. A batch the server wrote but could
// not acknowledge before it ended is written a second time by the client: a line may be doubled,
// never lost.
//
// The client's queue is bounded (kMaxQueuedBytes). A block of lines that would pass the bound while
// the server lags is written to the client's own file at once, not dropped; the client counts those
// lines and says how many went there once the service keeps up again.
//
// The server serves one client at a time (the channel takes one peer; a second waits until the first
// has gone): the room assistant is the service's one client.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/commonkit/archive.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/commonkit/logging.h"

// The service's messages.
// 40357, client to server, first on every connection: who writes and into which log group.
class CMXMBMessage_LogService_Hello
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_LogService_Hello, Kit::CString, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40357;
  static constexpr const char* kPackage = "com.dova.app.log.hello";
  CMXMBMessage_LogService_Hello() : KitMessageTemplate(kPackage, kNumber, {"AppName", "LogGroup"}) {}
  Kit::CString& AppName() { return get<0>(); }
  uint32_t& LogGroup() { return get<1>(); }
};

// 40358, client to server: a batch of whole formatted lines, each ending in a line end.
class CMXMBMessage_LogService_Lines
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_LogService_Lines, int64_t, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40358;
  static constexpr const char* kPackage = "com.dova.app.log.lines";
  CMXMBMessage_LogService_Lines() : KitMessageTemplate(kPackage, kNumber, {"Sequence", "Lines"}) {}
  int64_t& Sequence() { return get<0>(); }
  Kit::CString& Lines() { return get<1>(); }
};

// 40359, server to client: the batch of this sequence number is written.
class CMXMBMessage_LogService_Ack
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_LogService_Ack, int64_t> {
 public:
  static constexpr int32_t kNumber = 40359;
  static constexpr const char* kPackage = "com.dova.app.log.ack";
  CMXMBMessage_LogService_Ack() : KitMessageTemplate(kPackage, kNumber, {"Sequence"}) {}
  int64_t& Sequence() { return get<0>(); }
};

namespace mvx_ipc {

// The channel both ends name; it lives in ChannelFolder() like every channel of the room.
inline constexpr const char* kLogServiceChannelName = "com.dova.ipc.jlogservice";

// Log groups: which files the server writes a client's lines into. A client names its group, never a
// path: the server knows each group's file set.
inline constexpr uint32_t kLogGroupAssistant = 1;
// The file set of a group; nullopt for a group the service does not know.
std::optional<Kit::LogFileSet> LogGroupFileSet(uint32_t group);

// A hook on the service's log-file writer: every block written to a log file (the file's path, the
// bytes) and every close of one. Installed by the log assistant to feed its troubleshooting log.
using LogFileWriteHook = int (*)(const char* file, const char* data, size_t length);
using LogFileCloseHook = int (*)(const char* file);
// Both null removes the hooks.
void logger_hook_file_operators(LogFileWriteHook write, LogFileCloseHook close);

// A peer's line as the server writes it: control characters (but the line end) become "\xNN", and a
// line longer than kMaxServedLineBytes is cut and ends in "... (N more bytes)".
inline constexpr size_t kMaxServedLineBytes = 16 * 1024;
std::string EscapePeerLine(std::string_view line);

class jLogIPCServer final : public Channel::Listener {
 public:
  // Refused batches said in the log per peer, at most (all are counted in its last line).
  static constexpr uint64_t kRefusalsSaid = 3;

  // `folder`: where the groups' files are written; empty: the room's log folder.
  explicit jLogIPCServer(std::string folder = {});
  ~jLogIPCServer() override;
  jLogIPCServer(const jLogIPCServer&) = delete;
  jLogIPCServer& operator=(const jLogIPCServer&) = delete;

  // Opens the channel; tried again by threadProc while it cannot be opened. True when it listens.
  bool initLogService();
  // One pump, on the main thread: opens the channel when it is not open yet. What arrives is written
  // and acknowledged on the channel's thread as it arrives, so a line is in the file as soon as the
  // client has sent it.
  void threadProc();
  // Forces the open file to disk.
  void flushLog();
  // Closes the channel and the file. A batch not yet written is not acknowledged either: the client
  // writes it itself.
  void uninit();

  bool listening() const { return channel_ != nullptr; }
  uint64_t linesWritten() const;

  // Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t peerPid) override;
  void OnChannelError() override;

 private:
  void handleHelloLocked(const Kit::KitMQ_Msg& message);
  void handleLinesLocked(const Kit::KitMQ_Msg& message);
  void endPeerLocked();
  bool openFileLocked();
  void closeFileLocked();
  void writeBlockLocked(const std::string& block);

  std::string folder_;
  // Main thread only.
  std::unique_ptr<CIPCChannelThread> channel_;
  bool openFailed_ = false;

  // The rest is the channel thread's, and the main thread's at flush and shut-down.
  mutable std::mutex mutex_;
  CIPCChannelThread* live_ = nullptr;
  int32_t peerPid_ = 0;
  std::string peerName_;
  std::optional<Kit::LogFileSet> peerSet_;
  uint64_t peerLines_ = 0;
  uint64_t refusedBatches_ = 0;
  std::string filePath_;
  int fd_ = -1;
  int64_t fileSize_ = 0;
  uint64_t linesWritten_ = 0;
};

class jLogIPCClient final : public Channel::Listener, public logging::LogOutputDiverter {
 public:
  // What the client holds (sent and not acknowledged, or waiting to be sent).
  static constexpr size_t kMaxQueuedBytes = 1u << 20;
  // At most this much goes in one batch.
  static constexpr size_t kMaxBatchBytes = 256u * 1024;

  static jLogIPCClient& instance();
  jLogIPCClient() = default;
  ~jLogIPCClient() override;
  jLogIPCClient(const jLogIPCClient&) = delete;
  jLogIPCClient& operator=(const jLogIPCClient&) = delete;

  // Offers the process log to the service under `group`, named after the program (`appName`; empty:
  // the program's own name). Lines go to the process's own file until heartbeat() connects.
  void initLog(uint32_t group, std::string appName = {});
  // Stops offering lines; what the service has not acknowledged is written to the process's own file.
  void uninitLog();
  // On the main thread's timer: connects when not connected (one attempt). Batches go from a thread
  // of the client's own as soon as lines are there.
  void heartbeat();

  bool connected() const { return connected_.load(); }
  size_t queuedBytes() const;

  // logging::LogOutputDiverter, with the log's lock held.
  bool take(std::string_view block, std::string* earlier) override;
  void reclaim(std::string* earlier) override;

  // Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override;

 private:
  void connect();
  void dropChannel();
  void sendLoop();
  void handBackLocked(std::string* earlier);

  uint32_t group_ = 0;
  std::string appName_;
  bool initialised_ = false;
  std::unique_ptr<CIPCChannelThread> channel_;
  std::atomic<bool> connected_{false};
  bool saidAway_ = false;
  // Sends a batch as soon as there is one and none is in flight.
  std::thread sender_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopSender_ = false;
  // Taking blocks: only while connected.
  bool taking_ = false;
  // The connected channel, for the sender; cleared before the channel goes.
  CIPCChannelThread* live_ = nullptr;
  // The sender is in a send on live_ (the channel waits for it before it goes).
  bool sendingNow_ = false;
  std::deque<std::string> pending_;
  size_t pendingBytes_ = 0;
  // The first inFlightBlocks_ blocks of pending_ were sent as batch inFlightSeq_.
  size_t inFlightBlocks_ = 0;
  int64_t inFlightSeq_ = 0;
  int64_t nextSeq_ = 1;
  // Lines written to the process's own file while connected, because the queue was full.
  uint64_t overflowLines_ = 0;
};

}  // namespace mvx_ipc
