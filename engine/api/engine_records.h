#pragma once

// The plain records that cross the engine boundary. The room builds them as local values, fills the
// fields an operation names, sets the presence flag of each optional field it fills and passes them
// by reference; the engine fills others and hands them to the room's sinks.
//
// Every field has a default member initialiser: a record made with `Record r;` (or `Record r{};`)
// has every text empty, every number 0, every presence flag false and every list empty, so nothing
// of an earlier value or of the stack reaches the engine. A presence flag (`has_x`) stands before
// the value it governs and says whether the value is set.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/api/engine_types.h"
#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"

class IMXMeetingItem;

namespace Kit {
// The common framework's time value: whole seconds since 1970-01-01 00:00 UTC.
class Time {
 public:
  Time() = default;
  explicit Time(int64_t seconds) : seconds_(seconds) {}
  // Now on the process clock.
  static Time Now();
  int64_t seconds() const { return seconds_; }
  bool operator==(const Time&) const = default;

 private:
  int64_t seconds_ = 0;
};
}  // namespace Kit

namespace MX_webservice {

// Device information of the room, or of a connected automation controller.
struct JRDeviceInfo_s {
  bool has_deviceID = false;
  Kit::CString deviceID;
  bool has_deviceName = false;
  Kit::CString deviceName;
  bool has_os = false;
  Kit::CString os;
  bool has_osVersion = false;
  Kit::CString osVersion;
  bool has_appVersion = false;
  Kit::CString appVersion;
  bool has_extJson = false;
  Kit::CString extJson;
  bool has_appType = false;
  int32_t appType = 0;
  bool has_device_model = false;
  Kit::CString device_model;
  bool has_gpu_info = false;
  Kit::CString gpu_info;
  bool has_cpu_info = false;
  Kit::CString cpu_info;
  bool has_cpu_cores = false;
  int32_t cpu_cores = 0;
  bool has_cpu_frequency_GHz = false;
  float cpu_frequency_GHz = 0;
  bool has_total_memory_GB = false;
  float total_memory_GB = 0;
  bool has_memory_bank = false;
  int32_t memory_bank = 0;
  bool has_total_disk_GB = false;
  float total_disk_GB = 0;
  bool has_used_disk_GB = false;
  float used_disk_GB = 0;
  bool has_network_type = false;
  int32_t network_type = 0;
  bool has_displays_info = false;
  Kit::CString displays_info;
  bool has_serial_number = false;
  Kit::CString serial_number;
  bool has_reserved20 = false;
  int32_t reserved20 = 0;
  bool has_appDisplayVersion = false;
  Kit::CString appDisplayVersion;
  bool has_os_build_number = false;
  Kit::CString os_build_number;
  bool has_reserved23 = false;
  Kit::CString reserved23;
  bool has_reserved24 = false;
  int32_t reserved24 = 0;
  bool has_reserved25 = false;
  Kit::CString reserved25;
  bool has_computer_name = false;
  Kit::CString computer_name;
  bool has_reserved27 = false;
  Kit::CString reserved27;
  bool has_reserved28 = false;
  Kit::CString reserved28;

