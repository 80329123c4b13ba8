// The room-application facade: meetings, calls and invitations.
#include <cctype>
#include <string>

#include "engine/api/conf_api.h"
#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/log_helper.h"
#include "room/core/mx_pt_ui.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;
using room::adapters::toEngineList;

namespace {

// Call kinds the engine takes.
constexpr int32_t kCallVideo = 1;
// The buddy-object screen share does not use this kind: inviteToScreenShare has an engine call of
// its own, so the value goes out from inviteToScreenShareByJID alone.
constexpr int32_t kCallScreenShare = 2;
// The group kinds are the last argument of the engine's group-call starts. The three ByJIDs
// starters below are the same apart from this value, so a wrong constant there starts another kind
// of call without any error here.
constexpr int32_t kGroupVideo = 3;
constexpr int32_t kGroupShare = 4;
constexpr int32_t kGroupAudio = 6;
// What a call-control operation answers without an engine: not accepted.
constexpr int32_t kNotAccepted = 1;

// The cast matters: std::isdigit is undefined for negative values, and a byte of a non-ASCII UTF-8
// character is negative where char is signed. isDovaIDValid and joinMeetingByDovaID both use this
// test to tell a number from a named ID, so they have to go on sharing it.
bool startsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// The 64-bit value of a digit text; digits beyond the range saturate instead of overflowing.
int64_t digitsValue(const std::string& digits) {
  // Expects characters from '0' to '9', as stripNonDigits leaves them; another character would add
  // a wrong amount. An empty text gives 0.
  int64_t value = 0;
  for (char c : digits) {
    // Tested before the multiplication, since signed overflow is undefined. The limit is
    // 922337203685477579: ten times that plus a last digit of 9 is 9223372036854775799, which
    // still fits. Any larger value with another digit to come ends as INT64_MAX.
    if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Counts code points, not bytes, by skipping the UTF-8 continuation bytes (10xxxxxx). "é" is C3
// A9: C3 is counted, A9 masked with C0 gives 80 and is skipped, so the length is 1.
size_t utf8Length(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// A null adapter becomes a null item and the engine call is still made with it; the callers do not
// filter it out.
IMVXBuddyItem* buddyOf(const JPPTBuddyItemAdapter* adapter) { return adapter ? adapter->getBuddyItem() : nullptr; }

std::vector<IMVXBuddyItem*> buddiesOf(const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& adapters) {
  std::vector<IMVXBuddyItem*> items;
  items.reserve(adapters.size());
  // One entry per adapter, in the same order. A null adapter leaves a null entry instead of
  // shortening the list. The pointers are raw, and the list does not own what they point to.
  for (const auto& adapter : adapters) items.push_back(buddyOf(adapter.get()));
  return items;
}

// The engine reads the invitation during the call only; an adapter without one passes an empty
// invitation.
const InvitationItem& invitationOf(const JPInvitationItemAdapter* adapter) {
  // Static because the function returns a reference: a local would be gone before the engine read
  // it. It is const, as all calls without an invitation share this one object.
  static const InvitationItem empty;
  return adapter && adapter->getInvitationItem() ? *adapter->getInvitationItem() : empty;
}

}  // namespace

// --- Joining meetings ---

bool JPPTAppHelperAdapter::joinMeetingByNumber(int64_t meetingNumber, const std::string& userName,
                                               const std::string& meetingPassword) const {
  // Logged ahead of the engine check, so an attempt made without an engine leaves a trace as well.
  JPLogHelperImp::infoLogWithString(
      "[JPPTAppHelperAdapter joinMeetingByNumber], [[NSNumber numberWithLongLong:meetingNumber] stringValue] = ",
      std::to_string(meetingNumber));
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // The engine reports in two ways, a return value and this error code. A join counts as started
  // when the call returns true and the code is still 0; either one alone is not enough.
  int32_t error = 0;
  bool ok = api->JoinMeetingByNumber(error, toEngine(userName), meetingNumber, toEngine(meetingPassword), 0, 0);
  return ok && error == 0;
}

// Uses the same engine call as joinMeetingByNumber, but with meeting number 0 and an empty name
// and password, so the engine gets no meeting to go by. The argument is ignored.
bool JPPTAppHelperAdapter::joinFromIconTray(int32_t) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  int32_t error = 0;
  bool ok = api->JoinMeetingByNumber(error, "", 0, "", 0, 0);
  return ok && error == 0;
}

// The first character decides which rule applies. Text that starts with a digit is judged as a
// meeting number, anything else as a named ID. "1room" is therefore taken as a number and refused,
// because one digit is left of it.
bool JPPTAppHelperAdapter::isDovaIDValid(const std::string& dovaID) {
  if (dovaID.empty()) return false;
  if (startsWithDigit(dovaID)) {
    const std::string digits = stripNonDigits(dovaID);
    // Separators do not count: "123-456-789" leaves nine digits with the value 123456789 and
    // passes, while "12345678" is one digit short. The value test refuses nine or more zeros, as
    // in "000-000-000". There is no upper limit on the digits.
    return digits.size() >= 9 && digitsValue(digits) >= 1;
  }
  // A named ID is judged by its length alone, in characters and not bytes, so 40 accented letters
  // still fit although they take 80 bytes in UTF-8. Both ends of the range are accepted.
  const size_t length = utf8Length(dovaID);
  return length >= 5 && length <= 40;
}

// Keeps the ASCII digits in their order and drops everything else, so "123 456-789" becomes
// "123456789". digitsValue relies on this result holding nothing but digits.
std::string JPPTAppHelperAdapter::stripNonDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// Joins by number or by name, whichever the ID's first character calls for. The two unnamed flags
// are ignored, so the audio and video choices do not reach the engine from here.
bool JPPTAppHelperAdapter::joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool, bool,
                                               const std::string& meetingPassword) const {
  constexpr const char* kMethod =
      "-[JPPTAppHelperAdapter joinMeetingByDovaID:userName:noAudio:notTurnOnVideo:meetingPassword:]";
  JPLogHelperImp::infoLogWithString((std::string(kMethod) + ", dovaID=").c_str(), dovaID);
  IMXPTAppAPI* api = getptAppHelper();
  CMXPTUI* ui = CMXPTUI::GetInstance();
  if (!api || !ui) return false;
  IKitConfMgrAPI* conf = ui->GetConfAppApi();
  // The conference interface and its context are needed to be there but are not used further; the
  // join itself goes through the engine interface.
  if (!conf || !conf->GetConfContext()) return false;
  // Has to come before the ID is converted: it ensures that the number branch below gets at least
  // nine digits with a value of 1 or more.
  if (!isDovaIDValid(dovaID)) {
    JPLogHelperImp::infoLog((std::string(kMethod) + ", the meeting id is not a valid one").c_str());
    return false;
  }
  // An empty name is refused here, while joinMeetingByNumber hands it to the engine as it is.
  if (userName.empty()) return false;

  JoinMeetingParams_s params;
  params._displayName = userName;
  // Just one of the two ID fields is filled; the other keeps the value the record was created
  // with. "123-456-789" sets _meetingNumber to 123456789, and "myroom" sets _vanityMeetingID.
  if (startsWithDigit(dovaID)) {
    // The validity check sets no upper limit on digits, so a text too long for 64 bits arrives
    // here and is sent as INT64_MAX.
    params._meetingNumber = digitsValue(stripNonDigits(dovaID));
    JPLogHelperImp::infoLogWithLongLong((std::string(kMethod) + " joinParams._meetingNumber = ").c_str(),
                                        params._meetingNumber);
  } else {
    if (dovaID.empty()) return false;
    params._vanityMeetingID = dovaID;
    JPLogHelperImp::infoLogWithString((std::string(kMethod) + " joinParams._vanityMeetingID = ").c_str(), dovaID);
  }
  // Without a password the field is left as the record was created.
  if (!meetingPassword.empty()) params._password = meetingPassword;
  int32_t error = 0;
  bool ok = api->JoinMeeting(error, params);
  return ok && error == 0;
}

bool JPPTAppHelperAdapter::joinTestMeeting(const std::string& text) const {
  JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter joinTestMeeting:] ");
  IMXPTAppAPI* api = getptAppHelper();
  // The UI object is tested for being there and not used afterwards.
  if (!api || !CMXPTUI::GetInstance()) return false;
  // The display name is the room's short name, as the controller link's room data object gives it.
  const std::string displayName = host_ ? host_->roomAbbreviatedName().value_or("") : "";
  if (displayName.empty()) {
    JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter joinTestMeeting:] dislplay name is empty");
    return false;
  }
  JoinMeetingParams_s params;
  params._displayName = displayName;
  MX_webservice::JRDeviceInfo_s device;
  // The result is not looked at: when the host fills nothing, the test join goes on with the
  // record as it stands.
  host_->fillDeviceInfo(device);
  MX_webservice::JRTestJoinParams_s test;
  test.text = text;
  test.deviceInfo = device;
  int32_t error = 0;
  bool ok = api->JoinTestMeeting(error, params, test);
  return ok && error == 0;
}

