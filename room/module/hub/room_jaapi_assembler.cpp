/*
 * Creates, registers and drops the room's automation-API object, and acts as the host that this
 * object calls back. Most requests go through the context to the controller link, which is looked
 * up anew in each call because it can be absent; a question then gets false or an empty token, and
 * a notification is dropped. Automation-controller events skip the link and go straight to the
 * context.
 */
#include "room/module/hub/room_jaapi_assembler.h"
#include "room/module/hub/controller_link_parts.h"

#include "jovobox_control.pb.h"
#include "platform/foundation/workspace.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_event_lists.h"

namespace pb = us::dova::virodizazare;

JMRoomJAAPIAssembler::JMRoomJAAPIAssembler(JMRoomJAAPIContext& context) : context_(context) {}

// Defined here because the header only forward-declares JRJAAPIHelper, and unique_ptr needs the
// complete type to delete it. It leaves the event lists alone; releaseJAAPIHelper takes the object
// out of them.
JMRoomJAAPIAssembler::~JMRoomJAAPIAssembler() = default;

void JMRoomJAAPIAssembler::createJAAPIHelper() {
  room::hub::makeOnce(jaapiHelper_, *this);
  // The lists get a plain pointer without ownership, so the entry is good only while jaapiHelper_
  // holds the object.
  context_.roomEvents().add(JMRoomMember::jaapiHelper, jaapiHelper_.get());
}

void JMRoomJAAPIAssembler::releaseJAAPIHelper() {
  // Must precede the reset: afterwards get() is null and could no longer tell the lists which
  // entry to drop.
  context_.roomEvents().remove(jaapiHelper_.get());
  jaapiHelper_.reset();
}

std::string JMRoomJAAPIAssembler::automationProcessExecutable() const {
  return platform::Workspace::bundleExecutable(platform::Workspace::privateFrameworksPath() + "/" +
                                               DOVA_JAAPI_PROCESS_NAME + ".app");
}

bool JMRoomJAAPIAssembler::getJaapiOption(JRJAAPIOption& option) {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  JPRoomDataHelper* data = room::hub::roomDataOf(link);
  pb::JAAPIOptionUpdateNOT record;
  // On false the caller's option is left exactly as it was.
  if (!data || !data->getJaapiOption(&record)) return false;
  option.token = Kit::CSensitiveString(record.jrtoken());
  option.enableJaapi = record.enablejaapi();
  option.enableSSH = record.enablessh();
  // An empty passcode does not overwrite the one already in option, so a caller that reuses an
  // option keeps its earlier value.
  if (!record.passcode().empty()) option.passcode = Kit::CSensitiveString(record.passcode());
  // The local record still holds both secrets as plain text. Wiping comes last because the copies
  // above read the same bytes.
  Kit::detail::wipeBytes(record.mutable_jrtoken()->data(), record.jrtoken().size());
  Kit::detail::wipeBytes(record.mutable_passcode()->data(), record.passcode().size());
  return true;
}

Kit::CSensitiveString JMRoomJAAPIAssembler::localToken() const {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  JPRoomDataHelper* data = room::hub::roomDataOf(link);
  return data ? data->localToken() : Kit::CSensitiveString();
}

bool JMRoomJAAPIAssembler::hasControllerConnected() const {
  return context_.remoteControlHelper() && context_.remoteControlHelper()->hasControllerConnected();
}

bool JMRoomJAAPIAssembler::hasAutomationControllerConnected() const {
  return context_.remoteControlHelper() && context_.remoteControlHelper()->hasAutomationControllerConnected();
}

void JMRoomJAAPIAssembler::notifyJAAPIOptionUpdate() {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) composer->notifyJAAPIOptionUpdate(nullptr);
}

void JMRoomJAAPIAssembler::notifyOtherDeviceLogin(int32_t newType, int32_t socketType) {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) {
    // The socket type is the composer's third argument: (2, 5) arrives as (2, nullptr, 5).
    composer->notifyOtherDeviceLogin(newType, nullptr, socketType);
  }
}

void JMRoomJAAPIAssembler::clearConnectedConnections(int32_t type) {
  if (JMRemoteControlHelper* link = context_.remoteControlHelper()) link->clearConnectedConnections(type);
}

void JMRoomJAAPIAssembler::copyAutomationControllerFeatures() {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  // The jra list is the source and the jrc list the destination; swapping them would reverse the
  // copy.
  if (link && link->jrcFeatureListHelper()) link->jrcFeatureListHelper()->setValue(link->jraFeatureListHelper());
}

void JMRoomJAAPIAssembler::onAutomationControllerConnected() { context_.onAutomationControllerConnected(); }

void JMRoomJAAPIAssembler::onAutomationControllerDisconnected() { context_.onAutomationControllerDisconnected(); }

void JMRoomJAAPIAssembler::onAutomationControllerOnline() { context_.onAutomationControllerOnline(); }

void JMRoomJAAPIAssembler::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                           const std::string& deviceOS) {
  context_.onAutomationControllerRegisterDevice(appVersion, deviceOS);
}
