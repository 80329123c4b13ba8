#include "host/meeting_window.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"

namespace host {

void MeetingWindow::registerWithBridge() {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  bridge->setJmRCCommonAction(static_cast<JMRCCommonActionProtocol*>(this));
  bridge->setJmpRCConfAction(static_cast<JMPRCConfActionProtocol*>(this));
  bridge->setJmpMTData(static_cast<JMPMTDataProtocol*>(this));
}

void MeetingWindow::unregisterFromBridge() {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  bridge->setJmRCCommonAction(nullptr);
  bridge->setJmpRCConfAction(nullptr);
  bridge->setJmpMTData(nullptr);
}

void MeetingWindow::onControllerConnected() { LOG_INFO_LINE << "[ViroDizazare meeting window] a controller connected"; }

void MeetingWindow::onControllerDisconnected() { LOG_INFO_LINE << "[ViroDizazare meeting window] the controller went"; }

std::optional<std::string> MeetingWindow::getFormattedDirectPresentationCode() {
  // Shown in two groups of three digits.
  if (directPresentationCode_.size() != 6) return directPresentationCode_;
  return directPresentationCode_.substr(0, 3) + " " + directPresentationCode_.substr(3);
}

void MeetingWindow::updateDirectPresentationCode() {
  LOG_INFO_LINE << "[ViroDizazare meeting window] direct-presentation code refreshed";
}

void MeetingWindow::onResetJRCMeetingPassword() {
  LOG_INFO_LINE << "[ViroDizazare meeting window] forget the meeting password asked of a controller";
}

}  // namespace host
