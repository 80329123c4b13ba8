// The in-meeting half of the request parser: an envelope of message type MEETING_REQUEST carries one
// MeetingRequestProto, whose MeetingEvent code selects the body to unpack and the operation of the
// in-meeting handler (remote_conf_msg_handler.h) or, for the six requests that act on the room
// itself, of JPMeetingRoomRequests (meeting_room_requests.h).
//
// Every in-meeting request counts as a person acting on the room. A body without the fields its row
// needs, a code without a row and a number outside its range are ignored: nothing is called and
// nothing is answered. Enumerated fields with an undeclared value arrive absent (the reader drops
// them), which the rows treat like any other missing field.

#include <algorithm>

#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_room_requests.h"
#include "room/controller/message_parser.h"
#include "room/controller/remote_conf_msg_handler.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/request_limits.h"

namespace pb = us::dova::virodizazare;
using Event = pb::MeetingRequestProto;

namespace {

// A page of the participant list holds at most this many participants.
constexpr int32_t kMaxParticipantsPerPage = 50;
// Camera moving speed is a percentage.
constexpr int32_t kMaxCameraSpeedPercentage = 100;
// The room has three screens: MeetingScreen 0 to 2, the meeting window's 1 to 3.
constexpr int32_t kScreenCount = 3;
// The meeting window's "every screen".
constexpr int32_t kEveryScreen = -1;

// Looks the text up by key, with the English default as fallback, and hands it to the notify
// object of the UI bridge under the one code kDigitalSignageOnlyError. Without a notify object
// nothing is shown. It only tells the user: both callers refuse the request themselves by
// returning false afterwards.
void notifyMeetingError(const char* key, const char* defaultText) {
  const std::string text = JPBundleHelper::sharedInstance()->localizedString(key, defaultText);
  if (auto* notify =
          static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify())) {
    notify->notifyMeetingErrorInfo(JPMessageParser::kDigitalSignageOnlyError, text);
  }
}

}  // namespace

// Built on the first in-meeting request that needs it, from the connection type and link the
// parser holds at that moment, then reused. Rows go through this accessor instead of confHandler_,
// which is null until then.
JPRemoteConfMsgHandler& JPMessageParser::confHandler() {
  if (!confHandler_) confHandler_ = std::make_unique<JPRemoteConfMsgHandler>(connectionType_, link_);
  return *confHandler_;
}

// Same lazy pattern as confHandler(), for the rows that act on the room itself. The two handlers
// are built independently, so a link that sends only one kind of request creates only one of them.
JPMeetingRoomRequests& JPMessageParser::meetingRoomRequests() {
  if (!meetingRoomRequests_) meetingRoomRequests_ = std::make_unique<JPMeetingRoomRequests>(connectionType_, link_);
  return *meetingRoomRequests_;
}

// Runs its gates in order: body present, event code present, signage mode, highest known code,
// then the row. envelope_ must be set before the call. The bool reference is left unnamed and
// untouched, so the caller keeps whatever value it passed in.
bool JPMessageParser::parseMeetingRequestProto(bool&) {
  LOG_INFO_LINE << "JPMessageParser::parseMeetingRequestProto()";
  if (!envelope_->has_meetingrequest()) return false;
  // A copy, not a reference: the rows go on reading the same values even if envelope_ changes
  // while a handler runs.
  const pb::MeetingRequestProto request = envelope_->meetingrequest();
  if (!request.has_meetingevent()) return false;
  const int32_t code = request.meetingevent();
  // In a signage-only room a controller that has not declared signage support is stopped here for
  // any event code, before its row is looked at. One that has declared it passes, and the share
  // instruction row then refuses only the switch to a normal meeting. Without a link the check is
  // skipped.
  if (link_ && link_->host().isJRDigitalSignageOnly() && !link_->isJRCSupportsDigitalSignage()) {
    notifyMeetingError("DIGITAL_SIGNAGE_ONLY_ALERT_NOT_SUPPORT_OLD_JRC",
                       "This room is in Digital Signage Only mode. Please update your Dova Rooms Controller.");
    return false;
  }
  LOG_INFO_LINE << "JPMessageParser::parseMeetingRequestProto(), eventType = " << code;
  // This is the highest code the parser lets through. An event added with a larger number needs
  // this bound raised as well as a row in the switch, or its row is never reached. Such codes
  // return before the "request ignored" line is logged.
  if (code > Event::MT_AUDIO_REQUEST_UNMUTE_BYHOST) return false;
  // True means that a row accepted the request, not that the action worked: the rows do not look
  // at any result of the handler they call.
  const bool parsed = dispatchMeetingRequest(request, code);
  if (!parsed) {
    LOG_INFO_LINE << "JPMessageParser::parseMeetingRequestProto(), request ignored, eventType = " << code;
  }
  return parsed;
}

