/*
 * Takes one envelope from a controller and turns it into calls on the room. parse picks the
 * request kind; parsePTRequestProto applies the signage gate, settles the two connection requests
 * itself and sends other codes to dispatchRoomRequest, which uses hasBody as its guard and then
 * calls ptHandler_ directly or through a per-request method. Several of those methods check ranges
 * or cut long texts before the handler sees them, and several answer through the link's command
 * composer. The returned bool tells whether the request was taken up, not whether the action
 * succeeded.
 */
#include "room/controller/message_parser.h"

#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_room_requests.h"
#include "room/controller/remote_conf_msg_handler.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_pt_msg_handler.h"
#include "room/controller/request_limits.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/meetings/calendar_item_from_controller.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/usage/usage_value_texts.h"

namespace pb = us::dova::virodizazare;

namespace {

// Text that comes from a controller, such as room names, ids and versions, passes through here on
// its way into a log line.
std::string escaped(const std::string& text) { return room::escapedForLog(text); }

// Codes that never count as a person acting on the room.
bool isNotManualOperation(int32_t code) {
  // A code left off this list counts as a person's action unless its row says otherwise, as the
  // tab switch does.
  switch (code) {
    case pb::PTRequestProto::PT_VERIFY_CONNECT:
    case pb::PTRequestProto::PT_INIT_CONNECT:
    case pb::PTRequestProto::PT_CONTROLLER_INFO:
    case pb::PTRequestProto::PT_USAGE_TRACKING:
    case pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Keeps its own copy of the envelope, so the parser does not depend on the caller's staying alive.
// The connection is passed on to the handler, which is built for this one envelope.
JPMessageParser::JPMessageParser(const pb::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE connectionType,
                                 const IJPControlDataSink* connection, JRCLinkContext* link)
    : envelope_(std::make_unique<pb::ViroDizazareMessage>(envelope)),
      connectionType_(connectionType),
      link_(link),
      ptHandler_(std::make_unique<JPRemotePTMsgHandler>(connectionType, connection, link)) {
  LOG_DEBUG_LINE << "JPMessageParser::JPMessageParser()";
}

JPMessageParser::~JPMessageParser() { LOG_DEBUG_LINE << "JPMessageParser::~JPMessageParser()"; }

// The room-request path sets isManualOperation to false or leaves it alone, so the caller has to
// start it with the value it wants for a person's action. The connection type given here is used
// by the init request.
bool JPMessageParser::parse(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType) {
  LOG_DEBUG_LINE << "JPMessageParser::parse()";
  // An absent type would otherwise read as the schema's default value and could be taken for a
  // real request.
  if (!envelope_->has_messagetype()) return false;
  LOG_DEBUG_LINE << "JPMessageParser::messageType = " << envelope_->messagetype();
  switch (envelope_->messagetype()) {
    case pb::ViroDizazareMessage::PT_REQUEST:
      return parsePTRequestProto(isManualOperation, connectionType);
    case pb::ViroDizazareMessage::MEETING_REQUEST:
      return parseMeetingRequestProto(isManualOperation);
    // Responses, notifications and encrypted wrappers end here: an encrypted message has to be
    // opened before it is given to the parser.
    default:
      return false;
  }
}

bool JPMessageParser::parsePTRequestProto(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType) {
  LOG_DEBUG_LINE << "JPMessageParser::parsePTRequestProto()";
  if (!envelope_->has_ptrequest()) return false;
  const pb::PTRequestProto request = envelope_->ptrequest();
  if (!request.has_eventtype()) return false;
  const int32_t code = request.eventtype();
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProto(), eventType = " << code;

  const bool signageOnly = link_ && link_->host().isJRDigitalSignageOnly();
  // The cast makes a negative code large, so -1 becomes 4294967295 and meets the gate too. Codes 0
  // and 1 pass in signage-only mode, and other codes pass once the link says the controller
  // supports digital signage.
  if (static_cast<uint32_t>(code) >= 2 && signageOnly && link_ && !link_->isJRCSupportsDigitalSignage()) {
    const std::string text = JPBundleHelper::sharedInstance()->localizedString(
        "DIGITAL_SIGNAGE_ONLY_ALERT_NOT_SUPPORT_OLD_JRC",
        "This room is in Digital Signage Only mode. Please update your Dova Rooms Controller.");
    if (auto* notify =
            static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify())) {
      notify->notifyMeetingErrorInfo(kDigitalSignageOnlyError, text);
    }
    return false;
  }
  // After the gate: a refused request counts as a person's, whatever its code, so the screens wake.
  if (isNotManualOperation(code)) isManualOperation = false;

  switch (code) {
    case pb::PTRequestProto::PT_VERIFY_CONNECT:
      if (!request.has_verifyconnect()) return false;
      return parsePTRequestProtoVerifyConnect(request.verifyconnect());
    case pb::PTRequestProto::PT_INIT_CONNECT:
      if (!request.has_initconnect()) return false;
      // Takes the caller's connection type, unlike the verify request, which names its own type in
      // the body.
      parsePTRequestProtoInitConnect(request.initconnect(), connectionType);
      return true;
    default:
      break;
  }
  // Codes above 72 stop here; lower ones without a row are turned away by hasBody.
  if (code > 72) return false;
  const bool parsed = dispatchRoomRequest(request, code, isManualOperation);
  // For these codes a present body counts as handed on, whatever the row did with it.
  switch (code) {
    case pb::PTRequestProto::PT_LIST_MEETING:
    case pb::PTRequestProto::PT_LOGOUT:
    case pb::PTRequestProto::PT_INVITE_H323_ROOM:
    case pb::PTRequestProto::PT_MIRROR_SELF_VIDEO:
    case pb::PTRequestProto::PT_GENERIC_SETTINGS:
    case pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS:
    case pb::PTRequestProto::PT_SWITCH_CONTROLLER_TAB:
    case pb::PTRequestProto::PT_ADJUST_SCREENS:
    case pb::PTRequestProto::PT_CONTROLLER_INFO:
    case pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM:
    case pb::PTRequestProto::PT_JOIN_TEST_MEETNG:
      return hasBody(request, code);
    default:
      return parsed;
  }
}

// Says whether the body field belonging to a code is set. The field names do not follow the codes,
// as with PT_START_LOCAL_PRESENT_MEETING and sharenow, so a new request needs its pair here as
// well as its row in dispatchRoomRequest; without the entry here the default answers false and the
// row is not reached.
bool JPMessageParser::hasBody(const pb::PTRequestProto& r, int32_t code) {
  switch (code) {
    case pb::PTRequestProto::PT_START_PMI:
      return r.has_startpmi();
    case pb::PTRequestProto::PT_START_MEETING:
      return r.has_startmeeting();
    case pb::PTRequestProto::PT_JOIN_MEETING:
      return r.has_joinmeeting();
    case pb::PTRequestProto::PT_LIST_MEETING:
      return r.has_listmeeting();
    case pb::PTRequestProto::PT_LOGOUT:
      return r.has_logoutout();
    case pb::PTRequestProto::PT_JM_IM_START_MEETING:
      return r.has_meetimuser();
    case pb::PTRequestProto::PT_AUTO_ANSWER_CALL:
      return r.has_autoanswer();
    case pb::PTRequestProto::PT_INVITE_H323_ROOM:
      return r.has_inviteroom();
    case pb::PTRequestProto::PT_SIP_CALL:
      return r.has_sipcall();
    case pb::PTRequestProto::PT_MIRROR_SELF_VIDEO:
      return r.has_mirrormyvideo();
    case pb::PTRequestProto::PT_GENERIC_SETTINGS:
      return r.has_ptsettings();
    case pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS:
      return r.has_uploadlogs();
    case pb::PTRequestProto::PT_SWITCH_CONTROLLER_TAB:
      return r.has_switchtab();
    case pb::PTRequestProto::PT_ADJUST_SCREENS:
      return r.has_identifyscreen();
    case pb::PTRequestProto::PT_CONTROLLER_INFO:
      return r.has_controllerinfo();
    case pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM:
      return r.has_restartos();
    case pb::PTRequestProto::PT_UPCOMING_MEETING_ALERT:
      return r.has_meetingalert();
    case pb::PTRequestProto::PT_HDMI_CEC:
      return r.has_hdmicec();
    case pb::PTRequestProto::PT_JOIN_TEST_MEETNG:
      return r.has_jointestmeeting();
    case pb::PTRequestProto::PT_AUDIO_CHECKUP:
      return r.has_audiocheckup();
    case pb::PTRequestProto::PT_UPDATE_MEETING_LIST_ITEM:
      return r.has_updatemeetinglistitem();
    case pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE:
      return r.has_updateroomprofile();
    case pb::PTRequestProto::PT_JM_INCOMING_CALL:
      return r.has_answercall();
    case pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING:
      return r.has_sharenow();
    case pb::PTRequestProto::PT_SCHEDULE_CALENDAR_EVENT:
      return r.has_schedulecalendar();
    case pb::PTRequestProto::PT_DELETE_CALENDAR_EVENT:
      return r.has_deletecalendar();
    case pb::PTRequestProto::PT_USAGE_TRACKING:
      return r.has_usagetracking();
    case pb::PTRequestProto::PT_JAAPI_STATUS:
      return r.has_jaapistatus();
    case pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL:
      return r.has_passlogincredential();
    // ---- Contacts ----
    case pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST:
      return r.has_dynamicimlist();
    // Media devices
    case pb::PTRequestProto::PT_SET_DEVICE:
      return r.has_setmedia();
    case pb::PTRequestProto::PT_CAMERA_PRESET:
      return r.has_camerapreset();
    case pb::PTRequestProto::PT_CAMERA_INTELLIGENT_DODU:
      return r.has_intelligentdodu();
    default:
      return false;
  }
}

// True from a row means the request was handed on or answered, even when the answer carries a
// failure. False means that a needed field was missing, or that a value or the room's mode made
// the row refuse.
bool JPMessageParser::dispatchRoomRequest(const pb::PTRequestProto& r, int32_t code, bool& isManualOperation) {
  // A code whose body is absent, or that the room does not serve, is ignored: no action, no answer.
  if (!hasBody(r, code)) return false;
  switch (code) {
    case pb::PTRequestProto::PT_START_PMI:
      return parsePTRequestProtoStartPMI(r.startpmi());
    case pb::PTRequestProto::PT_START_MEETING:
      return parsePTRequestProtoStartMeeting(r.startmeeting());
    case pb::PTRequestProto::PT_JOIN_MEETING:
      return parsePTRequestProtoJoinMeeting(r.joinmeeting());
    case pb::PTRequestProto::PT_LIST_MEETING:
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoListMeeting()";
      ptHandler_->listMeeting();
      return true;
    case pb::PTRequestProto::PT_LOGOUT: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoLogout()";
      const auto& b = r.logoutout();
      ptHandler_->logoutViroDizazare(!b.has_usertype() || b.usertype() == pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
      return true;
    }
    case pb::PTRequestProto::PT_JM_IM_START_MEETING:
      return parsePTRequestMeetIMUser(r.meetimuser());
    case pb::PTRequestProto::PT_AUTO_ANSWER_CALL:
      LOG_INFO_LINE << "JPMessageParser::parsePTAutoAnswerCall()";
      if (!r.autoanswer().has_isautoanswer()) return false;
      ptHandler_->setAutoAnswerCallFlag(r.autoanswer().isautoanswer());
      return true;
    case pb::PTRequestProto::PT_INVITE_H323_ROOM: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestInviteH323Room()";
      std::vector<std::string> rooms;
      for (const auto& name : r.inviteroom().roomname()) {
        // Empty names are skipped, not refused: the names A, empty and B give a list of two. If
        // none remain, the handler still gets the call, with an empty list.
        if (name.empty()) continue;
        LOG_INFO_LINE << "JPMessageParser::parsePTRequestInviteH323Room(), room = " << escaped(name);
        rooms.push_back(name);
      }
      ptHandler_->inviteH323Rooms(rooms);
      return true;
    }
    case pb::PTRequestProto::PT_SIP_CALL:
      return parsePTRequestSIPCallRequest(r.sipcall());
    case pb::PTRequestProto::PT_MIRROR_SELF_VIDEO: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestMirrorSelfVideo()";
      const auto& b = r.mirrormyvideo();
      // Absent reads as mirrored, against the wire default.
      const bool mirrored = !b.has_ismirrored() || b.ismirrored();
      ptHandler_->mirrorSelfVideo(mirrored, b.deviceid());
      return true;
    }
    case pb::PTRequestProto::PT_GENERIC_SETTINGS: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestGenericSettings()";
      const auto& b = r.ptsettings();
      // The two settings that act on a running meeting also reach the meeting window.
      if (b.has_hideconfselfvideo()) {
        ptHandler_->hideSelfVideoInMeeting(b.hideconfselfvideo());
        confHandler().requestHideConfSelfVideo(b.hideconfselfvideo());
      }
      if (b.has_muteconfselfvideo()) ptHandler_->muteConfSelfVideo(b.muteconfselfvideo());
      if (b.has_muteconfselfaudio()) ptHandler_->muteConfSelfAudio(b.muteconfselfaudio());
      if (b.has_optimizevideosharing()) {
        ptHandler_->enableOptimizeVideoSharing(b.optimizevideosharing());
        confHandler().enableOptimizeVideoSharing(b.optimizevideosharing());
      }
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) {
        composer->responsePTGenericSettings(true);
        // Sent after the settings have been applied, and after the answer, so that a notification
        // that reports the settings can carry the new values.
        composer->notifyPTGenericSettings();
      }
      return true;
    }
    case pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestUploadDovaLogs()";
      const auto& b = r.uploadlogs();
      using room::limits::cutText;
      using room::limits::kMaxLogTextBytes;
      using room::limits::kMaxTitleBytes;
      // Over-long texts are shortened rather than refused, so a log upload still goes ahead; the
      // body has its own limit, the other three share the title limit.
      ptHandler_->uploadDovaLogs(cutText(b.email(), kMaxTitleBytes), cutText(b.subject(), kMaxTitleBytes),
                                 cutText(b.body(), kMaxLogTextBytes), cutText(b.caseid(), kMaxTitleBytes));
      return true;
    }
    case pb::PTRequestProto::PT_SWITCH_CONTROLLER_TAB: {
      // Starts as true so that a request without the switched-manually field counts as a person's.
      bool manual = true;
      const bool ok = parsePTRequestControllerTabChanged(r.switchtab(), manual);
      // Copied in one direction: a manual switch does not raise a flag that was already false.
      if (!manual) isManualOperation = false;
      return ok;
    }
    case pb::PTRequestProto::PT_ADJUST_SCREENS:
      return parsePTRequestAdjustScreens(r.identifyscreen());
    case pb::PTRequestProto::PT_CONTROLLER_INFO:
      return parsePTRequestControllerInfo(r.controllerinfo());
    case pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestRestartOS()";
      const auto& b = r.restartos();
      // Both flags read as true when absent, against the wire default.
      const bool result = ptHandler_->restartOperatingSystem(!b.has_restartos() || b.restartos(),
                                                             !b.has_rejoinmeeting() || b.rejoinmeeting());
      // The answer goes out after the attempt because it carries the attempt's result; the row
      // returns true either way.
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseRequestRestartOS(result);
      return true;
    }
    case pb::PTRequestProto::PT_UPCOMING_MEETING_ALERT: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestUpcomingMeetingAlertRequest()";
      const auto& b = r.meetingalert();
      if (!b.has_phase()) return false;
      using room::limits::cutText;
      using room::limits::kMaxTitleBytes;
      const bool result = ptHandler_->handleUpcomingMeetingAlert(b.phase(), cutText(b.meetingtitle(), kMaxTitleBytes),
                                                                 cutText(b.meetingstarttime(), kMaxTitleBytes),
                                                                 cutText(b.voicecommandprompt(), kMaxTitleBytes));
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseUpcomingMeetingAlert(result);
      return true;
    }
    case pb::PTRequestProto::PT_HDMI_CEC: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestHDMICEC()";
      if (!r.hdmicec().has_optype()) return false;
      const bool result = ptHandler_->CECOperation(r.hdmicec().optype());
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseHDMICEC(result);
      return true;
    }
    case pb::PTRequestProto::PT_JOIN_TEST_MEETNG: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestJoinTestMeeting()";
      const bool result = ptHandler_->requestJoinTestMeeting();
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseJoinTestMeeting(result);
      return true;
    }
    case pb::PTRequestProto::PT_AUDIO_CHECKUP: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestAudioCheckup()";
      if (!r.audiocheckup().has_command()) return false;
      ptHandler_->requestAudioDiagTest(r.audiocheckup().command());
      // The test reports nothing back here, so the answer confirms that the command was taken, not
      // how the test went.
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseAudioCheckup(true);
      return true;
    }
    case pb::PTRequestProto::PT_UPDATE_MEETING_LIST_ITEM: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestUpdateMeetingListItem()";
      const auto& b = r.updatemeetinglistitem();
      // The old entry has to be present but its content is not read; what reaches the handler
      // comes from the new one.
      if (!b.has_actions() || !b.has_old() || !b.has_new_()) return false;
      const auto& item = b.new_();
      const bool result = ptHandler_->requestUpdateMeetingList(b.actions(), item.meetingnumber(), item.eventid(),
                                                               item.checkinstatus(), item.starttime(), item.endtime());
      if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseUpdateMeetingListItem(result);
      return true;
    }
    case pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE: {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestUpdateSelectedRoomsProfileItem()";
      const auto& b = r.updateroomprofile();
      if (!b.has_selectedprofile() || !b.selectedprofile().has_profileid() || !b.selectedprofile().has_profilename())
        return false;
      ptHandler_->requestUpdateRoomsProfile(b.selectedprofile().profileid(), b.selectedprofile().profilename());
      return true;
    }
    case pb::PTRequestProto::PT_JM_INCOMING_CALL:
      return parsePTRequestAnserCall(r.answercall());
    case pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING:
      return parsePTRequestProtoStartLocalPresentMeeting(r.sharenow());
    case pb::PTRequestProto::PT_SCHEDULE_CALENDAR_EVENT:
      return parsePTRequestScheduleCalendarEvent(r.schedulecalendar());
    case pb::PTRequestProto::PT_DELETE_CALENDAR_EVENT:
      return parsePTRequestDeleteCalendarEvent(r.deletecalendar());
    case pb::PTRequestProto::PT_USAGE_TRACKING:
      return parsePTRequestUsageTracking(r.usagetracking());
    case pb::PTRequestProto::PT_JAAPI_STATUS:
      return parsePTRequestJAAPIstatus(r.jaapistatus());
    case pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL:
      return parsePTRequestPassLoginCredential(r.passlogincredential());
    // ---- Contacts ----
    case pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST:
      return parsePTRequestInitiativeIM(r.dynamicimlist());
    // Media devices
    case pb::PTRequestProto::PT_SET_DEVICE:
      // If the setting is unset, protobuf returns a default instance, so the method gets an empty
      // setting and not a null.
      return parsePTRequestProtoSetDevice(r.setmedia().setting());
    case pb::PTRequestProto::PT_CAMERA_PRESET:
      return parsePTRequestCameraPreset(r.camerapreset());
    case pb::PTRequestProto::PT_CAMERA_INTELLIGENT_DODU:
      return parsePTRequestCameraIntelligentDodu(r.intelligentdodu());
    default:
      return false;
  }
}

