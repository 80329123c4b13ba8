/*
 * Checks that observers can be added and removed while a post is being delivered, that names
 * filter delivery, and that queued notifications arrive later. Callbacks capture test locals by
 * reference and count their calls, so each expectation compares a counter after a known number of
 * posts. The addresses of local ints serve only as owner keys for removal.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/manual_time.h"

namespace {

using room::test::ManualTimeTest;

class NotificationCenterTest : public ManualTimeTest {
 protected:
  platform::NotificationCenter center;
};

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAgain) {
  int first = 0, second = 0;
  int ownerA = 0, ownerB = 0;
  center.addObserver(&ownerA, "Noti_X", [&](const platform::Notification&) {
    ++first;
    // A was added first, so this removal lands while the same post still has B ahead of it; second
    // must stay 0 even for that first post.
    center.removeObserver(&ownerB);
  });
  center.addObserver(&ownerB, "Noti_X", [&](const platform::Notification&) { ++second; });
  center.post("Noti_X");
  center.post("Noti_X");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndAddAnotherWhileItIsCalled) {
  int owner = 0, later = 0;
  auto state = std::make_shared<int>(0);
  long aliveDuringCall = 0;
  int addedCalls = 0;
  center.addObserver(&owner, "Noti_X", [&, state](const platform::Notification&) {
    center.removeObserver(&owner);
    // One count is the local pointer, the other the callback's capture. A callback destroyed by
    // its own removal would give 1 here.
    aliveDuringCall = state.use_count();  // the running callback still holds what it captured
    center.addObserver(&later, "Noti_X", [&](const platform::Notification&) { ++addedCalls; });
  });
  center.post("Noti_X");
  EXPECT_EQ(aliveDuringCall, 2);
  EXPECT_EQ(state.use_count(), 1);  // freed once the post is over
  EXPECT_EQ(addedCalls, 0);         // added during the post: called from the next one on
  center.post("Noti_X");
  EXPECT_EQ(addedCalls, 1);
  EXPECT_EQ(center.observerCount("Noti_X"), 1u);
}

TEST_F(NotificationCenterTest, DeliversOnlyMatchingNamesWithUserInfo) {
  int owner = 0;
  int64_t seen = 0;
  center.addObserver(&owner, "Noti_Y",
                     [&](const platform::Notification& n) { seen = platform::valueFor(n.userInfo, "wparam").asInt(); });
  center.post("Noti_Other", nullptr, {{"wparam", 1}});
  center.post("Noti_Y", nullptr, {{"wparam", 42}});
  EXPECT_EQ(seen, 42);
  center.removeObserver(&owner, "Noti_Y");
  EXPECT_EQ(center.observerCount("Noti_Y"), 0u);
}

TEST_F(NotificationCenterTest, QueuedNotificationsPostLaterAndCoalesceByName) {
  // The queue delivers through the shared center, not the fixture's, so the observer must be
  // removed before the locals it captures go out of scope.
  auto& defaultCenter = platform::NotificationCenter::defaultCenter();
  int owner = 0, count = 0;
  defaultCenter.addObserver(&owner, "Noti_Q", [&](const platform::Notification&) { ++count; });
  auto& queue = platform::NotificationQueue::defaultQueue();
  queue.enqueue(platform::Notification{"Noti_Q", nullptr, {}}, platform::NotificationQueue::Coalescing::OnName);
  queue.enqueue(platform::Notification{"Noti_Q", nullptr, {}}, platform::NotificationQueue::Coalescing::OnName);
  // Without a coalescing argument this one is kept apart: the two above merge into one post, this
  // adds another, giving 2.
  queue.enqueue(platform::Notification{"Noti_Q", nullptr, {}});
  EXPECT_EQ(count, 0);
  advance(std::chrono::milliseconds(0));
  EXPECT_EQ(count, 2);
  defaultCenter.removeObserver(&owner);
}

}  // namespace