  bool operator==(const JRDeviceInfo_s&) const = default;
};

// What a test join of the meeting service carries besides the join parameters.
struct JRTestJoinParams_s {
  Kit::CString text;
  JRDeviceInfo_s deviceInfo;
  int64_t reserved = 0;
};

// One media device and its settings as the web portal lists it.
struct MediaDeviceSetting {
  Kit::CString deviceId;
  Kit::CString deviceName;
  bool isSelected = false;
  bool isDefault = false;           // the room's remembered default device
  bool isCombinedDevice = false;    // microphones
  int32_t combinedDeviceCount = 0;  // microphones
  Kit::CString aliasName;           // cameras
  Kit::CString displayName;         // cameras
  // A change the web portal asks for (a settings amendment): what to do to the device named above.
  bool has_deviceType = false;
  int32_t deviceType = 0;     // 0 microphone, 1 speaker, 2 camera
  int32_t operationType = 0;  // read only together with the device type
  bool has_volume = false;
  int32_t volume = 0;
  bool has_aecDisabled = false;
  bool aecDisabled = false;
  bool has_agcDisabled = false;
  bool agcDisabled = false;
  bool has_hrrEnabled = false;
  bool hrrEnabled = false;
  bool has_noiseSuppressionDisabled = false;
  bool noiseSuppressionDisabled = false;
  bool has_micPickupRange = false;
  int32_t micPickupRange = 0;
  bool operator==(const MediaDeviceSetting&) const = default;
};

// The room phone's SIP registration state, reported to the web portal.
struct SipPhoneIntegration_s {
  bool has_userName = false;
  Kit::CString userName;
  bool has_domain = false;
  Kit::CString domain;
  bool has_userPassword = false;
  Kit::CSensitiveString userPassword;
  bool has_authName = false;
  Kit::CString authName;
  bool has_regServerAddress = false;
  Kit::CString regServerAddress;
  bool has_proxy = false;
  Kit::CString proxy;
  bool has_status = false;
  int32_t status = 0;
  bool has_respCode = false;
  int32_t respCode = 0;
  bool has_respDescription = false;
  Kit::CString respDescription;
  bool has_protocol = false;
  int32_t protocol = 0;
  bool has_registrationExpiry = false;
  int32_t registrationExpiry = 0;
  bool has_reserved12 = false;
  Kit::CString reserved12;
  bool has_reserved13 = false;
  Kit::CString reserved13;
  bool has_dtmfPayloadType = false;
  int32_t dtmfPayloadType = 0;
};

// One changed web option: field number, bit mask, new value.
struct ChangedBits_s {
  int32_t field = 0;
  int64_t bit = 0;
  bool value = false;
};

// The number of people counted in a meeting.
struct JRMeetingPeopleCount {
  Kit::CString meetingId;
  int32_t count = 0;
};

// One update of room information; each update operation fills one part of it.
struct JRInfos {
  bool has_screenCount = false;
  int32_t screenCount = 0;
  bool has_devices = false;
  std::vector<MediaDeviceSetting> microphones;
  std::vector<MediaDeviceSetting> speakers;
  std::vector<MediaDeviceSetting> cameras;
  bool has_micVolume = false;
  float micVolume = 0;
  bool has_speakerVolume = false;
  float speakerVolume = 0;
  bool has_echoCancellationDisabled = false;
  bool echoCancellationDisabled = false;
  bool has_canControlCamera = false;
  bool canControlCamera = false;
  bool has_videoMirrored = false;
  bool videoMirrored = false;
  bool has_micVolumeAvailable = false;
  bool micVolumeAvailable = false;
  bool has_speakerVolumeAvailable = false;
  bool speakerVolumeAvailable = false;
  bool has_agcDisabled = false;
  bool agcDisabled = false;
  bool has_cameraSwitchable = false;
  bool cameraSwitchable = false;
  bool has_micHRRMode = false;
  bool micHRRMode = false;
  bool has_noiseSuppressionDisabled = false;
  bool noiseSuppressionDisabled = false;
  bool has_micPickupRange = false;
  int32_t micPickupRange = 0;
  bool has_sip = false;
  SipPhoneIntegration_s sip;
  std::vector<ChangedBits_s> changedBits;
  std::vector<JRMeetingPeopleCount> peopleCounts;
  bool has_roomProfile = false;
  Kit::CString roomProfile;
};

class IMXWebServiceRoomAPI {
 public:
  // One room health alert.
  struct DovaRoomAlertItem {
    int32_t key = 1;
    int32_t valueType = 1;  // 1: integer value, other values: text value
    int32_t intValue = -1;
    Kit::CString textValue;
    int32_t furtherInt = -1;
    Kit::CString furtherText;
  };
};

class IMXWebServiceLogAPI {
 public:
  // A problem report.
  struct IssueDetails_s {
    Kit::CString caseId;
    Kit::CString email;
    Kit::CString name;
    Kit::CString subject;
    Kit::CString content;
    std::vector<Kit::CString> attachments;
    std::map<Kit::CString, Kit::CString> extra;
  };
};

// The room's answer to a web-portal remote-control request.
struct RemoteControlResponse_s {
  Kit::CString requestId;
  int32_t resultCode = 0;
  bool has_message = false;
  Kit::CString message;
  bool has_meeting = false;
  bool has_meetingNumber = false;
  Kit::CString meetingNumber;
  bool has_meetingName = false;
  Kit::CString meetingName;
  bool has_meetingPassword = false;
  Kit::CString meetingPassword;
  bool has_startTime = false;
  int64_t startTime = 0;
  bool has_duration = false;
  int32_t duration = 0;
  bool has_options = false;
  int64_t options = 0;
  bool has_errorCode = false;
  int32_t errorCode = 0;
};

// A download of signage content from the file server.
struct FS_DownloadFromFileServerParams_s {
  Kit::CString url;
  Kit::CString localPath;
  int32_t reserved1 = 0;
  int32_t addSuffix = 0;
  int32_t reserved2 = 0;
  int32_t addJAK = 0;
};

// The results OnDownloadDigitalSignage reports: the content arrived whole, the download failed, or the
// engine did not start it because what it may pull for signage in the hour is taken (nothing was
// fetched and nothing is wrong with the content: it may be asked for again later).
constexpr uint32_t kSignageDownloadDone = 0;
constexpr uint32_t kSignageDownloadFailed = 1;
constexpr uint32_t kSignageDownloadHourSpent = 2;
// Reported once when what the running downloads hold has shrunk (one ended, was cancelled or declared
// less than its cap, or a new hour began) so that a download refused for the hour's bytes would start
// now: under the latest one refused with kSignageDownloadHourSpent, and under each refused with
// kSignageDownloadNeedsMore, as many as fit beside one another, the least needing first. Content refused
// for the hour may be asked for again. Nothing was fetched for that id.
constexpr uint32_t kSignageDownloadStartsFit = 3;
// The download started, but its response needs more than the hour has left beside what the other
// downloads pulled and hold (its declared length, or the whole cap for a body without one): it ended
// before any of its body was kept. The hour still has bytes for smaller content.
constexpr uint32_t kSignageDownloadNeedsMore = 4;

// The answer to a pairing-code request. The token lets the room's controllers pair before sign-in.
struct JRSetup_QueryParingCodeRequest {
  Kit::CString requestId;
  Kit::CString pairingCode;
  Kit::CSensitiveString token;
  uint32_t secondsToLive = 0;
};

// One caller id of a cloud telephone line.
struct CloudPBXCallerId {
  bool has_name = false;
  Kit::CString name;
  bool has_number = false;
  Kit::CString number;
};

// The cloud telephone system of the account as the web portal activated it, with the room phone's
// SIP account on it.
struct CloudPBX {
  bool has_settingsLink = false;
  Kit::CString settingsLink;
  bool has_mainCompanyNumber = false;
  Kit::CString mainCompanyNumber;
  bool has_mainCompanyNumberFormat = false;
  Kit::CString mainCompanyNumberFormat;
  bool has_extension = false;
  Kit::CString extension;
  bool has_countryCode = false;
  Kit::CString countryCode;
  bool has_countryName = false;
  Kit::CString countryName;
  bool has_voiceMailLink = false;
  Kit::CString voiceMailLink;
  bool has_areaCode = false;
  Kit::CString areaCode;
  std::vector<Kit::CString> directNumbers;
  std::vector<Kit::CString> directNumberFormats;
  std::vector<CloudPBXCallerId> callerIds;
  bool has_cloudType = false;
  int32_t cloudType = 0;
  SipPhoneIntegration_s sip;
};

// Join a meeting (number 0: start an instant meeting).
struct JoinMeetingREQ {
  bool has_meetingNumber = false;
  uint64_t meetingNumber = 0;
  bool has_password = false;
  Kit::CSensitiveString password;
  bool has_forceAccept = false;
  bool forceAccept = false;
};

// Schedule or cancel a meeting. The start time is in milliseconds since 1970, the duration in minutes.
struct MeetingREQ {
  bool has_meetingNumber = false;
  Kit::CString meetingNumber;
  bool has_name = false;
  Kit::CString name;
  bool has_password = false;
  Kit::CSensitiveString password;
  bool has_startTime = false;
  int64_t startTime = 0;
  bool has_duration = false;
  int32_t duration = 0;
  bool has_options = false;
  int64_t options = 0;
};

struct InviteContactREQ {
  std::vector<Kit::CString> userIds;
};

// Set or clear the operating system's automatic login. The password-file bytes are already in the
// system's automatic-login format; empty means none.
struct AutoLoginREQ {
  bool has_password = false;
  Kit::CSensitiveString password;
  bool has_disable = false;
  bool disable = false;
  std::string passwordFile;
};

// A command of the web portal for the room (join, leave, restart, ...). Several parts may be
// present; the room-operations code carries out each one.
struct RemoteControlRequest_s {
  Kit::CString requestId;
  bool has_restartApp = false;
  bool has_restartDelay = false;
  int32_t restartDelay = 0;  // seconds
  bool has_restartOS = false;
  bool has_leaveMeeting = false;
  bool has_endMeeting = false;
  bool endMeeting = false;
  bool has_problemReport = false;
  bool has_reportEmail = false;
  Kit::CString reportEmail;
  bool has_reportSubject = false;
  Kit::CString reportSubject;
  bool has_reportBody = false;
  Kit::CString reportBody;
  bool has_reportType = false;
  int32_t reportType = 0;
  bool has_directShare = false;
  bool has_directShareNumber = false;
  Kit::CString directShareNumber;
  bool has_calendarEvent = false;
  bool has_joinMeeting = false;
  JoinMeetingREQ joinMeeting;
  bool has_inviteContacts = false;
  InviteContactREQ inviteContacts;
  bool has_scheduleMeeting = false;
  MeetingREQ scheduleMeeting;
  bool has_cancelMeeting = false;
  MeetingREQ cancelMeeting;
  bool has_answerOptions = false;
  int64_t answerOptions = 0;  // bit value 2: the portal wants answers
  bool has_autoLogin = false;
  AutoLoginREQ autoLogin;
};

// The engine's answer to a device-information report.
struct UpdateDeviceInfoRequest {
  Kit::CString requestId;
};

// One room-profile template of the web portal: how the room lays out its screens and which devices
// it uses. Numbers and flags are read as they stand; texts count when not empty.
struct RoomProfileRenderItem {
  int32_t screenQuantity = 0;
  int32_t participantCount = 0;
  bool inSharing = false;
  int32_t screenIndex = 0;
  int32_t renderType = 0;
  int32_t renderSubType = 0;
  bool floatingView = false;
};

struct RoomProfileDevice {
  Kit::CString deviceId;
  Kit::CString deviceName;
  Kit::CString aliasName;
};

struct RoomProfileTemplate {
  bool selected = false;
  Kit::CString name;
  Kit::CString id;
  int64_t renderBitOptions = 0;
  Kit::CString renderStrOptions;
  std::vector<RoomProfileRenderItem> renderItems;
  RoomProfileDevice microphone;
  RoomProfileDevice speaker;
  RoomProfileDevice camera;
  int32_t microphoneVolume = 0;
  int32_t speakerVolume = 0;
  bool aecDisabled = false;
  bool hrrEnabled = false;
};

// A server certificate that failed verification.
struct VerifyCertEvent {
  Kit::CString host;
  Kit::CString reason;
};

class IMXUserProfile {
 public:
  // One room of the account's room list.
  struct RoomInfo {
    Kit::CString roomName;
    Kit::CString roomEmail;
    Kit::CString displayName;
  };
};

// One attendee of a calendar event: the room fills and reads only the first text.
struct Attendee_s {
  Kit::CString attendee;
  Kit::CString second;
  Kit::CString third;
  bool operator==(const Attendee_s&) const = default;
};

}  // namespace MX_webservice

