#pragma once

// The address sanitizer's settings the room's programs start with in a sanitizer build; ASAN_OPTIONS
// given at run time add to them and win. An executable defines the sanitizer's hook with them (a hook
// in a shared library is not seen); the host, the companions that load libraries at run time and
// every test executable do:
//
//   extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }
//
// intercept_tls_get_addr=0: these programs load libraries with thread-local variables at run time
// (the room module, the web engine's and the call module's libraries), whose blocks the sanitizer
// of GCC 12 follows through its stand-in for __tls_get_addr. That stand-in takes a block that starts
// 16 bytes past a page boundary (which a block from malloc does now and then) for one that carries
// the header of a C library older than 2.25, and reads the block's place and size from the two words
// before it. The leak check at the end of the process then scans that made-up range, and its tracer
// dies on it ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"): a process
// that leaked nothing fails, at random, more often the more it allocated. Without the stand-in the
// leak check does not scan those blocks: memory kept only in a loaded library's thread-local
// variable would read as leaked (the room keeps none there).

namespace platform {

inline constexpr char kSanitizerDefaultOptions[] = "intercept_tls_get_addr=0";

}  // namespace platform
