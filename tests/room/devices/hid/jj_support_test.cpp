// The library's thread layer, serial queue, audio-device helpers and trace sink.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "hid_test_support.h"
#include "platform/system/path_resolver.h"
#include "room/devices/hid/jj_audio_device.h"
#include "room/devices/hid/jj_serial_queue.h"
#include "room/devices/hid/jj_thread.h"
#include "room/devices/hid/jj_trace.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

// Exercises the small building blocks under the HID library: thread, lock, condition and clock
// wrappers, the serial queue, the lookup and muting of audio devices by name, and the local trace
// file. The thread and queue tests steer real threads with flags and locks instead of sleeps, so
// their outcome does not hang on timing. The clock and trace tests replace process-wide state,
// namely the clock, the path root and HOME, and have to put it back before they end.
TEST(JJThreadTest, AThreadRunsItsFunctionAndIsJoinedOnClose) {
  std::atomic<int> runs{0};
  JJ::CSimpleThread thread;
  EXPECT_FALSE(thread.IsCreated());
  // It captures nothing, so it converts to a plain function pointer; the counter travels through
  // the void pointer.
  auto body = [](void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); };
  ASSERT_TRUE(thread.Create(body, &runs, "test"));
  EXPECT_TRUE(thread.IsCreated());
  ASSERT_TRUE(thread.Create(body, &runs, "test")) << "joins the first, starts the second";
  thread.Close();
  EXPECT_FALSE(thread.IsCreated());
  // Exact without any waiting, because both threads have been joined by now.
  EXPECT_EQ(runs.load(), 2);
  EXPECT_FALSE(thread.Create(nullptr, nullptr, "test"));
}

TEST(JJThreadTest, TheConditionWakesAWaiterAndTimesOut) {
  JJ::CCriticalSection lock;
  JJ::CConditionVariable condition;
  bool ready = false;
  JJ::CSimpleThread waker;
  // Bundles what the waker needs behind one void pointer. It lives on this stack, so the thread
  // must be closed before the test returns.
  struct Shared {
    JJ::CCriticalSection* lock;
    JJ::CConditionVariable* condition;
    bool* ready;
  } shared{&lock, &condition, &ready};
  {
    // Taken before the waker starts: the waker cannot set the flag until SleepCS gives the lock
    // up, so the wake-up cannot slip in between the check and the sleep.
    std::lock_guard guard(lock);
    ASSERT_TRUE(waker.Create(
        [](void* p) {
          auto* s = static_cast<Shared*>(p);
          std::lock_guard inner(*s->lock);
          *s->ready = true;
          s->condition->Wake();
        },
        &shared, "waker"));
    while (!ready) condition.SleepCS(lock);
  }
  // Joined only after the guard's block has ended, as the waker may still need the lock to finish.
  waker.Close();
  EXPECT_TRUE(ready);

  std::lock_guard guard(lock);
  EXPECT_FALSE(condition.SleepCS(lock, 0)) << "nobody wakes it: the time runs out";
  lock.Enter();  // the lock is recursive
  lock.Leave();
}

TEST(JJThreadTest, ClockReadingsFollowTheProcessClock) {
  platform::ManualClock clock;
  platform::setClock(&clock);
  clock.setWallNow(platform::wallTimeFromMilliseconds(1500));  // 1970-01-01 00:00:01.5
  // NTP counts from 1900, which is 2208988800 seconds before 1970. At 1.5 s the upper half is
  // therefore 2208988801, and half a second is half of 2^32, or 0x80000000, in the lower half.
  EXPECT_EQ(JJ::GetCurrentNTPTime(), (uint64_t{2208988801} << 32) | 0x80000000u);
  JJ::CLRTickTime low;
  JJ::CHRTickTime high;
  low.Init();
  high.Init();
  const uint32_t before = low.MillisecondTimestamp();
  clock.step(std::chrono::milliseconds(250));
  // Only the difference is compared, so the test does not depend on where the tick count starts.
  EXPECT_EQ(low.MillisecondTimestamp() - before, 250u);
  EXPECT_EQ(high.MillisecondTimestamp(), low.MillisecondTimestamp());
  // The manual clock is a local, so the process must stop pointing to it before it goes away.
  platform::setClock(nullptr);
}