// Returns true when the request was refused, which is the opposite of the parse methods, so
// callers return false on it. Unlike the gate in parsePTRequestProto, it does not ask whether the
// controller supports signage: it holds for requests that start a meeting on the spot. With no
// link the mode cannot be read and nothing is refused.
bool JPMessageParser::refuseWhenSignageOnly() {
  if (!link_ || !link_->host().isJRDigitalSignageOnly()) return false;
  const std::string text = JPBundleHelper::sharedInstance()->localizedString(
      "DIGITAL_SIGNAGE_ONLY_ALERT_NO_START_MEETING",
      "This room is in Digital Signage Only mode. You cannot start instant meetings.");
  if (auto* notify =
          static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify())) {
    notify->notifyMeetingErrorInfo(kDigitalSignageOnlyError, text);
  }
  return true;
}

bool JPMessageParser::parsePTRequestProtoStartPMI(const pb::StartPMIREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoStartPMI()";
  // Comes first, so a refused start leaves no calendar item recorded and checks in to no booking.
  if (refuseWhenSignageOnly()) return false;
  // Out of range gives no value, and the controller is told the start failed; from here on the
  // duration is the checked one.
  const auto minutes = room::limits::meetingMinutes(request.duration());
  if (!minutes) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestProtoStartPMI(), duration out of range: " << request.duration();
    if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseStartPMI(false);
    return false;
  }
  if (JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr) {
    // Null is passed when the start has no calendar item: the data helper is told in both cases,
    // so it can tell this meeting from one begun on a booking.
    data->setMeetingItemStartFromCalendar(request.has_meetinglistitem() ? &request.meetinglistitem() : nullptr);
  }
  // An instant meeting started on a calendar item of another provider's meeting (one with dial
  // numbers) claims that booking: the room checks itself in to it.
  if (request.has_meetinglistitem() && link_) {
    const auto item = initWithMeetingListItem(&request.meetinglistitem());
    // The conversion can yield nothing, and so can the dial numbers; either way the check-in is
    // skipped and the meeting starts all the same.
    const auto dialNumbers = item ? item->getThirdPartygetMeetingDialNumbers() : std::nullopt;
    if (dialNumbers && !dialNumbers->empty()) link_->host().checkInCalendarWithItem(item);
  }
  // Comes last, once the item is recorded and the booking claimed. A missing meeting type goes as
  // 0.
  ptHandler_->startInstanceMeeting(*minutes, request.has_meetingtype() ? request.meetingtype() : 0);
  return true;
}

