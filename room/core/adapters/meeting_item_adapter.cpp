/*
 * Reads and writes one engine meeting item through the pointer the adapter holds. The setters are
 * const because they change the engine's item and not the adapter. Without an item the setters do
 * nothing and the getters answer no value, 0 or false, except that getScheduleType gives -1 and
 * isSelfTelephonyOff gives true. Setting fields does not schedule anything: the filled item is
 * handed to scheduleMeeting or updateMeeting of JPMeetingHelperAdapter.
 */
#include "room/core/adapters/meeting_item_adapter.h"

#include <chrono>

#include "engine/api/meeting_helper_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

// A call without an item is dropped silently, and this holds for the other setters too. A caller
// that must know whether the value was stored checks getMeetingItem() first.
void JPMeetingItemAdapter::setMeetingTopic(const std::string& topic) const {
  if (m_meetingItem) m_meetingItem->SetMeetingTopic(toEngine(topic));
}
std::optional<std::string> JPMeetingItemAdapter::getMeetingTopic() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetMeetingTopic()) : std::nullopt;
}
void JPMeetingItemAdapter::setMeetingID(const std::string& meetingID) const {
  if (m_meetingItem) m_meetingItem->SetMeetingID(toEngine(meetingID));
}
std::optional<std::string> JPMeetingItemAdapter::getMeetingID() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetMeetingID()) : std::nullopt;
}
// Takes an unsigned number while getMeetingNumber returns a signed one, so a number above
// 9223372036854775807 would not read back as it was set.
void JPMeetingItemAdapter::setMeetingNumber(uint64_t number) const {
  if (m_meetingItem) m_meetingItem->SetMeetingNumber(number);
}
// The 0 for a missing item is also what JPMeetingHelperAdapter::updateMeeting writes to its log in
// that case.
int64_t JPMeetingItemAdapter::getMeetingNumber() const { return m_meetingItem ? m_meetingItem->GetMeetingNumber() : 0; }
void JPMeetingItemAdapter::setMeetingHostID(const std::string& hostID) const {
  if (m_meetingItem) m_meetingItem->SetMeetingHostID(toEngine(hostID));
}
std::optional<std::string> JPMeetingItemAdapter::getMeetingHostID() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetMeetingHostID()) : std::nullopt;
}
void JPMeetingItemAdapter::setMeetingHostName(const std::string& hostName) const {
  if (m_meetingItem) m_meetingItem->SetMeetingHostName(toEngine(hostName));
}
std::optional<std::string> JPMeetingItemAdapter::getMeetingHostName() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetMeetingHostName()) : std::nullopt;
}
// No value means "leave the password alone", so the item keeps the one it has. An empty text is a
// value and is passed on to the engine.
void JPMeetingItemAdapter::setMeetingPassword(const std::optional<std::string>& password) const {
  if (m_meetingItem && password) m_meetingItem->SetMeetingPassword(*password);
}
std::optional<std::string> JPMeetingItemAdapter::getMeetingPassword() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetMeetingPassword()) : std::nullopt;
}
void JPMeetingItemAdapter::setDurationInMinutes(uint32_t minutes) const {
  if (m_meetingItem) m_meetingItem->SetDurationInMinutes(minutes);
}
uint32_t JPMeetingItemAdapter::getDurationInMinutes() const {
  return m_meetingItem ? m_meetingItem->GetDurationInMinutes() : 0;
}
// The engine takes whole seconds since the epoch, so a fraction is lost: 90.7 seconds is stored as
// 90, and 1.5 seconds before the epoch as -1.
void JPMeetingItemAdapter::setStartTime(platform::WallTime start) const {
  if (!m_meetingItem) return;
  // duration_cast truncates toward zero, as the engine expects.
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(start.time_since_epoch()).count();
  m_meetingItem->SetStartTime(seconds);
}
std::optional<platform::WallTime> JPMeetingItemAdapter::getStartTime() const {
  if (!m_meetingItem) return std::nullopt;
  // The engine fills this by reference. It starts at 0, so if the engine writes nothing the caller
  // gets the epoch and not an absent time; no value is kept for a missing item.
  int64_t seconds = 0;
  m_meetingItem->GetStartTime(seconds);
  // Times set with setStartTime come back without their fraction, so compare them at whole
  // seconds.
  return platform::wallTimeFromSeconds(seconds);
}
void JPMeetingItemAdapter::setMeetingOption(uint64_t option) const {
  if (m_meetingItem) m_meetingItem->SetMeetingOption(option);
}
uint64_t JPMeetingItemAdapter::getMeetingOption() const {
  return m_meetingItem ? m_meetingItem->GetMeetingOption() : 0;
}
void JPMeetingItemAdapter::setToken(const std::string& token) const {
  if (m_meetingItem) m_meetingItem->SetToken(token);
}
std::optional<std::string> JPMeetingItemAdapter::getToken() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetToken()) : std::nullopt;
}
// The four arguments have the same type, so a swapped pair compiles unnoticed; keep the order
// name, email, user ID, URL.
void JPMeetingItemAdapter::addAttendeeInfo(const std::string& name, const std::string& email, const std::string& userID,
                                           const std::string& url) const {
  if (m_meetingItem) m_meetingItem->AddAttendeeInfo(toEngine(name), toEngine(email), toEngine(userID), toEngine(url));
}
void JPMeetingItemAdapter::setPhoneID(int32_t phoneID) const {
  if (m_meetingItem) m_meetingItem->SetPhoneID(phoneID);
}
int32_t JPMeetingItemAdapter::getPhoneID() const { return m_meetingItem ? m_meetingItem->GetPhoneID() : 0; }
void JPMeetingItemAdapter::setCallInNumber(const std::string& number) const {
  if (m_meetingItem) m_meetingItem->SetCallInNumber(toEngine(number));
}
std::optional<std::string> JPMeetingItemAdapter::getCallInNumber() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetCallInNumber()) : std::nullopt;
}
// This URL also serves as the fallback text of getInviteEmailContentWithTime.
std::optional<std::string> JPMeetingItemAdapter::getJoinMeetingUrl() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetJoinMeetingUrl()) : std::nullopt;
}
std::optional<std::string> JPMeetingItemAdapter::getPingServer() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetPingServer()) : std::nullopt;
}
uint32_t JPMeetingItemAdapter::getCount() const { return m_meetingItem ? m_meetingItem->GetCount() : 0; }
int32_t JPMeetingItemAdapter::getMeetingStatus() const { return m_meetingItem ? m_meetingItem->GetMeetingStatus() : 0; }
void JPMeetingItemAdapter::setScheduleType(int32_t type) const {
  if (m_meetingItem) m_meetingItem->SetScheduleType(type);
}
// Gives -1 and not 0 without an item, so a missing item is not mistaken for schedule type 0.
// Callers must allow for the negative value before using the type as an index.
int32_t JPMeetingItemAdapter::getScheduleType() const { return m_meetingItem ? m_meetingItem->GetScheduleType() : -1; }
// Sets the flag by itself. setMeetingPassword does not make this call, nor does this one touch the
// password text, so a caller that changes one has to consider the other.
void JPMeetingItemAdapter::setHasPassword(bool has) const {
  if (m_meetingItem) m_meetingItem->SetHasPassword(has);
}
bool JPMeetingItemAdapter::hasPassword() const { return m_meetingItem && m_meetingItem->HasPassword(); }
void JPMeetingItemAdapter::setGoogleCalendarUrl(const std::string& url) const {
  if (m_meetingItem) m_meetingItem->SetGoogleCalendarUrl(toEngine(url));
}
std::optional<std::string> JPMeetingItemAdapter::getGoogleCalendarUrl() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetGoogleCalendarUrl()) : std::nullopt;
}
// This text and the one with the time are separate fields of the engine's item; setting one here
// does not set the other.
void JPMeetingItemAdapter::setInviteEmailContent(const std::string& text) const {
  if (m_meetingItem) m_meetingItem->SetInviteEmailContent(toEngine(text));
}
std::optional<std::string> JPMeetingItemAdapter::getInviteEmailContent() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetInviteEmailContent()) : std::nullopt;
}
void JPMeetingItemAdapter::setInviteEmailContentWithTime(const std::string& text) const {
  if (m_meetingItem) m_meetingItem->SetInviteEmailContentWithTime(toEngine(text));
}
// Prefers the stored text with the time and falls back to the join URL when fromEngine gives no
// value for it. A caller can therefore receive a bare link where it expects a whole invitation,
// and cannot tell from the result which one it got.
std::optional<std::string> JPMeetingItemAdapter::getInviteEmailContentWithTime() const {
  if (!m_meetingItem) return std::nullopt;
  if (auto timed = fromEngine(m_meetingItem->GetInviteEmailContentWithTime())) return timed;
  // The fallback can lack a value as well, so callers still handle an empty answer when an item is
  // present.
  return fromEngine(m_meetingItem->GetJoinMeetingUrl());
}
void JPMeetingItemAdapter::setInviteEmailSubject(const std::string& subject) const {
  if (m_meetingItem) m_meetingItem->SetInviteEmailSubject(toEngine(subject));
}
std::optional<std::string> JPMeetingItemAdapter::getInviteEmailSubject() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetInviteEmailSubject()) : std::nullopt;
}
void JPMeetingItemAdapter::setJCAddress(const std::string& address) const {
  if (m_meetingItem) m_meetingItem->SetJCAddress(toEngine(address));
}
std::optional<std::string> JPMeetingItemAdapter::getJCAddress() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetJCAddress()) : std::nullopt;
}
void JPMeetingItemAdapter::setGmailInviteUrl(const std::string& url) const {
  if (m_meetingItem) m_meetingItem->SetGmailInviteUrl(toEngine(url));
}
std::optional<std::string> JPMeetingItemAdapter::getGmailInviteUrl() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetGmailInviteUrl()) : std::nullopt;
}
void JPMeetingItemAdapter::setYahooInviteUrl(const std::string& url) const {
  if (m_meetingItem) m_meetingItem->SetYahooInviteUrl(toEngine(url));
}
std::optional<std::string> JPMeetingItemAdapter::getYahooInviteUrl() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetYahooInviteUrl()) : std::nullopt;
}
// There is no matching setter here: the zone for a meeting is an argument of scheduleMeeting and
// updateMeeting in JPMeetingHelperAdapter.
std::optional<std::string> JPMeetingItemAdapter::getTimeZone() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetTimeZone()) : std::nullopt;
}
bool JPMeetingItemAdapter::isTodayMeeting() const { return m_meetingItem && m_meetingItem->IsTodayMeeting(); }
bool JPMeetingItemAdapter::isPersonalMeetingID() const { return m_meetingItem && m_meetingItem->IsPersonalMeetingID(); }
bool JPMeetingItemAdapter::isWebinarMeeting() const { return m_meetingItem && m_meetingItem->IsWebinarMeeting(); }
void JPMeetingItemAdapter::setCanJoinBeforeHost(bool can) const {
  if (m_meetingItem) m_meetingItem->SetCanJoinBeforeHost(can);
}
bool JPMeetingItemAdapter::canJoinBeforeHost() const { return m_meetingItem && m_meetingItem->CanJoinBeforeHost(); }
void JPMeetingItemAdapter::setSharingOnlyMeeting(bool sharingOnly) const {
  if (m_meetingItem) m_meetingItem->SetSharingOnlyMeeting(sharingOnly);
}
bool JPMeetingItemAdapter::isSharingOnlyMeeting() const {
  return m_meetingItem && m_meetingItem->IsSharingOnlyMeeting();
}
// The argument has the same sense as the engine's flag: true switches the video off. The attendee
// video, VoIP and telephony setters below work the same way.
void JPMeetingItemAdapter::turnOffVideoForHost(bool off) const {
  if (m_meetingItem) m_meetingItem->SetHostVideoOff(off);
}
bool JPMeetingItemAdapter::isHostVideoOff() const { return m_meetingItem && m_meetingItem->IsHostVideoOff(); }
void JPMeetingItemAdapter::turnOffVideoForAttendee(bool off) const {
  if (m_meetingItem) m_meetingItem->SetAttendeeVideoOff(off);
}
bool JPMeetingItemAdapter::isAttendeeVideoOff() const { return m_meetingItem && m_meetingItem->IsAttendeeVideoOff(); }
void JPMeetingItemAdapter::turnOffVoip(bool off) const {
  if (m_meetingItem) m_meetingItem->SetVoipOff(off);
}
bool JPMeetingItemAdapter::isVoipOff() const { return m_meetingItem && m_meetingItem->IsVoipOff(); }
void JPMeetingItemAdapter::turnOffTelephony(bool off) const {
  if (m_meetingItem) m_meetingItem->SetTelephonyOff(off);
}
bool JPMeetingItemAdapter::isTelephonyOff() const { return m_meetingItem && m_meetingItem->IsTelephonyOff(); }
// The engine stores the opposite sense, "on", as a number, so the flag is turned round: off = true
// writes 0 and off = false writes 1. Passing the flag straight through would reverse the setting.
void JPMeetingItemAdapter::turnOffSelfTelephony(bool off) const {
  if (m_meetingItem) m_meetingItem->SetSelfTelephonyOn(off ? 0 : 1);
}
// Undoes the reversal in turnOffSelfTelephony: 0 reads as off, and any other number, such as 1, as
// on. A missing item counts as off, unlike the other "off" getters, which answer false without
// one.
bool JPMeetingItemAdapter::isSelfTelephonyOff() const {
  return !m_meetingItem || m_meetingItem->GetSelfTelephonyOn() == 0;
}
// As with setMeetingPassword, no value leaves the stored text unchanged, while an empty text is
// passed on.
void JPMeetingItemAdapter::setOtherTeleConfInfo(const std::optional<std::string>& info) const {
  if (m_meetingItem && info) m_meetingItem->SetOtherTeleConfInfo(*info);
}
std::optional<std::string> JPMeetingItemAdapter::getOtherTeleConfInfo() const {
  return m_meetingItem ? fromEngine(m_meetingItem->GetOtherTeleConfInfo()) : std::nullopt;
}
// The value is handed over whole, so a caller that wants to change part of it starts from
// getScheduleOption.
void JPMeetingItemAdapter::setScheduleOption(int64_t option) const {
  if (m_meetingItem) m_meetingItem->SetScheduleOption(option);
}
int64_t JPMeetingItemAdapter::getScheduleOption() const {
  return m_meetingItem ? m_meetingItem->GetScheduleOption() : 0;
}
// A second value beside setScheduleOption, with its own engine calls; writing one does not write
// the other, so a caller copying an item's settings has to carry both.
void JPMeetingItemAdapter::setScheduleOption2(int64_t option) const {
  if (m_meetingItem) m_meetingItem->SetScheduleOption2(option);
}
int64_t JPMeetingItemAdapter::getScheduleOption2() const {
  return m_meetingItem ? m_meetingItem->GetScheduleOption2() : 0;
}
