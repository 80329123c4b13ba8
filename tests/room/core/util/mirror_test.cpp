// The self-video mirror: one flag per camera in the host's property store, migrated from the older
// general-settings bit, applied to the engine's video.
#include <gtest/gtest.h>

#include "engine/sim/sim_video.h"
#include "platform/commonkit/property_store.h"
#include "room/core/engine_bound_fixture.h"
#include "room/core/util/fake_util_host.h"
#include "room/core/util/pt_util_helper.h"
#include "support/temp_folder.h"

namespace {

constexpr int32_t kMirrored = 0;
constexpr int32_t kNotMirrored = 3;

class MirrorTest : public room::test::UtilOnEngineTest {
 protected:
  void SetUp() override {
    UtilOnEngineTest::SetUp();
    Kit::SetDovaAppPropData(&props_);
    room_.cameraID = "cam-front";
  }
  void TearDown() override {
    Kit::SetDovaAppPropData(nullptr);
    UtilOnEngineTest::TearDown();
  }
  void setOlderBit(bool notMirrored) {
    props_.WriteInt("com.dova.pt.settings.general", notMirrored ? 0x200 : 0, "DovaChat", 0);
  }
  std::optional<bool> storedFlag(const std::string& camera) {
    int32_t value = 0;
    if (!props_.ReadBool(camera, value, "com.jovoroom.device.mirror.settings", 0)) return std::nullopt;
    return value == 1;
  }

  room::test::TempFolder folder_{"mirror"};
  Kit::CDovaAppPropData props_{folder_.path("app_prop_data.json")};
};

// After an update from the older form, the first synced read takes the older bit over for the
// selected camera without applying it; from then on the camera's own flag is applied.
TEST_F(MirrorTest, TheOlderBitMovesToTheSelectedCameraOnce) {
  struct Case {
    const char* camera;
    bool olderNotMirrored;
    bool answer;
  } cases[] = {{"cam-a", true, false}, {"cam-b", false, true}};
  for (const auto& c : cases) {
    room_.cameraID = c.camera;
    ASSERT_EQ(engine_.video().SetVideoMirrorEffect(0, kMirrored), 1);
    setOlderBit(c.olderNotMirrored);

    EXPECT_EQ(util().getSyncedMirrorEffectValue(), c.answer);
    EXPECT_EQ(storedFlag(c.camera), c.answer);
    EXPECT_EQ(engine_.video().mirrorEffect(), kMirrored) << "the migration applies nothing";

    setOlderBit(!c.olderNotMirrored);  // the older bit no longer counts
    EXPECT_EQ(util().getSyncedMirrorEffectValue(), c.answer);
    EXPECT_EQ(engine_.video().mirrorEffect(), c.answer ? kMirrored : kNotMirrored);
  }
}

TEST_F(MirrorTest, MirroringTheSelectedCameraStoresAndAppliesIt) {
  EXPECT_TRUE(util().mirrorSelfVideo(false, std::nullopt));
  EXPECT_EQ(storedFlag("cam-front"), false);
  EXPECT_EQ(engine_.video().mirrorEffect(), kNotMirrored);
  EXPECT_FALSE(util().isSelfVideoMirrored(std::nullopt));
  EXPECT_TRUE(util().mirrorSelfVideo(true, std::string("")));
  EXPECT_EQ(engine_.video().mirrorEffect(), kMirrored);
  // Another camera's flag is only stored; its sharing video is the host's to mirror.
  EXPECT_TRUE(util().mirrorSelfVideo(false, std::string("cam-usb")));
  EXPECT_EQ(storedFlag("cam-usb"), false);
  EXPECT_EQ(engine_.video().mirrorEffect(), kMirrored);

  ui_.reset();
  EXPECT_FALSE(util().setVideoMirrorEffect(false)) << "without the engine nothing is applied";
  EXPECT_FALSE(util().mirrorSelfVideo(false, std::nullopt));
  EXPECT_EQ(storedFlag("cam-front"), false) << "but the flag is stored";
}

}  // namespace