// Starts a meeting by its number. refuseWhenSignageOnly is not applied here, as it concerns
// instant meetings; the gate in parsePTRequestProto still is.
bool JPMessageParser::parsePTRequestProtoStartMeeting(const pb::StartMeetingREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoStartMeeting()";
  // An empty number is dropped without an answer, whereas one that is too long is answered as
  // failed.
  if (request.meetingnumber().empty()) return false;
  if (request.meetingnumber().size() > room::limits::kMaxMeetingNumberBytes) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestProtoStartMeeting(), meeting number too long";
    if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseStartMeeting(false);
    return false;
  }
  // Without a meeting item this is a default message, so the times and password passed on are the
  // schema defaults; the data helper still gets null, which tells the two cases apart.
  const pb::PTMeetingListItem item = request.meetingitem();
  if (JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr) {
    data->setMeetingItemStartFromCalendar(request.has_meetingitem() ? &item : nullptr);
  }
  ptHandler_->startMeeting(request.meetingnumber(), item.starttime(), item.endtime(), item.meetingpassword());
  return true;
}

// Passes the number alone and leaves the recorded calendar item as it is; the number gets the same
// checks as in the start request.
bool JPMessageParser::parsePTRequestProtoJoinMeeting(const pb::JoinMeetingREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoJoinMeeting()";
  if (request.meetingnumber().empty()) return false;
  if (request.meetingnumber().size() > room::limits::kMaxMeetingNumberBytes) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestProtoJoinMeeting(), meeting number too long";
    if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseJoinMeeting(false);
    return false;
  }
  ptHandler_->joinMeeting(request.meetingnumber());
  return true;
}