// The join parameters passed to the engine's join and test join.
struct JoinMeetingParams_s {
  Kit::CString _displayName;
  int64_t _meetingNumber = 0;
  Kit::CString _password;
  int64_t _reserved4 = 0;
  Kit::CString _vanityMeetingID;
  int32_t _reserved6 = 0;
  Kit::CString _reserved7;
  Kit::CString _reserved8;
  int64_t _reserved9 = 0;
};

// Two texts and a number that group a call invitation.
struct jGroupInfoForCallAction {
  Kit::CString groupId;
  Kit::CString groupName;
  uint32_t memberCount = 0;
  bool operator==(const jGroupInfoForCallAction&) const = default;
};

// A messenger call invitation.
class InvitationItem {
 public:
  InvitationItem() = default;
  InvitationItem(const InvitationItem&) = default;
  InvitationItem& operator=(const InvitationItem&) = default;
  ~InvitationItem() = default;

  // Sets the sender and receiver ids, meeting id and password from the first four texts (the fifth
  // is not used), option and number, the two further texts and the sender's display name; bit 15 of
  // the flag word when flag1 is not 0, bit 14 when flag2 is not 0; the group text (and the field
  // after it to 1 when that text is not empty); the time.
  void Init(const Kit::CString& senderJid, const Kit::CString& receiverJid, const Kit::CString& meetingId,
            const Kit::CString& password, const Kit::CString& unused, long long option, long long number,
            const Kit::CString& text1, const Kit::CString& text2, const Kit::CString& senderName, int flag1, int flag2,
            const Kit::CString& group, Kit::Time time);
  // Copies every field, the list and the time included.
  void Assign(const InvitationItem& other) { *this = other; }