void JPPTAppHelperAdapter::webJoinConfirm(const JPMeetingItemAdapter* item, bool join) const {
  // A null item still reaches the engine as a null pointer, together with the answer in join.
  if (IMXPTAppAPI* api = getptAppHelper()) api->WebJoinConfirm(item ? item->getMeetingItem() : nullptr, join, 0);
}

// --- Current call and meeting ---

uint32_t JPPTAppHelperAdapter::getCallStatus() const {
  IMXPTAppAPI* api = getptAppHelper();
  // Without an engine the status is 0, which a caller cannot tell from an engine that answers 0.
  return api ? api->GetCallStatus() : 0;
}

bool JPPTAppHelperAdapter::probeUserStatus(const std::string& jid) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->ProbeUserStatus(toEngine(jid));
}

std::optional<std::string> JPPTAppHelperAdapter::getActiveCallId() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  Kit::CString callId;
  // A return of 0 means there is no call ID, and whatever is in callId is then not read.
  if (api->GetActiveCallId(callId) == 0) return std::nullopt;
  return fromEngine(callId);
}

std::optional<int64_t> JPPTAppHelperAdapter::GetActiveMeetingNo() const {
  IMXPTAppAPI* api = getptAppHelper();
  // The engine's number is wrapped as it is, so an answer of 0 remains a value and differs from no
  // value, which means there is no engine.
  return api ? std::optional<int64_t>(api->GetActiveMeetingNo()) : std::nullopt;
}

