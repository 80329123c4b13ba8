#include "room/daemonlink/daemon_port_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace room {

namespace {

// A port number and a line end fit easily; anything longer is not a port file.
constexpr size_t kMaxPortFileBytes = 32;

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The decimal number 1..65535 in text (white space around it allowed), or "" when there is none.
std::string portNumber(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  if (begin == end || end - begin > 5 + 5) return "";  // a few leading zeros at most
  long value = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return "";
    value = value * 10 + (text[i] - '0');
    if (value > 65535) return "";
  }
  if (value < 1) return "";
  return std::to_string(value);
}

DaemonPortFileReading unreadable(const std::string& reason) {
  return {DaemonPortFileReading::Status::kUnreadable, "", reason};
}

DaemonPortFileReading refused(const std::string& reason) {
  return {DaemonPortFileReading::Status::kRefused, "", reason};
}

}  // namespace

DaemonPortFileReading readDaemonPortFile(const std::string& path, uid_t trustedOwner) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return unreadable("not a file path");
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);

  // The folder is opened once and the file looked up in that very folder, so nothing can be swapped
  // between the checks and the read. O_NOFOLLOW: a symbolic link planted under either name fails
  // (ELOOP) instead of leading the read elsewhere.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    if (errno == ENOENT) return {};
    if (errno == ELOOP || errno == ENOTDIR) return refused("the folder is not a real folder");
    return unreadable(std::strerror(errno));
  }
  FdCloser dirCloser{dirFd};
  struct stat st {};
  if (::fstat(dirFd, &st) != 0) return unreadable(std::strerror(errno));
  if (st.st_uid != trustedOwner) return refused("the folder is not owned by root");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refused("others may write the folder");

  // O_NONBLOCK: a planted FIFO cannot hang the main thread.
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    if (errno == ELOOP) return refused("the file is a symbolic link");
    return unreadable(std::strerror(errno));
  }
  FdCloser closer{fd};

  if (::fstat(fd, &st) != 0) return unreadable(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refused("not a regular file");
  if (st.st_uid != trustedOwner) return refused("the file is not owned by root");
  if (st.st_nlink != 1) return refused("the file has more than one link");
  if (st.st_size > static_cast<off_t>(kMaxPortFileBytes)) return refused("the file is too large");

  char buffer[kMaxPortFileBytes + 1];
  size_t have = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + have, sizeof(buffer) - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unreadable(std::strerror(errno));
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
    if (have > kMaxPortFileBytes) return refused("the file is too large");
  }
  std::string port = portNumber(std::string(buffer, have));
  if (port.empty()) return refused("no port number from 1 to 65535 in the file");
  return {DaemonPortFileReading::Status::kPort, port, ""};
}

}  // namespace room