  Kit::CString senderJid;
  Kit::CString receiverJid;
  Kit::CString meetingId;
  Kit::CString password;
  Kit::CString fifthText;
  int64_t meetingOption = 0;
  int64_t meetingNumber = 0;
  int64_t flags = 0;
  Kit::CString text1;
  Kit::CString text2;
  Kit::CString senderName;
  Kit::CString groupText;
  int32_t hasGroup = 0;
  jGroupInfoForCallAction groupInfo;
  std::vector<int64_t> numbers;
  Kit::Time time;
};

// Zeduzad partner sign-in.
struct tagZeduzadLoginParam {
  int32_t kind = 0;  // 0 phone number with extension, 1 e-mail address
  Kit::CString phoneNumber;
  Kit::CString extension;
  Kit::CString countryCode = "US";
  Kit::CString email;
  Kit::CSensitiveString password;
  int32_t remember = 0;
};

// One entry of the partner's country list: a code and its name.
struct ZeduzadCountryInfo_s {
  Kit::CString code;
  Kit::CString name;
};

// Sign-in with Google tokens.
struct GoogleTokenInfo_s {
  Kit::CSensitiveString accessToken;
  Kit::CSensitiveString refreshToken;
  Kit::CString roomEmail;
  int64_t reserved = 0;
  Kit::CString appId;
  Kit::CSensitiveString appSecret;
};

