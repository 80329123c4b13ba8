// The web engine's GStreamer source makes one thread per process for the views of all its pages, and
// the first page's start asks that thread to build the page's view right after creating it. The source
// (gst-plugins-bad 1.22, as in Debian 12) waits for the thread's main context on a flag it never
// initialises: when the flag's memory happens not to be zero, the start does not wait, and the request
// goes to the process's default main context instead of the thread's own. Nothing runs that context
// in the player, so the first page of the process never comes up; its streaming thread waits for ever.
// A later page's request finds the context made and works, so the first play of a page ran into the
// fresh-engine limit (45 s) and took about 75 s to its first picture, while later ones took under 1 s.
//
// The player's own g_thread_new and g_main_loop_run (the executable's, exported so the engine's plugin
// finds them first) close that gap: when the plugin makes its thread, its start waits until the
// thread runs its main loop, so the context exists before any view is asked of it. Every other thread
// and loop of the process passes straight through to GLib.
#include "signage/web_engine_thread_guard.h"

#include <dlfcn.h>
#include <glib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The name the plugin gives its thread.
constexpr const char* kEngineThreadName = "WPEContextThread";
// A plugin whose thread never runs a loop (another version) costs its first start this once.
constexpr std::chrono::seconds kLoopWait{10};

struct LoopStart {
  std::mutex lock;
  std::condition_variable changed;
  bool running = false;
};

struct EngineThread {
  GThreadFunc func;
  gpointer data;
  std::shared_ptr<LoopStart> start;
};

// Set on the engine's thread until it runs its loop.
thread_local std::shared_ptr<LoopStart> tEngineLoopStart;

std::atomic<int> gEngineThreadsWaited{0};

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

gpointer runEngineThread(gpointer data) {
  std::unique_ptr<EngineThread> thread(static_cast<EngineThread*>(data));
  tEngineLoopStart = thread->start;
  return thread->func(thread->data);
}

}  // namespace

extern "C" {

GThread* g_thread_new(const gchar* name, GThreadFunc func, gpointer data) {
  using ThreadNew = GThread* (*)(const gchar*, GThreadFunc, gpointer);
  static const ThreadNew real = next<ThreadNew>("g_thread_new");
  if (!name || std::strcmp(name, kEngineThreadName) != 0) return real(name, func, data);
  auto start = std::make_shared<LoopStart>();
  GThread* thread = real(name, &runEngineThread, new EngineThread{func, data, start});
  std::unique_lock<std::mutex> hold(start->lock);
  if (start->changed.wait_for(hold, kLoopWait, [&] { return start->running; })) ++gEngineThreadsWaited;
  return thread;
}

void g_main_loop_run(GMainLoop* loop) {
  using LoopRun = void (*)(GMainLoop*);
  static const LoopRun real = next<LoopRun>("g_main_loop_run");
  if (tEngineLoopStart) {
    // The thread's context and loop are made: the views may be asked of it from now on (its requests
    // are taken when the loop below looks at its context).
    const std::shared_ptr<LoopStart> start = std::move(tEngineLoopStart);
    std::lock_guard<std::mutex> hold(start->lock);
    start->running = true;
    start->changed.notify_all();
  }
  real(loop);
}

}  // extern "C"

int JRWebEngineThreadGuard::engineThreadsWaitedFor() { return gEngineThreadsWaited.load(); }
