// The room data provider's protocol records: the calendar meeting list and its items, the room
// information, the generic settings, the automation-API options, the SIP service status, the audio
// check-up status and the room profiles. Each builder fills a record its caller owns and answers
// whether it filled it; a text field is set only when its text is not empty unless it is always set.

#include <algorithm>

#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/media_event_hub.h"

namespace pb = us::dova::virodizazare;

namespace {

// Calls the setter at most once, and before returning, so the lambdas below can safely capture the
// record and local variables by reference. Empty text makes no call at all, which leaves whatever
// the field held before.
template <typename Setter>
void setWhenNotEmpty(const std::string& text, Setter set) {
  if (!text.empty()) set(text);
}

// Returns null when there is no link, so callers test the pointer before asking about a feature.
// With no link every feature therefore counts as unsupported, which selects the more restrictive
// branch in getPTMeetingListItem.
const JRCFeatureListHelper* touchControllerFeatures(JRCLinkContext* link) {
  return link ? link->jrcFeatureListHelper() : nullptr;
}

}  // namespace

// Appends one entry per calendar item and does not clear the list first, so a caller reusing a
// record has to empty it. An empty calendar still answers true, with nothing added.
bool JPRoomDataHelper::getPTMeetingList(pb::PTMeetingList* list) const {
  if (!list) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getPTMeetingList]";
  for (const auto& calendarItem : getCalendarList()) {
    getPTMeetingListItem(list->add_meetingitem(), calendarItem.get());
  }
  return true;
}

