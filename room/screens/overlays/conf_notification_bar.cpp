/*
 * Shows short tips stacked in a window on the main display, each for a limited number of ticks. A
 * notification's dictionary becomes a model, and the window controller picks a slot for it: one
 * already showing that type, else an empty one, else a new one. A slot shows one view and holds at
 * most one more waiting; its tick first swaps in the waiting view and then counts down the showing
 * one. Slots own their views while the stripe and the timer helper get bare pointers, so a slot
 * must withdraw both before it dies.
 */
#include "room/screens/overlays/conf_notification_bar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

// A value that is not a string counts as absent, while an empty string is still a value.
std::optional<std::string> textFor(const platform::Dictionary& info, const char* key) {
  const platform::Value& v = platform::valueFor(info, key);
  if (!v.isString()) return std::nullopt;
  return v.asString();
}

// A number, or the leading number of a text ("12" and "12abc" read 12); anything else reads 0.
int32_t integerFor(const platform::Dictionary& info, const char* key) {
  const platform::Value& v = platform::valueFor(info, key);
  int64_t n = 0;
  if (v.isNumber() || v.isBool()) {
    n = v.asInt();
  } else if (v.isString()) {
    n = std::strtoll(v.asString().c_str(), nullptr, 10);
  }
  // Clamping comes before the narrowing cast, so 3000000000 reads 2147483647 instead of wrapping
  // to a negative type.
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// The empty image for the tall type also matters to the layout: maxTextWidth() and draw() give its
// place to the text. A type that integerFor() cannot read is 0 and gets the warning icon.
appkit::Image iconFor(int32_t tipType) {
  switch (tipType) {
    case 0:
    case 1:
    case 2:
      return appkit::Image::named("icon_yellow_warning");
    case 11:
      return appkit::Image::named("icon_green_success");
    case JRConfNotificationBarModel::kTallTipType:
      return {};
    default:
      return appkit::Image::named("icon_blue_infomation");
  }
}

appkit::TextStyle tipStyle(double size, const appkit::Color& color, appkit::LineBreak lineBreak) {
  return room::screens::textStyle(appkit::Font::system(size), color, appkit::TextAlignment::Left, lineBreak);
}

}  // namespace

// ---- The tip ----

JRConfNotificationBarModel::JRConfNotificationBarModel(const platform::Dictionary& info)
    : friendId(textFor(info, kParam_ConfPoppingUpTipFBID)),
      name(textFor(info, kParam_ConfPoppingUpTipName)),
      message(textFor(info, kParam_ConfPoppingUpTipMessage)),
      tipsMessage(textFor(info, kParam_ConfPoppingUpTipMessageTipMsg)),
      tipType(integerFor(info, kParam_ConfPoppingUpTipType)),
      iconImage(iconFor(tipType)),
      isSingletonView(tipType != kTallTipType) {}

// ---- The panel ----

JRConfNotificationBarView::JRConfNotificationBarView(JRConfNotificationBarModel model)
    : View("confNotificationBarView"), model_(std::move(model)) {
  // The parameter is taken by value, so setModel() moves a copy back into model_. Going through it
  // gives a new view the same size and styles as a reused one.
  setModel(model_);
}

void JRConfNotificationBarView::setModel(JRConfNotificationBarModel model) {
  model_ = std::move(model);
  const bool tall = model_.tipType == JRConfNotificationBarModel::kTallTipType;
  // The origin is kept, so a view whose model is replaced stays where it is and only its size
  // follows the type.
  setFrame(appkit::Rect{frame().origin, {kWidth, tall ? kTallHeight : kHeight}});
  nameAttributes_ = tipStyle(30, appkit::Color::whiteColor(), appkit::LineBreak::TruncateTail);
  messageAttributes_ =
      tipStyle(26, appkit::Color::whiteColor(),
               tall && model_.hasHint() ? appkit::LineBreak::TruncateMiddle : appkit::LineBreak::WordWrap);
  tipAttributes_ = tipStyle(26, appkit::Color::white(1.0, 0.4), appkit::LineBreak::TruncateTail);
  // The text dump shows what the tip says.
  setText(model_.hasName() ? *model_.name : model_.message.value_or(""));
  setNeedsDisplay();
}

