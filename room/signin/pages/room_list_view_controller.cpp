#include "room/signin/pages/room_list_view_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "platform/commonkit/logging.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/signin/login_actions.h"

namespace {

std::string lowered(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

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
  nextEnabled_ = false;
  selectedRow_.reset();
  tableDidReload();
}

void JMRLoginRoomListViewController::setSearchText(const std::string& text) {
  searchText_ = text;
  rebuildListForShow();
  if (selectedRow_ && *selectedRow_ >= roomListForShow_.size()) selectRow(std::nullopt);
  tableDidReload();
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
  const auto it = std::find_if(roomListForShow_.begin(), roomListForShow_.end(),
                               [&](const JMPRoomItemInfo& r) { return r.roomEmail == selectedRoomItem_->roomEmail; });
  selectRow(it == roomListForShow_.end() ? 0 : static_cast<size_t>(it - roomListForShow_.begin()));
}

void JMRLoginRoomListViewController::selectRow(std::optional<size_t> row) {
  if (!row || *row >= roomListForShow_.size()) {
    selectedRow_.reset();
    selectedRoomItem_.reset();
    nextEnabled_ = false;
    return;
  }
  selectedRow_ = row;
  selectedRoomItem_ = roomListForShow_[*row];
  nextEnabled_ = true;
}

void JMRLoginRoomListViewController::onSelectRoom() {
  if (actionMgr_) actionMgr_->showConnectViewMainWindow();
  if (!selectedRow_ || *selectedRow_ >= roomListForShow_.size()) return;
  const std::string email = roomListForShow_[*selectedRow_].roomEmail;
  LOG_INFO_LINE << "[JMRLoginRoomListViewController onSelectRoom:], row = " << *selectedRow_;
  if (JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    app->selectRoom4ViroDizazare(email, false);
  searchText_.clear();
  selectedRoomItem_.reset();
}

void JMRLoginRoomListViewController::onCancelSelection() {
  if (JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    app->selectRoom4ViroDizazare("", true);
  searchText_.clear();
  selectedRoomItem_.reset();
}

bool JMRLoginRoomListViewController::onReturnInSearchField() {
  if (!nextEnabled_) return false;
  onSelectRoom();
  return true;
}

bool JMRLoginRoomListViewController::showsSearchField(double listHeight) const {
  return static_cast<double>(roomList_.size()) > std::floor(listHeight / (kRowHeight + kRowSpacing));
}

void JMRLoginRoomListViewController::cleanup() {
  actionMgr_ = nullptr;
  roomList_.clear();
  roomListForShow_.clear();
  selectedRoomItem_.reset();
  selectedRow_.reset();
}
