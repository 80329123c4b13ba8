#include "room/module/hub/room_control_helper.h"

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
#include "room/module/hub/room_slot_operations.h"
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

#define HUB_LOG(text) LOG_INFO_LINE << "[JMRoomControlHelper " << text << "]"

using S = JMRoomSlot;

JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// A step of the hub's own in a room-wide event: whichever event its list passes, it runs its function.
class FanOutStep final : public JMRoomHubReceiver {
 public:
  explicit FanOutStep(std::function<void()> fn) : fn_(std::move(fn)) {}
  void onDovaBoxLoginFinshed() override { fn_(); }
  void onDovaBoxLogoutFinshed() override { fn_(); }
  void notifyOnConfReady() override { fn_(); }
  void notifyOnConfLeave() override { fn_(); }
  void onControllerConnected() override { fn_(); }
  void onControllerDisconnected() override { fn_(); }
  void onUserOptionUpdated() override { fn_(); }
  void relayoutForScreenChange() override { fn_(); }
  void displayScreenChangedOnPT() override { fn_(); }
  void onMainScreenButtonsVisibilityChanged() override { fn_(); }
  void onRoomUIAvailabilityUpdated() override { fn_(); }

 private:
  std::function<void()> fn_;
};

// The main television window's sign-in controller.
JMLoginMainViewController* loginMainControllerOf(JMRoomMainVideoController* window) {
  return window ? window->loginMainController() : nullptr;
}

// Passes one event to every receiver of a room-wide event, in order.
template <typename Event>
void fanOut(platform::ObserverList<JMRoomHubReceiver>& receivers, Event event) {
  receivers.forEach([&](JMRoomHubReceiver* receiver) { (receiver->*event)(); });
}

}  // namespace

// ---- Building the graph ----
//
// Each creation step logs its name and has the object's assembler (or the hub) make it.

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
                                                                   JMRoomConferenceEventsHost::shared())),
      touchAssembler_(std::make_unique<JMRoomTouchAssembler>(*this)),
      updateAssembler_(std::make_unique<JMRoomUpdateAssembler>(*this)),
      operationsAssembler_(std::make_unique<JMRoomOperationsAssembler>(*this)),
      signageAssembler_(std::make_unique<JMRoomSignageAssembler>(*this, std::make_unique<JRDigitalSignageProcessLink>())),
      daemonLinkAssembler_(std::make_unique<JMRoomDaemonLinkAssembler>(*this)),
      remoteManagementAssembler_(std::make_unique<JMRoomRemoteManagementAssembler>(*this)),
      jaapiAssembler_(std::make_unique<JMRoomJAAPIAssembler>(*this)) {
  // The meeting objects reach the room through the shared meetings host, whose room this hub is.
  meetingsHub_.emplace(JMRoomSharedHostRegistration::of<JMRoomControlHelper>(
      this, [] { return JMRoomMeetingsHost::shared().hub(); },
      [](JMRoomControlHelper* hub) { JMRoomMeetingsHost::shared().setHub(hub); }));
  createOwnTargets();
  defineFanOuts();
  wireFanOuts();
  HUB_LOG("init");
  createRoomIdleStatusHelper();
  registerNotifications();
  createTouchController();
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
  to(S::displayHelper).initDisplaySetting();
  createH323Helper();
  createIncomingCallItems();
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
  registerSharedHosts();
}

// The process-wide media event hub, the shared utility object, the room-application facade, usage
// tracking and the SIP wrapper reach the room's objects through the hub's hosts from now until its
// clean-up; they are taken back in the same order.
void JMRoomControlHelper::registerSharedHosts() {
  ROOM_CHECK(!sharedHosts_);
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  ROOM_CHECK(media != nullptr);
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
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  meetingsHub_.reset();
  sharedHosts_.reset();
  touchAssembler_->releaseAll();
  screensAssembler_->releaseAll();
  devicesAssembler_->releaseAll();
}

