/*
 * Turns the engine's room offer into a sorted, searchable list of rows and sends the choice back.
 * roomListForShow_ is derived from roomList_ and searchText_, so it is rebuilt after either
 * changes, and selectedRow_ and firstVisibleRow_ are indexes into it, not into roomList_. A change
 * then runs through tableDidReload, which settles the selection, and reloadRows, which builds the
 * row views afresh and copies nextEnabled_ and searchText_ into the controls. A new list is laid
 * out first, because the table's height decides how many rows there are.
 */
#include "room/signin/pages/room_list_view_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_actions.h"

namespace {

// Folds case byte by byte for sorting and searching. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which plain char can give for the bytes of
// non-ASCII text.
std::string lowered(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

using room::signin::text;

const appkit::Color kPickerBlue = appkit::Color::rgb255(6, 132, 189);
// Half the table's horizontal intercell spacing: the cells' texts stand this far in.
constexpr double kCellInset = 30;
// The first row stands as far below the list's top edge as the rows stand apart, so that as many
// rows fit as the search field's rule counts (a row and its spacing each).
constexpr double kTopInset = JMRLoginRoomListViewController::kRowSpacing;

}  // namespace

// ---- JRRoomListSearchField ----

JRRoomListSearchField::JRRoomListSearchField(std::string name) : appkit::TextField(std::move(name)) {
  const appkit::Font font = appkit::Font::system(18, -0.4);
  setFont(font);
  setTextColor(appkit::Color::whiteColor());
  setLineBreakMode(appkit::LineBreak::TruncateHead);
  placeholderStyle_.font = font;
  placeholderStyle_.color = appkit::Color::rgb255(200, 230, 250, 0.5);
  placeholderStyle_.alignment = appkit::TextAlignment::Left;
  placeholderStyle_.lineBreak = appkit::LineBreak::TruncateTail;
}

bool JRRoomListSearchField::isBeingEdited() const {
  const appkit::Window* w = window();
  return w && w->firstResponder() == this;
}

void JRRoomListSearchField::draw(appkit::Canvas& canvas) {
  const appkit::Rect b = bounds();
  const bool editing = isBeingEdited();
  const appkit::Path shape = appkit::Path::roundedRect(b, 4);
  canvas.fillPath(shape, appkit::Color::rgb255(200, 230, 250, 0.3));
  if (editing) {
    // A stroke is centred on its path, so the path moves in by half the width: 1.5 points in, with
    // the radius cut from 4 to 2.5, keeps the 3-point frame within the bounds.
    const double half = kEditingBorderWidth / 2;
    canvas.strokePath(appkit::Path::roundedRect(b.insetBy(half, half), 4 - half), kPickerBlue, kEditingBorderWidth);
  }
  const bool empty = text().empty();
  if (empty && placeholder_.empty()) return;
  const appkit::AttributedText shown = empty ? appkit::AttributedText(placeholder_, placeholderStyle_) : attributedText();
  double x = kTextInset;
  if (empty && !editing) x += kIdlePlaceholderShift;
  // In a 560-point field the text gets 560 - 8 - 6 = 546 points, and the idle placeholder, which
  // starts at 238, gets 316.
  const double width = b.width() - x - (kTextInset - 2);
  if (width <= 0) return;
  const double height = appkit::measureText(shown, width).height;
  canvas.drawText(shown, appkit::Rect::make(x, (b.height() - height) / 2, width, height));
}

// ---- JMRLoginRoomListViewController ----

JMRLoginRoomListViewController::JMRLoginRoomListViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_(std::make_unique<appkit::LayoutView>("JMRLoginRoomListViewController", [this] { adjustItemsLayout(); })),
      bgView_("bgView"),
      tableView_("tableView", [this](const appkit::Point& local) { onTableClicked(local); }),
      searchField_("searchField"),
      okButton_("okButton"),
      cancelButton_("cancelButton"),
      title_("titleSelectRoom") {
  title_.setText(text("SELECT_ROOM_DIALOG_TITLE"));
  title_.setFont(appkit::Font::system(40));
  title_.setTextColor(appkit::Color::whiteColor());
  title_.setAlignment(appkit::TextAlignment::Center);
  title_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  okButton_.setTitle(text("NEXT"));
  okButton_.setEnabled(false);
  okButton_.setAction([this](appkit::Button&) { onSelectRoom(); });
  cancelButton_.setTitle(text("BACK"));
  cancelButton_.setAction([this](appkit::Button&) { onCancelSelection(); });
  bgView_.setCornerRadius(4);
  bgView_.setFillColor(appkit::Color::white(1, 0.2));
  searchField_.setHidden(true);
  searchField_.setPlaceholder(text("SEARCH"));
  // Typing narrows the list; Return and the arrows act as the field's delegate says.
  searchField_.setEditable(true);
  // An edit is applied to searchText_ rather than to what the field displays, since the list is
  // narrowed by searchText_; reloadRows writes it back into the field.
  searchField_.setEditor([this](const appkit::TextEdit& edit) { setSearchText(edit.appliedTo(searchText_)); });
  searchField_.setCommandHandler([this](const std::string& selector) { return doCommandBySelector(selector); });
  bgView_.addSubview(&tableView_);
  bgView_.addSubview(&searchField_);
  for (appkit::View* item : {static_cast<appkit::View*>(&title_), static_cast<appkit::View*>(&bgView_),
                             static_cast<appkit::View*>(&okButton_), static_cast<appkit::View*>(&cancelButton_)}) {
    view_->addSubview(item);
  }
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
}

JMRLoginRoomListViewController::~JMRLoginRoomListViewController() = default;

void JMRLoginRoomListViewController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  const double W = b.width();
  const double H = b.height();
  // A view taller than the 714-point content centres it: at 900 high the foot is at (900 - 714) /
  // 2 = 93 and the top at 807. A lower view is used from 0 to its full height.
  int originY = H > kContentHeight ? static_cast<int>((H - kContentHeight) / 2) : 0;
  const int originX = W > kListWidth ? static_cast<int>((W - kListWidth) / 2) : 0;
  // BACK and NEXT at the foot, each sized to its title (at most 250 wide) and 60 high.
  const appkit::Size back = cancelButton_.calcButtonSize({250, 60});
  cancelButton_.setFrame(appkit::Rect::make(originX, originY, back.width, back.height));
  const appkit::Size next = okButton_.calcButtonSize({250, 60});
  okButton_.setFrame(appkit::Rect::make(W - originX - next.width, originY, next.width, next.height));
  originY = static_cast<int>(originY + next.height) + 20;
  // The title at the top of the content, at most as wide as the view.
  const appkit::Size title = title_.fittingSize(W);
  const double top = H > kContentHeight ? H - (H - kContentHeight) / 2 : H;
  originY = static_cast<int>(top - title.height);
  title_.setFrame(appkit::Rect::make((W - title.width) / 2, originY, title.width, title.height));
  // The list between them; the search field over the table when the rooms do not fit.
  const appkit::Rect nextFrame = okButton_.frame();
  const int bottom = static_cast<int>(nextFrame.y() + nextFrame.height() + 20);
  bgView_.setFrame(appkit::Rect::make(originX, bottom, kListWidth, std::max(0, originY - 30 - bottom)));
  const double listHeight = bgView_.frame().height();
  const bool search = showsSearchField(listHeight);
  // The search strip is 80 points: 20 below the field, 40 for the field and 20 above it.
  const double tableHeight = std::max(0.0, search ? listHeight - 80 : listHeight);
  tableView_.setFrame(appkit::Rect::make(0, 0, kListWidth, tableHeight));
  if (search) {
    searchField_.setFrame(appkit::Rect::make(20, tableHeight + 20, 560, 40));
    searchField_.setHidden(false);
    // The field takes the keys once this turn is over, when the picker's page is on show, so that
    // what is typed as the list appears narrows it.
    focusSearchField_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] { focusSearchField(); });
  } else {
    searchField_.setHidden(true);
    // A hidden field is one nobody can clear: a list that fits is shown whole, never narrowed by a
    // search typed for an earlier, longer one (that would leave nothing to choose and no way back).
    if (!searchText_.empty()) {
      // Emptied before the rebuild, or the list would be narrowed again. tableDidReload then finds
      // the selected room by its address, so the selection moves to that room's row in the full
      // list.
      searchText_.clear();
      rebuildListForShow();
      if (selectedRow_ && *selectedRow_ >= roomListForShow_.size()) selectRow(std::nullopt);
      tableDidReload();
    }
  }
  cancelButton_.setCursor(JRImageButton::kPointingHandCursor);
  reloadRows();
}