// Item 0 spins until released, which keeps items 1 to 3 waiting behind it while the queue is
// closed.
TEST(JJSerialQueueTest, RunsWorkInOrderAndClosingDropsWhatHasNotStarted) {
  JJ::CSerialQueue queue("SendStateQueue");
  ASSERT_TRUE(queue.IsRunning());
  EXPECT_EQ(queue.Label(), "SendStateQueue");
  std::mutex mutex;
  std::vector<int> order;
  // The first item holds the queue until the test has queued the rest and closes it.
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  queue.async([&] {
    started = true;
    while (!release) std::this_thread::yield();
    std::lock_guard guard(mutex);
    order.push_back(0);
  });
  for (int i = 1; i <= 3; ++i) {
    queue.async([&, i] {
      std::lock_guard guard(mutex);
      order.push_back(i);
    });
  }
  while (!started) std::this_thread::yield();
  // The running item is no longer counted, which is why four items give three pending.
  EXPECT_EQ(queue.Pending(), 3u);
  // Close waits for the running item, and that item waits for this test. Called on this thread it
  // would never return.
  std::thread closer([&] { queue.Close(); });
  while (queue.Pending() != 0) std::this_thread::yield();
  // Released only once the pending count is zero; any earlier and the worker could still pick up
  // item 1.
  release = true;
  closer.join();
  EXPECT_EQ(order, std::vector<int>{0}) << "the running item finished, the queued ones were dropped";
  // Work given after Close is dropped, so the list can be read without the lock.
  queue.async([&] { order.push_back(9); });
  EXPECT_EQ(order, std::vector<int>{0});
}

