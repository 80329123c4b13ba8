// The simulated engine's meetings and calls: joins, the call status, invitations, group calls,
// call-out and the conference API.
#include <algorithm>
#include <utility>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_contacts.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_meetings.h"
#include "engine/sim/sim_recording.h"
#include "engine/sim/sim_shared.h"
#include "engine/sim/sim_video.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// These IPC codes go out as the first argument of SinkIPCEvent, while kEventLogoutWithBrowser goes
// through SinkAppEvent. The two number ranges are separate, and 0 (kIPCEventInviteBuddy) is a real
// code, not "no event".
constexpr PT_IPC_EVENT kIPCCallEnded = 4;
constexpr PT_IPC_EVENT kIPCCalloutStatus = 22;
constexpr PT_IPC_EVENT kIPCEventWebJoin = 7;
constexpr PT_IPC_EVENT kIPCEventWebStartNoLogin = 12;
constexpr PT_IPC_EVENT kIPCEventWebStartNeedsUpdate = 14;
constexpr PT_IPC_EVENT kIPCEventInviteBuddy = 0;
constexpr PT_IPC_EVENT kIPCEventClaimHost = 18;
constexpr PT_EVENT kEventLogoutWithBrowser = 39;
// Phone call-out statuses.
constexpr int32_t kCallOutCalling = 1;
constexpr int32_t kCallOutRinging = 2;
constexpr int32_t kCallOutAnswered = 3;
constexpr int32_t kCallOutBusy = 4;
constexpr int32_t kCallOutNotAvailable = 5;
constexpr int32_t kCallOutHungUp = 6;
constexpr int32_t kCallOutFailed = 7;
constexpr int32_t kCallOutJoined = 8;
constexpr int32_t kCallOutTimedOut = 9;
// A cancel: the service begins it, then reports it done, or failed with the call going on.
constexpr int32_t kCallOutCancelBegun = 10;
constexpr int32_t kCallOutCancelled = 11;
constexpr int32_t kCallOutCancelFailed = 12;
constexpr int32_t kCallOutNoAnswer = 13;
// The service refuses to place the call: the meeting has no host, or the account calls at too high
// a rate or too often.
constexpr int32_t kCallOutBlockedNoHost = 14;
constexpr int32_t kCallOutBlockedHighRate = 15;
constexpr int32_t kCallOutBlockedTooFrequent = 16;
// An answered call-out joins the meeting this long after it was answered.
constexpr int64_t kCallOutJoinMs = 500;
constexpr int64_t kTestMeetingNumber = 1000000001;
// The numbers of instant meetings the simulated service hands out.
constexpr int64_t kInstantMeetingBase = 8100000000;
// A group call of this kind is the service's phone call-out meeting, which it marks in the meeting's
// schedule option (bits 15 and 35) until the meeting becomes a normal one.
constexpr int32_t kGroupAudioCall = 6;
// The int64_t{1} matters: bit 35 does not fit a 32-bit int, so a plain 1 << 35 would be undefined.
// The two bits together make 32768 + 34359738368 = 34359771136.
constexpr int64_t kPhoneCallOutOptions = (int64_t{1} << 15) | (int64_t{1} << 35);
// Join errors.
constexpr int32_t kJoinBusy = 3;
constexpr int32_t kJoinNoMeeting = 1;
constexpr int32_t kJoinWrongPassword = 2;
// Call-control answers.
constexpr int32_t kAccepted = 0;
constexpr int32_t kRefused = 1;

}  // namespace

