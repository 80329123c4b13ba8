/*
 * Builds, connects and takes down the objects of a meeting room application. The constructor makes
 * one assembler for each area and has them create the helpers and windows in a fixed order;
 * cleanup gives them back, and the destructor covers a hub dropped without it. In between, news of
 * the room travels three ways: through the ordered step lists in events_, through the set of
 * television windows, or by a direct call to the object concerned. Questions about the room's
 * state go to the helper that knows, and get false, empty or null while that helper is absent.
 */
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/controller_link_parts.h"

#include "engine/api/conf_api.h"
#include "jovobox_control_records.pb.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/auto_update_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/devices/audio_gain_rules.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/meetings/room_control_delegate.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_contact_update_helper.h"
#include "room/messaging/im_ui_helper.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_conf_data_assembler.h"
#include "room/module/hub/room_conference_events_host.h"
#include "room/module/hub/room_controller_link_assembler.h"
#include "room/module/hub/room_daemonlink_assembler.h"
#include "room/module/hub/room_devices_assembler.h"
#include "room/module/hub/room_jaapi_assembler.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/module/hub/room_messaging_assembler.h"
#include "room/module/hub/room_operations_assembler.h"
#include "room/module/hub/room_remote_management_assembler.h"
#include "room/module/hub/room_screens_assembler.h"
#include "room/module/hub/room_signage_assembler.h"
#include "room/module/hub/room_telephony_assembler.h"
#include "room/module/hub/room_touch_assembler.h"
#include "room/module/hub/room_update_assembler.h"
#include "room/module/hub/room_usage_host.h"
#include "room/module/hub/shared_host_registration.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/operations/digital_signage_player_link.h"
#include "room/operations/operations_objects.h"
#include "room/operations/passcode_warning.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/controls/mouse_move_event_helper.h"
#include "room/screens/overlays/call_out_waiting_window_controller.h"
#include "room/screens/overlays/front_info_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/touch_window_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/transcode_launcher.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/rooms_login_button.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/sip_call_wrapper.h"
#include "room/telephony/telephony_objects.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// The argument lands between two stream operators, so HUB_LOG("cleanup") writes
// "[JMRoomControlHelper cleanup]". The macro brings no semicolon of its own. Methods that also log
// a value write their line out by hand with the same prefix, so one search finds both kinds.
#define HUB_LOG(text) LOG_INFO_LINE << "[JMRoomControlHelper " << text << "]"

// Both adapters are looked up again at each use and no pointer to them is kept in the hub, so a
// change of the shared instance is seen at the next call.
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

}  // namespace

// ---- Building the graph ----
//
// Each creation step logs its name and has the object's assembler (or the hub) make it; the assembler
// registers an object that hears room-wide events in their lists at once.

JMRoomControlHelper::JMRoomControlHelper()
    : confDataAssembler_(std::make_unique<JMRoomConfDataAssembler>(*this)),
      devicesAssembler_(std::make_unique<JMRoomDevicesAssembler>(*this)),
      controllerLinkAssembler_(std::make_unique<JMRoomControllerLinkAssembler>(*this)),
      signInAssembler_(std::make_unique<JMRoomSignInAssembler>(*this, controllerLinkAssembler_->controllerListenPort())),
      usageHost_(std::make_unique<JMRoomUsageHost>(*this)),
      screensAssembler_(std::make_unique<JMRoomScreensAssembler>(*this, *signInAssembler_)),
      telephonyAssembler_(std::make_unique<JMRoomTelephonyAssembler>(*this)),
      messagingAssembler_(std::make_unique<JMRoomMessagingAssembler>(*this)),
      meetingsAssembler_(std::make_unique<JMRoomMeetingsAssembler>(JMRoomMeetingsHost::shared(),
                                                                   JMRoomConferenceEventsHost::shared(), events_)),
      touchAssembler_(std::make_unique<JMRoomTouchAssembler>(*this)),
      updateAssembler_(std::make_unique<JMRoomUpdateAssembler>(*this)),
      operationsAssembler_(std::make_unique<JMRoomOperationsAssembler>(*this)),
      signageAssembler_(std::make_unique<JMRoomSignageAssembler>(*this, std::make_unique<JRDigitalSignageProcessLink>())),
      daemonLinkAssembler_(std::make_unique<JMRoomDaemonLinkAssembler>(*this)),
      remoteManagementAssembler_(std::make_unique<JMRoomRemoteManagementAssembler>(*this)),
      jaapiAssembler_(std::make_unique<JMRoomJAAPIAssembler>(*this)) {
  // The meeting objects reach the room through the shared meetings and conference-events hosts,
  // whose room this hub is.
  meetingsHub_.emplace(
      [this] {
        // This is the first half of the registration, the closure after it the second half. It has
        // to stand before the create steps below, because meeting objects made there ask these two
        // hosts for the room. cleanup() leaves it in place; the destructor withdraws it, which is
        // also how long the meeting scheduler is kept.
        JMRoomMeetingsHost::shared().setRoom(this);
        JMRoomConferenceEventsHost::shared().setRoom(this);
      },
      [this] {
        // Each host is cleared only while it still names this hub. If another hub has made itself
        // the room in the meantime, its registration survives the end of this one.
        if (JMRoomMeetingsHost::shared().room() == this) JMRoomMeetingsHost::shared().setRoom(nullptr);
        if (JMRoomConferenceEventsHost::shared().room() == this) JMRoomConferenceEventsHost::shared().setRoom(nullptr);
      });
  // The hub's own steps can go into the lists before a single helper exists, since each step looks
  // its object up when the event is raised. An event raised halfway through the constructor
  // reaches the objects made so far and passes over the others.
  registerEventSteps();
  HUB_LOG("init");
  // From here on the order counts. An accessor answers null until its create step has run, so a
  // step that uses another object without a check belongs after the step that makes it, and one
  // with a check silently does nothing when placed too early.
  createRoomIdleStatusHelper();
  registerNotifications();
  createTouchController();
  // Neither this call nor the one for the main television window checks for null: both rely on the
  // create step just before having left an object.
  touchController()->showTouchWindow();
  createMainVideoController();
  mainVideoController()->showVideoWindow();
  createIMDataMgr();
  createAuxVideoControllers();
  createRemoteController();
  createIdleView();
  createPasscodeWarning();
  createRoomWarningsHelper();
  createMouseEventHellper();
  createDisplayHelper();
  // The initial display setting is applied after the touch, main and extra television windows have
  // been created, so the display helper starts with the room's windows already there.
  if (JMPDisplayUtilHelper* display = displayHelper()) display->initDisplaySetting();
  createH323Helper();
  createIncomingCallItems();
  // The main television window was shown much earlier; the extra windows and the incoming call
  // items have been created since. Ordering it front again makes it the key window whatever those
  // steps did to the window order.
  if (mainVideoController()) mainVideoController()->window()->makeKeyAndOrderFront();
  createMeetingScheduler();
  createPSTNCallOutHelper();
  createAutoUpdateHelper();
  createRecyclingHelper();
  createDovaScreensHelper();
  createHealthReportHelper();
  createExtentionHelper();
  createPTDataHelper();
  createCalendarUtilHelper();
  createAudioSpecialProcess();
  createRoomDelegate();
  createDaemonHelper();
  createSIPCallHelper();
  createMeetingStatusHelper();
  createRemoteManagementHelper();
  createHdmiPluginHelper();
  createOperationTimeHelper();
  createMeetingAlertHelper();
  createMeetingAutoLauncher();
  createDigitalSignageManager();
  createJRJAAPIHelper();
  createSystemInfoHelper();
  createSetupHelper();
  createIMUIHelper();
  createCheckInHelper();
  createJRGDPRHelper();
  createMeetingWaitingHelper();
  createUserMutedAlertHelper();
  createMeetingTopBannerHelper();
  createFaceCountHelper();
  createLogAssistHelper();
  createRoomsProfilesHelper();
  // This comes last so that the process-wide objects begin to call the room only when the whole
  // graph stands. Moved further up, their calls would meet helpers that are not there yet.
  registerSharedHosts();
}

// The process-wide media event hub, the shared utility object, the room-application facade, usage
// tracking and the SIP wrapper reach the room's objects through the hub's hosts from now until its
// clean-up; they are taken back in the same order.
void JMRoomControlHelper::registerSharedHosts() {
  // One registration at a time: the check guards against a second call while the first still
  // stands. cleanup() empties the member, and so does the destructor.
  ROOM_CHECK(!sharedHosts_);
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  ROOM_CHECK(media != nullptr);
  // The closures below carry the host pointers themselves instead of reading the members again.
  // The withdrawal therefore compares with exactly the pointers that were registered.
  JMRoomDevicesAssembler* devices = devicesAssembler_.get();
  room::JRUsageTrackingHost* usage = usageHost_.get();
  room::JRTelephonyHost* telephony = telephonyAssembler_.get();
  sharedHosts_.emplace(
      [this, media, devices, usage, telephony] {
        media->setHost(devices);
        JPPTUtilHelper::sharedHelper()->setHost(this);
        roomFacade()->setHost(this);
        room::JRUsageTrackingHelper::setSharedHost(usage);
        DovaSIPCallWrapper::setHost(telephony);
      },
      [this, devices, usage] {
        // The media event hub is fetched again here and checked, where the registering closure
        // could use the captured pointer: by the time of the withdrawal the shared instance may be
        // gone. The comparison with the registered host leaves a host set by someone else alone.
        if (JPPTMediaHelper* m = JPPTMediaHelper::sharedMediaHelper(); m && m->host() == devices) m->setHost(nullptr);
        if (JPPTUtilHelper::sharedHelper()->host() == this) JPPTUtilHelper::sharedHelper()->setHost(nullptr);
        if (roomFacade()->host() == this) roomFacade()->setHost(nullptr);
        if (room::JRUsageTrackingHelper::sharedHost() == usage) room::JRUsageTrackingHelper::setSharedHost(nullptr);
        DovaSIPCallWrapper::setHost(nullptr);
      });
}

