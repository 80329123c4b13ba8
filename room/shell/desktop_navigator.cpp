/*
 * Builds a row of page buttons from a table, lays them out by the window's width and turns a click
 * into a call on the main window. A click runs the target that initNavigator stored in the item;
 * this calls the helper, which asks its getter for the main window. Style changes go from the
 * helper through the controller to the selection view, which hides one button and lays out the
 * rest again. Helper and controller hold plain pointers to each other: awakeFromNib makes the
 * link, and cleanup has to break it before the controller is gone.
 */
#include "room/shell/desktop_navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/screens/screen_texts.h"
#include "room/shell/shell_texts.h"

namespace {

constexpr double kItemWidth = 200;
constexpr double kItemHeight = 100;
constexpr double kFirstItemX = 50;
const appkit::Color kBarColor = appkit::Color::rgb255(42, 76, 140);

struct NavigatorItem {
  int32_t type;
  const char* normal;
  const char* selected;
  const char* textKey;
  const char* fallback;
  void (JMPTNavigatorHelper::*action)();
};

// initNavigator makes one item per row. The type has to match the controller's constants, since
// showAllBut picks the item to hide by it.
constexpr NavigatorItem kItems[] = {
    {JMPTNavigatorController::kItemMeeting, "ptNavigator_leftTabBtn_Meeting_01", "ptNavigator_leftTabBtn_Meeting_02",
     "MAIN_IM_TAB_HOME", "Home", &JMPTNavigatorHelper::navigateToMeeting},
    {JMPTNavigatorController::kItemMeetingList, "ptNavigator_leftTabBtn_MyMeeting_01",
     "ptNavigator_leftTabBtn_MyMeeting_02", "MAIN_IM_TAB_MYMEETINGS", "Meetings",
     &JMPTNavigatorHelper::navigateToMeetingList},
    {JMPTNavigatorController::kItemContacts, "ptNavigator_leftTabBtn_contacts_01", "ptNavigator_leftTabBtn_contacts_02",
     "MAIN_IM_TAB_IM_GENERAL", "Contacts", &JMPTNavigatorHelper::navigateToContacts},
    {JMPTNavigatorController::kItemFavorites, "ptNavigator_leftTabBtn_Favorite_01",
     "ptNavigator_leftTabBtn_Favorite_02", "MAIN_IM_TAB_FAVORITES", "Favorites",
     &JMPTNavigatorHelper::navigateToFavorites},
};

}  // namespace

// ---- Item ----

JMPTNavigatorItemView::JMPTNavigatorItemView(JMPTNavigatorSelectionView* selectionView, int32_t type)
    : SelectableItemView("Navigator item " + std::to_string(type), appkit::Rect::make(0, 0, kItemWidth, kItemHeight),
                         selectionView, type),
      // A long label ends in an ellipsis inside the item rather than running into its neighbour.
      attributes_(room::screens::textStyle(appkit::Font::named("Lucida Grande", 13).plain(),
                                           appkit::Color::whiteColor(), appkit::TextAlignment::Left,
                                           appkit::LineBreak::TruncateTail)) {
  attributes_.shadow = appkit::Shadow{appkit::Color::black().withAlpha(0.5), {0, -2}, 2};
}

void JMPTNavigatorItemView::draw(appkit::Canvas& canvas) {
  const double w = bounds().width(), h = bounds().height();
  const appkit::Image& image = currentImage();
  if (image.isValid()) {
    const appkit::Size size = image.size();
    canvas.drawImage(image, appkit::Rect::make((w - size.width) / 2, -5, size.width, size.height));
  }
  if (infoText_.empty()) return;
  const appkit::AttributedText text(infoText_, attributes_);
  const appkit::Size measured = appkit::measureText(text);
  // The label's width is capped at the item's, so the centred x cannot go negative. In an item
  // narrowed to 175 points, a label measuring 190 is drawn at x 0, 175 wide, and loses its tail.
  const double tw = std::min(measured.width, w);
  // The baseline sits 8 points above the bottom edge.
  canvas.drawText(text, appkit::Rect::make((w - tw) / 2, h - 8 - measured.height, tw, measured.height));
}

// ---- Container ----

