// The real host on two displays: a paired controller calibrates the screen order. Each display
// shows the number it is asked about, then the positions the person gave, and the confirmed order is
// stored where the room reads it; the host's meeting window hears of it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "platform/foundation/files.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

class HostScreenOrderTest : public room::test::DemoRoomFixture {
 protected:
  // The descriptions of the visible windows with that title, one after the other.
  static std::string visibleWindows(const std::string& dump, const std::string& title) {
    std::string out;
    const std::string head = "Window \"" + title + "\"";
    for (size_t at = dump.find(head); at != std::string::npos; at = dump.find(head, at + 1)) {
      const size_t end = dump.find("\nWindow ", at);
      const std::string one = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (one.substr(0, one.find('\n')).find(" visible") != std::string::npos) out += one + "\n";
    }
    return out;
  }
  // Sends one calibration step and answers the room's reply (nullopt when none came).
  std::optional<pb::AdjustScreensData> step(room::test::ControllerTestClient& touch,
                                            pb::AdjustScreensREQ::AdjustScreensType action, int32_t current,
                                            int32_t position, int32_t quantity) {
    Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_ADJUST_SCREENS);
    auto* adjust = request.mutable_ptrequest()->mutable_identifyscreen();
    adjust->set_action(action);
    adjust->mutable_data()->set_currentscreen(current);
    adjust->mutable_data()->set_positionofcurrentscreen(position);
    adjust->mutable_data()->set_quantityofscreens(quantity);
    heard_.from = heard_.heard.size();
    if (!touch.send(request)) return std::nullopt;
    auto answer = heard_.waitFor(
        touch,
        [](const Envelope& e) {
          return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e.ptresponse().has_adjustscreens();
        },
        10s);
    if (!answer) return std::nullopt;
    return answer->ptresponse().adjustscreens().data();
  }

  // How many rows of the PNG hold a bright pixel between the first such row and the last; -1 when
  // it cannot be read.
  static int brightRowSpan(const std::string& path) {
    appkit::Image image = appkit::Image::fromFile(path);
    if (!image.isValid()) return -1;
    const appkit::Bitmap bitmap = image.bitmap();
    int first = -1, last = -1;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const uint8_t* p = &bitmap.rgba[(static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + x) * 4];
        if (bright(p[0]) && bright(p[1]) && bright(p[2])) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return first < 0 ? 0 : last - first + 1;
  }

  room::test::HeardFromRoom heard_;
};

TEST_F(HostScreenOrderTest, TheControllerCalibratesTwoDisplaysAndTheOrderIsStored) {
  // The demo room's signage waits (demoScenarioWith): it would start once the room has been idle for
  // 5 s, which a loaded machine lets pass between two steps, and its pictures would be laid over the
  // displays' own.
  const std::string scenario = demoScenarioWith([](Json::Value&) {});
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "120"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);

  auto started = step(*touch, pb::AdjustScreensREQ::ADJUST_SCREENS_START, 0, 0, 2);
  ASSERT_TRUE(started) << log();
  EXPECT_EQ(started->currentscreen(), 1);
  EXPECT_EQ(started->quantityofscreens(), 2);
  const std::string first = visibleWindows(dumpWindows(pid), "Screen identifier");
  // Position 1 is the left display (system display 0): it shows the 1, the other only the backdrop.
  EXPECT_EQ(occurrences(first, "Window \"Screen identifier\""), 3u) << first;
  EXPECT_EQ(occurrences(first, "\"1\""), 1u) << first;
  EXPECT_GT(pixelShare(folder_ + "/live/display-1.png", bright), 0.02);
  EXPECT_LT(pixelShare(folder_ + "/live/display-2.png", bright), 0.001);
  // The number is set at 700 points, so it reads from across the room: its figure stands about half
  // the 1080-point display high (at 480 points it would be about a third).
  EXPECT_GT(brightRowSpan(folder_ + "/live/display-1.png"), 450);

  // The person says the screen showing 1 stands at position 2; the other one is deduced.
  auto identified = step(*touch, pb::AdjustScreensREQ::ADJUST_SCREENS_IDENTIFY, 1, 2, 2);
  ASSERT_TRUE(identified) << log();
  EXPECT_EQ(identified->currentscreen(), 0);
  const std::string both = visibleWindows(dumpWindows(pid), "Screen identifier");
  EXPECT_EQ(occurrences(both, "Window \"Screen identifier\""), 2u) << both;
  EXPECT_EQ(occurrences(both, "\"2\""), 1u) << both;
  EXPECT_EQ(occurrences(both, "\"1\""), 1u) << both;
  EXPECT_GT(pixelShare(folder_ + "/live/display-1.png", bright), 0.02);
  EXPECT_GT(pixelShare(folder_ + "/live/display-2.png", bright), 0.02);

  auto confirmed = step(*touch, pb::AdjustScreensREQ::ADJUST_SCREENS_CONFIRM, 0, 0, 2);
  ASSERT_TRUE(confirmed) << log();
  EXPECT_EQ(confirmed->currentscreen(), 0);
  ASSERT_TRUE(waitForLog("-[JRDovaScreensHelper saveScreenOrder:] order = 2,1", 10s)) << log();
  // The host's meeting window hears of the confirmed order.
  ASSERT_TRUE(waitForLog("[ViroDizazare meeting window] handleAdjustScreenConfirm", 10s)) << log();

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
  const std::string defaults = platform::readSmallFile(folder_ + "/defaults/defaults.json").value_or("");
  EXPECT_NE(defaults.find("\"DovaRoomsScreenOrders\" : \"2,1\""), std::string::npos) << defaults;
}

}  // namespace
