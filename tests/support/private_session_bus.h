#pragma once

// A D-Bus session bus daemon of the test's own, so no test reaches the desktop's session bus
// whatever the environment it runs in. The daemon starts with the object and ends with it; its
// address is empty when it could not start.
//
//   room::test::PrivateSessionBus bus;
//   auto center = platform::DistributedNotificationCenter::connect(bus.address());

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/child_program.h"

namespace room::test {

class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The copy on descriptor 3 is inherited by the daemon (dup2 onto itself would keep close-on-exec).
      if (fds[1] == 3) {
        ::fcntl(3, F_SETFD, 0);
      } else {
        ::dup2(fds[1], 3);
      }
      // The services the bus starts on demand (the desktop's accessibility bus, which the web engine
      // asks for) inherit its output and may outlive it: handed the test's output, they would keep
      // the test runner waiting for its end.
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
      }
      const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3", nullptr};
      ::execvp(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    // A signal to this process (a child of the test's ending) interrupts the read; it goes on.
    char c = 0;
    for (;;) {
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1 || c == '\n') break;
      address_ += c;
    }
    ::close(fds[0]);
  }
  ~PrivateSessionBus() {
    if (pid_ <= 0) return;
    endChild(pid_);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// While it lives, what the process reaches as its session bus is `address` (the room in process
// reaches that bus); the address it had comes back when it goes.
class SessionBusAddressForTheRoom {
 public:
  explicit SessionBusAddressForTheRoom(const std::string& address) {
    if (const char* was = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = was;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SessionBusAddressForTheRoom() {
    if (previous_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }
  SessionBusAddressForTheRoom(const SessionBusAddressForTheRoom&) = delete;
  SessionBusAddressForTheRoom& operator=(const SessionBusAddressForTheRoom&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace room::test
