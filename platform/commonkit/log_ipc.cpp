/*
 * Moves log lines from a client process to a server process that writes them into files. On the
 * client, take() queues blocks, the sender thread joins them into a batch, and they stay queued
 * until the server answers with the batch's sequence number. When the connection ends, the queue
 * is handed back for the process's own log. On the server, a greeting picks the file set, and
 * later batches are split, escaped and written on the channel's thread. Each side guards its
 * shared state with its own mutex_, and methods ending in Locked expect it to be held.
 */
#include "platform/commonkit/log_ipc.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cstdio>
#include <utility>

namespace mvx_ipc {

namespace {

// Both hooks are called with the server's mutex_ held, so a hook that calls linesWritten() or
// flushLog() on that server would deadlock.
std::atomic<LogFileWriteHook> writeHook{nullptr};
std::atomic<LogFileCloseHook> closeHook{nullptr};

// A peer's program name as the log says it: short and escaped.
constexpr size_t kMaxPeerNameBytes = 64;

// write() may take only part of the data, so the loop moves on by what was taken. After false, a
// first part may already be in the file.
bool writeAllTo(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Room the queue must have before the client says how many lines went to its own file.
constexpr size_t kRoomForNotice = 64 * 1024;

size_t countLines(std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

std::optional<Kit::LogFileSet> LogGroupFileSet(uint32_t group) {
  if (group == kLogGroupAssistant) return Kit::CFileName::AssistantLogSet();
  return std::nullopt;
}

void logger_hook_file_operators(LogFileWriteHook write, LogFileCloseHook close) {
  writeHook.store(write);
  closeHook.store(close);
}

std::string EscapePeerLine(std::string_view line) {
  // The cut counts bytes before escaping, so the kept part can still grow to four times its
  // length. A line of 16400 bytes keeps 16384 and ends in "... (16 more bytes)".
  const size_t kept = std::min(line.size(), kMaxServedLineBytes);
  std::string out;
  out.reserve(kept + 16);
  for (size_t i = 0; i < kept; ++i) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control characters
    // and pass unchanged.
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (line.size() > kept) out += "... (" + std::to_string(line.size() - kept) + " more bytes)";
  return out;
}

// ---- the server ----

jLogIPCServer::jLogIPCServer(std::string folder)
    : folder_(folder.empty() ? Kit::CFileName::GetLogParentPath() : std::move(folder)) {}

jLogIPCServer::~jLogIPCServer() { uninit(); }

bool jLogIPCServer::initLogService() {
  if (channel_) return true;
  auto channel = std::make_unique<CIPCChannelThread>(kLogServiceChannelName, ChannelMode::kServer, this,
                                                     IPCType::kUnixSocket);
  if (!channel->IsServerGood()) {
    if (!openFailed_) {
      openFailed_ = true;
      LOG_WARNING_LINE << "[jLogIPCServer] cannot open the log service's channel; trying again on every pump";
    }
    return false;
  }
  {
    // Set before Start(), since the channel's thread may deliver a batch at once and the
    // acknowledgement goes out through live_.
    std::lock_guard lock(mutex_);
    live_ = channel.get();
  }
  if (!channel->Start()) {
    std::lock_guard lock(mutex_);
    live_ = nullptr;
    return false;
  }
  channel_ = std::move(channel);
  openFailed_ = false;
  LOG_INFO_LINE << "[jLogIPCServer] serving the log service on " << channel_->path();
  return true;
}

void jLogIPCServer::threadProc() {
  if (!channel_) initLogService();
}

void jLogIPCServer::flushLog() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::fdatasync(fd_);
}

void jLogIPCServer::uninit() {
  // mutex_ is not held across Stop(): the callbacks on the channel's thread take it, and joining
  // that thread while holding it would deadlock.
  if (channel_) {
    // Joins the channel's thread: nothing is written or acknowledged after this.
    channel_->Stop();
    {
      std::lock_guard lock(mutex_);
      live_ = nullptr;
    }
    channel_.reset();
  }
  std::lock_guard lock(mutex_);
  endPeerLocked();
}

uint64_t jLogIPCServer::linesWritten() const {
  std::lock_guard lock(mutex_);
  return linesWritten_;
}

void jLogIPCServer::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  std::lock_guard lock(mutex_);
  if (type == static_cast<uint32_t>(CMXMBMessage_LogService_Hello::kNumber)) {
    handleHelloLocked(*message);
  } else if (type == static_cast<uint32_t>(CMXMBMessage_LogService_Lines::kNumber)) {
    handleLinesLocked(*message);
  }
  // Anything else is not the service's: dropped.
}

void jLogIPCServer::OnChannelConnected(int32_t peerPid) {
  std::lock_guard lock(mutex_);
  endPeerLocked();
  peerPid_ = peerPid;
  peerName_ = "process " + std::to_string(peerPid);
  LOG_INFO_LINE << "[jLogIPCServer] process " << peerPid << " connected";
}

void jLogIPCServer::OnChannelError() {
  std::lock_guard lock(mutex_);
  endPeerLocked();
}

void jLogIPCServer::handleHelloLocked(const Kit::KitMQ_Msg& message) {
  CMXMBMessage_LogService_Hello hello;
  if (!hello.ParseMsg(&message)) {
    LOG_WARNING_LINE << "[jLogIPCServer] " << peerName_ << " sent an unreadable greeting";
    return;
  }
  // Closed before filePath_ changes, because the close hook is given filePath_. With fd_ at -1,
  // batches are refused until a greeting opens a file, so a peer with an unknown group writes
  // nothing.
  closeFileLocked();
  peerSet_ = LogGroupFileSet(hello.LogGroup());
  peerName_ = EscapePeerLine(std::string_view(hello.AppName()).substr(0, kMaxPeerNameBytes)) + " (pid " +
              std::to_string(peerPid_) + ")";
  if (!peerSet_) {
    LOG_WARNING_LINE << "[jLogIPCServer] " << peerName_ << " asked for log group " << hello.LogGroup()
                     << ", which the service does not know; its lines are refused";
    return;
  }
  filePath_ = peerSet_->currentFile(folder_);
  if (!openFileLocked()) {
    LOG_WARNING_LINE << "[jLogIPCServer] cannot open " << filePath_ << " for " << peerName_;
    return;
  }
  LOG_INFO_LINE << "[jLogIPCServer] " << peerName_ << " writes log group " << hello.LogGroup() << " into "
                << filePath_;
}

void jLogIPCServer::handleLinesLocked(const Kit::KitMQ_Msg& message) {
  CMXMBMessage_LogService_Lines lines;
  if (!lines.ParseMsg(&message) || fd_ < 0) {
    // Not acknowledged: a client of this system writes them itself once the connection ends. Said a
    // few times per peer at most, so a peer cannot fill the log with refusals.
    if (++refusedBatches_ <= kRefusalsSaid) {
      LOG_WARNING_LINE << "[jLogIPCServer] lines of " << peerName_ << " refused: "
                       << (fd_ < 0 ? "no log group served" : "unreadable batch");
    }
    return;
  }
  std::string block;
  std::string_view text = lines.Lines();
  block.reserve(text.size());
  uint64_t count = 0;
  while (!text.empty()) {
    // A last line without a line end is still counted and gets one.
    const size_t end = text.find('\n');
    block += EscapePeerLine(text.substr(0, end));
    block += '\n';
    ++count;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  writeBlockLocked(block);
  peerLines_ += count;
  linesWritten_ += count;
  CMXMBMessage_LogService_Ack ack;
  ack.Sequence() = lines.Sequence();
  auto made = ack.MakeMsg();
  if (made && live_) live_->SendMessage(std::move(made));
}

void jLogIPCServer::endPeerLocked() {
  if (peerPid_ == 0 && fd_ < 0) return;
  LOG_INFO_LINE << "[jLogIPCServer] " << peerName_ << " went away after " << peerLines_ << " lines"
                << (refusedBatches_ > 0 ? ", " + std::to_string(refusedBatches_) + " batches refused" : std::string());
  closeFileLocked();
  peerPid_ = 0;
  peerName_.clear();
  peerSet_.reset();
  peerLines_ = 0;
  refusedBatches_ = 0;
}

bool jLogIPCServer::openFileLocked() {
  // Opened as every log is: whatever else stands in a peer's log's place is replaced, and said.
  logging::OpenedLogFile opened = logging::OpenLogFile(filePath_, 0600);
  fd_ = opened.fd;
  fileSize_ = opened.size;
  if (!opened.replaced.empty()) {
    LOG_WARNING_LINE << "[jLogIPCServer] " << opened.replaced;
  }
  return fd_ >= 0;
}

void jLogIPCServer::closeFileLocked() {
  if (fd_ < 0) return;
  if (auto hook = closeHook.load()) hook(filePath_.c_str());
  ::close(fd_);
  fd_ = -1;
}

void jLogIPCServer::writeBlockLocked(const std::string& block) {
  if (fd_ < 0 || block.empty()) return;
  // Rotates before a write that would pass the limit: at limit 1000 and size 900, 100 bytes still
  // fit and 101 rotate first. An empty file takes a block of any size, as rotating would make no
  // more room. A fileLimit of 0 means no rotation.
  if (peerSet_ && peerSet_->fileLimit > 0 && fileSize_ > 0 &&
      fileSize_ + static_cast<int64_t>(block.size()) > peerSet_->fileLimit) {
    std::vector<std::string> notes;
    const std::string path = filePath_;
    closeFileLocked();
    logging::RotateLogFile(path, 0, peerSet_->oldFiles(folder_), &notes);
    filePath_ = path;
    if (!openFileLocked()) return;
  }
  if (writeAllTo(fd_, block.data(), block.size())) fileSize_ += static_cast<int64_t>(block.size());
  if (auto hook = writeHook.load()) hook(filePath_.c_str(), block.data(), block.size());
}

// ---- the client ----

jLogIPCClient& jLogIPCClient::instance() {
  // Never destroyed: the process log may offer it lines until the process ends.
  static auto* client = new jLogIPCClient();
  return *client;
}

jLogIPCClient::~jLogIPCClient() { uninitLog(); }

void jLogIPCClient::initLog(uint32_t group, std::string appName) {
  if (initialised_) return;
  initialised_ = true;
  group_ = group;
  appName_ = appName.empty() ? std::string(program_invocation_short_name) : std::move(appName);
  {
    std::lock_guard lock(mutex_);
    stopSender_ = false;
  }
  sender_ = std::thread([this] { sendLoop(); });
  // From here the log calls take() with its own lock held, and take() locks mutex_. Client code
  // must therefore not write a log line while holding mutex_: the call would come back to the same
  // lock on the same thread.
  logging::SetLogOutputDiverter(this);
  LOG_INFO_LINE << "[jLogIPCClient] initLog, log group " << group_;
}

void jLogIPCClient::uninitLog() {
  if (!initialised_) return;
  initialised_ = false;
  {
    std::lock_guard lock(mutex_);
    // Cleared first, so that new blocks are refused during the shut-down. The sender is joined
    // before the channel is dropped, since it sends through it.
    taking_ = false;
    stopSender_ = true;
  }
  wake_.notify_all();
  if (sender_.joinable()) sender_.join();
  dropChannel();
  // Hands back what was not acknowledged, to the file, and lets the file have every later line.
  logging::SetLogOutputDiverter(nullptr);
}

size_t jLogIPCClient::queuedBytes() const {
  std::lock_guard lock(mutex_);
  return pendingBytes_;
}

void jLogIPCClient::dropChannel() {
  {
    std::unique_lock lock(mutex_);
    // With live_ null the sender cannot start another send, so waiting for sendingNow_ covers the
    // last one.
    live_ = nullptr;
    // The sender may be in the middle of a send on it.
    wake_.wait(lock, [&] { return !sendingNow_; });
  }
  // Joins the channel's thread, so no acknowledgement is handled after this.
  channel_.reset();
  connected_ = false;
}

void jLogIPCClient::heartbeat() {
  if (!initialised_) return;
  // A channel without connected_ means that OnChannelError() ran. That runs on the channel's
  // thread, which dropChannel() joins, so the clean-up is left to this thread.
  if (channel_ && !connected_) {
    dropChannel();
    logging::WriteReclaimedLines();
    LOG_INFO_LINE << "[jLogIPCClient] the log service went away; this process writes its own log until it is back";
  }
  if (!channel_) {
    connect();
    if (!channel_) return;
  }
  // Said once the queue has room again, so the line itself reaches the service.
  uint64_t overflow = 0;
  {
    std::lock_guard lock(mutex_);
    // The notice waits until at most 983040 of the 1048576 bytes are in use. exchange() clears the
    // count under the lock, so lines refused later belong to the next notice.
    if (pendingBytes_ + kRoomForNotice <= kMaxQueuedBytes) overflow = std::exchange(overflowLines_, 0);
  }
  if (overflow > 0) {
    LOG_WARNING_LINE << "[jLogIPCClient] " << overflow
                     << " lines went to this process's own log while the log service lagged";
  }
}

void jLogIPCClient::connect() {
  auto channel =
      std::make_unique<CIPCChannelThread>(kLogServiceChannelName, ChannelMode::kClient, this, IPCType::kUnixSocket);
  if (!channel->IsServerGood()) {
    if (!saidAway_) {
      saidAway_ = true;
      LOG_INFO_LINE << "[jLogIPCClient] no log service answers yet; this process writes its own log meanwhile";
    }
    return;
  }
  CMXMBMessage_LogService_Hello hello;
  hello.AppName() = appName_;
  hello.LogGroup() = group_;
  auto made = hello.MakeMsg();
  // The greeting goes before anything else: the channel is connected, its reader not yet started.
  if (!made || !channel->SendMessage(std::move(made))) return;
  {
    // All this is set before Start(), whose thread may report an error at once: set afterwards, it
    // would overwrite the false that OnChannelError() stores in taking_ and connected_.
    std::lock_guard lock(mutex_);
    taking_ = true;
    inFlightBlocks_ = 0;
    live_ = channel.get();
  }
  connected_ = true;
  if (!channel->Start()) {
    std::lock_guard lock(mutex_);
    taking_ = false;
    live_ = nullptr;
    connected_ = false;
    return;
  }
  channel_ = std::move(channel);
  saidAway_ = false;
  LOG_INFO_LINE << "[jLogIPCClient] connected to the log service, log group " << group_;
}

void jLogIPCClient::sendLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      // One batch at a time: this stays false until an acknowledgement or a hand-back sets
      // inFlightBlocks_ to 0.
      return stopSender_ || (taking_ && live_ && inFlightBlocks_ == 0 && !pending_.empty());
    });
    if (stopSender_) return;
    std::string batch;
    size_t blocks = 0;
    for (const auto& block : pending_) {
      // The first block goes in whatever its size; otherwise one over 256 KiB would give an empty
      // batch again and again. Blocks are not split: after 200 KiB, one of 100 KiB waits for the
      // next batch.
      if (blocks > 0 && batch.size() + block.size() > kMaxBatchBytes) break;
      batch += block;
      ++blocks;
    }
    inFlightBlocks_ = blocks;
    const int64_t sequence = nextSeq_++;
    inFlightSeq_ = sequence;
    CIPCChannelThread* channel = live_;
    // Set under the same lock as the copy of live_, so dropChannel() sees the send and waits for
    // it. The send itself runs unlocked, so a slow one does not hold up take() and the threads
    // that log.
    sendingNow_ = true;
    lock.unlock();
    CMXMBMessage_LogService_Lines lines;
    lines.Sequence() = sequence;
    lines.Lines() = std::move(batch);
    // A batch that cannot go out stays in flight: the connection ends (a failed send closes it) and
    // the batch goes to the process's own file with the rest.
    if (auto made = lines.MakeMsg()) channel->SendMessage(std::move(made));
    lock.lock();
    sendingNow_ = false;
    wake_.notify_all();
  }
}

