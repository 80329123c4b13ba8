/*
 * Paints the touch window's fixed-colour backgrounds and keeps the list of pages in the tab view.
 * Adding a page sizes and attaches it, and selecting one flips the hidden flags of the pages and
 * records the request. The tab view holds plain pointers to the page views, so their owners must
 * keep them alive until they are removed.
 */
#include "room/screens/touch/touch_views.h"

#include <algorithm>

#include "platform/appkit/canvas.h"

void JMTouchMainView::draw(appkit::Canvas& canvas) { canvas.fillRect(bounds(), appkit::Color::whiteColor()); }

void JMRoomTouchTopView::draw(appkit::Canvas& canvas) {
  View::draw(canvas);
  const appkit::Rect b = bounds();
  canvas.fillRect(appkit::Rect::make(b.x(), b.y(), b.width(), 10), appkit::Color::rgb255(67, 96, 156));
  // The strip's 10 points come off this band: a view 60 high gets 10 and 50.
  canvas.fillRect(appkit::Rect::make(b.x(), b.y() + 10, b.width(), b.height() - 10),
                  appkit::Color::rgb255(42, 76, 140));
}

void JMPTMainWindowTopBar::draw(appkit::Canvas& canvas) {
  const appkit::Rect b = bounds();
  canvas.fillRect(b, appkit::Color::white(249.0 / 255));
  canvas.strokeLine({b.x(), b.y()}, {b.x() + b.width(), b.y()}, appkit::Color::white(51.0 / 255));
}

JMRoomTouchBkView::JMRoomTouchBkView(std::string name, appkit::Rect frame)
    : View(std::move(name), frame), bkViewColor_(appkit::Color::rgb255(13, 36, 59)) {}

void JMRoomMeetNowBkView::draw(appkit::Canvas& canvas) {
  // The base draws first so that the two lines end up on top.
  JMRoomTouchBkView::draw(canvas);
  const double w = bounds().width();
  for (double y : {200.0, 300.0}) canvas.strokeLine({0, y}, {w, y}, appkit::Color::white(0.8));
}

void JMRoomJoinMeetingBkView::draw(appkit::Canvas& canvas) {
  View::draw(canvas);
  canvas.fillRect(bounds(), appkit::Color::whiteColor());
}

void JMJoinMeetingInputContainer::draw(appkit::Canvas& canvas) { canvas.fillRect(bounds(), appkit::Color::black()); }

// The first page added is shown and becomes the selected one without an entry in selections_;
// later pages start hidden. The emptiness checks therefore have to run before push_back.
void JMTouchTabView::addTabViewItem(Item item) {
  if (item.view) {
    item.view->setFrame(bounds());
    addSubview(item.view);
    item.view->setHidden(!items_.empty());
  }
  if (items_.empty()) selected_ = item.identifier;
  items_.push_back(std::move(item));
}

// Pages are compared by address, so if two share an identifier only the first is shown. Selecting
// the page already shown still adds to selections_.
bool JMTouchTabView::selectTabViewItemWithIdentifier(const std::string& identifier) {
  auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.identifier == identifier; });
  if (found == items_.end()) return false;
  for (const auto& item : items_) {
    if (item.view) item.view->setHidden(&item != &*found);
  }
  selected_ = identifier;
  selections_.push_back(identifier);
  return true;
}

// Removing the shown page selects no replacement: the other pages stay hidden until the next
// selection.
void JMTouchTabView::removeTabViewItemsWithIdentifier(const std::string& identifier) {
  std::erase_if(items_, [&](const Item& item) {
    if (item.identifier != identifier) return false;
    if (item.view) item.view->removeFromSuperview();
    return true;
  });
  if (selected_ == identifier) selected_.clear();
}