bool JPMessageParser::parsePTRequestMeetIMUser(const pb::MeetWithIMUserREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestMeetIMUser()";
  // Meeting with contacts starts a meeting on the spot, so signage-only mode refuses it as it does
  // parsePTRequestProtoStartPMI.
  if (refuseWhenSignageOnly()) return false;
  std::vector<std::string> ids;
  for (const auto& jid : request.userjid()) {
    if (!jid.empty()) ids.push_back(jid);
  }
  ptHandler_->meetWithIMUser(ids, request.has_issharing() && request.issharing());
  return true;
}

// manual is an in-out value: without the field in the request it keeps what the caller put there,
// which is true in dispatchRoomRequest. A missing tab reads as 0.
bool JPMessageParser::parsePTRequestControllerTabChanged(const pb::SwitchControllerTabREQ& request, bool& manual) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestControllerTabChanged()";
  const int32_t tab = request.has_tabtype() ? request.tabtype() : 0;
  if (request.has_isswitchedmanually()) {
    manual = request.isswitchedmanually();
  } else {
    LOG_INFO_LINE << "JPMessageParser::parsePTRequestControllerTabChanged(), no is_switched_manually";
  }
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestControllerTabChanged(), tab = " << tab << ", manual = " << manual;
  ptHandler_->switchControllerTab(tab, manual);
  return true;
}