// 80 is the 40 point margin on both sides, and 114 adds the 34 points by which draw() moves the
// text past an icon. A panel 500 wide leaves 420 without an icon and 386 with one.
double JRConfNotificationBarView::maxTextWidth() const {
  return bounds().width() - (model_.iconImage.isNull() ? 80 : 114);
}

std::string JRConfNotificationBarView::displayedMessage() const {
  // value_or() returns a temporary here; binding it to a const reference keeps it alive to the end
  // of the method.
  const std::string& message = model_.message.value_or("");
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t next = message.find('\n', at);
    parts.push_back(message.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  // "a\nb\nc" becomes "a\nb...", matching the two lines calculateMessageLabelSize() allows at
  // most; one or two parts are returned unchanged.
  if (parts.size() >= 3) return parts[0] + "\n" + parts[1] + "...";
  return message;
}

appkit::Size JRConfNotificationBarView::calculateMessageLabelSize() const {
  if (!model_.hasMessage()) return {};
  const double line = appkit::measureText(" ", messageAttributes_).height;
  appkit::Size size = appkit::measureText(*model_.message, messageAttributes_);
  const double maxW = maxTextWidth();
  if (size.width > maxW) {
    size.width = maxW;
    const bool tallWithoutHint = model_.tipType == JRConfNotificationBarModel::kTallTipType && !model_.hasHint();
    size.height = tallWithoutHint || !model_.name ? 2 * line : line;
  }
  if (size.height > 2 * line) {
    size.width = maxW;
    size.height = 2 * line;
  }
  return size;
}

void JRConfNotificationBarView::draw(appkit::Canvas& canvas) {
  if (!model_.hasName() && !model_.hasMessage()) return;
  const auto b = bounds();
  const double height = b.height();
  // Set afresh on each draw, because the icon adds to it below; otherwise the text would creep
  // right with every redraw.
  xOffset_ = 40;
  const auto panel = appkit::Path::roundedRect(b, 12);
  canvas.fillPath(panel, appkit::Color::black().withAlpha(0.8));
  canvas.strokePath(panel, appkit::Color::black().withAlpha(0.8), kEdgeWidth);
  if (!model_.iconImage.isNull()) {
    // The cast comes before the division, so the icon lands on a whole point: a height of 95 gives
    // 65 / 2 = 32.
    const int top = static_cast<int>(height - 30) / 2;
    canvas.drawImage(model_.iconImage, appkit::Rect::make(xOffset_, top, 30, 30));
    xOffset_ += 34;
  }
  const double maxW = maxTextWidth();
  double nameHeight = 0;
  if (model_.hasName()) {
    const appkit::AttributedText name(*model_.name, nameAttributes_);
    const appkit::Size size = appkit::measureText(name);
    nameHeight = size.height;
    canvas.drawText(name,
                    appkit::Rect::make(xOffset_, height - 24 - size.height, std::min(size.width, maxW), size.height));
  }
  double hintHeight = 0;
  if (model_.hasHint()) {
    const appkit::AttributedText hint(*model_.tipsMessage, tipAttributes_);
    const appkit::Size size = appkit::measureText(hint);
    hintHeight = size.height;
    canvas.drawText(hint, appkit::Rect::make(xOffset_, 24, std::min(size.width, maxW), size.height));
  }
  if (model_.hasMessage()) {
    const appkit::Size box = calculateMessageLabelSize();
    // A message without a name is centred. With a name and a hint it stands 16 above the hint, so
    // a hint 30 high gives y = 30 + 24 + 16 = 70. With a name alone it hangs 16 below the name: in
    // a panel 120 high, a name of 36 and a box of 31 give y = 120 - 24 - 36 - 16 - 31 = 13.
    double y = (height - box.height) / 2;
    if (model_.hasName() && model_.hasHint()) {
      y = hintHeight + 24 + 16;
    } else if (model_.hasName()) {
      y = height - 24 - nameHeight - 16 - box.height;
    }
    canvas.drawText(appkit::AttributedText(displayedMessage(), messageAttributes_),
                    appkit::Rect::make(xOffset_, y, box.width, box.height), true);
  }
}

// ---- A slot ----

JRConfNotificationBarViewController::~JRConfNotificationBarViewController() { cleanup(); }

void JRConfNotificationBarViewController::registerTick() {
  // The flag keeps the slot from being added as a sink twice, which would risk counting a tip down
  // twice per tick.
  if (registered_) return;
  registered_ = true;
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
}

// This can run from within the slot's own onTimerFired(), when the countdown ends. The destructor
// also reaches it through cleanup(), so the helper is not left with a pointer to a dead slot.
void JRConfNotificationBarViewController::unregisterTick() {
  if (!registered_) return;
  registered_ = false;
  JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
}

// The first tip goes up at once, and a later one waits for the next tick. If A is showing and B
// and C arrive before that tick, C replaces A and B is never seen.
void JRConfNotificationBarViewController::showNotificationViewWithModel(const JRConfNotificationBarModel& model,
                                                                        appkit::View* superView) {
  if (!showingView_) {
    showingView_ = std::make_unique<JRConfNotificationBarView>(model);
    showNotificationView(superView);
    return;
  }
  if (waittingView_) {
    // The older waiting tip is lost.
    waittingView_->setModel(model);
    return;
  }
  waittingView_ = std::make_unique<JRConfNotificationBarView>(model);
}

void JRConfNotificationBarViewController::showNotificationView(appkit::View* superView) {
  superView_ = superView;
  if (!showingView_ || !superView) return;
  superView->addSubview(showingView_.get());
  showingView_->setNeedsDisplay();
  registerTick();
}

// The view leaves its superview before it is destroyed, as the superview was given a bare pointer.
// A waiting view is not touched.
void JRConfNotificationBarViewController::hideNotificationView() {
  if (showingView_) showingView_->removeFromSuperview();
  showingView_.reset();
  unregisterTick();
}

void JRConfNotificationBarViewController::checkReplaceShowingViewWithWaittingView() {
  if (!showingView_ || !waittingView_) return;
  if (appkit::View* stripe = showingView_->superview()) {
    stripe->replaceSubview(showingView_.get(), waittingView_.get());
  } else if (superView_) {
    superView_->addSubview(waittingView_.get());
  }
  // The assignment destroys the old view, so it has to follow the exchange in the stripe.
  showingView_ = std::move(waittingView_);
}

void JRConfNotificationBarViewController::checkTheDurationOfShowingView() {
  if (!showingView_) return;
  // The test uses the value before the decrement: a duration of 3 reads 3, 2, 1 and the tip goes
  // on the third tick. A duration of 1 or less goes on the first.
  const int32_t before = showingView_->model().duration--;
  if (before <= 1) hideNotificationView();
}

// Swapping first means a waiting tip is never stranded when the showing one runs out. The new tip
// is counted down in the same tick, so it loses one from its duration at once.
void JRConfNotificationBarViewController::onTimerFired(int64_t) {
  checkReplaceShowingViewWithWaittingView();
  checkTheDurationOfShowingView();
}

void JRConfNotificationBarViewController::cleanup() {
  hideNotificationView();
  waittingView_.reset();
  superView_ = nullptr;
}

// ---- The bar ----

JRConfNotificationBarWindowController::JRConfNotificationBarWindowController()
    : displayScreen_(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen()) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConfPoppingUpTipRequest,
      [this](const platform::Notification& n) { showConfNotification(n.userInfo); });
}

