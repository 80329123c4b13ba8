#pragma once

// A test that ends a program with a fatal signal on purpose (kill(pid, SIGSEGV), a child that
// raises it) expects the end the system gives it: status 128 + the signal, after the program's own
// handlers (its crash report, its log's last lines) have passed the signal on. In a sanitizer's build
// the sanitizer takes SIGSEGV, SIGBUS, SIGFPE and SIGILL for faults of the program: it reports them
// and exits with status 1, so the crash a test made looks like an ordinary failing exit. These leave
// those signals to the program and the system, in every build:
//
//   start(args, nullptr, room::test::fatalSignalsToTheSystemEnvironment());

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace room::test {

// The sanitizers' options that leave the fatal signals alone, added to any the environment has.
inline std::vector<std::pair<std::string, std::string>> fatalSignalsToTheSystemEnvironment() {
  static constexpr const char* kUnhandled = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
  std::vector<std::pair<std::string, std::string>> environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* given = std::getenv(name);
    environment.emplace_back(name, given && *given ? std::string(given) + ":" + kUnhandled : kUnhandled);
  }
  return environment;
}

// Whether this build's sanitizer takes SIGSEGV and the like for faults. A child forked from a test
// program keeps the handlers the program started with, so there only an exec'd program can be given
// the options above.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerTakesFaultSignals = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerTakesFaultSignals = true;
#else
inline constexpr bool kSanitizerTakesFaultSignals = false;
#endif
#else
inline constexpr bool kSanitizerTakesFaultSignals = false;
#endif

}  // namespace room::test