// Refusals are answered at once through the return value and error. True means only that the join
// has begun: the status is 1 on return, and the scheduled step below later makes the meeting
// ready, fails it or ends it. Callers that can be refused must therefore check the return value
// before they touch activeItem_.
bool SimEngine::beginJoin(int32_t& error, int64_t meetingNumber, const Kit::CString& userName,
                          const Kit::CString& password) {
  // Joining (1) counts as busy just like being in a meeting (2), so a second join never replaces
  // the activeItem_ of one still under way.
  if (record_.callStatus != 0) {
    error = kJoinBusy;
    return false;
  }
  if (meetingNumber <= 0) {
    error = kJoinNoMeeting;
    return false;
  }
  SimMeetingItem* known = meetingHelper_->find(meetingNumber);
  // The passwords are compared only when the meeting is listed, has one, and the caller gave one.
  // With "abc" stored, "abd" is refused with 2, while an empty password passes; StartMeeting and
  // StartGroupCallByJIDs rely on that, since they pass "".
  if (known && !known->password.empty() && !password.empty() && password != known->password) {
    error = kJoinWrongPassword;
    return false;
  }
  error = 0;
  // The meeting in progress is a copy, so later changes such as the call-out bits do not reach the
  // listed meeting. Replacing it destroys the item of the previous meeting, and with it any
  // pointer handed out by GetActiveMeetingItem.
  activeItem_ = std::make_unique<SimMeetingItem>();
  if (known) *activeItem_ = *known;
  activeItem_->number = meetingNumber;
  // From here the gaps of an unlisted or sparse meeting are filled, so number 1000000001 gets the
  // topic "Meeting 1000000001". An item marked untitled keeps its empty topic.
  if (activeItem_->topic.empty() && !activeItem_->untitled)
    activeItem_->topic = "Meeting " + std::to_string(meetingNumber);
  if (activeItem_->meetingId.empty()) activeItem_->meetingId = "sim-meeting-" + std::to_string(meetingNumber);
  if (activeItem_->joinUrl.empty()) activeItem_->joinUrl = GetJoinMeetingURL(meetingNumber);
  record_.callStatus = 1;
  record_.lastJoinName = userName;
  // Ties the delayed step to this join. If this join gets 5, leaving makes it 6 and a new join 7:
  // when the first timer fires the status is 1 again, so only 5 != 7 shows that the timer is
  // stale.
  const uint64_t generation = ++joinGeneration_;
  LOG_INFO_LINE << "[SimEngine] joining meeting " << meetingNumber;
  schedule(0, [](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventCallStatusChange, 1); });
  // The failure and the early end are looked up now, as the captures are initialised, and not when
  // joinMs has passed. They belong to this attempt even if another join starts in between. A
  // failure takes precedence when both are set.
  schedule(scenario_.joinMs, [this, generation, meetingNumber, failure = takeJoinFailure(meetingNumber),
                              end = endWhileJoiningFor(meetingNumber)](IMXPTAppSink& sink) {
    if (generation != joinGeneration_ || record_.callStatus != 1) return;  // left before it was ready
    if (failure) return failJoin(*failure);
    if (end) return endJoin(meetingNumber, *end);
    // The state is complete before the sink hears of status 2, so a handler that calls back at
    // once, for example into GetTeleConfInfo, already finds the meeting.
    record_.callStatus = 2;
    record_.activeMeetingNumber = meetingNumber;
    joinedAt_ = nowSeconds();
    readyAt_ = platform::clock().monotonic();
    LOG_INFO_LINE << "[SimEngine] meeting " << meetingNumber << " is ready";
    sink.SinkAppEvent(kEventCallStatusChange, 2);
    if (conferenceFollower_) conferenceFollower_(meetingNumber);
  });
  return true;
}

// Serves both a join still under way and a meeting that is ready. With no call it returns early,
// so leaving twice sends no second end event. activeItem_ is kept for the history entry below;
// GetActiveMeetingItem hides it once the status is 0.
void SimEngine::leaveMeeting() {
  if (record_.callStatus == 0) return;
  // Must be read before the status is reset below, because only a meeting that became ready goes
  // into the history.
  const bool wasInMeeting = record_.callStatus == 2;
  // Makes the pending step of a join under way stale, so it can't report ready after the room has
  // left.
  ++joinGeneration_;
  record_.callStatus = 0;
  record_.activeMeetingNumber = 0;
  // Statuses still scheduled for these calls check for their id and stay silent once it is gone.
  activeCallOuts_.clear();
  cancelFailingCallOuts_.clear();
  LOG_INFO_LINE << "[SimEngine] left the meeting";
  // Number 0 tells the follower that there is no meeting any more; beginJoin's delayed step passes
  // the real number.
  if (conferenceFollower_) conferenceFollower_(0);
  schedule(0, [](IMXPTAppSink& sink) {
    sink.SinkAppEvent(kEventCallStatusChange, 0);
    sink.SinkIPCEvent(kIPCCallEnded, 0, nullptr);
  });
  if (wasInMeeting && activeItem_) {
    // Whole minutes, rounded down: 150 seconds give 2. The floor of 0 covers a clock set back
    // during the meeting, since a negative count would turn into a huge one in the cast to
    // uint32_t.
    const int64_t minutes = std::max<int64_t>(0, (nowSeconds() - joinedAt_) / 60);
    meetingHelper_->addHistory(activeItem_->number, activeItem_->topic, joinedAt_, static_cast<uint32_t>(minutes));
  }
}