// Reads the event, logs it, then copies it field by field. The only failure is a null argument,
// which is checked before anything is written, so a false answer means the item is untouched.
bool JPRoomDataHelper::getPTMeetingListItem(pb::PTMeetingListItem* item,
                                            const JMGoogleCalendarItemAdapter* calendarItem) const {
  if (!item || !calendarItem) return false;
  const GOOGCalendarEvent_s& event = *calendarItem->getCalendarItem();
  // The number, personal link and password come from the adapter's getters, while the remaining
  // values are read straight from the event. A missing link or password becomes empty text, so the
  // checks below need to handle only one kind of absence.
  const std::string number = calendarItem->getMeetingNumber();
  const std::string personalLink = calendarItem->getPersonalLink().value_or("");
  const std::string password = calendarItem->getMeetingPassword().value_or("");
  // The calendar's texts are written by whoever sent the invitation: escaped, they cannot forge lines.
  LOG_INFO_LINE << "[JPRoomDataHelper getPTMeetingListItem] summary = " << platform::printableText(event._summary)
                << ", number = " << platform::printableText(number)
                << ", creator = " << platform::printableText(event._creator_email)
                << ", start = " << platform::printableText(event._start_time)
                << ", end = " << platform::printableText(event._end_time)
                << ", eventId = " << platform::printableText(event._event_id) << ", private = " << event._is_private
                << ", scheduledFrom = " << event._scheduled_from
                << ", accessRole = " << platform::printableText(event._access_role)
                << ", rights = " << event._effective_rights.size()
                << ", thirdParty = " << event._third_party_meet_service_provider
                << ", personalLink = " << platform::printableText(personalLink)
                << ", location = " << platform::printableText(event._location)
                << ", recurringEventId = " << platform::printableText(event._recurring_event_id);
  // The log shows only whether a password exists: the mask when there is one, nothing when there
  // is none. The text itself must stay out of the log.
  LOG_INFO_LINE << "[JPRoomDataHelper getPTMeetingListItem] getMeetingPassword = "
                << (password.empty() ? "" : logging::kMaskedSecret);
  // May be null; both uses below check it first.
  const JRCFeatureListHelper* features = touchControllerFeatures(link_);
  const bool isPrivate = event._is_private != 0;
  // The flag is sent whether or not the topic is, so a record without a topic can still be
  // recognised as a private meeting.
  item->set_isprivate(isPrivate);
  // A private meeting's topic is withheld from controllers that cannot show private meetings.
  if (!isPrivate || (features && features->supportsPrivateMeeting())) {
    setWhenNotEmpty(event._summary, [&](const std::string& t) { item->set_meetingname(t); });
  }
  // Chooses the meeting number in order of preference, treating both empty text and "0" as no
  // number. For example, number "0" with personal link "my.room" gives "my.room" if the controller
  // supports vanity URLs and "0" if it does not. The field is set on every path.
  if (!number.empty() && number != "0") {
    LOG_INFO_LINE << "[JPRoomDataHelper getPTMeetingListItem] set meeting number using meeting number = " << platform::printableText(number);
    item->set_meetingnumber(number);
  } else if (!personalLink.empty() && features && features->supportsVanityURL()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getPTMeetingListItem] set meeting number using personal link = "
                  << platform::printableText(personalLink);
    // The personal link travels in the meeting number field, so that field can hold text that is
    // not made of digits.
    item->set_meetingnumber(personalLink);
  } else {
    item->set_meetingnumber("0");
  }
  // Start and end are passed on as the calendar's own text; nothing here parses them or converts
  // time zones.
  setWhenNotEmpty(event._start_time, [&](const std::string& t) { item->set_starttime(t); });
  setWhenNotEmpty(event._end_time, [&](const std::string& t) { item->set_endtime(t); });
  setWhenNotEmpty(event._creator_name, [&](const std::string& t) { item->set_creatorname(t); });
  setWhenNotEmpty(event._creator_email, [&](const std::string& t) { item->set_creatoremail(t); });
  setWhenNotEmpty(event._event_id, [&](const std::string& t) { item->set_eventid(t); });
  setWhenNotEmpty(event._event_change_key, [&](const std::string& t) { item->set_eventchangekey(t); });
  // The calendar's 64-bit code travels in a 32-bit field; codes outside that range are the
  // calendar's own and are passed on cut to it.
  item->set_scheduledfrom(static_cast<int32_t>(event._scheduled_from));
  setWhenNotEmpty(event._check_in_status, [&](const std::string& t) { item->set_checkinstatus(t); });
  setWhenNotEmpty(event._access_role, [&](const std::string& t) { item->set_accessrole(t); });
  // Rights are appended in the event's order, without removing duplicates or empty entries.
  for (const auto& right : event._effective_rights) item->add_effectiverights(right);
  // The check comes before mutable_thirdpartymeeting() because that call creates the nested
  // record. For a provider of zero or less the item carries no third-party part at all.
  if (event._third_party_meet_service_provider > 0) {
    getThirdPartyMeetingInfo(item->mutable_thirdpartymeeting(), calendarItem);
  }
  setWhenNotEmpty(event._location, [&](const std::string& t) { item->set_location(t); });
  setWhenNotEmpty(event._recurring_event_id, [&](const std::string& t) { item->set_recurringeventid(t); });
  setWhenNotEmpty(event._item_type, [&](const std::string& t) { item->set_itemtype(t); });
  setWhenNotEmpty(event._absent_times_for_recurring_meeting,
                  [&](const std::string& t) { item->set_absenttimesforrecurringmeeting(t); });
  // Unlike the log line above, the record carries the real password.
  setWhenNotEmpty(password, [&](const std::string& t) { item->set_meetingpassword(t); });
  return true;
}

// Fills the nested record for a meeting hosted by another service. getPTMeetingListItem calls it
// only for a provider above zero; this method does not check that itself and copies whatever
// provider value the event holds.
bool JPRoomDataHelper::getThirdPartyMeetingInfo(pb::ThirdPartyMeeting* meeting,
                                                const JMGoogleCalendarItemAdapter* calendarItem) const {
  if (!meeting || !calendarItem) return false;
  const GOOGCalendarEvent_s& event = *calendarItem->getCalendarItem();
  meeting->set_serviceprovider(event._third_party_meet_service_provider);
  // The number is stored as a numeric value and sent as decimal text, so this field is set even
  // for zero, as "0".
  meeting->set_meetingnumber(std::to_string(event._third_party_meetNo));
  // Each dial text gets its own entry, in the event's order, and is split into country code and
  // phone number in place.
  for (const auto& dial : event._third_party_meet_dial_numbers)
    getItemDialNumberFromString(dial, meeting->add_dialnumber());
  setWhenNotEmpty(event._third_party_sip_address, [&](const std::string& t) { meeting->set_sipaddress(t); });
  setWhenNotEmpty(event._third_party_h323_address, [&](const std::string& t) { meeting->set_h323address(t); });
  return true;
}