bool JPMessageParser::parsePTRequestAdjustScreens(const pb::AdjustScreensREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestAdjustScreens()";
  // An unset step is a start; so is a step the schema does not declare, which the reader drops as it
  // drops every undeclared enumeration value.
  const int32_t action = request.has_action() ? request.action() : 0;
  const auto& d = request.data();
  const auto step =
      room::limits::screenStep(action, d.currentscreen(), d.positionofcurrentscreen(), d.quantityofscreens());
  // screenStep gives back the checked numbers or nothing. A refusal goes through the handler too,
  // so the request counts as dealt with and returns true.
  if (!step) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestAdjustScreens(), numbers out of range, refused";
    ptHandler_->refuseAdjustRoomScreens();
    return true;
  }
  ptHandler_->adjustRoomScreens(step->action, step->screen, step->position, step->quantity);
  return true;
}

// Records the battery level if it can, then answers. Charging state and level are needed together;
// with one missing, nothing is recorded and the answer is the same.
bool JPMessageParser::parsePTRequestControllerInfo(const pb::ControllerInfoREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestControllerInfo()";
  if (request.has_ischarging() && request.has_batterylevel()) {
    if (const auto level = room::limits::batteryLevel(request.batterylevel())) {
      // A type that is missing or outside the known range is booked as a touch controller. With
      // types 1 to 3, a request saying 2 is kept as 2, and one saying 7 becomes 1.
      int32_t type = kJRCConnectionController;
      if (request.has_type() && request.type() >= kJRCConnectionController &&
          request.type() <= kJRCConnectionAutomation)
        type = request.type();
      ptHandler_->reportControllerBatteryLevel(*level, request.ischarging(), type, request.udid());
    } else {
      LOG_WARNING_LINE << "JPMessageParser::parsePTRequestControllerInfo(), battery level out of range: "
                       << request.batterylevel();
    }
  }
  // The controller reports on a timer and relies on the answer; recording the level is best effort.
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseReportControllerInfo(true);
  return true;
}

