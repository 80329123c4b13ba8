/*
 * Owns the parts that let a room be controlled remotely and is the outer entry point to them. The
 * constructor builds the parts and publishes raw pointers to them in a shared context, through
 * which the parts can find one another. Listening is started and stopped here, at once or after a
 * delay on the main queue, and a successful start leads to a network update for a signed-in room.
 * Most other methods forward to one part and test it for null first, so after cleanup() they do
 * nothing or answer false, nullopt or an empty list.
 */
#include "room/controller/remote_control_helper.h"

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/control_data_wrapper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/remote_listener.h"
#include "room/controller/room_data_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/messaging/dova_im_data_helper.h"

JMRemoteControlHelper::JMRemoteControlHelper(JRRemoteControlHost& host) : host_(host), context_(host) {
  LOG_INFO_LINE << "[JMRemoteControlHelper init]";
  initComponents();
}

JMRemoteControlHelper::~JMRemoteControlHelper() { cleanup(); }

// The order matters for the raw pointers passed along: the listener must exist before the send
// wrapper, and the wrapper before the composer. The context is already constructed, but holds no
// parts until publishParts() runs.
void JMRemoteControlHelper::initComponents() {
  jpListener_ = std::make_unique<JMRemoteListener>(&context_);
  // Covers the start that does not succeed at once: startListen() then skips onListening(), and
  // the listener calls it later through this callback.
  jpListener_->setOnListeningAfterRetry([this] { onListening(); });
  sendWrapper_ = std::make_unique<JPControlDataWrapper>(jpListener_.get());
  roomDataHelpler_ = std::make_unique<JPRoomDataHelper>(&context_);
  cmdComposer_ = std::make_unique<JPComposeCmdHelper>(sendWrapper_.get(), &context_);
  utilHelper_ = std::make_unique<JPRemoteControlUtilHelper>(&context_);
  imDataHelper_ = std::make_unique<JMDovaIMDataHelper>();
  // Two separate objects of the same class. The support questions at the end ask only the jrc one;
  // the jra one is handed out through the context.
  jrcFeatureListHelper_ = std::make_unique<JRCFeatureListHelper>();
  jraFeatureListHelper_ = std::make_unique<JRCFeatureListHelper>();
  // No part's constructor asks for a sibling, so the parts are published once they are all made.
  publishParts();
}

// Builds a complete new set from the owning pointers on each call, so a dropped part is published
// as null. The context gets plain pointers, and ownership stays here.
void JMRemoteControlHelper::publishParts() {
  JRCLinkContext::Parts parts;
  parts.sendWrapper = sendWrapper_.get();
  parts.roomDataHelper = roomDataHelpler_.get();
  parts.cmdComposer = cmdComposer_.get();
  parts.utilHelper = utilHelper_.get();
  parts.imDataHelper = imDataHelper_.get();
  parts.jrcFeatureListHelper = jrcFeatureListHelper_.get();
  parts.jraFeatureListHelper = jraFeatureListHelper_.get();
  // Looks at the listener when the port is asked for, not when the parts are published, so the
  // answer follows the current state and is nullopt once the listener is gone.
  parts.listeningPort = [this]() -> std::optional<uint16_t> {
    if (!jpListener_) return std::nullopt;
    return jpListener_->listeningPort();
  };
  context_.publish(std::move(parts));
}

void JMRemoteControlHelper::cleanup() {
  // Both delayed calls capture this, so they must not outlive the object. They are cancelled
  // before the early return because they can be scheduled even when the parts are already gone.
  startCall_.cancel();
  stopCall_.cancel();
  // Makes a second run harmless, as when cleanup() is called explicitly and then again by the
  // destructor.
  if (!jpListener_ && !cmdComposer_) return;
  LOG_INFO_LINE << "[JMRemoteControlHelper cleanup]";
  // Each part is cleaned up and dropped in turn, and the context stops handing it out at once.
  auto drop = [this](auto& part) {
    // The part is still published while its own cleanup() runs. When roomDataHelpler_ is cleaned
    // up, for example, the context already has null for the listener and send wrapper but still
    // offers the composer.
    if (part) part->cleanup();
    part.reset();
    publishParts();
  };
  drop(jpListener_);
  drop(sendWrapper_);
  drop(roomDataHelpler_);
  drop(imDataHelper_);
  drop(cmdComposer_);
  drop(utilHelper_);
  drop(jrcFeatureListHelper_);
  drop(jraFeatureListHelper_);
}

// ---- Listening ----

void JMRemoteControlHelper::startListen() {
  LOG_INFO_LINE << "[JMRemoteControlHelper startListen]";
  if (!jpListener_) return;
  // False means no report yet; the retry callback makes it if listening begins later.
  if (jpListener_->startListen()) onListening();
}

// A signed-in room tells the web service where its controllers reach it, once it listens: at once,
// or when a port that was taken comes free.
void JMRemoteControlHelper::onListening() {
  // If the room is not signed in at this moment the update is skipped, not queued.
  if (host_.isRoomLoggedOn() && roomDataHelpler_) roomDataHelpler_->updateNetworkInfo();
}

void JMRemoteControlHelper::startListenBeforeLogin() {
  LOG_INFO_LINE << "[JMRemoteControlHelper startListenBeforeLogin]";
  // Start and stop have separate handles, so scheduling one does not cancel a pending call of the
  // other.
  startCall_ = platform::mainQueue().scheduleAfter(kListenDelay, [this] { startListen(); });
}