// Splits a dial text at its first space or hyphen. That one character is dropped and later ones
// stay in the phone number: "+1 650-555-0100" becomes country code "+1" and phone number
// "650-555-0100". Empty text leaves the output untouched.
void JPRoomDataHelper::getItemDialNumberFromString(const std::string& text, pb::DialNumber* out) {
  if (!out || text.empty()) return;
  const size_t separator = text.find_first_of(" -");
  // Without a separator there is nothing to split on, so the whole text goes into the country code
  // and the phone number is set to empty.
  if (separator == std::string::npos) {
    out->set_countrycode(text);
    out->set_phonenumber("");
    LOG_INFO_LINE << "[JPRoomDataHelper getItemDialNumberFromString] phone_number = NULL; country_code = " << text;
    return;
  }
  out->set_countrycode(text.substr(0, separator));
  // A separator at the very end is fine: substr starting exactly at the text's length returns
  // empty text instead of throwing.
  out->set_phonenumber(text.substr(separator + 1));
  LOG_INFO_LINE << "[JPRoomDataHelper getItemDialNumberFromString] phone_number = " << out->phonenumber()
                << "; country_code = " << out->countrycode();
}

// Collects every value first, so that the log line and the record show the same readings. Missing
// optional texts become empty and their fields are then skipped, while the two auto-answer flags
// are set every time.
bool JPRoomDataHelper::getRoomInfo(pb::PTRoomInfo* info) const {
  if (!info) return false;
  const std::string number = getRoomMeetingNumber();
  const std::string name = getRoomAbbreviatedName().value_or("");
  auto* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // A missing app helper reads as auto answer off. This flag and the selected flag below come from
  // different sources, so either can be true without the other.
  const bool autoAnswerEnabled = app && app->isAutoResponseOn();
  const bool autoAnswerSelected = JPPTUtilHelper::sharedHelper()->isJPAutoAnswerEnabled();
  const std::string accountEmail = getAccountEmail().value_or("");
  const std::string displayVersion = getRoomDisplayVersion().value_or("");
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomInfo], meetingNumber = " << number << ", roomName = " << name
                << ", isAutoAnswerEnabled = " << autoAnswerEnabled << ", isAutoAnswerSelected = " << autoAnswerSelected
                << ", accountEmail = " << accountEmail << ", displayVersion = " << displayVersion;
  setWhenNotEmpty(number, [&](const std::string& t) { info->set_meetingnumber(t); });
  setWhenNotEmpty(name, [&](const std::string& t) { info->set_roomname(t); });
  info->set_isautoanswerenabled(autoAnswerEnabled);
  info->set_isautoanswerselected(autoAnswerSelected);
  setWhenNotEmpty(accountEmail, [&](const std::string& t) { info->set_accountemail(t); });
  setWhenNotEmpty(displayVersion, [&](const std::string& t) { info->set_roomdisplayversion(t); });
  return true;
}

// Copies the stored preferences from the shared utility helper. Only the sharing optimization also
// depends on the meeting, which decides whether that preference is sent.
bool JPRoomDataHelper::getGenericSettingsInfo(pb::PTGenericSettingsInfo* info) const {
  if (!info) return false;
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const bool hidden = util->shouldHideSelfVideoDuringSendingOut();
  const bool videoMuted = util->getMuteConfInitialSelfVideoFlag();
  const bool audioMuted = util->getMuteConfInitialSelfAudioFlag();
  const bool optimized = util->isOptimized4VideoSharing();
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // Without meeting data the optimization counts as unsupported.
  const bool optimizationSupported = meeting && meeting->isVideoSharingOptimizationSupported();
  LOG_INFO_LINE << "[JPRoomDataHelper getGenericSettingsInfo], shouldHideSelfVideo = " << hidden
                << ", isSelfConfVideoMuted = " << videoMuted << ", isSelfConfAudioMuted = " << audioMuted
                << ", isOptimized4VideoSharing = " << optimized
                << ", isVideoSharingOptimizationSupported = " << optimizationSupported;
  info->set_ismyscreenvideohidden(hidden);
  info->set_defaultvideomutedinmeeting(videoMuted);
  info->set_defaultaudiomutedinmeeting(audioMuted);
  // When the optimization is unsupported the field is not written, even if the stored preference
  // is true; the log line above still shows both values.
  if (optimizationSupported) info->set_optimizevideosharing(optimized);
  return true;
}