// An unknown link gives 0, which beginJoin then refuses with kJoinNoMeeting.
int64_t SimEngine::meetingNumberForLink(const Kit::CString& link) const {
  SimMeetingItem* item = meetingHelper_->findByLink(link);
  return item ? item->number : 0;
}

bool SimEngine::JoinMeetingByNumber(int32_t& error, const Kit::CString& userName, int64_t meetingNumber,
                                    const Kit::CString& password, int32_t, int32_t) {
  return beginJoin(error, meetingNumber, userName, password);
}

bool SimEngine::JoinMeeting(int32_t& error, const JoinMeetingParams_s& params) {
  int64_t number = params._meetingNumber;
  // A number given by the caller wins; the vanity link is looked up only when the number is 0.
  if (number == 0 && !params._vanityMeetingID.empty()) number = meetingNumberForLink(params._vanityMeetingID);
  return beginJoin(error, number, params._displayName, params._password);
}

bool SimEngine::JoinTestMeeting(int32_t& error, const JoinMeetingParams_s& params,
                                const MX_webservice::JRTestJoinParams_s&) {
  return beginJoin(error, kTestMeetingNumber, params._displayName, "");
}

void SimEngine::WebJoinConfirm(IMXMeetingItem* item, bool join, int32_t) {
  // A declined request is recorded too. The item can be null, in which case there is nothing to
  // record or to join.
  if (item) record_.webJoinAnswers.emplace_back(item->GetMeetingNumber(), join);
  if (!join || !item) return;
  int32_t error = 0;
  // The item's own password is passed on. A refusal, for example because a call is under way, is
  // dropped here, as this method has no result to carry it.
  beginJoin(error, item->GetMeetingNumber(), scenario_.shortName(), item->GetMeetingPassword());
}

// Whether the contact is in the meeting in progress already (it was invited into it).
bool SimEngine::ProbeUserStatus(const Kit::CString& jid) {
  if (record_.callStatus != 2 || jid.empty()) return false;
  // Matches the pairs that InviteBuddiesToConfByJIDs records. The meeting number is part of the
  // pair, so an invitation into a meeting with another number does not count.
  const std::pair<int64_t, std::string> invitation{record_.activeMeetingNumber, jid};
  return std::find(record_.meetingInvitations.begin(), record_.meetingInvitations.end(), invitation) !=
         record_.meetingInvitations.end();
}

// Returns 1 when callId was written and 0, with callId untouched, when there is no call. A join
// under way already has an id.
int32_t SimEngine::GetActiveCallId(Kit::CString& callId) {
  if (record_.callStatus == 0 || !activeItem_) return 0;
  callId = "call-" + std::to_string(activeItem_->number);
  return 1;
}

Kit::CString SimEngine::GetCurrentMeetingID() {
  return record_.callStatus != 0 && activeItem_ ? activeItem_->meetingId : Kit::CString();
}

bool SimEngine::HasPrescheduleMeeting() { return meetingHelper_->GetMeetingCount() > 0; }

Kit::CString SimEngine::GetJoinMeetingURL(int64_t meetingNumber) {
  return meetingNumber > 0 ? scenario_.domain + "/j/" + std::to_string(meetingNumber) : Kit::CString();
}

Kit::CString SimEngine::GetMeetingInvitationURL(int64_t meetingNumber) {
  return meetingNumber > 0 ? scenario_.domain + "/invite/" + std::to_string(meetingNumber) : Kit::CString();
}

