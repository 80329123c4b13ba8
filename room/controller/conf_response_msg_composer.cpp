/*
 * Fills the bodies of replies to meeting requests, one compose method per kind of reply. A method
 * stamps the meeting event that tells the receiver which reply it holds, then writes a result code
 * or has the room data helper fill a nested message in place. The caller owns the body, and
 * sending it is left to code outside these methods. All of them return true, even when no data
 * could be filled in.
 */
#include "room/controller/conf_response_msg_composer.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/room_data_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/util/pt_util_helper.h"

namespace pb = us::dova::virodizazare;

// data() goes through this pointer on each call, so the context must still be alive whenever a
// compose method runs.
JPConfResponseMsgComposer::JPConfResponseMsgComposer(JRCLinkContext* link) : link_(link) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::JPConfResponseMsgComposer()";
}

JPConfResponseMsgComposer::~JPConfResponseMsgComposer() {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::~JPConfResponseMsgComposer()";
}

// Null without a link or when the link has no helper, so callers test the result before use.
JPRoomDataHelper* JPConfResponseMsgComposer::data() const { return link_ ? link_->roomDataHelpler() : nullptr; }

bool JPConfResponseMsgComposer::composeCommonRespose(Body& body, int32_t event, int32_t result) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeCommonRespose(), type = " << event;
  // The event arrives as a plain integer, so it is checked before the cast. An undeclared value
  // leaves the event field as it was, while the result below is still written.
  if (pb::MeetingRequestProto::MeetingEventEnum_IsValid(event)) {
    body.set_meetingevent(static_cast<pb::MeetingRequestProto::MeetingEventEnum>(event));
  }
  body.mutable_commonres()->set_result(result);
  return true;
}

bool JPConfResponseMsgComposer::composeListParticipantsResponse(Body& body, int32_t startIndex, int32_t count) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeListParticipantsResponse()";
  body.set_meetingevent(pb::MeetingRequestProto::MT_LIST_PARTICIPANTS);
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  auto* conference = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  // All four conditions must hold to skip the list. The reply then carries the event alone, with
  // no participant list added, and the answer is still true.
  if (util && util->isInSilentMode() && conference && conference->doesJRCSupportSilentMode()) {
    LOG_INFO_LINE << "composeListParticipantsResponse in silent mode, JRC supports waiting room\uff0c ignore response.";
    return true;
  }
  // The mutable calls create the nested list before the provider is looked up, so without a
  // provider the reply holds a present but unfilled list.
  pb::MeetingParticipants* list = body.mutable_listmeetingparticipant()->mutable_list();
  if (JPRoomDataHelper* provider = data()) provider->getMeetingParticipants(list, startIndex, count);
  return true;
}

bool JPConfResponseMsgComposer::composeGetAllMeetingInfosResponse(Body& body) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeGetAllMeetingInfosResponse()";
  body.set_meetingevent(pb::MeetingRequestProto::MT_GET_ALL_MEETING_INFOS);
  pb::MeetingInitInfos* infos = body.mutable_allinfosres()->mutable_meetinginfos();
  if (JPRoomDataHelper* provider = data()) provider->getMeetingInitInfo(infos);
  return true;
}

bool JPConfResponseMsgComposer::composeAdjustFloatingVideo(Body& body) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeAdjustFloatingVideo()";
  body.set_meetingevent(pb::MeetingRequestProto::MT_VIDEO_THUMB_INFO);
  pb::VideoThumbInfo* info = body.mutable_videothumbinfores()->mutable_thumbinfo();
  if (JPRoomDataHelper* provider = data()) provider->getMeetingFloatingVideoInfo(info);
  return true;
}

bool JPConfResponseMsgComposer::composeMeetingParticipantInfoResponse(Body& body, const std::vector<int32_t>& userIds) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeMeetingParticipantInfoResponse()";
  body.set_meetingevent(pb::MeetingRequestProto::MT_FETCH_USER_INFO);
  // Shares its body field with composeListParticipantsResponse; only the event tells the two
  // replies apart.
  pb::MeetingParticipants* list = body.mutable_listmeetingparticipant()->mutable_list();
  if (JPRoomDataHelper* provider = data()) provider->getMeetingParticipantsInfo(list, userIds);
  return true;
}

bool JPConfResponseMsgComposer::composeShareCameraResponse(Body& body, int32_t result) {
  LOG_INFO_LINE << "JPConfResponseMsgComposer::composeShareCameraResponse(), result = " << result;
  body.set_meetingevent(pb::MeetingRequestProto::MT_SHARE_CAMERA);
  // Same result field as composeCommonRespose, but with a fixed event that needs no check.
  body.mutable_commonres()->set_result(result);
  return true;
}