// The loader cleans the hub up before it drops it; a hub dropped without that still leaves no
// observer and no host registration behind. Its objects go with it: the assemblers' first, while
// everything their hosts ask is still there.
JMRoomControlHelper::~JMRoomControlHelper() {
  // After a regular cleanup() most of this finds nothing left to do. For a hub dropped without it,
  // the observers must go first: their closures hold this pointer, and a notification posted later
  // would run into a destroyed hub.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The objects go one assembler at a time below; an event raised meanwhile reaches none of them.
  events_.clear();
  // Both registrations are withdrawn before objects are dropped, so a shared object that asks for
  // the room from now on finds none, not a hub that is half taken apart.
  meetingsHub_.reset();
  sharedHosts_.reset();
  // The touch, screens and devices assemblers are emptied by hand while the other assemblers are
  // still alive, so an object going here can still ask the hub for the rest. What the remaining
  // assemblers hold goes when the members themselves are destroyed.
  touchAssembler_->releaseAll();
  screensAssembler_->releaseAll();
  devicesAssembler_->releaseAll();
}

// The hub's own steps in the room-wide events, at their places in each event's order
// (room_event_lists.cpp): calls under a condition, differently named operations, and the objects the
// hub reaches only at the time of the call. Each finds its object then, and does nothing without it.
void JMRoomControlHelper::registerEventSteps() {
  using M = JMRoomMember;
  // Turns a member function of an extra television window into an event step. The step keeps only
  // the hub and the function pointer and walks the list when the event comes, so windows added or
  // deleted after the registration are counted correctly.
  const auto auxWindows = [this](void (JMRoomAuxVideoController::*operation)()) {
    return [this, operation] { forEachAuxWindow([operation](JMRoomAuxVideoController& aux) { (aux.*operation)(); }); };
  };
  // The same idea for the shared media helper: the instance is looked up at the time of the event.
  // The step does not hold the hub, as it needs nothing of it.
  const auto media = [](void (JPPTMediaHelper::*operation)()) {
    return [operation] {
      if (JPPTMediaHelper* m = JPPTMediaHelper::sharedMediaHelper()) (m->*operation)();
    };
  };
  // Takes a whole function where its neighbours take a member pointer, because some usage
  // operations need an argument, such as the device number passed for a controller.
  const auto usage = [](std::function<void(room::JRUsageEventCenter&)> operation) {
    return [operation] {
      if (room::JRUsageEventCenter* center = boundUsageEventCenter()) operation(*center);
    };
  };
  // The bridge is asked for the meeting window at each event, as the window may come and go while
  // the step stays registered. Without one the event passes by.
  const auto meetingWindow = [](void (JMRCCommonActionProtocol::*operation)()) {
    return [operation] {
      if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) (common->*operation)();
    };
  };
  // Kept as a single closure because two events share it: the mirror state is brought up to date
  // after sign-in and again whenever the user options change.
  const auto screensMirrorState = [this] {
    if (JMPDisplayUtilHelper* display = displayHelper()) display->updateScreensMirrorState();
  };

  // The first argument names the step's place in the event's order. The sequence of the addStep
  // calls in this method does not decide who hears an event first, so moving a step means changing
  // the order table, not these lines.
  events_.signIn.addStep(M::controllerListenerStart, [this] {
    if (JMRemoteControlHelper* link = remoteControlHelper()) link->startListen();
  });
  events_.signIn.addStep(M::auxVideoControllers, auxWindows(&JMRoomAuxVideoController::onDovaBoxLoginFinshed));
  events_.signIn.addStep(M::videoSharingOptions, [this] {
    if (JMRoomControlDelegate* delegate = roomDelegate()) delegate->resetMeetingOptions();
  });
  events_.signIn.addStep(M::sharedMediaHelper, media(&JPPTMediaHelper::onDovaBoxLoginFinshed));
  events_.signIn.addStep(M::screensMirrorState, screensMirrorState);

  events_.signOut.addStep(M::sharedMediaHelper, media(&JPPTMediaHelper::onDovaBoxLogoutFinshed));
  events_.signOut.addStep(M::controllerListenerStop, [this] {
    // In join-only mode the controller listener stays up across a sign-out, so a controller can
    // still reach a room that has no account signed in. In the other modes the next sign-in starts
    // the listener again through the step at controllerListenerStart.
    if (isJoinOnlyMode()) return;
    if (JMRemoteControlHelper* link = remoteControlHelper()) link->stopListen();
  });
  events_.signOut.addStep(M::auxVideoControllers, auxWindows(&JMRoomAuxVideoController::onDovaBoxLogoutFinshed));
  events_.signOut.addStep(M::calendarEngine, [this] {
    // Two objects may be missing here: the calendar helper, and the engine inside it. Both cases
    // end in a null engine and the step does nothing.
    JMCalendarEngine* engine = calendarUtilHelper() ? calendarUtilHelper()->calendarEngine() : nullptr;
    if (engine) engine->onLogoutFinished();
  });
  events_.signOut.addStep(M::faceCountSignOut, [this] {
    if (JRFaceCountHelper* faces = faceCountHelper()) faces->onDovaBoxLogoutFinished();
  });

  events_.confReady.addStep(M::sharedMediaHelper, media(&JPPTMediaHelper::notifyOnConfReady));
  events_.confReady.addStep(M::auxVideoControllers, auxWindows(&JMRoomAuxVideoController::notifyOnConfReady));
  // A second step for the media helper in the same event. It has a place of its own because the
  // device reset has its own position in the order, apart from the helper's general news that the
  // conference is ready. On leaving, only this reset is registered by the hub.
  events_.confReady.addStep(M::mediaDevicesReset, media(&JPPTMediaHelper::resetHandleEventDeviceNoCallback));
  events_.confReady.addStep(M::usageEventCenter, usage([](room::JRUsageEventCenter& c) { c.notifyOnConfReady(); }));

  events_.confLeave.addStep(M::auxVideoControllers, auxWindows(&JMRoomAuxVideoController::notifyOnConfLeave));
  events_.confLeave.addStep(M::mediaDevicesReset, media(&JPPTMediaHelper::resetHandleEventDeviceNoCallback));
  events_.confLeave.addStep(M::usageEventCenter, usage([](room::JRUsageEventCenter& c) { c.notifyOnConfLeave(); }));
  events_.confLeave.addStep(M::h323CallLeave, [this] {
    if (JMPH323CallHelper* h323 = h323CallHelper()) h323->onConfLeave();
  });

  // The number tells the usage centre which kind of device is meant. The hub passes 1 for a
  // controller, 2 for an event board and 3 for an automation controller, and a disconnect has to
  // carry the same number as its connect.
  events_.controllerConnected.addStep(M::usageEventCenter,
                                      usage([](room::JRUsageEventCenter& c) { c.transpondDeviceConnectEvent(1); }));

  events_.controllerDisconnected.addStep(
      M::usageEventCenter, usage([](room::JRUsageEventCenter& c) { c.transpondDeviceDisconnectEvent(1); }));
  events_.controllerDisconnected.addStep(M::meetingWindowCommon,
                                         meetingWindow(&JMRCCommonActionProtocol::onControllerDisconnected));
  events_.controllerDisconnected.addStep(M::webServerVersion, [] {
    if (roomFacade()) roomFacade()->peekWebServerVersion();
  });

  events_.userOptions.addStep(M::hideMyScreenAndBanner, [this] {
    // While a meeting is being entered or is running, this step ends here, so neither the option
    // for hiding the room's own screen nor the top banner changes under the participants. The
    // other steps of the event have no such condition and run during a meeting too.
    if (isEnteringOrEnteredMeeting()) return;
    if (JMRoomControlDelegate* delegate = roomDelegate()) delegate->updateHideMyScreenVideoOption(false);
    if (JRMeetingTopBannerHelper* banner = meetingTopBannerHelpler()) banner->onUserOptionUpdated();
  });
  events_.userOptions.addStep(M::auxVideoControllers, auxWindows(&JMRoomAuxVideoController::onUserOptionUpdated));
  events_.userOptions.addStep(M::roomDataToken, [this] {
    // The controller link may be absent, or may have no room data object; the lookup brings both
    // cases down to one null check.
    JPRoomDataHelper* data = room::hub::roomDataOf(remoteControlHelper());
    if (data) data->updateTokenIfChanged();
  });
  events_.userOptions.addStep(M::screensMirrorState, screensMirrorState);

  events_.relayout.addStep(M::sharedMediaHelper, media(&JPPTMediaHelper::relayoutForScreenChange));
  events_.relayout.addStep(M::signageScreenSettings, [this] {
    if (JRDigitalSignageManager* signage = digitalSignageManager()) signage->onScreenSettingUpdated();
  });
  events_.relayout.addStep(M::meetingWindowCommon, meetingWindow(&JMRCCommonActionProtocol::relayoutOtherWindows));
  // The waiting windows belong to the loader, not to the hub, so the relayout has to be passed to
  // it separately. The meeting window's other windows and the call-out waiting window get steps of
  // their own for the same reason: they are outside the set of television windows.
  events_.relayout.addStep(M::loaderWaitingWindows, [] {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->relayoutWaitingPromoteWindows();
  });
  events_.relayout.addStep(M::callOutWaitingWindow, [this] {
    if (JRCallOutWaitingWindowController* waiting = callOutWaitingController()) waiting->relayoutWithScreen();
  });

  events_.displayScreenChanged.addStep(M::meetingWindowCommon,
                                       meetingWindow(&JMRCCommonActionProtocol::displayScreenChangedOnPT));
  events_.displayScreenChanged.addStep(M::displayScreenCounts, [this] {
    if (JRDovaScreensHelper* screens = dovaScreensHelper()) screens->onDisplayScreenCountsChange();
  });

  events_.mainScreenButtons.addStep(M::sharedMediaHelper,
                                    media(&JPPTMediaHelper::onMainScreenButtonsVisibilityChanged));

  events_.roomUIAvailability.addStep(M::auxVideoControllers,
                                     auxWindows(&JMRoomAuxVideoController::onRoomUIAvailabilityUpdated));
}

