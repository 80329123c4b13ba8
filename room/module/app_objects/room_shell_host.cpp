#include "room/module/app_objects/room_shell_host.h"

#include "platform/commonkit/logging.h"
#include "room/meetings/conference_status.h"
#include "room/messaging/favorite_helper.h"
#include "room/module/loader.h"
#include "room/shell/schedule_window_controller.h"

JPRoomShellHost& JPRoomShellHost::shared() {
  static auto* host = new JPRoomShellHost();
  return *host;
}

bool JPRoomShellHost::isMainWindowAvailable() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isPTMainWindowAvailable();
}

// The legacy main window is not built: until it is, the room has no main window frame to centre on.
appkit::Rect JPRoomShellHost::mainWindowFrame() const { return {}; }

void JPRoomShellHost::editMeetingItem(int64_t meetingNumber) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (!loader) {
    LOG_INFO_LINE << "[JPRoomShellHost editMeetingItem:], no loader, meetingNumber = " << meetingNumber;
    return;
  }
  loader->scheduleWindowController().editMeetingItem(meetingNumber);
}

bool JPRoomShellHost::isInMeeting() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isInMeeting();
}

void JPRoomShellHost::showNormalInfoWindowWithString(const std::string& text) {
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->showNormalInfoWindowWithString(text);
}

void JPRoomShellHost::webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> item, bool join) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JPJoinConfHelper* joinConf = loader ? loader->joinConfHelper() : nullptr) {
    joinConf->webJoinConfirm(std::move(item), join);
  }
}

appkit::Rect JPRoomShellHost::calcWindowInitialRect(const appkit::Window* window) const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader ? loader->calcWindowInitialRect(window) : appkit::Rect{};
}

void JPRoomShellHost::setIsPTStartQuiting(bool quitting) {
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->setIsPTStartQuiting(quitting);
}

bool JPRoomShellHost::needsConfirmWhenClosingPT() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->needsConfirmWhenClosingPT();
}

void JPRoomShellHost::onFavoritesSignOut() {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JMFavoriteHelper* favorites = loader ? loader->favoriteHelper() : nullptr) favorites->onSignOut();
}
