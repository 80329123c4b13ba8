// The player's stand-ins for GLib's g_thread_new and g_main_loop_run: the web engine's view thread
// (named as the engine names it) is running its main loop when its creation returns, so the engine's
// first page never asks it for a view before its context exists; any other thread starts as GLib
// starts it. The threads here make their context late on purpose, as a busy machine would.
#include <gtest/gtest.h>

#ifdef SIGNAGE_HAVE_GSTREAMER

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "signage/web_engine_thread_guard.h"
#include "support/real_time_wait.h"

namespace room::test {
namespace {

struct LateLoop {
  std::atomic<GMainContext*> context{nullptr};
  std::atomic<GMainLoop*> loop{nullptr};
};

gpointer runLateLoop(gpointer data) {
  auto& late = *static_cast<LateLoop*>(data);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  g_main_context_push_thread_default(context);
  late.loop = loop;
  late.context = context;
  g_main_loop_run(loop);
  g_main_context_pop_thread_default(context);
  g_main_loop_unref(loop);
  g_main_context_unref(context);
  return nullptr;
}

TEST(WebEngineThreadGuardTest, TheEnginesViewThreadHasItsContextWhenItsCreationReturns) {
  const struct {
    const char* name;
    bool waited;
  } cases[] = {{"WPEContextThread", true}, {"pool-worker", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LateLoop late;
    const int waitedBefore = JRWebEngineThreadGuard::engineThreadsWaitedFor();
    GThread* thread = g_thread_new(c.name, &runLateLoop, &late);
    // What the engine's start reads right after making its thread.
    EXPECT_EQ(late.context.load() != nullptr, c.waited);
    EXPECT_EQ(JRWebEngineThreadGuard::engineThreadsWaitedFor() - waitedBefore, c.waited ? 1 : 0);
    while (!late.loop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A request attached to the thread's context is taken by its loop.
    std::atomic<bool> ran{false};
    GSource* request = g_idle_source_new();
    g_source_set_callback(
        request,
        [](gpointer data) -> gboolean {
          static_cast<std::atomic<bool>*>(data)->store(true);
          return G_SOURCE_REMOVE;
        },
        &ran, nullptr);
    g_source_attach(request, late.context.load());
    g_source_unref(request);
    EXPECT_TRUE(waitInRealTime([&] { return ran.load(); }, std::chrono::seconds(30)));
    g_main_loop_quit(late.loop.load());
    g_thread_join(thread);
  }
}

}  // namespace
}  // namespace room::test

#endif
