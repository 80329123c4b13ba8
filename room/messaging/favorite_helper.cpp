/*
 * Turns the engine's favourite contacts into entries of the desktop contact list, and links the
 * engine's notifications to the windows that depend on them. Construction registers the observers,
 * so a changed favourite list reaches the main window and a sign-out closes the add window without
 * the owner polling. Requests go the other way, through an adapter looked up at each call and
 * skipped when it is null. Cleanup ends both the observing and the add window, and later calls
 * then find no window and do nothing.
 */
#include "room/messaging/favorite_helper.h"

#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/objects/contact.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/messaging/desktop_friend.h"
#include "room/messaging/engine_access.h"
#include "room/messaging/favorite_add_user_window_controller.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using room::messaging::favorites;

using room::messaging::present;

// The presence and custom presence a favourite is listed with: the favourites carry no presence.
constexpr int32_t kFavoritePresence = 0;
constexpr int32_t kFavoriteCustomPresence = 4;

}  // namespace

JMFavoriteHelper::JMFavoriteHelper(DisplayFinder findDisplay)
    : findDisplay_(std::move(findDisplay)), addUserController_(std::make_unique<JMFavoriteAddUserWindowController>()) {
  LOG_INFO_LINE << "[JMFavoriteHelper init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_FavoriteAvatarReady, [](const platform::Notification& n) {
    LOG_INFO_LINE << "[JMFavoriteHelper onAvatarReady:] " << platform::valueFor(n.userInfo, "param").asString();
  });
  center.addObserver(this, kNoti_FavoriteRefreshFavorite,
                     [this](const platform::Notification&) { onFavoritesRefreshed(); });
  center.addObserver(this, JPSignOutNotification, [this](const platform::Notification&) { onSignOut(); });
}

JMFavoriteHelper::~JMFavoriteHelper() { cleanup(); }

// Builds new entries at each call, so a caller's changes to them do not reach the next list. Null
// contacts are skipped, and without an adapter the result is empty.
std::vector<std::shared_ptr<JPFriend>> JMFavoriteHelper::getDovaFavorites() const {
  std::vector<std::shared_ptr<JPFriend>> entries;
  auto* adapter = favorites();
  const auto list = adapter ? adapter->getFavoriteList() : std::nullopt;
  for (const auto& contact : list.value_or(std::vector<std::shared_ptr<JMContact>>{})) {
    if (!contact) continue;
    auto entry = std::make_shared<JPFriend>();
    entry->friendId = entry->JID = contact->userID.value_or("");
    // A first name alone keeps the space meant to separate it from a last name.
    std::string name = present(contact->firstName) ? *contact->firstName : "";
    // The e-mail address stands in only when both names are missing: no first name and "Lee" gives
    // "Lee", not the address.
    if (!name.empty()) name += " ";
    if (present(contact->lastName)) name += *contact->lastName;
    if (name.empty() && present(contact->email)) name = *contact->email;
    entry->friendName = name;
    entry->online = false;
    entry->presence = kFavoritePresence;
    // The adapter is not null here: without one the list is empty and the loop body does not run.
    entry->photoUrl = adapter->getPicURL(contact->email.value_or("")).value_or("");
    entry->remotePhotoUrl.clear();
    entry->unread = 0;
    entry->customPresence = kFavoriteCustomPresence;
    entries.push_back(std::move(entry));
  }
  LOG_INFO_LINE << "[JMFavoriteHelper getDovaFavorites] count = " << entries.size();
  return entries;
}

void JMFavoriteHelper::onAddDovaFavorite() {
  if (addUserController_) addUserController_->showAddWindow();
}

void JMFavoriteHelper::removeFavoriteUser(const std::string& userId) {
  LOG_INFO_LINE << "[JMFavoriteHelper removeFavoriteUser:] " << userId;
  if (auto* adapter = favorites()) adapter->removeFavorite(userId);
}

// Closes the window but keeps its controller, so onAddDovaFavorite can show it again; only cleanup
// destroys it.
void JMFavoriteHelper::onSignOut() {
  if (addUserController_) addUserController_->close();
}

void JMFavoriteHelper::cleanup() {
  // The destructor calls this too, so a second pass after the owner's own call returns here.
  if (std::exchange(cleanedUp_, true)) return;
  LOG_INFO_LINE << "[JMFavoriteHelper cleanup]";
  // Observers capture this object, so they must be gone before its members are.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (addUserController_) {
    addUserController_->cleanup();
    addUserController_.reset();
  }
}

void JMFavoriteHelper::onFavoritesRefreshed() {
  // An empty finder would throw if called, so it is tested first.
  JMFavoriteDisplayController* display = findDisplay_ ? findDisplay_() : nullptr;
  if (!display) return;
  display->resetDataSource();
  display->showContactTabViewList();
  display->updateHangoutWindowTabs();
}
