// What the host's meeting window reads of the room's conference data and acts on, in the whole room
// in process: the real hub on the simulated engine, the window following the engine's conference, a
// verified controller on loopback, on the manual clock. The room's own picture is drawn mirrored
// when the room keeps its camera mirrored.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/sim/scenario.h"
#include "host/meeting_window.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/canvas.h"
#include "platform/commonkit/property_store.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/host/meeting_window_room_fixture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

const engine::sim::ScenarioCamera kFrontCamera{"cam-front", "Front Camera", "", "", 0, false, false};
const engine::sim::ScenarioCamera kSideCamera{"cam-side", "Side Camera", "", "", 0, false, false};

class MeetingWindowRoomReadsTest : public MeetingWindowRoomFixture {
 protected:
  void SetUp() override {
    MeetingWindowRoomFixture::SetUp();
    // The host's property store, where the room keeps each camera's mirror setting and its defaults.
    Kit::SetDovaAppPropData(&props_);
  }
  void TearDown() override {
    MeetingWindowRoomFixture::TearDown();
    Kit::SetDovaAppPropData(nullptr);
  }

  // The signed-in room with two cameras, a verified controller,
  // and the room in the weekly meeting through the engine.
  std::unique_ptr<ControllerTestClient> startInMeeting() {
    engine::sim::Scenario s = signedInScenario();
    s.video.cameras = {kFrontCamera, kSideCamera};
    s.meetings = {host::test::weeklyMeeting()};
    startRoom(s);
    return verifiedInWeeklyMeeting();
  }

  // Draws every posted view; true when one drew the room's own picture mirrored.
  bool drawsOwnPictureMirrored() {
    bool mirrored = false;
    for (const auto& view : window_.videoViews().views()) {
      appkit::Canvas canvas({view->frame().width(), view->frame().height()});
      view->draw(canvas);
      mirrored = mirrored || view->drewSelfVideoMirrored();
    }
    return mirrored;
  }

  TempFolder folder_{"meeting-window-room-reads"};
  Kit::CDovaAppPropData props_{folder_.path("properties.json")};
};

// A controller mirrors the room's camera (no device named: the one the room selected, the front
// camera) and takes it back; a setting kept for the other camera is not the room's own picture's.
TEST_F(MeetingWindowRoomReadsTest, TheRoomsOwnPictureIsDrawnMirroredAsTheRoomKeepsItsCamera) {
  auto touch = startInMeeting();
  ASSERT_TRUE(window_.videoViews().posted());
  EXPECT_FALSE(drawsOwnPictureMirrored()) << "nothing kept yet, and the room's older setting unmirrored";
  struct Step {
    const char* deviceId;  // "": the selected camera
    bool mirror;
    bool drawnMirrored;
  };
  for (const Step& step : {Step{"", true, true}, Step{"", false, false}, Step{"cam-side", true, false},
                           Step{"", true, true}, Step{"cam-side", false, true}}) {
    ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_MIRROR_SELF_VIDEO, [&](auto& r) {
      r.mutable_mirrormyvideo()->set_ismirrored(step.mirror);
      if (*step.deviceId) r.mutable_mirrormyvideo()->set_deviceid(step.deviceId);
    })));
    advance(2s);
    EXPECT_EQ(drawsOwnPictureMirrored(), step.drawnMirrored) << "camera '" << step.deviceId << "' mirror " << step.mirror;
  }
}

}  // namespace
}  // namespace room::test
