#include "platform/commonkit/ipc_channel.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"

namespace mvx_ipc {

namespace {

constexpr size_t kHeaderBytes = 8;  // length, type
// A peer that stops reading holds up a sender at most this long before the connection is dropped.
constexpr int kSendTimeoutSeconds = 5;
// The read buffer is given back once it has grown past this for a large frame.
constexpr size_t kKeptBufferBytes = 256 * 1024;

void storeU32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}
uint32_t loadU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 | static_cast<uint32_t>(in[2]) << 8 |
         in[3];
}

// A few refusal lines per second at most, so a stranger cannot fill the log.
bool refusalMayBeLogged() {
  static std::mutex mutex;
  static auto windowStart = std::chrono::steady_clock::now();
  static int inWindow = 0;
  std::lock_guard lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  if (now - windowStart >= std::chrono::seconds(1)) {
    windowStart = now;
    inWindow = 0;
  }
  return ++inWindow <= 3;
}

std::string heldBackText(uint64_t heldBack) {
  return heldBack ? ", " + std::to_string(heldBack) + " more refused" : std::string();
}

bool sendAll(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// The base of the short socket folders: the user's runtime folder when its paths leave room for the
// rest, else a folder of the user's own in /tmp.
std::string shortSocketBase() {
  // "/zeduzad-rooms-sockets" and "/" and a 16-digit hash follow.
  constexpr size_t kRoomAfterBase = 22 + 1 + 16;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && runtime[0] == '/' && std::strlen(runtime) + kRoomAfterBase <= kMaxSocketFolderBytes) {
    return std::string(runtime) + "/zeduzad-rooms-sockets";
  }
  return "/tmp/zeduzad-rooms-sockets-" + std::to_string(::geteuid());
}

// FNV-1a: stable across processes and builds, which is all a folder's name needs.
uint64_t nameHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool preparePrivateFolder(const std::string& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = folder + ": " + why;
    return false;
  };
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return fail(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fail("not a folder");
  if (st.st_uid != ::geteuid()) return fail("owned by another user");
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return fail("open to other users");
  return true;
}

}  // namespace

bool BindInChannelFolder(int fd, const sockaddr_un& address, const std::string& folder) {
  for (int attempt = 0;; ++attempt) {
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    ::umask(old);
    if (bound) return true;
    // The folder's last socket of another program went between the folder's check and this bind, and
    // that program removed the (then empty) folder: made again once.
    if (error != ENOENT || attempt > 0 || !PrepareChannelFolder(folder, nullptr)) {
      errno = error;
      return false;
    }
  }
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string SocketFolderFor(const std::string& folder) {
  if (folder.size() <= kMaxSocketFolderBytes) return folder;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(nameHash(folder)));
  return shortSocketBase() + "/" + hash;
}

std::string ChannelFolder() {
  if (const char* dir = std::getenv("ZEDUZAD_ROOMS_IPC_DIR"); dir && *dir) return SocketFolderFor(dir);
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return SocketFolderFor(std::string(runtime) + "/zeduzad-rooms-ipc");
  }
  return "/tmp/zeduzad-rooms-ipc-" + std::to_string(::geteuid());
}

bool PrepareChannelFolder(const std::string& folder, std::string* error) {
  if (folder.empty()) {
    if (error) *error = "no folder";
    return false;
  }
  const auto parent = std::filesystem::path(folder).parent_path();
  if (parent == shortSocketBase()) {
    // A short folder's parent is shared by the user's rooms, in /tmp perhaps: private as well.
    if (!preparePrivateFolder(parent.string(), error)) return false;
  } else if (!parent.empty()) {
    // Missing parents are created as usual; only the channel folder itself must be private.
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
  }
  return preparePrivateFolder(folder, error);
}

void ReleaseChannelFolder(const std::string& folder) {
  if (folder.empty() || std::filesystem::path(folder).parent_path() != shortSocketBase()) return;
  // Fails harmlessly while another socket of the room is still in it; the last one out removes it. A
  // program about to bind there meanwhile makes the folder again (see BindInChannelFolder()).
  ::rmdir(folder.c_str());
}