// Both observers are registered under this pointer, which is what lets cleanup() and the
// destructor remove them with one call. The first passes on the notification's dictionary, which
// carries the views; the second only needs to know that options changed.
void JMRoomControlHelper::registerNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_RoomMeetingViewsStatusUpdate,
                     [this](const platform::Notification& n) { onNotificationConfViewUpdated(n.userInfo); });
  center.addObserver(this, kNoti_UserOption_Updated,
                     [this](const platform::Notification&) { onNotificationUserOptionUpdated(); });
}

void JMRoomControlHelper::createRoomIdleStatusHelper() {
  HUB_LOG("createRoomIdleStatusHelper");
  operationsAssembler_->createRoomIdleStatusHelper();
}

void JMRoomControlHelper::createTouchController() {
  HUB_LOG("createTouchController");
  touchAssembler_->createTouchController();
}

// The set of television windows is rebuilt at once so that alerts reach the new window. In the
// constructor this runs before the extra windows are created, so until createAuxVideoControllers()
// the set holds the main window alone.
void JMRoomControlHelper::createMainVideoController() {
  HUB_LOG("createMainVideoController");
  screensAssembler_->createMainVideoController();
  rebuildTelevisionWindows();
}

void JMRoomControlHelper::createIMDataMgr() {
  HUB_LOG("createIMDataMgr");
  messagingAssembler_->createIMDataMgr();
}

void JMRoomControlHelper::createAuxVideoControllers() {
  HUB_LOG("createAuxVideoControllers");
  screensAssembler_->createAuxVideoControllers();
  rebuildTelevisionWindows();
}

void JMRoomControlHelper::createRemoteController() {
  HUB_LOG("createRemoteController");
  controllerLinkAssembler_->createRemoteControlHelper();
}

void JMRoomControlHelper::createIdleView() {
  HUB_LOG("createIdleView");
  touchAssembler_->createIdleView();
}
void JMRoomControlHelper::createPasscodeWarning() {
  HUB_LOG("createPasscodeWarning");
  operationsAssembler_->createPasscodeWarning();
}
// The warnings helper gets the screens assembler itself as its host. That assembler exists since
// the constructor's initialiser list, so the helper does not depend on which windows have been
// created so far.
void JMRoomControlHelper::createRoomWarningsHelper() {
  HUB_LOG("createRoomWarningsHelper");
  operationsAssembler_->createRoomWarningsHelper(screensHost());
}
// The mouse movement monitor is created with the hub as its sink.
void JMRoomControlHelper::createMouseEventHellper() {
  HUB_LOG("createMouseEventHellper");
  screensAssembler_->createMouseEventHelper();
}
void JMRoomControlHelper::createDisplayHelper() {
  HUB_LOG("createDisplayHelper");
  operationsAssembler_->createDisplayHelper();
}
void JMRoomControlHelper::createH323Helper() {
  HUB_LOG("createH323Helper");
  telephonyAssembler_->createH323CallHelper();
}

void JMRoomControlHelper::createIncomingCallItems() {
  HUB_LOG("createIncomingCallItems");
  telephonyAssembler_->createIncomingCallItems();
}

// Unlike the other create steps, this one writes no log line in the hub. In the hub's own start-up
// lines createPSTNCallOutHelper therefore follows createIncomingCallItems directly.
void JMRoomControlHelper::createMeetingScheduler() { meetingsAssembler_->createMeetingScheduler(); }
void JMRoomControlHelper::createPSTNCallOutHelper() {
  HUB_LOG("createPSTNCallOutHelper");
  telephonyAssembler_->createPSTNCallOutHelper();
}
void JMRoomControlHelper::createAutoUpdateHelper() {
  HUB_LOG("createAutoUpdateHelper");
  updateAssembler_->createAutoUpdateHelper();
}
void JMRoomControlHelper::createRecyclingHelper() {
  HUB_LOG("createRecyclingHelper");
  daemonLinkAssembler_->createRecyclingHelper();
}
void JMRoomControlHelper::createDovaScreensHelper() {
  HUB_LOG("createDovaScreensHelper");
  operationsAssembler_->createDovaScreensHelper();
}
void JMRoomControlHelper::createHealthReportHelper() {
  HUB_LOG("createHealthReportHelper");
  operationsAssembler_->createHealthReportHelper();
}
void JMRoomControlHelper::createExtentionHelper() {
  HUB_LOG("createExtentionHelper");
  devicesAssembler_->createExtentionHelper();
}

void JMRoomControlHelper::createPTDataHelper() {
  HUB_LOG("createPTDataHelper");
  confDataAssembler_->createPTDataHelper();
}

void JMRoomControlHelper::createCalendarUtilHelper() {
  HUB_LOG("createCalendarUtilHelper");
  meetingsAssembler_->createCalendarUtilHelper();
}
void JMRoomControlHelper::createAudioSpecialProcess() {
  HUB_LOG("createAudioSpecialProcess");
  devicesAssembler_->createAudioSpecialProcess();
}
void JMRoomControlHelper::createRoomDelegate() {
  HUB_LOG("createRoomDelegate");
  meetingsAssembler_->createRoomDelegate();
}

void JMRoomControlHelper::createDaemonHelper() {
  HUB_LOG("createDaemonHelper");
  daemonLinkAssembler_->createDaemonHelper(*this);
}

void JMRoomControlHelper::createSIPCallHelper() {
  HUB_LOG("createSIPCallHelper");
  telephonyAssembler_->createSIPCallHelper();
}
// Until this step has run, the questions about a meeting in progress answer false. Anything
// created earlier in the constructor that asks them sees a room without a meeting.
void JMRoomControlHelper::createMeetingStatusHelper() {
  HUB_LOG("createMeetingStatusHelper");
  meetingsAssembler_->createMeetingStatusHelper();
}
void JMRoomControlHelper::createRemoteManagementHelper() {
  HUB_LOG("createRemoteManagementHelper");
  remoteManagementAssembler_->createRemoteManagementHelper();
}
void JMRoomControlHelper::createHdmiPluginHelper() {
  HUB_LOG("createHdmiPluginHelper");
  devicesAssembler_->createHdmiPluginHelper();
}
void JMRoomControlHelper::createOperationTimeHelper() {
  HUB_LOG("createOperationTimeHelper");
  operationsAssembler_->createOperationTimeHelper();
}
void JMRoomControlHelper::createMeetingAlertHelper() {
  HUB_LOG("createMeetingAlertHelper");
  screensAssembler_->createMeetingAlertHelper();
}
void JMRoomControlHelper::createMeetingAutoLauncher() {
  HUB_LOG("createMeetingAutoLauncher");
  meetingsAssembler_->createMeetingAutoLauncher();
}
void JMRoomControlHelper::createDigitalSignageManager() {
  HUB_LOG("createDigitalSignageManager");
  signageAssembler_->createManager();
}
void JMRoomControlHelper::createJRJAAPIHelper() {
  HUB_LOG("createJRJAAPIHelper");
  jaapiAssembler_->createJAAPIHelper();
}
void JMRoomControlHelper::createSystemInfoHelper() {
  HUB_LOG("createSystemInfoHelper");
  daemonLinkAssembler_->createSystemInfoHelper();
}
// isJoinOnlyMode() is answered by this helper. Before this step, and again after its release in
// cleanup(), the answer is false.
void JMRoomControlHelper::createSetupHelper() {
  HUB_LOG("createSetupHelper");
  signInAssembler_->createSetupHelper();
}

void JMRoomControlHelper::createIMUIHelper() {
  HUB_LOG("createIMUIHelper");
  messagingAssembler_->createIMUIHelper();
}
void JMRoomControlHelper::createCheckInHelper() {
  HUB_LOG("createCheckInHelper");
  meetingsAssembler_->createCheckInHelper();
}
void JMRoomControlHelper::createJRGDPRHelper() {
  HUB_LOG("createJRGDPRHelper");
  operationsAssembler_->createGDPRHelper();
}
void JMRoomControlHelper::createMeetingWaitingHelper() {
  HUB_LOG("createMeetingWaitingHelper");
  meetingsAssembler_->createMeetingWaitingHelper();
}
void JMRoomControlHelper::createUserMutedAlertHelper() {
  HUB_LOG("createUserMutedAlertHelper");
  screensAssembler_->createUserMutedAlertHelper();
}

void JMRoomControlHelper::createMeetingTopBannerHelper() {
  HUB_LOG("createMeetingTopBannerHelper");
  screensAssembler_->createMeetingTopBannerHelper();
}
void JMRoomControlHelper::createFaceCountHelper() {
  HUB_LOG("createFaceCountHelper");
  operationsAssembler_->createFaceCountHelper();
}
void JMRoomControlHelper::createLogAssistHelper() {
  HUB_LOG("createLogAssistHelper");
  daemonLinkAssembler_->createLogAssistHelper();
}
void JMRoomControlHelper::createRoomsProfilesHelper() {
  HUB_LOG("createRoomsProfilesHelper");
  devicesAssembler_->createRoomsProfilesHelper();
}

// ---- What the hub's objects need of the room ----

void JMRoomControlHelper::onDaemonConnected() {
  // The hub keeps no connection state of its own; the health report helper is told of each change.
  // If the daemon connects before that helper exists, the news is dropped and not repeated from
  // here.
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onDaemonConnected();
}

void JMRoomControlHelper::onDaemonDisconnected() {
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onDaemonDisconnected();
}