void JMRLoginRoomListViewController::focusSearchField() {
  // A picker whose page is not on show (a layout pass of a hidden tab) leaves the keys where they are.
  appkit::Window* window = searchField_.window();
  if (!window || searchField_.isHiddenOrHasHiddenAncestor()) return;
  window->makeFirstResponder(&searchField_);
  // Set to a blank and back, so that the field is drawn again with its placeholder. What was typed
  // already stays: it is what the list is narrowed by.
  searchField_.setText(" ");
  searchField_.setText(searchText_);
  searchField_.setNeedsDisplay();
}

// n rows need kTopInset, n heights and n - 1 spacings, so the two 16-point terms cancel: a table
// 462 high gives 462 / 78 = 5.9, hence 5 rows. A table too low for a whole row gives 0.
size_t JMRLoginRoomListViewController::visibleRowCount() const {
  return static_cast<size_t>(
      std::floor((tableView_.frame().height() - kTopInset + kRowSpacing) / (kRowHeight + kRowSpacing)));
}

// Moves the window of rows as little as needed: with 5 rows shown from index 0, row 7 makes the
// first index 7 + 1 - 5 = 3. The minimum of 1 covers a table with no room for a row.
void JMRLoginRoomListViewController::scrollRowToVisible(size_t row) {
  const size_t visible = std::max<size_t>(visibleRowCount(), 1);
  if (row < firstVisibleRow_) firstVisibleRow_ = row;
  if (row >= firstVisibleRow_ + visible) firstVisibleRow_ = row + 1 - visible;
}