size_t RemoveChannelsOfEndedProcesses(const std::string& folder) {
  constexpr std::string_view kNamePrefix = "com.dova.ipc.";
  // The paths of every bound Unix socket, as the kernel lists them (the path is a line's last field).
  const auto table = platform::readSmallFile("/proc/net/unix", 16 << 20);
  if (!table) return 0;
  const auto bound = [&](const std::string& path) {
    const std::string tail = " " + path + "\n";
    return table->find(tail) != std::string::npos;
  };
  size_t removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t mark = name.rfind('_');
    if (name.compare(0, kNamePrefix.size(), kNamePrefix) != 0 || mark == std::string::npos) continue;
    const std::string digits = name.substr(mark + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    struct stat info {};
    const std::string path = entry.path().string();
    if (pid <= 0 || ::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (bound(path)) continue;
    if (::unlink(path.c_str()) == 0) {
      ++removed;
      LOG_INFO_LINE << "[IPC] removed the channel " << name << " that an ended process left";
    }
  }
  return removed;
}

bool TellSocketFailureOnce(const std::string& text) {
  // Bounded: past this many different failures the rest are not said at all.
  constexpr size_t kMostRemembered = 64;
  static std::mutex mutex;
  static std::set<std::string> said;
  {
    std::lock_guard lock(mutex);
    if (said.size() >= kMostRemembered || !said.insert(text).second) return false;
  }
  LOG_ERROR_LINE << text;
  std::fprintf(stderr, "%s\n", text.c_str());
  return true;
}

std::string CIPCChannelThread::GenChannelName(const std::string& prefix, pid_t pid) {
  return prefix + std::to_string(pid);
}

CIPCChannelThread::CIPCChannelThread(std::string name, ChannelMode mode, Channel::Listener* listener, IPCType type)
    : name_(std::move(name)), mode_(mode), listener_(listener) {
  const std::string folder = ChannelFolder();
  path_ = folder + "/" + name_;
  if (type != IPCType::kUnixSocket || !listener_ || name_.empty() || name_.size() > kMaxChannelNameBytes ||
      name_.find('/') != std::string::npos || name_ == "." || name_ == "..") {
    TellSocketFailureOnce("[CIPCChannelThread] refused channel name or type: " + std::to_string(name_.size()) +
                          " bytes");
    return;
  }
  sockaddr_un address{};
  if (!FillSocketAddress(path_, address)) {
    // The channel folder is kept short, so this takes a folder named by hand that is too long.
    TellSocketFailureOnce("[CIPCChannelThread] channel path too long: " + path_);
    return;
  }
  std::string error;
  if (mode_ == ChannelMode::kServer) {
    if (!PrepareChannelFolder(folder, &error)) {
      TellSocketFailureOnce("[CIPCChannelThread] channel folder refused: " + error);
      return;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(path_.c_str());  // a stale socket of an earlier run; the folder is ours alone
    if (!BindInChannelFolder(fd, address, folder) || ::listen(fd, 4) != 0) {
      TellSocketFailureOnce("[CIPCChannelThread] cannot listen on " + path_ + ": " + std::strerror(errno));
      ::close(fd);
      return;
    }
    listenFd_ = fd;
  } else {
    // The client checks the folder too: a channel in a folder others may change is not trusted.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return;  // no server yet
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
      TellSocketFailureOnce("[CIPCChannelThread] channel folder refused: " + folder + ": not a private folder of this user");
      return;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return;
    }
    pid_t pid = 0;
    if (!checkPeer(fd, &pid)) {
      ::close(fd);
      return;
    }
    peerPid_ = pid;
    peerFd_ = fd;
  }
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CIPCChannelThread::~CIPCChannelThread() { Stop(); }

int CIPCChannelThread::IsServerGood() const {
  if (wakeFd_ < 0) return 0;
  return mode_ == ChannelMode::kServer ? (listenFd_ >= 0 ? 1 : 0) : (peerFd_.load() >= 0 ? 1 : 0);
}

bool CIPCChannelThread::Start() {
  if (!IsServerGood() || thread_.joinable() || stopping_) return false;
  thread_ = std::thread([this] { run(); });
  return true;
}

bool CIPCChannelThread::checkPeer(int fd, pid_t* pid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  if (credentials.uid != ::geteuid()) {
    if (refusalMayBeLogged()) {
      LOG_WARNING_LINE << "[CIPCChannelThread] refused a peer of user " << credentials.uid << " on " << name_;
    }
    return false;
  }
  if (mode_ == ChannelMode::kServer && expectedPeerPid_ > 0 && credentials.pid != expectedPeerPid_) {
    if (refusalMayBeLogged()) {
      LOG_WARNING_LINE << "[CIPCChannelThread] refused process " << credentials.pid << " on " << name_ << ", expected "
                       << expectedPeerPid_;
    }
    return false;
  }
  *pid = credentials.pid;
  struct timeval timeout {
    kSendTimeoutSeconds, 0
  };
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  return true;
}

void CIPCChannelThread::run() {
  if (mode_ == ChannelMode::kClient) {
    listener_->OnChannelConnected(peerPid_);
    readPeer();
    return;
  }
  while (!stopping_) {
    if (!acceptPeer()) return;
    listener_->OnChannelConnected(peerPid_);
    readPeer();
  }
}

bool CIPCChannelThread::acceptPeer() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents) return false;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    pid_t pid = 0;
    if (!checkPeer(fd, &pid)) {
      ::close(fd);
      continue;
    }
    std::lock_guard lock(sendMutex_);
    peerPid_ = pid;
    peerFd_ = fd;
    return true;
  }
  return false;
}

