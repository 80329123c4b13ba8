/*
 * Checks that an observer list keeps its order and tolerates being changed from inside its own
 * walk. Each probe appends its name to a shared log and then runs an optional hook, which is where
 * a test adds, removes, clears or walks again. The log's exact sequence shows who was called and
 * when.
 */
#include "platform/foundation/observer_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Probe {
  std::string name;
  std::vector<std::string>* calls;
  std::function<void()> onCall;
  void notify() {
    // Logged before the hook runs, so a nested walk's entries follow the name of the probe that
    // started it.
    calls->push_back(name);
    if (onCall) onCall();
  }
};

class ObserverListTest : public ::testing::Test {
 protected:
  void walk() {
    list_.forEach([](Probe* p) { p->notify(); });
  }
  std::vector<std::string> calls_;
  Probe a_{"a", &calls_, {}};
  Probe b_{"b", &calls_, {}};
  Probe c_{"c", &calls_, {}};
  platform::ObserverList<Probe> list_;
};

TEST_F(ObserverListTest, CallsInOrderOfAdditionAndIgnoresDuplicatesAndNull) {
  list_.add(&a_);
  list_.add(&b_);
  list_.add(&a_);
  list_.add(nullptr);
  walk();
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list_.size(), 2u);
}

TEST_F(ObserverListTest, AnObserverRemovedDuringAWalkIsNotCalledAgain) {
  list_.add(&a_);
  list_.add(&b_);
  list_.add(&c_);
  // b sits between a and c, so the walk has to pass over the removed entry without also missing c.
  a_.onCall = [&] { list_.remove(&b_); };
  walk();
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(list_.contains(&b_));
  EXPECT_EQ(list_.size(), 2u);
}

TEST_F(ObserverListTest, AnObserverThatRemovesItselfLeavesTheOthersCalled) {
  list_.add(&a_);
  list_.add(&b_);
  a_.onCall = [&] { list_.remove(&a_); };
  walk();
  walk();
  // The first walk gives a, b although a has just left; the second gives only b.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(ObserverListTest, AnObserverAddedDuringAWalkIsCalledFromTheNextWalkOn) {
  list_.add(&a_);
  a_.onCall = [&] { list_.add(&b_); };
  walk();
  EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
  walk();
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(ObserverListTest, NestedWalksAndClearDuringAWalk) {
  list_.add(&a_);
  list_.add(&b_);
  bool nested = false;
  a_.onCall = [&] {
    // The inner walk calls a again; without this guard it would recurse without end.
    if (nested) return;
    nested = true;
    walk();  // a, b inside the outer walk
  };
  b_.onCall = [&] { list_.clear(); };
  walk();
  // Outer a, inner a and b (b clears the list), and the outer walk stops calling.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_TRUE(list_.empty());
}

}  // namespace
