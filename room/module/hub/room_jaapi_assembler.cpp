#include "room/module/hub/room_jaapi_assembler.h"

#include "jovobox_control.pb.h"
#include "platform/foundation/workspace.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_control_helper.h"

namespace pb = us::dova::virodizazare;

JMRoomJAAPIAssembler::JMRoomJAAPIAssembler(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomJAAPIAssembler::~JMRoomJAAPIAssembler() = default;

void JMRoomJAAPIAssembler::createJAAPIHelper() { room::hub::makeOnce(jaapiHelper_, *this); }

void JMRoomJAAPIAssembler::releaseJAAPIHelper() { jaapiHelper_.reset(); }

std::string JMRoomJAAPIAssembler::automationProcessExecutable() const {
  return platform::Workspace::bundleExecutable(platform::Workspace::privateFrameworksPath() + "/" +
                                               DOVA_JAAPI_PROCESS_NAME + ".app");
}

bool JMRoomJAAPIAssembler::getJaapiOption(JRJAAPIOption& option) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  pb::JAAPIOptionUpdateNOT record;
  if (!data || !data->getJaapiOption(&record)) return false;
  option.token = Kit::CSensitiveString(record.jrtoken());
  option.enableJaapi = record.enablejaapi();
  option.enableSSH = record.enablessh();
  if (!record.passcode().empty()) option.passcode = Kit::CSensitiveString(record.passcode());
  Kit::detail::wipeBytes(record.mutable_jrtoken()->data(), record.jrtoken().size());
  Kit::detail::wipeBytes(record.mutable_passcode()->data(), record.passcode().size());
  return true;
}

Kit::CSensitiveString JMRoomJAAPIAssembler::localToken() const {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  return data ? data->localToken() : Kit::CSensitiveString();
}

bool JMRoomJAAPIAssembler::hasControllerConnected() const {
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasControllerConnected();
}

bool JMRoomJAAPIAssembler::hasAutomationControllerConnected() const {
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasAutomationControllerConnected();
}

void JMRoomJAAPIAssembler::notifyJAAPIOptionUpdate() {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) composer->notifyJAAPIOptionUpdate(nullptr);
}

void JMRoomJAAPIAssembler::notifyOtherDeviceLogin(int32_t newType, int32_t socketType) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) {
    composer->notifyOtherDeviceLogin(newType, nullptr, socketType);
  }
}

void JMRoomJAAPIAssembler::clearConnectedConnections(int32_t type) {
  if (JMRemoteControlHelper* link = hub_.remoteControlHelper()) link->clearConnectedConnections(type);
}

void JMRoomJAAPIAssembler::copyAutomationControllerFeatures() {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (link && link->jrcFeatureListHelper()) link->jrcFeatureListHelper()->setValue(link->jraFeatureListHelper());
}

void JMRoomJAAPIAssembler::onAutomationControllerConnected() { hub_.onAutomationControllerConnected(); }

void JMRoomJAAPIAssembler::onAutomationControllerDisconnected() { hub_.onAutomationControllerDisconnected(); }

void JMRoomJAAPIAssembler::onAutomationControllerOnline() { hub_.onAutomationControllerOnline(); }

void JMRoomJAAPIAssembler::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                           const std::string& deviceOS) {
  hub_.onAutomationControllerRegisterDevice(appVersion, deviceOS);
}