// The two answers about automatic sign-in to the operating system go to remote management with
// their result number unchanged. The hub does not interpret the number, so its meaning is a matter
// between the sender and the helper.
void JMRoomControlHelper::onSetOSAutoLoginResponse(int32_t result) {
  if (JRRemoteManagementHelper* portal = remoteManagementHelper()) portal->onSetOSAutoLoginResponse(result);
}

void JMRoomControlHelper::onDisableOSAutoLoginResponse(int32_t result) {
  if (JRRemoteManagementHelper* portal = remoteManagementHelper()) portal->onDisableOSAutoLoginResponse(result);
}

// The result interests only the meeting window. With no window behind the bridge it is dropped.
void JMRoomControlHelper::onInstallAudioDeviceResult(int32_t result) {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->onInstallAudioDeviceResult(result);
}

bool JMRoomControlHelper::joinMeetingWithNumber(const std::string& meetingNumber) {
  // False has two meanings that the caller cannot tell apart: there is no meeting status helper,
  // or the helper did not take the number.
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->joinMeetingWithNumber(meetingNumber);
}

std::optional<std::string> JMRoomControlHelper::selectedCameraID() const {
  // An empty optional comes back both when there is no device object to ask and when the device
  // object itself reports no selected camera.
  JPRoomDeviceHelper* device = room::hub::deviceManagerOf(remoteControlHelper());
  return device ? device->getSelectedCameraID() : std::nullopt;
}

void JMRoomControlHelper::cameraIntelligentDodu(bool& supported, bool& enabled) const {
  // Without a device object the two references are left as they were, so the caller must set both
  // to a default before the call.
  JPRoomDeviceHelper* device = room::hub::deviceManagerOf(remoteControlHelper());
  if (device) device->getCameraIntelligentDovaSupported(&supported, &enabled);
}

std::optional<std::string> JMRoomControlHelper::controllerDevicePlatform() const {
  JPRoomDataHelper* data = room::hub::roomDataOf(remoteControlHelper());
  return data ? data->controllerDevicePlatform() : std::nullopt;
}

bool JMRoomControlHelper::hasAutomationControllerOnlineConnection() const {
  // Two sources have to agree: the controller link must have an automation controller connected,
  // and the automation interface must count it as online. Connected but not yet online gives
  // false, as does the absence of either helper.
  if (!remoteControlHelper() || !jaapiHelper()) return false;
  return remoteControlHelper()->hasAutomationControllerConnected() && jaapiHelper()->isAutomationControllerOnline();
}

void JMRoomControlHelper::onInviteCallOutFailed() {
  // A call-out that failed must not stay listed as being dialled, so the phone helper forgets the
  // number it is calling.
  if (PSTNCallOutHelper* phone = pstnCallOutHelper()) phone->removeCallingNumber();
}

// ---- Starting the module ----

void JMRoomControlHelper::initModule() {
  if (roomFacade()) roomFacade()->updateSystemLanguage();
  // Read here for the log line only. The decision to sign in automatically or with a pairing code
  // is taken further down, by the television's sign-in view.
  const bool needAutoLogin = roomFacade() && roomFacade()->needDoAutoLogin();
  LOG_INFO_LINE << "[JMRoomControlHelper initModule], needAutoLogin = " << (needAutoLogin ? 1 : 0);
  if (JRDaemonHelper* daemon = daemonHelper()) {
    // The record of an update is cleared before the connection is made, so what arrives over the
    // new connection is not mixed with a record left from before.
    daemon->clearUpdateRecord();
    daemon->connectDaemon();
  }
  // The television's sign-in view starts sign-in: automatically when the engine asks for it,
  // otherwise with a pairing code.
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->initModule();
  // A missing profile and a profile without a background image both become an empty string, and
  // then nothing is posted. Otherwise the path goes out under the key "param". The windows that
  // may listen were created in the constructor, which is why the post can be made here.
  const std::string background = userProfile() ? userProfile()->getBackGroundImageLocalPath().value_or("") : "";
  if (!background.empty()) {
    platform::NotificationCenter::defaultCenter().post(kNoti_BGImage_Updated, nullptr,
                                                       {{"param", platform::Value(background)}});
  }
  if (JRRecyclingUseHelper* recycling = recyclingHelper()) recycling->initModule();
  if (jLogAssistantHelper* logAssist = logAssistHelper()) logAssist->initModule();
}

// ---- Tearing the graph down ----

template <typename T, typename Operation, typename Assembler>
void JMRoomControlHelper::release(T* object, Operation cleanupOperation, Assembler& assembler,
                                  void (Assembler::*drop)()) {
  // A null object is skipped, so a helper that was never created or has already been released does
  // no harm. The clean-up runs while the assembler still holds the object, so its accessor keeps
  // answering during that call; only then is it dropped. The operation is a parameter because the
  // names differ: cleanup, cleanUp and uninitModule all occur below.
  if (!object) return;
  (object->*cleanupOperation)();
  (assembler.*drop)();
}

void JMRoomControlHelper::cleanup() {
  HUB_LOG("cleanup");
  // No notification may arrive once the releases begin: a change of the meeting views, for one,
  // would go to the touch and television windows that are taken away below.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The television windows go below; no alert reaches them from now on.
  televisionWindows_.clear();
  // The order of the releases is fixed by hand and is not simply the reverse of the creation.
  // While one object cleans up, those released before it already read as null and those further
  // down still answer, so moving a line changes whom the others can still reach.
  release(digitalSignageManager(), &JRDigitalSignageManager::cleanup, *signageAssembler_,
          &JMRoomSignageAssembler::releaseManager);
  // The mouse monitor reports to the hub, which passes the movement on to the television window
  // and the idle status helper. It goes before both, so no movement is forwarded to a window that
  // is being taken down.
  release(mouseEventHelper(), &JMPMouseMoveEvnentHelper::cleanup, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMouseEventHelper);
  release(displayHelper(), &JMPDisplayUtilHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseDisplayHelper);
  release(incomingCallController(), &JMIncomingCallViewController::cleanup, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseIncomingCallController);
  release(callOutWaitingController(), &JRCallOutWaitingWindowController::cleanup, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseCallOutWaitingController);
  release(incomingCallWindow(), &JRFrontInfoWindowController::cleanup, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseIncomingCallWindow);
  release(touchController(), &JMTouchWindowController::cleanup, *touchAssembler_,
          &JMRoomTouchAssembler::releaseTouchController);
  release(roomWarningsHelper(), &JRRoomWarningsHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseRoomWarningsHelper);
  release(mainVideoController(), &JMRoomMainVideoController::cleanup, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMainVideoController);
  // Every extra television window is cleaned up, then the whole array goes.
  if (auxVideoControllers()) {
    // These windows come as a list and so cannot go through release(). All are cleaned up before
    // one is destroyed, so a window that is cleaning up does not meet a neighbour that has already
    // been freed.
    forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.cleanup(); });
    screensAssembler_->releaseAuxVideoControllers();
  }
  release(idleViewController(), &JMRoomIdleHelper::cleanup, *touchAssembler_, &JMRoomTouchAssembler::releaseIdleView);
  // With the link gone, the questions that depend on its room data or device object, such as the
  // selected camera and the calendar access, fall back to their empty answers for the rest of the
  // teardown.
  release(remoteControlHelper(), &JMRemoteControlHelper::cleanup, *controllerLinkAssembler_,
          &JMRoomControllerLinkAssembler::releaseRemoteControlHelper);
  release(passcodeWarning(), &JMPPasscodeWarning::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releasePasscodeWarning);
  release(dovaIMDataMgr(), &JMDovaIMDataMgr::cleanUp, *messagingAssembler_,
          &JMRoomMessagingAssembler::releaseIMDataMgr);
  release(h323CallHelper(), &JMPH323CallHelper::cleanup, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseH323CallHelper);
  // The meeting scheduler is cleaned up but kept: it answers until the hub itself goes.
  if (JMMeetingSchedule* scheduler = meetingScheduler()) scheduler->cleanup();
  // The phone dial-out has no clean-up of its own.
  telephonyAssembler_->releasePSTNCallOutHelper();
  release(autoUpdateHelper(), &JRAutoUpdateHelper::cleanup, *updateAssembler_,
          &JMRoomUpdateAssembler::releaseAutoUpdateHelper);
  release(recyclingHelper(), &JRRecyclingUseHelper::cleanup, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseRecyclingHelper);
  release(dovaScreensHelper(), &JRDovaScreensHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseDovaScreensHelper);
  release(healthReportHelper(), &JMRHealthReportHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseHealthReportHelper);
  // The HID library gets its own environment back once the bridge is gone.
  release(extentionHelper(), &JRExtentionHelper::cleanup, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseExtentionHelper);
  release(ptDataHelper(), &JMPTDataHelper::cleanup, *confDataAssembler_, &JMRoomConfDataAssembler::releasePTDataHelper);
  release(calendarUtilHelper(), &JMCalendarUtilHelper::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseCalendarUtilHelper);
  release(audioSpecialProcess(), &JRAudioSpecialProcess::cleanup, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseAudioSpecialProcess);
  release(roomDelegate(), &JMRoomControlDelegate::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseRoomDelegate);
  release(daemonHelper(), &JRDaemonHelper::cleanup, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseDaemonHelper);
  release(sipCallHelper(), &JRSIPCallHelper::cleanup, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseSIPCallHelper);
  // The helpers released after this one find no meeting in progress, whatever the state was
  // before, because the answer comes from this helper.
  release(meetingStatusHelper(), &JRMeetingStatusHelper::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingStatusHelper);
  release(remoteManagementHelper(), &JRRemoteManagementHelper::cleanup, *remoteManagementAssembler_,
          &JMRoomRemoteManagementAssembler::releaseRemoteManagementHelper);
  release(hdmiPluginHelper(), &JRHdmiDevicePluginHelper::cleanup, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseHdmiPluginHelper);
  release(operationTimeHelper(), &JROperationTimeHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseOperationTimeHelper);
  release(meetingAlertHelper(), &JRMeetingAlertHelper::cleanup, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMeetingAlertHelper);
  release(roomIdleStatusHelper(), &JRRoomIdleStatusHelper::cleanup, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseRoomIdleStatusHelper);
  release(systemInfoHelper(), &JRSystemInfoHelper::cleanup, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseSystemInfoHelper);
  release(meetingAutoLauncher(), &JRMeetingAutoLauncher::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingAutoLauncher);
  release(jaapiHelper(), &JRJAAPIHelper::cleanup, *jaapiAssembler_, &JMRoomJAAPIAssembler::releaseJAAPIHelper);
  release(setupHelper(), &JRNewSetupHelper::cleanup, *signInAssembler_, &JMRoomSignInAssembler::releaseSetupHelper);
  release(imUIHelper(), &JMIMUIHelper::cleanup, *messagingAssembler_, &JMRoomMessagingAssembler::releaseIMUIHelper);
  release(checkInHelper(), &JRCheckInHelper::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseCheckInHelper);
  release(gdprHelper(), &JRGDPRHelper::cleanup, *operationsAssembler_, &JMRoomOperationsAssembler::releaseGDPRHelper);
  release(meetingWaitingHelpler(), &JRMeetingWaitingHelper::cleanup, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingWaitingHelper);
  release(userMutedAlertHelper(), &JRUserMutedAlertHelper::cleanup, *screensAssembler_,
          &JMRoomScreensAssembler::releaseUserMutedAlertHelper);
  release(meetingTopBannerHelpler(), &JRMeetingTopBannerHelper::cleanup, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMeetingTopBannerHelper);
  release(faceCountHelper(), &JRFaceCountHelper::cleanUp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseFaceCountHelper);
  release(logAssistHelper(), &jLogAssistantHelper::uninitModule, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseLogAssistHelper);
  release(roomsProfilesHelper(), &JRRoomsProfilesHelper::cleanup, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseRoomsProfilesHelper);
  // The shared objects keep the hub as their host through all the releases above, so a helper that
  // uses one of them while cleaning up is still answered. Only now do they lose it, and the same
  // reset in the destructor then has nothing to do.
  sharedHosts_.reset();
}

