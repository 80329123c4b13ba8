#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "room/screens/touch/invitation_intake.h"

namespace appkit {
class Window;
}
class JPMeetingItemAdapter;
class JPMeetingListHelper;
class JPFriend;

namespace room {

// What the desktop-style shell windows need of the rest of the room. The assembly implements it and
// hands it to the shell objects it creates; the shell never reaches the loader or the hub itself.
// Every operation answers what a room without the object asked about answers (NO, a zero
// rectangle, nothing done). Invitations the main window receives go through it to the room's
// incoming-call screens.
class JRShellHost : public JRInvitationCallHost {
 public:

  // The legacy main window controller exists and its window is loaded.
  virtual bool isMainWindowAvailable() const = 0;
  // The frame of the legacy main window (the zero rectangle while there is none).
  virtual appkit::Rect mainWindowFrame() const = 0;
  // The room's schedule window edits the meeting (a personal meeting ID in its own window).
  virtual void editMeetingItem(int64_t meetingNumber) = 0;
  // The room is entering or has entered a meeting.
  virtual bool isInMeeting() const = 0;
  // Shows the text as a meeting error on the room screen, unless the room is quitting.
  virtual void showNormalInfoWindowWithString(const std::string& text) = 0;
  // The answer to a meeting launched from the web: join it (YES) or refuse it (NO).
  virtual void webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> item, bool join) = 0;
  // The rectangle that centres the window over the conference window, else over the main screen.
  virtual appkit::Rect calcWindowInitialRect(const appkit::Window* window) const = 0;
  // The room starts quitting: from then on it shows no meeting errors.
  virtual void setIsPTStartQuiting(bool quitting) = 0;
  // Leaving needs the conference's confirmation: the system is not shutting down and a meeting is
  // being entered or in progress.
  virtual bool needsConfirmWhenClosingPT() const = 0;
  // The favourites object closes its add-favourite window at sign-out.
  virtual void onFavoritesSignOut() = 0;
  // The account's favourites as desktop contacts (none without the favourites object).
  virtual std::vector<std::shared_ptr<JPFriend>> favoriteContacts() const = 0;
  // The favourites object opens its add-favourite window.
  virtual void onAddFavorite() = 0;
  // The meeting-list helper learns the engine's call status, or that its page was selected.
  virtual void meetingListCallStatusChanged(int32_t callStatus) = 0;
  virtual void meetingListTabSelected() = 0;
  // The meeting-list helper the main window's meeting-list page works with (none: no page).
  virtual JPMeetingListHelper* meetingListHelper() const = 0;
  // The touch window shows its upgrade view (the engine wants a newer version for that call).
  virtual void showUpdateWindow() = 0;
  // A join by meeting number is possible now (the room is in no call).
  virtual bool canJoinByIDNow() const = 0;
  // Certificate authorities the room's requests trust besides the system's ("" for none).
  virtual std::string serviceCAFile() const = 0;
};

}  // namespace room
