#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "room/core/room_protocols.h"
#include "room/screens/touch/touch_pages.h"
#include "room/screens/touch/touch_toolbar.h"
#include "room/screens/touch/touch_views.h"

class JMRoomPTConfUtilsHelper;
class JMTouchWindowController;
class JMTouchWindowHost;
class JMPTMainViewController;

// The touch panel: the pre-meeting pages in a tab view, the toolbar that picks them and a refresh
// button. The content manager builds the pages, switches between them, follows the engine's call
// status and owns the conference utility through which the pages (and the room's meeting-status
// object, through the hub) start and join meetings. Everything runs on the main thread.
//
//   panel.ptViewController()->joinMeetingByNumber(123456789, "Dova");  // through the utility
//   // call status 1 (connecting) shows the connecting page with 123 456 789
class JMRoomPTContentsMgr : public JMRoomPTActionProtocol, public JMRSinkLoginProtocol {
 public:
  // Tab identifiers of the pages.
  static constexpr const char* kMeetNow = "Meet Now";
  static constexpr const char* kJoinMeeting = "Join Meeting";
  static constexpr const char* kReconnect = "reconnectPT";
  static constexpr const char* kSigningIn = "ptConnecting";
  static constexpr const char* kMeetingConnecting = "meetingConnecting";
  static constexpr const char* kSettings = "settings";
  // Sign-in switches the toolbar to the meeting-list item this long after it completes.
  static constexpr platform::Duration kPostLoginDelay = std::chrono::milliseconds(200);

  JMRoomPTContentsMgr(JMPTMainViewController* mainViewMgr, JMTouchWindowHost& host,
                      JMTouchWindowController* touchWindow);
  ~JMRoomPTContentsMgr() override;
  JMRoomPTContentsMgr(const JMRoomPTContentsMgr&) = delete;
  JMRoomPTContentsMgr& operator=(const JMRoomPTContentsMgr&) = delete;

  void initPTContents(JMTouchTabView* tabView);
  void selectContentTab(const std::string& identifier);

  void showMeetNowView() override;
  void showJoinMeetingView() override;
  void showReconnectPTView();
  void showConnectingPTView();
  void showSettingsView() override;
  void showMeetingListView() override;
  void showMeetingConnectingView();
  void onMeetingConnectingStopped();
  void switchToTab(int32_t type);
  void postLoginAction();
  void onBackFromIdle();
  void reconnectRoom() override;

  bool startInstanceMeeting() override;
  bool startMeeting(int64_t meetingNumber);
  bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName) override;
  bool joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool noAudio, bool notTurnOnVideo,
                           const std::string& meetingPassword);
  // Joins with a passcode are not offered on the touch panel.
  bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName, const std::string& meetingPassword);
  void refreshMeetingList();
  void onAttachMeetingController();
  void onDetachMeetingController();

  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  // Sign-in results of the room's sign-in controller.
  void onLoginIMFailed(const std::string& reason);
  void onDovaLoginFinished();

  void cleanup();

  JMRoomPTConfUtilsHelper* ptConfUtilHelper() const { return ptConfUtilHelper_.get(); }
  JMRoomMeetNowViewController* meetNowViewController() const { return meetNowViewController_.get(); }
  JMJoinMeetingViewController* joinMeetingViewController() const { return joinMeetingViewController_.get(); }
  JMRPTMainReconnectViewController* reconnectViewController() const { return reconnectViewController_.get(); }
  JMRPTMainConnectingViewController* connectingPTViewController() const { return connectingPTViewController_.get(); }
  JMConnectMeetingViewController* connectingMeetingController() const { return connectingMeetingController_.get(); }
  JMTouchTabView* tabView() const { return ptContentTab_; }

 private:
  void onCallStatusChangedNotification(const platform::Notification& notification);

  JMPTMainViewController* mainViewMgr_;
  JMTouchWindowHost& host_;
  JMTouchWindowController* touchWindow_;
  std::unique_ptr<JMRoomMeetNowViewController> meetNowViewController_;
  std::unique_ptr<JMJoinMeetingViewController> joinMeetingViewController_;
  std::unique_ptr<JMRPTMainReconnectViewController> reconnectViewController_;
  std::unique_ptr<JMRPTMainConnectingViewController> connectingPTViewController_;
  std::unique_ptr<JMConnectMeetingViewController> connectingMeetingController_;
  std::unique_ptr<JMRoomPTConfUtilsHelper> ptConfUtilHelper_;
  JMTouchTabView* ptContentTab_ = nullptr;
  std::vector<platform::TimerHandle> postLoginActions_;
};

class JMPTMainViewController : public JMRSinkLoginProtocol {
 public:
  JMPTMainViewController(JMTouchWindowHost& host, JMTouchWindowController* touchWindow);
  ~JMPTMainViewController() override;

  appkit::View& view() { return view_; }
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void addBottomItems();
  void showToolbarView();
  void hideToolbarView();
  void switchToolbarItem(int32_t type);
  void onRefreshMeetingList();
  void onShowMeetingList(bool show);
  void onAttachMeetingController();
  void onDetachMeetingController();
  JMRoomPTConfUtilsHelper* getPTConfUtil() const;
  void cleanup();

  JMPTControllerToolbar* toolbarViewController() const { return toolbarViewController_.get(); }
  JMRoomPTContentsMgr* ptViewController() const { return ptViewController_.get(); }
  appkit::Button& buttonRefreshList() { return buttonRefreshList_; }

 private:
  appkit::View view_;
  JMPTMainWindowTopBar topBar_;
  appkit::TextField roomTitleTextField_;
  JMTouchTabView ptContentView_;
  appkit::Button buttonRefreshList_;
  std::unique_ptr<JMRoomPTContentsMgr> ptViewController_;
  std::unique_ptr<JMPTControllerToolbar> toolbarViewController_;
};