// ---- Extra television windows ----

void JMRoomControlHelper::forEachAuxWindow(const std::function<void(JMRoomAuxVideoController&)>& fn) const {
  // A missing list counts as an empty one. The function must not add or delete extra windows,
  // since that would change the vector while it is being walked.
  if (const auto* list = auxVideoControllers()) {
    for (const auto& aux : *list) fn(*aux);
  }
}

void JMRoomControlHelper::rebuildTelevisionWindows() {
  // The set holds plain pointers and owns no window. It is emptied and filled again from the
  // current windows, the main one first and then the extras in list order: with two extra windows,
  // that makes three additions. It has to be done after each change of the windows, or an alert
  // would be sent to one that no longer exists.
  televisionWindows_.clear();
  televisionWindows_.add(mainVideoController());
  forEachAuxWindow([this](JMRoomAuxVideoController& aux) { televisionWindows_.add(&aux); });
}

void JMRoomControlHelper::addAuxVideoController() {
  HUB_LOG("addAuxVideoController");
  screensAssembler_->addAuxVideoController();
  rebuildTelevisionWindows();
}

// A deleted window leaves its old pointer in the set until the rebuild in the last line, so
// nothing that raises an alert may be put between the two calls.
void JMRoomControlHelper::deleteAuxVideoController() {
  HUB_LOG("deleteAuxVideoController");
  screensAssembler_->deleteAuxVideoController();
  rebuildTelevisionWindows();
}

// ---- Sign-in, sign-out and the conference ----

void JMRoomControlHelper::onDovaBoxLoginFinshed() {
  HUB_LOG("onDovaBoxLoginFinshed");
  // One call runs both the steps registered in registerEventSteps() and the objects the assemblers
  // entered in the list. To let a further object hear of the sign-in, add it to the event; this
  // method stays as it is.
  events_.signIn.notify();
}

void JMRoomControlHelper::onDovaBoxLogoutFinshed() {
  HUB_LOG("onDovaBoxLogoutFinshed");
  events_.signOut.notify();
}

// This later stage of the sign-in has just two listeners, which are called directly. It has no
// list in events_, so an object that needs it must be added here.
void JMRoomControlHelper::onDovaBoxLoginFinshedAfterDealy() {
  if (JRRecyclingUseHelper* recycling = recyclingHelper()) recycling->onDovaBoxLoginFinshedAfterDealy();
  if (JRSystemInfoHelper* systemInfo = systemInfoHelper()) systemInfo->onDovaBoxLoginFinshedAfterDealy();
}

void JMRoomControlHelper::notifyOnConfReady() {
  HUB_LOG("notifyOnConfReady");
  events_.confReady.notify();
}

void JMRoomControlHelper::notifyOnConfLeave() {
  HUB_LOG("notifyOnConfLeave");
  events_.confLeave.notify();
}

// A coming reconnection is reported to the meeting status helper alone. The leave event is not
// raised from here, so the objects that reset themselves on leaving a conference are not touched
// by this call.
void JMRoomControlHelper::notifyOnConfPreReconnecting() {
  HUB_LOG("notifyOnConfPreReconnecting");
  if (JRMeetingStatusHelper* status = meetingStatusHelper()) status->notifyOnConfPreReconnecting();
}

// Two things are told directly that a meeting is about to begin: the meeting window first, so it
// can prepare its interface, and then the screens helper. The ready event is raised separately, by
// notifyOnConfReady().
void JMRoomControlHelper::notifyOnEnteringMeeting() {
  HUB_LOG("notifyOnEnteringMeeting");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->adjustUIOnGoingToBeMeeting();
  if (JRDovaScreensHelper* screens = dovaScreensHelper()) screens->handleRoomScreens(3, 0, 0, 0);
}

void JMRoomControlHelper::goingToMeetingWithInfo(const std::string& info) {
  LOG_INFO_LINE << "[JMRoomControlHelper goingToMeetingWithInfo], info = " << info;
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->goingToMeetingWithInfo(info);
}

void JMRoomControlHelper::notifyHasAutoReconnectingMeeting(bool has) {
  if (JMRoomControlDelegate* delegate = roomDelegate()) delegate->notifyHasAutoReconnectingMeeting(has);
}

void JMRoomControlHelper::notifyOnSipCallEstablished() {
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->notifyOnSipCallEstablished();
}

// The end of a call goes to the display helper as well as to the main television window, and to
// the display helper first. The start of a call concerns the television window only.
void JMRoomControlHelper::notifyOnSipCallTerminated() {
  if (JMPDisplayUtilHelper* display = displayHelper()) display->notifyOnSipCallTerminated();
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->notifyOnSipCallTerminated();
}

// ---- Controllers and manual operations ----

void JMRoomControlHelper::onControllerConnected() {
  HUB_LOG("onControllerConnected");
  events_.controllerConnected.notify();
}

void JMRoomControlHelper::onControllerDisconnected() {
  HUB_LOG("onControllerDisconnected");
  events_.controllerDisconnected.notify();
}

void JMRoomControlHelper::onEventBoardConnected() {
  HUB_LOG("onEventBoardConnected");
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onEventBoardConnected();
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondDeviceConnectEvent(2);
}

void JMRoomControlHelper::onEventBoardDisconnected() {
  HUB_LOG("onEventBoardDisconnected");
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onEventBoardDisconnected();
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondDeviceDisconnectEvent(2);
}

// Only the health report hears of the bare connection. The usage event for an automation
// controller's connect is sent from onAutomationControllerOnline(), once the controller is known
// to be online; the one for the disconnect is sent from onAutomationControllerDisconnected().
void JMRoomControlHelper::onAutomationControllerConnected() {
  HUB_LOG("onAutomationControllerConnected");
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onAutomationControllerConnected();
}