void JMRoomControlHelper::createOwnTargets() {
  auto own = [this](S slot, std::unique_ptr<JMRoomHubReceiver> target) {
    ownTargets_[static_cast<size_t>(slot)] = std::move(target);
  };
  // A slot forwards to the object its accessor hands out, the hub's own or its assembler's.
#define HUB_OWN_SLOT(Type, name) own(S::name, forwardToObject<Type>(S::name, [this] { return name(); }))
  HUB_OWN_SLOT(JMTouchWindowController, touchController);
  HUB_OWN_SLOT(JMRoomMainVideoController, mainVideoController);
  HUB_OWN_SLOT(JMRoomIdleHelper, idleViewController);
  HUB_OWN_SLOT(JMRemoteControlHelper, remoteControlHelper);
  HUB_OWN_SLOT(JMPPasscodeWarning, passcodeWarning);
  HUB_OWN_SLOT(JRRoomWarningsHelper, roomWarningsHelper);
  HUB_OWN_SLOT(JMDovaIMDataMgr, dovaIMDataMgr);
  HUB_OWN_SLOT(JMPDisplayUtilHelper, displayHelper);
  HUB_OWN_SLOT(JMIncomingCallViewController, incomingCallController);
  HUB_OWN_SLOT(JRCallOutWaitingWindowController, callOutWaitingController);
  HUB_OWN_SLOT(JRFrontInfoWindowController, incomingCallWindow);
  HUB_OWN_SLOT(JMMeetingSchedule, meetingScheduler);
  HUB_OWN_SLOT(JMPH323CallHelper, h323CallHelper);
  HUB_OWN_SLOT(PSTNCallOutHelper, pstnCallOutHelper);
  HUB_OWN_SLOT(JRAutoUpdateHelper, autoUpdateHelper);
  HUB_OWN_SLOT(JRRecyclingUseHelper, recyclingHelper);
  HUB_OWN_SLOT(JRDovaScreensHelper, dovaScreensHelper);
  HUB_OWN_SLOT(JMRHealthReportHelper, healthReportHelper);
  HUB_OWN_SLOT(JMPTDataHelper, ptDataHelper);
  HUB_OWN_SLOT(JMCalendarUtilHelper, calendarUtilHelper);
  HUB_OWN_SLOT(JMRoomControlDelegate, roomDelegate);
  HUB_OWN_SLOT(JRDaemonHelper, daemonHelper);
  HUB_OWN_SLOT(JRSIPCallHelper, sipCallHelper);
  HUB_OWN_SLOT(JRMeetingStatusHelper, meetingStatusHelper);
  HUB_OWN_SLOT(JRRemoteManagementHelper, remoteManagementHelper);
  HUB_OWN_SLOT(JROperationTimeHelper, operationTimeHelper);
  HUB_OWN_SLOT(JRMeetingAutoLauncher, meetingAutoLauncher);
  HUB_OWN_SLOT(JRRoomIdleStatusHelper, roomIdleStatusHelper);
  HUB_OWN_SLOT(JRSystemInfoHelper, systemInfoHelper);
  HUB_OWN_SLOT(JRJAAPIHelper, jaapiHelper);
  HUB_OWN_SLOT(JRNewSetupHelper, setupHelper);
  HUB_OWN_SLOT(JMIMUIHelper, imUIHelper);
  HUB_OWN_SLOT(JRCheckInHelper, checkInHelper);
  HUB_OWN_SLOT(JRGDPRHelper, gdprHelper);
  HUB_OWN_SLOT(JRMeetingWaitingHelper, meetingWaitingHelpler);
  HUB_OWN_SLOT(JRFaceCountHelper, faceCountHelper);
  HUB_OWN_SLOT(jLogAssistantHelper, logAssistHelper);
  HUB_OWN_SLOT(JMPMouseMoveEvnentHelper, mouseEventHelper);
  HUB_OWN_SLOT(JRExtentionHelper, extentionHelper);
  HUB_OWN_SLOT(JRAudioSpecialProcess, audioSpecialProcess);
  HUB_OWN_SLOT(JRHdmiDevicePluginHelper, hdmiPluginHelper);
  HUB_OWN_SLOT(JRMeetingAlertHelper, meetingAlertHelper);
  HUB_OWN_SLOT(JRUserMutedAlertHelper, userMutedAlertHelper);
  HUB_OWN_SLOT(JRMeetingTopBannerHelper, meetingTopBannerHelpler);
  HUB_OWN_SLOT(JRRoomsProfilesHelper, roomsProfilesHelper);
#undef HUB_OWN_SLOT
  own(S::digitalSignageManager,
      forwardToObject<JRDigitalSignageManager>(S::digitalSignageManager, [this] { return digitalSignageManager(); }));
  own(S::auxVideoControllers, std::make_unique<JMRoomSlotForwarder<JMRoomAuxVideoController>>(
                                  S::auxVideoControllers, [this](const auto& fn) { forEachAuxWindow(fn); }));
  own(S::roomDataHelpler, forwardToObject<JPRoomDataHelper>(S::roomDataHelpler, [this] {
        return remoteControlHelper() ? remoteControlHelper()->roomDataHelpler() : nullptr;
      }));
  own(S::remoteControlUtilHelper, forwardToObject<JPRemoteControlUtilHelper>(S::remoteControlUtilHelper, [this] {
        return remoteControlHelper() ? remoteControlHelper()->utilHelper() : nullptr;
      }));
  own(S::contactUpdateHelper, forwardToObject<JRIMContactUpdateHelper>(S::contactUpdateHelper, [this] {
        return dovaIMDataMgr() ? dovaIMDataMgr()->contactUpdateHelper() : nullptr;
      }));
  own(S::calendarEngine, forwardToObject<JMCalendarEngine>(S::calendarEngine, [this] {
        return calendarUtilHelper() ? calendarUtilHelper()->calendarEngine() : nullptr;
      }));
  own(S::sharedMediaHelper,
      forwardToObject<JPPTMediaHelper>(S::sharedMediaHelper, [] { return JPPTMediaHelper::sharedMediaHelper(); }));
  own(S::usageEventCenter,
      forwardToObject<room::JRUsageEventCenter>(S::usageEventCenter, [] { return boundUsageEventCenter(); }));
  own(S::loginMainController, forwardToObject<JMLoginMainViewController>(S::loginMainController, [this] {
        return loginMainControllerOf(mainVideoController());
      }));
  own(S::signageContentDownloader, forwardToObject<JRDigitalSignageContentDownloader>(S::signageContentDownloader, [] {
        return JRDigitalSignageContentDownloader::sharedDownloader();
      }));
  own(S::transcodeLauncher,
      forwardToObject<PTTranscodeLauncher>(S::transcodeLauncher, [] { return PTTranscodeLauncher::sharedLauncher(); }));
  for (size_t i = 0; i < kRoomSlotCount; ++i) targets_[i] = ownTargets_[i].get();
}

JMRoomHubReceiver* JMRoomControlHelper::step(std::function<void()> fn) {
  steps_.push_back(std::make_unique<FanOutStep>(std::move(fn)));
  return steps_.back().get();
}

