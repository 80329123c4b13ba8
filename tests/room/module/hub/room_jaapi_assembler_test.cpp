// The automation-API assembler built alone, on a small context of its own (no hub, no loader): the
// object it makes reports the automation controller's arrival, device, presence and departure
// through it to the room's events, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/daemonlink/jaapi_helper.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/hub/room_jaapi_assembler.h"

namespace {

// A room without a controller link that writes down the automation-controller events it hears.
class RecordingJAAPIContext final : public JMRoomJAAPIContext {
 public:
  std::vector<std::string> events;
  JMRoomEvents lists;

  JMRoomEvents& roomEvents() override { return lists; }
  JMRemoteControlHelper* remoteControlHelper() const override { return nullptr; }
  void onAutomationControllerConnected() override { events.push_back("connected"); }
  void onAutomationControllerDisconnected() override { events.push_back("disconnected"); }
  void onAutomationControllerOnline() override { events.push_back("online"); }
  void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) override {
    events.push_back("register " + appVersion + " / " + deviceOS);
  }
};

TEST(RoomJAAPIAssemblerTest, TheAutomationControllerReachesTheRoomThroughTheContext) {
  RecordingJAAPIContext room;
  JMRoomJAAPIAssembler assembler(room);
  EXPECT_EQ(assembler.jaapiHelper(), nullptr);
  assembler.createJAAPIHelper();
  JRJAAPIHelper* jaapi = assembler.jaapiHelper();
  ASSERT_NE(jaapi, nullptr);

  jaapi->onAutomationControllerConnected();
  jaapi->requestUpdateJAAPIConnectStatus(true, "5.17.0", "iPadOS 17");
  EXPECT_TRUE(jaapi->isAutomationControllerOnline());
  // A failed status request is the controller leaving.
  jaapi->requestUpdateJAAPIConnectStatus(false, "", "");
  EXPECT_FALSE(jaapi->isAutomationControllerOnline());

  EXPECT_EQ(room.events, (std::vector<std::string>{"connected", "register 5.17.0 / iPadOS 17", "online",
                                                   "disconnected"}));
}

}  // namespace