void JMRLoginRoomListViewController::reloadRows() {
  for (Row& row : rows_) {
    // The table was given plain pointers, so the views leave it before rows_ destroys them.
    row.selection->removeFromSuperview();
    row.title->removeFromSuperview();
    row.subTitle->removeFromSuperview();
  }
  rows_.clear();
  const size_t visible = visibleRowCount();
  // Pulls the window back when the list has become shorter: 8 rooms with 5 rows shown cannot start
  // later than index 3, and a list that fits starts at 0.
  if (firstVisibleRow_ + visible > roomListForShow_.size())
    firstVisibleRow_ = roomListForShow_.size() > visible ? roomListForShow_.size() - visible : 0;
  const double height = tableView_.frame().height();
  for (size_t i = 0; i < visible && firstVisibleRow_ + i < roomListForShow_.size(); ++i) {
    const size_t index = firstVisibleRow_ + i;
    const JMPRoomItemInfo& room = roomListForShow_[index];
    // y grows upwards, so the first row is nearest the table's top: in a table 462 high it stands
    // at 462 - 16 - 62 = 384 and the next at 306.
    const double y = height - kTopInset - kRowHeight - static_cast<double>(i) * (kRowHeight + kRowSpacing);
    Row row;
    row.selection = std::make_unique<appkit::Box>("rowView", appkit::Rect::make(0, y, kListWidth, kRowHeight));
    // An empty optional is unequal to an index, so without a selection the bar is hidden on each
    // row.
    row.selection->setHidden(selectedRow_ != index);
    row.selection->setFillColor(kPickerBlue.withAlpha(0.2));
    row.selection->setBorderColor(kPickerBlue.withAlpha(0.2));
    row.title = std::make_unique<appkit::TextField>(
        "title", appkit::Rect::make(kCellInset, y + kRowHeight - 34, kListWidth - 2 * kCellInset, 32));
    row.title->setText(room.displayName);
    row.title->setFont(appkit::Font::system(24, 0.3));
    row.title->setTextColor(appkit::Color::whiteColor());
    row.title->setLineBreakMode(appkit::LineBreak::TruncateTail);
    row.subTitle = std::make_unique<appkit::TextField>(
        "subTitle", appkit::Rect::make(kCellInset, y + 2, kListWidth - 2 * kCellInset, 24));
    row.subTitle->setText(room.roomName);
    row.subTitle->setFont(appkit::Font::system(18));
    row.subTitle->setTextColor(appkit::Color::white(1, 0.7));
    row.subTitle->setLineBreakMode(appkit::LineBreak::TruncateTail);
    for (appkit::View* item :
         {static_cast<appkit::View*>(row.selection.get()), static_cast<appkit::View*>(row.title.get()),
          static_cast<appkit::View*>(row.subTitle.get())}) {
      tableView_.addSubview(item);
    }
    rows_.push_back(std::move(row));
  }
  okButton_.setEnabled(nextEnabled_);
  searchField_.setText(searchText_);
}