// The fixed orders of the room-wide events. A slot hears the event's own operation; a step is a call
// of the hub's own at that place. Absent objects are skipped by their targets.
void JMRoomControlHelper::defineFanOuts() {
  signIn_.order = {
      // The controller listener opens before any object hears of the sign-in.
      step([this] { to(S::remoteControlHelper).startListen(); }),
      S::roomIdleStatusHelper,
      // The touch window chooses the calendar type after sign-in.
      S::touchController,
      S::remoteControlHelper,
      S::healthReportHelper,
      S::recyclingHelper,
      S::audioSpecialProcess,
      S::auxVideoControllers,
      step([this] {
        to(S::roomDelegate).disableOptimizeVideoSharing();
        to(S::roomDelegate).updateHideMyScreenVideoOption(true);
      }),
      S::sipCallHelper,
      S::operationTimeHelper,
      S::meetingAutoLauncher,
      S::digitalSignageManager,
      S::sharedMediaHelper,
      S::gdprHelper,
      S::calendarUtilHelper,
      S::meetingTopBannerHelpler,
      step([this] { to(S::displayHelper).updateScreensMirrorState(); }),
      S::faceCountHelper,
      S::roomsProfilesHelper,
  };
  signOut_.order = {
      S::dovaScreensHelper,
      S::sharedMediaHelper,
      S::roomIdleStatusHelper,
      S::touchController,
      // A controller paired without sign-in keeps its connection.
      step([this] {
        if (!isJoinOnlyMode()) to(S::remoteControlHelper).stopListen();
      }),
      S::remoteControlHelper,
      S::auxVideoControllers,
      step([this] { to(S::calendarEngine).onLogoutFinished(); }),
      S::sipCallHelper,
      S::operationTimeHelper,
      S::meetingAutoLauncher,
      S::digitalSignageManager,
      S::jaapiHelper,
      S::setupHelper,
      S::imUIHelper,
      S::displayHelper,
      step([this] { to(S::faceCountHelper).onDovaBoxLogoutFinished(); }),
      S::meetingTopBannerHelpler,
      S::roomsProfilesHelper,
  };
  const auto resetMediaDevices = [this] { to(S::sharedMediaHelper).resetHandleEventDeviceNoCallback(); };
  // Meeting status and the television windows learn of the conference before the phone, remote
  // management and the usage events.
  confReady_.order = {
      S::meetingTopBannerHelpler, S::digitalSignageManager, S::sharedMediaHelper,   S::dovaScreensHelper,
      S::meetingStatusHelper,     S::mainVideoController,   S::auxVideoControllers, step(resetMediaDevices),
      S::pstnCallOutHelper,       S::recyclingHelper,       S::roomDelegate,        S::sipCallHelper,
      S::remoteManagementHelper,  S::usageEventCenter,      S::setupHelper,         S::meetingWaitingHelpler,
      S::faceCountHelper,         S::roomsProfilesHelper,   S::hdmiPluginHelper,
  };
  confLeave_.order = {
      S::meetingStatusHelper,
      S::mainVideoController,
      S::auxVideoControllers,
      step(resetMediaDevices),
      S::recyclingHelper,
      S::roomDelegate,  // also tells the IM logic, whose kick-out sign-out waits for the leave
      S::sipCallHelper,
      S::remoteManagementHelper,
      S::usageEventCenter,
      S::setupHelper,
      step([this] { to(S::h323CallHelper).onConfLeave(); }),
      S::userMutedAlertHelper,
      S::meetingTopBannerHelpler,
      S::faceCountHelper,
      S::roomsProfilesHelper,
  };
  controllerConnected_.order = {
      S::mainVideoController, S::healthReportHelper,
      S::recyclingHelper,     S::meetingAutoLauncher,
      S::setupHelper,         step([this] { to(S::usageEventCenter).transpondDeviceConnectEvent(1); }),
      S::dovaScreensHelper,
  };
  controllerDisconnected_.order = {
      S::healthReportHelper,
      S::recyclingHelper,
      S::meetingAlertHelper,
      step([this] { to(S::usageEventCenter).transpondDeviceDisconnectEvent(1); }),
      S::setupHelper,
      step([] {
        if (auto* common = JRMeetingWindowBridge::commonAction()) common->onControllerDisconnected();
      }),
      step([] {
        if (roomFacade()) roomFacade()->peekWebServerVersion();
      }),
  };
  userOptions_.order = {
      S::mainVideoController,
      // During a meeting the hide-my-screen option and the top banner stay as the meeting began.
      step([this] {
        if (isEnteringOrEnteredMeeting()) return;
        to(S::roomDelegate).updateHideMyScreenVideoOption(false);
        to(S::meetingTopBannerHelpler).onUserOptionUpdated();
      }),
      S::auxVideoControllers,
      step([this] { to(S::roomDataHelpler).updateTokenIfChanged(); }),
      S::sipCallHelper,
      S::operationTimeHelper,
      S::meetingAutoLauncher,
      S::digitalSignageManager,
      step([this] { to(S::displayHelper).updateScreensMirrorState(); }),
      S::faceCountHelper,
  };
  relayout_.order = {
      S::sharedMediaHelper,
      step([this] { to(S::digitalSignageManager).onScreenSettingUpdated(); }),
      step([] {
        if (auto* common = JRMeetingWindowBridge::commonAction()) common->relayoutOtherWindows();
      }),
      step([] {
        if (JPLoader* loader = JPLoader::sharedInstance()) loader->relayoutWaitingPromoteWindows();
      }),
      S::roomWarningsHelper,
      S::meetingAlertHelper,
      S::meetingWaitingHelpler,
      S::meetingTopBannerHelpler,
      S::sipCallHelper,
      step([this] { to(S::callOutWaitingController).relayoutWithScreen(); }),
      S::mainVideoController,
      S::operationTimeHelper,
      S::userMutedAlertHelper,
  };
  displayScreenChanged_.order = {
      S::roomWarningsHelper,
      step([] {
        if (auto* common = JRMeetingWindowBridge::commonAction()) common->displayScreenChangedOnPT();
      }),
      step([this] { to(S::dovaScreensHelper).onDisplayScreenCountsChange(); }),
  };
  mainScreenButtons_.order = {
      S::sharedMediaHelper,
      S::roomWarningsHelper,
      S::meetingAlertHelper,
      S::meetingWaitingHelpler,
  };
  roomUIAvailability_.order = {
      S::roomWarningsHelper,
      S::mainVideoController,
      S::auxVideoControllers,
  };
}

