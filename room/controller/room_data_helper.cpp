/*
 * Answers questions about the room by asking the shared adapters at each call, and keeps only what
 * the link sets or a notification brings. The local token is the central state: updateNetworkInfo
 * reports the port, onUpdateServerInfoReady stores the address and token that come back,
 * updateTokenIfChanged replaces the token, and verifyToken measures controllers' tokens against
 * it. The host is told of a new token only after it is stored. A missing adapter or link is
 * treated as "no value" or a default, so the getters can be called before either is there.
 */
#include "room/controller/room_data_helper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/core/adapters/buddy_helper_adapter.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/telephony/telephony_objects.h"

namespace pb = us::dova::virodizazare;

namespace {

// Both adapters are looked up at each use and may be null, so callers test the pointer before
// reading from it.
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }
JPPTAppHelperAdapter* roomApp() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

std::string lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7F would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Only the comparison is done in lower case: an upper-case scheme is removed too, and what follows
// keeps its own spelling.
std::string withoutScheme(const std::string& domain) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (lower(domain.substr(0, s.size())) == s) return domain.substr(s.size());
  }
  return domain;
}

// Whether the host part of "host[:port][/path]" names this machine's loopback: a laptop that is
// told it would reach itself, not the room.
bool namesLoopback(const std::string& address) {
  std::string host = address.substr(0, address.find('/'));
  if (!host.empty() && host.front() == '[') {
    // Takes what is between the brackets: in "[::1]:8080" the closing one is at index 4, so three
    // characters from index 1 give "::1". Without a closing bracket the rest of the text is taken.
    host = host.substr(1, host.find(']') == std::string::npos ? std::string::npos : host.find(']') - 1);
  } else if (std::count(host.begin(), host.end(), ':') == 1) {
    // Exactly one colon separates a port. A bare IPv6 address has several and stays whole, so
    // "::1" still matches below.
    host = host.substr(0, host.find(':'));
  }
  host = lower(host);
  return host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1" ||
         (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0);
}

// The room's address on its network as another machine reaches it: the first IPv4 address of an
// interface that is up and not loopback, else the machine's name; empty when neither is known.
std::string roomNetworkAddress() {
  std::string found;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) == 0) {
    // The loop ends at the first address that converts; a failed inet_ntop leaves found empty and
    // the search goes on.
    for (const ifaddrs* a = all; a && found.empty(); a = a->ifa_next) {
      // getifaddrs lists interfaces without an address too, with a null ifa_addr, so the pointer
      // is tested before the family is read.
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
      if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
    }
    ::freeifaddrs(all);
  }
  if (found.empty()) {
    char name[256] = {};
    // The last byte is held back and stays zero, because gethostname need not terminate a name it
    // had to truncate.
    if (::gethostname(name, sizeof name - 1) == 0) found = name;
  }
  return found;
}

// The address with its loopback host replaced by the room's network address, the port and path kept.
std::string asReachedFromTheNetwork(const std::string& address) {
  if (!namesLoopback(address)) return address;
  const std::string room = roomNetworkAddress();
  // With no network address known, the loopback address is kept as it came; replacing the host
  // would leave a text that starts with the port or path.
  if (room.empty()) return address;
  const size_t slash = address.find('/');
  std::string hostPort = address.substr(0, slash);
  // substr throws when its start is npos, so an address without a path is handled apart.
  const std::string rest = slash == std::string::npos ? "" : address.substr(slash);
  std::string port;
  if (!hostPort.empty() && hostPort.front() == '[') {
    const size_t close = hostPort.find(']');
    // The port keeps its colon and is empty when there is none, so the parts can simply be joined:
    // "[::1]:8080/share" becomes the room's address followed by ":8080" and "/share".
    if (close != std::string::npos) port = hostPort.substr(close + 1);
  } else if (std::count(hostPort.begin(), hostPort.end(), ':') == 1) {
    port = hostPort.substr(hostPort.find(':'));
  }
  return room + port + rest;
}

const pb::PTMeetingListItem& emptyItem() {
  // The item is never deleted, so the reference handed out stays valid even while other statics
  // are being destroyed.
  static const pb::PTMeetingListItem* empty = new pb::PTMeetingListItem();
  return *empty;
}

}  // namespace

