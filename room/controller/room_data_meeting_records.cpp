// The room data provider's in-meeting records: the meeting snapshot and information, participants
// and their list pages, audio and video status, wall view and video pages, sharing and screen
// pinning, camera sharing, recording, captions, call-out numbers and chat messages. Every value comes
// from the host's meeting window (meeting_window_bridge.h) or the room's own objects at the moment
// of the call; the only state kept between calls is the wall-view flags last reported and the
// participant snapshot the meeting window keeps for paging.
//
// Values the meeting window gives for an enumerated field are checked: an undeclared value leaves
// the field unset. Texts are set only when not empty unless the record always carries them.

#include <algorithm>
#include <array>
#include <cctype>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/util/pt_util_helper.h"

namespace pb = us::dova::virodizazare;

namespace {

// The cast is unchecked and the result can be null, so both users of this function,
// controllerSupportsMultiShare and getMeetingInitInfo, test the pointer before asking it anything.
JMPPTDataProtocol* conferenceData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

// Missing conference data counts as no support. The answer decides which share fields go out: the
// multi-share setting in getMeetingInfo, the combined state in getMeetingSharingStatus and the
// share pinning fields in getMeetingScreenStatusForPin.
bool controllerSupportsMultiShare() {
  JMPPTDataProtocol* data = conferenceData();
  return data && data->doesJRCSupportMultiShare();
}

// Calls `set` only for a text that is present and not empty, so the record's field stays unset
// instead of being present with an empty value. `set` runs before the function returns, so callers
// may capture locals by reference.
template <typename Setter>
void setWhenNotEmpty(const std::optional<std::string>& text, Setter set) {
  if (text && !text->empty()) set(*text);
}

// The first `maxChars` characters of a UTF-8 text; a longer text is cut on a character boundary.
std::string firstCharacters(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte belongs to the character before
    // Reached at the first byte of the character after the last one allowed, so the cut never
    // splits a character. With "aéb" and a limit of 2, 'a' and 'é' take bytes 0 to 2, the test
    // succeeds at byte 3 and the result is "aé".
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

// The path part of a web address ("https://host/a/b?x" gives "/a/b"); the text itself when it has
// no scheme and host.
std::string pathOfURL(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t pathStart = url.find('/', scheme + 3);
  // An address with a host but no slash after it has no path, so the result is empty and
  // getMeetingInfo leaves its field unset.
  if (pathStart == std::string::npos) return std::string();
  const size_t end = url.find_first_of("?#", pathStart);
  return url.substr(pathStart, end == std::string::npos ? std::string::npos : end - pathStart);
}

// Appends one entry per country in the given order and does not clear the list first. The code is
// written for each entry, while the other four texts are left unset when absent or empty, so a
// reader has to test for them.
void assignCountryCodeArray(const std::vector<JMPCountryInfo>& countries, pb::CountryCodeList* list) {
  for (const JMPCountryInfo& country : countries) {
    pb::CountryCode* code = list->add_countrycode();
    code->set_code(country.countryCode);
    setWhenNotEmpty(country.countryId, [&](const std::string& v) { code->set_id(v); });
    setWhenNotEmpty(country.countryName, [&](const std::string& v) { code->set_name(v); });
    setWhenNotEmpty(country.countryNumber, [&](const std::string& v) { code->set_number(v); });
    setWhenNotEmpty(country.countryDisplayNumber, [&](const std::string& v) { code->set_displaynumber(v); });
  }
}

// Appends one item for each key and value pair. Both texts are written even when empty, unlike the
// optional texts of a country entry.
void assignTspInfo(const JMPTspInfo& tsp, pb::TSPInfoList* list) {
  for (const auto& [key, value] : tsp) {
    pb::TSPInfoItem* item = list->add_callin();
    item->set_tspkey(key);
    item->set_tspvalue(value);
  }
}

// Strips spaces, tabs and line ends from both ends and leaves those inside alone. A text made only
// of blanks moves `begin` up to `end` and gives an empty string, which getMeetingTollfreeNumbers
// relies on to drop such entries.
std::string trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool containsIgnoringCase(const std::string& text, const std::string& needle) {
  // The lambda takes its text by value, so the lowering works on a copy and the caller's strings
  // keep their case.
  auto lower = [](std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes of non-ASCII text.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  return lower(text).find(lower(needle)) != std::string::npos;
}

// The entries from `index` on, at most `count`; none for a negative index, a count below 1 or an
// index at or past the end.
std::vector<JMPMeetingUser> extractListFromArray(const std::vector<JMPMeetingUser>& source, int32_t index,
                                                 int32_t count) {
  LOG_INFO_LINE << "[JPRoomDataHelper extractListFromArray:ByIndex:count:] index = " << index << ", count = " << count
                << ", originalCount = " << source.size();
  // The sign test has to come before the cast: a negative index turned into size_t would become a
  // huge number. An empty source also ends here, as index 0 is already at its end.
  if (index < 0 || count < 1 || static_cast<size_t>(index) >= source.size()) return {};
  const size_t first = static_cast<size_t>(index);
  // The sum is made in size_t and then limited to the list's size, so a large count simply means
  // the rest of the list. With 25 entries, index 20 and count 10, the end is min(25, 30) = 25 and
  // five entries are returned.
  const size_t last = std::min(source.size(), first + static_cast<size_t>(count));
  return std::vector<JMPMeetingUser>(source.begin() + static_cast<std::ptrdiff_t>(first),
                                     source.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

// ---- The snapshot and the meeting information ----

bool JPRoomDataHelper::getMeetingInitInfo(pb::MeetingInitInfos* infos) const {
  if (!infos) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInitInfo]";
  // Taking a mutable sub-message marks it as present in protobuf, whatever the getter then does.
  // The getters' results are ignored here, so one that returns false, such as the recording getter
  // without a meeting window, leaves an empty or partly filled sub-message and does not stop the
  // snapshot.
  getMeetingInfo(infos->mutable_meetinginfo());
  getMeetingAudioStatus(infos->mutable_meetingaudiostatus());
  getMeetingVideoStatus(infos->mutable_meetingvideostatus());
  // Passing true skips the comparison with the flags last reported, since a snapshot has to carry
  // the full status even if nothing changed. The call also stores the current flags, so later
  // unforced calls compare against what this snapshot sent.
  getMeetingWallViewStatus(infos->mutable_meetingwallviewstatus(), true);
  getMeetingInitParticipants(infos->mutable_meetingparticipants());
  getMeetingSharingStatus(infos->mutable_meetingsharingstatus());
  // The page record goes out in each snapshot, while the wall-view status holds its own copy only
  // when the wall view is on.
  getMeetingGalleryViewPagination(infos->mutable_videopageinfo());
  getMeetingRecordingInfo(infos->mutable_meetingrecordinginfo());
  getMeetingInCallingCallOutNumbers(infos->mutable_incallingnumbers());
  getMeetingFloatingVideoInfo(infos->mutable_videothumbinfo());
  getClosedCaptionInfo(infos->mutable_closedcaptioninfo());
  getMeetingCameraSharingStatus(infos->mutable_camerasharingstatus());
  JMPPTDataProtocol* conference = conferenceData();
  const bool supportsTroubleshooting = conference && conference->doesJRCSupportMeetingAudioTroubleshooting();
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInitInfo] supportsAudioTroubleshooting = " << supportsTroubleshooting;
  // The sub-message is created only for a controller that supports the audio check. For others it
  // stays absent, which differs from a present record saying that no check is running.
  if (supportsTroubleshooting) getMeetingAudioTroubleshootingStatus(infos->mutable_audiotroubleshoot());

  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // From here on a missing meeting window reads as false or 0, so these fields are still set and
  // the snapshot has the same shape outside a meeting.
  const bool locked = meeting && meeting->isMeetingLocked();
  infos->set_ismeetinglocked(locked ? 1 : 0);
  infos->set_ismuteonentry(meeting && meeting->isMuteOnEntryOn());
  getGenericSettingsInfo(infos->mutable_genericsettings());
  infos->set_canraisehandforattendee(meeting && meeting->isAllowRaiseHandForAttendee());
  infos->set_isshowaudioparticipants(meeting && meeting->isShowAudioParticipants());
  infos->set_isautointowaitingroomonentry(meeting && meeting->isEnableWaitingRoomOnEntry());
  infos->set_canattendeesunmutethemselves(meeting && meeting->canAttendeesUnmuteThemSelves());
  // Set only when the host offers the banner option. An unset field therefore means there is no
  // such option, while false means the option exists and the banner is off.
  if (link_ && link_->host().isDisplayTopBannerOption()) infos->set_isdisplaytopbanner(link_->host().isShowTopBanner());
  infos->set_chatmessagecount(meeting ? meeting->getChatMessageCount() : 0);
  infos->set_isshowchatlistonjr(meeting && meeting->isShowChatListOnJR());
  infos->set_isshowchatnotificationonjr(meeting && meeting->isShowChatNotificationOnJR());
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInitInfo] isMeetingLocked = " << locked
                << ", isMuteOnEntry = " << infos->ismuteonentry()
                << ", canRaiseHandForAttendee = " << infos->canraisehandforattendee()
                << ", isShowAudioParticipants = " << infos->isshowaudioparticipants()
                << ", isAutoIntoWaitingRoomOnEntry = " << infos->isautointowaitingroomonentry()
                << ", canAttendeesUnmuteThemselves = " << infos->canattendeesunmutethemselves();
  return true;
}

// Builds one text from the call-in countries whose number carries the toll-free mark: the mark is
// cut out, blanks are trimmed, "+" is put in front and entries are joined with ";". For example "1
// 800 (toll-free)" and "44 800 (toll-free)" give "+1 800;+44 800". The result is empty without a
// meeting window or a marked number.
std::string JPRoomDataHelper::getMeetingTollfreeNumbers() const {
  static const std::string kMark = "(toll-free)";
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  std::string numbers;
  if (!meeting) return numbers;
  for (const JMPCountryInfo& country : meeting->getCallInCountryList()) {
    if (!country.countryNumber || country.countryNumber->empty()) continue;
    if (!containsIgnoringCase(*country.countryNumber, kMark)) continue;
    std::string number = *country.countryNumber;
    // The search starts again from the beginning after each erase, so repeated marks are removed
    // as well. The loop ends because each pass shortens the text.
    for (size_t at = number.find(kMark); at != std::string::npos; at = number.find(kMark))
      number.erase(at, kMark.size());
    number = trimmed(number);
    // An entry that held nothing but the mark is empty by now; without this test it would add a
    // lone "+" to the list.
    if (number.empty()) continue;
    // The separator goes in front of each number except the first one kept, so skipped countries
    // leave no stray ";" behind.
    if (!numbers.empty()) numbers += ";";
    numbers += "+" + number;
  }
  return numbers;
}

// Fills the record from four sources: the meeting window, the meeting helpers for the invitation,
// the calendar item and the utility helper for topics. Each source may be missing. Flags and
// numbers then fall back to false or 0, optional texts stay unset, and only a null record makes
// the method return false.
bool JPRoomDataHelper::getMeetingInfo(pb::MeetingInfo* info) const {
  if (!info) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo]";
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // Reads a text getter through a member pointer and gives no value when there is no meeting
  // window. This lets the calls below pass the result straight to setWhenNotEmpty without
  // repeating the null test.
  auto text = [&](std::optional<std::string> (JMPMTDataProtocol::*read)()) -> std::optional<std::string> {
    return meeting ? (meeting->*read)() : std::nullopt;
  };
  setWhenNotEmpty(text(&JMPMTDataProtocol::getMeetingNumber), [&](const std::string& v) { info->set_meetingid(v); });
  setWhenNotEmpty(text(&JMPMTDataProtocol::getDialInNumber), [&](const std::string& v) { info->set_dialinnumber(v); });
  const std::string tollFree = getMeetingTollfreeNumbers();
  if (!tollFree.empty()) info->set_tollfreenumber(tollFree);
  // Only the path of the address is sent, without scheme, host, query or fragment. A text without
  // "://" passes through pathOfURL unchanged.
  if (auto url = text(&JMPMTDataProtocol::getInternationalNumberURL)) {
    const std::string path = pathOfURL(*url);
    if (!path.empty()) info->set_internationalurl(path);
  }
  // The meeting password goes to the controllers (they show it to people joining) but never into
  // the log.
  if (meeting) {
    if (auto password = meeting->getRawMeetingPassword(); password && !password->empty()) {
      // The view is copied into a string of its own while `password` is still in scope. Keep the
      // value in this block: the summary line at the end of the method logs only whether a
      // password was set.
      info->set_meetingpassword(std::string(password->view()));
    }
  }
  info->set_blackmagicstate(meeting && meeting->isBlackMagicDeviceReady() ? 1 : 0);
  const int32_t meetingType = getCurrentMeetingType();
  if (pb::MeetingInfo::MeetingTypeEnum_IsValid(meetingType)) {
    info->set_meetingtype(static_cast<pb::MeetingInfo::MeetingTypeEnum>(meetingType));
  }
  setWhenNotEmpty(text(&JMPMTDataProtocol::getShareURL), [&](const std::string& v) { info->set_shareurl(v); });
  info->set_participantid(meeting ? meeting->getParticipantID() : 0);
  info->set_myuserid(meeting ? meeting->getMyUserID() : 0);
  {
    const JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
    const JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    // Without an app helper or a current meeting the ID is an empty string, and the invitation
    // lookups below are still made with it.
    const std::string currentId = app ? app->getCurrentMeetingID().value_or("") : std::string();
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] current meeting ID = " << currentId;
    if (meetings) {
      setWhenNotEmpty(meetings->getEmailInvitationTitleByMeetingID(currentId), [&](const std::string& v) {
        // The limit counts characters and not bytes, so text outside ASCII can take up to four
        // bytes for each character allowed. The subject and the body have separate limits.
        info->set_inviteemailsubject(firstCharacters(v, kMaxInviteSubjectChars));
      });
      const std::optional<std::string> body = meetings->getEmailInvitationBodyByMeetingID(currentId);
      // Only the size of the body is logged, in bytes and before shortening, so it can be larger
      // than what is sent.
      LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] invitation body length = " << (body ? body->size() : 0);
      setWhenNotEmpty(
          body, [&](const std::string& v) { info->set_inviteemailcontent(firstCharacters(v, kMaxInviteBodyChars)); });
    }
  }
  info->set_amioriginalhost(meeting && meeting->isOriginalHost());
  setWhenNotEmpty(text(&JMPMTDataProtocol::getMeetingID), [&](const std::string& v) { info->set_realmeetingid(v); });
  // The fallback 0 passes through the same validity test as a real value, so what is sent without
  // a meeting window depends on whether 0 is declared for this field.
  const int32_t calloutType = meeting ? meeting->getCalloutType() : 0;
  if (pb::MeetingInfo::SupportedCallOutType_IsValid(calloutType)) {
    info->set_supportedcallouttype(static_cast<pb::MeetingInfo::SupportedCallOutType>(calloutType));
  }
  // The list is passed through its mutable accessor, so all four lists from here on are present in
  // the record even when they hold no entries.
  assignCountryCodeArray(meeting ? meeting->getCallOutCountryArray() : std::vector<JMPCountryInfo>{},
                         info->mutable_calloutcontrycodelist());
  assignCountryCodeArray(meeting ? meeting->getTollFreeCallInNumberList() : std::vector<JMPCountryInfo>{},
                         info->mutable_tollfreecallinnumberlist());
  assignCountryCodeArray(meeting ? meeting->getCallInCountryList() : std::vector<JMPCountryInfo>{},
                         info->mutable_callincountrylist());
  assignTspInfo(meeting ? meeting->getCallInTspInfoDic() : JMPTspInfo{}, info->mutable_callintspinfolist());
  info->set_ish323enabled(util && util->isH323Enabled());
  info->set_isviewonly(meeting && meeting->isViewOnlyMeeting());
  info->set_iswebinar(meeting && meeting->isWebinarMeeting());
  setWhenNotEmpty(text(&JMPMTDataProtocol::getDefaultCallInCountry),
                  [&](const std::string& v) { info->set_defaultcallincountry(v); });
  info->set_scheduleoptions(meeting ? meeting->getScheduleOptions() : 0);
  info->set_scheduleoptions2(meeting ? meeting->getScheduleOptions2() : 0);
  info->set_scheduleoptions3(meeting ? meeting->getScheduleOptions3() : 0);
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] schedule options is " << info->scheduleoptions()
                << ", schedule options2 is " << info->scheduleoptions2() << ", schedule options3 is "
                << info->scheduleoptions3();
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] isThirdPartyAudioOn = "
                << (meeting && meeting->isThirdPartyAudioOn());
  setWhenNotEmpty(text(&JMPMTDataProtocol::getThirdPartyAudioInfo),
                  [&](const std::string& v) { info->set_thirdpartyaudioinfo(v); });
  pb::SpotlightStatus* spotlight = info->mutable_spotlightstatus();
  const bool leadMode = meeting && meeting->isLeadMode();
  spotlight->set_isspotlightmode(leadMode);
  // The user ID is sent only in lead mode. Lead mode can be true only with a meeting window, which
  // is why the pointer is used here without another test.
  if (leadMode) spotlight->set_spotlightuserid(meeting->getSpotlightVideoUserID());
  // A controller without multi-share support gets no share setting at all, rather than one that
  // says false.
  if (controllerSupportsMultiShare()) {
    info->mutable_meetingsharesetting()->set_ismultishare(meeting && meeting->isMultiShareMode());
  }
  const int32_t hostUserType = meeting ? meeting->getHostUserType() : 0;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] host user type is " << hostUserType;
  if (pb::MeetingInfo::HostUserTypeEnum_IsValid(hostUserType)) {
    info->set_hostusertype(static_cast<pb::MeetingInfo::HostUserTypeEnum>(hostUserType));
  }

  // The meeting's calendar item and name.
  const pb::PTMeetingListItem& started = getMeetingItemStartFromCalendar();
  // The calendar item is copied only when it has both a start and an end time. One with a single
  // time is ignored and the topic lookup below takes its place.
  if (started.has_starttime() && started.has_endtime()) *info->mutable_meetinglistitem() = started;
  // The fallback runs only if no calendar item was copied above. A topic with a start time becomes
  // a list item, with name and end time only if known; a topic without a start time is sent just
  // as the meeting name.
  if (!info->has_meetinglistitem() && util) {
    JPPTUtilHelper::MeetingTopic topic;
    if (util->getMeetingTopic(topic)) {
      if (topic.start) {
        pb::PTMeetingListItem* item = info->mutable_meetinglistitem();
        if (!topic.topic.empty()) item->set_meetingname(topic.topic);
        item->set_starttime(util->getStringFromDate(*topic.start));
        if (topic.end) item->set_endtime(util->getStringFromDate(*topic.end));
      } else if (!topic.topic.empty()) {
        info->set_meetingname(topic.topic);
      }
    }
  }
  info->set_canputonhold(meeting && meeting->isSupportSilentMode());
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] this conf is support put on hold:" << info->canputonhold();
  info->set_iswaitingroom(meeting && meeting->isSupportWaitingRoom());
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] this conf is support waiting room:" << info->iswaitingroom();
  if (util) {
    // This has to stay after the topic fallback: the topic of a waiting meeting replaces a meeting
    // name set there. The name inside the meeting list item is not touched.
    if (auto waiting = util->getWaitingMeetingInfo(); waiting && !waiting->topic.empty()) {
      info->set_meetingname(waiting->topic);
      LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] meeting name is " << waiting->topic;
    }
  }
  info->set_identifyguestparticipants(meeting && meeting->isIdentifyGuestParticipants());
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] this conf is identify guest participants:"
                << info->identifyguestparticipants();
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInfo] meetingId = " << info->meetingid()
                << ", meetingType = " << meetingType << ", isViewOnly = " << info->isviewonly()
                << ", isWebinar = " << info->iswebinar() << ", hasPassword = " << info->has_meetingpassword();
  return true;
}

