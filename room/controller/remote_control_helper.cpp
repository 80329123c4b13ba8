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

JMRemoteControlHelper::JMRemoteControlHelper(JRRemoteControlHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMRemoteControlHelper init]";
  initComponents();
}

JMRemoteControlHelper::~JMRemoteControlHelper() { cleanup(); }

void JMRemoteControlHelper::initComponents() {
  jpListener_ = std::make_unique<JMRemoteListener>(this);
  sendWrapper_ = std::make_unique<JPControlDataWrapper>(jpListener_.get());
  roomDataHelpler_ = std::make_unique<JPRoomDataHelper>(this);
  cmdComposer_ = std::make_unique<JPComposeCmdHelper>(sendWrapper_.get(), this);
  utilHelper_ = std::make_unique<JPRemoteControlUtilHelper>(this);
  imDataHelper_ = std::make_unique<JMDovaIMDataHelper>();
  jrcFeatureListHelper_ = std::make_unique<JRCFeatureListHelper>();
  jraFeatureListHelper_ = std::make_unique<JRCFeatureListHelper>();
}

void JMRemoteControlHelper::cleanup() {
  startCall_.cancel();
  stopCall_.cancel();
  *alive_ = false;
  if (!jpListener_ && !cmdComposer_) return;
  LOG_INFO_LINE << "[JMRemoteControlHelper cleanup]";
  if (jpListener_) jpListener_->cleanup();
  jpListener_.reset();
  if (sendWrapper_) sendWrapper_->cleanup();
  sendWrapper_.reset();
  if (roomDataHelpler_) roomDataHelpler_->cleanup();
  roomDataHelpler_.reset();
  if (imDataHelper_) imDataHelper_->cleanup();
  imDataHelper_.reset();
  if (cmdComposer_) cmdComposer_->cleanup();
  cmdComposer_.reset();
  if (utilHelper_) utilHelper_->cleanup();
  utilHelper_.reset();
  if (jrcFeatureListHelper_) jrcFeatureListHelper_->cleanup();
  jrcFeatureListHelper_.reset();
  if (jraFeatureListHelper_) jraFeatureListHelper_->cleanup();
  jraFeatureListHelper_.reset();
}

// ---- Listening ----

void JMRemoteControlHelper::startListen() {
  LOG_INFO_LINE << "[JMRemoteControlHelper startListen]";
  if (!jpListener_) return;
  if (jpListener_->startListen() && host_.isRoomLoggedOn() && roomDataHelpler_) roomDataHelpler_->updateNetworkInfo();
}

void JMRemoteControlHelper::startListenBeforeLogin() {
  LOG_INFO_LINE << "[JMRemoteControlHelper startListenBeforeLogin]";
  startCall_ = platform::mainQueue().scheduleAfter(kListenDelay, [this] { startListen(); });
}

void JMRemoteControlHelper::stopListen() {
  LOG_INFO_LINE << "[JMRemoteControlHelper stopListen]";
  stopCall_ = platform::mainQueue().scheduleAfter(kListenDelay, [this] { stopListeningAction(); });
}

void JMRemoteControlHelper::stopListeningAction() {
  LOG_INFO_LINE << "[JMRemoteControlHelper stopListeningAction]";
  if (jpListener_) jpListener_->stopListenServer();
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

bool JMRemoteControlHelper::hasPasscode() const { return roomDataHelpler_ && roomDataHelpler_->hasPasscode(); }

std::optional<Kit::CSensitiveString> JMRemoteControlHelper::getRoomPasscode() const {
  return roomDataHelpler_ ? roomDataHelpler_->getRoomPasscode() : std::nullopt;
}

void JMRemoteControlHelper::dismissScreenSaver() {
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

bool JMRemoteControlHelper::uploadDovaLogs2Address(const std::string& address, const std::string& subject,
                                                   const std::string& content, const std::string& caseID,
                                                   int32_t type) {
  if (host_.isLogAssistEnabled()) {
    host_.flushLog([this, alive = alive_, address, subject, content, caseID, type] {
      if (*alive && utilHelper_) utilHelper_->uploadDovaLogs2Address(address, subject, content, caseID, type);
    });
    return true;
  }
  return utilHelper_ && utilHelper_->uploadDovaLogs2Address(address, subject, content, caseID, type);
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
  if (utilHelper_ && utilHelper_->deviceHelper()) utilHelper_->deviceHelper()->onDovaBoxLoginFinshed();
}

void JMRemoteControlHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onDovaBoxLogoutFinshed]";
}

void JMRemoteControlHelper::onConfObjectsWillDestroy() {
  LOG_INFO_LINE << "[JMRemoteControlHelper onConfObjectsWillDestroy]";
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
