#pragma once

#include "room/shell/shell_host.h"

// What the shell windows need of the room, answered from the loader's objects at the moment of each
// call. One instance serves the process; with no loader it answers as a room without objects.
class JPRoomShellHost final : public room::JRShellHost {
 public:
  static JPRoomShellHost& shared();

  bool isMainWindowAvailable() const override;
  appkit::Rect mainWindowFrame() const override;
  void editMeetingItem(int64_t meetingNumber) override;
  bool isInMeeting() const override;
  void showNormalInfoWindowWithString(const std::string& text) override;
  void webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> item, bool join) override;
  appkit::Rect calcWindowInitialRect(const appkit::Window* window) const override;
  void setIsPTStartQuiting(bool quitting) override;
  bool needsConfirmWhenClosingPT() const override;
  void onFavoritesSignOut() override;
  std::vector<std::shared_ptr<JPFriend>> favoriteContacts() const override;
  void onAddFavorite() override;
  void meetingListCallStatusChanged(int32_t callStatus) override;
  void meetingListTabSelected() override;
  JPMeetingListHelper* meetingListHelper() const override;
  void showUpdateWindow() override;
  bool canJoinByIDNow() const override;
  std::string serviceCAFile() const override;
  void incomesAnInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;
  void cancelInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;
  void closeInvitationsToMeeting(int64_t meetingNumber) override;
  void stopRinging() override;
};