void JMRoomControlHelper::wireFanOuts() {
  for (FanOut* fanOut :
       {&signIn_, &signOut_, &confReady_, &confLeave_, &controllerConnected_, &controllerDisconnected_, &userOptions_,
        &relayout_, &displayScreenChanged_, &mainScreenButtons_, &roomUIAvailability_}) {
    fanOut->receivers.clear();
    for (const auto& entry : fanOut->order) {
      if (const auto* slot = std::get_if<JMRoomSlot>(&entry)) {
        fanOut->receivers.add(eventTarget(*slot));
      } else {
        fanOut->receivers.add(std::get<JMRoomHubReceiver*>(entry));
      }
    }
  }
}

void JMRoomControlHelper::setEventTarget(JMRoomSlot slot, JMRoomHubReceiver* target) {
  const size_t i = static_cast<size_t>(slot);
  ROOM_DCHECK(i < kRoomSlotCount);
  targets_[i] = target ? target : ownTargets_[i].get();
  wireFanOuts();
}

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

void JMRoomControlHelper::onDaemonConnected() { to(S::healthReportHelper).onDaemonConnected(); }

void JMRoomControlHelper::onDaemonDisconnected() { to(S::healthReportHelper).onDaemonDisconnected(); }

void JMRoomControlHelper::onSetOSAutoLoginResponse(int32_t result) {
  to(S::remoteManagementHelper).onSetOSAutoLoginResponse(result);
}

void JMRoomControlHelper::onDisableOSAutoLoginResponse(int32_t result) {
  to(S::remoteManagementHelper).onDisableOSAutoLoginResponse(result);
}

void JMRoomControlHelper::onInstallAudioDeviceResult(int32_t result) {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->onInstallAudioDeviceResult(result);
}

bool JMRoomControlHelper::joinMeetingWithNumber(const std::string& meetingNumber) {
  JRMeetingStatusHelper* status = meetingStatusHelper();
  return status && status->joinMeetingWithNumber(meetingNumber);
}

std::optional<std::string> JMRoomControlHelper::selectedCameraID() const {
  JPRemoteControlUtilHelper* util = remoteControlHelper() ? remoteControlHelper()->utilHelper() : nullptr;
  JPRoomDeviceHelper* device = util ? util->deviceHelper() : nullptr;
  return device ? device->getSelectedCameraID() : std::nullopt;
}

void JMRoomControlHelper::cameraIntelligentDodu(bool& supported, bool& enabled) const {
  JPRemoteControlUtilHelper* util = remoteControlHelper() ? remoteControlHelper()->utilHelper() : nullptr;
  JPRoomDeviceHelper* device = util ? util->deviceHelper() : nullptr;
  if (device) device->getCameraIntelligentDovaSupported(&supported, &enabled);
}

std::optional<std::string> JMRoomControlHelper::controllerDevicePlatform() const {
  JPRoomDataHelper* data = remoteControlHelper() ? remoteControlHelper()->roomDataHelpler() : nullptr;
  return data ? data->controllerDevicePlatform() : std::nullopt;
}

bool JMRoomControlHelper::hasAutomationControllerOnlineConnection() const {
  if (!remoteControlHelper() || !jaapiHelper()) return false;
  return remoteControlHelper()->hasAutomationControllerConnected() && jaapiHelper()->isAutomationControllerOnline();
}

void JMRoomControlHelper::onInviteCallOutFailed() { to(S::pstnCallOutHelper).removeCallingNumber(); }

// ---- Starting the module ----

void JMRoomControlHelper::initModule() {
  if (roomFacade()) roomFacade()->updateSystemLanguage();
  const bool needAutoLogin = roomFacade() && roomFacade()->needDoAutoLogin();
  LOG_INFO_LINE << "[JMRoomControlHelper initModule], needAutoLogin = " << (needAutoLogin ? 1 : 0);
  to(S::daemonHelper).clearUpdateRecord();
  to(S::daemonHelper).connectDaemon();
  // The television's sign-in view starts sign-in: automatically when the engine asks for it,
  // otherwise with a pairing code.
  to(S::mainVideoController).initModule();
  const std::string background = userProfile() ? userProfile()->getBackGroundImageLocalPath().value_or("") : "";
  if (!background.empty()) {
    platform::NotificationCenter::defaultCenter().post(kNoti_BGImage_Updated, nullptr,
                                                       {{"param", platform::Value(background)}});
  }
  to(S::recyclingHelper).initModule();
  to(S::logAssistHelper).initModule();
}

// ---- Tearing the graph down ----

template <typename T>
void JMRoomControlHelper::release(JMRoomSlot slot, std::unique_ptr<T>& object,
                                  void (JMRoomHubReceiver::*cleanupOperation)()) {
  if (!object) return;
  (to(slot).*cleanupOperation)();
  object.reset();
}

template <typename Assembler>
void JMRoomControlHelper::release(JMRoomSlot slot, const void* object, void (JMRoomHubReceiver::*cleanupOperation)(),
                                  Assembler& assembler, void (Assembler::*drop)()) {
  if (!object) return;
  (to(slot).*cleanupOperation)();
  (assembler.*drop)();
}

