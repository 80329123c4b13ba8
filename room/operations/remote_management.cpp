/*
 * Carries out the commands the web portal sends to the room (join, invite, schedule, cancel,
 * automatic login, restart and others) through the host, and answers those that carry a request
 * ID. The engine's callbacks pass what arrives to the intake. A command that is to be answered
 * keeps its ID in a slot for its kind, and sendResponse empties that slot, so whichever outcome
 * comes first is the one the portal hears. Outcomes often come later, from conference
 * notifications, calendar results or the daemon. Calls that must wait are stored as functions and
 * run from main-queue timers. The account password check runs on a background thread and posts its
 * answer back to the main queue.
 */
#include "room/operations/remote_management.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/system/application_support.h"
#include "room/core/adapters/objects/remote_meeting_request.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/remote_management_host.h"
#include "room/operations/stored_back_off.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

using room::operations::JRWebDeviceSetting;

constexpr int32_t kTriggerWeb = 1;
// Lies between a conference event and the waiting join or invite it sets off, so the stored call
// runs in a later turn of the main queue and not inside the event's own handler.
constexpr auto kDeferredCallDelay = std::chrono::milliseconds(100);
// Gives doRestartJR time to return to the main queue before the application is ended.
constexpr auto kTerminateDelay = std::chrono::milliseconds(10);
// The portal's password file holds one scrambled password: a few dozen bytes. Anything far larger
// is not one and is not written.
constexpr size_t kMaxPasswordFileBytes = 4096;
// After a wrong password the next check waits, twice as long after each further wrong one in a row, up
// to about a minute: guessing the room's account password through the portal goes slowly, and the
// system's failure delay is spent off the main queue besides.
constexpr auto kFirstPasswordWait = std::chrono::seconds(2);
constexpr auto kLongestPasswordWait = std::chrono::seconds(64);
// The wrong passwords in a row and the end of the wait they earned are kept in the room's settings:
// starting the room again starts neither again. More than this many count as this many.
constexpr int32_t kMostWrongPasswordsKept = 1000;

// Built at the first use and shared by the restore at the start and the store after each check, so
// both work on the same two settings keys and the same limits.
const room::operations::StoredBackOff& keptPasswordBackOff() {
  static const room::operations::StoredBackOff kept("PortalWrongPasswords", "PortalPasswordCheckWaitEnd",
                                                    "JRRemoteManagementHelper", "wrong passwords",
                                                    kMostWrongPasswordsKept, kLongestPasswordWait);
  return kept;
}

const char* const kJoinLeftBeforeReady = "conference left before it was ready";

// May be null: the callers test it and go on without the usage event.
room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

// May be null: sendResponse tests it, and with no adapter the answer is dropped although the ID
// has been used up.
JPPTAppHelperAdapter* appHelper() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

// Reads the conference code out of a notification. A missing entry, one that is not a number, or
// one outside the int32_t range gives nullopt and not a cut-off value; the fail and end handlers
// then ignore the notification.
std::optional<int32_t> confParam(const platform::Notification& n) {
  auto it = n.userInfo.find(kNoti_Conf_Param);
  if (it == n.userInfo.end() || !it->second.isNumber()) return std::nullopt;
  const int64_t v = it->second.asInt();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Makes an optional text from the portal fit for a log line; a missing one is shown as an empty
// text.
std::string shown(const std::optional<std::string>& text) { return platform::printableText(text.value_or("")); }

}  // namespace

// The observers registered here capture this object, so cleanup must remove them before it goes
// away; the destructor sees to that.
JRRemoteManagementHelper::JRRemoteManagementHelper(room::operations::JRRemoteManagementHost& host)
    : host_(host),
      intake_(host, *this),
      portalLog_(std::make_shared<logging::LogAccount>(kPortalLogBurstBytes, kPortalLogBytesPerSecond),
                 "[JRRemoteManagementHelper onWebRemoteControlRequest:], ", "lines that the portal's requests set off",
                 "") {
  initNotifications();
  restorePasswordBackOff();
}

// Brings back the count and the wait of an earlier run, so restarting the room gives no fresh set
// of quick guesses. The count is restored even when the wait is over, and the next wrong password
// then continues the doubling from there.
void JRRemoteManagementHelper::restorePasswordBackOff() {
  const room::operations::StoredBackOff::Kept kept = keptPasswordBackOff().restore();
  wrongPasswords_ = kept.count;
  if (kept.wait.count() <= 0) return;
  // The time left becomes a deadline on the monotonic clock, the one requestSetOSAutoLogin
  // compares with, so a change of the wall clock during this run neither shortens nor lengthens
  // the wait.
  nextPasswordCheck_ = platform::clock().monotonic() + kept.wait;
  LOG_INFO_LINE << "[JRRemoteManagementHelper] " << wrongPasswords_
                << " wrong passwords in a row from before the start, the next check in "
                << std::chrono::ceil<std::chrono::seconds>(kept.wait).count() << " s";
}

JRRemoteManagementHelper::~JRRemoteManagementHelper() { cleanup(); }

// Creation of the conference window lets a waiting join go ahead; failure and end carry a code and
// settle a join that is still unanswered.
void JRRemoteManagementHelper::initNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_ConferenceUIDidCreate,
                     [this](const platform::Notification&) { onConfInstanceDidCreated(); });
  center.addObserver(this, kNoti_Conf_Fail,
                     [this](const platform::Notification& n) { confFailedNotification(confParam(n)); });
  center.addObserver(this, kNoti_Conf_End,
                     [this](const platform::Notification& n) { confEndedNotification(confParam(n)); });
}

// Drops every pending command without answering it and stops the timers. It may run twice, once by
// a direct call and again from the destructor, so each step must stand being repeated. Only the
// constructor registers the observers, so after this call the object no longer hears of
// conferences.
void JRRemoteManagementHelper::cleanup() {
  LOG_INFO_LINE << "[JRRemoteManagementHelper cleanup]";
  // With the IDs gone first, an outcome reported during the rest of the cleanup finds nothing to
  // answer in sendResponse.
  for (Kind kind :
       {Kind::join, Kind::schedule, Kind::cancel, Kind::invite, Kind::setAutoLogin, Kind::disableAutoLogin}) {
    requestIDFor(kind).reset();
  }
  lastRemoteMeetingRequest_.reset();
  joinInvocation_ = nullptr;
  inviteInvocation_ = nullptr;
  needJoin_ = false;
  needInvite_ = false;
  joinTimer_.cancel();
  inviteTimer_.cancel();
  terminateTimer_.cancel();
  restartTimers_.clear();
  // A check under way is waited for (the system's check cannot be stopped part way); its answer is
  // dropped.
  passwordCheck_.cancel();
  // Cleared by hand, because onPasswordChecked, which does it otherwise, does not run for a
  // dropped answer.
  checkingPassword_ = false;
  daemonVerdictLook_.cancel();
  waitingForDaemonVerdict_ = nullptr;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- The engine's callbacks ----

void JRRemoteManagementHelper::onUpdateInfo2WebFinished(uint32_t result) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper onUpdateInfo2WebFinished:], result = " << result;
}