bool SimEngine::GetTeleConfInfo(Kit::CString& callInNumber, Kit::CString& h323Gateway, int32_t& phoneId,
                                int64_t& accessCode, Kit::CString& tollFreeNumber) {
  // A join under way is not enough here, unlike in GetActiveCallId. On false the output arguments
  // are left as they were.
  if (record_.callStatus != 2 || !activeItem_) return false;
  const ScenarioTelephony& t = scenario_.telephony;
  // The meeting's own call-in number goes before the scenario's general one; the gateway and the
  // toll-free number come from the scenario alone.
  callInNumber = activeItem_->callInNumber.empty() ? t.callInNumber : activeItem_->callInNumber;
  h323Gateway = t.h323Gateway;
  phoneId = activeItem_->phoneId;
  accessCode = activeItem_->number;
  tollFreeNumber = t.tollFreeNumber;
  return true;
}

// The engine keeps ownership. The pointer is good until the next successful beginJoin replaces the
// item, so callers should not hold it across meetings.
IMXMeetingItem* SimEngine::GetActiveMeetingItem() { return record_.callStatus != 0 ? activeItem_.get() : nullptr; }

bool SimEngine::GetEmailInvitationBody(const Kit::CString& meetingId, Kit::CString& body) {
  // The id is looked up among the helper's meetings, not in activeItem_, so the id beginJoin makes
  // up for an unlisted meeting does not by itself make it findable here.
  SimMeetingItem* item = meetingHelper_->findById(meetingId);
  if (!item) return false;
  body = "Join " + item->topic + ": " + GetJoinMeetingURL(item->number);
  return true;
}

bool SimEngine::GetEmailInvitationTitle(const Kit::CString& meetingId, Kit::CString& title) {
  SimMeetingItem* item = meetingHelper_->findById(meetingId);
  if (!item) return false;
  title = "Invitation: " + item->topic;
  return true;
}

bool SimEngine::GetJoinURL(const Kit::CString& meetingId, Kit::CString& url) {
  SimMeetingItem* item = meetingHelper_->findById(meetingId);
  if (!item) return false;
  url = GetJoinMeetingURL(item->number);
  return true;
}

// A phone call-out rings for the number's ringMs and ends as the scenario says: joined (answered,
// then in the meeting), hung up (answered, then the called person hangs up), busy, not available,
// failed, timed out, not answered or blocked. Every status reaches the room as IPC event 22.
bool SimEngine::InviteCallOutUser(const Kit::CString& phoneNumber, const Kit::CString&, int32_t, bool) {
  if (record_.callStatus != 2 || phoneNumber.empty()) return false;
  record_.callOuts.push_back(phoneNumber);
  // A number the scenario does not list joins, with 3000 ms of ringing: calling at 0, ringing at
  // 1500, answered at 3000, joined at 3500.
  ScenarioCallOutcome call{"joined", 3000};
  bool cancelFails = false;
  std::optional<int32_t> strayStatus;
  // The loop runs to the end, so the last entry wins if a number is listed twice.
  for (const auto& phone : scenario_.phoneNumbers) {
    if (phone.number == phoneNumber) {
      call = phone.call;
      cancelFails = phone.cancelFails;
      strayStatus = phone.strayStatus;
    }
  }
  // Calls are told apart by this id and not by phone number, so the late statuses of an ended call
  // can't pass for those of a new call to the same number.
  const uint64_t id = ++nextCallOut_;
  activeCallOuts_.insert(id);
  if (cancelFails) cancelFailingCallOuts_.insert(id);
  LOG_INFO_LINE << "[SimEngine] calling out to " << phoneNumber << ", it will end " << call.outcome;
  // Builds the task for one status. A status with ends set removes the id, after which nothing
  // more is sent for this call. The number is copied into the task because the caller's string may
  // be gone when it runs.
  auto status = [this, id, number = std::string(phoneNumber)](int32_t value, bool ends) {
    return [this, id, value, ends, number](IMXPTAppSink& sink) {
      if (!activeCallOuts_.count(id)) return;  // cancelled, or the meeting ended
      if (ends) {
        activeCallOuts_.erase(id);
        cancelFailingCallOuts_.erase(id);
      }
      // The phone is in the meeting: the conference's window shows it as it tells the room.
      if (value == kCallOutJoined && callOutFollower_) callOutFollower_(number);
      sink.SinkIPCEvent(kIPCCalloutStatus, value, nullptr);
    };
  };
  schedule(0, status(kCallOutCalling, false));
  schedule(call.ringMs / 2, status(kCallOutRinging, false));
  // The stray status falls between ringing and the outcome, at 2250 ms for a ringMs of 3000. It
  // does not end the call, so the real outcome still follows.
  if (strayStatus) schedule(call.ringMs * 3 / 4, status(*strayStatus, false));
  if (call.outcome == "joined" || call.outcome == "hungUp") {
    schedule(call.ringMs, status(kCallOutAnswered, false));
    // Only this second status ends the call. Were the answered one to end it, the id would be gone
    // and the joined or hung-up status would be swallowed.
    schedule(call.ringMs + kCallOutJoinMs, status(call.outcome == "joined" ? kCallOutJoined : kCallOutHungUp, true));
  } else {
    // An outcome with no match in this chain is reported as failed.
    const int32_t end = call.outcome == "busy"                 ? kCallOutBusy
                        : call.outcome == "notAvailable"       ? kCallOutNotAvailable
                        : call.outcome == "noAnswer"           ? kCallOutNoAnswer
                        : call.outcome == "timedOut"           ? kCallOutTimedOut
                        : call.outcome == "blockedNoHost"      ? kCallOutBlockedNoHost
                        : call.outcome == "blockedHighRate"    ? kCallOutBlockedHighRate
                        : call.outcome == "blockedTooFrequent" ? kCallOutBlockedTooFrequent
                                                               : kCallOutFailed;
    schedule(call.ringMs, status(end, true));
  }
  return true;
}

