/*
 * Answers the automation-API object's calls by asking the hub for its controller link and then the
 * link for the part concerned: room data, command composer or feature lists. No link or part is
 * kept between calls, so each answer follows what exists at that moment. Where the chain breaks,
 * questions yield false or an empty token and notifications do nothing.
 */
#include "room/module/hub/room_jaapi_host.h"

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

JMRoomJAAPIHost::JMRoomJAAPIHost(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomJAAPIHost::~JMRoomJAAPIHost() = default;

void JMRoomJAAPIHost::createJAAPIHelper() { room::hub::makeOnce(jaapiHelper_, *this); }

void JMRoomJAAPIHost::releaseJAAPIHelper() { jaapiHelper_.reset(); }

std::string JMRoomJAAPIHost::automationProcessExecutable() const {
  // The path is built as the private frameworks folder, a slash, the process name and ".app";
  // bundleExecutable then turns that bundle path into the program's path.
  return platform::Workspace::bundleExecutable(platform::Workspace::privateFrameworksPath() + "/" +
                                               DOVA_JAAPI_PROCESS_NAME + ".app");
}

bool JMRoomJAAPIHost::getJaapiOption(JRJAAPIOption& option) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  pb::JAAPIOptionUpdateNOT record;
  // Both failures, no room data and no stored record, end here before option is touched, so the
  // caller may read option only after true.
  if (!data || !data->getJaapiOption(&record)) return false;
  option.token = Kit::CSensitiveString(record.jrtoken());
  option.enableJaapi = record.enablejaapi();
  option.enableSSH = record.enablessh();
  // The token and the two flags are overwritten on each success, but the passcode only when the
  // record has one.
  if (!record.passcode().empty()) option.passcode = Kit::CSensitiveString(record.passcode());
  // Clears the plain-text secrets in the local message before it is freed. It has to follow the
  // copies into option, which would otherwise take wiped bytes.
  Kit::detail::wipeBytes(record.mutable_jrtoken()->data(), record.jrtoken().size());
  Kit::detail::wipeBytes(record.mutable_passcode()->data(), record.passcode().size());
  return true;
}

Kit::CSensitiveString JMRoomJAAPIHost::localToken() const {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  return data ? data->localToken() : Kit::CSensitiveString();
}

bool JMRoomJAAPIHost::hasControllerConnected() const {
  // False means either that there is no link or that the link has no controller; the caller cannot
  // tell which.
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasControllerConnected();
}

bool JMRoomJAAPIHost::hasAutomationControllerConnected() const {
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasAutomationControllerConnected();
}

void JMRoomJAAPIHost::notifyJAAPIOptionUpdate() {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  // The composer is reached only through the link, so without a link the update is dropped, not
  // kept for later.
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) composer->notifyJAAPIOptionUpdate(nullptr);
}

void JMRoomJAAPIHost::notifyOtherDeviceLogin(int32_t newType, int32_t socketType) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) {
    composer->notifyOtherDeviceLogin(newType, nullptr, socketType);
  }
}

void JMRoomJAAPIHost::clearConnectedConnections(int32_t type) {
  if (JMRemoteControlHelper* link = hub_.remoteControlHelper()) link->clearConnectedConnections(type);
}

void JMRoomJAAPIHost::copyAutomationControllerFeatures() {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  // Only the destination, the jrc list, is tested; the jra list is handed to setValue as the link
  // returns it.
  if (link && link->jrcFeatureListHelper()) link->jrcFeatureListHelper()->setValue(link->jraFeatureListHelper());
}

// This and the three methods below only pass the event to the hub's method of the same name, which
// is a separate object's method and so no recursion.
void JMRoomJAAPIHost::onAutomationControllerConnected() { hub_.onAutomationControllerConnected(); }

void JMRoomJAAPIHost::onAutomationControllerDisconnected() { hub_.onAutomationControllerDisconnected(); }

void JMRoomJAAPIHost::onAutomationControllerOnline() { hub_.onAutomationControllerOnline(); }

void JMRoomJAAPIHost::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                           const std::string& deviceOS) {
  hub_.onAutomationControllerRegisterDevice(appVersion, deviceOS);
}