// Like the other profile callbacks, this passes its arguments on unchanged; the intake decides
// what they mean.
void JRRemoteManagementHelper::onWebProfileAmendment(const std::string& text,
                                                     const MX_webservice::ProfileAmendment_s& amendment) {
  intake_.viroDizazare_NotifyEvent(text, amendment);
}

void JRRemoteManagementHelper::onWebRemoteControlRequest(const std::string& text,
                                                         const MX_webservice::RemoteControlRequest_s& request) {
  // Whoever can send the portal's requests (a service in a loop, long requests) writes within their
  // share, whatever the room's other parties write.
  const logging::ChargeScope charge(takePortalLogShare());
  intake_.viroDizazare_NotifyEvent(text, request);
}

std::shared_ptr<logging::LogAccount> JRRemoteManagementHelper::takePortalLogShare() { return portalLog_.take(); }

void JRRemoteManagementHelper::onWebPhoneIntegration(const std::string& text,
                                                     const MX_webservice::SipPhoneIntegration_s& integration,
                                                     const MX_webservice::CloudPBX& pbx) {
  intake_.viroDizazare_NotifyEvent(text, integration, pbx);
}

void JRRemoteManagementHelper::onWebRoomProfileTemplates(
    const std::vector<MX_webservice::RoomProfileTemplate>& templates) {
  intake_.onRoomProfileUpdate(templates);
}

// ---- Answers ----

std::optional<std::string>& JRRemoteManagementHelper::requestIDFor(Kind kind) {
  // One slot for each kind. No value means nothing awaits an answer; an empty string means a
  // command is under way for which the portal wants none. sendResponse treats the two differently,
  // so they must not be merged.
  switch (kind) {
    case Kind::join:
      return requestIDForSendingJoinMeetingResponse_;
    case Kind::schedule:
      return requestIDForSendingScheduleMeetingResponse_;
    case Kind::cancel:
      return requestIDForSendingCancelMeetingResponse_;
    case Kind::invite:
      return requestIDForSendingInviteContactResponse_;
    case Kind::setAutoLogin:
      return requestIDForSetOSAutoLoginResponse_;
    case Kind::disableAutoLogin:
      // Leaves the switch for the return below it, so that each path of the function returns a
      // reference.
      break;
  }
  return requestIDForDisableOSAutoLoginResponse_;
}

// Replaces whatever the slot held. If a second join arrives while the first is unanswered, later
// outcomes are answered under the second ID and the first gets no answer.
void JRRemoteManagementHelper::keepRequestID(Kind kind, const std::string& requestID) {
  requestIDFor(kind) = requestID;
}

// Answers one request without disturbing another of the same kind. With "A" pending and "B"
// refused, the slot is set to "B", sendResponse sends under "B" and empties it, and then "A" is
// put back. If nothing was pending, the slot ends up empty again.
void JRRemoteManagementHelper::sendResponseTo(Kind kind, const std::string& requestID, int32_t code,
                                              const std::string& message, const JRRemoteMeetingRequest* meeting) {
  std::optional<std::string> pending = std::exchange(requestIDFor(kind), requestID);
  sendResponse(kind, code, message, 0, meeting);
  requestIDFor(kind) = std::move(pending);
}

// Empty outside a meeting, so an answer does not carry the number of a meeting the room is not in.
std::string JRRemoteManagementHelper::currentMeetingNumber() const {
  return host_.isInMeeting() ? host_.meetingWindowMeetingNumber() : std::string();
}

// Sends the answer for the pending request of this kind and ends it. Callers may report any
// outcome without asking whether someone waits: once a join has been answered with success at
// ready, the later end of that conference calls here again, finds no ID and sends nothing.
void JRRemoteManagementHelper::sendResponse(Kind kind, int32_t code, const std::string& message, int32_t errorCode,
                                            const JRRemoteMeetingRequest* meeting) {
  std::optional<std::string>& kept = requestIDFor(kind);
  if (!kept) return;
  // Copied before the reset, since `kept` refers to the slot itself. The slot is emptied before
  // the adapter is called, so an outcome reported during that call cannot be answered a second
  // time.
  const std::string requestID = *kept;
  kept.reset();
  JPPTAppHelperAdapter* app = appHelper();
  if (requestID.empty()) {
    // The portal asked for no answer: the adapter notes the answer it was not asked for and sends
    // nothing, so the log shows the command was carried out unanswered.
    if (!app) return;
    // Calendar answers describe a meeting request, which has its own adapter call; the other kinds
    // take a meeting number.
    if (kind == Kind::schedule || kind == Kind::cancel) {
      app->sendRemoteControlResponseRemoteMeetingRequest(requestID, meeting, code, message, errorCode);
    } else {
      app->sendRemoteControlResponse(requestID, currentMeetingNumber(), code, message, errorCode);
    }
    // Returning here also skips the usage events of the automatic-login kinds below: they are
    // recorded just for commands that came with an ID.
    return;
  }
  switch (kind) {
    case Kind::join:
    case Kind::invite: {
      // Read once, so the log line and the answer name the same meeting.
      const std::string number = currentMeetingNumber();
      LOG_INFO_LINE << "[JRRemoteManagementHelper sendResponse], requestID = " << platform::printableText(requestID)
                    << ", meetingNumber = " << number << ", resCode = " << code << ", resMsg = " << message
                    << ", errorCode = " << errorCode;
      if (app) app->sendRemoteControlResponse(requestID, number, code, message, errorCode);
      break;
    }
    case Kind::schedule:
    case Kind::cancel:
      LOG_INFO_LINE << "[JRRemoteManagementHelper sendResponse], requestID = " << platform::printableText(requestID)
                    << ", meetingNumber = " << shown(meeting ? meeting->meetingNumber : std::nullopt)
                    << ", meetingName = " << shown(meeting ? meeting->meetingName : std::nullopt)
                    << ", resCode = " << code << ", resMsg = " << message << ", errorCode = " << errorCode;
      if (app) app->sendRemoteControlResponseRemoteMeetingRequest(requestID, meeting, code, message, errorCode);
      break;
    case Kind::setAutoLogin:
    case Kind::disableAutoLogin: {
      LOG_INFO_LINE << "[JRRemoteManagementHelper sendResponse], requestID = " << platform::printableText(requestID)
                    << ", resCode = " << code << ", resMsg = " << message << ", errorCode = " << errorCode;
      // Automatic login has nothing to do with a meeting, so the number stays empty even while the
      // room is in one.
      if (app) app->sendRemoteControlResponse(requestID, "", code, message, errorCode);
      if (auto* u = usage()) {
        const bool set = kind == Kind::setAutoLogin;
        // Any code other than success counts as a failure in the usage events, a busy refusal
        // included.
        if (code == kResultSuccess) {
          set ? u->LogSetOSAutoLoginSuccess(code, message, kTriggerWeb)
              : u->LogDisableOSAutoLoginSuccess(code, message, kTriggerWeb);
        } else {
          set ? u->LogSetOSAutoLoginFailed(code, message, kTriggerWeb)
              : u->LogDisableOSAutoLoginFailed(code, message, kTriggerWeb);
        }
      }
      break;
    }
  }
}

