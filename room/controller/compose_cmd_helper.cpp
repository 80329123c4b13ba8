/*
 * Turns changes in the room's state into protobuf messages for its controllers. Calls arrive
 * directly or through the four interface slots the helper fills in JMUIInterfaceBridge; typically
 * a composer fills a message body, and msgComposer_ sends it if the composer reports success. Some
 * device updates wait briefly on the main queue first, and long contact and device lists go out in
 * parts. Setup builds the composers before it registers the helper, and cleanup takes both back,
 * after which the composing methods send nothing.
 */
#include "room/controller/compose_cmd_helper.h"

#include <algorithm>

#include "engine/api/pt_app_api.h"
#include "engine/api/user_profile_api.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/conf_notify_msg_composer.h"
#include "room/controller/conf_response_msg_composer.h"
#include "room/controller/control_data_protocol.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/incoming_call_info.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/message_composer.h"
#include "room/controller/os_res_usage_log.h"
#include "room/controller/pt_notify_msg_composer.h"
#include "room/controller/pt_response_msg_composer.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/messaging/dova_im_data_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/telephony/telephony_objects.h"

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

namespace {

// The wait before the two delayed media-device updates and the peripheral audio status are sent.
// The state is read when the wait ends, not when the update was asked for.
constexpr auto kDebounce = 100ms;
constexpr int32_t kContactsPerPart = 20;
// Both caps are compared with one running count in notifyIMContactList. The first pass may take it
// up to 2000, and the second pass runs only if the count is still below 1000, filling it up to
// that. After 300 contacts in the first pass, the second has room for 700.
constexpr int32_t kMaxRoomContacts = 2000;
constexpr int32_t kMaxContacts = 1000;
constexpr size_t kRoomSystemsPerPage = 100;

// The composers are given plain strings, so an absent value is passed on as an empty one.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// The room-device list of the engine's user profile; empty without an engine or a profile.
std::vector<dova_data::roomdevice_s> profileRoomDevices() {
  // Each step of the chain may be null. The empty list returned then makes notifyH323RoomInfos
  // send nothing.
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* api = ui ? ui->GetPTAppApi() : nullptr;
  IMVXPTUserProfile* profile = api ? api->GetUserProfile() : nullptr;
  if (!profile) return {};
  return profile->GetRoomDevices();
}

}  // namespace

JPComposeCmdHelper::JPComposeCmdHelper(JPControlDataProtocol* sender, JRCLinkContext* link)
    : sendWrapper_(sender), link_(link) {
  LOG_INFO_LINE << "[JPComposeCmdHelper initWithSender]";
  initComponents();
}

JPComposeCmdHelper::~JPComposeCmdHelper() { cleanup(); }

// The composers are built before the bridge learns of this object, so a call that comes in through
// the bridge finds them in place.
void JPComposeCmdHelper::initComponents() {
  LOG_INFO_LINE << "[JPComposeCmdHelper initComponents]";
  msgComposer_ = std::make_unique<JPMessageComposer>(sendWrapper_, link_);
  ptResponse_ = std::make_unique<JPPTResponseMsgComposer>(link_);
  ptNotify_ = std::make_unique<JPPTNotifyMsgComposer>(link_);
  confResponse_ = std::make_unique<JPConfResponseMsgComposer>(link_);
  confNotify_ = std::make_unique<JPConfNotifyMsgComposer>(link_);
  // The link may be null, and the resource log then gets no command runner.
  resUsageLog_ = std::make_unique<JROsResUsageLog>(link_ ? link_->host().commandRunner() : nullptr,
                                                   JROsResUsageLog::defaultPath());
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  // The helper implements four interfaces, and each slot gets the pointer to its own base part.
  // These are plain pointers to this object, so cleanup has to clear them before it goes away.
  bridge->setJmpRCPTResponse(static_cast<JMPRemoteControlPTResponseProtocol*>(this));
  bridge->setJmpRCPTNotify(static_cast<JMPRemoteControlPTNotifyProtocol*>(this));
  bridge->setJmpRCMTResponse(static_cast<JMPRemoteControlMTResponseProtocol*>(this));
  bridge->setJmpRCMTNotify(static_cast<JMPRemoteControlMTNotifyProtocol*>(this));
}

// Can run twice, by an explicit call and again from the destructor. The second run stops here;
// without this check it would clear the bridge's slots again, even if another helper had
// registered itself in the meantime.
void JPComposeCmdHelper::cleanup() {
  if (!msgComposer_ && !ptResponse_) return;
  LOG_INFO_LINE << "[JPComposeCmdHelper cleanup]";
  // The scheduled callbacks hold a bare pointer to this object, so they are cancelled before
  // anything they use is torn down.
  cancelDelayedCalls();
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  bridge->setJmpRCPTResponse(nullptr);
  bridge->setJmpRCPTNotify(nullptr);
  bridge->setJmpRCMTResponse(nullptr);
  bridge->setJmpRCMTNotify(nullptr);
  msgComposer_.reset();
  ptResponse_.reset();
  ptNotify_.reset();
  confResponse_.reset();
  confNotify_.reset();
  resUsageLog_.reset();
  sendWrapper_ = nullptr;
}