bool tokensEqualInConstantTime(std::string_view a, std::string_view b) {
  const size_t n = std::max(a.size(), b.size());
  // The lengths must count on their own: the shorter text is padded with zero bytes below, so "ab"
  // and "ab" plus a zero byte would otherwise compare equal.
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    // Differences are gathered with OR and the loop has no early exit; returning at the first
    // mismatch would let the time tell how many leading bytes were right.
    difference |= static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

JPRoomDataHelper::JPRoomDataHelper(JRCLinkContext* link)
    : link_(link), meetingItemStartFromCalendar_(std::make_unique<pb::PTMeetingListItem>()) {
  LOG_INFO_LINE << "[JPRoomDataHelper init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handlers capture this, so they must be removed before the object goes; cleanup and the
  // destructor both do that.
  center.addObserver(this, kNoti_JMPRemoteUpdateJPServerInfo, [this](const platform::Notification& n) {
    const auto& token = platform::valueFor(n.userInfo, kParam_JMPRemoteUpdateJPServerToken);
    std::optional<Kit::CSensitiveString> tokenText;
    // The token may come as a secret object or as plain text. Any other value leaves tokenText
    // unset, which onUpdateServerInfoReady stores as an empty token.
    if (const auto* secret = token.asObject<Kit::CSensitiveString>()) {
      tokenText = *secret;
    } else if (token.isString()) {
      tokenText = Kit::CSensitiveString(token.asString());
    }
    onUpdateServerInfoReady(platform::valueFor(n.userInfo, kParam_JMPRemoteUpdateJPServerResult).asInt(),
                            platform::valueFor(n.userInfo, kParam_JMPRemoteUpdateJPServerAddress).asString(),
                            tokenText);
  });
  center.addObserver(this, kNoti_FB_RosterReady,
                     [this](const platform::Notification&) { imRosterReadyNotification(); });
}

// Needed even when cleanup was not called, since the registered handlers would otherwise keep a
// dangling this.
JPRoomDataHelper::~JPRoomDataHelper() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JPRoomDataHelper::cleanup() {
  LOG_INFO_LINE << "[JPRoomDataHelper cleanup]";
  // Observers go first, so a notification cannot refill the fields emptied below. They are
  // registered only in the constructor, so after cleanup this object no longer follows server
  // information or the roster.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  localToken_.clear();
  serverIP_.clear();
  controllerDeviceId_.clear();
  eventBoardDeviceId_.clear();
  automationControllerDeviceId_.clear();
  lastWallViewStatusForJRC_.clear();
  meetingItemStartFromCalendar_->Clear();
  encryptKeyForJoinOnlyMode_.clear();
}

// ---- Link state and tokens ----

void JPRoomDataHelper::onUpdateServerInfoReady(int64_t result, const std::string& address,
                                               const std::optional<Kit::CSensitiveString>& token) {
  const bool loggedIn = isLoggedIn();
  LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady], result = " << result << ", isLoggedIn = " << loggedIn;
  // A failed answer, or one that arrives while the room is signed out, leaves the earlier address
  // and token in place.
  if (result != 0 || !loggedIn) return;
  serverIP_ = address;
  LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady], serverIP = " << serverIP_;
  // A successful answer without a token empties the local one, and verifyToken then turns to the
  // presence and pairing tokens.
  localToken_ = token.value_or(Kit::CSensitiveString());
  LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady] localToken = " << logging::MaskToken(localToken_.view());
  const std::string roomName = getRoomName().value_or("");
  LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady], roomName = " << roomName;
  if (link_) {
    LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady], voduzoWithGoogleCalendar = "
                  << link_->host().dovaHasGoogleCalendar()
                  << ", voduzoWithOutlookCalendar = " << link_->host().dovaHasOutlookCalendar();
  }
  LOG_INFO_LINE << "[JPRoomDataHelper onUpdateServerInfoReady], isCurrentAdminUser = "
                << JPPTUtilHelper::sharedHelper()->isCurrentAdminUser()
                << ", accountEmail = " << getAccountEmail().value_or("");
  // The warning and the call below are independent: a token without a room name gives both the
  // warning and onJRTokenReady, while a name without a token gives the warning alone.
  if (roomName.empty() || localToken_.empty()) {
    if (link_) link_->host().showInvalidRoomAccountWarning();
  }
  // Comes last, so the host finds the new address and token already stored when it is called.
  if (!localToken_.empty() && link_) link_->host().onJRTokenReady();
}

