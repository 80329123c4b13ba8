/*
 * Builds the toolbar's items from a table, draws and stacks them, and turns a click into a page
 * request. The controller hands each finished item to the container, which owns the items,
 * positions them and changes the selection; an item only paints its current state. A click runs
 * from the item's target through onItem to the action protocol, while the panel changes the
 * selection from outside through switchToolbarItem. Items must be added before listItems, which
 * attaches and lays out what the container holds at that moment.
 */
#include "room/screens/touch/touch_toolbar.h"

#include "platform/appkit/canvas.h"
#include "platform/commonkit/logging.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/touch_host.h"
#include "room/screens/touch/touch_pages.h"

namespace {

// These sizes serve as item frame, layout step and, times four, the container's starting height of
// 400, so a fifth item would also need a larger factor in the controller's constructor.
constexpr double kItemWidth = 200;
constexpr double kItemHeight = 100;

// Used twice: as the band of an unselected item and as the text colour of a selected one, where
// the band turns white.
const appkit::Color kBandBlue = appkit::Color::rgb255(42, 76, 140);

appkit::TextStyle itemStyle(const appkit::Color& color, const appkit::Color& shadow) {
  appkit::TextStyle style = room::screens::textStyle(appkit::Font::named("Lucida Grande", 20).plain(), color);
  style.shadow = appkit::Shadow{shadow, {0, -2}, 2};
  return style;
}

}  // namespace

// ---- Item ----

JMRoomNavigatorItemView::JMRoomNavigatorItemView(JMPTControllerToolbarView* selectionView, int32_t type)
    : SelectableItemView("Toolbar item " + std::to_string(type), appkit::Rect::make(0, 0, kItemWidth, kItemHeight),
                         selectionView, type),
      attributes_(itemStyle(appkit::Color::whiteColor(), appkit::Color::black().withAlpha(0.5))),
      alterAttributes_(itemStyle(kBandBlue, appkit::Color::whiteColor().withAlpha(0.5))) {}

// The text box is 100 wide and starts 110 from the right edge: at a width of 200 it spans x 90 to
// 190. The image starts at x 5, so one wider than 85 runs under the text.
void JMRoomNavigatorItemView::draw(appkit::Canvas& canvas) {
  const double w = bounds().width(), h = bounds().height();
  canvas.fillRect(bounds(), isSelected_ ? appkit::Color::whiteColor() : kBandBlue);
  canvas.strokeLine({0, h}, {w, h}, appkit::Color::white(0.8, 0.9));
  const appkit::Image& image = currentImage();
  if (image.isValid()) {
    const appkit::Size size = image.size();
    canvas.drawImage(image, appkit::Rect::make(5, (h - size.height) / 2, size.width, size.height));
  }
  if (infoText_.empty()) return;
  // Item texts are the room's own strings, drawn as plain characters.
  const appkit::AttributedText text(infoText_, isSelected_ ? alterAttributes_ : attributes_);
  // Only the measured height counts, to centre the line: a text 24 high in a 100-point item starts
  // at 38.
  const appkit::Size measured = appkit::measureText(text);
  canvas.drawText(text, appkit::Rect::make(w - 110, (h - measured.height) / 2, 100, measured.height));
}

// ---- Container ----

void JMPTControllerToolbarView::listItems() {
  // Detaching first lets this run again on items that are already subviews. The hidden flag must
  // be cleared before relayoutItemViews, which gives hidden items no place.
  for (auto& item : viewsArray_) {
    item->removeFromSuperview();
    item->setIsItemHidden(false);
    addSubview(item.get());
  }
  relayoutItemViews();
  setNeedsDisplay();
}

// A hidden item takes no slot, so the ones after it move up by one: with the second of four
// hidden, the rest sit at y 0, 100 and 200.
void JMPTControllerToolbarView::relayoutItemViews() {
  appkit::Rect next = appkit::Rect::make(0, 0, kItemWidth, kItemHeight);
  for (auto& item : viewsArray_) {
    if (item->isItemHidden()) continue;
    item->setFrame(next);
    next = appkit::Rect::make(next.x(), next.y() + kItemHeight, kItemWidth, kItemHeight);
  }
}