void JPComposeCmdHelper::cancelDelayedCalls() {
  mediaDeviceCall_.cancel();
  allExceptJRCCall_.cancel();
  peripheralCall_.cancel();
}

bool JPComposeCmdHelper::hasPendingDelayedCalls() const {
  return mediaDeviceCall_.active() || allExceptJRCCall_.active() || peripheralCall_.active();
}

// True from initComponents until cleanup. It covers the room-level notifications only; methods
// that use ptResponse_ or confNotify_ check those pointers themselves.
bool JPComposeCmdHelper::ready() const { return msgComposer_ && ptNotify_; }

// The three send helpers pass kJRCConnectionNone, naming no connection type. Methods that aim at a
// certain type or a single connection call msgComposer_ themselves. After cleanup these helpers
// drop the message.
void JPComposeCmdHelper::sendPTResponse(const pb::PTResponseProto& body) {
  if (msgComposer_) msgComposer_->sendPTResponse(body, kJRCConnectionNone);
}

void JPComposeCmdHelper::sendPTNotify(const pb::PTNotificationProto& body) {
  if (msgComposer_) msgComposer_->sendPTNotify(body, kJRCConnectionNone);
}

void JPComposeCmdHelper::sendConfNotify(const pb::MeetingNotificationProto& body) {
  if (msgComposer_) msgComposer_->sendConfNotify(body, kJRCConnectionNone);
}

// ---- Room-level responses ----

void JPComposeCmdHelper::plainResponse(int32_t code, bool success, const char* name) {
  // Success travels as result 0 and failure as 1, here and in the test-device and SIP responses.
  // If the composer answers false, the controllers get no reply.
  LOG_INFO_LINE << "[JPComposeCmdHelper " << name << "], success = " << success;
  if (!ptResponse_ || !msgComposer_) return;
  pb::PTResponseProto body;
  if (ptResponse_->composeCommonRespose(body, code, success ? 0 : 1)) sendPTResponse(body);
}

// Each (name, code) entry of JMP_PT_PLAIN_RESPONSES becomes a method name(bool success) that hands
// the matching PTRequestProto code to plainResponse. #name turns the method's name into text for
// the log line.
#define JMP_DEFINE_PLAIN_RESPONSE(name, code) \
  void JPComposeCmdHelper::name(bool success) { plainResponse(pb::PTRequestProto::code, success, #name); }
JMP_PT_PLAIN_RESPONSES(JMP_DEFINE_PLAIN_RESPONSE)
#undef JMP_DEFINE_PLAIN_RESPONSE

bool JPComposeCmdHelper::responseInitConnection(const IJPControlDataSink* requester) {
  // A missing requester is refused, because the answer is meant for one connection. True means
  // that the snapshot was composed and handed to msgComposer_, not that it arrived.
  if (!ptResponse_ || !msgComposer_ || !requester) return false;
  pb::PTResponseProto body;
  if (!ptResponse_->composeInitConnectRespose(body)) return false;
  LOG_INFO_LINE << "[JPComposeCmdHelper responseInitConnection], start sending...";
  // The snapshot answers one controller's question; the others already hold it.
  msgComposer_->sendPTResponse(body, kJRCConnectionNone, requester);
  return true;
}

void JPComposeCmdHelper::responseTestDevice(bool success, int32_t deviceType, bool isStop) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseTestDevice], success = " << success << ", type = " << deviceType;
  if (!ptResponse_ || !msgComposer_) return;
  pb::PTResponseProto body;
  if (ptResponse_->composeTestDeviceRespose(body, deviceType, success ? 0 : 1, isStop)) sendPTResponse(body);
}

void JPComposeCmdHelper::responseAdjustRoomScreens(int32_t curScreen, int32_t screenPos, int32_t quantity) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseAdjustRoomScreens]";
  if (!ptResponse_ || !msgComposer_) return;
  pb::PTResponseProto body;
  if (ptResponse_->composeAdjustScreensRespose(body, curScreen, screenPos, quantity)) sendPTResponse(body);
}

void JPComposeCmdHelper::responseSIPCallReq(int32_t reqType, bool success) {
  if (!ptResponse_ || !msgComposer_) return;
  LOG_INFO_LINE << "[JPComposeCmdHelper responseSIPCallReq], reqType = " << reqType << ", success = " << success;
  pb::PTResponseProto body;
  if (ptResponse_->composeSIPCallRespose(body, reqType, success ? 0 : 1)) sendPTResponse(body);
}

// ---- Room-level notifications ----

#define JMP_NOTIFY(composeCall)   \
  do {                            \
    if (!ready()) return;         \
    pb::PTNotificationProto body; \
    if (ptNotify_->composeCall) { \
      sendPTNotify(body);         \
    }                             \
  } while (false)