// Notes which device is asking, then hands the token to the handler. The type comes from the
// request body, not from the parser's own connection type, and falls back to the touch controller
// when it is missing or out of range.
bool JPMessageParser::parsePTRequestProtoVerifyConnect(const pb::VerifyConnectREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoVerifyConnect()";
  if (!request.has_token()) return false;
  JRC_CONNECTION_TYPE type = kJRCConnectionController;
  if (request.has_type() && request.type() >= kJRCConnectionController && request.type() <= kJRCConnectionAutomation) {
    type = request.type();
  }
  const std::string udid = request.has_udid() ? request.udid() : std::string();
  if (request.has_udid() && link_ && link_->roomDataHelpler()) {
    LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoVerifyConnect(), udid = " << escaped(udid)
                  << ", type = " << type;
    // The three kinds have a slot each, so a panel's id does not overwrite the touch controller's.
    // A request without an id changes none of them.
    JPRoomDataHelper* data = link_->roomDataHelpler();
    if (type == kJRCConnectionController) data->setControllerDeviceId(udid);
    if (type == kJRCConnectionEventBoard) data->setEventBoardDeviceId(udid);
    if (type == kJRCConnectionAutomation) data->setAutomationControllerDeviceId(udid);
  }
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoVerifyConnect(), token = "
                << logging::MaskToken(request.token());
  // The host hears of the attempt before the handler gets the token, with an empty id if none was
  // sent.
  if (link_) link_->host().notifyOnRemoteControllerVerifyWithDeviceID(udid, type);
  std::optional<Kit::CSensitiveString> token;
  // An empty token becomes an absent one, so the handler sees a single form of a missing token.
  if (!request.token().empty()) token = Kit::CSensitiveString(request.token());
  ptHandler_->verifyConnection(token, type);
  return true;
}

// Records what the controller says about itself and then calls initConnection, which comes last so
// that version, features and device have been handed over when it runs. Those parts are optional,
// and a missing one is skipped without failing the request.
bool JPMessageParser::parsePTRequestProtoInitConnect(const pb::InitConnectREQ& request,
                                                     JRC_CONNECTION_TYPE connectionType) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), connectionType = " << connectionType;
  const std::string email = request.email();
  // The account signed in on the controller: the room only logs it.
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), email = " << platform::printableText(email);
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), token = " << logging::MaskToken(request.token());
  const bool workEmail = !request.has_type() || request.type() == pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL;
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // An automation controller's version is not stored: the setter takes no type, so it would
  // replace the one a touch controller or panel gave.
  if (connectionType != kJRCConnectionAutomation && request.has_controllerversion() && data) {
    LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), controllerVersion = "
                  << escaped(request.controllerversion());
    data->setControllerVersionNumber(request.controllerversion());
  }
  if (request.has_controllerfeaturelist()) {
    const pb::ControllerFeatureListInfo& f = request.controllerfeaturelist();
    JPRemotePTMsgHandler::FeatureList list;
    // The fields are copied by hand and some change name, for instance
    // supportssoftwareaudioprocessing becomes supportsMicrophoneSAP, so a new feature needs a line
    // here. A feature the controller did not mention reads as its schema default.
    list.isAECOnJR = f.aecsettinginjr();
    list.supportsPrivateMeeting = f.supportsprivatemeeting();
    list.teleCapability = f.telecapability();
    list.supportsDirectPresentation = f.supportsdirectpresentation();
    list.supportAnswerSipCall = f.answersipcall();
    list.supportsClosedCaption = f.supportsclosedcaption();
    list.supportsWebSettingsPush = f.supportswebsettingspush();
    list.supportsMuteVideoByOther = f.supportsmutevideobyother();
    list.supportsBatchIMContactUpdate = f.supportsbatchimcontactupdate();
    list.supportsMicrophoneSAP = f.supportssoftwareaudioprocessing();
    list.supportsAutoStartEndMeeting = f.supportsautostartendmeeting();
    list.initiativeIMContactMode = f.dynamicimcontactupdatemode();
    list.initiativeMtUserList = f.dynamicmeetingparticipantlist();
    list.supportsDigitalSignage = f.supportsdigitalsignage();
    list.supportsAudioCheckup = f.supportsaudiocheckup();
    list.supportsVanityURL = f.supportsvanityurl();
    list.supportsMultiShare = f.supportsmultishare();
    list.supportsEncryptedConnection = f.supportsencryptedconnection();
    list.supportsSilentMode = f.supportssilentmode();
    list.supportsRecordingConsent = f.supportsrecordingconsentreminder();
    list.supportsMeetingViewChat = f.supportsmeetingviewchat();
    list.supportsMeetingAudioTroubleshooting = f.supportsinmeetingaudiotroubleshooting();
    // The list goes over as a whole and by connection type; when the controller sends none, this
    // call is not made.
    ptHandler_->initControllerFeatureList(connectionType, list);
  }
  if (request.has_controllerdeviceinfo()) {
    const pb::ControllerDeviceInfo& device = request.controllerdeviceinfo();
    if (device.has_platform() && data) {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), platform = " << escaped(device.platform());
      data->setControllerDevicePlatform(device.platform());
      if (link_) link_->host().notifyOnControllerDeviceUpdated();
    }
    // Needs all three fields, though the platform is not among the values passed; a controller
    // that leaves one out is not reported to the host by this call.
    if (device.has_platform() && device.has_osversion() && device.has_model() && link_) {
      link_->host().sendRemoteControllerWithType(connectionType, std::nullopt, device.model(), device.osversion());
    }
  }
  if (request.has_controllerdisplayversion()) {
    LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), controllerDisplayVersion = "
                  << escaped(request.controllerdisplayversion());
  }
  ptHandler_->initConnection(email, workEmail, connectionType);
  return true;
}