// A type that no item has leaves the selection as it was.
void JMPTControllerToolbarView::switchToolbarItem(int32_t type) {
  for (auto& item : viewsArray_) {
    if (item->itemType() == type) setItemSelected(item.get());
  }
}

void JMPTControllerToolbarView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  relayoutItemViews();
}

void JMPTControllerToolbarView::draw(appkit::Canvas& canvas) {
  canvas.fillRect(bounds(), appkit::Color::white(0.8));
  canvas.strokePath(appkit::Path::rect(bounds()), appkit::Color::white(1.0));
  // Repeating the layout on each paint closes the gap of an item that was hidden since the last
  // layout.
  relayoutItemViews();
}

// Items leave the view tree before the array is cleared, because clearing destroys them and the
// tree holds only plain pointers.
void JMPTControllerToolbarView::cleanup() {
  for (auto& item : viewsArray_) {
    if (!item->superview()) continue;
    item->removeFromSuperview();
    item->cleanup();
  }
  viewsArray_.clear();
}

// ---- Controller ----

JMPTControllerToolbar::JMPTControllerToolbar(JMRoomPTActionProtocol* actionMgr, const JMTouchWindowHost& host)
    : actionMgr_(actionMgr),
      host_(host),
      toolbarView_("JMPTControllerToolbarView", appkit::Rect::make(0, 0, kItemWidth, 4 * kItemHeight)) {
  initToolbar();
}

void JMPTControllerToolbar::initToolbar() {
  struct ToolbarItem {
    int32_t type;
    const char* normal;
    const char* highlighted;
    const char* textKey;
  };
  // The order of the entries is the order in which the items are stacked.
  static constexpr ToolbarItem kItems[] = {
      {kItemMeetNow, "jovobox_controlbar_startmeeting_normal", "jovobox_controlbar_startmeeting_highlight",
       "JMBOX_CONTRO_TOOLBAR_START"},
      {kItemJoin, "jovobox_controlbar_joinmeeting_normal", "jovobox_controlbar_joinmeeting_highlight",
       "JMBOX_CONTRO_TOOLBAR_JOIN"},
      {kItemMeetingList, "jovobox_controlbar_meetinglist_normal", "jovobox_controlbar_meetinglist_highlight",
       "JMBOX_CONTRO_TOOLBAR_MEETINGLIST"},
      {kItemSettings, "jovobox_controlbar_settings_normal", "jovobox_controlbar_settings_highlight",
       "JMBOX_CONTRO_TOOLBAR_SETTINGS"},
  };
  for (const ToolbarItem& entry : kItems) {
    auto item = std::make_unique<JMRoomNavigatorItemView>(&toolbarView_, entry.type);
    item->setNormalImage(appkit::Image::named(entry.normal));
    item->setHighlightedImage(appkit::Image::named(entry.highlighted));
    item->setInfoText(room::screens::localized(entry.textKey));
    // The callback keeps a plain pointer to the controller. The items live in its own
    // toolbarView_, so they don't outlast it.
    item->setTarget([this, type = entry.type] { onItem(type); });
    toolbarView_.addItemView(std::move(item));
  }
  toolbarView_.listItems();
  hideToolbarView();
}

// The meeting state is read at each click, so items need no update when a meeting starts or ends.
// Type 102, for example, ends in showJoinMeetingView.
void JMPTControllerToolbar::onItem(int32_t type) {
  LOG_INFO_LINE << "[JMPTControllerToolbar onItem], type = " << type;
  if (host_.isInMeeting() || !actionMgr_) return;
  switch (type) {
    case kItemMeetNow:
      return actionMgr_->showMeetNowView();
    case kItemJoin:
      return actionMgr_->showJoinMeetingView();
    case kItemMeetingList:
      return actionMgr_->showMeetingListView();
    case kItemSettings:
      return actionMgr_->showSettingsView();
    default:
      return;
  }
}

// Drops only the link to the action manager; later clicks are still logged, then stop in onItem.
// The items stay in the container, which has its own cleanup.
void JMPTControllerToolbar::cleanup() { actionMgr_ = nullptr; }