// For a Google sign-in the room's email is read from its own buddy entry, so it is read again once
// the roster is ready.
void JPRoomDataHelper::imRosterReadyNotification() {
  LOG_INFO_LINE << "[JPRoomDataHelper imRosterReadyNotification]";
  updateRoomEmailInfo();
}

bool JPRoomDataHelper::verifyToken(const std::optional<Kit::CSensitiveString>& token) const {
  const std::string_view remote = token ? token->view() : std::string_view();
  LOG_INFO_LINE << "[JPRoomDataHelper verifyToken] remoteToken = " << logging::MaskToken(remote);
  LOG_INFO_LINE << "[JPRoomDataHelper verifyToken] localToken  = " << logging::MaskToken(localToken_.view());
  // Works on a copy: a fallback token found below is used for this one check and never becomes the
  // local token.
  Kit::CSensitiveString expected = localToken_;
  if (expected.empty()) {
    // No fallback once the room has its own token: only then the presence and pairing tokens count.
    if (isLoggedIn()) {
      if (auto presence = userProfile() ? userProfile()->getViroDizazareToken() : std::nullopt) expected = *presence;
    }
    // Reached both when the room is signed out and when it is signed in but has no presence token.
    if (expected.empty() && link_) {
      if (auto pairing = link_->host().pairingToken()) expected = *pairing;
    }
    LOG_INFO_LINE << "[JPRoomDataHelper verifyToken] savedToken  = " << logging::MaskToken(expected.view());
  }
  // Must come before the comparison, because two empty texts are equal and would verify.
  if (expected.empty() || remote.empty()) return false;
  return tokensEqualInConstantTime(remote, expected.view());
}

void JPRoomDataHelper::updateTokenIfChanged() {
  auto presence = userProfile() ? userProfile()->getViroDizazareToken() : std::nullopt;
  // fresh is a view into presence, which therefore has to live until the end of this method.
  const std::string_view fresh = presence ? presence->view() : std::string_view();
  LOG_INFO_LINE << "[JPRoomDataHelper updateTokenIfChanged] newToken = " << logging::MaskToken(fresh);
  // An empty presence token never erases the stored one, and an unchanged token does not notify
  // the host. When no local token is stored yet, any non-empty presence token differs and is
  // taken.
  if (fresh.empty() || tokensEqualInConstantTime(fresh, localToken_.view())) return;
  LOG_INFO_LINE << "[JPRoomDataHelper updateTokenIfChanged] localToken = " << logging::MaskToken(localToken_.view());
  LOG_INFO_LINE << "[JPRoomDataHelper updateTokenIfChanged] newToken = " << logging::MaskToken(fresh);
  localToken_ = *presence;
  if (link_) link_->host().onJRTokenChange();
}

void JPRoomDataHelper::updateNetworkInfo() {
  LOG_INFO_LINE << "[JPRoomDataHelper updateNetworkInfo]";
  // 9091 stands in both when there is no link and when the link has no listening port to give.
  const uint16_t port = link_ ? link_->listeningPort().value_or(9091) : 9091;
  if (roomApp()) roomApp()->updateViroDizazareServerInfo("tcp|pkg|rlb://", port);
}

// Until a new token arrives, verifyToken falls back to the presence and pairing tokens. Device
// ids, the calendar item and the join-only key are left alone.
void JPRoomDataHelper::cleanLocalServerData() {
  LOG_INFO_LINE << "[JPRoomDataHelper cleanLocalServerData]";
  localToken_.clear();
  serverIP_.clear();
}

void JPRoomDataHelper::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JPRoomDataHelper notifyOnConfLeave]";
  // Without this, the next meeting would still be reported as started from the previous one's
  // calendar item.
  meetingItemStartFromCalendar_->Clear();
}

void JPRoomDataHelper::setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) {
  LOG_INFO_LINE << "[JPRoomDataHelper setEncryptKeyForJoinOnlyMode], key = "
                << logging::MaskToken(key ? key->view() : std::string_view());
  // A missing key overwrites the stored one with an empty key, which reads as not set.
  encryptKeyForJoinOnlyMode_ = key.value_or(Kit::CSensitiveString());
}

// The reference is to the live item: a later set, cleanup or notifyOnConfLeave changes what it
// shows, so copy it to keep it.
const pb::PTMeetingListItem& JPRoomDataHelper::getMeetingItemStartFromCalendar() const {
  return meetingItemStartFromCalendar_ ? *meetingItemStartFromCalendar_ : emptyItem();
}