// ---- Audio and video ----

bool JPRoomDataHelper::getMeetingAudioStatus(pb::MeetingAudioStatus* status,
                                             const std::optional<JMPMeetingUser>& user) const {
  if (!status) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // A caller that gives no user gets the status of the room's own entry. If that is missing too,
  // the record is filled from a default-constructed status.
  const std::optional<JMPMeetingUser> who = user ? user : (meeting ? meeting->getMyUserInfo() : std::nullopt);
  const JMPAudioStatus audio = who ? who->audioStatus : JMPAudioStatus{};
  if (pb::MeetingAudioStatus::AudioType_IsValid(audio.type)) {
    status->set_type(static_cast<pb::MeetingAudioStatus::AudioType>(audio.type));
  }
  status->set_state(audio.isMuted ? pb::MeetingAudioStatus::AUDIO_MUTED : pb::MeetingAudioStatus::AUDIO_UNMUTED);
  return true;
}

// Reports the room itself: the empty user makes the main overload look up the room's own entry.
bool JPRoomDataHelper::getMeetingAudioStatus(pb::MeetingAudioStatus* status) const {
  return getMeetingAudioStatus(status, std::nullopt);
}

bool JPRoomDataHelper::getMeetingAudioStatus(pb::MeetingAudioStatus* status, int32_t userId) const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return getMeetingAudioStatus(status, meeting ? meeting->getUserInfoForID(userId) : std::nullopt);
}

