/*
 * Stands between the messenger's sink and the room's IM logic. An event comes in from sink_ and is
 * either relayed through uiEvent_ (connection, presence, contacts, search), only logged, or, for
 * calls, posted as a notification without using uiEvent_. init() makes both objects but does not
 * register the sink, so registerUISink() has to follow it. Before init() and after cleanup() both
 * pointers are null, and the relaying methods then do no more than log.
 */
#include "room/messaging/im_msg_sink_wrapper.h"

#include <cstdio>

#include "platform/foundation/dictionary.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/log_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/messaging/im_message_sink.h"
#include "room/notifications/room_app_notifications.h"

namespace {

void infoLog(const char* line) { JPLogHelperImp::infoLog(line); }

}  // namespace

// The finder is kept rather than used up: each init() gives it to a new relay, so the wrapper can
// be started again after cleanup().
JMIMMsgSinkWrapper::JMIMMsgSinkWrapper(JMIMUIEvent::Finder findUIHelper) : findUIHelper_(std::move(findUIHelper)) {}

// Cleaned up first as a rule; a relay still held goes with the owner, the sink is cleanup's to end.
JMIMMsgSinkWrapper::~JMIMMsgSinkWrapper() {
  uiEvent_.reset();
  // Destroying a sink that is still held also takes it off the messenger; after cleanup() the
  // pointer is already null.
  if (sink_) sink_.reset();
}

// A second call without cleanup() replaces both objects. The old sink's destruction clears the
// messenger's sink, so registerUISink() must be called again.
void JMIMMsgSinkWrapper::init() {
  infoLog("[JMIMMsgSinkWrapper init]");
  uiEvent_ = std::make_unique<JMIMUIEvent>(findUIHelper_);
  infoLog("[JMIMMsgSinkWrapper initUISink]");
  sink_ = std::make_unique<JMIMMessageSink>(this);
}

void JMIMMsgSinkWrapper::cleanup() {
  infoLog("[JMIMMsgSinkWrapper cleanup]");
  infoLog("[JMIMMsgSinkWrapper uninitUISink]");
  // The sink goes before the relay, so the messenger is detached before the object that its events
  // lead to disappears.
  sink_.reset();  // its destruction unregisters it from the messenger
  uiEvent_.reset();
}

void JMIMMsgSinkWrapper::registerUISink() {
  infoLog("[JMIMMsgSinkWrapper registerUISink]");
  if (sink_) sink_->registerUISink();
}

void JMIMMsgSinkWrapper::unregisterUISink() {
  infoLog("[JMIMMsgSinkWrapper unregisterUISink]");
  // The sink object is kept, so a later registerUISink() turns the events on again without another
  // init().
  if (sink_) sink_->unregisterUISink();
}

// ---- Events passed on to the IM logic ----

void JMIMMsgSinkWrapper::onBeginConnect() {
  infoLog("[JMIMMsgSinkWrapper onBeginConnect]");
  if (uiEvent_) uiEvent_->onBeginConnect();
}

void JMIMMsgSinkWrapper::onConnectRetrurn(int32_t error) {
  JPLogHelperImp::infoLogWithInt("[JMIMMsgSinkWrapper onConnectRetrurn] err = ", error);
  // Passed on for success and failure alike; 0 is the value the sink treats as connected.
  if (uiEvent_) uiEvent_->onConnectRetrurn(error);
}

void JMIMMsgSinkWrapper::onMyPresenceChangedWithPrescent(int32_t presence, const std::string& customMessage) {
  char line[96];
  std::snprintf(line, sizeof line, "[JMIMMsgSinkWrapper onMyPresenceChangedWithPrescent], presence:%d, msg:",
                static_cast<int>(presence));
  JPLogHelperImp::infoLogWithString(line, customMessage);
  if (uiEvent_) uiEvent_->onMyPresenceChangedWithPrescent(presence, customMessage);
}

void JMIMMsgSinkWrapper::onBuddyListUpdated() {
  infoLog("[JMIMMsgSinkWrapper onBuddyListUpdated]");
  if (uiEvent_) uiEvent_->updateUserList();
}

void JMIMMsgSinkWrapper::onBuddyInfoUpdated(const std::string& jid) {
  infoLog("[JMIMMsgSinkWrapper onBuddyInfoUpdated]");
  if (uiEvent_) uiEvent_->updateUserByJid(jid);
}

void JMIMMsgSinkWrapper::onBuddyPresenceChanged(const std::string& jid) {
  // The relay gets the same call as for changed details, so it cannot tell which of the two
  // happened. Only the other path writes a log line.
  if (uiEvent_) uiEvent_->updateUserByJid(jid);
}