// The item is copied, so the caller keeps its own; null empties the stored item.
void JPRoomDataHelper::setMeetingItemStartFromCalendar(const pb::PTMeetingListItem* item) {
  if (!item) {
    meetingItemStartFromCalendar_->Clear();
  } else {
    meetingItemStartFromCalendar_->CopyFrom(*item);
  }
}

// ---- The room ----

std::optional<std::string> JPRoomDataHelper::getRoomName() const {
  auto name = userProfile() ? userProfile()->getRoomName() : std::nullopt;
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomName], roomName = " << name.value_or("");
  return name;
}

std::optional<std::string> JPRoomDataHelper::getRoomAbbreviatedName() const {
  // The default name is for a signed-out room only; once signed in, a join-only room uses its
  // profile's name as well.
  if (link_ && link_->host().isJoinOnlyMode() && !isLoggedIn()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getRoomAbbreviatedName]: use JoinOnlyMode default roomname";
    return link_->host().joinOnlyModeRoomName();
  }
  auto name = userProfile() ? userProfile()->getRoomAbbreviatedName() : std::nullopt;
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomAbbreviatedName], abbrName = " << name.value_or("");
  return name;
}

// Answers what updateRoomEmailInfo last found, and nothing until it has found an email.
// getAccountEmail instead asks the profile each time.
std::optional<std::string> JPRoomDataHelper::getRoomEmail() const {
  if (loginEmail_.empty()) return std::nullopt;
  return loginEmail_;
}

std::optional<std::string> JPRoomDataHelper::getAccountEmail() const {
  return userProfile() ? userProfile()->getResEmail() : std::nullopt;
}

// Without a profile this gives "0", not an empty text.
std::string JPRoomDataHelper::getRoomMeetingNumber() const {
  const int64_t number = userProfile() ? userProfile()->getRoomMeetingID() : 0;
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomMeetingNumber], number = " << number;
  return std::to_string(number);
}

std::optional<std::string> JPRoomDataHelper::roomVersionNumber() const {
  LOG_INFO_LINE << "[JPRoomDataHelper roomVersionNumber]";
  return JPPTUtilHelper::sharedHelper()->getDovaVersionNumber();
}

std::optional<std::string> JPRoomDataHelper::getRoomDisplayVersion() const {
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomDisplayVersion]";
  return JPPTUtilHelper::sharedHelper()->getRoomDisplayVersionNumber();
}

std::optional<Kit::CSensitiveString> JPRoomDataHelper::getRoomPasscode() const {
  return userProfile() ? userProfile()->getRoomPasscode() : std::nullopt;
}

bool JPRoomDataHelper::hasPasscode() const {
  auto passcode = getRoomPasscode();
  // A passcode that is present but empty counts as none.
  return passcode && !passcode->empty();
}

std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>> JPRoomDataHelper::getCalendarList() const {
  LOG_INFO_LINE << "[JPRoomDataHelper getCalendarList]";
  auto* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  auto list = meetings ? meetings->getDovaCalendarEvents() : std::nullopt;
  // A missing helper and a missing event list both come back as an empty list, so callers cannot
  // tell them from a day without meetings.
  return list.value_or(std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>>{});
}

bool JPRoomDataHelper::isLoggedIn() const { return roomApp() && roomApp()->canAccessDovaWebservice(); }

// Rests on the host's sign-in state alone; no email text is looked at.
bool JPRoomDataHelper::isWorkEmail() const { return link_ && link_->host().isLoggedInWithVoduzo(); }

bool JPRoomDataHelper::voduzoCanAccessGoogleCalendar() const {
  return userProfile() && userProfile()->voduzoCanAccessGoogleCalendar();
}

bool JPRoomDataHelper::voduzoCanAccessOutlookCalendar() const {
  return userProfile() && userProfile()->voduzoCanAccessOutlookCalendar();
}

std::optional<Kit::CSensitiveString> JPRoomDataHelper::getActiveDovaToken() const {
  return userProfile() ? userProfile()->getActiveDovaToken() : std::nullopt;
}

