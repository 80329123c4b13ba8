/*
 * Stands between the new-room setup object, the sign-in view and the rest of the room. A
 * controller's sign-in goes in through the two loginDova calls to the setup object; what the setup
 * object and the view report or ask comes back through the host methods, which pass it to the room
 * context, the controller link, the main television window or the host's common actions. Each of
 * those targets is looked up per call, and a missing one means no action, false or an empty
 * string. Sign-in can start only between createSetupHelper and releaseSetupHelper.
 */
#include "room/module/hub/room_signin_assembler.h"

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/operations/operations_objects.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"

JMRoomSignInAssembler::JMRoomSignInAssembler(JMRoomSignInContext& context, uint16_t controllerPort)
    : context_(context), controllerPort_(controllerPort) {}

// Defined here because the header only forward-declares JRNewSetupHelper, and unique_ptr needs the
// full type to delete it.
JMRoomSignInAssembler::~JMRoomSignInAssembler() = default;

void JMRoomSignInAssembler::createSetupHelper() {
  // The setup object is given this object as its host, so it must not outlive it.
  room::hub::makeOnce(setupHelper_, *this);
  context_.roomEvents().add(JMRoomMember::setupHelper, setupHelper_.get());
}
void JMRoomSignInAssembler::releaseSetupHelper() {
  // The lists hold a plain pointer, so the entry is removed before the reset frees the object and
  // clears the pointer needed to find it.
  context_.roomEvents().remove(setupHelper_.get());
  setupHelper_.reset();
}

// ---- A controller's sign-in ----

bool JMRoomSignInAssembler::loginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                               bool isGoogleType) {
  auto* setup = setupHelper();
  // False covers both a setup object that does not exist and one that did not start the sign-in;
  // the caller cannot tell which. The Google variant below answers the same way.
  return setup && setup->LoginDovaWithToken(token, roomEmail, isGoogleType);
}

bool JMRoomSignInAssembler::loginDovaWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                                const std::string& appId, const Kit::CSensitiveString& appSecret) {
  auto* setup = setupHelper();
  return setup && setup->LoginDovaWithGoogle(token, roomEmail, appId, appSecret);
}

// ---- The room ----

bool JMRoomSignInAssembler::isRoomLoggedOn() const { return context_.isRoomLoggedOn(); }
bool JMRoomSignInAssembler::isMeetingInProgress() const { return context_.isMeetingInProgress(); }
void JMRoomSignInAssembler::onDovaBoxLoginFinshed() { context_.onDovaBoxLoginFinshed(); }
void JMRoomSignInAssembler::onDovaBoxLogoutFinshed() { context_.onDovaBoxLogoutFinshed(); }
void JMRoomSignInAssembler::wantsToShowPTInfo(bool show) { context_.wantsToShowPTInfo(show); }

void JMRoomSignInAssembler::onGetPairingCodeSuccess() {
  LOG_INFO_LINE << "[JMRoomSignInAssembler onGetPairingCodeSuccess]";
  if (auto* privacy = context_.gdprHelper()) privacy->onGetPairingCodeSuccess();
}

bool JMRoomSignInAssembler::joinTestMeeting(const Kit::CSensitiveString& pairingToken) {
  auto* status = context_.meetingStatusHelper();
  return status && status->joinTestMeeting(std::string(pairingToken.view()));
}

void JMRoomSignInAssembler::leaveMeeting() {
  auto* status = context_.meetingStatusHelper();
  // A meeting still being entered counts too, so a join under way is also left. In any other state
  // the call stops here, before the log line.
  if (!status || !status->isEnteringOrEnteredMeeting()) return;
  LOG_INFO_LINE << "[JMRoomSignInAssembler leaveMeeting]";
  // The status helper only answers the question above; the leaving itself goes through the shared
  // meetings host.
  JMRoomMeetingsHost::shared().leaveMeeting(false);
}

// ---- The controller link ----

void JMRoomSignInAssembler::startListenBeforeLogin() {
  if (auto* link = context_.remoteControlHelper()) link->startListenBeforeLogin();
}

void JMRoomSignInAssembler::setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) {
  auto* link = context_.remoteControlHelper();
  // Both the link and its data helper may be absent. The key is then not stored here, so it has to
  // be set again once they exist. An empty optional is passed on as it is.
  if (link && link->roomDataHelpler()) link->roomDataHelpler()->setEncryptKeyForJoinOnlyMode(key);
}