// ---- Join meeting ----

void JRRemoteManagementHelper::requestJoinMeeting(uint64_t meetingNumber, const Kit::CSensitiveString& password,
                                                  bool forceAccept, const std::string& requestID) {
  // The password appears in the log by its length alone.
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestJoinMeeting], meetingNumber = " << meetingNumber
                << ", password length = " << password.size() << ", forceAccept = " << forceAccept
                << ", requestID = " << platform::printableText(requestID);
  // Kept before the busy test, because sendResponse takes the ID from the slot and would otherwise
  // drop the refusal.
  keepRequestID(Kind::join, requestID);
  // The three states are read once, so the test, the log line and the text of the answer agree
  // with each other.
  const bool inMeeting = host_.isEnteringOrEnteredMeeting();
  const bool sharing = host_.isAirPlayClientConnected();
  const bool sipCall = host_.isSIPCallingOrInCall();
  // A forced join skips this test and goes ahead even though the room is busy; a current meeting
  // is then left first, in joinMeetingWithNumber or startInstantMeeting.
  if (!forceAccept && (inMeeting || sharing || sipCall)) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestJoinMeeting] ignore join meeting request because jr is busy, "
                     "isInMeeting = "
                  << inMeeting << ", isSipCallingOrInCall = " << sipCall << ", isDirazarSharing = " << sharing;
    // When several states hold, a meeting is named before a share and a share before a call: with
    // both a share and a call the portal reads "jr is in a share".
    const char* text = inMeeting ? "jr is in a meeting" : sharing ? "jr is in a share" : "jr is in a sip call";
    sendResponse(Kind::join, kResultBusy, text);
    return;
  }
  // Number 0 asks for a new instant meeting. On neither path does success get its answer here: it
  // comes from notifyOnConfReady once the conference is ready.
  if (meetingNumber != 0) {
    joinMeetingWithNumber(meetingNumber, password);
    if (auto* u = usage()) u->LogJoinMeeting(std::to_string(meetingNumber), kTriggerWeb);
  } else {
    startInstantMeeting();
    if (auto* u = usage()) u->LogStartMeetNow(0, "0", kTriggerWeb);
  }
}

// Joins at once when the room is free; otherwise stores the join and leaves the current meeting
// first. In the second case true means just that the join is waiting; a failure shows up later as
// an answer to the portal.
bool JRRemoteManagementHelper::joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) {
  if (!host_.isInMeeting()) return involeJoinMeetingWithNumber(meetingNumber, password);
  // The join waits before the room leaves: the meeting window may report the leave while it is asked,
  // and that leave is the way to the new meeting, not the end of this request.
  createJoinInvocation([this, meetingNumber, password] { involeJoinMeetingWithNumber(meetingNumber, password); });
  host_.forceLeavingCurrentConference();
  return true;
}

// Follows the same two paths as joinMeetingWithNumber and shares its single waiting slot, so a
// waiting join and a waiting instant meeting replace one another.
bool JRRemoteManagementHelper::startInstantMeeting() {
  if (!host_.isInMeeting()) return invokeStartInstantMeeting();
  createJoinInvocation([this] { invokeStartInstantMeeting(); });
  host_.forceLeavingCurrentConference();
  return true;
}

// A refusal by the host is answered at once. When the host accepts, the ID stays in its slot until
// the conference is ready, fails, ends or is left.
bool JRRemoteManagementHelper::involeJoinMeetingWithNumber(uint64_t meetingNumber,
                                                           const Kit::CSensitiveString& password) {
  const bool ok = host_.joinMeetingWithNumber(meetingNumber, password);
  if (ok) {
    host_.goingToBeNormalMeetingAndSwitchUI(true, true, false);
  } else {
    sendResponse(Kind::join, kResultFailed, "join meeting failed");
  }
  return ok;
}

// The counterpart for an instant meeting. It too answers under the join kind, since
// requestJoinMeeting kept the ID there.
bool JRRemoteManagementHelper::invokeStartInstantMeeting() {
  const bool ok = host_.startInstantMeeting();
  if (ok) {
    host_.goingToBeNormalMeetingAndSwitchUI(true, true, true);
  } else {
    sendResponse(Kind::join, kResultFailed, "start meeting failed");
  }
  return ok;
}

// Holds one call; a newer one replaces it. The flag does more than mark the call: while it is set,
// notifyOnConfLeave takes a leave as the way to the new meeting and does not fail the request.
void JRRemoteManagementHelper::createJoinInvocation(std::function<void()> call) {
  joinInvocation_ = std::move(call);
  needJoin_ = true;
}

// Conferences created with no join waiting are ignored. If the event comes twice before the delay
// is over, the stored call still runs once, since executeJoinInvocation clears the flag.
void JRRemoteManagementHelper::onConfInstanceDidCreated() {
  if (!needJoin_) return;
  joinTimer_ = platform::mainQueue().scheduleAfter(kDeferredCallDelay, [this] { executeJoinInvocation(); });
}