// The service reports at once that it began the cancel and that it is done; a call whose number the
// scenario marks as failing the cancel is reported as such and goes on ringing to its outcome. Both
// statuses come in the same turn: the statuses name no call, so a late one would end the next call.
bool SimEngine::CancelCallOut() {
  if (activeCallOuts_.empty()) return false;
  bool fails = false;
  // The statuses name no call, so there is one answer for all the active calls: a single one
  // marked as failing makes the whole cancel fail, and all of them go on.
  for (const uint64_t id : activeCallOuts_) fails = fails || cancelFailingCallOuts_.count(id) > 0;
  if (!fails) {
    // Dropping the ids silences the statuses already scheduled, so no ringing or answered follows
    // the cancelled status.
    activeCallOuts_.clear();
    cancelFailingCallOuts_.clear();
  }
  schedule(0, [fails](IMXPTAppSink& sink) {
    sink.SinkIPCEvent(kIPCCalloutStatus, kCallOutCancelBegun, nullptr);
    sink.SinkIPCEvent(kIPCCalloutStatus, fails ? kCallOutCancelFailed : kCallOutCancelled, nullptr);
  });
  return true;
}

// --- Messenger calls and invitations ---

namespace {

// An invitation is identified by meeting number and sender together, so two people inviting into
// the same meeting stay separate. Returns the list's end when there is no match.
std::vector<InvitationItem>::iterator findInvitation(std::vector<InvitationItem>& list, const InvitationItem& item) {
  return std::find_if(list.begin(), list.end(), [&](const InvitationItem& i) {
    return i.meetingNumber == item.meetingNumber && i.senderJid == item.senderJid;
  });
}

}  // namespace

int32_t SimEngine::InviteBuddyByJID(const Kit::CString& jid, const Kit::CString& messageTemplate, int32_t kind) {
  if (!buddyHelper_->findContact(jid)) return kRefused;
  // With no call under way the invitation starts a new meeting, and a kind that
  // StartGroupCallByJIDs does not take is refused there.
  if (record_.callStatus == 0) return StartGroupCallByJIDs({jid}, {}, messageTemplate, 0, kind);
  return kAccepted;
}

int32_t SimEngine::InviteBuddy(IMVXBuddyItem* buddy, const Kit::CString& messageTemplate, int32_t kind) {
  // The pointer is checked against the helper's own buddies before it is used, so a stale or
  // foreign one is refused without being dereferenced here.
  if (!buddy || !buddyHelper_->owns(buddy)) return kRefused;
  return InviteBuddyByJID(buddy->GetJid(), messageTemplate, kind);
}