// One calendar event, whichever calendar service the room account uses.
struct GOOGCalendarEvent_s {
  Kit::CString _event_id;
  Kit::CString _event_change_key;
  int64_t _meetNo = 0;
  Kit::CString _summary;
  Kit::CString _start_time;
  Kit::CString _end_time;
  Kit::CString _creator_email;
  Kit::CString _creator_name;
  int32_t _is_private = 0;
  int64_t _scheduled_from = 0;
  Kit::CString _meetPassword;
  int32_t _third_party_meet_service_provider = 0;
  int64_t _third_party_meetNo = 0;
  std::set<Kit::CString> _third_party_meet_dial_numbers;
  Kit::CString _third_party_sip_address;
  Kit::CString _third_party_h323_address;
  Kit::CString _access_role;
  std::set<Kit::CString> _effective_rights;
  Kit::CString _check_in_status;
  Kit::CString _location;
  Kit::CString _personal_link;
  Kit::CString _organizer_email;
  Kit::CString _organizer_name;
  Kit::CString _item_type;
  Kit::CString _recurring_event_id;
  Kit::CString _absent_times_for_recurring_meeting;
  Kit::CString _legacyFreeBusyStatus;
  int32_t _isAllDayEvent = 0;
  std::vector<MX_webservice::Attendee_s> _attendees;

  bool operator==(const GOOGCalendarEvent_s&) const = default;
};