std::optional<uint64_t> CIPCChannelThread::frameFaultLine() {
  const auto now = std::chrono::steady_clock::now();
  if (lastFaultLine_ && now - *lastFaultLine_ < std::chrono::seconds(1)) {
    ++faultsNotLogged_;
    return std::nullopt;
  }
  lastFaultLine_ = now;
  return std::exchange(faultsNotLogged_, 0);
}

void CIPCChannelThread::readPeer() {
  std::string buffer;
  uint8_t chunk[64 * 1024];
  while (!stopping_) {
    pollfd fds[2] = {{peerFd_.load(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // While part of a frame is here, the rest must keep coming: a peer that stops in the middle of
    // a frame would otherwise hold this thread and the connection for good.
    const int ready = ::poll(fds, 2, buffer.empty() ? -1 : frameStallMs_);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      if (auto heldBack = frameFaultLine()) {
        LOG_WARNING_LINE << "[CIPCChannelThread] frame stalled after " << buffer.size() << " bytes on " << name_
                         << heldBackText(*heldBack);
      }
      break;
    }
    if (fds[1].revents) return;  // stopping: the listener hears nothing more
    ssize_t n = ::recv(fds[0].fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    buffer.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(n));
    bool bad = false;
    size_t at = 0;
    // The length is checked as soon as it is there, so a frame that can never be whole ends the
    // connection at once instead of holding it open.
    while (buffer.size() - at >= 4) {
      const auto* head = reinterpret_cast<const uint8_t*>(buffer.data() + at);
      const uint32_t length = loadU32(head);
      if (length < 4 || length - 4 > kMaxMessageBytes) {
        if (auto heldBack = frameFaultLine()) {
          LOG_WARNING_LINE << "[CIPCChannelThread] frame of " << length << " bytes refused on " << name_
                           << heldBackText(*heldBack);
        }
        bad = true;
        break;
      }
      if (buffer.size() - at < 4 + size_t{length}) break;
      const uint32_t type = loadU32(head + 4);
      auto message =
          std::make_unique<Kit::KitMQ_Msg>(static_cast<int32_t>(type), buffer.substr(at + kHeaderBytes, length - 4));
      at += 4 + size_t{length};
      listener_->OnMessageReceived(std::move(message), type);
    }
    buffer.erase(0, at);
    if (bad) break;
    // After a large frame the buffer would keep its megabytes for the rest of the connection.
    if (buffer.capacity() > kKeptBufferBytes && buffer.size() <= kKeptBufferBytes) {
      std::string(buffer).swap(buffer);
      ::malloc_trim(0);
    }
  }
  if (stopping_) return;
  dropPeer();
  listener_->OnChannelError();
}

void CIPCChannelThread::dropPeer() {
  std::lock_guard lock(sendMutex_);
  int fd = peerFd_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

int CIPCChannelThread::SendMessage(std::unique_ptr<Kit::KitMQ_Msg> message) {
  if (!message || message->GetDataLen() > kMaxMessageBytes) return 0;
  std::lock_guard lock(sendMutex_);
  const int fd = peerFd_.load();
  if (fd < 0) return 0;
  uint8_t header[kHeaderBytes];
  storeU32(header, static_cast<uint32_t>(message->GetDataLen() + 4));
  storeU32(header + 4, static_cast<uint32_t>(message->GetMsgNumber()));
  if (!sendAll(fd, header, sizeof header) || !sendAll(fd, message->GetData(), message->GetDataLen())) {
    // A peer that does not take its messages loses the connection; the reader reports it.
    ::shutdown(fd, SHUT_RDWR);
    return 0;
  }
  return 1;
}

void CIPCChannelThread::Stop() {
  if (stopping_.exchange(true)) return;
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  dropPeer();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.c_str());
    ReleaseChannelFolder(std::filesystem::path(path_).parent_path().string());
  }
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
}

}  // namespace mvx_ipc