void JMRoomControlHelper::onAutomationControllerDisconnected() {
  HUB_LOG("onAutomationControllerDisconnected");
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onAutomationControllerDisconnected();
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondDeviceDisconnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerOnline() {
  HUB_LOG("onAutomationControllerOnline");
  if (JMRHealthReportHelper* health = healthReportHelper()) health->onAutomationControllerOnline();
  // The contact helper sits inside the messaging data manager, and either may be missing. When
  // both are there, the contact list is refreshed so that the controller that has just come online
  // works with current contacts.
  JRIMContactUpdateHelper* contacts = dovaIMDataMgr() ? dovaIMDataMgr()->contactUpdateHelper() : nullptr;
  if (contacts) contacts->notifyRefreshContactList();
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondDeviceConnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                               const std::string& deviceOS) {
  LOG_INFO_LINE << "[JMRoomControlHelper onAutomationControllerRegisterDevice appVersion = " << appVersion
                << ", deviceOS = " << deviceOS << "]";
  if (JMRHealthReportHelper* health = healthReportHelper()) {
    health->onAutomationControllerRegisterDevice(appVersion, deviceOS);
  }
}

void JMRoomControlHelper::notifyOnControllerDeviceUpdated() {
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->notifyOnControllerDeviceUpdated();
}

void JMRoomControlHelper::onJRCCommandReceived() {
  // Each command from a controller counts as activity in the room, so the idle status helper is
  // told before the command utility.
  if (JRRoomIdleStatusHelper* idle = roomIdleStatusHelper()) idle->onCommandReceived();
  JPRemoteControlUtilHelper* util = room::hub::utilityOf(remoteControlHelper());
  if (util) util->onCommandReceived();
}

void JMRoomControlHelper::onMouseStartMoving() {
  // The start of a movement counts as activity for the idle status helper. The end of it does not:
  // onMouseStopMoving() tells only the television window.
  if (JRRoomIdleStatusHelper* idle = roomIdleStatusHelper()) idle->onMouseStartMoving();
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->onMouseStartMoving();
}

void JMRoomControlHelper::onMouseStopMoving() {
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->onMouseStopMoving();
}

// ---- Screens and windows ----

void JMRoomControlHelper::onScreenConfigurationChanged() {
  HUB_LOG("onScreenConfigurationChanged");
  // During a meeting a change of the screens is not passed on, so the room leaves its windows
  // where they are. addMeetingTouchView() has to allow for this, because a window's position may
  // then no longer match the screens that are plugged in.
  if (isMeetingInProgress()) return;
  if (JMRemoteControlHelper* link = remoteControlHelper()) link->onScreenConfigurationChanged();
}

void JMRoomControlHelper::adjust1stScreenWindow() {
  HUB_LOG("adjust1stScreenWindow");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  if (screens->getCountOfCurrentScreens() < 1) return;
  // The screen is looked up only to put its frame in the log; the window finds its own place in
  // adjustVideoWindow(). It is placed before it is ordered front, so it does not come forward at
  // its old position.
  if (auto main = screens->getMainVideoScreen()) {
    LOG_INFO_LINE << "[JMRoomControlHelper adjust1stScreenWindow], mainFrame = " << appkit::toString(main->frame());
  }
  JMRoomMainVideoController* tv = mainVideoController();
  if (!tv) return;
  tv->adjustVideoWindow();
  tv->window()->makeKeyAndOrderFront();
}

void JMRoomControlHelper::adjustAuxScreenWindows() {
  const int32_t n = JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
  LOG_INFO_LINE << "[JMRoomControlHelper adjustAuxScreenWindows], screen count = " << n;
  const auto* list = auxVideoControllers();
  if (n < 2 || !list) return;
  // The count includes the main screen, so n screens leave room for n - 1 extra windows, at
  // indexes 0 to n - 2. With three screens and four windows, windows 0 and 1 are adjusted and the
  // other two are left alone; with three screens and one window, the size check ends the loop
  // after index 0.
  for (int32_t i = 0; i <= n - 2 && i < static_cast<int32_t>(list->size()); ++i) {
    (*list)[static_cast<size_t>(i)]->adjustVideoWindow();
  }
}

void JMRoomControlHelper::reveal2ndScreenWindow() {
  HUB_LOG("reveal2ndScreenWindow");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  const int32_t n = screens->getCountOfCurrentScreens();
  const auto* list = auxVideoControllers();
  if (!screens->exists2ndScreen() || n < 2 || !list) return;
  // Screens and windows are paired by the same rule as in adjustAuxScreenWindows(). Each window is
  // made key in turn, so the last one shown holds the key status afterwards, not the main
  // television window.
  for (int32_t i = 0; i <= n - 2 && i < static_cast<int32_t>(list->size()); ++i) {
    auto& aux = (*list)[static_cast<size_t>(i)];
    aux->showVideoWindow();
    aux->window()->makeKeyAndOrderFront();
  }
}

void JMRoomControlHelper::relayoutOtherWindows() {
  HUB_LOG("relayoutOtherWindows");
  // The television windows, the loader's waiting windows, signage and the call-out window all hear
  // of this through one event, so the caller does not have to know which of them are open.
  events_.relayout.notify();
}

void JMRoomControlHelper::displayScreenChangedOnPT() {
  HUB_LOG("displayScreenChangedOnPT");
  events_.displayScreenChanged.notify();
}

void JMRoomControlHelper::onMainScreenButtonsVisibilityChanged() { events_.mainScreenButtons.notify(); }

void JMRoomControlHelper::onRoomUIAvailabilityUpdated() { events_.roomUIAvailability.notify(); }

// ---- Alerts on every television window ----

void JMRoomControlHelper::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomControlHelper showUpcomingMeetingTime], minutes = " << minutes;
  // This and the following alerts go to the main window and to each extra one through the set
  // built by rebuildTelevisionWindows(). After cleanup() has emptied the set they reach no window,
  // and callers need no check for that.
  televisionWindows_.forEach([minutes](JMRoomTelevisionAlerts* w) { w->showUpcomingMeetingTime(minutes); });
}

void JMRoomControlHelper::hideUpcomingMeetingTime() {
  HUB_LOG("hideUpcomingMeetingTime");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->hideUpcomingMeetingTime(); });
}

void JMRoomControlHelper::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomControlHelper showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
  // The lambda refers to the method's own parameters, so it relies on forEach() calling it before
  // it returns. Keeping it for later would need a capture by value.
  televisionWindows_.forEach(
      [&](JMRoomTelevisionAlerts* w) { w->showEndingCurrentEventTime(minutes, isAutoEndingMeeting); });
}

void JMRoomControlHelper::hideEndingCurrentEventTime() {
  HUB_LOG("hideEndingCurrentEventTime");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->hideEndingCurrentEventTime(); });
}

void JMRoomControlHelper::showRoomWillBeOccupied() {
  HUB_LOG("showRoomWillBeOccupied");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->showRoomWillBeOccupied(); });
}

void JMRoomControlHelper::hideRoomWillBeOccupied() {
  HUB_LOG("hideRoomWillBeOccupied");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->hideRoomWillBeOccupied(); });
}

void JMRoomControlHelper::showConfAudioOnHoldAlert() {
  HUB_LOG("showConfAudioOnHoldAlert");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->showConfAudioOnHoldAlert(); });
}

void JMRoomControlHelper::hideConfAudioOnHoldAlert() {
  HUB_LOG("hideConfAudioOnHoldAlert");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->hideConfAudioOnHoldAlert(); });
}

void JMRoomControlHelper::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMRoomControlHelper wantsToShowPTInfo], show = " << (show ? 1 : 0);
  televisionWindows_.forEach([show](JMRoomTelevisionAlerts* w) { w->wantsToShowPTInfo(show); });
}

// The check-in alert is shown on the main television only, not on the extra windows as the alerts
// above are. Hiding it follows the same rule.
void JMRoomControlHelper::showCheckInAlert() {
  HUB_LOG("showCheckInAlert");
  if (mainVideoController()) mainVideoController()->showCheckInAlert();
}

void JMRoomControlHelper::hideCheckInAlert() {
  HUB_LOG("hideCheckInAlert");
  if (mainVideoController()) mainVideoController()->hideCheckInAlert();
}

// ---- Meeting views and the idle view ----

void JMRoomControlHelper::onNotificationConfViewUpdated(const platform::Dictionary& userInfo) {
  const platform::Value& list = platform::valueFor(userInfo, kParam_RoomMeetingContentViews);
  const bool isAdd = platform::valueFor(userInfo, kParam_RoomMeetingViewsOperationAdd).asBool();
  LOG_INFO_LINE << "[JMRoomControlHelper onNotificationConfViewUpdated], isAdd = " << (isAdd ? 1 : 0);
  // Removing needs no list: all windows give up their meeting view, whatever the notification
  // carries. Only an addition goes on to read the views.
  if (!isAdd) {
    removeMeetingTouchAndVideoView();
    return;
  }
  if (!list.isList()) return;
  std::vector<appkit::View*> views;
  for (const auto& item : list.asList()) {
    // An item that holds no view becomes a null entry and is not left out, because the index
    // stands for a screen position. From view A, something else and view C the result is A, null,
    // C, so C still goes to position 3; left out, C would move to position 2.
    auto* const* view = item.asObject<appkit::View*>();
    views.push_back(view ? *view : nullptr);
  }
  addMeetingTouchView(views);
  // The waiting window closes only after the meeting's views have been attached, so it is not
  // taken away before the meeting is there to replace it. It is also closed when the list was
  // empty and nothing was attached.
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
}

void JMRoomControlHelper::addMeetingTouchView(const std::vector<appkit::View*>& views) {
  const int32_t m = static_cast<int32_t>(views.size());
  LOG_INFO_LINE << "[JMRoomControlHelper addMeetingTouchView], count = " << m;
  if (m == 0) return;
  // Positions count from 1 and view number p belongs to position p. With three views and the main
  // television at position 2, the main window takes views[1], the extra window at position 1 takes
  // views[0] and the one at position 3 takes views[2]. If there are fewer views than the main
  // position, the main window gets none. The touch window receives no view here.
  const int32_t mainPosition = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreenGeographicalPos();
  if (JMRoomMainVideoController* tv = mainVideoController(); tv && m >= mainPosition) {
    tv->attachVideoView(views[static_cast<size_t>(mainPosition - 1)]);
  }
  const auto* list = auxVideoControllers();
  if (!list) return;
  for (const auto& aux : *list) {
    const int32_t position = aux->getScreenGeographicalPostion();
    // Ending the loop here relies on the list running in ascending order of position. With two
    // views and windows at positions 1, 3 and 4, the first gets its view and the loop stops at the
    // second. If the order changed, a later window with a valid position would be missed.
    if (position > m) break;
    // A television unplugged during a meeting keeps its window until the meeting is over (the room
    // does not rearrange its windows meanwhile), and that window's position may now be the main
    // television's: the main television keeps the meeting.
    if (position == mainPosition && mainVideoController()) continue;
    // A position below 1 means the window has no place among the screens; it is passed over, since
    // the index would otherwise be negative. Unlike a position that is too high, it does not end
    // the loop.
    if (position >= 1) aux->attachVideoView(views[static_cast<size_t>(position - 1)]);
  }
}

void JMRoomControlHelper::removeMeetingTouchAndVideoView() {
  HUB_LOG("removeMeetingTouchAndVideoView");
  // The touch window is asked to give up its meeting view too, although addMeetingTouchView()
  // gives it none. All windows are asked whether or not they hold a view, so the call can be
  // repeated.
  if (touchController()) touchController()->detachMeetingView();
  if (mainVideoController()) mainVideoController()->detachVideoView();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.detachVideoView(); });
}