void JRRemoteManagementHelper::executeJoinInvocation() {
  if (!needJoin_) return;
  // Moved out and cleared before it runs, so whatever the host reports back during the call sees
  // no waiting join, and a join stored meanwhile is not wiped out afterwards.
  auto call = std::move(joinInvocation_);
  joinInvocation_ = nullptr;
  needJoin_ = false;
  if (call) call();
}

// ---- Conference outcome ----

void JRRemoteManagementHelper::notifyOnConfReady() {
  // A waiting invite goes out shortly after the conference is ready. It is answered by
  // invokeInviteContacts under its own ID, apart from the join answer below.
  if (needInvite_) {
    inviteTimer_ = platform::mainQueue().scheduleAfter(kDeferredCallDelay, [this] { executeInviteInvocation(); });
  }
  // Does nothing when no join is pending, as for a meeting started from the room itself.
  sendResponse(Kind::join, kResultSuccess, "success");
}

// Ends a pending join with the conference's code. An invite that waited for this conference can no
// longer be sent, so it is dropped and answered too, without the code.
void JRRemoteManagementHelper::confFailedNotification(const std::optional<int32_t>& code) {
  if (!code) return;
  sendResponse(Kind::join, kResultFailed, "conference failed", *code);
  if (needInvite_) {
    // Cleared before the answer, so a timer already set by notifyOnConfReady finds nothing to run.
    resetInviteInvocation();
    sendResponse(Kind::invite, kResultFailed, "start meeting failed");
  }
}

// Reaches the portal just when the conference ends with its join still unanswered. A waiting
// invite is left alone here; notifyOnConfLeave and confFailedNotification deal with it.
void JRRemoteManagementHelper::confEndedNotification(const std::optional<int32_t>& code) {
  if (!code) return;
  sendResponse(Kind::join, kResultFailed, "conference ended", *code);
}

// What a leave means depends on what waits. With a waiting invite, the meeting meant for it is
// gone and the invite fails. With a waiting join, the room is on its way to the new meeting and
// nothing is answered. With neither, a join still unanswered ends as failed.
void JRRemoteManagementHelper::notifyOnConfLeave() {
  if (needInvite_) {
    resetInviteInvocation();
    sendResponse(Kind::invite, kResultFailed, "start meeting failed");
  } else if (!needJoin_) {
    sendResponse(Kind::join, kResultFailed, kJoinLeftBeforeReady);
  }
}

// ---- Invite contacts ----

void JRRemoteManagementHelper::requestInviteContact(const std::vector<std::string>& userIDs,
                                                    const std::string& requestID) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestInviteContact], count = " << userIDs.size()
                << ", requestID = " << platform::printableText(requestID);
  // Kept first, so the refusal of an empty list below has an ID to be sent under.
  keepRequestID(Kind::invite, requestID);
  if (userIDs.empty()) {
    sendResponse(Kind::invite, kResultFailed, "please send at least one contact");
    return;
  }
  startInstantMeetingAndInvite(userIDs);
  if (auto* u = usage()) u->LogStartMeetNow(0, std::to_string(userIDs.size()), kTriggerWeb);
}

// In a running meeting the contacts are invited at once. Otherwise the invite waits for
// notifyOnConfReady, and a meeting is started unless the room is already entering one, which then
// serves for the invite.
void JRRemoteManagementHelper::startInstantMeetingAndInvite(const std::vector<std::string>& userIDs) {
  if (host_.isMeetingInProgress()) {
    invokeInviteContacts(userIDs);
    return;
  }
  if (!host_.isEnteringMeeting()) host_.startInstantMeetingForInvitation();
  // The list is captured by value: the call runs after this function has returned, when the
  // caller's list may be gone.
  createInviteInvocation([this, userIDs] { invokeInviteContacts(userIDs); });
}

// Holds one invite; a newer one replaces it, just as the newer request ID replaces the older in
// its slot.
void JRRemoteManagementHelper::createInviteInvocation(std::function<void()> call) {
  inviteInvocation_ = std::move(call);
  needInvite_ = true;
}

void JRRemoteManagementHelper::executeInviteInvocation() {
  if (!needInvite_) return;
  // Moved out before the reset, which would otherwise discard the function about to be run.
  auto call = std::move(inviteInvocation_);
  resetInviteInvocation();
  if (call) call();
}

void JRRemoteManagementHelper::resetInviteInvocation() {
  inviteInvocation_ = nullptr;
  needInvite_ = false;
}

// Empty IDs are skipped. The success sent afterwards says that the invitations were handed to the
// host, not that anyone answered them.
void JRRemoteManagementHelper::invokeInviteContacts(const std::vector<std::string>& userIDs) {
  for (const std::string& id : userIDs) {
    if (!id.empty()) host_.startVideoWithUserById(id);
  }
  sendResponse(Kind::invite, kResultSuccess, "success");
}

// ---- Schedule and cancel ----

bool JRRemoteManagementHelper::acceptMeetingRequest(Kind kind, const JRRemoteMeetingRequest& request,
                                                    const std::string& requestID) {
  // A refused request is answered under its own ID; the ID of a request still on its way stays kept,
  // so its answer reaches the portal when it comes.
  const auto refuse = [&](int32_t code, const char* message) {
    // The refused request goes along so the answer can describe it; it is still owned by the
    // caller here.
    sendResponseTo(kind, requestID, code, message, &request);
    return false;
  };
  // A name, a positive start time and a positive duration are required of both kinds. The callers
  // rely on this when they cast the start time to an unsigned type.
  if (request.meetingName.value_or("").empty() || request.startTime <= 0 || request.duration <= 0) {
    return refuse(kResultFailed, "input parameter is invalid");
  }
  // Schedule and cancel share one place for the request under way, so either blocks the other. An
  // expired request no longer blocks and is replaced when the new one has been started, so a
  // result that does not come cannot hold up the portal for good.
  if (lastRemoteMeetingRequest_ && !lastRemoteMeetingRequest_->isRequestExpired()) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper] the last meeting request has not returned, type = "
                  << lastRemoteMeetingRequest_->requestType
                  << ", name = " << shown(lastRemoteMeetingRequest_->meetingName)
                  << ", startTime = " << lastRemoteMeetingRequest_->startTime;
    return refuse(kResultBusy, "JR is busy");
  }
  // Reached by accepted requests alone; from here the caller must see to it that the ID is
  // answered.
  keepRequestID(kind, requestID);
  return true;
}