void JMRoomControlHelper::cleanup() {
  HUB_LOG("cleanup");
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The television windows go below; no alert reaches them from now on.
  televisionWindows_.clear();
  const auto cleanupOp = &JMRoomHubReceiver::cleanup;
  if (signageAssembler_->manager()) {
    to(S::digitalSignageManager).cleanup();
    signageAssembler_->releaseManager();
  }
  release(S::mouseEventHelper, mouseEventHelper(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMouseEventHelper);
  release(S::displayHelper, displayHelper(), cleanupOp, *operationsAssembler_, &JMRoomOperationsAssembler::releaseDisplayHelper);
  release(S::incomingCallController, incomingCallController(), cleanupOp, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseIncomingCallController);
  release(S::callOutWaitingController, callOutWaitingController(), cleanupOp, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseCallOutWaitingController);
  release(S::incomingCallWindow, incomingCallWindow(), cleanupOp, *telephonyAssembler_,
          &JMRoomTelephonyAssembler::releaseIncomingCallWindow);
  release(S::touchController, touchController(), cleanupOp, *touchAssembler_, &JMRoomTouchAssembler::releaseTouchController);
  release(S::roomWarningsHelper, roomWarningsHelper(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseRoomWarningsHelper);
  release(S::mainVideoController, mainVideoController(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMainVideoController);
  // Every extra television window is cleaned up, then the whole array goes.
  release(S::auxVideoControllers, auxVideoControllers(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseAuxVideoControllers);
  release(S::idleViewController, idleViewController(), cleanupOp, *touchAssembler_, &JMRoomTouchAssembler::releaseIdleView);
  release(S::remoteControlHelper, remoteControlHelper(), cleanupOp, *controllerLinkAssembler_,
          &JMRoomControllerLinkAssembler::releaseRemoteControlHelper);
  release(S::passcodeWarning, passcodeWarning(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releasePasscodeWarning);
  release(S::dovaIMDataMgr, dovaIMDataMgr(), &JMRoomHubReceiver::cleanUp, *messagingAssembler_,
          &JMRoomMessagingAssembler::releaseIMDataMgr);
  release(S::h323CallHelper, h323CallHelper(), cleanupOp, *telephonyAssembler_, &JMRoomTelephonyAssembler::releaseH323CallHelper);
  // The meeting scheduler is cleaned up but kept: it answers until the hub itself goes.
  if (meetingScheduler()) to(S::meetingScheduler).cleanup();
  // The phone dial-out has no clean-up of its own.
  telephonyAssembler_->releasePSTNCallOutHelper();
  release(S::autoUpdateHelper, autoUpdateHelper(), cleanupOp, *updateAssembler_, &JMRoomUpdateAssembler::releaseAutoUpdateHelper);
  release(S::recyclingHelper, recyclingHelper(), cleanupOp, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseRecyclingHelper);
  release(S::dovaScreensHelper, dovaScreensHelper(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseDovaScreensHelper);
  release(S::healthReportHelper, healthReportHelper(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseHealthReportHelper);
  // The HID library gets its own environment back once the bridge is gone.
  release(S::extentionHelper, extentionHelper(), cleanupOp, *devicesAssembler_, &JMRoomDevicesAssembler::releaseExtentionHelper);
  release(S::ptDataHelper, ptDataHelper(), cleanupOp, *confDataAssembler_, &JMRoomConfDataAssembler::releasePTDataHelper);
  release(S::calendarUtilHelper, calendarUtilHelper(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseCalendarUtilHelper);
  release(S::audioSpecialProcess, audioSpecialProcess(), cleanupOp, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseAudioSpecialProcess);
  release(S::roomDelegate, roomDelegate(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseRoomDelegate);
  release(S::daemonHelper, daemonHelper(), cleanupOp, *daemonLinkAssembler_, &JMRoomDaemonLinkAssembler::releaseDaemonHelper);
  release(S::sipCallHelper, sipCallHelper(), cleanupOp, *telephonyAssembler_, &JMRoomTelephonyAssembler::releaseSIPCallHelper);
  release(S::meetingStatusHelper, meetingStatusHelper(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingStatusHelper);
  release(S::remoteManagementHelper, remoteManagementHelper(), cleanupOp, *remoteManagementAssembler_,
          &JMRoomRemoteManagementAssembler::releaseRemoteManagementHelper);
  release(S::hdmiPluginHelper, hdmiPluginHelper(), cleanupOp, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseHdmiPluginHelper);
  release(S::operationTimeHelper, operationTimeHelper(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseOperationTimeHelper);
  release(S::meetingAlertHelper, meetingAlertHelper(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMeetingAlertHelper);
  release(S::roomIdleStatusHelper, roomIdleStatusHelper(), cleanupOp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseRoomIdleStatusHelper);
  release(S::systemInfoHelper, systemInfoHelper(), cleanupOp, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseSystemInfoHelper);
  release(S::meetingAutoLauncher, meetingAutoLauncher(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingAutoLauncher);
  release(S::jaapiHelper, jaapiHelper(), cleanupOp, *jaapiAssembler_, &JMRoomJAAPIAssembler::releaseJAAPIHelper);
  release(S::setupHelper, setupHelper(), cleanupOp, *signInAssembler_, &JMRoomSignInAssembler::releaseSetupHelper);
  release(S::imUIHelper, imUIHelper(), cleanupOp, *messagingAssembler_, &JMRoomMessagingAssembler::releaseIMUIHelper);
  release(S::checkInHelper, checkInHelper(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseCheckInHelper);
  release(S::gdprHelper, gdprHelper(), cleanupOp, *operationsAssembler_, &JMRoomOperationsAssembler::releaseGDPRHelper);
  release(S::meetingWaitingHelpler, meetingWaitingHelpler(), cleanupOp, *meetingsAssembler_,
          &JMRoomMeetingsAssembler::releaseMeetingWaitingHelper);
  release(S::userMutedAlertHelper, userMutedAlertHelper(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseUserMutedAlertHelper);
  release(S::meetingTopBannerHelpler, meetingTopBannerHelpler(), cleanupOp, *screensAssembler_,
          &JMRoomScreensAssembler::releaseMeetingTopBannerHelper);
  release(S::faceCountHelper, faceCountHelper(), &JMRoomHubReceiver::cleanUp, *operationsAssembler_,
          &JMRoomOperationsAssembler::releaseFaceCountHelper);
  release(S::logAssistHelper, logAssistHelper(), &JMRoomHubReceiver::uninitModule, *daemonLinkAssembler_,
          &JMRoomDaemonLinkAssembler::releaseLogAssistHelper);
  release(S::roomsProfilesHelper, roomsProfilesHelper(), cleanupOp, *devicesAssembler_,
          &JMRoomDevicesAssembler::releaseRoomsProfilesHelper);
  sharedHosts_.reset();
}

// ---- Extra television windows ----

void JMRoomControlHelper::forEachAuxWindow(const std::function<void(JMRoomAuxVideoController&)>& fn) const {
  if (const auto* list = auxVideoControllers()) {
    for (const auto& aux : *list) fn(*aux);
  }
}

void JMRoomControlHelper::rebuildTelevisionWindows() {
  televisionWindows_.clear();
  televisionWindows_.add(mainVideoController());
  forEachAuxWindow([this](JMRoomAuxVideoController& aux) { televisionWindows_.add(&aux); });
}

void JMRoomControlHelper::addAuxVideoController() {
  HUB_LOG("addAuxVideoController");
  screensAssembler_->addAuxVideoController();
  rebuildTelevisionWindows();
}

void JMRoomControlHelper::deleteAuxVideoController() {
  HUB_LOG("deleteAuxVideoController");
  screensAssembler_->deleteAuxVideoController();
  rebuildTelevisionWindows();
}

// ---- Sign-in, sign-out and the conference ----

void JMRoomControlHelper::onDovaBoxLoginFinshed() {
  HUB_LOG("onDovaBoxLoginFinshed");
  fanOut(signIn_.receivers, &JMRoomHubReceiver::onDovaBoxLoginFinshed);
}

void JMRoomControlHelper::onDovaBoxLogoutFinshed() {
  HUB_LOG("onDovaBoxLogoutFinshed");
  fanOut(signOut_.receivers, &JMRoomHubReceiver::onDovaBoxLogoutFinshed);
}

void JMRoomControlHelper::onDovaBoxLoginFinshedAfterDealy() {
  to(S::recyclingHelper).onDovaBoxLoginFinshedAfterDealy();
  to(S::systemInfoHelper).onDovaBoxLoginFinshedAfterDealy();
}

void JMRoomControlHelper::notifyOnConfReady() {
  HUB_LOG("notifyOnConfReady");
  fanOut(confReady_.receivers, &JMRoomHubReceiver::notifyOnConfReady);
}

void JMRoomControlHelper::notifyOnConfLeave() {
  HUB_LOG("notifyOnConfLeave");
  fanOut(confLeave_.receivers, &JMRoomHubReceiver::notifyOnConfLeave);
}

void JMRoomControlHelper::notifyOnConfPreReconnecting() {
  HUB_LOG("notifyOnConfPreReconnecting");
  to(S::meetingStatusHelper).notifyOnConfPreReconnecting();
}

void JMRoomControlHelper::notifyOnEnteringMeeting() {
  HUB_LOG("notifyOnEnteringMeeting");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->adjustUIOnGoingToBeMeeting();
  to(S::dovaScreensHelper).handleRoomScreens(3, 0, 0, 0);
}

void JMRoomControlHelper::goingToMeetingWithInfo(const std::string& info) {
  LOG_INFO_LINE << "[JMRoomControlHelper goingToMeetingWithInfo], info = " << info;
  to(S::mainVideoController).goingToMeetingWithInfo(info);
}

void JMRoomControlHelper::notifyHasAutoReconnectingMeeting(bool has) {
  to(S::roomDelegate).notifyHasAutoReconnectingMeeting(has);
}

void JMRoomControlHelper::notifyOnSipCallEstablished() { to(S::mainVideoController).notifyOnSipCallEstablished(); }

void JMRoomControlHelper::notifyOnSipCallTerminated() {
  to(S::displayHelper).notifyOnSipCallTerminated();
  to(S::mainVideoController).notifyOnSipCallTerminated();
}

// ---- Controllers and manual operations ----

void JMRoomControlHelper::onControllerConnected() {
  HUB_LOG("onControllerConnected");
  fanOut(controllerConnected_.receivers, &JMRoomHubReceiver::onControllerConnected);
}

void JMRoomControlHelper::onControllerDisconnected() {
  HUB_LOG("onControllerDisconnected");
  fanOut(controllerDisconnected_.receivers, &JMRoomHubReceiver::onControllerDisconnected);
}

void JMRoomControlHelper::onEventBoardConnected() {
  HUB_LOG("onEventBoardConnected");
  to(S::healthReportHelper).onEventBoardConnected();
  to(S::usageEventCenter).transpondDeviceConnectEvent(2);
}

void JMRoomControlHelper::onEventBoardDisconnected() {
  HUB_LOG("onEventBoardDisconnected");
  to(S::healthReportHelper).onEventBoardDisconnected();
  to(S::usageEventCenter).transpondDeviceDisconnectEvent(2);
}

void JMRoomControlHelper::onAutomationControllerConnected() {
  HUB_LOG("onAutomationControllerConnected");
  to(S::healthReportHelper).onAutomationControllerConnected();
}

void JMRoomControlHelper::onAutomationControllerDisconnected() {
  HUB_LOG("onAutomationControllerDisconnected");
  to(S::healthReportHelper).onAutomationControllerDisconnected();
  to(S::usageEventCenter).transpondDeviceDisconnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerOnline() {
  HUB_LOG("onAutomationControllerOnline");
  to(S::healthReportHelper).onAutomationControllerOnline();
  to(S::contactUpdateHelper).notifyRefreshContactList();
  to(S::usageEventCenter).transpondDeviceConnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                               const std::string& deviceOS) {
  LOG_INFO_LINE << "[JMRoomControlHelper onAutomationControllerRegisterDevice appVersion = " << appVersion
                << ", deviceOS = " << deviceOS << "]";
  to(S::healthReportHelper).onAutomationControllerRegisterDevice(appVersion, deviceOS);
}

void JMRoomControlHelper::notifyOnControllerDeviceUpdated() {
  to(S::mainVideoController).notifyOnControllerDeviceUpdated();
}

void JMRoomControlHelper::onJRCCommandReceived() {
  to(S::roomIdleStatusHelper).onCommandReceived();
  to(S::remoteControlUtilHelper).onCommandReceived();
}

void JMRoomControlHelper::onMouseStartMoving() {
  to(S::roomIdleStatusHelper).onMouseStartMoving();
  to(S::mainVideoController).onMouseStartMoving();
}

void JMRoomControlHelper::onMouseStopMoving() { to(S::mainVideoController).onMouseStopMoving(); }

// ---- Screens and windows ----

void JMRoomControlHelper::onScreenConfigurationChanged() {
  HUB_LOG("onScreenConfigurationChanged");
  if (isMeetingInProgress()) return;
  to(S::remoteControlHelper).onScreenConfigurationChanged();
}

void JMRoomControlHelper::adjust1stScreenWindow() {
  HUB_LOG("adjust1stScreenWindow");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  if (screens->getCountOfCurrentScreens() < 1) return;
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
  for (int32_t i = 0; i <= n - 2 && i < static_cast<int32_t>(list->size()); ++i) {
    auto& aux = (*list)[static_cast<size_t>(i)];
    aux->showVideoWindow();
    aux->window()->makeKeyAndOrderFront();
  }
}

void JMRoomControlHelper::relayoutOtherWindows() {
  HUB_LOG("relayoutOtherWindows");
  fanOut(relayout_.receivers, &JMRoomHubReceiver::relayoutForScreenChange);
}

void JMRoomControlHelper::displayScreenChangedOnPT() {
  HUB_LOG("displayScreenChangedOnPT");
  fanOut(displayScreenChanged_.receivers, &JMRoomHubReceiver::displayScreenChangedOnPT);
}

void JMRoomControlHelper::onMainScreenButtonsVisibilityChanged() {
  fanOut(mainScreenButtons_.receivers, &JMRoomHubReceiver::onMainScreenButtonsVisibilityChanged);
}

void JMRoomControlHelper::onRoomUIAvailabilityUpdated() {
  fanOut(roomUIAvailability_.receivers, &JMRoomHubReceiver::onRoomUIAvailabilityUpdated);
}

// ---- Alerts on every television window ----

void JMRoomControlHelper::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomControlHelper showUpcomingMeetingTime], minutes = " << minutes;
  televisionWindows_.forEach([minutes](JMRoomTelevisionAlerts* w) { w->showUpcomingMeetingTime(minutes); });
}

void JMRoomControlHelper::hideUpcomingMeetingTime() {
  HUB_LOG("hideUpcomingMeetingTime");
  televisionWindows_.forEach([](JMRoomTelevisionAlerts* w) { w->hideUpcomingMeetingTime(); });
}

void JMRoomControlHelper::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomControlHelper showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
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
  if (!isAdd) {
    removeMeetingTouchAndVideoView();
    return;
  }
  if (!list.isList()) return;
  std::vector<appkit::View*> views;
  for (const auto& item : list.asList()) {
    auto* const* view = item.asObject<appkit::View*>();
    views.push_back(view ? *view : nullptr);
  }
  addMeetingTouchView(views);
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
}

void JMRoomControlHelper::addMeetingTouchView(const std::vector<appkit::View*>& views) {
  const int32_t m = static_cast<int32_t>(views.size());
  LOG_INFO_LINE << "[JMRoomControlHelper addMeetingTouchView], count = " << m;
  if (m == 0) return;
  const int32_t mainPosition = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreenGeographicalPos();
  if (JMRoomMainVideoController* tv = mainVideoController(); tv && m >= mainPosition) {
    tv->attachVideoView(views[static_cast<size_t>(mainPosition - 1)]);
  }
  const auto* list = auxVideoControllers();
  if (!list) return;
  for (const auto& aux : *list) {
    const int32_t position = aux->getScreenGeographicalPostion();
    if (position > m) break;
    if (position >= 1) aux->attachVideoView(views[static_cast<size_t>(position - 1)]);
  }
}

void JMRoomControlHelper::removeMeetingTouchAndVideoView() {
  HUB_LOG("removeMeetingTouchAndVideoView");
  if (touchController()) touchController()->detachMeetingView();
  if (mainVideoController()) mainVideoController()->detachVideoView();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.detachVideoView(); });
}

void JMRoomControlHelper::attachIdleView() {
  JMRoomIdleHelper* idle = idleViewController();
  if (touchController()) touchController()->attachIdleView(idle ? idle->getIdleView() : nullptr);
}

void JMRoomControlHelper::detachIdleView() {
  if (touchController()) touchController()->detachIdleView();
}

// ---- Web options, calendars and signage ----

void JMRoomControlHelper::onNotificationUserOptionUpdated() {
  HUB_LOG("onNotificationUserOptionUpdated");
  fanOut(userOptions_.receivers, &JMRoomHubReceiver::onUserOptionUpdated);
}

void JMRoomControlHelper::updateMeetingList() {
  HUB_LOG("updateMeetingList");
  to(S::mainVideoController).updateMeetingList();
  to(S::meetingAutoLauncher).onMeetingListUpdated();
}

void JMRoomControlHelper::updateDirectPresentationPasscode() {
  HUB_LOG("updateDirectPresentationPasscode");
  to(S::mainVideoController).updateDirectPresentationPasscode();
  updateDigitalSignageRoomInfo();
  updateTopBannerInfo();
}

void JMRoomControlHelper::updateDigitalSignageRoomInfo() {
  HUB_LOG("updateDigitalSignageRoomInfo");
  to(S::digitalSignageManager).onRoomInfoUpdated();
}

void JMRoomControlHelper::updateTopBannerInfo() {
  HUB_LOG("updateTopBannerInfo");
  to(S::meetingTopBannerHelpler).onMeetingTopBannerInfoUpdated();
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithSettings");
  to(S::digitalSignageManager).onDigitalSignageOptionUpdatedWithSettings(settings);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithPlaylist");
  to(S::digitalSignageManager).onDigitalSignageOptionUpdatedWithPlaylist(playlist);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithSchedulelist");
  to(S::digitalSignageManager).onDigitalSignageOptionUpdatedWithSchedulelist(schedules);
}

void JMRoomControlHelper::onOperationTimeStartTime() { to(S::digitalSignageManager).onOperationTimeStartTime(); }

void JMRoomControlHelper::onOperationTimeEndTime() { to(S::digitalSignageManager).onOperationTimeEndTime(); }

void JMRoomControlHelper::notifyEnteringIdleStatusOutofOperationTime() {
  HUB_LOG("notifyEnteringIdleStatusOutofOperationTime");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->notifyEnteringIdleStatusOutofOperationTime();
}

void JMRoomControlHelper::notifyLeavingIdleStatusOutofOperationTime() {
  HUB_LOG("notifyLeavingIdleStatusOutofOperationTime");
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->notifyLeavingIdleStatusOutofOperationTime();
}

void JMRoomControlHelper::onUpdateRoomProfile(const platform::Value& templates) {
  to(S::roomsProfilesHelper).onRoomProfileUpdate(templates);
}

void JMRoomControlHelper::onNetworkAddrUpdated() { to(S::mainVideoController).onNetworkAddrUpdated(); }

// ---- Room state ----

bool JMRoomControlHelper::isMeetingInProgress() const {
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
  if (!common || !common->isCurrentDirectPresentationCodeValid()) return "";
  return common->getFormattedDirectPresentationCode().value_or("");
}

bool JMRoomControlHelper::dovaHasGoogleCalendar() const {
  auto* data = remoteControlHelper() ? remoteControlHelper()->roomDataHelpler() : nullptr;
  return data && data->voduzoCanAccessGoogleCalendar();
}

bool JMRoomControlHelper::dovaHasOutlookCalendar() const {
  auto* data = remoteControlHelper() ? remoteControlHelper()->roomDataHelpler() : nullptr;
  return data && data->voduzoCanAccessOutlookCalendar();
}

bool JMRoomControlHelper::hasDovaCalendar() const { return dovaHasGoogleCalendar() || dovaHasOutlookCalendar(); }

JMRoomScreensHost& JMRoomControlHelper::screensHost() const { return *screensAssembler_; }

// ---- The objects the assemblers made ----
//
// Each accessor hands out its assembler's object, or null once the assembler is gone (a hub dropped
// without its clean-up destroys its assemblers one by one, and an object going may still ask).

#define HUB_ASSEMBLED(Type, accessor, assembler, getter) \
  Type JMRoomControlHelper::accessor() const { return assembler ? assembler->getter() : nullptr; }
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

room::JRPeripheralsHost* JMRoomControlHelper::peripheralsHost() const { return devicesAssembler_.get(); }

room::JRMessagingHost& JMRoomControlHelper::messagingHost() const { return *messagingAssembler_; }

// ---- The in-meeting link: the host's meeting window behind the shared UI bridge, and the
// controllers through the room's notify object on it ----

std::optional<std::string> JMRoomControlHelper::meetingWindowMeetingNumber() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data ? data->getMeetingNumber() : std::nullopt;
}

bool JMRoomControlHelper::isNormalVideoMeeting() const { return room::hub::meetingIsNormalVideo(); }

// The room data provider's record of the meeting started from the calendar; none while the record
// is empty (no meeting was started from the calendar) or there is no controller link.
std::optional<JPPTUtilHelperCalendarMeeting> JMRoomControlHelper::calendarMeetingToBeStarted() const {
  const JPRoomDataHelper* data = remoteControlHelper() ? remoteControlHelper()->roomDataHelpler() : nullptr;
  if (!data) return std::nullopt;
  const auto& record = data->getMeetingItemStartFromCalendar();
  if (!record.has_meetingnumber() && !record.has_meetingname()) return std::nullopt;
  auto* util = JPPTUtilHelper::sharedHelper();
  JPPTUtilHelperCalendarMeeting out;
  out.meetingNumber = record.meetingnumber();
  out.title = record.meetingname();
  out.start = util->getDateFromFormatString(record.starttime());
  out.end = util->getDateFromFormatString(record.endtime());
  return out;
}

void JMRoomControlHelper::onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) {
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
  if (auto* notify = JRMeetingWindowBridge::roomNotify()) notify->notifyGoingToBeInMeetingWithType(kind, isStarting);
}