// ---- Meeting calls, local presentations, calendar bookings, usage, automation and sign-in ----

bool JPMessageParser::parsePTRequestAnserCall(const pb::AnswerDovaCallREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestAnserCall()";
  // The request has to name the call. A missing decline flag then reads as false, so the call is
  // answered, not declined.
  if (!request.has_incall()) return false;
  ptHandler_->answerIncomingCall(request.incall(), request.has_isdecline() && request.isdecline());
  return true;
}

bool JPMessageParser::parsePTRequestProtoStartLocalPresentMeeting(const pb::StartLocalPresentMeetingREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestShareNow()";
  // Sharing a laptop is let through here in signage-only mode; other local presentations are
  // refused like an instant meeting.
  const bool forShareLaptop = request.has_forsharelaptop() && request.forsharelaptop();
  if (!forShareLaptop && refuseWhenSignageOnly()) return false;
  const auto minutes = room::limits::meetingMinutes(request.duration());
  // The password has no limit of its own and uses the one for meeting numbers. Too long a password
  // is refused and not cut, because a shortened one would be a different password.
  if (!minutes || request.password().size() > room::limits::kMaxMeetingNumberBytes) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestShareNow(), duration or password out of range, refused";
    if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseShareNow(false);
    return false;
  }
  // The last three arguments are: for a laptop, display state given, display state. A laptop
  // request with state 3 passes true, true, 3; without a state it passes true, false, 1; other
  // presentations pass false, false, 1. Where the middle flag is false, the 1 is a filler.
  if (!forShareLaptop) {
    ptHandler_->startLocalPresentMeeting(*minutes, request.password(), false, false, 1);
  } else if (request.has_initshareinstructiondisplaystate()) {
    ptHandler_->startLocalPresentMeeting(*minutes, request.password(), true, true,
                                         request.initshareinstructiondisplaystate());
  } else {
    ptHandler_->startLocalPresentMeeting(*minutes, request.password(), true, false, 1);
  }
  return true;
}

bool JPMessageParser::parsePTRequestScheduleCalendarEvent(const pb::ScheduleCalendarEventREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestScheduleCalendarEvent()";
  if (!request.has_eventitem()) return false;
  // The handler's result goes into the answer; the method itself returns true once an item was
  // there. A missing canjoinbeforehost reads as no.
  const bool result = ptHandler_->startScheduleDovaMeetingWithEvent(
      initWithMeetingListItem(&request.eventitem()), request.has_canjoinbeforehost() && request.canjoinbeforehost());
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseScheduleCalendarEvent(result);
  return true;
}

bool JPMessageParser::parsePTRequestDeleteCalendarEvent(const pb::DeleteCalendarEventREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestDeleteCalendarEvent()";
  if (!request.has_eventitem()) return false;
  // Answered before the deletion is tried: its outcome follows as a deletion notification.
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseDeleteCalendarEvent(true);
  const pb::PTMeetingListItem& item = request.eventitem();
  // The booking is copied field by field into the deletion record. Unset texts and times go as
  // their schema defaults, an unset private flag as false and an unset origin as 0.
  JRRemoteControlHost::CalendarDeletion deletion;
  deletion.meetingName = item.meetingname();
  deletion.meetingNumber = item.meetingnumber();
  deletion.startTime = item.starttime();
  deletion.endTime = item.endtime();
  deletion.creatorEmail = item.creatoremail();
  deletion.creatorName = item.creatorname();
  deletion.isPrivate = item.has_isprivate() && item.isprivate();
  deletion.scheduleFrom = item.has_scheduledfrom() ? item.scheduledfrom() : 0;
  deletion.eventId = item.eventid();
  deletion.changeKey = item.eventchangekey();
  ptHandler_->startDeleteDovaMeetingCalendarItemFromJRP(deletion);
  return true;
}