void JPComposeCmdHelper::notifyStartPMI(bool success, int32_t minutes) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyStartPMI], success = " << success << ", minutes = " << minutes;
  // JMP_NOTIFY declares the `body` that its argument refers to, lets the composer fill it, and
  // sends it if the composer answers true. When the helper is not ready, its return leaves the
  // whole calling method, so it fits only methods that return nothing, and code after it may be
  // skipped.
  JMP_NOTIFY(composeStartPMINotify(body, success, minutes));
}

void JPComposeCmdHelper::notifyMeetingErrorInfo(int32_t number, const std::optional<std::string>& info) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingErrorInfo], errorNumber = " << number;
  // A missing or empty text ends the call, which also makes it valid to dereference the optional
  // below. The error number goes to the log only, not to the controllers.
  if (text(info).empty()) return;
  JMP_NOTIFY(composeMeetingErrorNotify(body, *info));
}

void JPComposeCmdHelper::notifyMeetingEndInfo(int32_t number, const std::optional<std::string>& info) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingEndInfo], errorNumber = " << number;
  // As for meeting errors: without a text nothing is sent, and the number is only logged.
  if (text(info).empty()) return;
  JMP_NOTIFY(composeMeetingEndNotify(body, *info));
}

void JPComposeCmdHelper::notifyListMeeting(bool success) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyListMeeting], success = " << success;
  JMP_NOTIFY(composeListMeetingNotify(body, success));
}

void JPComposeCmdHelper::notifyLogout() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyLogout]";
  JMP_NOTIFY(composeAccountUpdateNotify(body));
}

void JPComposeCmdHelper::notifyCallStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyCallStatusUpdate]";
  JMP_NOTIFY(composeMeetingStatusNotify(body));
}

void JPComposeCmdHelper::notifyOtherDeviceLogin(int32_t newType, const IJPControlDataSink* connection,
                                                int32_t targetType) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOtherDeviceLogin], type = " << newType << ", socketType = " << targetType;
  if (!ready()) return;
  pb::PTNotificationProto body;
  // Sent through msgComposer_ directly, because sendPTNotify could pass on neither the target type
  // nor the connection.
  if (ptNotify_->composeOtherDeviceLoginNotify(body, newType)) msgComposer_->sendPTNotify(body, targetType, connection);
}

void JPComposeCmdHelper::notifyMediaDeviceUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMediaDeviceUpdate]";
  // The full update also covers the SIP and web devices, so a narrower update still waiting would
  // only repeat that part.
  allExceptJRCCall_.cancel();
  mediaDeviceCall_ = platform::mainQueue().scheduleAfter(kDebounce, [this] { delayNotifyMediaDeviceUpdate(); });
}

void JPComposeCmdHelper::delayNotifyMediaDeviceUpdate() {
  // Cancelled once more, because a narrower update may have been scheduled during the wait. With a
  // full update asked for at 0 ms and a narrower one at 40 ms, the full one runs at about 100 ms
  // and drops the other before it comes due at 140 ms.
  allExceptJRCCall_.cancel();
  notifyControllerMediaDeviceUpdate();
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  if (devices) {
    devices->notifySipDeviceUpdate();
    devices->notifyWebDeviceUpdate();
  }
}

void JPComposeCmdHelper::notifyAllExceptJRCMediaDeviceUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllExceptJRCMediaDeviceUpdate]";
  // Leaves a pending full update alone: that one still has the controllers to tell, and when it
  // runs it cancels this narrower call.
  allExceptJRCCall_ =
      platform::mainQueue().scheduleAfter(kDebounce, [this] { delayNotifyAllExceptJRCMediaDeviceUpdate(); });
}

void JPComposeCmdHelper::delayNotifyAllExceptJRCMediaDeviceUpdate() {
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  if (devices) {
    devices->notifySipDeviceUpdate();
    devices->notifyWebDeviceUpdate();
  }
}

void JPComposeCmdHelper::notifyAllExceptSipMediaDeviceUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllExceptSipMediaDeviceUpdate]";
  // Runs at once, without the delay, and leaves the pending delayed calls as they are.
  notifyControllerMediaDeviceUpdate();
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  if (devices) devices->notifyWebDeviceUpdate();
}

void JPComposeCmdHelper::notifyControllerMediaDeviceUpdate() { JMP_NOTIFY(composeMediaDeviceUpdateNotify(body)); }

void JPComposeCmdHelper::notifyJRCAECStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyJRCAECStatusUpdate]";
  // Echo cancellation status has no message of its own here; it goes out with the full
  // media-device update, after the same delay.
  notifyMediaDeviceUpdate();
}

void JPComposeCmdHelper::notifyAvailableRoomTime(int32_t minutes) {
  JMP_NOTIFY(composeAvailableRoomTime(body, minutes));
}

void JPComposeCmdHelper::notifyIMBeginConnect() { JMP_NOTIFY(composeIMBeginConnectNotify(body)); }

void JPComposeCmdHelper::notifyIMConnectResult(int32_t result) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyIMConnectResult], result = " << result;
  JMP_NOTIFY(composeIMConnectionNotify(body, result));
}

