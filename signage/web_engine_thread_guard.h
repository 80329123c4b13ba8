#pragma once

// Makes the web engine's first page of a process come up (see web_engine_thread_guard.cpp): the
// engine's view thread has its main context before any page asks it for a view. Linked into every
// program that renders pages (signage_core brings it, and exports the two GLib entry points it
// stands in for from the executable).
class JRWebEngineThreadGuard {
 public:
  // How many times a start of the engine's view thread waited for the thread's loop (at most once a
  // process: the engine makes one such thread). The page code asks it, which also links the guard in.
  static int engineThreadsWaitedFor();
};