// Takes over the request. Once the host has started the work, it is kept in
// lastRemoteMeetingRequest_ for onScheduleMeetingResult; otherwise it is released when this
// function returns.
void JRRemoteManagementHelper::requestScheduleDovaMeeting(std::unique_ptr<JRRemoteMeetingRequest> request,
                                                          const std::string& requestID) {
  if (!request) return;
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestScheduleDovaMeeting], name = " << shown(request->meetingName)
                << ", startTime = " << request->startTime << ", duration = " << request->duration
                << ", password length = " << request->meetingPassword.value_or("").size()
                << ", options = " << request->options << ", requestID = " << platform::printableText(requestID);
  // On false the refusal has already been sent, so there is nothing left to answer.
  if (!acceptMeetingRequest(Kind::schedule, *request, requestID)) return;
  if (!host_.startScheduleDovaMeetingFromWeb(request->meetingName.value_or(""),
                                             static_cast<uint64_t>(request->startTime), request->duration,
                                             request->meetingPassword.value_or(""), request->options)) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestScheduleDovaMeeting] schedule meeting failed";
    // The request is moved away just on success, so the pointer is still good for this answer.
    sendResponse(Kind::schedule, kResultFailed, "schedule web meeting failed", 0, request.get());
    return;
  }
  // The type lets the result callbacks tell a schedule from a cancel, as both are kept in the same
  // place.
  request->requestType = JRRemoteMeetingRequest::kSchedule;
  lastRemoteMeetingRequest_ = std::move(request);
}

// Runs like requestScheduleDovaMeeting, with one more test: a busy calendar refuses the cancel
// before the host is asked to start it.
void JRRemoteManagementHelper::requestCancelMeeting(std::unique_ptr<JRRemoteMeetingRequest> request,
                                                    const std::string& requestID) {
  if (!request) return;
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestCancelMeeting], name = " << shown(request->meetingName)
                << ", meetingNumber = " << shown(request->meetingNumber) << ", startTime = " << request->startTime
                << ", duration = " << request->duration << ", requestID = " << platform::printableText(requestID);
  if (!acceptMeetingRequest(Kind::cancel, *request, requestID)) return;
  if (host_.isCalendarBusy()) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestCancelMeeting] calendar is busy";
    // acceptMeetingRequest has already kept the ID, so sendResponse both answers it and frees the
    // slot.
    sendResponse(Kind::cancel, kResultBusy, "JR calendar is busy", 0, request.get());
    return;
  }
  if (!host_.startCancelDovaMeetingFromWeb(request->meetingName.value_or(""), request->meetingNumber.value_or(""),
                                           static_cast<uint64_t>(request->startTime), request->duration)) {
    sendResponse(Kind::cancel, kResultFailed, "cancel calendar meeting failed", 0, request.get());
    return;
  }
  request->requestType = JRRemoteMeetingRequest::kCancel;
  lastRemoteMeetingRequest_ = std::move(request);
}

// Must be called with a request present: lastRemoteMeetingRequest_ is read without a test.
void JRRemoteManagementHelper::logTypeMismatch(const char* operation) const {
  LOG_INFO_LINE << "[JRRemoteManagementHelper " << operation
                << "] request type mismatch, type = " << lastRemoteMeetingRequest_->requestType
                << ", name = " << shown(lastRemoteMeetingRequest_->meetingName)
                << ", startTime = " << lastRemoteMeetingRequest_->startTime;
}

// The number arrives apart from the result. It is put into the kept request so that the success
// answer from onScheduleMeetingResult carries it.
void JRRemoteManagementHelper::onScheduleMeetingNumberReady(const std::string& meetingNumber) {
  if (!lastRemoteMeetingRequest_) return;
  if (lastRemoteMeetingRequest_->requestType == JRRemoteMeetingRequest::kSchedule) {
    lastRemoteMeetingRequest_->meetingNumber = meetingNumber;
  } else if (lastRemoteMeetingRequest_->requestType == JRRemoteMeetingRequest::kCancel) {
    logTypeMismatch("onScheduleMeetingNumberReady:");
  }
}

void JRRemoteManagementHelper::onScheduleMeetingResult(int32_t result) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper onScheduleMeetingResult:], result = " << result;
  if (lastRemoteMeetingRequest_ && lastRemoteMeetingRequest_->requestType == JRRemoteMeetingRequest::kCancel) {
    logTypeMismatch("onScheduleMeetingResult:");
    lastRemoteMeetingRequest_.reset();
    return;
  }
  // The pointer is null when no request is kept; the answer then has no meeting to describe, and
  // whether it is sent depends on the ID slot alone.
  if (result == 0) {
    sendResponse(Kind::schedule, kResultSuccess, "success", 0, lastRemoteMeetingRequest_.get());
  } else {
    // onScheduleMeetingNumberReady may have filled in a number already; it is blanked so the
    // failure does not name a meeting that was not scheduled.
    if (lastRemoteMeetingRequest_) lastRemoteMeetingRequest_->meetingNumber = std::string();
    sendResponse(Kind::schedule, kResultFailed, "schedule meeting failed", result, lastRemoteMeetingRequest_.get());
  }
  // Released after the answer, which reads the request through a plain pointer. This also opens
  // the way for the next schedule or cancel.
  lastRemoteMeetingRequest_.reset();
}

// Answers just when a cancel is the request under way; a result that comes with none kept, as
// after cleanup, ends here.
void JRRemoteManagementHelper::onCancelMeetingResult(int32_t result) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper onCancelMeetingResult:], result = " << result;
  if (!lastRemoteMeetingRequest_ || lastRemoteMeetingRequest_->requestType != JRRemoteMeetingRequest::kCancel) {
    if (lastRemoteMeetingRequest_) logTypeMismatch("onCancelMeetingResult:");
    lastRemoteMeetingRequest_.reset();
    return;
  }
  if (result == 0) {
    sendResponse(Kind::cancel, kResultSuccess, "success", 0, lastRemoteMeetingRequest_.get());
  } else {
    sendResponse(Kind::cancel, kResultFailed, "cancel meeting failed", result, lastRemoteMeetingRequest_.get());
  }
  lastRemoteMeetingRequest_.reset();
}

// ---- Automatic login ----