void JPComposeCmdHelper::notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>& message) {
  JMP_NOTIFY(composeIMMyPresenceNotify(body, presence, text(message)));
}

void JPComposeCmdHelper::notifyIMContactUpdate(const Contacts& contacts) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyIMContactUpdate], count = " << contacts.size();
  if (contacts.empty()) return;
  // Without a link or a feature list, the controllers count as not supporting batches. The
  // single-item form then carries the identifier of the first contact alone, however many were
  // given.
  const JRCFeatureListHelper* features = link_ ? link_->jrcFeatureListHelper() : nullptr;
  if (features && features->supportsBatchIMContactUpdate()) {
    JMP_NOTIFY(composeIMContactListUpdateNotify(body, contacts));
    return;
  }
  // A first contact without an identifier has nothing to update.
  const std::string jid = contacts.front() ? contacts.front()->m_jID.value_or(std::string()) : std::string();
  JMP_NOTIFY(composeIMContactItemUpdateNotify(body, jid));
}

void JPComposeCmdHelper::notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total,
                                                       bool onWeb, bool sipContactsOnly, int32_t index, int32_t count,
                                                       const Contacts& contacts) {
  // An absent filter means there is nothing to answer, while an empty one is still sent as an
  // empty text.
  if (!filter) return;
  JMP_NOTIFY(composeInitiativeIMContactList(body, *filter, total, onWeb, sipContactsOnly, index, count, contacts));
}

void JPComposeCmdHelper::notifyRefreshContactList() {
  const bool connected = link_ && link_->host().isMessengerConnectionGood();
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyRefreshContactList], imConnected = " << connected;
  if (!connected) return;
  // The order matters to the receiver: groups come first, then the contacts that refer to them by
  // group id, then the end marker. The marker is sent even if one of the lists stopped early,
  // since neither reports back.
  notifyIMGroupList();
  notifyIMContactList();
  notifyEndOfAllIMInfos();
}

void JPComposeCmdHelper::notifyIMGroupList() {
  JMDovaIMDataHelper* im = link_ ? link_->imDataHelper() : nullptr;
  if (!ready() || !im) return;
  // Groups are fetched and sent one part at a time, and the composer is told which part is the
  // first. A part that cannot be read or composed ends the list; the parts sent before it stay
  // sent.
  const int32_t parts = im->getCountOfIMGroupParts();
  for (int32_t part = 0; part < parts; ++part) {
    std::vector<pb::PTIMGroupItem> groups;
    if (!im->getGroupPartOfIndex(part, 0, &groups)) return;
    pb::PTNotificationProto body;
    if (!ptNotify_->composeIMGroupInfo(body, groups, part == 0)) return;
    sendPTNotify(body);
  }
}

void JPComposeCmdHelper::notifyIMContactList() {
  JMDovaIMDataHelper* im = link_ ? link_->imDataHelper() : nullptr;
  if (!im) return;
  const int32_t parts = im->getCountOfIMGroupParts();
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyIMContactList], countOfGroup = " << parts;
  // One count runs through both passes below, and notifyIndividualGroupBuddys returns it updated.
  // The passes differ in the second argument to getGroupPartOfIndex (1, then 2) and in their cap.
  int32_t transferred = 0;
  bool full = false;
  for (int32_t part = 0; part < parts && !full; ++part) {
    std::vector<pb::PTIMGroupItem> groups;
    // A failed read ends only this pass, so the second one still gets its turn; the same failure
    // there ends the method.
    if (!im->getGroupPartOfIndex(part, 1, &groups)) break;
    for (const auto& group : groups) {
      transferred = notifyIndividualGroupBuddys(group, transferred, kMaxRoomContacts);
      LOG_INFO_LINE << "notifyIMContactList Transferred JR contact count = " << transferred;
      if (transferred > kMaxRoomContacts - 1) {
        // This leaves the loop over the groups only; the flag is what stops the loop over the
        // parts.
        full = true;
        break;
      }
    }
  }
  // The first pass has a higher cap than the second, so it may already have used up the whole
  // allowance for the second.
  if (transferred > kMaxContacts - 1) return;
  for (int32_t part = 0; part < parts; ++part) {
    std::vector<pb::PTIMGroupItem> groups;
    if (!im->getGroupPartOfIndex(part, 2, &groups)) return;
    for (const auto& group : groups) {
      transferred = notifyIndividualGroupBuddys(group, transferred, kMaxContacts);
      LOG_INFO_LINE << "notifyIMContactList Transferred all contact count = " << transferred;
      if (transferred > kMaxContacts - 1) return;
    }
  }
}