void JMPTNavigatorSelectionView::relayoutItemViews() {
  // The items share the window's width left of a 100-point margin and one item's width. From 900
  // points down that step would be narrower than an item, so the visible items then share the width
  // between the margins evenly, each at most as wide as its share, and never overlap.
  const double windowWidth = window() ? window()->frame().width() : bounds().width();
  // With 1000 points this gives floor(700 / 3) = 233, so four items start at 50, 283, 516 and 749.
  // At 900 the step is exactly 200 and the items touch; at 899 it is 199 and the branch below
  // takes over.
  double step = std::floor((windowWidth - 100 - kItemWidth) / 3);
  double width = kItemWidth;
  if (step < kItemWidth) {
    const auto visible = std::count_if(viewsArray_.begin(), viewsArray_.end(),
                                       [](const auto& item) { return !item->isItemHidden(); });
    // The lower bounds keep the share from going negative in a window under 100 points and from
    // dividing by zero when no item is visible. At 800 points four items get 700 / 4 = 175 each;
    // three get a step of 233 but stay 200 wide.
    step = std::floor(std::max(0.0, windowWidth - 2 * kFirstItemX) / std::max<long>(1, visible));
    width = std::min(kItemWidth, step);
  }
  bool first = true;
  appkit::Rect next = appkit::Rect::make(kFirstItemX, 0, width, kItemHeight);
  for (auto& item : viewsArray_) {
    if (item->isItemHidden()) continue;
    // The position advances from the second visible item on, so a hidden item leaves no gap.
    if (!first) next = appkit::Rect::make(next.x() + step, next.y(), width, kItemHeight);
    first = false;
    item->setFrame(next);
  }
}

void JMPTNavigatorSelectionView::initSelectingFirstItem() {
  for (auto& item : viewsArray_) {
    if (isFirstItemView(item.get())) return setItemSelected(item.get());
  }
}

void JMPTNavigatorSelectionView::showAllBut(int32_t hiddenType) {
  // All items leave the view and the visible ones are added back, so an item hidden by an earlier
  // style returns. Going from the IM style to the other one brings favourites back and takes
  // contacts out.
  for (auto& item : viewsArray_) {
    item->removeFromSuperview();
    const bool hidden = item->itemType() == hiddenType;
    item->setIsItemHidden(hidden);
    if (!hidden) addSubview(item.get());
  }
  // The hidden flags must be set before this, because the layout counts and places items by them.
  relayoutItemViews();
  setNeedsDisplay();
  initSelectingFirstItem();
}

void JMPTNavigatorSelectionView::adjustToIMStyle(bool google) {
  if (JMPTNavigatorItemView* contacts = itemOfType(JMPTNavigatorController::kItemContacts)) {
    contacts->setInfoText(google ? room::shell::localized("MAIN_IM_TAB_GOOGLE", "Google")
                                 : room::shell::localized("MAIN_IM_TAB_FACEBOOK", "Facebook"));
  }
  showAllBut(JMPTNavigatorController::kItemFavorites);
}

void JMPTNavigatorSelectionView::adjustToVoduzoStyle() { showAllBut(JMPTNavigatorController::kItemContacts); }

void JMPTNavigatorSelectionView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  relayoutItemViews();
}

// The layout depends on the window's width, which setFrame does not receive, so it is worked out
// again at each draw.
void JMPTNavigatorSelectionView::draw(appkit::Canvas&) { relayoutItemViews(); }

void JMPTNavigatorSelectionView::cleanup() {
  for (auto& item : viewsArray_) {
    if (!item->superview()) continue;
    item->removeFromSuperview();
    item->cleanup();
  }
  viewsArray_.clear();
}

// ---- Background ----

void JMPTNavigatorView::draw(appkit::Canvas& canvas) {
  const appkit::Image bar = appkit::Image::named("pt_main_bottom_bar_bk");
  // Without the bar picture a dark band keeps the white labels readable.
  if (!bar.isValid()) return canvas.fillRect(bounds(), kBarColor);
  canvas.drawImage(bar, bounds());
}

// ---- Helper ----

JMPTNavigatorHelper::JMPTNavigatorHelper(std::function<JRNavigatorMainWindow*()> mainWindowController)
    : mainWindowController_(std::move(mainWindowController)) {}

