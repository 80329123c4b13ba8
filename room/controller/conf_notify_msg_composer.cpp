#include "room/controller/conf_notify_msg_composer.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"

namespace pb = us::dova::virodizazare;

JPConfNotifyMsgComposer::JPConfNotifyMsgComposer(JMRemoteControlHelper* link) : link_(link) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::JPConfNotifyMsgComposer()";
}

JPConfNotifyMsgComposer::~JPConfNotifyMsgComposer() {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::~JPConfNotifyMsgComposer()";
}

bool JPConfNotifyMsgComposer::composeJBHWaitingNotification(Body& body, bool open, bool multiMeetingInProgress) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeJBHWaitingNotification], isOpen = " << open;
  body.set_meetingevent(pb::MeetingRequestProto::MT_JBH_WAITING_HOST);
  pb::JBHWaitingHostNOT* out = body.mutable_jbhwaitinghost();
  out->set_isopen(open);
  out->set_waitingtype(multiMeetingInProgress ? pb::JBHWaitingHostNOT::WAITING_HOST_END_ANOTHER
                                              : pb::JBHWaitingHostNOT::WAITING_HOST_START);
  return true;
}

bool JPConfNotifyMsgComposer::composeInSilentModeNotification(Body& body, bool inSilentMode) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeInSilentModeNotification], isInSilentMode = " << inSilentMode;
  body.set_meetingevent(pb::MeetingRequestProto::MT_IN_SILENT_MODE);
  pb::InSilentModeNOT* out = body.mutable_insilentmode();
  out->set_isinsilentmode(inSilentMode);
  if (!inSilentMode) {
    JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
    if (data) data->getMeetingInitInfo(out->mutable_meetinginitinfo());
    out->mutable_meetinginitinfo();
  }
  return true;
}

bool JPConfNotifyMsgComposer::composeListMeetingParticipantNotification(Body& body, int32_t userCount) {
  body.set_meetingevent(pb::MeetingRequestProto::MT_LIST_PARTICIPANTS);
  body.mutable_listmeetingparticipant()->set_usercount(userCount);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfRecordingConsentNotification(Body& body, bool show) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeConfRecordingConsentNotification], isShow = " << show;
  body.set_meetingevent(pb::MeetingRequestProto::MT_RECORDING_CONSENT);
  body.mutable_recordingconsent()->set_isshow(show);
  return true;
}

bool JPConfNotifyMsgComposer::composeShowTopBannerNotification(Body& body, bool shown) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeShowTopBannerNotification], isShown = " << shown;
  body.set_meetingevent(pb::MeetingRequestProto::MT_DISPLAY_TOP_BANNER);
  body.mutable_displaytopbanner()->set_isdisplaytopbanner(shown);
  return true;
}