void JMIMMsgSinkWrapper::onBatchBuddyPresenceChanged(const std::vector<std::string>& jids) {
  JPLogHelperImp::infoLogWithInt("[JMIMMsgSinkWrapper onBatchBuddyPresenceChanged] jids.count = ",
                                 static_cast<int64_t>(jids.size()));
  // The batch is taken apart here: three jids give three separate updates, and a jid listed twice
  // is relayed twice. An empty list leaves just the count 0 in the log.
  for (const auto& jid : jids) onBuddyPresenceChanged(jid);
}

void JMIMMsgSinkWrapper::onSearchBuddyByKey(const std::string& key, int32_t result) {
  infoLog("[JMIMMsgSinkWrapper onSearchBuddyByKey]");
  if (uiEvent_) uiEvent_->onSearchResultReturn(key, result);
}

// ---- Events that only log ----

void JMIMMsgSinkWrapper::onDataReady() { infoLog("[JMIMMsgSinkWrapper onDataReady]"); }
void JMIMMsgSinkWrapper::notifySubscribeRequest(const std::string&, const std::string&) {
  infoLog("[JMIMMsgSinkWrapper notifySubscribeRequest]");
}
void JMIMMsgSinkWrapper::onDeleteGroup(int32_t, const std::string&, const std::string&, int64_t) {
  infoLog("[JMIMMsgSinkWrapper onDeleteGroup]");
}
void JMIMMsgSinkWrapper::onGroupInfoChangedWithId(const std::optional<std::string>& groupId) {
  // The sink turns an empty id into nullopt, and an empty string is treated the same here. A valid
  // id leaves no trace at this point.
  if (!groupId || groupId->empty()) infoLog("[JMIMMsgSinkWrapper onGroupInfoChangedWithId], group id is nil");
}
void JMIMMsgSinkWrapper::onChatSessionListUpdated() { infoLog("[JMIMMsgSinkWrapper onChatSessionListUpdated]"); }
void JMIMMsgSinkWrapper::onChatSessionUpdatedWithId(const std::string&) {
  infoLog("[JMIMMsgSinkWrapper onChatSessionUpdatedWithId]");
}
void JMIMMsgSinkWrapper::onJIDUpdated() { infoLog("[JMIMMsgSinkWrapper onJIDUpdated]"); }
// The result appears in the log and goes no further; the ids are not logged.
void JMIMMsgSinkWrapper::onMessageSentConfirm(const std::string&, const std::string&, int32_t result) {
  char line[96];
  std::snprintf(line, sizeof line, "[JMIMMsgSinkWrapper onMessageSentConfirm], result:%d", static_cast<int>(result));
  infoLog(line);
}
void JMIMMsgSinkWrapper::onFileDownloadedConfirm(const std::string&, const std::string&, int32_t) {
  infoLog("[JMIMMsgSinkWrapper onFileDownloadedConfirm]");
}
void JMIMMsgSinkWrapper::onPreviewPicFileDownloadedConfirm(const std::string&, const std::string&, int32_t) {
  infoLog("[JMIMMsgSinkWrapper onPreviewPicFileDownloadedConfirm]");
}
void JMIMMsgSinkWrapper::onMessageRecieved(const std::string&, const std::string&, const std::string&) {
  infoLog("[JMIMMsgSinkWrapper onMessageRecieved]");
}
void JMIMMsgSinkWrapper::onInputStateChanged(const std::string&, int32_t) {
  infoLog("[JMIMMsgSinkWrapper onInputStateChanged]");
}

// ---- Calls from contacts ----

void JMIMMsgSinkWrapper::onCallReceived(const std::string&, const std::string&,
                                        const std::shared_ptr<JPInvitationItemAdapter>& invitation) {
  infoLog("[JMIMMsgSinkWrapper onCallReceived]");
  // The text and the sender's id end here; observers get only the invitation. It is passed as a
  // shared pointer, so it can outlive the messenger's callback.
  JPPTSinkEventHandler::notifyObject(kNoti_IMCmd_Invitation, platform::Value::object(invitation));
}

void JMIMMsgSinkWrapper::notifyCallCancelled(const std::shared_ptr<JPInvitationItemAdapter>& invitation) {
  infoLog("notifyCallCancelled ");
  // Same route under another notification name. The invitation is the one the sink built, so
  // observers can match it by sender and meeting number, while most of its other fields are empty.
  JPPTSinkEventHandler::notifyObject(kNoti_IMCmd_CallCancelled, platform::Value::object(invitation));
}