// Builds the video status for the given user, or for the room's own entry when none is given. The
// source flag of the room's own entry gets an extra check, because the room may have a camera that
// it must not offer.
bool JPRoomDataHelper::getMeetingVideoStatus(pb::MeetingVideoStatus* status,
                                             const std::optional<JMPMeetingUser>& user) const {
  if (!status) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::optional<JMPMeetingUser> who = user ? user : (meeting ? meeting->getMyUserInfo() : std::nullopt);
  // The video status is optional inside the user entry, so both levels are tested before it is
  // read; a missing one gives a default-constructed status.
  const JMPVideoStatus video = who && who->videoStatus ? *who->videoStatus : JMPVideoStatus{};
  const bool isRoom = who && meeting && meeting->isThisMyUserID(who->userID);
  // The bar applies only to the room itself: in a view-only meeting, or when the host has not
  // authorized camera access, it reports no video source. A missing link counts as not authorized.
  // `isRoom` already implies a meeting window, so `meeting` can be used here directly.
  const bool cameraBarred =
      isRoom && (meeting->isViewOnlyMeeting() || !(link_ && link_->host().isCameraAccessAuthorized()));
  status->set_hassource(cameraBarred ? false : video.isSource);
  // Sending and receiving are reported as the meeting window gives them; the camera bar changes
  // only the source flag.
  status->set_issending(video.isSending);
  status->set_isreceiving(video.isReceiving);
  return true;
}