int32_t JPComposeCmdHelper::notifyIndividualGroupBuddys(const pb::PTIMGroupItem& group, int32_t transferredCount,
                                                        int32_t maxCount) {
  JMDovaIMDataHelper* im = link_ ? link_->imDataHelper() : nullptr;
  // The return value is the running total, not the number sent for this group. If nothing can be
  // sent, the total comes back unchanged, so the caller's count stays right.
  if (!ready() || !im || transferredCount >= maxCount) return transferredCount;
  const int32_t parts = im->getCountOfPartsOfGroupID(group.groupid());
  LOG_INFO_LINE << "notifyIndividualGroupBuddys strName = " << group.groupname() << ", count = " << group.buddycount()
                << ", countOfParts = " << parts;
  int32_t n = transferredCount;
  for (int32_t i = 0; i < parts; ++i) {
    std::vector<pb::PTIMContactItem> contacts;
    // Asks for no more than the cap still allows: with a cap of 1000 and 990 already counted, it
    // asks for 10 contacts instead of 20.
    if (!im->getBuddiesPartOfGroupID(group.groupid(), i, std::min(maxCount - n, kContactsPerPart), &contacts)) break;
    const int32_t total = n + static_cast<int32_t>(contacts.size());
    // The last-part mark is set on the group's final part, or earlier when this part reaches the
    // cap, as no further part of the group follows then.
    const bool last = total >= maxCount || i == parts - 1;
    const bool first = i == 0;
    LOG_INFO_LINE << "notifyIndividualGroupBuddys items.size() = " << contacts.size() << ", totalCount = " << total
                  << ", groupID = " << group.groupid() << ", groupName = " << group.groupname()
                  << ", isFirst = " << first << ", isLast = " << last
                  << ", is_dova_room_group = " << group.isdovaroomgroup();
    pb::PTNotificationProto body;
    const bool composed = ptNotify_->composeIMContactsInfo(body, contacts, group.groupid(), group.groupname(), first,
                                                           last, group.isdovaroomgroup());
    if (composed) sendPTNotify(body);
    // The count moves on before the result of composing is checked, so the returned total includes
    // a part that could not be composed; the loop ends right after it.
    n = total;
    if (!composed || n >= maxCount) break;
  }
  return n;
}

void JPComposeCmdHelper::notifyEndOfAllIMInfos() { JMP_NOTIFY(composeIMInfosEnded(body)); }

void JPComposeCmdHelper::notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) {
  // Contact totals go out only while the messenger connection is good. notifyIMContactBaseInfo
  // itself makes no such check, so a caller that uses it directly has to decide.
  if (!link_ || !link_->host().isMessengerConnectionGood()) return;
  notifyIMContactBaseInfo(groups, contacts, rooms);
}

void JPComposeCmdHelper::notifyIMContactBaseInfo(int32_t groups, int32_t contacts, int32_t rooms) {
  JMP_NOTIFY(composeIMContactBaseInfo(body, groups, contacts, rooms));
}

// An invitation's record carries its meeting password; the envelope writer keeps it from the automation
// controller.
void JPComposeCmdHelper::notifyIncomingCall(const JMIncomingCallItem* call, const IJPControlDataSink* to) {
  // The call's record is first copied into its protobuf form. `to` goes along to msgComposer_, so
  // the invitation can be aimed at one connection.
  pb::IncomingVideoCallInfo info;
  room::incomingCallInfo(call, &info);
  if (!ready()) return;
  pb::PTNotificationProto body;
  if (ptNotify_->composeIncomingCall(body, info)) msgComposer_->sendPTNotify(body, kJRCConnectionNone, to);
}

void JPComposeCmdHelper::notifyTreatedCall(const JMIncomingCallItem* call, bool accepted) {
  pb::IncomingVideoCallInfo info;
  room::incomingCallInfo(call, &info);
  JMP_NOTIFY(composeTreatedDovaIncomingCall(body, info, accepted));
}

void JPComposeCmdHelper::notifyTestSpeakerEnded(bool ended, int32_t volume) {
  JMP_NOTIFY(composeTestSpeakerNotify(body, ended, volume));
}

void JPComposeCmdHelper::notifyTestMicVolume(int32_t volume) { JMP_NOTIFY(composeTestMicVolumeNotify(body, volume)); }

void JPComposeCmdHelper::notifyScreenSaverAction(bool started) { JMP_NOTIFY(composeScreenSaverNotify(body, started)); }

void JPComposeCmdHelper::notifyShareNow(bool success, const std::optional<std::string>& meetingNumber,
                                        const std::optional<std::string>& password,
                                        const std::optional<std::string>& shareURL) {
  // The password goes into the message but not into the log, which gets a fixed mask in its place.
  // Keep it so when changing this line.
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShareNow], success = " << success
                << ", meetingNumber = " << text(meetingNumber) << ", password = " << logging::kMaskedSecret
                << ", shareURL = " << text(shareURL);
  JMP_NOTIFY(composeShareNowNotify(body, success, text(meetingNumber), text(password), text(shareURL)));
}

void JPComposeCmdHelper::notifyCurrentH323RoomInfos() {
  // An active meeting number means the room is in a meeting. Both branches send the same profile
  // list; they differ in the isSelf mark, and the in-meeting one also requires H.323 to be
  // enabled.
  if (!JPPTUtilHelper::sharedHelper()->getActiveMeetingNumber().empty()) {
    notifyConfH323RoomInfos();
  } else {
    notifyMyH323RoomInfos();
  }
}