bool JPMessageParser::parsePTRequestUsageTracking(const pb::UsageTrackingREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestUsageTracking()";
  if (!request.has_logtype() || !request.has_eventtype()) return false;
  using room::limits::cutText;
  using room::limits::kMaxLogTextBytes;
  using room::limits::kMaxTitleBytes;
  // The tags are the one part that is refused by size; the event texts below are cut to the title
  // limit. A text of exactly kMaxLogTextBytes still passes.
  if (request.extjson().size() > kMaxLogTextBytes) {
    // A cut would only make the object undecodable: like one that does not decode, it records nothing.
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestUsageTracking(), extra tags too long, not recorded";
  } else {
    std::optional<std::string> extJson;
    if (!request.extjson().empty()) extJson = request.extjson();
    ptHandler_->transportUsageLog(request.logtype(), cutText(request.eventtype(), kMaxTitleBytes),
                                  cutText(request.eventsubtype(), kMaxTitleBytes), extJson);
  }
  // The answer is true even when the record was left out, so it confirms receipt and not storage.
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseUsageTracking(true);
  return true;
}

bool JPMessageParser::parsePTRequestJAAPIstatus(const pb::JAAPIstatusREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestJAAPIstatus()";
  // The connected flag is what the request is for, so it is required; the version and system texts
  // may be missing and are cut if long.
  if (!request.has_isconnectedexternal()) return false;
  using room::limits::cutText;
  using room::limits::kMaxTitleBytes;
  ptHandler_->requestUpdateJAAPIConnectStatus(request.isconnectedexternal(),
                                              cutText(request.appversion(), kMaxTitleBytes),
                                              cutText(request.devicesystem(), kMaxTitleBytes));
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseUpdateJAAPIConnectStatus(true);
  return true;
}

bool JPMessageParser::parsePTRequestPassLoginCredential(const pb::PassLoginCredentialREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestPassLoginCredential()";
  // A credential without a login type cannot be routed and gets no answer. One whose type has no
  // case below does get an answer, carrying false.
  if (!request.has_logincredential() || !request.logincredential().has_logintype()) return false;
  const pb::LoginCredential& credential = request.logincredential();
  const std::string email = room::limits::cutText(credential.roomemail(), room::limits::kMaxTitleBytes);
  const Kit::CSensitiveString token(credential.dovatoken());
  bool result = false;
  switch (credential.logintype()) {
    case pb::InitConnectREQ::LOGIN_TYPE_GOOGLE:
      // With a token, the token and e-mail are passed. Without one, the e-mail goes with the
      // remaining arguments spelled out as empty.
      if (!token.empty()) {
        result = ptHandler_->requestPassGoogleLoginCredential(token, email);
      } else {
        result = ptHandler_->requestPassGoogleLoginCredential(Kit::CSensitiveString(), email, std::string(),
                                                              Kit::CSensitiveString());
      }
      break;
    case pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL:
      result = ptHandler_->requestPassLoginCredential(token, email);
      break;
    default:
      break;
  }
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responsePassLoginCredential(result);
  return true;
}

// ---- Contacts ----

bool JPMessageParser::parsePTRequestInitiativeIM(const pb::DynamicIMContactListREQ& request) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestInitiativeIM()";
  // The start and size of the wanted page are required, since a default would be taken for a real
  // request.
  if (!request.has_startindex() || !request.has_contactcount()) return false;
  JRInitiativeIMRequestData data;
  // A search needs no more than a title's length of filter.
  data.searchFilter = room::limits::cutText(request.searchfilter(), room::limits::kMaxTitleBytes);
  data.startIndex = request.startindex();
  // The limit is applied while the count is still unsigned. A request for 4000000000 becomes
  // kMaxDynamicContactCount; narrowed first, it would turn into -294967296 and slip under the
  // limit.
  data.contactCount = static_cast<int32_t>(std::min<uint32_t>(request.contactcount(), kMaxDynamicContactCount));
  data.subscribeOnly = request.subscribeonly();
  data.isSearchSipContactOnly = request.has_issearchsipcontact() && request.issearchsipcontact();
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestInitiativeIM(), startIndex = " << data.startIndex
                << ", contactCount = " << data.contactCount << ", subscribeOnly = " << data.subscribeOnly
                << ", searchFilter = " << escaped(data.searchFilter)
                << ", isSearchSipContactOnly = " << data.isSearchSipContactOnly;
  // The answer goes out before the contacts are requested, so it precedes any list the request
  // produces, and it does not depend on the outcome.
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseInitiativeIMContactList(true);
  ptHandler_->requestInitiativeImData(data);
  return true;
}