bool JPRoomDataHelper::getMeetingVideoStatus(pb::MeetingVideoStatus* status) const {
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingVideoStatus]";
  return getMeetingVideoStatus(status, std::nullopt);
}

bool JPRoomDataHelper::getMeetingVideoStatus(pb::MeetingVideoStatus* status, int32_t userId) const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return getMeetingVideoStatus(status, meeting ? meeting->getUserInfoForID(userId) : std::nullopt);
}

// ---- Wall view and video pages ----

bool JPRoomDataHelper::getMeetingWallViewStatus(pb::MeetingWallViewStatus* status, bool forcibly) const {
  // False has two meanings for a caller: there was no record to fill, or nothing changed since the
  // last report. In both cases nothing is written and no message is needed. With `forcibly` set, a
  // valid record always gives true.
  if (!status) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  auto flag = [&](bool (JMPMTDataProtocol::*read)()) { return meeting && (meeting->*read)(); };
  const bool supportsSwitch = flag(&JMPMTDataProtocol::supportsSwitchWallViewMode);
  // The order matters, because the code below reads these entries by position: 0 to 2 for the wall
  // and speaker view, 3 to 6 for the floating video and 7 and 8 for share content only. The texts
  // are the keys under which the last values are kept, so a new flag is best added at the end.
  const std::array<std::pair<const char*, bool>, 9> flags = {{
      {"can_switch_wallview", flag(&JMPMTDataProtocol::isAble2SwitchWallViewMode)},
      {"is_in_wallview", flag(&JMPMTDataProtocol::isInWallViewMode)},
      {"can_switch_to_speaker_view", flag(&JMPMTDataProtocol::canSwitchToSpeakerView)},
      {"is_floating_video_strip", flag(&JMPMTDataProtocol::isAdjustedToFloatingVideoStripType)},
      {"can_adjust_floating_video", flag(&JMPMTDataProtocol::canAdjustSingleFloatingVideo)},
      {"can_switch_floating_share_content", flag(&JMPMTDataProtocol::canShowFloatingShareContent)},
      {"is_showing_floating_share_content", flag(&JMPMTDataProtocol::isShowingFloatingShareContent)},
      {"can_show_share_content_only", flag(&JMPMTDataProtocol::canShowShareContentOnly)},
      {"is_show_share_content_only", flag(&JMPMTDataProtocol::isShowingShareContentOnly)},
  }};
  if (!forcibly) {
    // A flag that was never stored counts as false. The first unforced call therefore reports
    // nothing if all nine flags are false, and reports as soon as one is true. Only these nine are
    // compared; a new page position alone does not cause a report.
    const bool unchanged = std::all_of(flags.begin(), flags.end(), [&](const auto& entry) {
      const auto last = lastWallViewStatusForJRC_.find(entry.first);
      return (last != lastWallViewStatusForJRC_.end() && last->second) == entry.second;
    });
    if (unchanged) return false;
  }
  // The new values are stored as soon as a report is certain, so the next unforced call compares
  // with this one. The method is const, which means the map has to be a mutable member.
  for (const auto& [key, value] : flags) lastWallViewStatusForJRC_[key] = value;
  const bool canSwitch = flags[0].second;
  const bool inWallView = flags[1].second;
  const bool canSwitchToSpeaker = flags[2].second;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingWallViewStatus] supportsWallView = " << supportsSwitch
                << ", isAble2SwitchWallViewMode = " << canSwitch << ", isInWallViewMode = " << inWallView
                << ", canSwitchToSpeakerView = " << canSwitchToSpeaker;
  status->set_canswitchwallview(canSwitch);
  status->set_isinwallview(inWallView);
  status->set_canswitchtospeakerview(canSwitchToSpeaker);
  // Read separately and not one of the compared flags. It selects which group of fields is sent:
  // floating video when supported, share content only when not. The fields of the other group stay
  // unset.
  const bool floatingSupported = flag(&JMPMTDataProtocol::isFloatingVideoSupported);
  if (floatingSupported) {
    status->set_canadjustfloatingvideo(flags[4].second);
  } else {
    status->set_canshowsharecontentonly(flags[7].second);
    status->set_isshowsharecontentonly(flags[8].second);
  }
  // The wall view ends the record here with its page position. The floating strip, its thumbnail
  // information and the share content switch are sent only outside the wall view.
  if (inWallView) {
    getMeetingGalleryViewPagination(status->mutable_pageinfo());
    return true;
  }
  if (floatingSupported) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingWallViewStatus] isFloatingStrip = " << flags[3].second
                  << ", canSwitchFloatingShareContent = " << flags[5].second
                  << ", isShowingFloatingShareContent = " << flags[6].second;
    status->set_isfloatingvideostrip(flags[3].second);
    getMeetingFloatingVideoInfo(status->mutable_videothumbinfo());
    status->set_canswitchfloatingsharecontent(flags[5].second);
    status->set_isshowingfloatingsharecontent(flags[6].second);
  }
  return true;
}