void JPComposeCmdHelper::notifyMyH323RoomInfos() { notifyH323RoomInfos(profileRoomDevices(), true); }

void JPComposeCmdHelper::notifyConfH323RoomInfos() {
  if (!JPPTUtilHelper::sharedHelper()->isH323Enabled()) return;
  notifyH323RoomInfos(profileRoomDevices(), false);
}

void JPComposeCmdHelper::notifyH323RoomInfos(const std::vector<dova_data::roomdevice_s>& devices, bool isSelf) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyH323RoomInfos], countOfH323Rooms = " << devices.size();
  // Stopping on an empty list also keeps the page count at 1 or more, so that pages - 1 below
  // cannot wrap around.
  if (!ptNotify_ || devices.empty() || !msgComposer_) return;
  // Rounds up, so a partly filled page counts: 250 devices give (250 + 99) / 100 = 3 pages, and
  // 200 give exactly 2.
  const size_t pages = (devices.size() + kRoomSystemsPerPage - 1) / kRoomSystemsPerPage;
  for (size_t page = 0; page < pages; ++page) {
    const size_t begin = page * kRoomSystemsPerPage;
    // The last page may be short: with 250 devices, page 2 runs from 200 up to but not including
    // 250.
    const size_t end = std::min(begin + kRoomSystemsPerPage, devices.size());
    std::vector<dova_data::roomdevice_s> slice(devices.begin() + static_cast<std::ptrdiff_t>(begin),
                                               devices.begin() + static_cast<std::ptrdiff_t>(end));
    pb::PTNotificationProto body;
    // A page that cannot be composed ends the list, and the controllers then get no page marked as
    // the last.
    if (!ptNotify_->composeMyH323RoomDevicesNotify(body, slice, page == 0, page == pages - 1, isSelf)) return;
    sendPTNotify(body);
  }
}

void JPComposeCmdHelper::notifyPTGenericSettings() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyPTGenericSettings]";
  JMP_NOTIFY(composePTGenericSettingsNotify(body));
}

void JPComposeCmdHelper::notifyWebinarRoleChanged(int32_t state) {
  JMP_NOTIFY(composeWebinarRoleChangeNotification(body, state));
}

void JPComposeCmdHelper::notifyAudioTimestampIssue(int32_t deviceType) {
  JMP_NOTIFY(composeAudioTimestampIssueNotify(body, deviceType));
}

void JPComposeCmdHelper::notifyScreenInfoUpdate() {
  const int32_t screens = JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
  // Without a link, the count of CEC screens is reported as 0.
  const int32_t cec = link_ ? link_->host().cecDeviceCounts() : 0;
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyScreenInfoUpdate], screens = " << screens << ", cecScreens = " << cec;
  JMP_NOTIFY(composeScreenInfosNotify(body, screens, cec));
}

void JPComposeCmdHelper::notifyPeripheralAudioStatus() {
  peripheralCall_ = platform::mainQueue().scheduleAfter(kDebounce, [this] { delayNotifyPeripheralAudioStatus(); });
}

void JPComposeCmdHelper::delayNotifyPeripheralAudioStatus() {
  if (!ready()) return;
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  // The mute state is read now, after the wait, so the message carries the latest state. Without a
  // data object the microphone counts as not muted.
  const bool muted = data && data->isMicMutedByExtendedDevice();
  LOG_INFO_LINE << "[JPComposeCmdHelper delayNotifyPeripheralAudioStatus], isMicMuted = " << muted;
  JMP_NOTIFY(composePeripheralStatusNotify(body, muted));
}

void JPComposeCmdHelper::notifySIPCallStatus(const JRSIPCallItem* call) {
  // The item's fields are read below, so a null call is logged and dropped first. The other SIP
  // call notifications do the same.
  if (!call) {
    LOG_WARNING_LINE << "notifySIPCallStatus invalid callItem";
    return;
  }
  JMP_NOTIFY(composeSIPCallStatusChangeNotify(body, call->callStatus, text(call->callID), text(call->peerURI),
                                              text(call->getPeerNumber()), text(call->peerDisplayName),
                                              call->isIncomingCall));
}

void JPComposeCmdHelper::notifySIPServiceStatus() { JMP_NOTIFY(composeSIPServiceStatusChangeNotify(body)); }

void JPComposeCmdHelper::notifySIPCallIncoming(const JRSIPCallItem* call, const IJPControlDataSink* to) {
  if (!call) {
    LOG_WARNING_LINE << "notifySIPCallIncoming invalid callItem";
    return;
  }
  if (!ready()) return;
  pb::PTNotificationProto body;
  if (ptNotify_->composeSIPCallIncomingNotify(body, text(call->callID), text(call->peerURI),
                                              text(call->getPeerNumber()), text(call->peerDisplayName),
                                              call->isIncomingCall)) {
    // `to` lets the incoming call be sent to one connection; the other SIP notifications go out
    // through sendPTNotify.
    msgComposer_->sendPTNotify(body, kJRCConnectionNone, to);
  }
}