void JMRemoteControlHelper::stopListen() {
  LOG_INFO_LINE << "[JMRemoteControlHelper stopListen]";
  stopCall_ = platform::mainQueue().scheduleAfter(kListenDelay, [this] { stopListeningAction(); });
}

void JMRemoteControlHelper::stopListeningAction() {
  LOG_INFO_LINE << "[JMRemoteControlHelper stopListeningAction]";
  if (jpListener_) jpListener_->stopListenServer();
  // Runs whether or not the room is signed in, unlike the update in onListening().
  if (roomDataHelpler_) roomDataHelpler_->cleanLocalServerData();
}

// ---- Connections ----

bool JMRemoteControlHelper::hasControllerConnected() const {
  return sendWrapper_ && sendWrapper_->hasControllerConnected();
}

bool JMRemoteControlHelper::hasEventBoardConnected() const {
  return sendWrapper_ && sendWrapper_->hasEventBoardConnected();
}

bool JMRemoteControlHelper::hasAutomationControllerConnected() const {
  return sendWrapper_ && sendWrapper_->hasAutomationControllerConnected();
}

void JMRemoteControlHelper::clearConnectedConnections(JRC_CONNECTION_TYPE type) {
  if (sendWrapper_) sendWrapper_->clearConnectedConnections(type);
}

// ---- Forwarders ----

void JMRemoteControlHelper::updateRoomEmailInfo() {
  LOG_INFO_LINE << "[JMRemoteControlHelper updateRoomEmailInfo]";
  if (roomDataHelpler_) roomDataHelpler_->updateRoomEmailInfo();
}

// False means either that there is no passcode or that the room data part is gone.
bool JMRemoteControlHelper::hasPasscode() const { return roomDataHelpler_ && roomDataHelpler_->hasPasscode(); }

std::optional<Kit::CSensitiveString> JMRemoteControlHelper::getRoomPasscode() const {
  return roomDataHelpler_ ? roomDataHelpler_->getRoomPasscode() : std::nullopt;
}

void JMRemoteControlHelper::dismissScreenSaver() {
  // Logged before the part is tested, as in the other logging forwarders, so the log line shows
  // the request and not that it was carried out.
  LOG_INFO_LINE << "[JMRemoteControlHelper dismissScreenSaver]";
  if (utilHelper_) utilHelper_->dismissScreenSaver();
}

void JMRemoteControlHelper::disableScreenSaver() {
  LOG_INFO_LINE << "[JMRemoteControlHelper disableScreenSaver]";
  if (utilHelper_) utilHelper_->disableScreenSaver();
}

void JMRemoteControlHelper::enableScreenSaver() {
  LOG_INFO_LINE << "[JMRemoteControlHelper enableScreenSaver]";
  if (utilHelper_) utilHelper_->enableScreenSaver();
}

bool JMRemoteControlHelper::existsAvailableInternetConnection() const {
  return utilHelper_ && utilHelper_->existsAvailableInternetConnection();
}

std::vector<std::string> JMRemoteControlHelper::getLastReportRequestIDGroup() const {
  return utilHelper_ ? utilHelper_->getLastReportRequestIDGroup() : std::vector<std::string>{};
}

void JMRemoteControlHelper::cleanupSelectedSpeaker() {
  LOG_INFO_LINE << "[JMRemoteControlHelper cleanupSelectedSpeaker]";
  if (utilHelper_) utilHelper_->cleanupSelectedSpeaker();
}

void JMRemoteControlHelper::onScreenConfigurationChanged() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onScreenConfigurationChanged]";
  if (cmdComposer_) cmdComposer_->notifyScreenInfoUpdate();
}

std::optional<platform::WallTime> JMRemoteControlHelper::getLastDateToDismissScreenSaver() const {
  return utilHelper_ ? utilHelper_->getLastDateToDismissScreenSaver() : std::nullopt;
}

void JMRemoteControlHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onDovaBoxLoginFinshed]";
  updateRoomEmailInfo();
  // The device helper is reached through the utility part and may itself be null, hence the two
  // tests.
  if (utilHelper_ && utilHelper_->deviceHelper()) utilHelper_->deviceHelper()->onDovaBoxLoginFinshed();
}

// Only logs: listening and connections stay as they are, and ending them takes stopListen() or
// cleanup().
void JMRemoteControlHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onDovaBoxLogoutFinshed]";
}

void JMRemoteControlHelper::onConfObjectsWillDestroy() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onConfObjectsWillDestroy]";
  // Drops only the composer's pending calls. The composer stays published and usable, unlike after
  // cleanup().
  if (cmdComposer_) cmdComposer_->cancelDelayedCalls();
}

void JMRemoteControlHelper::notifyScreenSaverAction(bool started) {
  if (cmdComposer_) cmdComposer_->notifyScreenSaverAction(started);
}

bool JMRemoteControlHelper::isJRCSupportsDigitalSignage() const {
  return jrcFeatureListHelper_ && jrcFeatureListHelper_->supportsDigitalSignage();
}

bool JMRemoteControlHelper::isJRCSupportsAudioCheckup() const {
  return jrcFeatureListHelper_ && jrcFeatureListHelper_->supportsAudioCheckup();
}