void JMRoomControlHelper::attachIdleView() {
  JMRoomIdleHelper* idle = idleViewController();
  // Without an idle helper the touch window is handed a null view; the call itself is still made.
  if (touchController()) touchController()->attachIdleView(idle ? idle->getIdleView() : nullptr);
}

void JMRoomControlHelper::detachIdleView() {
  if (touchController()) touchController()->detachIdleView();
}

// ---- Web options, calendars and signage ----

void JMRoomControlHelper::onNotificationUserOptionUpdated() {
  HUB_LOG("onNotificationUserOptionUpdated");
  events_.userOptions.notify();
}

// The television shows the new list before the automatic starter looks at it, so a meeting that is
// started as a result is already visible in the list.
void JMRoomControlHelper::updateMeetingList() {
  HUB_LOG("updateMeetingList");
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->updateMeetingList();
  if (JRMeetingAutoLauncher* launcher = meetingAutoLauncher()) launcher->onMeetingListUpdated();
}

// The passcode can appear in three places: on the main television window, in signage and in the
// top banner. The last two are reached through their own update methods, which other callers can
// also use alone when only that part has changed.
void JMRoomControlHelper::updateDirectPresentationPasscode() {
  HUB_LOG("updateDirectPresentationPasscode");
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->updateDirectPresentationPasscode();
  updateDigitalSignageRoomInfo();
  updateTopBannerInfo();
}

void JMRoomControlHelper::updateDigitalSignageRoomInfo() {
  HUB_LOG("updateDigitalSignageRoomInfo");
  if (JRDigitalSignageManager* signage = digitalSignageManager()) signage->onRoomInfoUpdated();
}

void JMRoomControlHelper::updateTopBannerInfo() {
  HUB_LOG("updateTopBannerInfo");
  if (JRMeetingTopBannerHelper* banner = meetingTopBannerHelpler()) banner->onMeetingTopBannerInfoUpdated();
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) {
  // Settings, playlist and schedule arrive as three separate updates, and each is passed on as
  // received. The hub neither merges nor keeps them, so one that comes while there is no signage
  // manager is lost.
  HUB_LOG("onDigitalSignageOptionUpdatedWithSettings");
  if (JRDigitalSignageManager* signage = digitalSignageManager())
    signage->onDigitalSignageOptionUpdatedWithSettings(settings);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithPlaylist");
  if (JRDigitalSignageManager* signage = digitalSignageManager())
    signage->onDigitalSignageOptionUpdatedWithPlaylist(playlist);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithSchedulelist");
  if (JRDigitalSignageManager* signage = digitalSignageManager()) {
    signage->onDigitalSignageOptionUpdatedWithSchedulelist(schedules);
  }
}

void JMRoomControlHelper::onOperationTimeStartTime() {
  // The start and end of the operation time matter to the hub only for signage. The idle state
  // outside that time is reported separately, to the meeting window, by the two methods below.
  if (JRDigitalSignageManager* signage = digitalSignageManager()) signage->onOperationTimeStartTime();
}

void JMRoomControlHelper::onOperationTimeEndTime() {
  if (JRDigitalSignageManager* signage = digitalSignageManager()) signage->onOperationTimeEndTime();
}

void JMRoomControlHelper::notifyEnteringIdleStatusOutofOperationTime() {
  HUB_LOG("notifyEnteringIdleStatusOutofOperationTime");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->notifyEnteringIdleStatusOutofOperationTime();
}

void JMRoomControlHelper::notifyLeavingIdleStatusOutofOperationTime() {
  HUB_LOG("notifyLeavingIdleStatusOutofOperationTime");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->notifyLeavingIdleStatusOutofOperationTime();
}

void JMRoomControlHelper::onUpdateRoomProfile(const platform::Value& templates) {
  if (JRRoomsProfilesHelper* profiles = roomsProfilesHelper()) profiles->onRoomProfileUpdate(templates);
}

void JMRoomControlHelper::onNetworkAddrUpdated() {
  if (JMRoomMainVideoController* tv = mainVideoController()) tv->onNetworkAddrUpdated();
}

// ---- Room state ----

bool JMRoomControlHelper::isMeetingInProgress() const {
  // For this question and the two after it, a missing status helper counts as no meeting. During
  // start-up and teardown, false therefore does not prove that the room is free.
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->isMeetingInProgress();
}

bool JMRoomControlHelper::isEnteringMeeting() const {
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->isEnteringMeeting();
}

bool JMRoomControlHelper::isEnteringOrEnteredMeeting() const {
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->isEnteringOrEnteredMeeting();
}

bool JMRoomControlHelper::hasAutoReconnectingMeetingInProgress() const {
  JMRoomControlDelegate* delegate = roomDelegate();
  return delegate && delegate->hasAutoReconnectingMeetingInProgress();
}

// Signed on means here that the facade can use the web service. It is not a flag set by the
// sign-in event, so the answer can change without onDovaBoxLogoutFinshed() having been called.
bool JMRoomControlHelper::isRoomLoggedOn() const { return roomFacade() && roomFacade()->canAccessDovaWebservice(); }

bool JMRoomControlHelper::isJoinOnlyMode() const { return setupHelper() && setupHelper()->isJoinOnlyMode(); }

bool JMRoomControlHelper::isDigitalSignageEnabled() const {
  JRDigitalSignageManager* signage = digitalSignageManager();
  return signage && signage->enabled();
}

bool JMRoomControlHelper::isJRDigitalSignageOnly() const {
  return userProfile() && userProfile()->isJRDigitalSignageOnly();
}

bool JMRoomControlHelper::isShowingNetworkDiagnostic() const {
  return mainVideoController() && mainVideoController()->isShowingNetworkDiagnostic();
}

// The windows a person opens at the room: the menu's About box, the settings window and the passcode
// prompt of the exit and sign-out buttons.
bool JMRoomControlHelper::isShowingPersonWindow() const {
  // The passcode prompt is asked first because it does not depend on the loader. The two other
  // windows hang on the login window controller, and without a loader or that controller they
  // cannot be open.
  if (passcodeWarning() && passcodeWarning()->isWarningWindowOpen()) return true;
  JPLoader* loader = JPLoader::sharedInstance();
  JPLoginWindowController* shell = loader ? loader->loginController() : nullptr;
  if (!shell) return false;
  // The order of the checks matters: in AppKit, asking a window controller for its window loads
  // the window if it is not loaded yet. Testing isWindowLoaded() first keeps a mere question from
  // creating the About box or the settings window.
  const auto shows = [](appkit::WindowController* c) { return c && c->isWindowLoaded() && c->window()->isVisible(); };
  return shows(shell->aboutWindowController()) || shows(shell->settingWindowController());
}

// The name comes from what the main television displays, as do the three answers below about the
// kind of account. Without that window the name is empty and the answers are false.
std::string JMRoomControlHelper::getDisplayingRoomName() const {
  return mainVideoController() ? mainVideoController()->getDisplayingRoomName() : "";
}

bool JMRoomControlHelper::isLoggedInWithGoogle() const {
  return mainVideoController() && mainVideoController()->isLoggedInWithGoogle();
}

bool JMRoomControlHelper::isLoggedInWithOutlook() const {
  return mainVideoController() && mainVideoController()->isLoggedInWithOutlook();
}

bool JMRoomControlHelper::isLoggedInWithVoduzo() const {
  return mainVideoController() && mainVideoController()->isLoggedInWithVoduzo();
}

bool JMRoomControlHelper::didScreensSleep() const { return displayHelper() && displayHelper()->didScreensSleep(); }

JMRoomPTConfUtilsHelper* JMRoomControlHelper::getPTConfUtil() const {
  return touchController() ? touchController()->getPTConfUtil() : nullptr;
}

std::string JMRoomControlHelper::getDisplayingSharingCode() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  // A code that is no longer valid is not handed out even if the meeting window still holds one.
  // An empty string therefore covers three cases: no meeting window, no valid code, and a valid
  // code without a formatted text.
  if (!common || !common->isCurrentDirectPresentationCodeValid()) return "";
  return common->getFormattedDirectPresentationCode().value_or("");
}

bool JMRoomControlHelper::dovaHasGoogleCalendar() const {
  auto* data = room::hub::roomDataOf(remoteControlHelper());
  return data && data->voduzoCanAccessGoogleCalendar();
}

bool JMRoomControlHelper::dovaHasOutlookCalendar() const {
  auto* data = room::hub::roomDataOf(remoteControlHelper());
  return data && data->voduzoCanAccessOutlookCalendar();
}

// One calendar of either kind is enough. Both answers come from the room data behind the
// controller link, so without the link the room counts as having no calendar.
bool JMRoomControlHelper::hasDovaCalendar() const { return dovaHasGoogleCalendar() || dovaHasOutlookCalendar(); }

// Hands out a reference and, unlike the accessors below, has no way to say that the assembler is
// gone. It may be called only while the screens assembler exists.
JMRoomScreensHost& JMRoomControlHelper::screensHost() const { return *screensAssembler_; }

// ---- The objects the assemblers made ----
//
// Each accessor hands out its assembler's object, or null once the assembler is gone (a hub dropped
// without its clean-up destroys its assemblers one by one, and an object going may still ask).

#define HUB_ASSEMBLED(Type, accessor, assembler, getter) \
  Type JMRoomControlHelper::accessor() const { return assembler ? assembler->getter() : nullptr; }