void JPComposeCmdHelper::notifySIPCallTerminated(const JRSIPCallItem* call, int32_t reason) {
  // The reason arrives as a plain integer, so it is checked against the values that the protobuf
  // enum defines before it goes into a message.
  if (!pb::SIPCallTerminatedNot::SIPCallTerminateReason_IsValid(reason)) {
    LOG_WARNING_LINE << "notifySIPCallTerminated invalid reason";
    return;
  }
  if (!call) {
    LOG_WARNING_LINE << "notifySIPCallTerminated invalid callItem";
    return;
  }
  JMP_NOTIFY(composeSIPCallTerminatedNotify(body, text(call->callID), text(call->peerURI), text(call->getPeerNumber()),
                                            text(call->peerDisplayName), reason, call->isIncomingCall));
}

void JPComposeCmdHelper::notifySIPMuteStatus(bool muted) { JMP_NOTIFY(composeSIPMuteStatusNotify(body, muted)); }

void JPComposeCmdHelper::notifyTreatedSIPCall(const JRSIPCallItem* call, bool accepted) {
  if (!call) {
    LOG_WARNING_LINE << "notifyTreatedSIPCall invalid callItem";
    return;
  }
  JMP_NOTIFY(composeSIPTreatedCallNotify(body, accepted, text(call->callID), text(call->peerURI),
                                         text(call->getPeerNumber()), text(call->peerDisplayName),
                                         call->isIncomingCall));
}

void JPComposeCmdHelper::notifyGoingToBeInMeetingWithType(int32_t type, bool starting) {
  JMP_NOTIFY(composeGoingToBeInMeetingNotify(body, type, starting));
}

void JPComposeCmdHelper::notifyUploadingJRLogsNotify(const std::optional<std::string>& email,
                                                     const std::optional<std::string>& subject,
                                                     const std::optional<std::string>& content,
                                                     const std::optional<std::string>& caseID, int32_t type) {
  LOG_INFO_LINE << "notifyUploadingJRLogsNotify email = " << text(email) << ", subject = " << text(subject)
                << ", body = " << text(content) << ", type = " << type;
  JMP_NOTIFY(composeUploadingJRLogsNotify(body, text(email), text(subject), text(content), text(caseID), type));
}

void JPComposeCmdHelper::notifyWebSettingsUpdated(const std::optional<std::string>& data, int32_t type) {
  JMP_NOTIFY(composeWebSettingsUpdateNotify(body, text(data), type));
}

void JPComposeCmdHelper::notifyScheduleCalendarEvent(int32_t result) {
  JMP_NOTIFY(composeScheduleCalendarEventNotify(body, result));
}

void JPComposeCmdHelper::notifyDeleteCalendarEvent(int32_t result) {
  JMP_NOTIFY(composeDeleteCalendarEventNotify(body, result));
}

void JPComposeCmdHelper::notifyJAAPIOptionUpdate(const IJPControlDataSink* requester) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyJAAPIOptionUpdate]";
  // Checked here by hand because this message needs a target type and a requester, which
  // JMP_NOTIFY cannot pass on.
  if (!ready()) return;
  pb::PTNotificationProto body;
  // The room token and the passcode go to the automation controller only, never to every connection.
  if (ptNotify_->composeJAAPIOptionUpdateNotify(body)) {
    msgComposer_->sendPTNotify(body, kJRCConnectionAutomation, requester);
  }
}

void JPComposeCmdHelper::notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken,
                                                   const std::string& roomEmail,
                                                   const Kit::CSensitiveString& googleRefreshToken,
                                                   const std::string& googleAppID,
                                                   const Kit::CSensitiveString& googleAppSecret,
                                                   const Kit::CSensitiveString& roomToken) {
  // The log shows the two room-side tokens in masked form and leaves out the Google refresh token
  // and app secret altogether. Values added here need the same care.
  LOG_INFO_LINE << "notifyPassLoginCredential dovaToken=" << logging::MaskToken(dovaToken.view())
                << ", roomEmail=" << roomEmail << ", roomToken=" << logging::MaskToken(roomToken.view());
  if (!ready()) return;
  pb::PTNotificationProto body;
  if (!ptNotify_->composePassLoginCredentialNotify(body, result, dovaToken, roomEmail, googleRefreshToken, googleAppID,
                                                   googleAppSecret, roomToken)) {
    return;
  }
  if (result != 0) {
    sendPTNotify(body);
    return;
  }
  // Every verified touch controller and scheduling panel learns the room's token, so each can verify
  // later connections with it; only encrypted, never to the automation controller.
  const bool toControllers = msgComposer_->sendEncryptedPTNotify(body, kJRCConnectionController);
  // Both sends are made before either result is looked at, so a lack of controllers does not keep
  // the token from the panels. The log line below appears only when neither send succeeded.
  const bool toPanels = msgComposer_->sendEncryptedPTNotify(body, kJRCConnectionEventBoard);
  if (!toControllers && !toPanels) {
    LOG_INFO_LINE << "notifyPassLoginCredential not sent: no verified controller to send it to encrypted";
  }
}