JRConfNotificationBarWindowController::~JRConfNotificationBarWindowController() {
  // Removed first, so that no request can reach the controller while its slots are going.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Each slot's destructor takes its view out of the stripe, so the slots are cleared here, while
  // stripe_ still exists.
  notiViewControllers_.clear();
}

std::unique_ptr<appkit::Window> JRConfNotificationBarWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("In-meeting notifications",
                                          appkit::Rect::make(0, 0, kWindowWidth, kWindowHeight));
}

void JRConfNotificationBarWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getConfNotificationBarWindowLevel());
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->orderOut();
  w->setFrame(appkit::Rect{calculateWindowOrigin(), w->frame().size});
  stripe_ = std::make_unique<JRParallelStripeView>("stripe", w->contentView().bounds());
  // The tips line up on the window's left edge, one below the other, whatever their width.
  stripe_->setAlignment(0);
  stripe_->setLayout(0);
  stripe_->setViewGap(4.0);
  w->contentView().addSubview(stripe_.get());
}

// The width comes from the window, so it must be loaded. A window 600 wide on a display 1920 wide
// at the origin gets x = 1320 plus the margin. After cleanup() has dropped the display, it is
// looked up again here.
appkit::Point JRConfNotificationBarWindowController::calculateWindowOrigin() {
  if (!displayScreen_) displayScreen_ = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!displayScreen_) return {0, 0};
  const auto& s = displayScreen_->frame();
  return {s.x() + s.width() - window()->frame().width() + kScreenMargin, s.y() + kScreenMargin};
}