TEST(JJSerialQueueTest, RunsEverythingGivenWhileOpen) {
  std::vector<int> order;
  std::mutex mutex;
  std::condition_variable done;
  {
    JJ::CSerialQueue queue("q");
    for (int i = 0; i < 100; ++i) {
      queue.async([&, i] {
        std::lock_guard guard(mutex);
        order.push_back(i);
        done.notify_all();
      });
    }
    // Declared after the queue and so released before the queue is destroyed; otherwise an item
    // waiting for the lock could block the shutdown.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() == 100; }));
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

// The return value only says whether the list could be read: zero also comes back when no name
// matches. A caller has to preset the ID and see whether it changed, as done here with 99.
TEST(JJAudioDeviceTest, FindsTheFirstDeviceWhoseNameContainsTheName) {
  FakeAudioDevices audio;
  uint32_t id = 99;
  audio.listReadable = false;
  EXPECT_NE(JJ::GetAudioDeviceIDByName(audio, JJ::RevolabsName, &id), 0);
  audio.listReadable = true;
  EXPECT_NE(JJ::GetAudioDeviceIDByName(audio, JJ::RevolabsName, &id), 0) << "an empty list";
  audio.devices = {{3, "Built-in Microphone"}, {7, "Revolabs FLX"}, {8, "Revolabs Second"}};
  EXPECT_EQ(JJ::GetAudioDeviceIDByName(audio, "Jabra", &id), 0);
  EXPECT_EQ(id, 99u) << "no match leaves the ID";
  EXPECT_EQ(JJ::GetAudioDeviceIDByName(audio, "revolabs", &id), 0);
  EXPECT_EQ(id, 99u) << "case-sensitive";
  EXPECT_EQ(JJ::GetAudioDeviceIDByName(audio, JJ::RevolabsName, &id), 0);
  EXPECT_EQ(id, 7u);
  // Names are read 127 bytes long: a match beyond that is not seen.
  audio.devices = {{5, std::string(127, 'x') + "Revolabs"}};
  id = 99;
  EXPECT_EQ(JJ::GetAudioDeviceIDByName(audio, JJ::RevolabsName, &id), 0);
  EXPECT_EQ(id, 99u);
}

// Reading and setting fail in opposite ways: a mute that cannot be read, or a device not found,
// counts as muted, while a failed set returns false.
TEST(JJAudioDeviceTest, MutesTheInputWhereItCan) {
  FakeAudioDevices audio;
  audio.devices = {{7, "Revolabs FLX"}};
  EXPECT_TRUE(JJ::AudioDeviceIsMute(audio, JJ::RevolabsName)) << "an unreadable mute counts as muted";
  EXPECT_TRUE(JJ::MuteAudioDevice(audio, JJ::RevolabsName, false));
  EXPECT_FALSE(JJ::AudioDeviceIsMute(audio, JJ::RevolabsName));
  EXPECT_TRUE(JJ::MuteAudioDevice(audio, JJ::RevolabsName, true));
  EXPECT_TRUE(JJ::AudioDeviceIsMute(audio, JJ::RevolabsName));
  EXPECT_FALSE(JJ::MuteAudioDeviceByID(audio, 0, true));
  EXPECT_FALSE(JJ::MuteAudioDevice(audio, "Jabra", true)) << "no device matched";
  EXPECT_TRUE(JJ::AudioDeviceIsMute(audio, "Jabra"));
  audio.settable = false;
  EXPECT_FALSE(JJ::MuteAudioDevice(audio, JJ::RevolabsName, false));
  audio.hasMute = false;
  EXPECT_TRUE(JJ::AudioDeviceIsMute(audio, JJ::RevolabsName));
  // Just two writes reached the device layer. The calls with ID 0, with an unmatched name and with
  // a mute that cannot be set were turned down before that.
  EXPECT_EQ(audio.setCalls, (std::vector<std::pair<uint32_t, bool>>{{7, false}, {7, true}}));
}

TEST(JJTraceTest, TheLocalTraceAppendsLinesToTheUsersLog) {
  TempFolder folder("jjtrace");
  auto& paths = platform::sys::PathResolver::shared();
  const std::string previousRoot = paths.root();
  const char* previousHome = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may not survive the setenv below. Later the
  // pointer is only tested for null.
  const std::string savedHome = previousHome ? previousHome : "";
  paths.setRoot(folder.root());
  setenv("HOME", "/home/room", 1);
  platform::ManualClock clock;
  clock.setTimeZone("UTC");
  clock.setWallNow(platform::wallTimeFromSeconds(0));
  platform::setClock(&clock);

  ASSERT_NE(JJ::g_pExternalTraceObserver, nullptr);
  EXPECT_EQ(JJ::g_ulTraceLevel, ~0UL);
  EXPECT_EQ(JJ::g_ulTraceModule, ~0UL);
  const std::string path = JJ::CLocalTrace::LogFilePath();
  EXPECT_EQ(path, folder.root() + "/home/room/Library/Logs/jjhost.log");
  JJ::g_pExternalTraceObserver->OnTrace(0, JJ::kTraceWarning, "device gone", 11);
  // The last argument is the text length, so just "odd" is written. Level 3 has no word of its own
  // and is logged as a blank.
  JJ::g_pExternalTraceObserver->OnTrace(0, 3, "odd level", 3);

  std::ifstream in(path);
  std::string first;
  std::string second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_NE(first.find("\t[WARNING]\tdevice gone"), std::string::npos) << first;
  EXPECT_NE(second.find("\t \todd"), std::string::npos) << second;
  EXPECT_STREQ(JJ::CLocalTrace::LevelWord(JJ::kTraceDebug), "[DEBUG]");
  EXPECT_STREQ(JJ::CLocalTrace::LevelWord(JJ::kTraceInfo), "[INFO]");
  EXPECT_STREQ(JJ::CLocalTrace::LevelWord(JJ::kTraceError), "[ERROR]");

  platform::setClock(nullptr);
  paths.setRoot(previousRoot);
  // An unset HOME is removed again instead of being left as an empty string, which other code
  // could tell apart.
  if (previousHome) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace
}  // namespace room::test