// No controller link counts as no connection.
bool JMRoomSignInAssembler::existsAvailableInternetConnection() const {
  auto* link = context_.remoteControlHelper();
  return link && link->existsAvailableInternetConnection();
}

std::string JMRoomSignInAssembler::roomEmail() const {
  auto* link = context_.remoteControlHelper();
  // && binds tighter than ?:, so both pointers are tested before the e-mail is read. No link, no
  // data helper and no stored address all give an empty string.
  return link && link->roomDataHelpler() ? link->roomDataHelpler()->getRoomEmail().value_or("") : "";
}

void JMRoomSignInAssembler::notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken,
                                                      const std::string& roomEmail,
                                                      const Kit::CSensitiveString& roomToken) {
  auto* link = context_.remoteControlHelper();
  if (!link || !link->cmdComposer()) return;
  // The composer takes seven arguments and this method has four: the three between roomEmail and
  // roomToken are passed empty. Keep the order with care, as four of the seven are
  // CSensitiveString and a swap would still compile.
  link->cmdComposer()->notifyPassLoginCredential(result, dovaToken, roomEmail, Kit::CSensitiveString(), "",
                                                 Kit::CSensitiveString(), roomToken);
}

void JMRoomSignInAssembler::notifyLogout() {
  auto* link = context_.remoteControlHelper();
  if (link && link->cmdComposer()) link->cmdComposer()->notifyLogout();
}

// ---- The main television window ----

void JMRoomSignInAssembler::onPairingCodeUpdated(const std::string& code) {
  // A code that arrives while there is no window is not kept here for a later one.
  if (auto* window = context_.mainVideoController()) window->onPairingCodeUpdated(code);
}
void JMRoomSignInAssembler::notifyJRCPairedWithoutLogin() {
  if (auto* window = context_.mainVideoController()) window->notifyJRCPairedWithoutLogin();
}
void JMRoomSignInAssembler::notifyJRCUnpairedWithoutLogin() {
  if (auto* window = context_.mainVideoController()) window->notifyJRCUnpairedWithoutLogin();
}
void JMRoomSignInAssembler::notifyJRCUnpairedByUnavailableNetwork() {
  if (auto* window = context_.mainVideoController()) window->notifyJRCUnpairedByUnavailableNetwork();
}
void JMRoomSignInAssembler::startAutoLoginFromController(bool isGoogle) {
  // The window takes a number here, not a bool: 1 for Google, 0 otherwise.
  if (auto* window = context_.mainVideoController()) window->startAutoLoginFromController(isGoogle ? 1 : 0);
}
// Walks from the window to its sign-in controller to the login card. Either of the last two can
// report progress, and a missing card does not hide what the controller itself reports.
bool JMRoomSignInAssembler::isShowingSignInProgress() const {
  auto* window = context_.mainVideoController();
  const JMLoginMainViewController* signIn = window ? window->loginMainController() : nullptr;
  if (!signIn) return false;
  const JMZeduzadLoginViewCtr* card = signIn->zeduzadLoginController();
  return signIn->isShowingConnectingPT() || (card && card->isConnecting());
}

// ---- The new-room setup object ----

void JMRoomSignInAssembler::getPairingCodeWithoutLogin() {
  if (auto* setup = setupHelper()) setup->getPairingCodeWithoutLogin();
}
void JMRoomSignInAssembler::setupOnDovaBoxLogInFailed(int32_t reason) {
  if (auto* setup = setupHelper()) setup->onDovaBoxLogInFailed(reason);
}
// Without a setup object the room is not in join-only mode.
bool JMRoomSignInAssembler::isJoinOnlyMode() const { return setupHelper() && setupHelper()->isJoinOnlyMode(); }

// ---- The host's common actions (the screen-share receiver lives in the host's meeting window) ----

void JMRoomSignInAssembler::enableDiraZar(bool enable, bool publishAirPlay) {
  // Logged before the lookup, so the request shows in the log even when there is nobody to carry
  // it out.
  LOG_INFO_LINE << "[JMRoomSignInAssembler enableDiraZar], enable = " << enable
                << ", publishAirPlay = " << publishAirPlay;
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (!common) return;
  // The two flags are independent and passed on as given: switching the receiver off does not by
  // itself turn publishing off, so the caller must choose both.
  common->enableDiraZar(enable);
  common->publishAirPlay(publishAirPlay);
}

void JMRoomSignInAssembler::commonActionOnDovaLogoutFinished() {
  LOG_INFO_LINE << "[JMRoomSignInAssembler commonActionOnDovaLogoutFinished]";
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->onDovaLogoutFinished();
}