// Each row checks its body and required fields first and calls a handler only after that. The
// presence checks matter because a protobuf getter returns a default for an absent field: a lock
// request without islock would read false and go on as lockMeeting(false). Fields a row reads
// without a check go on with that default.
bool JPMessageParser::dispatchMeetingRequest(const MeetingRequest& r, int32_t code) {
  switch (code) {
    case Event::MT_UPDATE_MY_AUDIO: {
      // Only the status message has to be there; a type or state missing inside it goes on as its
      // protobuf default.
      if (!r.has_updatemyaudio() || !r.updatemyaudio().has_status()) return false;
      const auto& status = r.updatemyaudio().status();
      confHandler().updateMyAudio(status.type(), status.state());
      return true;
    }
    case Event::MT_UPDATE_MY_VIDEO: {
      if (!r.has_updatemyvideo() || !r.updatemyvideo().has_status()) return false;
      const auto& status = r.updatemyvideo().status();
      // All three flags must be present, although the value of isreceiving plays no part in the
      // state worked out below.
      if (!status.has_hassource() || !status.has_issending() || !status.has_isreceiving()) return false;
      // Folds the flags into one number: 0 without a source, 1 with a source that is not sending,
      // 2 with one that is. The source is tested first, so hassource false with issending true
      // still gives 0.
      confHandler().updateMyVideo(!status.hassource() ? 0 : status.issending() ? 2 : 1);
      return true;
    }
    case Event::MT_EXIT_MEETING:
      // endmeeting has to be explicit, because an absent flag would read false and still go on as
      // a request to exit.
      if (!r.has_exitmeeting() || !r.exitmeeting().has_endmeeting()) return false;
      confHandler().exitMeeting(r.exitmeeting().endmeeting());
      return true;
    case Event::MT_UPDATE_WALLVIEW_STYLE: {
      if (!r.has_updatewallviewstyle()) return false;
      const auto& b = r.updatewallviewstyle();
      // Keeps "not mentioned" apart from "false", so the handler can tell which parts of the style
      // were asked for. A body with only iswallview = true goes on as true, nullopt, nullopt.
      auto flag = [](bool has, bool value) { return has ? std::optional<bool>(value) : std::nullopt; };
      confHandler().updateMeetingScreenStyle(flag(b.has_iswallview(), b.iswallview()),
                                             flag(b.has_isfloatingvideostrip(), b.isfloatingvideostrip()),
                                             flag(b.has_isshowsharecontentonly(), b.isshowsharecontentonly()));
      return true;
    }
    case Event::MT_LIST_PARTICIPANTS: {
      if (!r.has_listmeetingparticipant()) return false;
      const auto& b = r.listmeetingparticipant();
      // A negative count asks for nothing; the list builder answers a start outside the list with
      // an empty page.
      const int32_t count = b.has_usercount() ? std::clamp(b.usercount(), 0, kMaxParticipantsPerPage) : 0;
      LOG_INFO_LINE << "JPMessageParser::parseMTRequestListParticipant(), filter = " << platform::printableText(b.filter())
                    << ", startIndex = " << b.startindex() << ", userCount = " << count;
      // Only the count is limited here: 200 becomes 50, and -3 or an absent count becomes 0. The
      // start index goes on as received.
      confHandler().listMeetingParticipants(b.filter(), b.startindex(), count);
      return true;
    }
    case Event::MT_LOCK_MEETING:
      if (!r.has_lockmeeting() || !r.lockmeeting().has_islock()) return false;
      confHandler().lockMeeting(r.lockmeeting().islock());
      return true;
    case Event::MT_MUTE_USER_AUDIO:
      // Without the ismute check, a request naming only a user would read false and go on as an
      // unmute. The rows for muting everyone and for muting a user's video guard against the same
      // thing.
      if (!r.has_muteuseraudio() || !r.muteuseraudio().has_userid() || !r.muteuseraudio().has_ismute()) return false;
      confHandler().muteUserAudio(r.muteuseraudio().userid(), r.muteuseraudio().ismute());
      return true;
    case Event::MT_MUTE_ALL_AUDIO:
      if (!r.has_muteallaudio() || !r.muteallaudio().has_ismute()) return false;
      confHandler().muteAllUserAudio(r.muteallaudio().ismute());
      return true;
    case Event::MT_GET_ALL_MEETING_INFOS:
      // The body is a bare marker: its presence is the whole condition and none of its fields is
      // read.
      if (!r.has_allmeetinginfos()) return false;
      confHandler().getAllMeetingInfo();
      return true;
    case Event::MT_CHANGE_HOST:
      if (!r.has_changehost() || !r.changehost().has_userid()) return false;
      confHandler().makeUserHost(r.changehost().userid());
      return true;
    case Event::MT_ALLOW_RECORDING:
      // The user and the permission must both be given; a missing isallowed would otherwise read
      // false and go on as a withdrawal.
      if (!r.has_allowuserrecording() || !r.allowuserrecording().has_userid() ||
          !r.allowuserrecording().has_isallowed()) {
        return false;
      }
      confHandler().allowUserRecording(r.allowuserrecording().userid(), r.allowuserrecording().isallowed());
      return true;
    case Event::MT_EXPEL_USER:
      if (!r.has_expeluser() || !r.expeluser().has_userid()) return false;
      confHandler().expelMeetingUser(r.expeluser().userid());
      return true;
    case Event::MT_CONF_NEED_PASSWORD:
      // Only the cancelled flag is required, since its absence would read as false and submit the
      // password. The password itself may be missing and then goes on empty, which a cancel relies
      // on.
      if (!r.has_inputpassword() || !r.inputpassword().has_cancelled()) return false;
      confHandler().inputConfPassword(Kit::CSensitiveString(r.inputpassword().password()),
                                      r.inputpassword().cancelled());
      return true;
    case Event::MT_JBH_WAITING_HOST:
      // The only thing a controller can ask for here is to stop waiting, so the presence of the
      // body is enough.
      if (!r.has_jbhwaiting()) return false;
      confHandler().cancelJBHWaiting();
      return true;
    case Event::MT_PIN_VIDEO_ON_SCREEN: {
      if (!r.has_pinvideoonscreen() || !r.pinvideoonscreen().has_action()) return false;
      const auto& b = r.pinvideoonscreen();
      switch (b.action()) {
        case pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN:
          // Pinning needs a definite target: a positive user id and a screen index below 3. Index
          // 2 passes, index 3 drops the request.
          if (!b.has_screenindex() || !b.has_userid() || b.userid() <= 0 || b.screenindex() >= kScreenCount) {
            return false;
          }
          // The wire counts screens from 0 and the meeting window from 1, so index 0 goes on as
          // screen 1 and index 2 as screen 3.
          confHandler().pinUserActionWithUserID(b.userid(), b.screenindex() + 1, true);
          return true;
        case pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_CANCEL: {
          if (!b.has_userid() || b.userid() <= 0) return false;
          // Unlike pinning, cancelling does not need a valid screen. Index 1 cancels on screen 2,
          // while an absent index or one such as 5 becomes -1 and cancels on every screen.
          const int32_t screen =
              b.has_screenindex() && b.screenindex() < kScreenCount ? b.screenindex() + 1 : kEveryScreen;
          confHandler().pinUserActionWithUserID(b.userid(), screen, false);
          return true;
        }
        case pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_INSTRUCTION:
          if (!b.has_showinstruction()) return false;
          confHandler().showPinInstruction(b.showinstruction());
          return true;
        // An action without a branch of its own counts as handled: nothing is called, and the
        // request is not logged as ignored.
        default:
          return true;
      }
    }
    case Event::MT_PAGE_USER_VIDEOS: {
      if (!r.has_pageuservideos() || !r.pageuservideos().has_isforward()) return false;
      const auto& b = r.pageuservideos();
      // The second argument is true only when the floating strip is named; an absent or different
      // video type gives false.
      confHandler().pageUserVideos(b.isforward(),
                                   b.has_videotype() && b.videotype() == pb::PageUserVideosREQ::FLOATING_VIDEO_STRIP);
      return true;
    }
    case Event::MT_EXTEND_CONF_DURATION: {
      // The room never extends the meeting: any number of minutes is only logged and answered.
      if (!r.has_extendconfduration() || !r.extendconfduration().has_minutes()) return false;
      confHandler().extendConfDuration(r.extendconfduration().minutes());
      return true;
    }
    case Event::MT_SHARING_ACTION:
      if (!r.has_sharingaction()) return false;
      // issending is not required: a body without it goes on as false.
      confHandler().confSharingAction(r.sharingaction().issending());
      return true;
    case Event::MT_INVITE_ATTENDEE: {
      if (!r.has_inviteattendee()) return false;
      // Every id received goes on, empty ones too: the invitation skips them, its usage count does not.
      const auto& received = r.inviteattendee().attendeeid();
      meetingRoomRequests().inviteConfAttendees(std::vector<std::string>(received.begin(), received.end()));
      return true;
    }
    case Event::MT_TOGGLE_SHARE_INSTRUCTION: {
      if (!r.has_toggleshareinstruction()) return false;
      const auto& b = r.toggleshareinstruction();
      // The switch to a normal meeting is an optional extra of this request. When it is absent or
      // false, the row goes straight to the instruction below.
      if (b.has_switchtonormalmeeting() && b.switchtonormalmeeting()) {
        // Reached by controllers that do support signage and so passed the earlier gate. Returning
        // here also skips showShareDesc, so a refused switch leaves the instruction as it was.
        if (link_ && link_->host().isJRDigitalSignageOnly()) {
          notifyMeetingError("DIGITAL_SIGNAGE_ONLY_ALERT_NO_START_MEETING",
                             "This room is in Digital Signage Only mode. You cannot start instant meetings.");
          return false;
        }
        LOG_INFO_LINE << "JPMessageParser::parseMTRequestShowShareDesc(), switch to normal meeting.";
        meetingRoomRequests().upgradeLocalShareMeetingToNormal();
        if (link_) link_->host().stopRinging();
      }
      // Runs after a successful switch too, so one request can upgrade the meeting and set the
      // instruction. Absent flags read as false.
      confHandler().showShareDesc(b.isshowinstruction(), b.islaptopinstruction());
      return true;
    }
    case Event::MT_CAMERA_CONTROL: {
      if (!r.has_cameracontrolaction() || !r.cameracontrolaction().has_type()) return false;
      const auto& b = r.cameracontrolaction();
      // A speed outside 0 to 100 drops the whole request instead of being clamped: 100 passes, 101
      // does not. Apart from the type, the remaining fields are not checked and go on as read.
      if (b.pantiltspeedpercentage() < 0 || b.pantiltspeedpercentage() > kMaxCameraSpeedPercentage) return false;
      confHandler().requestControlCamera(b.type(), b.action(), b.userid(), b.acceptremoterequest(), b.deviceid(),
                                         b.pantiltspeedpercentage());
      return true;
    }
    case Event::MT_PSTN_CALL_OUT: {
      if (!r.has_pstncallout()) return false;
      const auto& b = r.pstncallout();
      // At least one of the two flags must be present, even if it is false. A body holding just a
      // phone number is ignored, while the same body with iscancelcallout = false places the call.
      if (!b.has_iscancelcallout() && !b.has_isswithtonormalmeeting()) return false;
      const bool cancel = b.iscancelcallout();
      const bool switchToNormal = b.isswithtonormalmeeting();
      const std::string phone = room::limits::cutText(b.phonenumber(), room::limits::kMaxMeetingNumberBytes);
      // Cancelling or switching to a normal meeting needs no number; a plain call does.
      if (!cancel && !switchToNormal && phone.empty()) return false;
      std::string name = room::limits::cutText(b.username(), room::limits::kMaxTitleBytes);
      // A call without a name is shown under its number, already cut to the length limit. When
      // cancelling without a number, both stay empty.
      if (name.empty()) name = phone;
      // Set before the request goes out, so the host already holds the ring choice when the call
      // starts. A cancel sets it as well, to false if the field is absent.
      if (link_) link_->host().setRingInPSTNCall(b.isringonjr());
      meetingRoomRequests().requestPSTNCallOut(phone, name, cancel, b.iswithdialtone(), switchToNormal);
      return true;
    }
    case Event::MT_CONF_RECORDING: {
      if (!r.has_recordconf() || !r.recordconf().has_isstart()) return false;
      const auto& b = r.recordconf();
      // An absent iscloudrecording means cloud recording, against the protobuf default of false. A
      // body with only isstart = true therefore goes on as true, true.
      confHandler().requestConfRecording(b.has_iscloudrecording() ? b.iscloudrecording() : true, b.isstart());
      return true;
    }
    case Event::MT_DTFM_CALL: {
      if (!r.has_dtmfcall() || !r.dtmfcall().has_dialkey()) return false;
      const auto& b = r.dtmfcall();
      // The local tone is started only for a key aimed at a particular user. The key itself is
      // sent in either case, with user id 0 when none was given.
      if (b.has_userid() && b.userid() > 0) meetingRoomRequests().startPlayDTMF();
      meetingRoomRequests().requestDTFMCall(b.dialkey(), b.userid());
      return true;
    }
    case Event::MT_SHARE_BLACKMAGIC:
      if (!r.has_shareblackmagic() || !r.shareblackmagic().has_startshare()) return false;
      confHandler().requestStartShareBlackMagic(r.shareblackmagic().startshare());
      return true;
    case Event::MT_MANUAL_H323_ROOM: {
      if (!r.has_manualh323()) return false;
      std::vector<JRManualRoomSystem> rooms;
      for (const auto& entry : r.manualh323().manuallist()) {
        // An entry without an address is dropped on its own and the rest of the list still goes
        // on.
        if (entry.ip().empty()) continue;
        LOG_INFO_LINE << "JPMessageParser::parseMTRequestH323ManualCallout(), manualName = " << platform::printableText(entry.ip());
        rooms.push_back({room::limits::cutText(entry.ip(), room::limits::kMaxMeetingNumberBytes), entry.type()});
      }
      // Called even when no room is left in the list, so a cancel does not have to name any
      // address.
      meetingRoomRequests().inviteH323ManualList(rooms, r.manualh323().iscancel());
      return true;
    }
    case Event::MT_MUTE_USER_VIDEO:
      if (!r.has_muteuservideo() || !r.muteuservideo().has_userid() || !r.muteuservideo().has_ismute()) return false;
      confHandler().muteUserVideo(r.muteuservideo().userid(), r.muteuservideo().ismute());
      return true;
    case Event::MT_VIDEO_THUMB_INFO: {
      if (!r.has_videothumbinfo() || !r.videothumbinfo().has_thumbinfo()) return false;
      const auto& thumb = r.videothumbinfo().thumbinfo();
      // Position and size are applied together, so a body with only one of them is refused; a
      // default filled in for the other would move or resize the video unasked.
      if (!thumb.has_position() || !thumb.has_size()) return false;
      confHandler().requestAdjustFloatingVideoPosition(thumb.position(), thumb.size());
      return true;
    }
    case Event::MT_SWITCH_CAMERA_FOR_VIDEO: {
      if (!r.has_switchcameraforvideo()) return false;
      const auto& b = r.switchcameraforvideo();
      // The presence of a user id, not its value, decides between the two uses of this request.
      // With an id the user's camera is switched and any camera info in the body is not read.
      if (b.has_userid()) {
        confHandler().requestSwitchUserCamera(b.userid());
        return true;
      }
      LOG_INFO_LINE << "JPMessageParser::parseMTRequestSwitchCameraForVideo(), hasCameraInfo = " << b.has_camerainfo();
      // If the body has no camera info, the getter yields an empty default message and the handler
      // is called with three empty strings.
      const auto& camera = b.camerainfo();
      confHandler().requestSwitchCameraForVideoWithDeviceID(camera.deviceid(), camera.devicename(),
                                                            camera.devicealiasname());
      return true;
    }
    case Event::MT_CLOSED_CAPTION: {
      if (!r.has_closedcaptionctrl()) return false;
      const auto& b = r.closedcaptionctrl();
      // An absent font size goes on as 0, and an absent show flag reads as false. The presence of
      // the body is the only requirement.
      const int32_t fontStyle = b.has_fontsize() ? b.fontsize() : 0;
      LOG_INFO_LINE << "JPMessageParser::parseMTRequestUpdateClosedCaption(), isVisible = " << b.show()
                    << ", fontStyle = " << fontStyle;
      confHandler().requestUpdateClosedCaption(b.show(), fontStyle);
      return true;
    }
    case Event::MT_VIDEO_REQUEST_UNMUTE_BYHOST:
      if (!r.has_answerhostunmutevideo() || !r.answerhostunmutevideo().has_accept()) return false;
      confHandler().handleAnswerHostRequestUnmuteVideo(r.answerhostunmutevideo().accept());
      return true;
    case Event::MT_FETCH_USER_INFO: {
      if (!r.has_userinfo()) return false;
      // The ids are copied in the order received, duplicates included. An empty list is passed on
      // here, whereas the silent mode row refuses one.
      const std::vector<int32_t> ids(r.userinfo().userid().begin(), r.userinfo().userid().end());
      confHandler().getMeetingParticipantsInfo(ids);
      return true;
    }
    case Event::MT_SET_SPOTLIGHT: {
      if (!r.has_setspotlight()) return false;
      const auto& b = r.setspotlight();
      // The wire says "cancel" and the handler takes "on", hence the negation. User 7 without
      // iscancel gives 7, true; an empty body gives -1, true; iscancel = true alone gives -1,
      // false.
      confHandler().setSpotlightActionWithUserID(b.has_userid() ? b.userid() : -1, !(b.has_iscancel() && b.iscancel()));
      return true;
    }
    case Event::MT_MUTE_ON_ENTRY:
      if (!r.has_muteonentry() || !r.muteonentry().has_ismute()) return false;
      confHandler().requestMuteOnEntry(r.muteonentry().ismute());
      return true;
    case Event::MT_CLAIM_HOST:
      // An empty host key is treated like a missing one, so no claim is made with it.
      if (!r.has_claimhost() || r.claimhost().hostkey().empty()) return false;
      confHandler().requestClaimHost(Kit::CSensitiveString(r.claimhost().hostkey()));
      return true;
    case Event::MT_SET_SHARE_SETTING:
      if (!r.has_setmeetingsharesetting() || !r.setmeetingsharesetting().has_meetingsharesetting()) return false;
      // A setting message without ismultishare is accepted but changes nothing; it must not read
      // as false and switch multi-share off.
      if (r.setmeetingsharesetting().meetingsharesetting().has_ismultishare()) {
        confHandler().setMeetingShareSettingType(r.setmeetingsharesetting().meetingsharesetting().ismultishare());
      }
      return true;
    case Event::MT_PIN_SHARE_SOURCE_ON_SCREEN: {
      if (!r.has_pinsharesourceonscreen() || !r.pinsharesourceonscreen().has_action()) return false;
      const auto& b = r.pinsharesourceonscreen();
      switch (b.action()) {
        case pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN:
          // The same limits as for pinning a video: a positive source id and a screen index of 0
          // to 2, passed on as screen 1 to 3.
          if (!b.has_screenindex() || !b.has_sharesourceid() || b.sharesourceid() <= 0 ||
              b.screenindex() >= kScreenCount) {
            return false;
          }
          confHandler().pinShareSourceActionWithSourceID(b.sharesourceid(), b.screenindex() + 1, true,
                                                         b.pinafterdoubleconfirm());
          return true;
        case pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_INSTRUCTION:
          if (!b.has_showinstruction()) return false;
          confHandler().showPinInstruction(b.showinstruction());
          return true;
        // There is no cancel branch for share sources. Other actions are accepted without calling
        // anything.
        default:
          return true;
      }
    }
    case Event::MT_SHARE_CAMERA:
      // Only the start flag is required; a missing device id goes on as an empty string.
      if (!r.has_sharecamera() || !r.sharecamera().has_isstart()) return false;
      confHandler().requestShareCamera(r.sharecamera().isstart(), r.sharecamera().deviceid());
      return true;
    case Event::MT_SWITCH_FLOATING_SHARE:
      if (!r.has_switchfloatingshare() || !r.switchfloatingshare().has_isfloatingsharecontent()) return false;
      confHandler().switchFloatingShare(r.switchfloatingshare().isfloatingsharecontent());
      return true;
    case Event::MT_AUDIO_TROUBLESHOOTING:
      if (!r.has_audiotroubleshooting() || !r.audiotroubleshooting().has_isstart()) return false;
      confHandler().requestAudioTroubleshootingInMeeting(r.audiotroubleshooting().isstart());
      return true;
    case Event::MT_RAISE_HAND:
      if (!r.has_raisehand() || !r.raisehand().has_userid() || !r.raisehand().has_israisehand()) return false;
      confHandler().requestRaiseHand(r.raisehand().userid(), r.raisehand().israisehand());
      return true;
    case Event::MT_ASSIGN_COHOST:
      if (!r.has_assigncohost() || !r.assigncohost().has_userid() || !r.assigncohost().has_isassign()) return false;
      confHandler().requestAssignCohost(r.assigncohost().userid(), r.assigncohost().isassign());
      return true;
    case Event::MT_ASSIGN_CLOSED_CAPTION:
      if (!r.has_assignclosedcaption() || !r.assignclosedcaption().has_userid() ||
          !r.assignclosedcaption().has_isassign()) {
        return false;
      }
      confHandler().requestAssignClosedCaption(r.assignclosedcaption().userid(), r.assignclosedcaption().isassign());
      return true;
    case Event::MT_SILENT_MODE_ACTION: {
      // At least one user must be named. Admitting everybody has its own event code, so an empty
      // list is not read as "all".
      if (!r.has_silentmodeaction() || r.silentmodeaction().userid_size() == 0 ||
          !r.silentmodeaction().has_isputout()) {
        return false;
      }
      const std::vector<int32_t> ids(r.silentmodeaction().userid().begin(), r.silentmodeaction().userid().end());
      confHandler().requestSilentModeAction(r.silentmodeaction().isputout(), ids);
      return true;
    }
    case Event::MT_SILENT_MODE_ADMIT_ALL:
      if (!r.has_silentmodeadmitall()) return false;
      confHandler().requestSilentModeAdmitAll();
      return true;
    case Event::MT_ENABLE_WAITINGROOM_ON_ENTRY:
      if (!r.has_enablewaitingroomonentry() || !r.enablewaitingroomonentry().has_isenable()) return false;
      confHandler().requestEnableWaitingRoomOnEntry(r.enablewaitingroomonentry().isenable());
      return true;
    case Event::MT_SHOW_AUDIO_PARTICIPANTS:
      if (!r.has_showaudioparticipants() || !r.showaudioparticipants().has_showaudioparticipants()) return false;
      confHandler().showAudioParticipants(r.showaudioparticipants().showaudioparticipants());
      return true;
    case Event::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES:
      if (!r.has_allowattendeesunmutethemselves() ||
          !r.allowattendeesunmutethemselves().has_canattendeesunmutethemselves()) {
        return false;
      }
      confHandler().requestAllowAttendeesUnmuteThemselves(
          r.allowattendeesunmutethemselves().canattendeesunmutethemselves());
      return true;
    case Event::MT_RECORDING_CONSENT:
      if (!r.has_recordingconsent() || !r.recordingconsent().has_isagreed()) return false;
      confHandler().requestRecordingConsent(r.recordingconsent().isagreed());
      return true;
    case Event::MT_DISPLAY_TOP_BANNER:
      if (!r.has_displaytopbanner() || !r.displaytopbanner().has_isdisplaytopbanner()) return false;
      meetingRoomRequests().requestDisplayTopBanner(r.displaytopbanner().isdisplaytopbanner());
      return true;
    case Event::MT_CHAT_MESSAGE: {
      if (!r.has_chatmessage() || !r.chatmessage().has_chatmessagestartindex() ||
          !r.chatmessage().has_chatmessagecount()) {
        return false;
      }
      const auto& b = r.chatmessage();
      // Negative values drop the request, where the participant list would clamp a negative count
      // to 0. Zero is allowed for both.
      if (b.chatmessagestartindex() < 0 || b.chatmessagecount() < 0) return false;
      confHandler().requestChatMessageFromIndex(b.chatmessagestartindex(), b.chatmessagecount());
      return true;
    }
    case Event::MT_CHAT_DISPLAY_SETTINGS: {
      if (!r.has_chatdisplaysettings()) return false;
      const auto& b = r.chatdisplaysettings();
      // One setting is applied per request. If both are present, the chat list wins and the
      // notification flag is not looked at, so a controller has to send them separately.
      if (b.has_isshowchatlistonjr()) {
        confHandler().requestChatDisplaySettingsShowChatListOnJR(b.isshowchatlistonjr());
        return true;
      }
      if (!b.has_isshowchatnotificationonjr()) return false;
      confHandler().requestChatDisplaySettingsshowChatNotificationOnJR(b.isshowchatnotificationonjr());
      return true;
    }
    // This code is also the upper bound tested in parseMeetingRequestProto().
    case Event::MT_AUDIO_REQUEST_UNMUTE_BYHOST:
      if (!r.has_answerhostunmuteaudio() || !r.answerhostunmuteaudio().has_accept()) return false;
      confHandler().handleAnswerHostRequestUnmuteAudio(r.answerhostunmuteaudio().accept());
      return true;
    // Codes within the bound but without a row end here and are logged by the caller as ignored.
    default:
      return false;
  }
}
