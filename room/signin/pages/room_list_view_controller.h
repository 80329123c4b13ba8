#pragma once

// JMRLoginRoomListViewController: the room picker of the sign-in view. During a sign-in the engine
// may offer the account's rooms; the picker lists them sorted by display name, narrows the list by
// a search text (room or display name, case-insensitive), and tells the engine which room this is
// (NEXT) or that the choice was cancelled (BACK). The search field shows only when the rooms do not
// fit the list's height. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "room/core/adapters/objects/room_item_info.h"

class JMRoomPTLoginActionsProtocol;

class JMRLoginRoomListViewController {
 public:
  static constexpr double kRowHeight = 62;
  static constexpr double kRowSpacing = 16;

  explicit JMRLoginRoomListViewController(JMRoomPTLoginActionsProtocol* actionMgr) : actionMgr_(actionMgr) {}

  // The rooms of the room list notification (JMPRoomItemInfo objects; anything else is skipped).
  void onRoomListReady(const platform::Value& list);
  void onRoomListReady(std::vector<JMPRoomItemInfo> rooms);
  void setSearchText(const std::string& text);  // the search field's action
  void selectRow(std::optional<size_t> row);    // the table's selection
  void onSelectRoom();                          // NEXT
  void onCancelSelection();                     // BACK
  // Return in the search field: the same as NEXT while NEXT is enabled; YES when it was consumed.
  bool onReturnInSearchField();
  void cleanup();

  const std::vector<JMPRoomItemInfo>& roomList() const { return roomList_; }
  const std::vector<JMPRoomItemInfo>& roomListForShow() const { return roomListForShow_; }
  const std::optional<JMPRoomItemInfo>& selectedRoomItem() const { return selectedRoomItem_; }
  std::optional<size_t> selectedRow() const { return selectedRow_; }
  bool isNextEnabled() const { return nextEnabled_; }
  const std::string& searchText() const { return searchText_; }
  // Whether the search field shows for a list area of the given height.
  bool showsSearchField(double listHeight) const;

 private:
  void rebuildListForShow();
  void tableDidReload();

  JMRoomPTLoginActionsProtocol* actionMgr_;
  std::vector<JMPRoomItemInfo> roomList_;
  std::vector<JMPRoomItemInfo> roomListForShow_;
  std::optional<JMPRoomItemInfo> selectedRoomItem_;
  std::optional<size_t> selectedRow_;
  std::string searchText_;
  bool nextEnabled_ = false;
};