// Outside the wall view, or without a meeting window, the position is both first and last page, so
// a controller sees nowhere to page to. The video type tells this record from the one for the
// floating strip, which uses the same message.
bool JPRoomDataHelper::getMeetingGalleryViewPagination(pb::PageUserVideosInfo* page) const {
  if (!page) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const bool inWallView = meeting && meeting->isInWallViewMode();
  page->set_isfirstpage(inWallView ? meeting->isFirstPageOfGalleryView() : true);
  page->set_islastpage(inWallView ? meeting->isLastPageOfGalleryView() : true);
  page->set_videotype(pb::PageUserVideosREQ::GALLERY_VIEW);
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingGalleryViewPagination] isFirstPageOfGalleryView = "
                << page->isfirstpage() << ", isLastPageOfGalleryView = " << page->islastpage();
  return true;
}

// Without a meeting window both page flags are false and the count is 0, unlike the gallery pages,
// where the fallback is true for both.
bool JPRoomDataHelper::getMeetingFloatingVideoStripPagination(pb::PageUserVideosInfo* page) const {
  if (!page) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  page->set_isfirstpage(meeting && meeting->isFirstPageOfFloatingVideoStrip());
  page->set_islastpage(meeting && meeting->isLastPageOfFloatingVideoStrip());
  page->set_videotype(pb::PageUserVideosREQ::FLOATING_VIDEO_STRIP);
  page->set_videocountincurrentpage(meeting ? meeting->getVideoUserCountInCurrentPageOfFloatingStrip() : 0);
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingFloatingVideoStripPagination] isFirstPage = " << page->isfirstpage()
                << ", isLastPage = " << page->islastpage()
                << ", videoCountInCurrentPage = " << page->videocountincurrentpage();
  return true;
}

// Position and size are sent only when they are declared values, but the support flag and the page
// record are always filled. Callers can therefore use the record even when floating video is not
// supported.
bool JPRoomDataHelper::getMeetingFloatingVideoInfo(pb::VideoThumbInfo* info) const {
  if (!info) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const bool supported = meeting && meeting->isFloatingVideoSupported();
  const int32_t position = meeting ? meeting->getFloatingVideoPosition() : 0;
  const int32_t size = meeting ? meeting->getFloatingVideoSize() : 0;
  info->set_supportsthumbvideo(supported);
  if (pb::VideoThumbInfo::VideoThumbPosition_IsValid(position)) {
    info->set_position(static_cast<pb::VideoThumbInfo::VideoThumbPosition>(position));
  }
  if (pb::VideoThumbInfo::VideoThumbSize_IsValid(size)) {
    info->set_size(static_cast<pb::VideoThumbInfo::VideoThumbSize>(size));
  }
  getMeetingFloatingVideoStripPagination(info->mutable_pageinfo());
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingFloatingVideoInfo] supported = " << supported
                << ", position = " << position << ", size = " << size;
  return true;
}

// ---- Participants ----

void JPRoomDataHelper::formatMeetingUserItemData(pb::MeetingUserItem* item, const JMPMeetingUser& user) const {
  // The entry is written from the `user` passed in, and the meeting window is asked only about
  // matters that depend on the room, such as whether this is the room itself. A list built from
  // the paging snapshot thus shows names and roles as they were when it was taken.
  if (!item) return;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  setWhenNotEmpty(user.userName, [&](const std::string& v) { item->set_username(v); });
  setWhenNotEmpty(user.avatarURL, [&](const std::string& v) { item->set_avatarurl(v); });
  item->set_userid(user.userID);
  item->set_ishost(user.isHost);
  item->set_iscohost(user.isCoHost);
  item->set_is323user(user.isH323User);
  item->set_ispurecallin(user.isPureCallInUser);
  item->set_istrueuser(user.isTrueUser);
  item->set_canrecord(user.canRecord);
  item->set_isrecroding(user.isRecording);
  // The sense is reversed: the meeting window says whether local recording is enabled, the record
  // says whether it is disabled.
  item->set_localrecordingdisabled(!user.isLocalRecordingEnabled);
  // The user entry already in hand is passed on, which avoids a second lookup by ID for each
  // participant.
  getMeetingAudioStatus(item->mutable_audiostatus(), user);
  getMeetingVideoStatus(item->mutable_videostatus(), user);
  item->set_ismyself(meeting && meeting->isThisMyUserID(user.userID));
  item->set_isvideocanmutebyhost(user.isVideoCanMutebyHost);
  item->set_isvideocanunmutebyhost(user.isVideoCanUnMutebyHost);
  item->mutable_handstatus()->set_israisehand(user.isRaiseHand);
  item->mutable_handstatus()->set_timestamp(user.raiseHandTimeStamp);
  item->set_isclientsupportclosedcaption(user.isClientSupportClosedCaption);
  item->set_caneditclosedcaption(user.canEditClosedCaption);
  item->set_isclientsupportcohost(user.isClientSupportCohost);
  // The sub-message is present for each participant, even where the getter returns false, as it
  // does for the room itself.
  getRemoteCameraControlStatus(item->mutable_cameracontrolstatus(), user);
  item->set_isinsilentmode(user.isInSilentMode);
  item->set_issupportsilentmode(user.isClientSupportSilentMode);
  item->set_isguest(user.isGuest);
}

// Returns false and leaves the item untouched when the user is not known to the meeting window,
// for example after leaving.
bool JPRoomDataHelper::getMeetingUserItemData(pb::MeetingUserItem* item, int32_t userId) const {
  if (!item) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::optional<JMPMeetingUser> user = meeting ? meeting->getUserInfoForID(userId) : std::nullopt;
  if (!user) return false;
  formatMeetingUserItemData(item, *user);
  return true;
}

