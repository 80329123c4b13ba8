/*
 * Answers the shell's questions from public fields the test sets, and leaves a trace of what the
 * shell asked to be done. Most requests become short texts in one list, in call order, while
 * invitations and their cancellations go as objects to two lists of their own, so the order
 * between those lists and the texts is not kept. No request changes an answer field: the test sets
 * a new state itself.
 */
#pragma once

// The room as the shell windows see it, with answers the test sets and a record of what the shell
// asked of it, as short texts.

#include <memory>
#include <string>
#include <vector>

#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/messaging/desktop_friend.h"
#include "room/shell/shell_host.h"

namespace room::test {

class FakeShellHost final : public room::JRShellHost {
 public:
  bool isMainWindowAvailable() const override { return mainWindowAvailable; }
  appkit::Rect mainWindowFrame() const override { return mainWindow; }
  void editMeetingItem(int64_t meetingNumber) override { calls.push_back("edit " + std::to_string(meetingNumber)); }
  bool isInMeeting() const override { return inMeeting; }
  void showNormalInfoWindowWithString(const std::string& text) override { calls.push_back("info " + text); }
  void webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> item, bool join) override {
    // A missing item is written as meeting number 0, so joining with no item reads "webJoin 0
    // YES", the same text as for an item whose number is 0.
    calls.push_back(std::string("webJoin ") + std::to_string(item ? item->getMeetingNumber() : 0) + " " +
                    (join ? "YES" : "NO"));
  }
  // The window is not looked at, so whichever window asks gets the same rectangle.
  appkit::Rect calcWindowInitialRect(const appkit::Window*) const override { return initialRect; }
  void setIsPTStartQuiting(bool quitting) override { calls.push_back(std::string("quitting ") + (quitting ? "1" : "0")); }
  bool needsConfirmWhenClosingPT() const override { return needsConfirm; }
  void onFavoritesSignOut() override { calls.push_back("favorites signOut"); }
  std::vector<std::shared_ptr<JPFriend>> favoriteContacts() const override { return favorites; }
  void onAddFavorite() override { calls.push_back("favorites add"); }
  void meetingListCallStatusChanged(int32_t callStatus) override {
    calls.push_back("meetingList callStatus " + std::to_string(callStatus));
  }
  void meetingListTabSelected() override { calls.push_back("meetingList selected"); }
  // The fake hands out a bare pointer and never deletes it; the helper belongs to the test and
  // must outlive its use.
  JPMeetingListHelper* meetingListHelper() const override { return meetingListHelperToGive; }
  void showUpdateWindow() override { calls.push_back("showUpdateWindow"); }
  bool canJoinByIDNow() const override { return canJoin; }
  std::string serviceCAFile() const override { return caFile; }
  // Holds a share of the adapter, so the test can still read it after the shell has dropped its
  // own.
  void incomesAnInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override {
    invitations.push_back(invitation);
  }
  void cancelInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override {
    cancellations.push_back(invitation);
  }
  void closeInvitationsToMeeting(int64_t meetingNumber) override {
    calls.push_back("closeInvitationsToMeeting " + std::to_string(meetingNumber));
  }
  void stopRinging() override { calls.push_back("stopRinging"); }

  bool mainWindowAvailable = false;
  bool inMeeting = false;
  bool needsConfirm = false;
  bool canJoin = false;
  std::string caFile;
  appkit::Rect mainWindow{};
  appkit::Rect initialRect{};
  std::vector<std::string> calls;
  JPMeetingListHelper* meetingListHelperToGive = nullptr;  // none: the main window makes no page
  std::vector<std::shared_ptr<JPFriend>> favorites;
  std::vector<std::shared_ptr<const JPInvitationItemAdapter>> invitations;
  std::vector<std::shared_ptr<const JPInvitationItemAdapter>> cancellations;
};

}  // namespace room::test