void JPRoomDataHelper::updateRoomEmailInfo() {
  const bool google = roomApp() && roomApp()->isLoginGoogle();
  const bool voduzo = roomApp() && roomApp()->isLoginVoduzo();
  LOG_INFO_LINE << "[JPRoomDataHelper updateRoomEmailInfo] isLoginWithGoogle = " << google
                << ", isLoginWithVoduzo = " << voduzo;
  // Google is asked first and wins if both answers are true. When neither holds, or the lookup
  // finds nothing, the email found earlier stays.
  if (google) {
    auto* buddies = JPPTAppInterfaceAdapter::sharedBuddyHelperInstance();
    auto myself = buddies ? buddies->getBuddyMyself() : nullptr;
    if (auto jid = myself ? myself->getJid() : std::nullopt) loginEmail_ = *jid;
  } else if (voduzo) {
    // roomApp() needs no test here, because voduzo can only be true when it was not null.
    if (auto name = roomApp()->getSavedDovaUserName()) loginEmail_ = *name;
  }
  LOG_INFO_LINE << "[JPRoomDataHelper updateRoomEmailInfo], self.loginEmail = " << loginEmail_;
}

int32_t JPRoomDataHelper::getCallStatus() const {
  int32_t status = 3;
  // Without a link the join-only test cannot hold, so a signed-in room reports 0 and a signed-out
  // one keeps 3.
  if ((link_ && link_->host().isJoinOnlyMode()) || isLoggedIn()) status = link_ ? link_->host().conferenceStatus() : 0;
  LOG_INFO_LINE << "[JPRoomDataHelper getCallStatus], status = " << status;
  return status;
}

int32_t JPRoomDataHelper::getCurrentMeetingType() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // A phone call-out is tested first and wins over a laptop share; with no meeting data the type
  // is normal.
  if (meeting && meeting->isPSTNCalloutMeeting()) return pb::MeetingInfo::MEETING_PSTN_CALLOUT;
  if (meeting && meeting->isScheduleForLaptopShare()) return pb::MeetingInfo::MEETING_SHARING_LAPTOP;
  return pb::MeetingInfo::MEETING_NORMAL;
}

bool JPRoomDataHelper::isMyUserID(int32_t userId) const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isThisMyUserID(userId);
}

bool JPRoomDataHelper::isValidIncomingCall(const JMIncomingCallItem* item) const {
  if (!item) return false;
  // SIP calls are accepted without comparing meeting numbers.
  if (item->isSIPCall()) return true;
  int64_t incoming = 0;
  try {
    // std::stoll throws on a text that does not start with a number and on one too large for the
    // type; either way the number counts as 0.
    incoming = std::stoll(item->getMeetingNumber());
  } catch (...) {
    incoming = 0;
  }
  const int64_t current = JPPTUtilHelper::sharedHelper()->getActiveMeetingId();
  LOG_INFO_LINE << "[JPRoomDataHelper isValidIncomingCall], currentMeetingID = " << current
                << ", currentMeetingNumber = " << JPPTUtilHelper::sharedHelper()->getActiveMeetingNumber()
                << ", incomingMeetingNumber = " << incoming;
  // A call into the meeting the room is already in is not a valid incoming call.
  return incoming != current;
}

bool JPRoomDataHelper::isDovaUsDomainNow(const std::string& domain) {
  // No configured domain means the default one.
  if (domain.empty()) return true;
  const std::string text = lower(domain);
  const std::string base = kDefaultWebDomain;
  if (text == base || text == "http://" + base || text == "https://" + base) return true;
  const std::string sub = "." + base;
  // The leading dot in sub makes this match whole labels: "eu.dova.us" passes and "mydova.us" does
  // not. The size test asks for something before the dot and keeps the subtraction from wrapping.
  return text.size() > sub.size() && text.compare(text.size() - sub.size(), sub.size(), sub) == 0;
}

std::string JPRoomDataHelper::getDovaShareURL() const {
  const std::string domain = roomApp() ? roomApp()->getDovaDomain().value_or("") : "";
  // Subdomains of the default domain get the default share host too, and so does a room without
  // the adapter, whose domain is empty.
  if (isDovaUsDomainNow(domain)) return kDefaultShareHost;
  // People open it on their own laptops: a service the room reaches on its own loopback is named by
  // the room's address on the network instead.
  return asReachedFromTheNetwork(withoutScheme(domain) + "/share");
}

std::string JPRoomDataHelper::getJRAccountURL() const {
  const std::string domain = roomApp() ? roomApp()->getDovaDomain().value_or("") : "";
  if (isDovaUsDomainNow(domain)) return std::string("https://") + kDefaultWebDomain + "/account/virodizazare";
  // The configured domain is used as stored, with whatever scheme it carries; only the default
  // branch adds one.
  return domain + "/account/virodizazare";
}