std::vector<const appkit::TextField*> JMRLoginRoomListViewController::visibleTitles() const {
  std::vector<const appkit::TextField*> out;
  for (const Row& row : rows_) out.push_back(row.title.get());
  return out;
}

bool JMRLoginRoomListViewController::doCommandBySelector(const std::string& selector) {
  if (selector == "insertNewline:") return onReturnInSearchField();
  if (selector != "moveUp:" && selector != "moveDown:") return false;
  // The arrows move the table's selection, as they would with the table focused.
  if (roomListForShow_.empty()) return false;
  const size_t last = roomListForShow_.size() - 1;
  // Without a selection either arrow picks the first row. At the ends the selection stays where it
  // is, and the key still counts as consumed.
  size_t row = 0;
  if (selectedRow_) {
    row = selector == "moveDown:" ? std::min(*selectedRow_ + 1, last) : (*selectedRow_ == 0 ? 0 : *selectedRow_ - 1);
  }
  selectRow(row);
  return true;
}

// A value that is no list ends as an empty room list, which empties the picker. Null room pointers
// are skipped too.
void JMRLoginRoomListViewController::onRoomListReady(const platform::Value& list) {
  std::vector<JMPRoomItemInfo> rooms;
  if (list.isList()) {
    for (const auto& item : list.asList()) {
      if (const auto* room = item.asObject<std::shared_ptr<JMPRoomItemInfo>>(); room && *room) rooms.push_back(**room);
    }
  }
  onRoomListReady(std::move(rooms));
}

void JMRLoginRoomListViewController::onRoomListReady(std::vector<JMPRoomItemInfo> rooms) {
  std::stable_sort(rooms.begin(), rooms.end(), [](const JMPRoomItemInfo& a, const JMPRoomItemInfo& b) {
    return lowered(a.displayName) < lowered(b.displayName);
  });
  roomList_ = std::move(rooms);
  rebuildListForShow();
  // The row index belongs to the old list and is dropped, while selectedRoomItem_ is kept so that
  // tableDidReload can look for the same room in the new one. With neither a search nor a
  // remembered room, NEXT stays disabled until a row is chosen.
  nextEnabled_ = false;
  selectedRow_.reset();
  firstVisibleRow_ = 0;
  // Laid out before the selection is settled: the pass may drop the search text, and scrolling to
  // the selected row relies on the table height it sets.
  adjustItemsLayout();
  tableDidReload();
  reloadRows();
}

void JMRLoginRoomListViewController::setSearchText(const std::string& text) {
  searchText_ = text;
  rebuildListForShow();
  if (selectedRow_ && *selectedRow_ >= roomListForShow_.size()) selectRow(std::nullopt);
  tableDidReload();
  reloadRows();
}

void JMRLoginRoomListViewController::rebuildListForShow() {
  roomListForShow_.clear();
  if (searchText_.empty()) {
    roomListForShow_ = roomList_;
    return;
  }
  const std::string needle = lowered(searchText_);
  for (const auto& room : roomList_) {
    if (lowered(room.roomName).find(needle) != std::string::npos ||
        lowered(room.displayName).find(needle) != std::string::npos) {
      roomListForShow_.push_back(room);
    }
  }
}