// Chooses what the snapshot says about participants. A paging controller gets the total count and
// fetches the entries later through getMeetingParticipants; one without paging gets the whole list
// here.
bool JPRoomDataHelper::getMeetingInitParticipants(pb::MeetingParticipants* participants) const {
  if (!participants) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const JRCFeatureListHelper* features = link_ ? link_->jrcFeatureListHelper() : nullptr;
  // A missing link or feature list counts as a paging controller, the same rule as in
  // getMeetingParticipants. The two have to agree, or a controller might get a bare count here and
  // no pages later.
  const bool paging = !features || features->initiativeMeetingParticipantList();
  if (meeting && meeting->isViewOnlyMeeting()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInitParticipants] ViewOnly meeting, only send self info.";
    if (paging) {
      // The total is 1 because a view-only meeting shows the controller no one but the room. A
      // controller without paging gets an empty record, still with true as the result.
      participants->set_totalusercount(1);
      if (auto me = meeting->getMyUserInfo()) formatMeetingUserItemData(participants->add_meetinguser(), *me);
    }
    return true;
  }
  const std::vector<JMPMeetingUser> users = meeting ? meeting->getParticipantsArray() : std::vector<JMPMeetingUser>{};
  const int32_t meetingType = getCurrentMeetingType();
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInitParticipants] userCount = " << users.size()
                << ", initiativeMeetingParticipantList = " << paging << ", meetingType = " << meetingType;
  if (paging) {
    participants->set_totalusercount(static_cast<int32_t>(users.size()));
    // Paging controllers normally stop here with the count alone. In a PSTN call-out meeting they
    // also get the full list, and a snapshot is taken so that page requests that follow have one
    // to read from.
    if (meetingType != pb::MeetingInfo::MEETING_PSTN_CALLOUT) return true;
    meeting->createCachedParticipantsArray();
  }
  for (const JMPMeetingUser& user : users) formatMeetingUserItemData(participants->add_meetinguser(), user);
  return true;
}

// Serves one page to a paging controller and the whole current list to others, for which index and
// count are ignored. Pages are cut from a snapshot kept by the meeting window, so people joining
// or leaving between two requests do not shift entries from one page to another.
bool JPRoomDataHelper::getMeetingParticipants(pb::MeetingParticipants* participants, int32_t startIndex,
                                              int32_t count) const {
  if (!participants) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const JRCFeatureListHelper* features = link_ ? link_->jrcFeatureListHelper() : nullptr;
  const bool pagingController = !features || features->initiativeMeetingParticipantList();
  if (meeting && meeting->isViewOnlyMeeting()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingParticipants] ViewOnly meeting, only send self participant list";
    if (pagingController) {
      participants->set_totalusercount(1);
      if (auto me = meeting->getMyUserInfo()) formatMeetingUserItemData(participants->add_meetinguser(), *me);
    }
    return true;
  }
  // With a count of 0 or less no snapshot is used or ended. A paging controller then gets the
  // total of the live list with no entries, because extractListFromArray rejects such a count.
  const bool paged = pagingController && count > 0;
  std::vector<JMPMeetingUser> source;
  if (meeting) {
    if (paged) {
      // Index 0 starts a new pass and replaces the snapshot. Later pages read the existing one, so
      // a pass has to begin at 0 to show current participants.
      if (startIndex == 0) meeting->createCachedParticipantsArray();
      source = meeting->getCachedParticipantsArray();
    } else {
      source = meeting->getParticipantsArray();
    }
  }
  std::vector<JMPMeetingUser> selection = source;
  if (pagingController) {
    selection = extractListFromArray(source, startIndex, count);
    // The total is that of the list the page was cut from, not of the page. The start index is
    // echoed as requested, even when it lies past the end and the page is empty.
    participants->set_totalusercount(static_cast<int32_t>(source.size()));
    participants->set_userstartindex(startIndex);
    participants->set_usercount(static_cast<int32_t>(selection.size()));
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingParticipants] initiativeMeetingParticipantList = 1, total count = "
                  << source.size() << ", selectedListCount = " << selection.size() << ", index = " << startIndex;
  }
  for (const JMPMeetingUser& user : selection) formatMeetingUserItemData(participants->add_meetinguser(), user);
  // The last page read ends the snapshot; the next request from index 0 takes a new one.
  if (paged && meeting && static_cast<int64_t>(source.size()) <= static_cast<int64_t>(startIndex) + count) {
    meeting->deleteCachedParticipantsArray();
  }
  return true;
}

// Fills one item per requested ID, in the order asked. Returns false for a null record, an empty
// request or a view-only meeting, where other people's entries are not given out.
bool JPRoomDataHelper::getMeetingParticipantsInfo(pb::MeetingParticipants* participants,
                                                  const std::vector<int32_t>& userIds) const {
  {
    // A controller may ask for many ids at once: the line names the first few and how many there were.
    constexpr size_t kLoggedIds = 20;
    std::string ids;
    for (size_t i = 0; i < userIds.size() && i < kLoggedIds; ++i) ids += (i ? ", " : "") + std::to_string(userIds[i]);
    if (userIds.size() > kLoggedIds) ids += ", ... (" + std::to_string(userIds.size()) + " in all)";
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingParticipantsInfo] for ID = (" << ids << ")";
  }
  if (!participants || userIds.empty()) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  if (meeting && meeting->isViewOnlyMeeting()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingParticipantsInfo], viewOnly meeting, don't send participant list.";
    return false;
  }
  for (int32_t userId : userIds) {
    // The item is added before the lookup, so an ID that is not found still takes its place as an
    // empty item and the positions match the request.
    pb::MeetingUserItem* item = participants->add_meetinguser();
    if (!meeting) continue;
    if (auto user = meeting->getUserInfoForID(userId)) formatMeetingUserItemData(item, *user);
  }
  return true;
}

// Tells what the room may do with another participant's camera. It returns false, with the record
// untouched, when the user or the video status is missing. For the room itself or without a
// meeting window it also returns false, but with all five fields set to false.
bool JPRoomDataHelper::getRemoteCameraControlStatus(pb::CameraControlStatus* status,
                                                    const std::optional<JMPMeetingUser>& user) const {
  if (!status || !user || !user->videoStatus) return false;
  // All fields are set to false first, so the early returns below leave a complete record.
  status->set_canirequestcontrol(false);
  status->set_amicontrolling(false);
  status->set_canswitchcamera(false);
  status->set_canmovecamera(false);
  status->set_candoducamera(false);
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  if (!meeting || meeting->isThisMyUserID(user->userID)) return false;
  // Read before the sending test, so control that is still held is reported even while the other
  // side's video is stopped. Requesting, switching and moving are offered only while video is
  // being sent.
  status->set_amicontrolling(meeting->isRemoteCameraControllingByMe(user->userID));
  if (!user->videoStatus->isSending) return true;
  status->set_canirequestcontrol(meeting->canRequestRemoteCameraControl(user->userID));
  status->set_canswitchcamera(user->isSupportSwitchCamera);
  status->set_canmovecamera(meeting->canMoveSelectedCamera(user->userID));
  status->set_candoducamera(meeting->canDoduSelectedCamera(user->userID));
  return true;
}

