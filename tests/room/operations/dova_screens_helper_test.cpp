// The screen-order calibration a controller drives: start, identify, the deduced last screen, and
// the order a confirmation saves.

#include <gtest/gtest.h>

#include "platform/appkit/screen.h"
#include "platform/foundation/user_defaults.h"
#include "room/operations/dova_screens_helper.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

// Walks a screen-order calibration through handleRoomScreens, whose arguments are the step (0
// start, 1 identify, 2 confirm, 3 cancel), the number seen on a screen, the position that screen
// stands at, and the screen quantity. A start or an identify answers with the next number to ask
// about, or 0 once the order is complete; a request that does not fit answers kRefused. The shown
// numbers and the saved order are both listed by system screen, each entry being that screen's
// position. The tests read the saved order back from the user defaults and expect it empty after a
// refusal, a cancel or a change of the screen count.
constexpr uint32_t kRefused = JRDovaScreensHelper::kRefused;

class DovaScreensTest : public OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    useScreens(2);
  }
  void destroyObjects() override {
    if (helper_) helper_->cleanup();
    helper_.reset();
    // The attached screens are shared by the whole process, so the default comes back for the next
    // test.
    appkit::Screen::resetToDefault();
  }
  void useScreens(int n) {
    std::vector<appkit::Rect> frames;
    for (int i = 0; i < n; ++i) frames.push_back(appkit::Rect::make(1920.0 * i, 0, 1920, 1080));
    appkit::Screen::setScreenFrames(frames);
    // The assignment below builds the new helper before it destroys the old one, so the old one is
    // cleaned up first. A calibration under way is lost with it.
    if (helper_) helper_->cleanup();
    helper_ = std::make_unique<JRDovaScreensHelper>(host_);
  }
  std::string savedOrder() const { return platform::UserDefaults::standard().stringFor("DovaRoomsScreenOrders"); }

  std::unique_ptr<JRDovaScreensHelper> helper_;
};

TEST_F(DovaScreensTest, TwoScreensYieldTheOrderThePersonConfirmed) {
  // Without a saved order position 1 is system screen 0.
  EXPECT_EQ(helper_->handleRoomScreens(0, 0, 0, 2), 1u);
  // During a calibration 0 marks a screen whose position is not known yet; -1 means that no
  // calibration runs.
  EXPECT_EQ(helper_->shownNumbers(), (std::vector<int32_t>{0, 0}));
  // The person says the screen showing 1 stands at position 2; the other is deduced.
  EXPECT_EQ(helper_->handleRoomScreens(1, 1, 2, 2), 0u);
  EXPECT_EQ(helper_->shownNumbers(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(helper_->handleRoomScreens(2, 0, 0, 2), 0u);
  EXPECT_EQ(savedOrder(), "2,1");
  EXPECT_EQ(helper_->shownNumbers(), (std::vector<int32_t>{-1, -1}));
  // The windows are laid out on the new order first; then the host's meeting window hears of it.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"adjustScreensAfterCalibration", "handleAdjustScreenConfirm"}));
  EXPECT_FALSE(helper_->isAdjustingScreens());
}

TEST_F(DovaScreensTest, ThreeScreensAskTwiceAndDeduceTheThird) {
  useScreens(3);
  EXPECT_EQ(helper_->handleRoomScreens(0, 0, 0, 3), 1u);
  // The 1 shows on system screen 0: it stands at position 3.
  EXPECT_EQ(helper_->handleRoomScreens(1, 1, 3, 3), 2u);
  // The 2 shows where position 2 maps now (system screen 1): it stands at position 1.
  EXPECT_EQ(helper_->handleRoomScreens(1, 2, 1, 3), 0u);
  // Positions 3 and 1 are taken, so system screen 2 gets the remaining 2.
  EXPECT_EQ(helper_->shownNumbers(), (std::vector<int32_t>{3, 1, 2}));
  helper_->handleRoomScreens(2, 0, 0, 3);
  EXPECT_EQ(savedOrder(), "3,1,2");
}

TEST_F(DovaScreensTest, RequestsThatDoNotFitAreRefusedAndChangeNothing) {
  // Two screens are attached, so a quantity of 3 does not fit.
  EXPECT_EQ(helper_->handleRoomScreens(0, 0, 0, 3), kRefused);
  EXPECT_FALSE(helper_->isAdjustingScreens());
  EXPECT_EQ(helper_->handleRoomScreens(1, 1, 2, 2), kRefused) << "identify without a start";
  EXPECT_EQ(helper_->handleRoomScreens(4, 0, 0, 2), kRefused);
  EXPECT_EQ(helper_->handleRoomScreens(-1, 0, 0, 2), kRefused);
  ASSERT_EQ(helper_->handleRoomScreens(0, 0, 0, 2), 1u);
  // With two screens only the 1 is asked for, because the screen showing 2 follows from it.
  EXPECT_EQ(helper_->handleRoomScreens(1, 2, 1, 2), kRefused) << "a number equal to the quantity";
  EXPECT_EQ(helper_->handleRoomScreens(1, 0, 1, 2), kRefused) << "a number below 1";
  EXPECT_TRUE(helper_->isAdjustingScreens());
  useScreens(1);
  EXPECT_EQ(helper_->handleRoomScreens(0, 0, 0, 1), kRefused) << "a single screen";
  EXPECT_EQ(savedOrder(), "");
}

TEST_F(DovaScreensTest, CancelAndAScreenCountChangeEndTheCalibrationWithoutSaving) {
  ASSERT_EQ(helper_->handleRoomScreens(0, 0, 0, 2), 1u);
  // A cancel is accepted with quantity 0 although two screens are attached.
  EXPECT_EQ(helper_->handleRoomScreens(3, 0, 0, 0), 0u);
  EXPECT_FALSE(helper_->isAdjustingScreens());
  EXPECT_EQ(helper_->shownNumbers(), (std::vector<int32_t>{-1, -1}));
  ASSERT_EQ(helper_->handleRoomScreens(0, 0, 0, 2), 1u);
  // The frames are set directly because useScreens would replace the helper, and the running
  // calibration with it.
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080),
                                   appkit::Rect::make(3840, 0, 1920, 1080)});
  helper_->onDisplayScreenCountsChange();
  EXPECT_FALSE(helper_->isAdjustingScreens());
  EXPECT_EQ(helper_->shownNumbers().size(), 3u);
  EXPECT_EQ(savedOrder(), "");
}

TEST_F(DovaScreensTest, ASecondStartDiscardsTheSlotsSoFar) {
  useScreens(3);
  ASSERT_EQ(helper_->handleRoomScreens(0, 0, 0, 3), 1u);
  ASSERT_EQ(helper_->handleRoomScreens(1, 1, 3, 3), 2u);
  ASSERT_EQ(helper_->handleRoomScreens(0, 0, 0, 3), 1u);
  // The first run put system screen 0 at position 3. Here it goes to position 1, which gives 1,2,3
  // only if the earlier slot is gone.
  ASSERT_EQ(helper_->handleRoomScreens(1, 1, 1, 3), 2u);
  ASSERT_EQ(helper_->handleRoomScreens(1, 2, 2, 3), 0u);
  helper_->handleRoomScreens(2, 0, 0, 3);
  EXPECT_EQ(savedOrder(), "1,2,3");
}

}  // namespace
}  // namespace room::test