// Without a user profile this still succeeds: both switches are false and the passcode is empty,
// while the token is sent as usual. Only a null record makes it answer false.
bool JPRoomDataHelper::getJaapiOption(pb::JAAPIOptionUpdateNOT* option) const {
  if (!option) return false;
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const bool enable = profile && profile->isEnableJaapi();
  const bool ssh = profile && profile->isEnableJaapiSSH();
  // The passcode stays in its optional wrapper until it is copied into the record, and a missing
  // profile is treated the same as a profile without a passcode.
  const auto passcode = profile ? profile->getJaapiPasscode() : std::nullopt;
  option->set_jrtoken(localToken_.copyText());
  option->set_enablejaapi(enable);
  option->set_enablessh(ssh);
  // Set even when empty, so a reused record cannot keep an earlier passcode.
  option->set_passcode(passcode ? passcode->copyText() : std::string());
  // The record carries the real token and passcode; the log must show only their masked forms.
  LOG_INFO_LINE << "[JPRoomDataHelper getJaapiOption] jrToken = " << logging::MaskToken(localToken_.view())
                << "; enableJAAPI = " << enable << "; enableSSH = " << ssh << "; passcode = " << logging::kMaskedSecret;
  return true;
}

// Answers false, with the record untouched, when there is no link or the host has no SIP
// configuration. Once a configuration exists the answer is true, even if its status cannot be
// passed on.
bool JPRoomDataHelper::getSIPServiceInfo(pb::SIPServiceInfo* info) const {
  LOG_INFO_LINE << "[JPRoomDataHelper getSIPServiceInfo]";
  if (!info || !link_) return false;
  const auto configuration = link_->host().sipConfiguration();
  if (!configuration) return false;
  // Logs the raw status before it is validated, so a value that the enumeration does not declare
  // can still be found in the log.
  LOG_INFO_LINE << "[JPRoomDataHelper getSIPServiceInfo], sipConfiguration.status = " << configuration->status;
  // A status the enumeration does not declare leaves the field unset.
  if (pb::SIPServiceInfo::SIPServiceStatus_IsValid(configuration->status)) {
    info->set_sipservicestatus(static_cast<pb::SIPServiceInfo::SIPServiceStatus>(configuration->status));
  }
  // The names cross over here: the record's user name is the configuration's authName, and its
  // display name is the configuration's userName.
  info->set_username(configuration->authName);
  info->set_displayname(configuration->userName);
  info->set_responsecode(configuration->respCode);
  info->set_responsedescription(configuration->respDescription);
  // The nested record is created only inside this branch, so a configuration without cloud PBX
  // data sends none. Inside it, missing texts are written as empty instead of being skipped.
  if (const auto& pbx = configuration->cloudPbxInfo) {
    pb::CloudPBXServiceInfo* out = info->mutable_cloudpbxserviceinfo();
    out->set_extension(pbx->extension.value_or(""));
    out->set_companynumber(pbx->mainCompanyNumber.value_or(""));
    out->set_countrycode(pbx->countryCode.value_or(""));
    out->set_countryname(pbx->countryName.value_or(""));
    out->set_areacode(pbx->areaCode.value_or(""));
    out->set_companynumberformat(pbx->mainCompanyNumberFormat.value_or(""));
    // Numbers and formatted numbers are filtered separately, each list dropping its own empty
    // entries. Positions in the two lists therefore correspond only if their empty entries do.
    for (const auto& number : pbx->directNumber) {
      if (!number.empty()) out->add_directnumber(number);
    }
    for (const auto& number : pbx->directNumberFormat) {
      if (!number.empty()) out->add_directnumberformat(number);
    }
    for (const auto& caller : pbx->callerId) {
      // Null callers are skipped before add_callerid(), which would otherwise append a blank
      // entry. A caller that exists but has neither name nor number is still sent, with both texts
      // empty.
      if (!caller) continue;
      pb::CallerID* id = out->add_callerid();
      id->set_name(caller->name.value_or(""));
      id->set_number(caller->number.value_or(""));
    }
  }
  return true;
}