std::optional<std::string> JRRemoteManagementHelper::getKcpasswordFullPath() {
  // Without a support folder there is no path, and the callers then neither write nor delete a
  // password file. Otherwise the result has the form folder/application folder/kcpassword.
  const std::optional<std::string> folder = host_.applicationSupportFolder();
  if (!folder || folder->empty()) return std::nullopt;
  return *folder + "/" + platform::sys::kApplicationDataFolderName + "/kcpassword";
}

// Removes what stands at the path. A path with nothing there is normal and goes unlogged; a failed
// removal is logged and the caller carries on.
void JRRemoteManagementHelper::deleteFileAtPath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return;
  struct stat st {};
  // lstat looks at the entry itself, and unlink likewise removes a link and not the file it points
  // to. With stat, a link whose target is missing would seem absent and stay in place.
  if (::lstat(path->c_str(), &st) != 0) return;
  if (::unlink(path->c_str()) != 0) {
    LOG_WARNING_LINE << "[JRRemoteManagementHelper deleteFileAtPath:] cannot remove " << *path << ": "
                     << std::strerror(errno);
  }
}

// The file holds a password in the system's automatic-login form, so it is written for the room's
// account alone (0600), never through a link another user placed there.
bool JRRemoteManagementHelper::writeKcpasswordFile(const std::string& bytes, const std::string& path) {
  // Nothing to write, or nowhere to write it: returns before the folder is touched.
  if (path.empty() || bytes.empty()) return false;
  bool written = false;
  if (bytes.size() <= kMaxPasswordFileBytes) {
    // The exclusive open below fails if the name exists, so an earlier password file has to go
    // first.
    deleteFileAtPath(path);
    // O_EXCL makes the open fail if anything, even a link, has appeared at the path since the
    // removal. The mode is given at creation, so the file is at no moment readable by other
    // accounts. O_CLOEXEC keeps the descriptor from programs the room starts.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      size_t done = 0;
      // write may take fewer bytes than asked. If 20 of 48 are taken, `done` becomes 20 and the
      // next round offers the remaining 28. An interrupted call is repeated; any other error, or a
      // write of zero bytes, ends the loop with `written` false.
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      written = done == bytes.size();
      // Some file systems report a failed write no earlier than at close, so an error here counts
      // as a failed write.
      if (::close(fd) != 0) written = false;
      // A partly written password file is removed and not left for later use.
      if (!written) ::unlink(path.c_str());
    }
  }
  LOG_INFO_LINE << "[JRRemoteManagementHelper writeKcpasswordFileFromStream:ToPath:], isWriteFileSucc = " << written;
  return written;
}

// Tests run in order: a check under way, the daemon's link, disk encryption, the wait after wrong
// passwords, and last the password itself on a background thread. The first that fails is answered
// at once. Otherwise onPasswordChecked goes on with the result, and the final answer follows from
// onSetOSAutoLoginResponse. A null `passwordFile` means the portal sent no file.
void JRRemoteManagementHelper::requestSetOSAutoLogin(const std::string& userName,
                                                     const std::optional<Kit::CSensitiveString>& password,
                                                     const std::string* passwordFile, const std::string& requestID) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin], userName = " << platform::printableText(userName);
  // One check at a time: a request that comes while one runs is refused under its own ID, and the ID of
  // the one under way stays kept for its answer.
  if (checkingPassword_ || waitingForDaemonVerdict_) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] refused, a password check is under way, "
                     "requestID = "
                  << platform::printableText(requestID);
    // The slot belongs to the request being checked, so this one is answered through
    // sendResponseTo, which puts the other ID back.
    sendResponseTo(Kind::setAutoLogin, requestID, kResultBusy, "a password check is under way");
    return;
  }
  keepRequestID(Kind::setAutoLogin, requestID);
  // A link the daemon is still verifying is no missing daemon: on a busy machine its verdict takes
  // seconds after every start of the room, and a request that came then would be told to reinstall.
  // It waits for the verdict (at most kDaemonVerdictWait) and then goes on as it would have.
  if (!host_.isDaemonConnectionVerified() && host_.isDaemonVerificationPending() && !daemonVerdictWaited_) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] the daemon is verifying the room's link, "
                     "the request waits for its verdict";
    std::optional<std::string> file;
    // The string belongs to the caller and may be gone when the stored call runs, so a copy is
    // kept with it.
    if (passwordFile) file = *passwordFile;
    waitingForDaemonVerdict_ = [this, userName, password, file = std::move(file), requestID] {
      // Runs the whole request again from the top, so the tests see the state of that later
      // moment. daemonVerdictWaited_ is set during this call, which keeps it from waiting a second
      // time.
      requestSetOSAutoLogin(userName, password, file ? &*file : nullptr, requestID);
    };
    daemonVerdictDeadline_ = platform::clock().monotonic() + kDaemonVerdictWait;
    daemonVerdictLook_ = platform::mainQueue().scheduleRepeating(kDaemonVerdictLook, kDaemonVerdictLook,
                                                                 std::chrono::milliseconds(20),
                                                                 [this] { lookForDaemonVerdict(); });
    return;
  }
  // Also reached after a wait that brought no verdict; the request then ends with this answer.
  if (!host_.isDaemonConnectionVerified()) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] Fail, Daemon connection disconnect!";
    sendResponse(Kind::setAutoLogin, kResultDaemonNotVerified, "not privelege, suggest re-install Dova Room");
    return;
  }
  // macOS offers no automatic login while FileVault is on, so the password is not even checked.
  if (host_.isDiskEncrypted()) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] Fail, Disk FileVault have turned on!";
    sendResponse(Kind::setAutoLogin, kResultFileVaultOn, "disk FileVault have turned on");
    return;
  }
  const auto now = platform::clock().monotonic();
  // A request refused here has not tested its password: it neither raises the count nor lengthens
  // the wait.
  if (now < nextPasswordCheck_) {
    // Rounded up, so that 300 ms left is logged as 1 s and not as 0 s.
    const auto wait = std::chrono::ceil<std::chrono::seconds>(nextPasswordCheck_ - now);
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] refused, " << wrongPasswords_
                  << " wrong passwords in a row, the next check in " << wait.count() << " s";
    sendResponse(Kind::setAutoLogin, kResultBusy, "too many wrong passwords, try again later");
    return;
  }
  // The system's check takes seconds to refuse a wrong password (its failure delay): it runs on a
  // thread of its own, and its answer comes back to the main queue.
  std::optional<std::string> file;
  if (passwordFile) file = *passwordFile;
  // A missing password is checked as an empty one, and so can count as a wrong password.
  const Kit::CSensitiveString secret = password.value_or(Kit::CSensitiveString());
  // Set before the thread starts and cleared in onPasswordChecked, so requests arriving in between
  // are refused as busy.
  checkingPassword_ = true;
  // The host is asked for the check here, on the calling thread; the background thread runs the
  // function it returned. The user name, password and file are copied into the job because the
  // caller's arguments do not last that long.
  passwordCheck_.start([this, check = host_.machinePasswordCheck(userName, secret), userName, secret,
                        file = std::move(file)](std::stop_token, const platform::BackgroundJob::Post& post) mutable {
    const bool accepted = check();
    // The thread leaves the object's members alone and posts the answer, so the count, the
    // deadline and the ID slots are changed on the main queue and need no lock.
    post([this, accepted, userName = std::move(userName), secret = std::move(secret), file = std::move(file)] {
      onPasswordChecked(accepted, userName, secret, file);
    });
  });
}