int32_t SimEngine::InviteBuddyToScreenShare(IMVXBuddyItem* buddy, const Kit::CString& messageTemplate) {
  return InviteBuddy(buddy, messageTemplate, 2);
}

int32_t SimEngine::AcceptVideoCall(const InvitationItem& item, const Kit::CString&, int32_t) {
  auto it = findInvitation(invitations_, item);
  if (it == invitations_.end()) return kRefused;
  // Copied first, because the erase below invalidates the iterator and the join still needs the
  // number and password. The invitation is used up even when the join is then refused.
  const InvitationItem accepted = *it;
  invitations_.erase(it);
  int32_t error = 0;
  return beginJoin(error, accepted.meetingNumber, scenario_.shortName(), accepted.password) ? kAccepted : kRefused;
}

int32_t SimEngine::DeclineVideoCall(const InvitationItem& item, const Kit::CString&) {
  auto it = findInvitation(invitations_, item);
  if (it == invitations_.end()) return kRefused;
  record_.declinedCalls.emplace_back(it->meetingNumber, it->senderJid);
  invitations_.erase(it);
  return kAccepted;
}

int32_t SimEngine::HangupVideoCall(const InvitationItem& item, const Kit::CString&) {
  // Compared with activeItem_ and not with activeMeetingNumber, which is set only when the meeting
  // is ready; this way a call can also be hung up while it is still joining.
  if (record_.callStatus == 0 || !activeItem_ || activeItem_->number != item.meetingNumber) return kRefused;
  leaveMeeting();
  return kAccepted;
}

int32_t SimEngine::AcceptScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) {
  return AcceptVideoCall(item, messageTemplate, 0);
}

int32_t SimEngine::DeclineScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) {
  return DeclineVideoCall(item, messageTemplate);
}

int32_t SimEngine::HangupScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) {
  return HangupVideoCall(item, messageTemplate);
}

int32_t SimEngine::JoinGroupCall(const InvitationItem& item) { return AcceptVideoCall(item, "", 0); }

int32_t SimEngine::StartGroupCallByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>&,
                                        const Kit::CString&, int32_t, int32_t kind) {
  if (kind != 3 && kind != 4 && kind != 6 && kind != 1 && kind != 2) return kRefused;
  // All contacts are checked before anything starts, so one unknown contact refuses the whole call
  // and leaves the state unchanged.
  for (const auto& jid : jids) {
    if (!buddyHelper_->findContact(jid)) return kRefused;
  }
  // The room's own meeting is used if the scenario has one. Otherwise the counter gives a fresh
  // number: a counter at 0 yields 8100000001.
  const int64_t number =
      scenario_.roomMeetingId > 0 ? scenario_.roomMeetingId : kInstantMeetingBase + static_cast<int64_t>(++counter_);
  int32_t error = 0;
  if (!beginJoin(error, number, scenario_.shortName(), "")) return kRefused;
  // Has to come after beginJoin, which creates the item; set earlier, the bits would land on the
  // previous meeting's item or on a null pointer.
  if (kind == kGroupAudioCall) activeItem_->scheduleOption |= kPhoneCallOutOptions;
  return kAccepted;
}

int32_t SimEngine::StartGroupCall(const std::vector<IMVXBuddyItem*>& buddies, const std::vector<Kit::CString>& emails,
                                  const Kit::CString& messageTemplate, int32_t kind) {
  std::vector<Kit::CString> jids;
  for (IMVXBuddyItem* buddy : buddies) {
    // One bad entry refuses the whole call before any meeting is started.
    if (!buddy || !buddyHelper_->owns(buddy)) return kRefused;
    jids.push_back(buddy->GetJid());
  }
  return StartGroupCallByJIDs(jids, emails, messageTemplate, 0, kind);
}