namespace dova_data {

// A room system that can be called out to from a meeting.
struct roomdevice_s {
  Kit::CString name;
  Kit::CString ip;
  Kit::CString e164num;
  int32_t type = 1;     // 0 none, 1 H.323, 2 SIP, 3 both
  int32_t encrypt = 2;  // 0 off, 1 on, 2 automatic
  bool operator==(const roomdevice_s&) const = default;
};

// One participant of a past meeting.
struct DovaMeetingParticipant_s {
  Kit::CString displayName;
  Kit::CString avatarPath;
  Kit::CString snsID;
  int32_t snsType = 102;
  Kit::CString deviceID;
  uint32_t reserved = 0;
};

// A contact of the account's directory or favourites. The room uses the first five texts.
struct DovaContact_s {
  Kit::CString userID;
  Kit::CString email;
  Kit::CString firstName;
  Kit::CString lastName;
  Kit::CString picURL;
  Kit::CString text6;
  Kit::CString text7;
  Kit::CString text8;
  Kit::CString text9;
  Kit::CString text10;
  int32_t value = 0;
  bool operator==(const DovaContact_s&) const = default;
};

}  // namespace dova_data

// --- Records of the user profile (read in place from the engine) ---

// One rule of the web portal's screen-render options.
struct ScreenRenderRule_s {
  int32_t screenQuantity = 0;
  int32_t participantCount = 0;
  bool inSharing = false;
  int32_t screenIndex = 0;
  int32_t renderType = 0;
  int32_t renderSubType = 0;
  bool floatingView = false;
};

struct ScreenRenderOptions_s {
  int32_t present = 0;  // 0 when the portal sent no rules
  uint64_t bitOptions = 0;
  Kit::CString strOptions;
  std::vector<ScreenRenderRule_s> rules;
};

// One caller identity of the cloud telephone system.
struct PbxCallerId_s {
  bool has_name = false;
  Kit::CString name;
  bool has_number = false;
  Kit::CString number;
};

// The room phone's SIP account and the account's cloud telephone system: from the web portal (the
// user profile), or the cloud telephone line the engine's SIP module holds
// (ISIPCallAPI::GetPBXConfiguration), which alone gives the numbers' formatted forms.
struct SipPbxConfiguration_s {
  bool has_sip = false;
  bool has_userName = false;
  Kit::CString userName;
  bool has_domain = false;
  Kit::CString domain;
  bool has_password = false;
  Kit::CSensitiveString password;
  bool has_authName = false;
  Kit::CString authName;
  bool has_regServer = false;
  Kit::CString regServer;
  bool has_proxy = false;
  Kit::CString proxy;
  bool has_protocol = false;
  int32_t protocol = 0;
  bool has_registrationExpiry = false;
  int32_t registrationExpiry = 0;
  bool has_dtmfPayloadType = false;
  int32_t dtmfPayloadType = 0;
  bool has_pbx = false;
  bool has_settingsLink = false;
  Kit::CString settingsLink;
  bool has_mainCompanyNumber = false;
  Kit::CString mainCompanyNumber;
  bool has_mainCompanyNumberFormat = false;
  Kit::CString mainCompanyNumberFormat;
  bool has_extension = false;
  Kit::CString extension;
  bool has_countryCode = false;
  Kit::CString countryCode;
  bool has_countryName = false;
  Kit::CString countryName;
  bool has_voiceMailLink = false;
  Kit::CString voiceMailLink;
  bool has_areaCode = false;
  Kit::CString areaCode;
  std::vector<Kit::CString> directNumbers;
  std::vector<Kit::CString> directNumbersFormat;
  std::vector<PbxCallerId_s> callerIds;
  bool has_cloudType = false;
  int32_t cloudType = 0;
  bool has_pbx2 = false;  // both cloud-PBX flags must be set
};

// The room's operation hours.
struct OperationTime_s {
  bool present = false;
  bool has_start = false;
  int64_t start = 0;
  bool has_end = false;
  int64_t end = 0;
  bool has_options = false;
  int64_t options = 0;
  bool has_days = false;
  int32_t days = 0;
};