// Runs from the repeating timer while a request waits for the daemon. A verdict is either a
// verified link or a verification that is no longer pending; both send the request on, and
// requestSetOSAutoLogin tells them apart. The deadline sends it on as well.
void JRRemoteManagementHelper::lookForDaemonVerdict() {
  const bool verdict = host_.isDaemonConnectionVerified() || !host_.isDaemonVerificationPending();
  if (!verdict && platform::clock().monotonic() < daemonVerdictDeadline_) return;
  daemonVerdictLook_.cancel();
  if (!verdict) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] the daemon gave no verdict on the room's "
                     "link within "
                  << std::chrono::duration_cast<std::chrono::seconds>(kDaemonVerdictWait).count() << " s";
  }
  // Kept here while it runs: running it again may wait again no more, and ends its own wait.
  const std::function<void()> waiting = std::move(waitingForDaemonVerdict_);
  // Must be cleared before the call runs: requestSetOSAutoLogin refuses requests as busy while it
  // is set, and would refuse this very one. A function that has been moved from is not sure to be
  // empty, hence the explicit null.
  waitingForDaemonVerdict_ = nullptr;
  if (!waiting) return;
  daemonVerdictWaited_ = true;
  waiting();
  // Reset so that later requests may wait for a verdict of their own.
  daemonVerdictWaited_ = false;
}

// Runs on the main queue with the answer of the check. A wrong password raises the count, sets the
// next wait and is answered here. A right one clears the count and passes the request to the
// daemon, whose result is answered in onSetOSAutoLoginResponse.
void JRRemoteManagementHelper::onPasswordChecked(bool accepted, const std::string& userName,
                                                 const Kit::CSensitiveString& secret,
                                                 const std::optional<std::string>& passwordFile) {
  checkingPassword_ = false;
  if (!accepted) {
    wrongPasswords_ = std::min(wrongPasswords_ + 1, kMostWrongPasswordsKept);
    auto wait = kFirstPasswordWait;
    // The first wrong password waits 2 s, as the loop does not run; the third doubles twice, 2 to
    // 4 to 8 s; the sixth reaches 64 s and later ones stay there. Stopping at the longest wait
    // also keeps a count near 1000 from overflowing the duration.
    for (int i = 1; i < wrongPasswords_ && wait < kLongestPasswordWait; ++i) wait *= 2;
    wait = std::min<std::chrono::seconds>(wait, kLongestPasswordWait);
    // The deadline holds for this run; the count and wait stored below carry it over a restart.
    nextPasswordCheck_ = platform::clock().monotonic() + wait;
    keptPasswordBackOff().storeCount(wrongPasswords_);
    keptPasswordBackOff().storeWait(wait);
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] Fail, Password not correct! " << wrongPasswords_
                  << " in a row, the next check in " << wait.count() << " s";
    sendResponse(Kind::setAutoLogin, kResultPasswordWrong, "username password not correct");
    // A password file written for an earlier request is not left behind once the portal's password
    // has proved wrong.
    deleteFileAtPath(getKcpasswordFullPath());
    return;
  }
  wrongPasswords_ = 0;
  nextPasswordCheck_ = {};
  keptPasswordBackOff().storeCount(0);
  // Stays empty when no file was sent, no path is known or the write failed; the daemon is still
  // asked, then without a file.
  std::optional<std::string> filePath;
  if (passwordFile) {
    const std::optional<std::string> path = getKcpasswordFullPath();
    if (path && writeKcpasswordFile(*passwordFile, *path)) filePath = path;
  }
  // The link may have gone while the system checked: the daemon then takes nothing, and that is the
  // answer.
  if (!host_.enableAutoLoginByDaemon(userName, secret, filePath)) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestSetOSAutoLogin] Fail, enable auto login by daemon fail!";
    // Sent just when the daemon did not take the request. If it did, the ID stays in its slot for
    // onSetOSAutoLoginResponse.
    sendResponse(Kind::setAutoLogin, kResultFailed, "enable auto login fail");
  }
}

// Closes the request that onPasswordChecked passed on. A result other than 0 travels to the portal
// as the error code.
void JRRemoteManagementHelper::onSetOSAutoLoginResponse(int32_t result) {
  if (result == 0) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper onSetOSAutoLoginResponse:] Success, enable auto login by daemon succ!";
    sendResponse(Kind::setAutoLogin, kResultSuccess, "success");
  } else {
    LOG_INFO_LINE << "[JRRemoteManagementHelper onSetOSAutoLoginResponse:] Fail, enable auto login by daemon fail! "
                     "error code = "
                  << result;
    sendResponse(Kind::setAutoLogin, kResultFailed, "enable auto login fail", result);
  }
}

// Needs no password and so has no waiting or counting. If the daemon takes the request, the answer
// comes from onDisableOSAutoLoginResponse; if not, it is sent here.
void JRRemoteManagementHelper::requestDisableOSAutoLogin(const std::string& requestID) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestDisableOSAutoLogin], requestID = "
                << platform::printableText(requestID);
  keepRequestID(Kind::disableAutoLogin, requestID);
  if (!host_.disableAutoLoginByDaemon()) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper requestDisableOSAutoLogin] Fail, disable auto login by daemon fail!";
    sendResponse(Kind::disableAutoLogin, kResultFailed, "disable auto login fail");
  }
}

