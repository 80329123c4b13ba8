/*
 * Implements controls for choosing among options, painted by hand with a shared mark and title
 * style. Selecting from code changes the state without sending the action, while a person's choice
 * first checks that the control is enabled and visible, then changes the state, then sends the
 * action, so a handler reads the new selection. The tab view draws nothing here: it sizes its
 * pages to its bounds and hides those that are not selected.
 */
#include "platform/appkit/choice_controls.h"

#include <algorithm>

#include "platform/appkit/canvas.h"

namespace appkit {

namespace {

constexpr double kMarkSize = 14;
constexpr double kMarkGap = 6;
const Color kMarkFrame = Color::white(0.45);
const Color kMarkFill = Color::white(1.0);
const Color kMarkOn = Color{0.16, 0.45, 0.95, 1};

TextStyle labelStyle() {
  TextStyle style;
  style.font = Font::system(13);
  style.color = Color::black();
  style.lineBreak = LineBreak::TruncateTail;
  return style;
}

// The title to the right of a mark that stands at the left edge, centred on the row.
void drawMarkedTitle(Canvas& canvas, const Rect& row, const std::string& title) {
  if (title.empty()) return;
  const AttributedText text(title, labelStyle());
  const double x = row.x() + kMarkSize + kMarkGap;
  // The limit is kept at 1 or more, so a row narrower than the mark still gives a positive width
  // to measure against.
  const Size size = measureText(text, std::max(row.maxX() - x, 1.0));
  // The text's box is centred by its measured height: text 16 high in a row of 24 leaves 4 points
  // below and above.
  canvas.drawText(text, Rect::make(x, row.y() + (row.height() - size.height) / 2, row.maxX() - x, size.height), true);
}

// The one-point shift from the left edge leaves room for the half of a thin outline that falls
// outside its path. In a row 20 high the mark stands 3 points above the bottom.
Rect markRect(const Rect& row) {
  return Rect::make(row.x() + 1, row.y() + (row.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
}

}  // namespace

CheckBox::CheckBox(std::string name, Rect frame) : Button(std::move(name), frame) { setBordered(false); }

// The check is made here as well as in Button::performClick(), because the toggle comes first:
// without it a disabled or hidden box would change state and send no action. Button::mouseUp()
// also arrives here, the method being virtual.
bool CheckBox::performClick() {
  if (!isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
  setOn(!isOn());
  return Button::performClick();
}

void CheckBox::draw(Canvas& canvas) {
  canvas.save();
  if (!isEnabled()) canvas.multiplyAlpha(0.5);
  const Rect mark = markRect(bounds());
  canvas.fillPath(Path::roundedRect(mark, 3), isOn() ? kMarkOn : kMarkFill);
  canvas.strokePath(Path::roundedRect(mark, 3), isOn() ? kMarkOn : kMarkFrame, 1);
  if (isOn()) {
    // The tick is a short stroke down and a longer one up to the right. For a mark at (1, 3) it
    // runs from (4, 10) to (7, 6.5) to (12, 14).
    canvas.strokeLine({mark.x() + 3, mark.y() + mark.height() / 2}, {mark.x() + 6, mark.y() + 3.5}, Color::white(1.0), 2);
    canvas.strokeLine({mark.x() + 6, mark.y() + 3.5}, {mark.maxX() - 3, mark.maxY() - 3}, Color::white(1.0), 2);
  }
  drawMarkedTitle(canvas, bounds(), title());
  canvas.restore();
}

PopUpButton::PopUpButton(std::string name, Rect frame) : View(std::move(name), frame) {}

void PopUpButton::removeAllItems() {
  items_.clear();
  // The selection must go with the items: selected_ is either -1 or a valid index, and
  // titleOfSelectedItem() indexes with it unchecked beyond the sign.
  selected_ = -1;
  setText("");
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
  items_.insert(items_.end(), titles.begin(), titles.end());
  // The first titles added to an empty list select item 0 without sending the action. Later ones
  // go to the end, so the selected index still names the same item.
  if (selected_ < 0 && !items_.empty()) selectItemAtIndex(0);
}

std::string PopUpButton::titleOfSelectedItem() const {
  return selected_ >= 0 ? items_[static_cast<size_t>(selected_)] : std::string();
}

// Keeps the index and the view's text in step; the other selecting methods go through here.
void PopUpButton::selectItemAtIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return;
  selected_ = index;
  setText(items_[static_cast<size_t>(index)]);
}

int PopUpButton::indexOfItemWithTitle(const std::string& title) const {
  const auto it = std::find(items_.begin(), items_.end(), title);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool PopUpButton::selectItemWithTitle(const std::string& title) {
  const int index = indexOfItemWithTitle(title);
  if (index < 0) return false;
  selectItemAtIndex(index);
  return true;
}

// The range is checked here too, since selectItemAtIndex() ignores a bad index without reporting
// it. Choosing the item already selected sends the action again.
bool PopUpButton::chooseItemAtIndex(int index) {
  if (!enabled_ || isHiddenOrHasHiddenAncestor()) return false;
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return false;
  selectItemAtIndex(index);
  // A copy, so that a handler calling setAction() does not destroy the function while it runs.
  Action action = action_;
  if (action) action(*this);
  return true;
}

// Only tells whether the press is accepted; the selection changes when the picked title reaches
// chooseListItem().
bool PopUpButton::mouseDown(const Point& local) {
  (void)local;
  return enabled_ && !isHiddenOrHasHiddenAncestor();
}

// An unknown title becomes index -1, which chooseItemAtIndex() refuses; of equal titles the first
// is chosen.
bool PopUpButton::chooseListItem(const std::string& title) { return chooseItemAtIndex(indexOfItemWithTitle(title)); }

void PopUpButton::draw(Canvas& canvas) {
  canvas.save();
  if (!enabled_) canvas.multiplyAlpha(0.5);
  // Half a point in, so that the one-point outline, centred on its path, stays inside the bounds.
  const Rect bezel = bounds().insetBy(0.5, 0.5);
  canvas.fillPath(Path::roundedRect(bezel, 5), Color::white(0.98));
  canvas.strokePath(Path::roundedRect(bezel, 5), Color::white(0.7), 1);
  // The arrows at the right end.
  const double ax = bezel.maxX() - 12;
  const double ay = bezel.y() + bezel.height() / 2;
  canvas.strokeLine({ax - 3, ay + 2}, {ax, ay + 5}, kMarkFrame, 1.5);
  canvas.strokeLine({ax, ay + 5}, {ax + 3, ay + 2}, kMarkFrame, 1.5);
  canvas.strokeLine({ax - 3, ay - 2}, {ax, ay - 5}, kMarkFrame, 1.5);
  canvas.strokeLine({ax, ay - 5}, {ax + 3, ay - 2}, kMarkFrame, 1.5);
  const AttributedText title(titleOfSelectedItem(), labelStyle());
  // Of the 30 points, 8 lie left of the title and 22 are kept for the arrows. In a bezel 120 wide
  // the title spans 8 to 98 and the arrows 105 to 111.
  const double width = std::max(bezel.width() - 30, 1.0);
  const Size size = measureText(title, width);
  canvas.drawText(title, Rect::make(bezel.x() + 8, bezel.y() + (bezel.height() - size.height) / 2, width, size.height),
                  true);
  canvas.restore();
}

RadioMatrix::RadioMatrix(std::string name, std::vector<std::string> titles, Rect frame)
    : View(std::move(name), frame), titles_(std::move(titles)) {}

void RadioMatrix::selectCellAtRow(int row) {
  if (row < 0 || row >= numberOfRows()) return;
  selected_ = row;
}

// As with the pop-up button, the row is stored before the action runs, and choosing the current
// row sends the action again.
bool RadioMatrix::chooseRow(int row) {
  if (!enabled_ || isHiddenOrHasHiddenAncestor()) return false;
  if (row < 0 || row >= numberOfRows()) return false;
  selected_ = row;
  Action action = action_;
  if (action) action(*this);
  return true;
}

void RadioMatrix::draw(Canvas& canvas) {
  if (titles_.empty()) return;
  canvas.save();
  if (!enabled_) canvas.multiplyAlpha(0.5);
  // Rows share the height equally: three titles in a height of 60 get 20 each, row 0 at y 40 and
  // row 2 at y 0.
  const double rowHeight = bounds().height() / static_cast<double>(titles_.size());
  for (size_t i = 0; i < titles_.size(); ++i) {
    // Row 0 at the top: y grows upwards.
    const Rect row = Rect::make(0, bounds().height() - rowHeight * static_cast<double>(i + 1), bounds().width(),
                                rowHeight);
    const Rect mark = markRect(row);
    const bool on = static_cast<int>(i) == selected_;
    canvas.fillPath(Path::oval(mark), kMarkFill);
    // The selected look comes from the outline alone: 4 points wide on a circle of radius 7, it
    // covers radius 5 to 9 and leaves a white centre.
    canvas.strokePath(Path::oval(mark), on ? kMarkOn : kMarkFrame, on ? 4 : 1);
    drawMarkedTitle(canvas, row, titles_[i]);
  }
  canvas.restore();
}

TabView::TabView(std::string name, Rect frame) : View(std::move(name), frame) {}

// The page must not be null and stays the owner's. Adding does not select: the page is hidden
// unless its identifier is the selected one. Identifiers should be distinct, since page() returns
// the first match.
void TabView::addPage(const std::string& identifier, View* page) {
  pages_.emplace_back(identifier, page);
  addSubview(page);
  page->setFrame(bounds());
  page->setHidden(identifier != selected_);
}

bool TabView::selectTabViewItemWithIdentifier(const std::string& identifier) {
  // Looked up before anything changes, so an unknown identifier leaves the present page showing.
  if (!page(identifier)) return false;
  selected_ = identifier;
  for (const auto& [id, view] : pages_) view->setHidden(id != identifier);
  return true;
}

View* TabView::page(const std::string& identifier) const {
  for (const auto& [id, view] : pages_) {
    if (id == identifier) return view;
  }
  return nullptr;
}

void TabView::setFrame(const Rect& frame) {
  // The base call comes first so that bounds() has the new size when the pages, hidden ones
  // included, are fitted to it. A page that is itself a tab view passes its size on in the same
  // way.
  View::setFrame(frame);
  for (const auto& entry : pages_) entry.second->setFrame(bounds());
}

}  // namespace appkit