void JMPTNavigatorHelper::navigateToMeeting() {
  // An empty getter is tested before it is called, since calling an empty std::function throws.
  // The main window is looked up at the click and not kept, so no stale pointer to it stays here.
  if (JRNavigatorMainWindow* main = mainWindowController_ ? mainWindowController_() : nullptr) main->navigateToMeeting();
}

void JMPTNavigatorHelper::navigateToMeetingList() {
  if (JRNavigatorMainWindow* main = mainWindowController_ ? mainWindowController_() : nullptr) {
    main->navigateToMeetingList();
  }
}

void JMPTNavigatorHelper::navigateToContacts() {
  if (JRNavigatorMainWindow* main = mainWindowController_ ? mainWindowController_() : nullptr) main->navigateToBuddies();
}

void JMPTNavigatorHelper::navigateToFavorites() { navigateToContacts(); }

void JMPTNavigatorHelper::adjustToIMStyle(bool google) {
  LOG_INFO_LINE << "[JMPTNavigatorHelper adjustToIMStyle], isGoogle = " << (google ? "YES" : "NO");
  if (navigatorController_) navigatorController_->adjustToIMStyle(google);
}

void JMPTNavigatorHelper::adjustToVoduzoStyle() {
  LOG_INFO_LINE << "[JMPTNavigatorHelper adjustToVoduzoStyle]";
  if (navigatorController_) navigatorController_->adjustToVoduzoStyle();
}

void JMPTNavigatorHelper::cleanup() {
  LOG_INFO_LINE << "[JMPTNavigatorHelper cleanup]";
  // The controller clears navigatorController_ through setNavigatorController during this call, so
  // a second clean-up does nothing beyond the log line.
  if (navigatorController_) navigatorController_->cleanup();
}

// ---- Controller ----

JMPTNavigatorController::JMPTNavigatorController(JMPTNavigatorHelper* helper, const appkit::Rect& frame)
    : helper_(helper),
      backgroundView_("JMPTNavigatorView", frame),
      // The selection row fills the background, in the background's own coordinates.
      selectionView_(std::make_unique<JMPTNavigatorSelectionView>(
          "JMPTNavigatorSelectionView", appkit::Rect::make(0, 0, frame.width(), frame.height()))) {
  backgroundView_.addSubview(selectionView_.get());
}

JMPTNavigatorController::~JMPTNavigatorController() { cleanup(); }

void JMPTNavigatorController::awakeFromNib() {
  if (helper_) helper_->setNavigatorController(this);
  initNavigator();
}

void JMPTNavigatorController::initNavigator() {
  if (!selectionView_) return;
  for (const NavigatorItem& entry : kItems) {
    auto item = std::make_unique<JMPTNavigatorItemView>(selectionView_.get(), entry.type);
    item->setNormalImage(getImageByString(entry.normal));
    item->setHighlightedImage(getImageByString(entry.selected));
    item->setInfoText(room::shell::localized(entry.textKey, entry.fallback));
    // The target captures the helper and the method pointer by value, not the controller or the
    // table row; the helper therefore has to outlive the items.
    if (helper_) item->setTarget([helper = helper_, action = entry.action] { (helper->*action)(); });
    selectionView_->addItemView(std::move(item));
  }
}

appkit::Image JMPTNavigatorController::getImageByString(const std::string& name) { return appkit::Image::named(name); }

void JMPTNavigatorController::adjustToIMStyle(bool google) {
  if (selectionView_) selectionView_->adjustToIMStyle(google);
}

void JMPTNavigatorController::adjustToVoduzoStyle() {
  if (selectionView_) selectionView_->adjustToVoduzoStyle();
}

void JMPTNavigatorController::cleanup() {
  if (selectionView_) {
    selectionView_->cleanup();
    // The selection view is detached before it is destroyed, because the background view outlives
    // it and was given its plain pointer.
    selectionView_->removeFromSuperview();
    selectionView_.reset();
  }
  // The helper's pointer is cleared if it still leads here; a controller that registered later
  // keeps its place. With helper_ and the view then null, a second call, such as the destructor's,
  // does nothing.
  if (helper_ && helper_->navigatorController() == this) helper_->setNavigatorController(nullptr);
  helper_ = nullptr;
}