// The counterpart of onSetOSAutoLoginResponse, with the same reading of the result: 0 is success.
void JRRemoteManagementHelper::onDisableOSAutoLoginResponse(int32_t result) {
  if (result == 0) {
    sendResponse(Kind::disableAutoLogin, kResultSuccess, "success");
  } else {
    sendResponse(Kind::disableAutoLogin, kResultFailed, "disable auto login fail", result);
  }
}

// ---- Restarts ----

void JRRemoteManagementHelper::restartJR(int32_t delaySeconds) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper restartJR:], delayTime = " << delaySeconds;
  // Both ends of the range are allowed. A delay outside it is logged and dropped: no restart is
  // planned and no usage event recorded.
  if (delaySeconds < 0 || delaySeconds > kMaxRestartDelaySeconds) {
    LOG_INFO_LINE << "[JRRemoteManagementHelper restartJR:] invalid delay time, delay time should max than 0 and min "
                     "than 600";
    return;
  }
  if (auto* u = usage()) u->LogRestartDovaRooms();
  // Restarts within this call, without going through a timer.
  if (delaySeconds == 0) {
    doRestartJR();
    return;
  }
  // Earlier delayed restarts stay: the first to fire restarts the room.
  restartTimers_.push_back(
      platform::mainQueue().scheduleAfter(std::chrono::seconds(delaySeconds), [this] { doRestartJR(); }));
}

// Timers that have fired stay in the list until cleanup, so its size would count too many; just
// those still active are counted.
size_t JRRemoteManagementHelper::pendingRestartCount() const {
  size_t count = 0;
  for (const auto& timer : restartTimers_) count += timer.active() ? 1 : 0;
  return count;
}

// With a verified link the daemon does the restart and nothing else is needed. Without one the
// room notes that a restart is wanted, tells its other parts and ends itself.
void JRRemoteManagementHelper::doRestartJR() {
  LOG_INFO_LINE << "[JRRemoteManagementHelper doRestartJR]";
  if (host_.isDaemonConnectionVerified()) {
    host_.restartJrByDaemon();
    return;
  }
  // The mark and both notices come before the termination is scheduled, so they are in place when
  // the application ends.
  host_.setNeedRestartJR(true);
  host_.postFastRecovery();
  platform::NotificationCenter::defaultCenter().post(kNoti_RestartViroDizazareApp);
  // Held in a member so that cleanup can still call it off.
  terminateTimer_ = platform::mainQueue().scheduleAfter(kTerminateDelay, [this] { host_.terminateApplication(); });
}

void JRRemoteManagementHelper::restartOS() {
  LOG_INFO_LINE << "[JRRemoteManagementHelper restartOS]";
  // Recorded before the restart is asked for, since the process may not live long after it.
  if (auto* u = usage()) u->LogRestartOperationSystem(true, true, kTriggerWeb);
  host_.restartOSFromWeb();
}

// ---- Other commands ----

void JRRemoteManagementHelper::requestLeaveMeeting(bool endMeeting) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestLeaveMeeting:], endMeeting = " << endMeeting;
  // The usage event goes out before the host is asked to leave; without an event center the leave
  // still takes place.
  if (auto* center = room::JRUsageEventCenter::shareInstance())
    center->transpondLeaveMeetingEvent(endMeeting, kTriggerWeb);
  host_.onRemoteRequestLeaveMeeting(endMeeting);
}

void JRRemoteManagementHelper::requestJoinDirectPresentationMeeting(const std::string& meetingNumber) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestJoinDirectPresentationMeeting:], meetingNumber = "
                << platform::printableText(meetingNumber);
  // The notice is given just when the host reports that the presentation meeting was joined.
  if (host_.joinDirectPresentationMeeting(meetingNumber)) host_.directPresentationStartedByWebNotification();
}

void JRRemoteManagementHelper::requestSendProblemReport(const std::optional<std::string>& email,
                                                        const std::optional<std::string>& subject,
                                                        const std::optional<std::string>& body, int32_t type) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestSendProblemReport], email = " << shown(email)
                << ", subject = " << shown(subject) << ", type = " << type;
  // Built once from the portal's text, so the notice and the upload below carry the same title,
  // body and case ID.
  const room::operations::JRProblemReportTexts texts = host_.problemReportTexts(body);
  // Given before the upload starts. The notice receives the address as it came, while the upload
  // gets an empty string for a missing one.
  host_.notifyUploadingJRLogs(email, texts.title, texts.body, texts.caseID, type);
  const bool result = host_.uploadDovaLogs(email.value_or(""), texts.title, texts.body, texts.caseID, type);
  LOG_INFO_LINE << "[JRRemoteManagementHelper requestSendProblemReport], result = " << result;
}

void JRRemoteManagementHelper::onPageCalendarEventCome() {
  LOG_INFO_LINE << "[JRRemoteManagementHelper onPageCalendarEventCome]";
  // Kept as a double, so fractions of a second survive: 1500 ms after the epoch is passed on as
  // 1.5.
  const std::chrono::duration<double> now = platform::clock().wallNow().time_since_epoch();
  host_.refreshCalendarListFromPageEvent(now.count());
}

// The setting is applied whether or not there is an event center to report it to. In the event,
// missing device texts become empty strings.
void JRRemoteManagementHelper::adjustMediaDevice(const JRWebDeviceSetting& s) {
  host_.adjustMediaDevice(s);
  if (auto* center = room::JRUsageEventCenter::shareInstance()) {
    center->transpondSettingEvent(kTriggerWeb, s.operationType, s.deviceType, s.deviceID.value_or(""),
                                  s.deviceName.value_or(""), s.deviceAliasName.value_or(""), s.volume, s.aecDisabled,
                                  s.agcDisabled, s.hrrEnabled, s.multiMicCount, s.deviceDisplayName.value_or(""));
  }
}

void JRRemoteManagementHelper::onWebSettingsUpdated(const std::string& data, int32_t type) {
  host_.notifyWebSettingsUpdated(data, type);
}

// Changes the sending setting and the conference's own view with the same value; the notice about
// the generic settings follows after both.
void JRRemoteManagementHelper::hideSelfVideoForMeeting(bool hide) {
  LOG_INFO_LINE << "[JRRemoteManagementHelper hideSelfVideoForMeeting:], hide = " << hide;
  host_.setHideSelfVideoDuringSendingOut(hide);
  host_.onRemoteRequestHideConfSelfVideo(hide);
  host_.notifyPTGenericSettings();
}
