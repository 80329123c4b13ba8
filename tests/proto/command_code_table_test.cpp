// The two opcode tables of the controller protocol, checked code by code: every command code is
// declared with its number and name, and every body field that a code is paired with exists with its
// number and message type. Each field is also written once, so the tag that peers see is checked too.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "proto/wire.h"

namespace room::wire {
namespace {

using google::protobuf::MessageLite;
using namespace us::dova::virodizazare;

// One body field: the number peers rely on, the generated field-number constant, the message type and
// the field's creating accessor (which only compiles when the field has that type).
template <typename Body>
struct Field {
  // Written by hand in the tables, so a renumbering in the schema shows up as a mismatch instead
  // of being followed silently. The tables fill this struct by position, and this member and the
  // next are both ints, so swapping the two would still compile.
  int number;
  // Taken from the constant protoc generates for the field, so it follows the schema. expectField
  // compares it with the handwritten number before it looks at any bytes.
  int generatedNumber;
  // The message name without its package. expectField puts "us.dova.virodizazare." in front of it
  // before comparing it with the name the message reports at run time.
  const char* typeName;
  // Calling this has a side effect the test relies on: it marks the field as present in the body,
  // so the field is written even though its message is empty. The returned message belongs to the
  // body and must not be deleted or used after the body is gone.
  MessageLite* (*create)(Body&);
};

// Builds one Field from the pieces of a generated field name: Name is the camel-case form used in
// the constant, accessor the lower-case form used in the methods. REQ(StartPmi, startpmi, 4,
// StartPMIREQ) becomes 4, PTRequestProto::kStartPmiFieldNumber, "StartPMIREQ" and a lambda that
// calls mutable_startpmi(). The local pointer of type Type makes a wrong message type a compile
// error, which returning the base pointer directly would hide. The lambda captures nothing, so it
// converts to the plain function pointer in Field.
#define BODY_FIELD(Body, Name, accessor, number, Type)                          \
  Field<Body> {                                                                 \
    number, Body::k##Name##FieldNumber, #Type, [](Body& body) -> MessageLite* { \
      Type* message = body.mutable_##accessor();                                \
      return message;                                                           \
    }                                                                           \
  }
// This wrapper and the ones below fix the body and pass on the other four arguments in the order
// Name, accessor, number, Type. The body matters because the same field name can exist in several
// bodies with different numbers: ListMeeting is field 7 of the request but field 3 of the
// notification.
#define REQ(...) BODY_FIELD(PTRequestProto, __VA_ARGS__)
#define RES(...) BODY_FIELD(PTResponseProto, __VA_ARGS__)
#define NOT(...) BODY_FIELD(PTNotificationProto, __VA_ARGS__)
// The in-meeting bodies have their own numbering, so a row must use the M variants. CommonRes, for
// example, is field 2 of MeetingResponseProto but field 3 of PTResponseProto. Mixing the families
// up does not compile, since the optional members of a row are typed by body.
#define MREQ(...) BODY_FIELD(MeetingRequestProto, __VA_ARGS__)
#define MRES(...) BODY_FIELD(MeetingResponseProto, __VA_ARGS__)
#define MNOT(...) BODY_FIELD(MeetingNotificationProto, __VA_ARGS__)

// One room-level opcode and the body fields that travel with it. An empty optional means that the
// code is paired with no field of that body, and the test then skips that direction. A row may be
// empty in all three, as for code 13, in which case just its number and name are checked.
struct PtCodeRow {
  // Must equal the row's position in the table. The test asserts this, so a new code goes at the
  // end and rows cannot be reordered.
  int code;
  // Compared character for character with the enum value's declared name, and also parsed back to
  // the number, so it has to repeat the declared spelling exactly, however it reads.
  const char* name;
  // Usually comes with a response, but not by rule: code 72 has a request and no response, and
  // code 23 has a response and no request. That is why the three members are independent of each
  // other.
  std::optional<Field<PTRequestProto>> request;
  // Many rows share one field here, the common result, so response numbers repeat across rows.
  // Request and notification numbers must not.
  std::optional<Field<PTResponseProto>> response;
  // At most one field per code at room level. The in-meeting rows need a vector for the same
  // purpose.
  std::optional<Field<PTNotificationProto>> notification;
};

// The in-meeting counterpart of PtCodeRow. Codes start at 0 again here, so a number identifies a
// command just together with its family: 4 is PT_JOIN_MEETING in one table and
// MT_LIST_PARTICIPANTS in the other.
struct MeetingCodeRow {
  int code;
  const char* name;
  std::optional<Field<MeetingRequestProto>> request;
  // As at room level, several codes may share a field. Besides the common result, codes 4 and 38
  // both answer with ListMeetingParticipant, field 3.
  std::optional<Field<MeetingResponseProto>> response;
  // An empty vector plays the part of std::nullopt in the other columns. Each entry is checked in
  // a body of its own, so two entries do not mean that both fields appear in one message.
  std::vector<Field<MeetingNotificationProto>> notifications;  // MT_ON_USER_CHANGED has two
};

// clang-format off
const PtCodeRow kPtCodes[] = {
    {0, "PT_VERIFY_CONNECT",
     REQ(VerifyConnect, verifyconnect, 2, VerifyConnectREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {1, "PT_INIT_CONNECT",
     REQ(InitConnect, initconnect, 3, InitConnectREQ),
     RES(InitConnect, initconnect, 2, InitConnectRES),
     std::nullopt},
    {2, "PT_START_PMI",
     REQ(StartPmi, startpmi, 4, StartPMIREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(StartInstant, startinstant, 2, StartInstantNOT)},
    {3, "PT_START_MEETING",
     REQ(StartMeeting, startmeeting, 5, StartMeetingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {4, "PT_JOIN_MEETING",
     REQ(JoinMeeting, joinmeeting, 6, JoinMeetingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {5, "PT_LIST_MEETING",
     REQ(ListMeeting, listmeeting, 7, ListMeetingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(ListMeeting, listmeeting, 3, ListMeetingNOT)},
    {6, "PT_SET_DEVICE",
     REQ(SetMedia, setmedia, 8, SetMediaDeviceREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {7, "PT_LOGOUT",
     REQ(LogoutOut, logoutout, 9, LogoutViroDizazareREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(LogoutOut, logoutout, 4, LogoutViroDizazareNOT)},
    {8, "PT_CONNECT_MEETING_ERROR",
     std::nullopt,
     std::nullopt,
     NOT(MeetingError, meetingerror, 5, MeetingErrorInfoNOT)},
    {9, "PT_MEETING_END_INFO",
     std::nullopt,
     std::nullopt,
     NOT(MeetingEnd, meetingend, 6, MeetingEndInfoNOT)},
    {10, "PT_CALL_STATUS",
     std::nullopt,
     std::nullopt,
     NOT(MeetingStatus, meetingstatus, 7, PTMeetingStatusNOT)},
    {11, "PT_GET_DEVICE_INFO",
     std::nullopt,
     std::nullopt,
     NOT(DeviceUpdate, deviceupdate, 9, DeviceUpdateNOT)},
    {12, "PT_OTHER_DEVICE_LOGIN",
     std::nullopt,
     std::nullopt,
     NOT(OtherLogin, otherlogin, 8, OtherDeviceLogInNOT)},
    {13, "PT_WAKE_UP_VIRODIZAZARE",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {14, "PT_AVALIABLE_ROOM_TIME",
     std::nullopt,
     std::nullopt,
     NOT(AvailableRoom, availableroom, 10, AvailableRoomNOT)},
    {15, "PT_JM_IM_CONNECT_RESULT",
     std::nullopt,
     std::nullopt,
     NOT(ImConnected, imconnected, 11, IMConnectResultNOT)},
    {16, "PT_JM_IM_RECONNECTING",
     std::nullopt,
     std::nullopt,
     NOT(ImReconnecting, imreconnecting, 12, IMReconnectingNOT)},
    {17, "PT_JM_IM_MYPRESENCE_UPDATE",
     std::nullopt,
     std::nullopt,
     NOT(MyPresence, mypresence, 13, IMMyPresenceNOT)},
    {18, "PT_JM_IM_CONTACT_UPDATE",
     std::nullopt,
     std::nullopt,
     NOT(ContactUpdate, contactupdate, 14, IMContactUpdateNOT)},
    {19, "PT_JM_IM_GROUP_LIST_UPDATE",
     std::nullopt,
     std::nullopt,
     NOT(GroupUpdate, groupupdate, 15, IMGroupListNOT)},
    {20, "PT_JM_IM_CONTACT_LIST_UPDATE",
     std::nullopt,
     std::nullopt,
     NOT(ImListUpdate, imlistupdate, 16, IMContactListNOT)},
    {21, "PT_JM_IM_START_MEETING",
     REQ(MeetImUser, meetimuser, 11, MeetWithIMUserREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {22, "PT_JM_INCOMING_CALL",
     REQ(AnswerCall, answercall, 12, AnswerDovaCallREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(IncomingCall, incomingcall, 17, IncomingDovaCallNOT)},
    {23, "PT_TEST_SPEAKER",
     std::nullopt,
     RES(TestDeviceRes, testdeviceres, 5, PTTestDeviceRES),
     NOT(TestSpk, testspk, 18, PTTestSpeakerNOT)},
    {24, "PT_TEST_MICROPHONE",
     std::nullopt,
     std::nullopt,
     NOT(TestMicVol, testmicvol, 19, PTTestMicVolumeNOT)},
    {25, "PT_SCREEN_SAVER_ACTION",
     std::nullopt,
     std::nullopt,
     NOT(ScreenSaver, screensaver, 20, PTScreenSaverNOT)},
    {26, "PT_START_LOCAL_PRESENT_MEETING",
     REQ(ShareNow, sharenow, 13, StartLocalPresentMeetingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(StartLocalPresentMeeting, startlocalpresentmeeting, 21, StartLocalPresentMeetingNOT)},
    {27, "PT_AUTO_ANSWER_CALL",
     REQ(AutoAnswer, autoanswer, 14, AutoAnswerCallREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {28, "PT_INVITE_H323_ROOM",
     REQ(InviteRoom, inviteroom, 15, InviteH323RoomREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(H323Notify, h323notify, 23, H323RoomDeviceNOT)},
    {29, "PT_REPORT_SYSTEM_ERROR",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {30, "PT_MIRROR_SELF_VIDEO",
     REQ(MirrorMyVideo, mirrormyvideo, 16, MirrorSelfVideREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {31, "PT_GENERIC_SETTINGS",
     REQ(PtSettings, ptsettings, 17, PTGenericSettingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(GenericSettings, genericsettings, 24, PTGenericSettingsNOT)},
    {32, "PT_UPLOAD_DOVA_LOGS",
     REQ(UploadLogs, uploadlogs, 18, UploadDovaLogsREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(UploadLogNotify, uploadlognotify, 37, UploadDovaLogsNOT)},
    {33, "PT_SWITCH_CONTROLLER_TAB",
     REQ(SwitchTab, switchtab, 19, SwitchControllerTabREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {34, "PT_ADJUST_SCREENS",
     REQ(IdentifyScreen, identifyscreen, 20, AdjustScreensREQ),
     RES(AdjustScreens, adjustscreens, 6, AdjustScreensRES),
     std::nullopt},
    {35, "PT_SCREEN_INFOS",
     std::nullopt,
     std::nullopt,
     NOT(ScreenInfos, screeninfos, 25, ScreenInfosUpdate)},
    {36, "PT_CONTROLLER_INFO",
     REQ(ControllerInfo, controllerinfo, 21, ControllerInfoREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {37, "PT_WEBINAR_ROLE_CHANGED",
     std::nullopt,
     std::nullopt,
     NOT(WebinarRoleChanged, webinarrolechanged, 26, WebinarRoleChangedNOT)},
    {38, "PT_TREATED_DOVA_CALL",
     std::nullopt,
     std::nullopt,
     NOT(TreatedCall, treatedcall, 27, TreatedDovaCallNOT)},
    {39, "PT_AUDIO_SYSTEM_FAILURE",
     std::nullopt,
     std::nullopt,
     NOT(AudioIssue, audioissue, 28, AudioSystemFailureNOT)},
    {40, "PT_RESTART_OPERATING_SYSTEM",
     REQ(RestartOs, restartos, 22, RestartOSREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {41, "PT_PERIPHERAL_STATUS",
     std::nullopt,
     std::nullopt,
     NOT(PeripheralStatus, peripheralstatus, 29, PeripheralStatusNOT)},
    {42, "PT_GOING_TO_BE_IN_MEETING",
     std::nullopt,
     std::nullopt,
     NOT(GoingToBeInMeeting, goingtobeinmeeting, 30, GoingToBeInMeetingNOT)},
    {43, "PT_SIP_CALL",
     REQ(SipCall, sipcall, 23, SIPCallReq),
     RES(SipCallRes, sipcallres, 7, SIPCallRES),
     std::nullopt},
    {44, "PT_SIP_CALL_CALL_STATUS",
     std::nullopt,
     std::nullopt,
     NOT(SipCallStatusChange, sipcallstatuschange, 31, SIPCallStatusChangeNot)},
    {45, "PT_SIP_CALL_SERVICE_STATUS",
     std::nullopt,
     std::nullopt,
     NOT(SipServiceStatusChange, sipservicestatuschange, 32, SIPServiceStatusChangeNot)},
    {46, "PT_SIP_CALL_INCOMING_CALL",
     std::nullopt,
     std::nullopt,
     NOT(SipCallIncoming, sipcallincoming, 33, SIPCallIncomingNot)},
    {47, "PT_SIP_CALL_CALL_TERMINATED",
     std::nullopt,
     std::nullopt,
     NOT(SipCallTerminated, sipcallterminated, 34, SIPCallTerminatedNot)},
    {48, "PT_SIP_CALL_CALL_AUDIO_STATUS",
     std::nullopt,
     std::nullopt,
     NOT(SipCallAudioStatus, sipcallaudiostatus, 35, SIPCallAudioStatusNot)},
    {49, "PT_SIP_CALL_TREATED_CALL",
     std::nullopt,
     std::nullopt,
     NOT(SipTreatedCall, siptreatedcall, 36, SIPTreatedCallNOT)},
    {50, "PT_WEB_SETTINGS_UPDATED",
     std::nullopt,
     std::nullopt,
     NOT(WebSettingsUpdated, websettingsupdated, 38, WebSettingsUpdatedNOT)},
    {51, "PT_OPERATION_TIME_STATUS_UPDATED",
     std::nullopt,
     std::nullopt,
     NOT(OperationTimeStatusUpdated, operationtimestatusupdated, 39, OperationTimeStatusUpdatedNot)},
    {52, "PT_UPCOMING_MEETING_ALERT",
     REQ(MeetingAlert, meetingalert, 24, UpcomingMeetingAlertREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {53, "PT_CAMERA_PRESET",
     REQ(CameraPreset, camerapreset, 25, CameraPresetREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {54, "PT_SCHEDULE_CALENDAR_EVENT",
     REQ(ScheduleCalendar, schedulecalendar, 26, ScheduleCalendarEventREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(ScheduleCanlendarEvent, schedulecanlendarevent, 41, ScheduleCalendarEventNOT)},
    {55, "PT_DELETE_CALENDAR_EVENT",
     REQ(DeleteCalendar, deletecalendar, 27, DeleteCalendarEventREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(DeleteCanlendarEvent, deletecanlendarevent, 42, DeleteCalendarEventNOT)},
    {56, "PT_CAMERA_INTELLIGENT_DODU",
     REQ(IntelligentDodu, intelligentdodu, 28, CameraIntelligentDoduREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {57, "PT_HDMI_CEC",
     REQ(HdmiCec, hdmicec, 29, HdmiCecOperationREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {58, "PT_USAGE_TRACKING",
     REQ(UsageTracking, usagetracking, 30, UsageTrackingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {59, "PT_JM_IM_CONTACT_BASE_INFO",
     std::nullopt,
     std::nullopt,
     NOT(ImContactBaseInfo, imcontactbaseinfo, 43, IMContactBaseInfoNOT)},
    {60, "PT_JM_IM_DYNAMIC_CONTACT_LIST",
     REQ(DynamicImList, dynamicimlist, 31, DynamicIMContactListREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(DynamicImList, dynamicimlist, 44, DynamicIMContactListNOT)},
    {61, "PT_JAAPI_UPDATED",
     std::nullopt,
     std::nullopt,
     NOT(JaapiOptionUpdated, jaapioptionupdated, 45, JAAPIOptionUpdateNOT)},
    {62, "PT_JAAPI_STATUS",
     REQ(JaapiStatus, jaapistatus, 32, JAAPIstatusREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {63, "PT_PASS_LOGIN_CREDENTIAL",
     REQ(PassLoginCredential, passlogincredential, 33, PassLoginCredentialREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(PassLoginCredential, passlogincredential, 46, PassLoginCredentialNOT)},
    {64, "PT_JOIN_TEST_MEETNG",
     REQ(JoinTestMeeting, jointestmeeting, 34, JoinTestMeetingREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {65, "PT_AUDIO_CHECKUP",
     REQ(AudioCheckup, audiocheckup, 35, AudioCheckupREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     NOT(AudioCheckupStatus, audiocheckupstatus, 47, AudioCheckupNOT)},
    {66, "PT_JR_SCREEN_RESOLUTION",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {67, "PT_UPDATE_MEETING_LIST_ITEM",
     REQ(UpdateMeetingListItem, updatemeetinglistitem, 37, UpdateMeetingListItemREQ),
     RES(CommonRes, commonres, 3, JPCommonCmdRES),
     std::nullopt},
    {68, "PT_COM_DEVICE_LIST",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {69, "PT_ASK_TO_JOIN_THIRD_PARTY_MEETING",
     std::nullopt,
     std::nullopt,
     NOT(AskToJoinThirdPartyMeeting, asktojointhirdpartymeeting, 50, AskToJoinThirdPartyMeetingNOT)},
    {70, "PT_TEST_MIC_RECORDING",
     std::nullopt,
     std::nullopt,
     NOT(TestMic, testmic, 51, PTTestMicNOT)},
    {71, "PT_CHANGE_WINDOWS_PASSWORD",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {72, "PT_UPDATE_ROOM_PROFILE",
     REQ(UpdateRoomProfile, updateroomprofile, 39, UpdateRoomProfileREQ),
     std::nullopt,
     NOT(RoomProfileUpdate, roomprofileupdate, 53, RoomProfileUpdateNOT)},
    {73, "PT_UPDATE_DEVICE_VOLUME",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {74, "PT_UPGRADE_DEVICE_ROM",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {75, "PT_DOVA_ROOM_CAPABILITY",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {76, "PT_SHUTDOWN_OS",
     std::nullopt,
     std::nullopt,
     std::nullopt},
};

// Rows are in code order without gaps, from 0 to 68, because the test compares each row's code
// with its index. A new command needs a row here, and each new body field must either appear in a
// row or be listed as unused. The last field numbers and the totals at the end of the test have to
// be raised along with it.
const MeetingCodeRow kMeetingCodes[] = {
    {0, "MT_UPDATE_MY_AUDIO",
     MREQ(UpdateMyAudio, updatemyaudio, 2, UpdateMyAudioREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(UpdateMyAudio, updatemyaudio, 2, UpdateMyAudioNOT)}},
    {1, "MT_UPDATE_MY_VIDEO",
     MREQ(UpdateMyVideo, updatemyvideo, 3, UpdateMyVideoREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(UpdateMyVideo, updatemyvideo, 3, UpdateMyVideoNOT)}},
    {2, "MT_EXIT_MEETING",
     MREQ(ExitMeeting, exitmeeting, 4, ExitMeetingREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ExitMeeting, exitmeeting, 4, ExitMeetingNOT)}},
    {3, "MT_UPDATE_WALLVIEW_STYLE",
     MREQ(UpdateWallviewStyle, updatewallviewstyle, 5, UpdateWallViewStatusREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(UpdateWallviewStyle, updatewallviewstyle, 5, UpdateWallViewStatusNOT)}},
    {4, "MT_LIST_PARTICIPANTS",
     MREQ(ListMeetingParticipant, listmeetingparticipant, 6, ListMeetingParticipantREQ),
     MRES(ListMeetingParticipant, listmeetingparticipant, 3, ListMeetingParticipantRES),
     {MNOT(ListMeetingParticipant, listmeetingparticipant, 43, ListMeetingParticipantNOT)}},
    {5, "MT_LOCK_MEETING",
     MREQ(LockMeeting, lockmeeting, 7, LockMeetingREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(LockMeeting, lockmeeting, 6, LockMeetingNOT)}},
    {6, "MT_MUTE_USER_AUDIO",
     MREQ(MuteUserAudio, muteuseraudio, 8, MuteUserAudioREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(MuteUserAudio, muteuseraudio, 7, MuteUserAudioNOT)}},
    {7, "MT_MUTE_ALL_AUDIO",
     MREQ(MuteAllAudio, muteallaudio, 9, MuteAllUserAudioREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {8, "MT_GET_ALL_MEETING_INFOS",
     MREQ(AllMeetingInfos, allmeetinginfos, 10, GetAllMeetingInfosREQ),
     MRES(AllInfosRes, allinfosres, 4, GetAllMeetingInfosRES),
     {}},
    {9, "MT_ON_CONF_READY",
     std::nullopt,
     std::nullopt,
     {MNOT(OnConfReady, onconfready, 8, OnConfReadyNOT)}},
    {10, "MT_ON_USER_CHANGED",
     std::nullopt,
     std::nullopt,
     {MNOT(OnUserChanged, onuserchanged, 9, OnUserChangedNOT),
      MNOT(OnBatchUserChanged, onbatchuserchanged, 36, OnBatchUserChangedNOT)}},
    {11, "MT_CHANGE_HOST",
     MREQ(ChangeHost, changehost, 11, ChangeUserHostREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(OnHostChanged, onhostchanged, 10, OnHostChangedNOT)}},
    {12, "MT_ON_ACTIVE_AUDIO",
     std::nullopt,
     std::nullopt,
     {}},
    {13, "MT_ALLOW_RECORDING",
     MREQ(AllowUserRecording, allowuserrecording, 12, AllowUserRecordingREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(AllowRecording, allowrecording, 18, OnAllowRecordingNOT)}},
    {14, "MT_EXPEL_USER",
     MREQ(ExpelUser, expeluser, 13, ExpelConfUserREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {15, "MT_CONF_NEED_PASSWORD",
     MREQ(InputPassword, inputpassword, 14, InputConfPassREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ConfNeedPass, confneedpass, 12, ConfNeedPasswordNOT)}},
    {16, "MT_JBH_WAITING_HOST",
     MREQ(JbhWaiting, jbhwaiting, 15, JBHWaitingHostREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(JbhWaitingHost, jbhwaitinghost, 13, JBHWaitingHostNOT)}},
    {17, "MT_PIN_VIDEO_ON_SCREEN",
     MREQ(PinVideoOnScreen, pinvideoonscreen, 16, PinVideoOnScreenREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {18, "MT_PAGE_USER_VIDEOS",
     MREQ(PageUserVideos, pageuservideos, 17, PageUserVideosREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(PageUserVideos, pageuservideos, 15, PageUserVideosNOT)}},
    {19, "MT_EXPIRATION_INFO",
     std::nullopt,
     std::nullopt,
     {MNOT(ConfExpiration, confexpiration, 16, ConfExpirationNOT)}},
    {20, "MT_EXTEND_CONF_DURATION",
     MREQ(ExtendConfDuration, extendconfduration, 18, ExtendConfDurationREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ExtendDuration, extendduration, 17, ExtendConfDurationNOT)}},
    {21, "MT_SHARING_ACTION",
     MREQ(SharingAction, sharingaction, 19, SendSharingActionReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(SharingStatus, sharingstatus, 19, PTMeetingSharingStatusNOT)}},
    {22, "MT_INVITE_ATTENDEE",
     MREQ(InviteAttendee, inviteattendee, 20, InviteConfAttendeeReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {23, "MT_TOGGLE_SHARE_INSTRUCTION",
     MREQ(ToggleShareInstruction, toggleshareinstruction, 21, ToggleShareInstructionReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {24, "MT_AIRPLAY_BLACKMGIC_STATUS",
     std::nullopt,
     std::nullopt,
     {MNOT(AirplayBlackmagicStatus, airplayblackmagicstatus, 20, AirPlayBlackMagicStatusNOT)}},
    {25, "MT_CAMERA_CONTROL",
     MREQ(CameraControlAction, cameracontrolaction, 22, CameraControlActionReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(CameraControl, cameracontrol, 24, FarEndCameraControlNotification)}},
    {26, "MT_PSTN_CALL_OUT",
     MREQ(PstnCallout, pstncallout, 23, PSTNCallOutReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(CalloutStatusChanged, calloutstatuschanged, 21, PSTNCallOutStatusChangedNOT)}},
    {27, "MT_CONF_RECORDING",
     MREQ(RecordConf, recordconf, 24, ConfRecordingReq),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ConfRecordingStatus, confrecordingstatus, 22, ConfRecordingNOT)}},
    {28, "MT_DTFM_CALL",
     MREQ(DtmfCall, dtmfcall, 25, DTMFCallRequest),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {29, "MT_SHARE_BLACKMAGIC",
     MREQ(ShareBlackmagic, shareblackmagic, 26, ShareBlackMagicRequest),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {30, "MT_MANUAL_H323_ROOM",
     MREQ(ManualH323, manualh323, 27, ManualH323CallREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(H323Status, h323status, 23, H323CalloutStatusNOT)}},
    {31, "MT_MUTE_USER_VIDEO",
     MREQ(MuteUserVideo, muteuservideo, 31, MuteUserVideoREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(MuteUserVideo, muteuservideo, 25, MuteUserVideoNOT)}},
    {32, "MT_VIDEO_THUMB_INFO",
     MREQ(VideoThumbInfo, videothumbinfo, 28, VideoThumbInfoREQ),
     MRES(VideoThumbInfoRes, videothumbinfores, 5, VideoThumbInfoRES),
     {}},
    {33, "MT_SWITCH_CAMERA_FOR_VIDEO",
     MREQ(SwitchCameraForVideo, switchcameraforvideo, 29, SwitchCameraForVideoREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {34, "MT_CLOSED_CAPTION",
     MREQ(ClosedCaptionCtrl, closedcaptionctrl, 30, ClosedCaptionControlREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ClosedCaption, closedcaption, 26, ClosedCaptionNOT)}},
    {35, "MT_VIDEO_REQUEST_UNMUTE_BYHOST",
     MREQ(AnswerHostUnmuteVideo, answerhostunmutevideo, 32, AnswerHostRequestUnmuteVideoREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(VideoRequestUnmuteByhost, videorequestunmutebyhost, 27, HostRequestUnmuteVideoNOT)}},
    {36, "MESSAGE_EVENT",
     std::nullopt,
     std::nullopt,
     {MNOT(MessageEventNotificaiton, messageeventnotificaiton, 28, MessageEventNOT)}},
    {37, "MT_REMOTE_CAMERA_CONTROL_STATUS",
     std::nullopt,
     std::nullopt,
     {MNOT(CameraControlStatus, cameracontrolstatus, 29, FarEndCameraControlStatusNOT)}},
    {38, "MT_FETCH_USER_INFO",
     MREQ(UserInfo, userinfo, 33, FetchUserInfoREQ),
     MRES(ListMeetingParticipant, listmeetingparticipant, 3, ListMeetingParticipantRES),
     {}},
    {39, "MT_UPDATE_SCREEN_STATUS_FOR_PIN",
     std::nullopt,
     std::nullopt,
     {MNOT(MeetingScreenStatusForPin, meetingscreenstatusforpin, 14, MeetingScreenStatusForPinNOT)}},
    {40, "MT_SPOTLIGHT_STATUS",
     std::nullopt,
     std::nullopt,
     {MNOT(SpotlightStatus, spotlightstatus, 30, SpotlightStatusNOT)}},
    {41, "MT_SET_SPOTLIGHT",
     MREQ(SetSpotlight, setspotlight, 34, SetSpotlightREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {42, "MT_MUTE_ON_ENTRY",
     MREQ(MuteOnEntry, muteonentry, 35, MuteOnEntryREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(MuteOnEntry, muteonentry, 31, MuteOnEntryNOT)}},
    {43, "MT_CLAIM_HOST",
     MREQ(ClaimHost, claimhost, 36, ClaimHostREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ClaimHost, claimhost, 32, ClaimHostNOT)}},
    {44, "MT_SHARE_SETTING_STATUS",
     std::nullopt,
     std::nullopt,
     {MNOT(MeetingShareSettingStatus, meetingsharesettingstatus, 33, MeetingShareSettingStatusNOT)}},
    {45, "MT_SET_SHARE_SETTING",
     MREQ(SetMeetingShareSetting, setmeetingsharesetting, 37, SetMeetingShareSettingREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {46, "MT_MEETING_ALL_SHARE_SOURCES",
     std::nullopt,
     std::nullopt,
     {MNOT(MeetingAllShareSources, meetingallsharesources, 34, MeetingAllShareSourcesNOT)}},
    {47, "MT_PIN_SHARE_SOURCE_ON_SCREEN",
     MREQ(PinShareSourceOnScreen, pinsharesourceonscreen, 38, PinShareSourceOnScreenREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {48, "MT_SHARE_CAMERA",
     MREQ(ShareCamera, sharecamera, 39, ShareCameraREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ShareCamera, sharecamera, 35, ShareCameraNOT)}},
    {49, "MT_SWITCH_FLOATING_SHARE",
     MREQ(SwitchFloatingShare, switchfloatingshare, 40, SwitchFloatingShareREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {50, "MT_AUDIO_TROUBLESHOOTING",
     MREQ(AudioTroubleShooting, audiotroubleshooting, 41, InMeetingAudioTroubleShootingREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(AudioTroubleShooting, audiotroubleshooting, 37, InMeetingAudioTroubleShootingNOT)}},
    {51, "MT_H323_ROOM_JOINED",
     std::nullopt,
     std::nullopt,
     {MNOT(H323UserInfo, h323userinfo, 38, H323CalloutUserInfoNOT)}},
    {52, "MT_RAISE_HAND",
     MREQ(RaiseHand, raisehand, 42, RaiseHandREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {53, "MT_ALLOW_RAISE_HAND_FOR_ATTENDEE",
     std::nullopt,
     std::nullopt,
     {MNOT(AllowRaiseHand, allowraisehand, 39, AllowRaiseHandForAttendeeNOT)}},
    {54, "MT_ASSIGN_COHOST",
     MREQ(AssignCohost, assigncohost, 43, AssignCohostREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {55, "MT_ASSIGN_CLOSED_CAPTION",
     MREQ(AssignClosedCaption, assignclosedcaption, 44, AssignClosedCaptionREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {}},
    {56, "MT_SILENT_MODE_ACTION",
     MREQ(SilentmodeAction, silentmodeaction, 45, SilentModeActionREQ),
     std::nullopt,
     {}},
    {57, "MT_SILENT_MODE_ADMIT_ALL",
     MREQ(SilentmodeAdmitAll, silentmodeadmitall, 46, SilentModeAdmitAllREQ),
     std::nullopt,
     {}},
    {58, "MT_IN_SILENT_MODE",
     std::nullopt,
     std::nullopt,
     {MNOT(InSilentMode, insilentmode, 40, InSilentModeNOT)}},
    {59, "MT_ENABLE_WAITINGROOM_ON_ENTRY",
     MREQ(EnableWaitingroomOnEntry, enablewaitingroomonentry, 47, EnableWaitingRoomOnEntryREQ),
     std::nullopt,
     {MNOT(EnableWaitingroomOnEntry, enablewaitingroomonentry, 41, EnableWaitingRoomOnEntryNOT)}},
    {60, "MT_CAMERA_INTELLIGENT_DODU",
     std::nullopt,
     std::nullopt,
     {MNOT(IntelligentDoduStatus, intelligentdodustatus, 42, CameraIntelligentDoduNOT)}},
    {61, "MT_SHOW_AUDIO_PARTICIPANTS",
     MREQ(ShowAudioParticipants, showaudioparticipants, 48, ShowAudioParticipantsREQ),
     std::nullopt,
     {MNOT(ShowAudioParticipants, showaudioparticipants, 44, ShowAudioParticipantsNOT)}},
    {62, "MT_TREATED_CAMERA_CONTROL_REQUEST",
     std::nullopt,
     std::nullopt,
     {}},
    {63, "MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES",
     MREQ(AllowAttendeesUnmuteThemselves, allowattendeesunmutethemselves, 49, AllowAttendeesUnmuteThemselvesREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(AllowAttendeesUnmuteThemselves, allowattendeesunmutethemselves, 46, AllowAttendeesUnmuteThemselvesNOT)}},
    {64, "MT_RECORDING_CONSENT",
     MREQ(RecordingConsent, recordingconsent, 50, RecordingConsentREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(RecordingConsent, recordingconsent, 47, RecordingConsentNOT)}},
    {65, "MT_DISPLAY_TOP_BANNER",
     MREQ(DisplayTopBanner, displaytopbanner, 51, DisplayTopBannerREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(DisplayTopBanner, displaytopbanner, 48, DisplayTopBannerNOT)}},
    {66, "MT_CHAT_MESSAGE",
     MREQ(ChatMessage, chatmessage, 52, MeetingChatMessageREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ChatMessage, chatmessage, 49, MeetingChatMessageNOT)}},
    {67, "MT_CHAT_DISPLAY_SETTINGS",
     MREQ(ChatDisplaySettings, chatdisplaysettings, 53, MeetingChatDisplaySettingsREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(ChatDisplaySettings, chatdisplaysettings, 50, MeetingChatDisplaySettingsNOT)}},
    {68, "MT_AUDIO_REQUEST_UNMUTE_BYHOST",
     MREQ(AnswerHostUnmuteAudio, answerhostunmuteaudio, 54, AnswerHostRequestUnmuteAudioREQ),
     MRES(CommonRes, commonres, 2, JPCommonCmdRES),
     {MNOT(AudioRequestUnmuteByhost, audiorequestunmutebyhost, 51, HostRequestUnmuteAudioNOT)}},
};

// Fields that no code of the room fills; they keep their numbers so the others stay where they are.
const Field<PTRequestProto> kUnusedPtRequestFields[] = {
    REQ(GetDeviceInfo, getdeviceinfo, 10, GetDeviceInfoREQ),
    REQ(AdjustScreenResolution, adjustscreenresolution, 36, AdjustScreenResolutionREQ),
    REQ(ChangeWindowsPassword, changewindowspassword, 38, ChangeWindowsPasswordREQ),
    REQ(ShutdownOs, shutdownos, 40, ShutdownOSREQ),
};
// Field 4 is the one response number that no row uses. Without this entry expectCovered would
// report it as paired with no code.
const Field<PTResponseProto> kUnusedPtResponseFields[] = {
    RES(DeviceInfos, deviceinfos, 4, GetDeviceInfoRES),
};
// These eight numbers fill the holes the rows leave between 2 and 56. When a code starts to use
// one of them, move its entry into that code's row: a number found in both places fails the
// coverage check, and so does one found in neither.
const Field<PTNotificationProto> kUnusedPtNotificationFields[] = {
    NOT(ErrorReport, errorreport, 22, PTSystemErrorNOT),
    NOT(CameraPresetUpdated, camerapresetupdated, 40, CameraPresetUpdatedNOT),
    NOT(ScreenResolutionStatus, screenresolutionstatus, 48, ScreenResolutionStatusNOT),
    NOT(ComDeviceList, comdevicelist, 49, ComDeviceListNOT),
    NOT(ChangeWindowsPasswordResult, changewindowspasswordresult, 52, ChangeWindowsPasswordNOT),
    NOT(DeviceVolume, devicevolume, 54, PTUpdateDeviceVolumeNOT),
    NOT(DeviceRomUpgrade, deviceromupgrade, 55, UpgradeDeviceROMNOT),
    NOT(JrCapability, jrcapability, 56, DovaRoomCapabilityNOT),
};
// Fields 11 and 45 are the two gaps in the in-meeting notifications. Requests and responses of
// this family have no such list, since the rows use all of their numbers, and the test passes an
// empty set for them.
const Field<MeetingNotificationProto> kUnusedMeetingNotificationFields[] = {
    MNOT(OnActiveAudio, onactiveaudio, 11, OnActiveAudioNOT),
    MNOT(TreatedControlRequest, treatedcontrolrequest, 45, TreatedCameraControlRequestNOT),
};
// clang-format on

std::string varint(uint64_t value) {
  // Encodes a number as a protobuf varint: seven bits per byte, lowest group first, with the top
  // bit set on each byte that has another after it. It is written out here so that the expected
  // bytes do not come from the library under test. For 450, the first pass takes 0x42, leaves 3
  // and emits C2; the second emits 03.
  std::string bytes;
  // The body has to run at least once, because zero is encoded as a single 00 byte. Code 0 depends
  // on this; a plain while loop would produce nothing for it.
  do {
    uint8_t byte = value & 0x7F;
    // Shift before the byte is emitted: the next line reads what is left of the value to decide
    // whether another byte follows.
    value >>= 7;
    // The conditional binds more loosely than the bitwise or, so this picks either the byte with
    // its continuation bit or the bare byte. The cast brings the int result back to a char.
    bytes += static_cast<char>(value ? byte | 0x80 : byte);
  } while (value);
  return bytes;
}

// Checks that |field| exists with its number and type: a body holding the code and that field, empty,
// is exactly 08 <code> <tag of the field> 00, and it parses back to the same bytes.
template <typename Body, typename Code>
void expectField(const Field<Body>& field, Code code, void (Body::*setCode)(Code), const std::string& what) {
  // Adds the direction or field name to the failures reported below. The callers already hold a
  // trace with the row's name, so a failure in a paired field shows both.
  SCOPED_TRACE(what);
  // This and the other checks here are non-fatal, so one run reports a wrong number, type name and
  // encoding together, and the remaining rows are still checked.
  EXPECT_EQ(field.generatedNumber, field.number);
  Body body;
  (body.*setCode)(code);
  // Creating the message is enough; nothing is put into it. An empty message that is present is
  // written as its tag and a zero length, while an untouched field would leave no bytes at all.
  MessageLite* message = field.create(body);
  // The compiler has already checked the C++ type through the accessor. This adds the full schema
  // name, including the package, which the C++ type alone does not show.
  EXPECT_EQ(message->GetTypeName(), std::string("us.dova.virodizazare.") + field.typeName);

  // 08 is the tag of field 1 with wire type 0, the event code. The second tag is the field number
  // shifted left by three, plus wire type 2 for length-delimited data.
  // PT_START_LOCAL_PRESENT_MEETING as a notification has code 26 and field 21: 21 * 8 + 2 = 170,
  // so the bytes are 08 1A AA 01 00. Code 0 must still appear as 08 00, so the event field has to
  // be written even when it is zero. The last byte is built with a count because the literal "\0"
  // would convert to an empty string.
  const std::string expected = "\x08" + varint(static_cast<uint64_t>(code)) +
                               varint(static_cast<uint64_t>(field.number) << 3 | 2) + std::string(1, '\0');
  // Field numbers up to 15 give a one-byte tag and those from 16 on give two: 15 becomes 7A and 16
  // becomes 82 01. The tables cover both cases, so the expected length varies from row to row.
  const Bytes encoded = encode(body);
  // Comparing hex text makes a failure readable, since the bytes include zeros and other
  // unprintable values.
  EXPECT_EQ(hex(encoded), hex(Bytes(expected.begin(), expected.end())));
  // Body cannot be deduced from the bytes, so it is named explicitly. The bytes themselves do not
  // say which kind of body they hold.
  auto parsed = decode<Body>(encoded);
  EXPECT_TRUE(parsed.ok);
  // Encoding the parsed message again shows that both the code and the presence of the empty field
  // survive a round trip. A parse that dropped the field would give just the first two bytes.
  EXPECT_EQ(hex(encode(parsed.message)), hex(encoded));
}

// Every field number from 2 to the body's last is either paired with a code or listed as unused, so
// no field is missing from the tables and none is paired twice where pairing is one to one.
void expectCovered(const std::multiset<int>& paired, const std::set<int>& unused, int lastField, bool oneToOne,
                   const char* body) {
  // The same checks run for several bodies in one test, and the field numbers overlap between
  // them, so the body's name is needed to tell which field 5 a failure means.
  SCOPED_TRACE(body);
  // Starts at 2 because field 1 is the event code in these bodies. The upper end is passed in by
  // hand, so it must be raised when a body gains a field, or the new number is not looked for.
  for (int number = 2; number <= lastField; ++number) {
    // The set of paired numbers is a multiset so that repeats are kept. A plain set would hide a
    // field that two codes share.
    const auto count = paired.count(number);
    if (unused.count(number)) {
      // Keeps the unused lists honest: an entry left there after its field was given to a code
      // fails here.
      EXPECT_EQ(count, 0u) << "field " << number << " is both paired and unused";
    } else {
      // Reports a hole in the tables: a number in the range that neither a row nor an unused list
      // mentions.
      EXPECT_GE(count, 1u) << "field " << number << " is paired with no code";
      // Requests and notifications are held to one code per field. Responses are not, because the
      // common result is shared by many codes.
      if (oneToOne) {
        EXPECT_EQ(count, 1u) << "field " << number << " is paired with several codes";
      }
    }
  }
  // An empty multiset has no last element to read on the next line. The fatal assertion returns
  // from this function first; it does not by itself end the calling test.
  ASSERT_FALSE(paired.empty());
  // The multiset is sorted, so its last element is the highest paired number. This catches a row
  // using a field beyond the range the loop covered, which means that the last field passed in is
  // out of date.
  EXPECT_LE(*paired.rbegin(), lastField);
}

// Walks the room-level table, checks each code's number and name, then each field in its row, and
// collects the field numbers seen per body. The collected numbers are then checked for gaps and
// repeats together with the unused lists, and finally against fixed totals.
TEST(CommandCodeTableTest, RoomLevelCodesAndTheirFields) {
  // The generated ARRAYSIZE is the highest enum value plus one, so 77 rows are expected for codes
  // 0 to 76. A code added at the end of the enum without a row stops the test here. Together with
  // the index and validity checks in the loop, this means that the enum has no value that the
  // table misses.
  ASSERT_EQ(std::size(kPtCodes), static_cast<std::size_t>(PTRequestProto::PtEvent_ARRAYSIZE));
  std::multiset<int> requests, responses, notifications;
  for (std::size_t i = 0; i < std::size(kPtCodes); ++i) {
    const PtCodeRow& row = kPtCodes[i];
    SCOPED_TRACE(row.name);
    // Fatal, because after a shifted row each later comparison would fail too and bury the cause.
    ASSERT_EQ(row.code, static_cast<int>(i)) << "codes are numbered without gaps";
    // Checked before the cast below, so that the cast yields a declared enum value.
    ASSERT_TRUE(PTRequestProto::PtEvent_IsValid(row.code));
    // The response and notification setters take this same enum, which is declared inside the
    // request body. expectField deduces Code from both the value and the setter, so a body using a
    // different enum would not compile.
    const auto code = static_cast<PTRequestProto::PtEvent>(row.code);
    // Name and number are checked in both directions: here from number to name, then from name to
    // number through the parser.
    EXPECT_EQ(PTRequestProto::PtEvent_Name(code), row.name);
    PTRequestProto::PtEvent parsed;
    // Fatal because parsed has no initial value and may be read just when parsing succeeds.
    ASSERT_TRUE(PTRequestProto::PtEvent_Parse(row.name, &parsed));
    EXPECT_EQ(parsed, code);

    // A number is collected even when a check in expectField fails, so one bad field does not also
    // show up as missing from the coverage.
    if (row.request) {
      expectField(*row.request, code, &PTRequestProto::set_eventtype, "request");
      // The handwritten number goes into the set, not the generated one. Their equality is checked
      // separately in expectField.
      requests.insert(row.request->number);
    }
    if (row.response) {
      expectField(*row.response, code, &PTResponseProto::set_eventtype, "response");
      responses.insert(row.response->number);
    }
    if (row.notification) {
      expectField(*row.notification, code, &PTNotificationProto::set_eventtype, "notification");
      notifications.insert(row.notification->number);
    }
  }
  // Unused fields are still part of the wire format, so they get the same number, type and byte
  // checks as the paired ones.
  std::set<int> unusedRequests, unusedResponses, unusedNotifications;
  for (const auto& field : kUnusedPtRequestFields) {
    // No code goes with these fields, so code 0 merely fills the event field, and the expected
    // bytes start with 08 00. The type name serves as the trace text, since there is no row name
    // to show.
    expectField(field, PTRequestProto::PT_VERIFY_CONNECT, &PTRequestProto::set_eventtype, field.typeName);
    unusedRequests.insert(field.number);
  }
  for (const auto& field : kUnusedPtResponseFields) {
    // The code is named through PTRequestProto even for a response, because that is where the enum
    // is declared.
    expectField(field, PTRequestProto::PT_VERIFY_CONNECT, &PTResponseProto::set_eventtype, field.typeName);
    unusedResponses.insert(field.number);
  }
  for (const auto& field : kUnusedPtNotificationFields) {
    expectField(field, PTRequestProto::PT_VERIFY_CONNECT, &PTNotificationProto::set_eventtype, field.typeName);
    unusedNotifications.insert(field.number);
  }
  // Fields 2 to 40 are 39 numbers. Four of them are unused, which leaves the 35 requests counted
  // below.
  expectCovered(requests, unusedRequests, 40, true, "PTRequestProto");
  // One to one is switched off because field 3, the common result, appears in many rows. Fields 2,
  // 5, 6 and 7 belong to one code each, and field 4 is unused.
  expectCovered(responses, unusedResponses, 7, false, "PTResponseProto");
  // Fields 2 to 56 are 55 numbers, less eight unused, which gives the 47 notifications counted
  // below.
  expectCovered(notifications, unusedNotifications, 56, true, "PTNotificationProto");

  // The common result answers 31 request codes; 35 codes are requests and 47 carry notifications.
  EXPECT_EQ(responses.count(PTResponseProto::kCommonResFieldNumber), 31u);
  // For requests and notifications the coverage check already implies the totals. They are stated
  // again as plain numbers, so adding a command means changing them on purpose.
  EXPECT_EQ(requests.size(), 35u);
  EXPECT_EQ(notifications.size(), 47u);
}

// Follows the same steps as the room-level test, using the other enum, and loops over a row's
// notifications because there can be more than one.
TEST(CommandCodeTableTest, InMeetingCodesAndTheirFields) {
  // Expects 69 rows, for codes 0 to 68.
  ASSERT_EQ(std::size(kMeetingCodes), static_cast<std::size_t>(MeetingRequestProto::MeetingEventEnum_ARRAYSIZE));
  std::multiset<int> requests, responses, notifications;
  // Counts codes instead of fields. The two differ here because one code has two notification
  // fields.
  std::size_t notifiedCodes = 0;
  for (std::size_t i = 0; i < std::size(kMeetingCodes); ++i) {
    const MeetingCodeRow& row = kMeetingCodes[i];
    SCOPED_TRACE(row.name);
    ASSERT_EQ(row.code, static_cast<int>(i)) << "codes are numbered without gaps";
    ASSERT_TRUE(MeetingRequestProto::MeetingEventEnum_IsValid(row.code));
    const auto code = static_cast<MeetingRequestProto::MeetingEventEnum>(row.code);
    EXPECT_EQ(MeetingRequestProto::MeetingEventEnum_Name(code), row.name);
    // Left without a value; the fatal check on the next line guards the read after it.
    MeetingRequestProto::MeetingEventEnum parsed;
    ASSERT_TRUE(MeetingRequestProto::MeetingEventEnum_Parse(row.name, &parsed));
    EXPECT_EQ(parsed, code);

    if (row.request) {
      expectField(*row.request, code, &MeetingRequestProto::set_meetingevent, "request");
      requests.insert(row.request->number);
    }
    if (row.response) {
      expectField(*row.response, code, &MeetingResponseProto::set_meetingevent, "response");
      responses.insert(row.response->number);
    }
    for (const auto& notification : row.notifications) {
      // Every entry of a row is sent under the same code. Code 10 is therefore tested twice, once
      // with field 9 and once with field 36.
      expectField(notification, code, &MeetingNotificationProto::set_meetingevent, "notification");
      notifications.insert(notification.number);
    }
    // Adds one per row however many notifications it lists, so code 10 counts once.
    if (!row.notifications.empty()) ++notifiedCodes;
  }
  std::set<int> unusedNotifications;
  for (const auto& field : kUnusedMeetingNotificationFields) {
    // MT_UPDATE_MY_AUDIO is code 0 and again just fills the event field.
    expectField(field, MeetingRequestProto::MT_UPDATE_MY_AUDIO, &MeetingNotificationProto::set_meetingevent,
                field.typeName);
    unusedNotifications.insert(field.number);
  }
  // Nothing is unused here: fields 2 to 54 are 53 numbers, and each is the request of exactly one
  // code.
  expectCovered(requests, {}, 54, true, "MeetingRequestProto");
  // Fields 2 to 5 are all in use. Repeats are allowed for the common result, and for field 3,
  // which codes 4 and 38 share.
  expectCovered(responses, {}, 5, false, "MeetingResponseProto");
  // Fields 2 to 51 are 50 numbers, less two unused, so 48 notification fields are paired.
  expectCovered(notifications, unusedNotifications, 51, true, "MeetingNotificationProto");

  EXPECT_EQ(requests.size(), 53u);
  // Four of the 53 requests have no response: codes 56, 57, 59 and 61. That leaves 49, counted
  // with repeats because the multiset keeps them.
  EXPECT_EQ(responses.size(), 49u);
  // The other four responses are those of codes 4, 8, 32 and 38, which return data of their own.
  EXPECT_EQ(responses.count(MeetingResponseProto::kCommonResFieldNumber), 45u);
  // One less than the 48 paired notification fields, because MT_ON_USER_CHANGED accounts for two
  // of them.
  EXPECT_EQ(notifiedCodes, 47u);
}

}  // namespace
}  // namespace room::wire
