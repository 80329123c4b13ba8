// Event monitors and the cursor that hides until the mouse moves.
#include "platform/appkit/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using appkit::Event;
using appkit::EventMonitors;
using appkit::EventType;

// Sends hand-made events through the process-wide monitor list and checks who hears them and what
// comes back. The second argument of deliver tells whose event it is: true reaches the local
// monitors, false the global ones. The list and the cursor flag outlive a test, so tokens of
// monitors still registered go into tokens_, and TearDown removes them and clears the flag.
class EventMonitorsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto token : tokens_) EventMonitors::removeMonitor(token);
    appkit::Cursor::setHiddenUntilMouseMoves(false);
  }
  std::vector<EventMonitors::Token> tokens_;
};

TEST_F(EventMonitorsTest, GlobalMonitorsSeeOtherApplicationsEventsAndLocalOnesOurOwnByMask) {
  std::vector<std::string> seen;
  const auto mask = appkit::eventMaskFor(EventType::MouseMoved) | appkit::eventMaskFor(EventType::LeftMouseDown);
  tokens_.push_back(EventMonitors::addGlobalMonitor(
      mask, [&](const Event& e) { seen.push_back("global " + std::to_string(static_cast<int>(e.type))); }));
  tokens_.push_back(EventMonitors::addLocalMonitor(mask, [&](const Event& e) -> std::optional<Event> {
    seen.push_back("local " + std::to_string(static_cast<int>(e.type)));
    return e;
  }));
  // An event of another application gives back an empty optional even though the global monitor
  // heard it.
  EXPECT_FALSE(EventMonitors::deliver({EventType::MouseMoved, {1, 1}}, false));
  auto handled = EventMonitors::deliver({EventType::LeftMouseDown, {1, 1}}, true);
  ASSERT_TRUE(handled);
  EXPECT_EQ(handled->type, EventType::LeftMouseDown);
  // Not in the mask: nobody hears it, and the application goes on with it.
  EXPECT_TRUE(EventMonitors::deliver({EventType::ScrollWheel, {1, 1}}, true));
  EXPECT_EQ(seen, (std::vector<std::string>{"global 5", "local 1"}));
}

TEST_F(EventMonitorsTest, ALocalMonitorCanSwallowAnEventAndAMonitorCanRemoveItselfWhileCalled) {
  int calls = 0;
  // Declared before the lambda, which captures it by reference and so reads the token assigned
  // after registration.
  EventMonitors::Token self = 0;
  self = EventMonitors::addGlobalMonitor(appkit::eventMaskFor(EventType::MouseMoved), [&](const Event&) {
    ++calls;
    EventMonitors::removeMonitor(self);
  });
  EventMonitors::deliver({EventType::MouseMoved, {}}, false);
  EventMonitors::deliver({EventType::MouseMoved, {}}, false);
  EXPECT_EQ(calls, 1);

  tokens_.push_back(EventMonitors::addLocalMonitor(appkit::eventMaskFor(EventType::RightMouseUp),
                                                   [](const Event&) { return std::optional<Event>(); }));
  EXPECT_FALSE(EventMonitors::deliver({EventType::RightMouseUp, {}}, true));
  EventMonitors::removeMonitor(0);  // no such monitor: ignored
  // The first monitor removed itself, so only the swallowing one is left. This also needs earlier
  // tests to have removed theirs.
  EXPECT_EQ(EventMonitors::count(), 1u);
}

TEST_F(EventMonitorsTest, TheCursorStaysHiddenUntilTheMouseMoves) {
  appkit::Cursor::setHiddenUntilMouseMoves(true);
  EventMonitors::deliver({EventType::LeftMouseDown, {}}, true);
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());
  // A drag counts as movement, even one delivered as another application's event.
  EventMonitors::deliver({EventType::LeftMouseDragged, {}}, false);
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
}

}  // namespace