// Reads the test helper's state once and maps it to the record. It answers false without writing
// anything when the media helper or the test helper is missing, or when the status is not a
// declared one.
bool JPRoomDataHelper::getAudioCheckupStatus(pb::AudioCheckupNOT* status) const {
  if (!status) return false;
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  room::JRAudioDiagTestHelper* test = media ? media->audioDiagTestHelper() : nullptr;
  if (!test) return false;
  const int32_t ui = test->getAudioDiagTestUIStatus();
  const int32_t countdown = test->getAudioDiagTestOperationCountdown();
  const int32_t percentage = test->getAudioDiagTestProgressPercentage();
  const bool canRestart = test->canRestartSystemOnAudioDiagTestFailed();
  const std::string testTime = test->lastTestTime();
  const int32_t aecLevel = test->lastAECLevel();
  LOG_INFO_LINE << "[JPRoomDataHelper getAudioCheckupStatus] status = " << ui << ", countdown = " << countdown
                << ", percentage = " << percentage << ", canRestartOS = " << canRestart << ", testTime = " << testTime
                << ", aecLevel = " << aecLevel;
  // Checked before the first write, because the cast below is meaningful only for declared values.
  if (!pb::AudioCheckupNOT::AudioCheckupStatus_IsValid(ui)) return false;
  status->set_status(static_cast<pb::AudioCheckupNOT::AudioCheckupStatus>(ui));
  // Negative countdowns become 0 before the conversion to unsigned; -1 would otherwise turn into
  // 4294967295.
  const uint32_t interval = static_cast<uint32_t>(std::max(countdown, 0));
  // The status decides which extra fields are written. The same countdown goes to the scheduling
  // interval before a test and to the after-finished interval once it has succeeded or failed.
  switch (ui) {
    case pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SCHEDULING:
      status->set_intervalforscheduling(interval);
      break;
    case pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_RUNNING:
      // Held within 0 to 100, so a reading of 120 is sent as 100 and one of -3 as 0.
      status->set_percentageofcheckup(static_cast<uint32_t>(std::clamp(percentage, 0, 100)));
      break;
    case pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SUCCEEDED:
      status->set_intervalafterfinished(interval);
      break;
    case pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_FAILED:
      status->set_intervalafterfinished(interval);
      status->set_canrestartjros(canRestart);
      break;
    // Other declared statuses add no field of their own, but still get the test time and AEC level
    // below.
    default:
      break;
  }
  setWhenNotEmpty(testTime, [&](const std::string& t) { status->set_testtime(t); });
  // Set for every status; a negative level is sent as 0, so the receiver cannot tell it from a
  // real zero.
  status->set_aeclevel(static_cast<uint32_t>(std::max(aecLevel, 0)));
  return true;
}

// Unlike getSIPServiceInfo, a missing link is not a failure here: the answer is true and no
// profiles are added. Only a null list gives false.
bool JPRoomDataHelper::getRoomsProfilesInfo(pb::RoomProfileList* list) const {
  LOG_INFO_LINE << "[JPRoomDataHelper getRoomsProfilesInfo]";
  if (!list) {
    LOG_INFO_LINE << "[JPRoomDataHelper getRoomsProfilesInfo] no info";
    return false;
  }
  if (!link_) return true;
  for (const auto& profile : link_->host().roomsProfilesList()) {
    // Tested before add_profiles(), so null or invalid profiles leave no blank entry and the rest
    // are still sent in order.
    if (!profile || !profile->isValid()) {
      LOG_INFO_LINE << "[JPRoomDataHelper getRoomsProfilesInfo] invalid profile";
      continue;
    }
    pb::RoomProfileInfo* info = list->add_profiles();
    info->set_profileid(profile->id);
    info->set_profilename(profile->name);
    info->set_isselected(profile->selected);
    for (int32_t type : profile->issueList) {
      // An issue type that the enumeration does not declare is dropped on its own; the profile and
      // its other issue types are still sent.
      if (pb::MediaDeviceSetting::DeviceTypeEnum_IsValid(type)) {
        info->add_issuedevicestype(static_cast<pb::MediaDeviceSetting::DeviceTypeEnum>(type));
      }
    }
    LOG_INFO_LINE << "[JPRoomDataHelper getRoomsProfilesInfo] profile name: " << profile->name
                  << ", is selected: " << profile->selected;
  }
  return true;
}