std::optional<std::string> JPPTAppHelperAdapter::getCurrentMeetingID() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetCurrentMeetingID()) : std::nullopt;
}

bool JPPTAppHelperAdapter::hasPrescheduleMeeting() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->HasPrescheduleMeeting();
}

std::optional<std::string> JPPTAppHelperAdapter::getJoinMeetingURL(int64_t meetingNumber) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetJoinMeetingURL(meetingNumber)) : std::nullopt;
}

std::optional<std::string> JPPTAppHelperAdapter::getMeetingInvitationURL(int64_t meetingNumber) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetMeetingInvitationURL(meetingNumber)) : std::nullopt;
}

bool JPPTAppHelperAdapter::activateConferenceWindow(const std::string& window, const std::string& reason) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->ActivateConferenceWindow(toEngine(window), toEngine(reason));
}

// --- Messenger calls and invitations ---

int32_t JPPTAppHelperAdapter::inviteToVideoCallByJID(const std::string& jid, const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // The engine's result code goes back unchanged. Without an engine the answer is 1, so 0 can come
  // from the engine alone; the other call and invitation methods that return a code follow the
  // same rule.
  return api ? api->InviteBuddyByJID(toEngine(jid), toEngine(messageTemplate), kCallVideo) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::inviteToScreenShareByJID(const std::string& jid,
                                                       const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->InviteBuddyByJID(toEngine(jid), toEngine(messageTemplate), kCallScreenShare) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::inviteToVideoCall(const JPPTBuddyItemAdapter* buddy,
                                                const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->InviteBuddy(buddyOf(buddy), toEngine(messageTemplate), kCallVideo) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::inviteToScreenShare(const JPPTBuddyItemAdapter* buddy,
                                                  const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // This engine call takes no call kind, unlike the InviteBuddy used for video.
  return api ? api->InviteBuddyToScreenShare(buddyOf(buddy), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::acceptVideoCall(const JPInvitationItemAdapter* invitation,
                                              const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // invitationOf makes sure the engine gets a valid reference: an adapter that is null or holds no
  // item is passed on as an empty invitation, not refused here. The answers and hang-ups below do
  // the same.
  return api ? api->AcceptVideoCall(invitationOf(invitation), toEngine(messageTemplate), 0) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::declineVideoCall(const JPInvitationItemAdapter* invitation,
                                               const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->DeclineVideoCall(invitationOf(invitation), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::hangupVideoCall(const JPInvitationItemAdapter* invitation,
                                              const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->HangupVideoCall(invitationOf(invitation), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::acceptScreenShare(const JPInvitationItemAdapter* invitation,
                                                const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->AcceptScreenShare(invitationOf(invitation), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::declineScreenShare(const JPInvitationItemAdapter* invitation,
                                                 const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->DeclineScreenShare(invitationOf(invitation), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::hangupScreenShare(const JPInvitationItemAdapter* invitation,
                                                const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->HangupScreenShare(invitationOf(invitation), toEngine(messageTemplate)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::joinGroupVideoCall(const JPInvitationItemAdapter* invitation) const {
  IMXPTAppAPI* api = getptAppHelper();
  // Unlike the accept calls, joining a group call sends no message text.
  return api ? api->JoinGroupCall(invitationOf(invitation)) : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::startGroupVideoCallByJIDs(const std::vector<std::string>& jids,
                                                        const std::vector<std::string>& emails,
                                                        const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // JIDs and e-mail addresses travel as two separate lists. Neither is checked here, so two empty
  // lists still reach the engine.
  return api ? api->StartGroupCallByJIDs(toEngineList(jids), toEngineList(emails), toEngine(messageTemplate), 0,
                                         kGroupVideo)
             : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::startGroupAudioCallByJIDs(const std::vector<std::string>& jids,
                                                        const std::vector<std::string>& emails,
                                                        const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->StartGroupCallByJIDs(toEngineList(jids), toEngineList(emails), toEngine(messageTemplate), 0,
                                         kGroupAudio)
             : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::startGroupShareCallByJIDs(const std::vector<std::string>& jids,
                                                        const std::vector<std::string>& emails,
                                                        const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->StartGroupCallByJIDs(toEngineList(jids), toEngineList(emails), toEngine(messageTemplate), 0,
                                         kGroupShare)
             : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::startGroupVideoCall(const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& buddies,
                                                  const std::vector<std::string>& emails,
                                                  const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // Takes buddy objects in place of JIDs; a null buddy stays in the list as a null entry.
  return api ? api->StartGroupCall(buddiesOf(buddies), toEngineList(emails), toEngine(messageTemplate), kGroupVideo)
             : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::inviteBuddiesToConfByJIDs(const std::vector<std::string>& jids,
                                                        const std::vector<std::string>& emails,
                                                        const std::string& meetingID, int64_t meetingNumber,
                                                        const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  // The meeting ID and the meeting number are both passed on, and nothing here checks that they
  // belong to the same meeting.
  return api ? api->InviteBuddiesToConfByJIDs(toEngineList(jids), toEngineList(emails), toEngine(meetingID),
                                              meetingNumber, toEngine(messageTemplate), "")
             : kNotAccepted;
}

int32_t JPPTAppHelperAdapter::inviteBuddiesToConf(const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& buddies,
                                                  const std::vector<std::string>& emails, const std::string& meetingID,
                                                  int64_t meetingNumber, const std::string& messageTemplate) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->InviteBuddiesToConf(buddiesOf(buddies), toEngineList(emails), toEngine(meetingID), meetingNumber,
                                        toEngine(messageTemplate), "")
             : kNotAccepted;
}

// Needs no engine. It fills a local record and copies it into the caller's object with Assign. The
// result is false just when out is null; empty texts are accepted.
bool JPPTAppHelperAdapter::generateInvitationItem(const std::string& sender, const std::string& receiver,
                                                  const std::string& meetingID, const std::string& password,
                                                  int64_t option, InvitationItem* out) {
  if (!out) return false;
  InvitationItem item;
  // The caller supplies the four texts and the option. The rest is set to empty texts and zeros,
  // except the last argument, which is the time of this call.
  item.Init(sender, receiver, meetingID, password, "", option, 0, "", "", "", 0, 0, "", Kit::Time::Now());
  out->Assign(item);
  return true;
}

// --- Phone call-out and dial tones ---

bool JPPTAppHelperAdapter::inviteCallOutUserWithName(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& phoneNumber, bool) const {
  JPLogHelperImp::infoLogWithString("[JPPTAppHelperAdapter inviteCallOutUserWithName], inPhoneNumber = ",
                                    phoneNumber ? phoneNumber->c_str() : "(null)");
  IMXPTAppAPI* api = getptAppHelper();
  // A name or number without a value is refused before the host hears anything. An empty text is a
  // value and goes on to the engine.
  if (!name || !phoneNumber || !api) return false;
  // Without a host this is false, so the engine's last argument becomes true, the same as for a
  // meeting that is not a normal video one.
  const bool normalVideoMeeting = host_ && host_->isNormalVideoMeeting();
  const bool ok = api->InviteCallOutUser(toEngine(phoneNumber), toEngine(name), 0, !normalVideoMeeting);
  // The host hears the outcome after the engine has answered. A refusal is reported for any
  // number, while an accepted call is reported just when the number is not empty.
  if (host_) {
    if (!ok) {
      host_->onInviteCallOutFailed();
    } else if (!phoneNumber->empty()) {
      host_->onInviteCallOutStarted();
    }
  }
  return ok;
}

bool JPPTAppHelperAdapter::cancelCallOut() const {
  JPLogHelperImp::infoLog("[JPPTAppHelperAdapter cancelCallout]");
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->CancelCallOut();
}

// There are two ways to send. A pure call-in user gets the whole key text through the audio
// interface; for any other user ID the first key goes through the conference status.
bool JPPTAppHelperAdapter::sendDTMFCallRequest(const std::string& keys, uint32_t userID) const {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IKitConfMgrAPI* conf = ui ? ui->GetConfAppApi() : nullptr;
  if (!conf) return false;
  IKitUser* user = conf->GetUserByID(userID);
  // An ID that matches no user gives a null pointer and takes the second way, with the ID passed
  // on as it came.
  if (user && user->IsPureCallInUser()) {
    IKitAudioAPI* audio = conf->GetAudioAPI();
    if (!audio) return false;
    // A non-zero answer is success here, the reverse of the join error codes, where 0 is.
    return audio->SendDTMF(userID, toEngine(keys)) != 0;
  }
  IKitConfStatus* status = conf->GetConfStatus();
  if (!status) return false;
  // One key goes this way; an empty key text has none to send.
  if (keys.empty()) return false;
  // Going through unsigned char keeps the byte's value when it is widened. Where char is signed,
  // byte A3 would otherwise become FFA3 instead of 00A3. Of "12#" this sends "1".
  return status->SendDTMFKey(static_cast<char16_t>(static_cast<unsigned char>(keys[0])), userID) != 0;
}
