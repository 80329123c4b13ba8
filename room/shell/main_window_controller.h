#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/messaging/desktop_friend.h"
#include "room/messaging/favorite_helper.h"
#include "room/screens/controls/avatar_button.h"
#include "room/screens/controls/drawn_buttons.h"
#include "room/screens/controls/text_fields.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/shell/desktop_navigator.h"
#include "room/shell/meeting_list_window.h"

namespace room {
class JRShellHost;
class JRDesktopWorkspace;
}  // namespace room
namespace platform {
struct Notification;
}
class JPPTBuddyItemAdapter;
class JPLoginWindowController;
class JPScheduleWindowController;
class JMPTNavigatorController;

// The legacy desktop main window. The shell controller creates it when sign-in has finished, keeps it
// while the room is signed in and cleans it up at sign-out, when sign-in starts over and at quit. Its
// window never comes on screen (showing it only logs), but the controller is alive all the same:
//   - contacts' meeting invitations and their cancellations go through its invitation manager to the
//     room's incoming-call screens (the room's own invitations are dropped);
//   - every call-status change reaches the meeting-list helper, and a meeting in progress closes the
//     invitation of the active meeting;
//   - it owns the schedule window that editing a meeting from the meeting list opens;
//   - it keeps the contact model (the account's buddies, or its favourites) current, with presence
//     changes batched on a 0.3 s refresh timer, and counts the unread messages.
// Main thread only.
class JPMainWindowController final : public appkit::WindowController,
                                     public JRNavigatorMainWindow,
                                     public JMFavoriteDisplayController {
 public:
  static constexpr size_t kMaxDisplayUserCount = 500;
  static constexpr int32_t kMaxUserPresenceChangeCount = 20;
  static constexpr auto kUIUpdateInterval = std::chrono::milliseconds(300);
  static constexpr auto kUIUpdateMaxInterval = std::chrono::seconds(1);
  // The window's size; on a narrower main screen it takes the screen's width less its margin.
  static constexpr double kWindowWidth = 960;
  static constexpr double kWindowHeight = 620;
  static constexpr double kScreenMargin = 20;
  // The contact column at the window's left.
  static constexpr double kContactColumnWidth = 280;
  // The pages, by the toolbar item identifier that selects them: 0 meeting, 1 contacts, 2 meeting list.
  static constexpr const char* kToolbarIdentifiers[] = {"meeting", "contacts", "meetinglist"};
  static constexpr int32_t kMeetingListTab = 2;

  JPMainWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop,
                         JMPTNavigatorHelper* navigatorHelper);
  ~JPMainWindowController() override;

  void setLoginWindowController(JPLoginWindowController* controller) { loginWindowController_ = controller; }
  // The navigator helper goes before the main window at the module's tear-down.
  void setNavigatorHelper(JMPTNavigatorHelper* helper) { navigatorHelper_ = helper; }
  // Stops the timer and the observers, cleans up the schedule window and the invitation manager, drops
  // the contacts and closes the window. Safe to run twice.
  void cleanUp();

  // ---- Called by the shell controller ----
  // The window stays off screen in a room: this only logs.
  void showWindow() override;
  void initUI();
  void resetDataSource() override;
  void resetInvitationCallMgr();
  void updateMyUserInfo();
  void updateScheduleButton();
  void callStatusChanged(int32_t callStatus);
  void updateHangoutButtonHereAndInChatWindowsByStatus(int32_t callStatus);
  void showContactTabViewLoading();
  void updateContactTabViewLoading(const std::string& text);
  void showContactTabViewError(const std::string& text);
  void showContactTabViewList() override;
  void updateHangoutWindowTabs() override;

  // ---- Navigator ----
  void navigateToMeeting() override;
  void navigateToMeetingList() override;
  void navigateToBuddies() override;

  // ---- Meeting list ----
  void editMeetingItem(int64_t meetingNumber);

  // ---- Controls and menus ----
  void joinMeeting();
  void joinVideoCall();
  void scheduleMeeting();
  void hangout();
  void shareOnlyMeeting();
  void setting();
  void sendFeedback();
  void about();
  void check4Updates();
  void help();
  void myProfile();
  void signout();
  void switchAccount();
  void searchFriend();
  void clickContactErrorRetryButton();
  void clickAddContact();
  void meetWithFriend();
  void onAvatarImageButtonClicked();
  // The account's picture (or the default one) on the account button, which then reads the user
  // name and the account line and takes the name's width within the contact column.
  void showAccountPicture();
  // Every menu item stays enabled.
  bool validateMenuItem(const appkit::MenuItem& item) const;
  // Selects the page whose identifier the toolbar item has (kToolbarIdentifiers) and marks the item
  // selected; an unknown identifier changes nothing.
  void clickToolbarItem(const std::string& identifier);
  // Sends an action of the window's menus and buttons by its selector name ("hangout:", "help:", ...);
  // the contact actions act on the selected contact. False for an action the window does not have.
  bool performAction(const std::string& action);
  // The contact the contact list's menu acts on (a row of friendsForList); out of range selects none.
  void selectContact(size_t row);
  JPFriend* selectedContact() const { return selectedContact_.get(); }

  // ---- Meetings with a contact ----
  // Outside a meeting: a new video meeting with the contact. In a meeting: the contact is invited
  // into it, or, when the engine says the contact is there already, the conference window comes to
  // the front.
  void startDovaWithFriend(const JPFriend* contact);
  // Outside a meeting only: a new screen share with the contact.
  void startScreenShareWithFriend(const JPFriend* contact);
  // The my-profile item: the account's profile for a paid account, the upgrade otherwise.
  void updateMyProfileItem();
  // The account line under the name: the paid state once the web service answers.
  void updateProfileTitle();

  // ---- Contacts ----
  void addNewFriend(const JPPTBuddyItemAdapter& buddy);
  void removeFriend(const JPPTBuddyItemAdapter& buddy);
  void renameFriend(const JPPTBuddyItemAdapter& buddy);
  void updateFriend(const JPPTBuddyItemAdapter& buddy);
  void updateFriend(JPFriend* contact, int32_t unread);
  JPFriend* friendWithFriendId(const std::string& friendId) const;
  JPFriend* friendWithJId(const std::string& jid) const;
  std::string friendNameWithFriendId(const std::string& friendId) const;
  // Sorts the contacts and lists those the search keyword matches, at most kMaxDisplayUserCount.
  void updateFriendsForList();

  const std::vector<std::shared_ptr<JPFriend>>& friends() const { return friends_; }
  const std::vector<std::shared_ptr<JPFriend>>& friendsForList() const { return friendsForList_; }
  const JPFriend& currentUser() const { return currentUser_; }
  int32_t dockBadgeNumber() const { return dockBadgeNumber_; }
  int32_t buddyPresenceChangedCount() const { return buddyPresenceChangedCount_; }
  int32_t listRebuildCount() const { return listRebuildCount_; }
  bool refreshTimerRunning() const { return timer_.active(); }
  int32_t selectedTabIndex() const { return selectedTab_; }
  bool isMeetingListHeadVisible() const { return !meetingListTypeControl_.isHidden(); }
  // The meeting-list page the layout makes when a meeting-list helper is there; null before the
  // window is loaded.
  JPMeetingListMainController* meetingListPage() const { return meetingListPage_.get(); }
  JPCMDWindowManager* invitationCallMgr() const { return invitationCallMgr_.get(); }
  JPScheduleWindowController* scheduleWindowController() const { return scheduleWindowController_.get(); }
  JMPTNavigatorController* navigatorController() const { return navigatorController_.get(); }

  const std::string& selectedToolbarItem() const { return selectedToolbarItem_; }
  appkit::Menu& avatarMenu() { return *avatarMenu_; }
  appkit::Menu& contactListMenu() { return contactListMenu_; }
  appkit::Button& addContactButton() { return addContactButton_; }
  appkit::Button& sendFeedbackButton() { return sendFeedbackButton_; }
  JMPTAvatarImageButton& avatarButton() { return avatarButton_; }
  JPKeyupTextField& searchField() { return searchField_; }
  JPPTImageButton& hangoutButton() { return hangoutButton_; }
  JPPTImageButton& shareOnlyButton() { return shareOnlyButton_; }
  JPPTImageButton& joinMeetingButton() { return joinMeetingButton_; }
  JPPTImageButton& scheduleButton() { return scheduleButton_; }
  JMPTLeftImageButton& settingsButton() { return settingsButton_; }
  appkit::TextField& contactStatusText() { return contactStatusText_; }
  // The texts the contact page draws, one a row.
  const std::vector<std::unique_ptr<appkit::TextField>>& contactRows() const { return contactRows_; }

  // The frame the shell gives the window on the main screen: its top edge at the screen's top, its
  // right edge kScreenMargin left of the screen's right edge.
  static appkit::Rect frameOnMainScreen(appkit::Size size);

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void observe(const char* name, void (JPMainWindowController::*handler)(const platform::Notification&));
  // A contact edit: the edit on the notification's buddy, then the refresh step.
  void observe(const char* name, void (JPMainWindowController::*edit)(const JPPTBuddyItemAdapter&));
  void onBuddyPresence(const platform::Notification& n);
  void onMyInfoReady(const platform::Notification& n);
  void onMyPicReady(const platform::Notification& n);
  void onBuddyPic(const platform::Notification& n);
  void onInvitation(const platform::Notification& n);
  void onCallCancelled(const platform::Notification& n);
  void onBuddyEdit(const platform::Notification& n, void (JPMainWindowController::*edit)(const JPPTBuddyItemAdapter&));
  void onMyAccountUpdated(const platform::Notification& n);
  void onLogOnly(const platform::Notification& n);
  void onSubscriptionRequest(const platform::Notification& n);
  void onFriendRequestRemoved(const platform::Notification& n);
  // An instant message: its sender and receiver are looked up among the contacts and the room itself,
  // and the message is logged.
  void onIMReceived(const platform::Notification& n);
  // The name of the room itself or of the contact with the JID; the JID when neither has it.
  std::string nameForJid(const std::string& jid) const;

  // Builds the invitation model, or nothing for an empty notification or the room's own invitation.
  std::optional<JPCMDWindowModel> invitationModel(const platform::Notification& n) const;
  // Applies pending presence changes (timer tick, and after each contact edit).
  void refreshStep();
  void updateDockBadgeNumber();
  void setCurrentUserFromMyself(bool pictureFromProfile);
  void showEngineResult(int32_t result);
  void logMainWindowCommand(int32_t code, const std::string& text) const;
  void buildMenus();
  // The contact column's search row: the field, and the add-contact button at its right when shown.
  void layoutSearchRow(bool withAddContact);
  void selectTab(int32_t index);
  void makeMeetingListPage(appkit::View& content, const appkit::Rect& frame);
  void dropMeetingListPage();
  std::array<JPPTImageButton*, 4> meetingPageButtons();
  void layoutContactRows();

  room::JRShellHost& host_;
  room::JRDesktopWorkspace& desktop_;
  JMPTNavigatorHelper* navigatorHelper_;
  JPLoginWindowController* loginWindowController_ = nullptr;
  std::unique_ptr<JPScheduleWindowController> scheduleWindowController_;
  std::unique_ptr<JPCMDWindowManager> invitationCallMgr_;
  std::unique_ptr<JMPTNavigatorController> navigatorController_;

  JPFriend currentUser_;
  std::vector<std::shared_ptr<JPFriend>> friends_;
  std::vector<std::shared_ptr<JPFriend>> friendsForList_;
  std::map<std::string, std::vector<std::string>> chats_;
  platform::TimerHandle timer_;
  std::optional<platform::Duration> lastUIUpdateTime_;
  int32_t buddyPresenceChangedCount_ = 0;
  std::map<std::string, int32_t> cachedPresenceChangeUsers_;
  int32_t dockBadgeNumber_ = 0;
  int32_t listRebuildCount_ = 0;
  int32_t selectedTab_ = 0;
  std::string selectedToolbarItem_;
  std::shared_ptr<JPFriend> selectedContact_;
  // Shared with the account button, which opens it.
  std::shared_ptr<appkit::Menu> avatarMenu_ = std::make_shared<appkit::Menu>();
  appkit::Menu contactListMenu_;
  bool observing_ = false;

  // The window's controls.
  JPKeyupTextField searchField_;
  JPPTImageButton hangoutButton_;
  JPPTImageButton shareOnlyButton_;
  JPPTImageButton joinMeetingButton_;
  JPPTImageButton scheduleButton_;
  JMPTLeftImageButton settingsButton_;
  JMPTMainBackgroundView backgroundView_;
  JMPTAvatarImageButton avatarButton_;
  appkit::Button addContactButton_;
  appkit::Button sendFeedbackButton_;
  appkit::TextField contactStatusText_;
  appkit::Button meetingListTypeControl_;
  std::unique_ptr<JPMeetingListMainController> meetingListPage_;
  appkit::Button meetingListRefreshButton_;
  std::vector<std::unique_ptr<appkit::TextField>> contactRows_;
};