bool JPRoomDataHelper::getRemoteCameraControlStatus(pb::CameraControlStatus* status, int32_t userId) const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return getRemoteCameraControlStatus(status, meeting ? meeting->getUserInfoForID(userId) : std::nullopt);
}

// ---- Sharing, pinning and the camera share ----

bool JPRoomDataHelper::getMeetingSharingStatus(pb::MeetingSharingStatus* status) const {
  if (!status) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingSharingStatus]";
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // The basic state names one direction of sharing. Only a controller with multi-share support is
  // told that the room sends and receives at once; others get the state as the meeting window
  // reported it.
  int32_t sharing = meeting ? meeting->getSharingStatus() : 0;
  if (controllerSupportsMultiShare() && meeting && meeting->isBothSendingAndReceivingShare()) {
    sharing = pb::MeetingSharingStatus::SHARING_SENDING_AND_RECEIVING;
  }
  if (pb::MeetingSharingStatus::SharingStatusEnum_IsValid(sharing)) {
    status->set_sharingstatus(static_cast<pb::MeetingSharingStatus::SharingStatusEnum>(sharing));
  }
  return true;
}

bool JPRoomDataHelper::getAirPlayBlackMagicStatus(pb::AirPlayBlackMagicStatus* status) const {
  if (!status) return false;
  // Without a meeting window nothing is shared and no code exists: every field stays empty or false.
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  auto text = [&](std::optional<std::string> (JMRCCommonActionProtocol::*read)()) {
    // An absent text becomes an empty one, so these fields are set in each report and clear an
    // older value, unlike the optional texts of the meeting information.
    return common ? (common->*read)().value_or("") : std::string();
  };
  auto flag = [&](bool (JMRCCommonActionProtocol::*read)()) { return common && (common->*read)(); };
  status->set_airservername(text(&JMRCCommonActionProtocol::getDiraZarName));
  status->set_airserverwifiname(text(&JMRCCommonActionProtocol::getDiraZarWifiName));
  status->set_airserverpassword(text(&JMRCCommonActionProtocol::getDiraZarPassword));
  status->set_isairplayclientconnected(flag(&JMRCCommonActionProtocol::isAirPlayClientConnectedAsApple));
  status->set_isblackmagicconnected(flag(&JMRCCommonActionProtocol::isBlackMagicConnected));
  const int32_t instruction = common ? common->getRemoteShareInstructionType() : 0;
  LOG_INFO_LINE << "[JPRoomDataHelper getAirPlayBlackMagicStatus] shareInstructionDisplayState = " << instruction;
  if (pb::AirPlayBlackMagicStatus::ShareInstructionDisplayStateEnum_IsValid(instruction)) {
    status->set_shareinstructiondisplaystate(
        static_cast<pb::AirPlayBlackMagicStatus::ShareInstructionDisplayStateEnum>(instruction));
  }
  status->set_isblackmagicdataavailable(flag(&JMRCCommonActionProtocol::isBlackMagicDataAvailable));
  status->set_issharingblackmagic(flag(&JMRCCommonActionProtocol::isSharingBlackMagic));
  status->set_isdirectpresentationconnected(
      flag(&JMRCCommonActionProtocol::isAirPlayClientConnectedAsDirectPresentation));
  status->set_directpresentationpairingcode(text(&JMRCCommonActionProtocol::getDirectPresentationCode));
  // The formatted code is sent only while the current code is valid. Otherwise the field is set to
  // an empty text, so a controller does not go on showing an expired key.
  status->set_directpresentationsharingkey(flag(&JMRCCommonActionProtocol::isCurrentDirectPresentationCodeValid)
                                               ? text(&JMRCCommonActionProtocol::getFormattedDirectPresentationCode)
                                               : std::string());
  return true;
}

bool JPRoomDataHelper::getMeetingAllShareSources(pb::MeetingAllShareSourcesNOT* sources) const {
  if (!sources) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // No meeting window means no share sources, which is a valid answer: the list stays empty and
  // the result is true.
  if (!meeting) return true;
  for (int32_t source : meeting->getAllShareSourceUserIDs()) sources->add_allsharesources(source);
  return true;
}

bool JPRoomDataHelper::getMeetingScreenStatusForPin(pb::MeetingScreenStatusForPinNOT* screens) const {
  if (!screens) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::vector<JMPScreenPinStatus> reported =
      meeting ? meeting->getMeetingScreenStatusForPin() : std::vector<JMPScreenPinStatus>{};
  // Without a meeting window or any screen there is nothing to report and the result is false.
  // Getting past this line also proves that `meeting` is not null, which the warning lookup at the
  // end depends on.
  if (reported.empty()) return false;
  const bool multiShare = controllerSupportsMultiShare();
  for (const JMPScreenPinStatus& screen : reported) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingScreenStatusForPin] screen_index = " << screen.screenIndex
                  << ", can_pin_video = " << screen.canPinVideo << ", pinned_user_id = " << screen.pinnedUserId
                  << ", screen_layout = " << screen.screenLayout;
    pb::MeetingScreenStatusForPin* entry = screens->add_screens();
    // The meeting window counts screens from 1, the message from 0, so screen 2 is sent as value
    // 1. For a number outside 1 to 3 the index stays unset, but the rest of the entry is still
    // filled.
    if (screen.screenIndex >= 1 && screen.screenIndex <= 3) {
      entry->set_screenindex(static_cast<pb::MeetingScreen>(screen.screenIndex - 1));
    }
    entry->set_canpinvideo(screen.canPinVideo);
    // Only a positive ID is sent as a pinned user; an unset field means that no one is pinned to
    // this screen.
    if (screen.pinnedUserId > 0) entry->set_pinneduserid(screen.pinnedUserId);
    if (pb::ScreenLayout_IsValid(screen.screenLayout)) {
      entry->set_screenlayout(static_cast<pb::ScreenLayout>(screen.screenLayout));
    }
    // A controller without multi-share support gets none of the share pinning fields below.
    if (!multiShare) continue;
    // Source, source type and permission belong to a screen that shows shared content. The reason
    // why a share cannot be pinned is sent for each screen, whatever its layout.
    if (screen.screenLayout == pb::SCREEN_LAYOUT_SHARED_CONTENT) {
      LOG_INFO_LINE << "[JPRoomDataHelper getMeetingScreenStatusForPin] screen_index = " << screen.screenIndex
                    << ", pinned_share_source_id = " << screen.pinnedShareSourceId
                    << ", share_source_type = " << screen.shareSourceType << ", can_pin_share = " << screen.canPinShare;
      if (screen.pinnedShareSourceId > 0) entry->set_pinnedsharesourceid(screen.pinnedShareSourceId);
      if (pb::MeetingScreenStatusForPin::ShareSourceTypeEnum_IsValid(screen.shareSourceType)) {
        entry->set_sharesourcetype(
            static_cast<pb::MeetingScreenStatusForPin::ShareSourceTypeEnum>(screen.shareSourceType));
      }
      entry->set_canpinshare(screen.canPinShare);
    }
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingScreenStatusForPin] screen_index = " << screen.screenIndex
                  << ", why_can_not_pin_share = " << screen.whyCanNotPinShare;
    entry->set_whycannotpinshare(screen.whyCanNotPinShare);
  }
  if (multiShare) {
    const bool warning = meeting->getWarningForSelfSharePinnedToViewerShare();
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingScreenStatusForPin] warningForSelfSharePinnedToViewerShare = "
                  << warning;
    screens->set_showwarningforselfsharepinnedtoviewershare(warning ? 1 : 0);
  }
  return true;
}

