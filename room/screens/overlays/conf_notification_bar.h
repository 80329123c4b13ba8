#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/dictionary.h"
#include "platform/jcommonui/tick_sources.h"

class JRParallelStripeView;

// One in-meeting tip from the host's meeting window: a name, a message, an optional hint line and
// a tip type, which decides the icon, whether a later tip of the same type takes its place, and (14)
// the taller panel. A tip stays for 6 one-second ticks.
class JRConfNotificationBarModel {
 public:
  static constexpr int32_t kTallTipType = 14;
  static constexpr int32_t kTicksOnShow = 6;

  // From the notification's user info; a type that is absent or no number reads as 0.
  explicit JRConfNotificationBarModel(const platform::Dictionary& info);

  std::optional<std::string> friendId;
  std::optional<std::string> name;
  std::optional<std::string> message;
  std::optional<std::string> tipsMessage;
  int32_t tipType = 0;
  appkit::Image iconImage;
  int32_t duration = kTicksOnShow;
  bool isSingletonView = true;

  bool hasName() const { return name && !name->empty(); }
  bool hasMessage() const { return message && !message->empty(); }
  bool hasHint() const { return tipsMessage && !tipsMessage->empty(); }
};

// The dark rounded panel of one tip, with a thin outline of its own colour: its icon and white texts.
class JRConfNotificationBarView : public appkit::View {
 public:
  static constexpr double kWidth = 544;
  static constexpr double kHeight = 144;
  static constexpr double kTallHeight = 176;
  // The thin line around the panel.
  static constexpr double kEdgeWidth = 0.1;

  explicit JRConfNotificationBarView(JRConfNotificationBarModel model);
  JRConfNotificationBarModel& model() { return model_; }
  const JRConfNotificationBarModel& model() const { return model_; }
  void setModel(JRConfNotificationBarModel model);

  // The message's box: at most the text width limit wide and two lines high.
  appkit::Size calculateMessageLabelSize() const;
  // The message as drawn: of three or more lines, the first two with "...".
  std::string displayedMessage() const;
  void draw(appkit::Canvas& canvas) override;

 private:
  double maxTextWidth() const;

  JRConfNotificationBarModel model_;
  appkit::TextStyle nameAttributes_;
  appkit::TextStyle messageAttributes_;
  appkit::TextStyle tipAttributes_;
  int32_t xOffset_ = 0;
};

// One place on the bar: the panel on show and at most one panel waiting to take its place at the
// next tick. It is registered with the shared one-second tick while a panel shows.
class JRConfNotificationBarViewController : public JRCommonTimerSinkProtocol {
 public:
  JRConfNotificationBarViewController() = default;
  ~JRConfNotificationBarViewController() override;

  void showNotificationViewWithModel(const JRConfNotificationBarModel& model, appkit::View* superView);
  void showNotificationView(appkit::View* superView);
  void hideNotificationView();
  void checkReplaceShowingViewWithWaittingView();
  void checkTheDurationOfShowingView();
  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInSeconds() override { return 1; }
  void cleanup();

  JRConfNotificationBarView* showingView() const { return showingView_.get(); }
  JRConfNotificationBarView* waittingView() const { return waittingView_.get(); }

 private:
  void registerTick();
  void unregisterTick();

  std::unique_ptr<JRConfNotificationBarView> showingView_;
  std::unique_ptr<JRConfNotificationBarView> waittingView_;
  appkit::View* superView_ = nullptr;
  bool registered_ = false;
};

// The in-meeting notification bar: a borderless window in the bottom right corner of the main
// television in which up to three tips stack upward, each for six seconds; a newer tip of the same
// type replaces the older one at the next tick. Tips arrive as "Noti_ConfPoppingUpTipRequest" from
// the host's meeting window. The main television window owns it. Main thread only.
//
// The window stands 8 points beyond the display's right edge and 8 points above its bottom edge; it
// is 16 points wider than a tip, and the tips line up on its left edge, so each tip ends 8 points
// inside the display's right edge.
class JRConfNotificationBarWindowController : public appkit::WindowController {
 public:
  static constexpr size_t kMaxSlots = 3;
  static constexpr double kWindowWidth = JRConfNotificationBarView::kWidth + 16;
  static constexpr double kWindowHeight = 3 * JRConfNotificationBarView::kTallHeight + 2 * 4;
  // Past the display's right edge, and above its bottom edge.
  static constexpr double kScreenMargin = 8;

  JRConfNotificationBarWindowController();
  ~JRConfNotificationBarWindowController() override;

  void showConfNotification(const platform::Dictionary& info);
  void notifyOnConfLeave();
  void cleanup();

  appkit::Point calculateWindowOrigin();
  JRConfNotificationBarViewController* getJRConfNotificationVCByModel(const JRConfNotificationBarModel& model);
  static bool isInvalidModel(const JRConfNotificationBarModel& model);

  const std::vector<std::unique_ptr<JRConfNotificationBarViewController>>& notiViewControllers() const {
    return notiViewControllers_;
  }
  JRParallelStripeView* stripe() const { return stripe_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  std::optional<appkit::Screen> displayScreen_;
  std::unique_ptr<JRParallelStripeView> stripe_;
  std::vector<std::unique_ptr<JRConfNotificationBarViewController>> notiViewControllers_;
};