// A hint alone does not make a tip; draw() applies the same test and would paint nothing.
bool JRConfNotificationBarWindowController::isInvalidModel(const JRConfNotificationBarModel& model) {
  return !model.hasName() && !model.hasMessage();
}

JRConfNotificationBarViewController* JRConfNotificationBarWindowController::getJRConfNotificationVCByModel(
    const JRConfNotificationBarModel& model) {
  // A tip of a type already on show goes to that slot and will replace the old one. Tall tips skip
  // this, so several can stand at once.
  if (model.isSingletonView) {
    for (auto& slot : notiViewControllers_) {
      if (slot->showingView() && slot->showingView()->model().tipType == model.tipType) return slot.get();
    }
  }
  for (auto& slot : notiViewControllers_) {
    if (!slot->showingView()) return slot.get();
  }
  // Slots stand in order of creation and a reused one keeps its place, so the front slot may hold
  // a newer tip than the others.
  if (notiViewControllers_.size() >= kMaxSlots) {
    // The oldest slot goes, with its tip, to make room.
    notiViewControllers_.front()->cleanup();
    notiViewControllers_.erase(notiViewControllers_.begin());
  }
  // Slots are held by pointer, so the one returned stays valid when the vector grows, until that
  // slot is erased.
  notiViewControllers_.push_back(std::make_unique<JRConfNotificationBarViewController>());
  return notiViewControllers_.back().get();
}

void JRConfNotificationBarWindowController::showConfNotification(const platform::Dictionary& info) {
  // Asking for the window first loads it, and windowDidLoad() creates the stripe_ that is passed
  // on below.
  appkit::Window* w = window();
  const auto current = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // The main display can change between tips, so it is compared each time; the window moves even
  // if the tip is then refused.
  if (displayScreen_ != current) {
    displayScreen_ = current;
    w->setFrame(appkit::Rect{calculateWindowOrigin(), w->frame().size});
  }
  JRConfNotificationBarModel model(info);
  if (isInvalidModel(model)) return;
  getJRConfNotificationVCByModel(model)->showNotificationViewWithModel(model, stripe_.get());
}

void JRConfNotificationBarWindowController::notifyOnConfLeave() {
  for (auto& slot : notiViewControllers_) slot->cleanup();
  notiViewControllers_.clear();
}

// The observer is added only in the constructor, so after this no notification brings up a tip
// again.
void JRConfNotificationBarWindowController::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  notifyOnConfLeave();
  displayScreen_.reset();
  close();
}