void JPComposeCmdHelper::notifyAudioCheckupStatus() { sendAudioCheckupStatus(false); }

void JPComposeCmdHelper::notifyAudioCheckupStatusChange() { sendAudioCheckupStatus(true); }

void JPComposeCmdHelper::sendAudioCheckupStatus(bool onlyWhenChanged) {
  // Returns before anything is composed when the controller side does not support the audio
  // checkup; the remembered status then stays as it was.
  if (!link_ || !link_->isJRCSupportsAudioCheckup() || !ready()) return;
  pb::PTNotificationProto body;
  if (!ptNotify_->composeAudioCheckupStatusNotify(body)) return;
  std::string bytes = body.SerializeAsString();
  // Two statuses count as equal when their serialized bytes are equal. A repeat is dropped only
  // for notifyAudioCheckupStatusChange; notifyAudioCheckupStatus sends in either case.
  if (onlyWhenChanged && bytes == lastAudioCheckupStatus_) return;
  // Remembered on unconditional sends too, so a later change notification is compared with what
  // was last handed over for sending, whichever method did it.
  lastAudioCheckupStatus_ = std::move(bytes);
  sendPTNotify(body);
}

void JPComposeCmdHelper::notifyFreeMeetingRemainTime(int32_t seconds) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyFreeMeetingRemainTime], seconds = " << seconds;
  // No message is composed here: the remaining time goes to the room's host alone, so this works
  // without ready().
  if (link_) link_->host().showFreeMeetingRemainTime(seconds);
}

void JPComposeCmdHelper::notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter* item) {
  JMP_NOTIFY(composeAskToJoinThirdPartyMeetingNotify(body, item));
}

void JPComposeCmdHelper::notifyTestMicRecordingStatus() { JMP_NOTIFY(composeTestMicRecordingNotify(body)); }

void JPComposeCmdHelper::notifyShowTopBanner(bool shown) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShowTopBanner], shown = " << shown;
  // The banner travels as a meeting notification, so it depends on confNotify_, which ready() does
  // not check, and it cannot use JMP_NOTIFY.
  if (!confNotify_ || !msgComposer_) return;
  pb::MeetingNotificationProto body;
  if (confNotify_->composeShowTopBannerNotification(body, shown)) sendConfNotify(body);
}

void JPComposeCmdHelper::notifyRoomProfileList() { JMP_NOTIFY(composeUpdateRoomProfileNotify(body)); }

#undef JMP_NOTIFY

// ---- In-meeting notifications ----

void JPComposeCmdHelper::notifyJBHWaitingHost(bool open) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyJBHWaitingHost], isOpen = " << open;
  if (!confNotify_ || !msgComposer_) return;
  // The composer is also told whether several meetings are in progress, as read at this moment.
  const bool multiMeeting = JPPTUtilHelper::sharedHelper()->isMultiMeetingInProgress();
  pb::MeetingNotificationProto body;
  if (confNotify_->composeJBHWaitingNotification(body, open, multiMeeting)) sendConfNotify(body);
}

void JPComposeCmdHelper::notifyInSilentMode(bool inSilentMode) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyInSilentMode], isInSilentMode = " << inSilentMode;
  if (!confNotify_ || !msgComposer_) return;
  pb::MeetingNotificationProto body;
  if (!confNotify_->composeInSilentModeNotification(body, inSilentMode)) return;
  sendConfNotify(body);
  // Entering silent mode ends here. Leaving it also sends the current participant count, after the
  // mode itself, with 0 when there is no meeting data.
  if (inSilentMode) return;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  pb::MeetingNotificationProto count;
  if (confNotify_->composeListParticipantNotification(count, meeting ? meeting->participantCount() : 0)) {
    sendConfNotify(count);
  }
}

void JPComposeCmdHelper::notifyConfRecordingConsent(bool show) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfRecordingConsent], isShow = " << show;
  if (!confNotify_ || !msgComposer_) return;
  pb::MeetingNotificationProto body;
  if (confNotify_->composeConfRecordingConsentNotification(body, show)) sendConfNotify(body);
}

// ---- The ring decision and the resource log ----

bool JPComposeCmdHelper::needRingOnJR() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // The room rings only when all of these hold: the meeting is a phone call-out or was scheduled
  // for laptop sharing, the host has ringing turned on, and at least one number is being called.
  // The order keeps a null meeting or link from being used.
  const bool callOutMeeting = meeting && (meeting->isPSTNCalloutMeeting() || meeting->isScheduleForLaptopShare());
  return callOutMeeting && link_ && link_->host().ringInPSTNCall() && !link_->host().numbersInCalling().empty();
}

bool JPComposeCmdHelper::updateOsResUsageFile() {
  // After cleanup there is no log to write, and the answer is false.
  if (!resUsageLog_) return false;
  // The callback captures nothing, so it does not depend on this helper still existing when it
  // runs.
  return resUsageLog_->update(JPPTUtilHelper::sharedHelper()->getActiveMeetingNumber(),
                              [](bool ok) { LOG_INFO_LINE << "updateOsResUsageFile done, ok = " << ok; });
}
