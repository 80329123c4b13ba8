/*
 * Gives other parts of the room one object through which to reach the shell: the main window,
 * meeting list, favourites, join confirmation and incoming-call screens. Most methods find their
 * target through the loader on each call and forward to it, keeping no pointer, so they follow
 * objects that come and go with sign-in and teardown. When a link in that chain is missing, an
 * action does nothing and a query returns false, null or an empty value. Stopping the ringing and
 * reading the certificate setting do not involve the loader.
 */
#include "room/module/app_objects/room_shell_host.h"

#include <cstdlib>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/meetings/conference_status.h"
#include "room/messaging/favorite_helper.h"
#include "room/module/loader.h"
#include "room/devices/media_event_hub.h"
#include "room/module/hub/room_control_helper.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/meeting_list_helper.h"
#include "room/telephony/call_items.h"
#include "room/telephony/incoming_call_controller.h"

namespace {

// Goes from the loader to the login controller to its main window, and returns null at the first
// missing link. Callers must check the result each time and not keep it.
JPMainWindowController* mainWindow() {
  JPLoader* loader = JPLoader::sharedInstance();
  JPLoginWindowController* shell = loader ? loader->loginController() : nullptr;
  return shell ? shell->mainWindowController() : nullptr;
}

// The incoming-call screens hang off the hub, not the login controller, so they can be reached
// without a main window.
JMIncomingCallViewController* incomingCalls() {
  JPLoader* loader = JPLoader::sharedInstance();
  JMRoomControlHelper* hub = loader ? loader->roomControlHelper() : nullptr;
  return hub ? hub->incomingCallController() : nullptr;
}

JPMeetingListHelper* meetingList() {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader ? loader->meetingListController() : nullptr;
}

}  // namespace

JPRoomShellHost& JPRoomShellHost::shared() {
  // Created on first use and never deleted, so the reference stays valid even for code that runs
  // while the process is exiting.
  static auto* host = new JPRoomShellHost();
  return *host;
}

bool JPRoomShellHost::isMainWindowAvailable() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isPTMainWindowAvailable();
}

appkit::Rect JPRoomShellHost::mainWindowFrame() const {
  JPMainWindowController* main = mainWindow();
  // The window is asked for its frame only once it is loaded. Before that, or with no main window,
  // the result is an empty rectangle, which callers should not take for a real position.
  return main && main->isWindowLoaded() ? main->window()->frame() : appkit::Rect{};
}

// The main window owns the schedule window; without it (signed out) nothing is edited.
void JPRoomShellHost::editMeetingItem(int64_t meetingNumber) {
  JPMainWindowController* main = mainWindow();
  if (!main) {
    LOG_INFO_LINE << "[JPRoomShellHost editMeetingItem:], no main window, meetingNumber = " << meetingNumber;
    return;
  }
  main->editMeetingItem(meetingNumber);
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
  // With no loader or no join helper the answer is dropped; nothing is kept to deliver later.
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
  // With no loader the answer is false, so closing goes ahead without a confirmation.
  return loader && loader->needsConfirmWhenClosingPT();
}

void JPRoomShellHost::onFavoritesSignOut() {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JMFavoriteHelper* favorites = loader ? loader->favoriteHelper() : nullptr) favorites->onSignOut();
}

std::vector<std::shared_ptr<JPFriend>> JPRoomShellHost::favoriteContacts() const {
  JPLoader* loader = JPLoader::sharedInstance();
  JMFavoriteHelper* favorites = loader ? loader->favoriteHelper() : nullptr;
  // An empty list can mean either no favourites or no favourites object; the caller cannot tell
  // which.
  return favorites ? favorites->getDovaFavorites() : std::vector<std::shared_ptr<JPFriend>>{};
}

void JPRoomShellHost::onAddFavorite() {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JMFavoriteHelper* favorites = loader ? loader->favoriteHelper() : nullptr) favorites->onAddDovaFavorite();
}

void JPRoomShellHost::meetingListCallStatusChanged(int32_t callStatus) {
  if (JPMeetingListHelper* list = meetingList()) list->onCallStatusChanged(callStatus);
}

void JPRoomShellHost::meetingListTabSelected() {
  if (JPMeetingListHelper* list = meetingList()) list->onSelectMeetingListTabView();
}

// Hands out a plain pointer to the loader's helper without passing on ownership; it is null while
// there is no loader.
JPMeetingListHelper* JPRoomShellHost::meetingListHelper() const { return meetingList(); }

void JPRoomShellHost::showUpdateWindow() {
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->showUpdateWindow();
}

bool JPRoomShellHost::canJoinByIDNow() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->canJoinByIDNow();
}

// The setting the update download trusts: one certificate authority for the room's service.
std::string JPRoomShellHost::serviceCAFile() const {
  const char* file = std::getenv("ROOM_UPDATE_CA_FILE");
  // getenv returns null for an unset variable, and a std::string must not be built from null, so
  // that case becomes "". The variable is read again on each call.
  return file ? file : "";
}

void JPRoomShellHost::incomesAnInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JMIncomingCallViewController* calls = incomingCalls();
  if (!calls) {
    LOG_INFO_LINE << "[JPRoomShellHost incomesAnInvitation] no incoming-call screens";
    return;
  }
  // The invitation is turned into a call item first, because that is the type the incoming-call
  // screens accept.
  calls->incomesACall(JMIncomingCallItem::callItemWithInvitation(invitation));
}

void JPRoomShellHost::cancelInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JMIncomingCallViewController* calls = incomingCalls();
  if (!calls) return;
  // This object keeps no record of the items it has handed over, so the item is obtained from the
  // invitation again, in the same way as when it came in.
  const std::shared_ptr<JMIncomingCallItem> item = JMIncomingCallItem::callItemWithInvitation(invitation);
  calls->cancelInvitationItem(*item);
}

void JPRoomShellHost::closeInvitationsToMeeting(int64_t meetingNumber) {
  // Works from the meeting number alone, so the caller needs no invitation object, unlike
  // cancelInvitation().
  if (JMIncomingCallViewController* calls = incomingCalls()) calls->closeInvitationsToMeeting(meetingNumber);
}

void JPRoomShellHost::stopRinging() {
  // The media helper is its own shared object, so ringing can be stopped even when the loader or
  // the hub is already gone.
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->stopRinging();
}