// The web portal's settings amendment (it carries the operation hours above).
namespace MX_webservice {

// One web option of an amendment's user profile. Operation code 1 withdraws the option.
struct ProfileOptionItem_s {
  bool has_key = false;
  Kit::CString key;
  bool has_value = false;
  Kit::CString value;
  bool has_operation = false;
  int32_t operation = 0;
};

// The changes the web portal made to the room's settings. The room-operations code reads them.
struct ProfileAmendment_s {
  Kit::CString amendmentId;
  int64_t time = 0;
  // The user profile part: the web options and the operation hours.
  bool has_userProfile = false;
  std::vector<ProfileOptionItem_s> options;
  ::OperationTime_s operationTime;  // present when operationTime.present
  std::vector<MediaDeviceSetting> deviceSettings;
  std::vector<RoomProfileTemplate> roomProfileTemplates;
  bool has_changedItems = false;
  int64_t changedItems = 0;  // bit value 64: the room profile templates changed
  std::vector<ChangedBits_s> changedBits;
};

}  // namespace MX_webservice

// Check-in and release rules of booked meetings.
struct CheckInOptions_s {
  bool present = false;
  bool has_enabled = false;
  bool enabled = false;
  bool has_priorTime = false;
  int32_t priorTime = 0;
  bool has_releaseTime = false;
  int32_t releaseTime = 0;
  bool has_notify = false;
  bool notify = false;
  bool deleteRecurring = false;  // also marks releaseCount as present
  int32_t releaseCount = 0;
};

// Someone the account may schedule meetings for.
struct AlternativeHost_s {
  Kit::CString userId;
  Kit::CString firstName;
  Kit::CString lastName;
  Kit::CString email;
};

// The key and initialisation vector of encrypted controller connections.
struct EncryptedConnection_s {
  bool enabled = false;
  bool has_key = false;
  Kit::CSensitiveString key;
  bool has_iv = false;
  Kit::CSensitiveString iv;
};

// One microphone, speaker or camera as the engine's device lists give it.
struct MediaDevice {
  Kit::CString deviceId;
  Kit::CString deviceName;
  Kit::CString deviceAliasName;  // cameras
  int32_t isSelected = 0;        // not 0 when the engine uses this device
  int32_t isCombinedDevice = 0;  // not 0 for several microphones acting as one
  int32_t combinedDeviceCount = 0;
  Kit::CString deviceDisplayName;  // cameras: the name the room shows
  bool operator==(const MediaDevice&) const = default;
};

// --- Contents of engine events (the data pointer of the event sinks) ---

// IPC event 0: a buddy is to be invited into a running meeting.
struct PTInviteBuddyContent_s {
  Kit::CString meetingId;
  int64_t meetingNumber = 0;
};

// Meeting event 1: the answer to a schedule request.
struct PTScheduleMeetingContent_s {
  Kit::CString requestId;
  IMXMeetingItem* item = nullptr;
};

// Meeting events 2, 9 and 10: a code and a meeting item that counts only when the code is 0.
struct PTMeetingItemContent_s {
  int32_t code = 0;
  IMXMeetingItem* item = nullptr;
};

// Meeting event 22: a user called out to over H.323.
struct PTH323CalloutUserInfo_s {
  uint32_t userId = 0;
  Kit::CString userName;
};

// Messaging event 5: a contact's typing state.
struct PTIMInputState_s {
  Kit::CString sender;
  int32_t state = 0;
};

// --- Inline definitions ---

inline Kit::Time Kit::Time::Now() {
  return Kit::Time(
      std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count());
}

inline void InvitationItem::Init(const Kit::CString& senderJid_, const Kit::CString& receiverJid_,
                                 const Kit::CString& meetingId_, const Kit::CString& password_, const Kit::CString&,
                                 long long option, long long number, const Kit::CString& text1_,
                                 const Kit::CString& text2_, const Kit::CString& senderName_, int flag1, int flag2,
                                 const Kit::CString& group, Kit::Time time_) {
  senderJid = senderJid_;
  receiverJid = receiverJid_;
  meetingId = meetingId_;
  password = password_;
  meetingOption = option;
  meetingNumber = number;
  text1 = text1_;
  text2 = text2_;
  senderName = senderName_;
  if (flag1 != 0) flags |= int64_t{1} << 15;
  if (flag2 != 0) flags |= int64_t{1} << 14;
  groupText = group;
  if (!group.empty()) hasGroup = 1;
  time = time_;
}
