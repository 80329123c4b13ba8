#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/system_clock_watch.h"
#include "platform/foundation/system_power_watch.h"

namespace appkit {
class Window;
}
class JPPTAppSinkWrapperHost;
namespace room {
class JPAudioSettingSinkProtocol;
}
class JMRoomControlHelper;
class JPLoginWindowController;
class JPConferenceStatusIndicator;
class JPMXPTUIHelper;
class JPJoinConfHelper;
class JPConfWindowFollower;
class JPMeetingListHelper;
class JMFavoriteHelper;
class JMPTNavigatorHelper;
class JMRoomAutoLaunchController;
class JRDeviceAccessAuthorizationHelper;
class JPModuleInteractionPT;
class JPPTMainMenuMgr;
class JPPTSystemHelper;
class JPPTEventsHelper;
class ProgressSpinnerWindowController;

// The room module's root object and service locator. Created while InitModule runs, it builds the
// application-level objects and the room control hub in a fixed order; once the engine is bound it
// initialises the room, pumps the engine's idle processing every 100 ms on the main queue and holds
// a process activity; DestroyUI tears everything down in a fixed order. The loader's shared instance
// is kept for the callers the room names (the application-level objects, the hub's own steps); the
// core below reaches it only through the router's host (routerHost()).
class JPLoader {
 public:
  // What the engine event router needs of the loader: creating it, and its module initialisation,
  // tear-down, UI requests and spinner windows on its shared instance (when there is one).
  static JPPTAppSinkWrapperHost& routerHost();
  // Creates the loader unless it exists.
  static void initPTLoader();
  // The loader, or null before initPTLoader().
  static JPLoader* sharedInstance();
  // Forgets the process's loader (tests only: the module never releases it).
  static void resetForTesting();

  ~JPLoader();

  // The module's start once the engine is bound. It runs once: a repeated after-init message re-binds
  // the engine but does not start the room a second time.
  void initModule();
  bool isModuleInitialised() const { return moduleInitialised_; }
  void cleanUp();

  void startIdleMessageProcessing();
  void stopIdleMessageProcessing();
  void processIdleMessages();
  bool idlePumpRunning() const { return idleTimer_.active(); }

  void startProcessActivity();
  void stopProcessActivity();
  uint64_t dovaActivity() const { return dovaActivity_; }

  bool canJoinByIDNow() const;
  bool isInMeeting() const;
  bool isEnteringMeeting() const;
  bool isMeetingInProgress() const;
  bool needsConfirmWhenClosingPT() const;
  // The settings window: the room's audio-setting sink from start-up until the quit flow.
  room::JPAudioSettingSinkProtocol* getAudioSettingSink() const;
  void* getMeetingListEditController() const;
  void* getFavoriteDisplayController() const;
  bool isPTMainWindowAvailable() const;
  void cleanBeforeShuttingDown();
  void showNormalInfoWindowWithString(const std::string& text);
  void showUpdateWindow();
  void showPTUI(int32_t showFlag, int32_t uiType);

  // The rectangle that centres a window of the given size over the conference window, else over the
  // main screen, else over the zero rectangle.
  appkit::Rect calcWindowInitialRect(const appkit::Window* window) const;

  // The spinner windows of a webinar role change: one per room display.
  void showWaitingPromoteWindow(bool promote);
  void closeWaitingPromoteWindow();
  void relayoutWaitingPromoteWindows();
  const std::vector<std::unique_ptr<ProgressSpinnerWindowController>>& waitingPromoteWindowList() const {
    return waitingPromoteWindowList_;
  }

  bool isPTStartQuiting() const { return isPTStartQuiting_; }
  void setIsPTStartQuiting(bool v) { isPTStartQuiting_ = v; }

  JPLoginWindowController* loginController() const { return loginController_.get(); }
  JMRoomControlHelper* roomControlHelper() const { return roomControlHelper_.get(); }
  JPModuleInteractionPT* moduleInteraction() const { return moduleInteraction_.get(); }
  JPPTMainMenuMgr* ptMainMenuMgr() const { return ptMainMenuMgr_.get(); }
  JPConferenceStatusIndicator* confStatus() const { return confStatus_.get(); }
  JPPTSystemHelper* systemHelper() const { return systemHelper_.get(); }
  JPMXPTUIHelper* ptMXUIHelper() const { return ptMXUIHelper_.get(); }
  JPJoinConfHelper* joinConfHelper() const { return joinConfHelper_.get(); }
  JPConfWindowFollower* confWindowFollower() const { return confWindowFollower_.get(); }
  JPPTEventsHelper* ptEventsHelper() const { return ptEventsHelper_.get(); }
  JPMeetingListHelper* meetingListController() const { return meetingListController_.get(); }
  JMFavoriteHelper* favoriteHelper() const { return favoriteHelper_.get(); }
  JMPTNavigatorHelper* navigatorHelper() const { return navigatorHelper_.get(); }
  JMRoomAutoLaunchController* autoLaunchController() const { return autoLaunchController_.get(); }
  JRDeviceAccessAuthorizationHelper* deviceAccessAuthorizationHelper() const {
    return deviceAccessAuthorizationHelper_.get();
  }

 private:
  JPLoader();

  // Application-level objects, in creation order; null before start-up and after clean-up.
  std::unique_ptr<JPLoginWindowController> loginController_;
  std::unique_ptr<JMRoomControlHelper> roomControlHelper_;
  std::unique_ptr<JPModuleInteractionPT> moduleInteraction_;
  std::unique_ptr<JPPTMainMenuMgr> ptMainMenuMgr_;
  std::unique_ptr<JPConferenceStatusIndicator> confStatus_;
  std::unique_ptr<JPPTSystemHelper> systemHelper_;
  std::unique_ptr<JPMXPTUIHelper> ptMXUIHelper_;
  std::unique_ptr<JPJoinConfHelper> joinConfHelper_;
  std::unique_ptr<JPConfWindowFollower> confWindowFollower_;
  std::unique_ptr<JPPTEventsHelper> ptEventsHelper_;
  std::unique_ptr<JPMeetingListHelper> meetingListController_;
  std::unique_ptr<JMFavoriteHelper> favoriteHelper_;
  std::unique_ptr<JMPTNavigatorHelper> navigatorHelper_;
  std::unique_ptr<JMRoomAutoLaunchController> autoLaunchController_;
  std::unique_ptr<JRDeviceAccessAuthorizationHelper> deviceAccessAuthorizationHelper_;

  std::vector<std::unique_ptr<ProgressSpinnerWindowController>> waitingPromoteWindowList_;

  bool isPTStartQuiting_ = false;
  bool moduleInitialised_ = false;
  uint64_t dovaActivity_ = 0;
  platform::TimerHandle idleTimer_;
  // Tells the room's objects when the system's clock is set or its time zone changes.
  platform::SystemClockWatch systemClockWatch_;
  // The login manager's notice that the computer powers off, for the system object.
  platform::SystemPowerWatch systemPowerWatch_;
};
