#pragma once

// JMRLoginRoomListViewController: the room picker of the sign-in view. During a sign-in the engine
// may offer the account's rooms; the picker lists them sorted by display name, narrows the list by
// a search text (room or display name, case-insensitive), and tells the engine which room this is
// (NEXT) or that the choice was cancelled (BACK). The search field shows only when the rooms do not
// fit the list's height. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "room/core/adapters/objects/room_item_info.h"
#include "room/signin/image_button.h"
#include "room/signin/rooms_login_button.h"

class JMRoomPTLoginActionsProtocol;

// The picker's table: a click on a row selects it.
class JMRLoginRoomListTableView : public appkit::View {
 public:
  JMRLoginRoomListTableView(std::string name, std::function<void(const appkit::Point&)> clicked)
      : appkit::View(std::move(name)), clicked_(std::move(clicked)) {}
  bool mouseDown(const appkit::Point&) override { return true; }
  void mouseUp(const appkit::Point& local, bool inside) override {
    if (inside && clicked_) clicked_(local);
  }

 private:
  std::function<void(const appkit::Point&)> clicked_;
};

// The picker's search field, drawn as its search cell says: a pale blue rounded field, framed in the
// partner's blue 3 points wide while it is being edited (its window's first responder); the text
// 8 points in from the left and centred in height. While it is empty its placeholder stands there
// instead, 230 points further right when the field is not being edited.
class JRRoomListSearchField : public appkit::TextField {
 public:
  static constexpr double kTextInset = 8;
  static constexpr double kIdlePlaceholderShift = 230;
  static constexpr double kEditingBorderWidth = 3;

  explicit JRRoomListSearchField(std::string name);
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const std::string& placeholder() const { return placeholder_; }
  const appkit::TextStyle& placeholderStyle() const { return placeholderStyle_; }
  // Whether it is its window's first responder, the field the keys go to.
  bool isBeingEdited() const;
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string placeholder_;
  appkit::TextStyle placeholderStyle_;
};

class JMRLoginRoomListViewController {
 public:
  static constexpr double kRowHeight = 62;
  static constexpr double kRowSpacing = 16;

  static constexpr double kListWidth = 600;
  static constexpr double kContentHeight = 714;

  explicit JMRLoginRoomListViewController(JMRoomPTLoginActionsProtocol* actionMgr);
  ~JMRLoginRoomListViewController();
  JMRLoginRoomListViewController(const JMRLoginRoomListViewController&) = delete;
  JMRLoginRoomListViewController& operator=(const JMRLoginRoomListViewController&) = delete;

  appkit::View* view() { return view_.get(); }

  // The rooms of the room list notification (JMPRoomItemInfo objects; anything else is skipped).
  void onRoomListReady(const platform::Value& list);
  void onRoomListReady(std::vector<JMPRoomItemInfo> rooms);
  void setSearchText(const std::string& text);  // the search field's action
  void selectRow(std::optional<size_t> row);    // the table's selection
  // A click in the table at a point of its own: selects the row shown there, if any.
  void onTableClicked(const appkit::Point& local);
  void onSelectRoom();                          // NEXT
  void onCancelSelection();                     // BACK
  // Return in the search field: the same as NEXT while NEXT is enabled; YES when it was consumed.
  bool onReturnInSearchField();
  // A command of the search field's editor ("insertNewline:", "moveUp:", "moveDown:" ...): Return
  // chooses the room as NEXT does, the arrows move the list's selection; YES when it was consumed.
  bool doCommandBySelector(const std::string& selector);
  // The layout pass: buttons at the foot, the title at the top, the list between them.
  void adjustItemsLayout();
  void cleanup();

  const std::vector<JMPRoomItemInfo>& roomList() const { return roomList_; }
  const std::vector<JMPRoomItemInfo>& roomListForShow() const { return roomListForShow_; }
  const std::optional<JMPRoomItemInfo>& selectedRoomItem() const { return selectedRoomItem_; }
  std::optional<size_t> selectedRow() const { return selectedRow_; }
  bool isNextEnabled() const { return nextEnabled_; }
  const std::string& searchText() const { return searchText_; }
  // Whether the search field shows for a list area of the given height.
  bool showsSearchField(double listHeight) const;

  // ---- The views, as laid out ----
  const appkit::TextField& title() const { return title_; }
  const appkit::View& listView() const { return bgView_; }
  const appkit::View& tableView() const { return tableView_; }
  const JRRoomListSearchField& searchField() const { return searchField_; }
  const JMRoomsLoginButton& nextButton() const { return okButton_; }
  const JRImageButton& backButton() const { return cancelButton_; }
  // The rows on screen: the first shown list index and the rows' title fields, top first.
  size_t firstVisibleRow() const { return firstVisibleRow_; }
  std::vector<const appkit::TextField*> visibleTitles() const;

 private:
  void rebuildListForShow();
  void tableDidReload();
  // The table's rows from the first visible one, the selected row scrolled into view.
  void reloadRows();
  void scrollRowToVisible(size_t row);
  size_t visibleRowCount() const;
  // The deferred step of a layout pass that shows the search field: the field takes the keys.
  void focusSearchField();

  JMRoomPTLoginActionsProtocol* actionMgr_;
  std::vector<JMPRoomItemInfo> roomList_;
  std::vector<JMPRoomItemInfo> roomListForShow_;
  std::optional<JMPRoomItemInfo> selectedRoomItem_;
  std::optional<size_t> selectedRow_;
  std::string searchText_;
  bool nextEnabled_ = false;

  std::unique_ptr<appkit::LayoutView> view_;
  appkit::Box bgView_;
  JMRLoginRoomListTableView tableView_;
  JRRoomListSearchField searchField_;
  JMRoomsLoginButton okButton_;
  JRImageButton cancelButton_;
  appkit::TextField title_;
  struct Row {
    std::unique_ptr<appkit::Box> selection;
    std::unique_ptr<appkit::TextField> title;
    std::unique_ptr<appkit::TextField> subTitle;
  };
  std::vector<Row> rows_;
  size_t firstVisibleRow_ = 0;
  // Last, so that it is cancelled before the views it would touch go.
  platform::TimerHandle focusSearchField_;
};