void JMRLoginRoomListViewController::tableDidReload() {
  if (roomListForShow_.empty()) {
    nextEnabled_ = false;
    return;
  }
  if (!searchText_.empty()) {
    selectRow(0);
    return;
  }
  if (!selectedRoomItem_) return;
  // roomEmail serves as the room's identity, since its index changes with a new list or search. A
  // remembered room that is gone from the list gives way to row 0, so NEXT is enabled then too.
  const auto it = std::find_if(roomListForShow_.begin(), roomListForShow_.end(),
                               [&](const JMPRoomItemInfo& r) { return r.roomEmail == selectedRoomItem_->roomEmail; });
  selectRow(it == roomListForShow_.end() ? 0 : static_cast<size_t>(it - roomListForShow_.begin()));
}

// Keeps selectedRow_, selectedRoomItem_ and nextEnabled_ in step. An index past the end is treated
// as no selection.
void JMRLoginRoomListViewController::selectRow(std::optional<size_t> row) {
  if (!row || *row >= roomListForShow_.size()) {
    selectedRow_.reset();
    selectedRoomItem_.reset();
    nextEnabled_ = false;
    reloadRows();
    return;
  }
  selectedRow_ = row;
  selectedRoomItem_ = roomListForShow_[*row];
  nextEnabled_ = true;
  scrollRowToVisible(*row);
  reloadRows();
}

void JMRLoginRoomListViewController::onTableClicked(const appkit::Point& local) {
  // Rows from kTopInset below the top of the table, each kRowHeight high with kRowSpacing between them.
  const double fromTop = tableView_.frame().height() - kTopInset - local.y;
  // Checked before the conversion below, as a negative value does not fit size_t.
  if (fromTop < 0) return;
  const auto slot = static_cast<size_t>(std::floor(fromTop / (kRowHeight + kRowSpacing)));
  // In a table 462 high a click at y = 320 is 126 below the first row's top, 48 points into slot
  // 1: a hit. At y = 300 it is 68 into slot 1, past the 62-point row and in the gap, and is
  // ignored.
  if (fromTop - static_cast<double>(slot) * (kRowHeight + kRowSpacing) > kRowHeight || slot >= rows_.size()) return;
  selectRow(firstVisibleRow_ + slot);
}

void JMRLoginRoomListViewController::onSelectRoom() {
  if (actionMgr_) actionMgr_->showConnectViewMainWindow();
  if (!selectedRow_ || *selectedRow_ >= roomListForShow_.size()) return;
  // Copied out, so the address stays valid if the list is replaced while the engine call runs.
  const std::string email = roomListForShow_[*selectedRow_].roomEmail;
  LOG_INFO_LINE << "[JMRLoginRoomListViewController onSelectRoom:], row = " << *selectedRow_;
  if (JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    app->selectRoom4ViroDizazare(email, false);
  // With search and remembered room dropped, the next list opens with no row preselected. The rows
  // on show and selectedRow_ are not touched here; onRoomListReady replaces them.
  searchText_.clear();
  searchField_.setText("");
  selectedRoomItem_.reset();
}

void JMRLoginRoomListViewController::onCancelSelection() {
  if (JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    app->selectRoom4ViroDizazare("", true);
  searchText_.clear();
  searchField_.setText("");
  selectedRoomItem_.reset();
}

bool JMRLoginRoomListViewController::onReturnInSearchField() {
  if (!nextEnabled_) return false;
  onSelectRoom();
  return true;
}

bool JMRLoginRoomListViewController::showsSearchField(double listHeight) const {
  // Counts roomList_ and not the narrowed list; otherwise the field would vanish once typing had
  // cut the list to a size that fits. For a list area 542 high, 542 / 78 gives 6, so the seventh
  // room brings the field up.
  return static_cast<double>(roomList_.size()) > std::floor(listHeight / (kRowHeight + kRowSpacing));
}

// The pending focus step is cancelled first, as it would act on this object later. With actionMgr_
// null and no selected row, onSelectRoom does nothing afterwards.
void JMRLoginRoomListViewController::cleanup() {
  focusSearchField_.cancel();
  actionMgr_ = nullptr;
  roomList_.clear();
  roomListForShow_.clear();
  selectedRoomItem_.reset();
  selectedRow_.reset();
}