// When nothing is shared only the sharing flag is set to false. The device and its abilities are
// filled in only during a camera share, all for the same device ID.
bool JPRoomDataHelper::getMeetingCameraSharingStatus(pb::CameraSharingStatus* status) const {
  if (!status) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const bool sharing = meeting && meeting->isSharingCamera();
  status->set_issharing(sharing);
  if (!sharing) return true;
  const std::optional<std::string> deviceId = meeting->getSharingCameraID();
  status->set_deviceid(deviceId.value_or(""));
  status->set_cancontrolcamera(meeting->canControlMyCamera(deviceId));
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  status->set_ismirrored(util && util->isSelfVideoMirrored(deviceId));
  if (meeting->isCamraSupportSetMovingSpeed(deviceId)) {
    const int32_t speed = meeting->getStoredCamMovingSpeedPercentage(deviceId);
    // A stored speed below 1 leaves the field unset and one above 100 is lowered to 100, so the
    // controller sees a percentage from 1 to 100 or none; 150 becomes 100.
    if (speed >= 1) status->set_pantiltspeedpercentage(std::min(speed, 100));
  }
  return true;
}

// ---- Recording, captions, call-out numbers, chat, the audio check ----

bool JPRoomDataHelper::getMeetingRecordingInfo(pb::ConfRecordingInfo* info) const {
  if (!info) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingRecordingInfo]";
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  JMPRecordingInfo recording;
  // Returns false without writing any field when there is no meeting window or it cannot give the
  // recording state, so a reader can tell unknown from not recording.
  if (!meeting || !meeting->getRecordingInfo(recording)) return false;
  info->set_ismeetinginrecording(recording.isMeetingRecording);
  info->set_amirecording(recording.myStatus);
  info->set_iscmrinprogress(recording.cmrStatus);
  info->set_iscmrconnecting(recording.cmrConnecting);
  info->set_canirecord(recording.privilege);
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingRecordingInfo] canIRecord = " << recording.privilege;
  return true;
}

// When the caption state is unknown the record still says that captions are not available,
// although the result is false. The snapshot ignores the result and so carries a usable answer.
bool JPRoomDataHelper::getClosedCaptionInfo(pb::ClosedCaptionInfo* info) const {
  if (!info) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  JMPClosedCaptionInfo captions;
  const bool known = meeting && meeting->getClosedCaptionInfo(captions);
  if (!known) {
    info->set_isccavailable(false);
    return false;
  }
  info->set_isccavailable(captions.isAvailable);
  info->set_isccvisible(captions.isVisible);
  if (pb::ClosedCaptionControlREQ::ClosedCaptionFontSize_IsValid(captions.fontStyle)) {
    info->set_fontsize(static_cast<pb::ClosedCaptionControlREQ::ClosedCaptionFontSize>(captions.fontStyle));
  }
  LOG_INFO_LINE << "[JPRoomDataHelper getClosedCaptionInfo] isCCAvailable = " << captions.isAvailable
                << ", isCCVisible = " << captions.isVisible << ", fontStyle = " << captions.fontStyle;
  return true;
}

// The numbers come from the host behind the link and not from the meeting window. Without a link
// the list stays empty and the result is still true.
bool JPRoomDataHelper::getMeetingInCallingCallOutNumbers(pb::CallOutNumbersInCalling* numbers) const {
  if (!numbers) return false;
  LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInCallingCallOutNumbers]";
  if (!link_) return true;
  for (const std::string& number : link_->host().numbersInCalling()) {
    LOG_INFO_LINE << "[JPRoomDataHelper getMeetingInCallingCallOutNumbers] number = " << number;
    numbers->add_calloutnumber(number);
  }
  return true;
}

bool JPRoomDataHelper::getChatMessageList(pb::MeetingChatMessageNOT* list,
                                          const std::vector<JMPChatMessage>& messages) const {
  LOG_INFO_LINE << "[JPRoomDataHelper getChatMessageList]";
  if (!list || messages.empty()) return false;
  for (const JMPChatMessage& message : messages) {
    pb::MeetingChatMessage* entry = list->add_chatmessage();
    // A message without an ID carries only its index. The texts of a message with an ID are set
    // even when absent, as empty strings, so its entry has each text field present.
    if (message.messageId) {
      entry->set_messageid(*message.messageId);
      entry->set_messagecontent(message.messageContent.value_or(""));
      entry->set_isselfsend(message.isSelfSend);
      if (pb::MeetingChatMessage::CHAT_MSG_TYPE_IsValid(message.chatMessageType)) {
        entry->set_chatmessagetype(static_cast<pb::MeetingChatMessage::CHAT_MSG_TYPE>(message.chatMessageType));
      }
      entry->set_isfile(message.isFile);
      entry->set_fileurl(message.fileUrl.value_or(""));
      entry->set_filename(message.fileName.value_or(""));
      entry->set_filesize(message.fileSize);
      entry->set_isencrypted(message.isEncrypted);
      entry->set_contenttype(message.contentType);
      entry->set_senderid(message.senderId);
      entry->set_receiverid(message.receiverId);
      entry->set_senderjid(message.senderJid.value_or(""));
      entry->set_receiverjid(message.receiverJid.value_or(""));
      entry->set_senderdisplayname(message.senderDisplayName.value_or(""));
      entry->set_receiverdisplayname(message.receiverDisplayName.value_or(""));
      entry->set_messagetimestamp(message.messageTimeStamp.value_or(""));
    }
    entry->set_index(static_cast<int32_t>(message.index));
  }
  return true;
}

// Without a meeting window the record says that no check is running, with both times at 0.
// getMeetingInitInfo calls this only when the controller supports the audio check; the method
// itself does not test that.
bool JPRoomDataHelper::getMeetingAudioTroubleshootingStatus(pb::InMeetingAudioTroubleShootingStatus* status) const {
  if (!status) return false;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  status->set_isrecording(meeting && meeting->isAudioTroubleshootingRunning());
  status->set_totalduration(meeting ? meeting->getAudioTroubleshootingDuration() : 0);
  status->set_timeleft(meeting ? meeting->getAudioTroubleshootingLeftTime() : 0);
  return true;
}