bool jLogIPCClient::take(std::string_view block, std::string* earlier) {
  std::lock_guard lock(mutex_);
  if (!taking_) {
    handBackLocked(earlier);
    return false;
  }
  // Refuses the block but leaves the queue for the service: with 1048000 bytes held, 576 more fit
  // and 577 do not.
  if (pendingBytes_ + block.size() > kMaxQueuedBytes) {
    overflowLines_ += countLines(block);
    return false;
  }
  pending_.emplace_back(block);
  pendingBytes_ += block.size();
  wake_.notify_all();
  return true;
}

void jLogIPCClient::reclaim(std::string* earlier) {
  std::lock_guard lock(mutex_);
  taking_ = false;
  handBackLocked(earlier);
}

// Blocks in flight are handed back too, as they were not acknowledged. Setting inFlightBlocks_ to
// 0 makes a late acknowledgement go unheeded; otherwise it would remove newer blocks.
void jLogIPCClient::handBackLocked(std::string* earlier) {
  for (auto& block : pending_) *earlier += block;
  pending_.clear();
  pendingBytes_ = 0;
  inFlightBlocks_ = 0;
}

void jLogIPCClient::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  if (type != static_cast<uint32_t>(CMXMBMessage_LogService_Ack::kNumber)) return;
  CMXMBMessage_LogService_Ack ack;
  if (!ack.ParseMsg(message.get())) return;
  std::lock_guard lock(mutex_);
  if (inFlightBlocks_ == 0 || ack.Sequence() != inFlightSeq_) return;
  // New blocks join only at the back, so the batch is still the front of the queue: with 3 of 5
  // blocks sent and 2 added since, 4 remain.
  for (size_t i = 0; i < inFlightBlocks_ && !pending_.empty(); ++i) {
    pendingBytes_ -= pending_.front().size();
    pending_.pop_front();
  }
  inFlightBlocks_ = 0;
  wake_.notify_all();
}

void jLogIPCClient::OnChannelError() {
  {
    std::lock_guard lock(mutex_);
    // Cleared before the reclaim, so that a block logged meanwhile is refused and not queued for a
    // connection that has ended. The lock is released first because reclaim() takes it.
    taking_ = false;
  }
  connected_ = false;
  // What the service did not acknowledge goes to the process's own file now, before anything newer.
  logging::WriteReclaimedLines();
}

}  // namespace mvx_ipc