int32_t SimEngine::InviteBuddiesToConfByJIDs(const std::vector<Kit::CString>& jids,
                                             const std::vector<Kit::CString>& emails, const Kit::CString&,
                                             int64_t meetingNumber, const Kit::CString&, const Kit::CString&) {
  // Meeting number 0 is the meeting in progress.
  if (record_.callStatus != 2 || (meetingNumber != 0 && meetingNumber != record_.activeMeetingNumber)) return kRefused;
  if (jids.empty() && emails.empty()) return kRefused;
  for (const auto& jid : jids) {
    if (jid.empty()) continue;
    // Records the active number and not the argument, which may be 0; ProbeUserStatus looks for
    // the real number.
    record_.meetingInvitations.emplace_back(record_.activeMeetingNumber, jid);
    LOG_INFO_LINE << "[SimEngine] invited " << jid << " into meeting " << record_.activeMeetingNumber;
  }
  return kAccepted;
}

int32_t SimEngine::InviteBuddiesToConf(const std::vector<IMVXBuddyItem*>& buddies,
                                       const std::vector<Kit::CString>& emails, const Kit::CString& meetingId,
                                       int64_t meetingNumber, const Kit::CString& messageTemplate,
                                       const Kit::CString& extra) {
  std::vector<Kit::CString> jids;
  for (IMVXBuddyItem* buddy : buddies) {
    if (!buddy || !buddyHelper_->owns(buddy)) return kRefused;
    jids.push_back(buddy->GetJid());
  }
  return InviteBuddiesToConfByJIDs(jids, emails, meetingId, meetingNumber, messageTemplate, extra);
}

bool SimEngine::StartMeeting(int64_t meetingNumber) {
  // Only a listed meeting can be started. The empty password below skips beginJoin's comparison,
  // so a start works for a meeting that has a password.
  if (!meetingHelper_->find(meetingNumber)) return false;
  int32_t error = 0;
  return beginJoin(error, meetingNumber, scenario_.shortName(), "");
}

void SimEngine::StartScheduleConfirm(int64_t meetingNumber, bool join) {
  if (join) StartMeeting(meetingNumber);
}

// --- IKitConfMgrAPI ---

IKitAudioAPI* SimEngine::GetAudioAPI() { return audio_.get(); }
// One conference object serves as both context and status, just as one video object serves the
// video and capture card interfaces. Callers get plain pointers and own nothing.
IKitConfContext* SimEngine::GetConfContext() { return conference_.get(); }
IKitConfStatus* SimEngine::GetConfStatus() { return conference_.get(); }
IKitUser* SimEngine::GetUserByID(uint32_t userId) { return conference_->user(userId); }
IKitVideoAPI* SimEngine::GetVideoAPI() { return video_.get(); }
IKitCaptureCardAPI* SimEngine::GetCaptureCardAPI() { return video_.get(); }
IKitRecordAPI* SimEngine::GetRecordAPI() { return recording_.get(); }
// The room can start its video only with a camera to send, and not while the meeting's host keeps
// it stopped.
bool SimEngine::CanUnmuteMyVideo() { return video_->hasSelectedCamera() && conference_->meetingLetsRoomStartVideo(); }
void SimEngine::SetSilentModeCapability(bool supported) { conference_->setSilentModeCapability(supported); }

bool SimEngine::IsDualMonitorBlocked() { return video_->dualMonitorBlocked(); }

// Host control acts on the meeting behind the conference (the host's meeting window).
IKitUser* SimEngine::GetMySelf() { return conference_->user(SimConference::kRoomUserId); }
bool SimEngine::ClaimHost(const Kit::CSensitiveString& hostKey) { return conference_->claimHost(hostKey); }
bool SimEngine::EnableWaitingRoomOnEntry(bool enable) { return conference_->enableWaitingRoomOnEntry(enable); }
bool SimEngine::HandleConfCmd(int32_t command, uint32_t nodeId) { return conference_->handleCommand(command, nodeId); }

bool SimEngine::requestWebJoin(int64_t meetingNumber) {
  const SimMeetingItem* known = meetingHelper_->find(meetingNumber);
  if (!known) return false;
  // The room may answer long after the event: the item stays until the scenario is loaded again.
  webJoinItems_.push_back(std::make_unique<SimMeetingItem>(*known));
  SimMeetingItem* item = webJoinItems_.back().get();
  // The raw pointer stays valid while the vector grows, since growth moves the unique_ptrs and not
  // the items they hold.
  schedule(0, [item](IMXPTAppSink& sink) { sink.SinkIPCEvent(kIPCEventWebJoin, 0, item); });
  return true;
}