// In each line the third argument is the member that is tested and the fourth the getter called on
// it. The line for idleViewController, for example, asks touchAssembler_ for idleView(), and gives
// null without that assembler. Accessor and getter names differ in a few places, so both must be
// checked when one is renamed. A type with a comma outside parentheses would be split into two
// macro arguments.
HUB_ASSEMBLED(JRDigitalSignageManager*, digitalSignageManager, signageAssembler_, manager)
HUB_ASSEMBLED(JMRemoteControlHelper*, remoteControlHelper, controllerLinkAssembler_, remoteControlHelper)
HUB_ASSEMBLED(JRAutoUpdateHelper*, autoUpdateHelper, updateAssembler_, autoUpdateHelper)
HUB_ASSEMBLED(JRRecyclingUseHelper*, recyclingHelper, daemonLinkAssembler_, recyclingHelper)
HUB_ASSEMBLED(JMPTDataHelper*, ptDataHelper, confDataAssembler_, ptDataHelper)
HUB_ASSEMBLED(JRDaemonHelper*, daemonHelper, daemonLinkAssembler_, daemonHelper)
HUB_ASSEMBLED(JRRemoteManagementHelper*, remoteManagementHelper, remoteManagementAssembler_, remoteManagementHelper)
HUB_ASSEMBLED(JRSystemInfoHelper*, systemInfoHelper, daemonLinkAssembler_, systemInfoHelper)
HUB_ASSEMBLED(JRJAAPIHelper*, jaapiHelper, jaapiAssembler_, jaapiHelper)
HUB_ASSEMBLED(JRNewSetupHelper*, setupHelper, signInAssembler_, setupHelper)
HUB_ASSEMBLED(jLogAssistantHelper*, logAssistHelper, daemonLinkAssembler_, logAssistHelper)
HUB_ASSEMBLED(JMPPasscodeWarning*, passcodeWarning, operationsAssembler_, passcodeWarning)
HUB_ASSEMBLED(JRRoomWarningsHelper*, roomWarningsHelper, operationsAssembler_, roomWarningsHelper)
HUB_ASSEMBLED(JMPDisplayUtilHelper*, displayHelper, operationsAssembler_, displayHelper)
HUB_ASSEMBLED(JRDovaScreensHelper*, dovaScreensHelper, operationsAssembler_, dovaScreensHelper)
HUB_ASSEMBLED(JMRHealthReportHelper*, healthReportHelper, operationsAssembler_, healthReportHelper)
HUB_ASSEMBLED(JROperationTimeHelper*, operationTimeHelper, operationsAssembler_, operationTimeHelper)
HUB_ASSEMBLED(JRRoomIdleStatusHelper*, roomIdleStatusHelper, operationsAssembler_, roomIdleStatusHelper)
HUB_ASSEMBLED(JRGDPRHelper*, gdprHelper, operationsAssembler_, gdprHelper)
HUB_ASSEMBLED(JRFaceCountHelper*, faceCountHelper, operationsAssembler_, faceCountHelper)
HUB_ASSEMBLED(const std::vector<std::unique_ptr<JMRoomAuxVideoController>>*, auxVideoControllers, screensAssembler_,
              auxVideoControllerList)
HUB_ASSEMBLED(JMTouchWindowController*, touchController, touchAssembler_, touchController)
HUB_ASSEMBLED(JMRoomMainVideoController*, mainVideoController, screensAssembler_, mainVideoController)
HUB_ASSEMBLED(JMRoomIdleHelper*, idleViewController, touchAssembler_, idleView)
HUB_ASSEMBLED(JMPMouseMoveEvnentHelper*, mouseEventHelper, screensAssembler_, mouseEventHelper)
HUB_ASSEMBLED(JRMeetingAlertHelper*, meetingAlertHelper, screensAssembler_, meetingAlertHelper)
HUB_ASSEMBLED(JRUserMutedAlertHelper*, userMutedAlertHelper, screensAssembler_, userMutedAlertHelper)
HUB_ASSEMBLED(JRMeetingTopBannerHelper*, meetingTopBannerHelpler, screensAssembler_, meetingTopBannerHelper)
HUB_ASSEMBLED(JRExtentionHelper*, extentionHelper, devicesAssembler_, extentionHelper)
HUB_ASSEMBLED(JRAudioSpecialProcess*, audioSpecialProcess, devicesAssembler_, audioSpecialProcess)
HUB_ASSEMBLED(JRHdmiDevicePluginHelper*, hdmiPluginHelper, devicesAssembler_, hdmiPluginHelper)
HUB_ASSEMBLED(JRRoomsProfilesHelper*, roomsProfilesHelper, devicesAssembler_, roomsProfilesHelper)
HUB_ASSEMBLED(JMDovaIMDataMgr*, dovaIMDataMgr, messagingAssembler_, dovaIMDataMgr)
HUB_ASSEMBLED(JMIMUIHelper*, imUIHelper, messagingAssembler_, imUIHelper)
HUB_ASSEMBLED(JMPH323CallHelper*, h323CallHelper, telephonyAssembler_, h323CallHelper)
HUB_ASSEMBLED(JRFrontInfoWindowController*, incomingCallWindow, telephonyAssembler_, incomingCallWindow)
HUB_ASSEMBLED(JMIncomingCallViewController*, incomingCallController, telephonyAssembler_, incomingCallController)
HUB_ASSEMBLED(JRCallOutWaitingWindowController*, callOutWaitingController, telephonyAssembler_, callOutWaitingController)
HUB_ASSEMBLED(PSTNCallOutHelper*, pstnCallOutHelper, telephonyAssembler_, pstnCallOutHelper)
HUB_ASSEMBLED(JRSIPCallHelper*, sipCallHelper, telephonyAssembler_, sipCallHelper)
HUB_ASSEMBLED(JMMeetingSchedule*, meetingScheduler, meetingsAssembler_, meetingScheduler)
HUB_ASSEMBLED(JMCalendarUtilHelper*, calendarUtilHelper, meetingsAssembler_, calendarUtilHelper)
HUB_ASSEMBLED(JMRoomControlDelegate*, roomDelegate, meetingsAssembler_, roomDelegate)
HUB_ASSEMBLED(JRMeetingStatusHelper*, meetingStatusHelper, meetingsAssembler_, meetingStatusHelper)
HUB_ASSEMBLED(JRMeetingAutoLauncher*, meetingAutoLauncher, meetingsAssembler_, meetingAutoLauncher)
HUB_ASSEMBLED(JRCheckInHelper*, checkInHelper, meetingsAssembler_, checkInHelper)
HUB_ASSEMBLED(JRMeetingWaitingHelper*, meetingWaitingHelpler, meetingsAssembler_, meetingWaitingHelper)
#undef HUB_ASSEMBLED

room::JRDevicesHost* JMRoomControlHelper::devicesHost() const { return devicesAssembler_.get(); }

// The devices assembler serves as both hosts, here and in devicesHost(); only the interface it is
// seen through differs. Both come back as pointers and can be null, while messagingHost() returns
// a reference and needs its assembler to exist.
room::JRPeripheralsHost* JMRoomControlHelper::peripheralsHost() const { return devicesAssembler_.get(); }

room::JRMessagingHost& JMRoomControlHelper::messagingHost() const { return *messagingAssembler_; }

// ---- The in-meeting link: the host's meeting window behind the shared UI bridge, and the
// controllers through the room's notify object on it ----

std::optional<std::string> JMRoomControlHelper::meetingWindowMeetingNumber() const {
  // The number is read from the meeting window's data at the time of the call. No window and a
  // window without a number both give an empty optional.
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data ? data->getMeetingNumber() : std::nullopt;
}

bool JMRoomControlHelper::isNormalVideoMeeting() const { return room::hub::meetingIsNormalVideo(); }

// The room data provider's record of the meeting started from the calendar; none while the record
// is empty (no meeting was started from the calendar) or there is no controller link.
std::optional<JPPTUtilHelperCalendarMeeting> JMRoomControlHelper::calendarMeetingToBeStarted() const {
  const JPRoomDataHelper* data = room::hub::roomDataOf(remoteControlHelper());
  if (!data) return std::nullopt;
  const auto& record = data->getMeetingItemStartFromCalendar();
  // The record counts as empty only if both fields are missing. A booking with a name but no
  // number is still returned, with an empty meetingNumber, so the caller must not take a returned
  // meeting as proof of a number.
  if (!record.has_meetingnumber() && !record.has_meetingname()) return std::nullopt;
  auto* util = JPPTUtilHelper::sharedHelper();
  JPPTUtilHelperCalendarMeeting out;
  out.meetingNumber = record.meetingnumber();
  // A booking without a subject is titled after its creator, as the meeting list shows it.
  out.title = util->getMeetingTitle(record.meetingname(), record.creatorname(), record.creatoremail());
  out.creatorName = record.creatorname();
  // The record keeps its times as text; both are turned into dates here by the same shared helper,
  // so start and end can be compared with each other.
  out.start = util->getDateFromFormatString(record.starttime());
  out.end = util->getDateFromFormatString(record.endtime());
  return out;
}

void JMRoomControlHelper::onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) {
  // This and the next four methods speak to the meeting window only. None of them keeps the
  // message for later, so one that comes before the window is bound to the bridge has no effect.
  if (auto* common = JRMeetingWindowBridge::commonAction())
    common->onRemoteRequestPresetShareInstructionType(supported, type);
}

void JMRoomControlHelper::readyToJoinDirectPresentationMeeting() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->readyToJoinDirectPresentationMeeting();
}

void JMRoomControlHelper::meetingStartedByDirectPresentation() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->meetingStartedByDirectPresentation();
}

void JMRoomControlHelper::notifyPTWillAcceptCall() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->notifyPTWillAcceptCall();
}

void JMRoomControlHelper::mirrorMySharingVideo(bool mirror, const std::string& deviceId) {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->mirrorMySharingVideo(mirror, deviceId);
}

void JMRoomControlHelper::notifyGoingToBeInMeetingWithType(int32_t kind, bool isStarting) {
  // This message takes the bridge's notify object, not the common actions used by the methods
  // above, because it is meant for the controllers and not for the meeting window. The kind and
  // the starting flag are passed on as they are.
  if (auto* notify = JRMeetingWindowBridge::roomNotify()) notify->notifyGoingToBeInMeetingWithType(kind, isStarting);
}
