// Which connections a server keeps when peers ask for more places than it has: a peer at its limit
// gives up its own oldest waiting connection, a full server takes a place only from a peer that holds
// clearly more, and a connection being answered keeps its place.

#include "engine/sim/connection_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

using engine::sim::ConnectionPlaces;

// One step of a case: a newcomer of `peer` ("A"), marking the n-th admitted connection (counted from 0
// in the case) as answered ("answer") or closed ("release").
struct Step {
  std::string what;  // a peer's name, "answer" or "release"
  int expect = 0;    // for a newcomer: -2 refused, -1 a free place, n: displaces the n-th admitted
  int which = 0;     // for "answer" and "release"
};

constexpr int kRefused = -2;
constexpr int kFree = -1;

struct Case {
  const char* name;
  ConnectionPlaces::Limits limits;
  std::vector<Step> steps;
  size_t heldByA;
  size_t heldByB;
};

TEST(ConnectionPlacesTest, NewcomersTakeOnlyWaitingPlacesOfTheirOwnPeerOrOfAPeerHoldingMore) {
  const Case cases[] = {
      {"a peer at its limit gives up its oldest waiting connections",
       {.total = 10, .perPeer = 2},
       {{"A", kFree}, {"A", kFree}, {"A", 0}, {"A", 1}, {"A", 2}},
       2,
       0},
      {"a connection being answered keeps its place",
       {.total = 10, .perPeer = 2},
       {{"A", kFree}, {"A", kFree}, {"answer", 0, 0}, {"A", 1}, {"answer", 0, 2}, {"A", kRefused}},
       2,
       0},
      {"another peer has its own places",
       {.total = 10, .perPeer = 2},
       {{"A", kFree}, {"A", kFree}, {"A", 0}, {"B", kFree}, {"B", kFree}, {"B", 3}},
       2,
       2},
      {"a full server takes a place from a peer only while it holds two more than the newcomer's",
       {.total = 4, .perPeer = 4},
       {{"A", kFree}, {"A", kFree}, {"A", kFree}, {"A", kFree}, {"B", 0}, {"B", 1}, {"B", kRefused}},
       2,
       2},
      {"a full server takes no place from a peer holding only one more",
       {.total = 3, .perPeer = 2},
       {{"A", kFree}, {"A", kFree}, {"B", kFree}, {"B", kRefused}, {"C", 0}},
       1,
       1},
      {"a full server takes no place that is being answered",
       {.total = 2, .perPeer = 2},
       {{"A", kFree}, {"A", kFree}, {"answer", 0, 0}, {"answer", 0, 1}, {"B", kRefused}},
       2,
       0},
      {"a closed connection frees its place, and closing a displaced one frees nothing more",
       {.total = 10, .perPeer = 1},
       {{"A", kFree}, {"release", 0, 0}, {"A", kFree}, {"A", 1}, {"release", 0, 1}, {"A", 2}},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionPlaces places(c.limits);
    std::vector<ConnectionPlaces::Id> admitted;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.what == "answer") {
        places.answering(admitted.at(static_cast<size_t>(step.which)));
      } else if (step.what == "release") {
        places.release(admitted.at(static_cast<size_t>(step.which)));
      } else {
        const auto admission = places.admit(step.what);
        ASSERT_EQ(admission.has_value(), step.expect != kRefused) << "step " << i;
        if (!admission) continue;
        if (step.expect == kFree) {
          EXPECT_FALSE(admission->displaced.has_value()) << "step " << i;
        } else {
          ASSERT_TRUE(admission->displaced.has_value()) << "step " << i;
          EXPECT_EQ(*admission->displaced, admitted.at(static_cast<size_t>(step.expect))) << "step " << i;
        }
        admitted.push_back(admission->id);
      }
    }
    EXPECT_EQ(places.heldBy("A"), c.heldByA);
    EXPECT_EQ(places.heldBy("B"), c.heldByB);
    EXPECT_LE(places.size(), c.limits.total);
  }
}

}  // namespace
}  // namespace engine::test