void SimEngine::requestWebStart(std::optional<int64_t> meetingNumber, bool launchNeedsUpdate) {
  // Without a number only the event goes out, and a start that is already waiting keeps its
  // meeting and its update flag.
  if (meetingNumber) {
    webStartMeeting_ = meetingNumber;
    webStartNeedsUpdate_ = launchNeedsUpdate;
  }
  schedule(0, [](IMXPTAppSink& sink) { sink.SinkIPCEvent(kIPCEventWebStartNoLogin, 0, nullptr); });
}

void SimEngine::requestWebStartUpdate() {
  schedule(0, [](IMXPTAppSink& sink) { sink.SinkIPCEvent(kIPCEventWebStartNeedsUpdate, 0, nullptr); });
}

// A start from the web waits for the sign-in it asked the room for.
bool SimEngine::NeedDoWebStart() { return webStartMeeting_.has_value() && record_.signedIn; }

// Gives 0 when the join began, kLaunchNeedsUpdate when the room must update first, and 1 when
// nothing is waiting, the room is not signed in or the start is refused.
int32_t SimEngine::LaunchCallForWebStart() {
  if (!NeedDoWebStart()) return 1;
  const int64_t number = *webStartMeeting_;
  // The waiting start is used up whatever comes next, so a second call returns 1 instead of
  // launching again. Before sign-in the check above returns first and the start is kept.
  webStartMeeting_.reset();
  // Reads and clears the flag in one step, so it can't carry over to the next web start.
  if (std::exchange(webStartNeedsUpdate_, false)) {
    LOG_INFO_LINE << "[SimEngine] the meeting " << number << " started from the web needs a newer room: update first";
    return kLaunchNeedsUpdate;
  }
  LOG_INFO_LINE << "[SimEngine] launching the meeting " << number << " started from the web";
  return StartMeeting(number) ? 0 : 1;
}

bool SimEngine::requestConferenceInvite() {
  if (record_.callStatus != 2) return false;
  // Shared ownership lets the task keep the content alive after this method returns. The sink gets
  // a plain pointer, so it must copy what it wants to keep beyond the event.
  auto content = std::make_shared<PTInviteBuddyContent_s>();
  content->meetingNumber = record_.activeMeetingNumber;
  if (const SimMeetingItem* item = meetingHelper_->find(record_.activeMeetingNumber))
    content->meetingId = item->meetingId;
  // The result names the conference's window; the host draws its meeting into the room's own windows.
  schedule(0, [content](IMXPTAppSink& sink) { sink.SinkIPCEvent(kIPCEventInviteBuddy, 0, content.get()); });
  return true;
}

void SimEngine::requestClaimHost(int32_t loginType) {
  schedule(0, [loginType](IMXPTAppSink& sink) { sink.SinkIPCEvent(kIPCEventClaimHost, loginType, nullptr); });
}

void SimEngine::requestBrowserLogout(int32_t loginType) {
  schedule(0, [loginType](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventLogoutWithBrowser, loginType); });
}

void SimEngine::requestProxyCredentials(const std::string& host, uint32_t port, const std::string& description) {
  // Host and description are captured by value, because the task runs after the caller's
  // references may have ended.
  schedule(0, [host, port, description](IMXPTAppSink& sink) {
    sink.PromptToInputUserNamePasswordForProxyServer(host, port, description);
  });
}

void SimEngine::UserInputUsernamePasswordForProxy(const Kit::CString& host, int32_t port, const Kit::CString& userName,
                                                  const Kit::CSensitiveString& password, bool cancel) {
  // A cancelled prompt is recorded too, told apart by its cancel flag.
  record_.proxyAnswers.push_back(SimRecord::ProxyAnswer{host, port, userName, password, cancel});
}

void SimEngine::requestRecordingConversion(const std::string& paths, int64_t fileID) {
  schedule(0, [paths, fileID](IMXPTAppSink& sink) { sink.SinkStartRecConverter(paths, fileID); });
}

}  // namespace engine::sim
