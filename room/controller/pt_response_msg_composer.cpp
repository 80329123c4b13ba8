/*
 * Builds the answers the room gives to a controller's requests, from a small acknowledgement up to
 * the full state a controller needs when it connects. The init-connect path gathers its snapshots
 * from the link's data helper, device helper and host, and gives up at the first required one that
 * fails. The other answers are made from their arguments alone and do not touch the link. A caller
 * should send the response only when the method returns true, because a failed init-connect leaves
 * it partly filled.
 */
#include "room/controller/pt_response_msg_composer.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/room_device_helper.h"

namespace pb = us::dova::virodizazare;

// A null link is accepted here. It makes composeInitConnectRespose return false, while the other
// compose methods work without a link.
JPPTResponseMsgComposer::JPPTResponseMsgComposer(JRCLinkContext* link) : link_(link) {
  LOG_INFO_LINE << "JPPTResponseMsgComposer::JPPTResponseMsgComposer()";
}

JPPTResponseMsgComposer::~JPPTResponseMsgComposer() {
  LOG_INFO_LINE << "JPPTResponseMsgComposer::~JPPTResponseMsgComposer()";
}

// Static and independent of the room's state, so each controller gets the same list. A new
// capability has to be switched on here before a controller can see it.
void JPPTResponseMsgComposer::fillRoomFeatureList(pb::JRFeatureListInfo& list) {
  // Set although it is false, so that the field is present and can be told apart from a capability
  // that is not mentioned at all.
  list.set_defaultdirazardisabled(false);
  list.set_dtmfforinvitebyphone(true);
  list.set_pstncallinpresentation(true);
  list.set_ringinginpstncall(true);
  list.set_aecsettinginjr(true);
  list.set_answersipcall(true);
  list.set_supportswebsettingspush(true);
  list.set_dialoutsipcall(true);
  list.set_displaypinandspotlight(true);
  list.set_muteonentry(true);
  list.set_claimhost(true);
  list.set_supportsdovaroomspanel(true);
  list.set_supportsswitchcameraspecifically(true);
  list.set_supportsbatchimcontactupdate(true);
  list.set_supportssoftwareaudioprocessing(true);
  list.set_supportshdmiceccontrol(true);
  list.set_supportshighreverberationroom(true);
  list.set_supportsshareforfloatingandcontentonly(true);
  list.set_supportssharecamera(true);
  list.set_dynamicimcontactupdatemode(true);
  list.set_dynamicmeetingparticipantlist(true);
  list.set_supportsaudiocheckup(true);
  list.set_supportsdovaroomscheckin(true);
  list.set_supportsexpeluserpermanently(true);
  list.set_supportsmultishare(true);
  list.set_supportsmicrecordtest(true);
  list.set_supportsencryptedconnection(true);
  list.set_supportsh323dtmf(true);
  list.set_supportscloudpbx(true);
  list.set_supportscrccalloutonly(true);
  list.set_supportscalendaraddattendees(true);
}

// The event type and the first fields are written before the snapshots are tried, so a false
// return can leave a half-built message behind. The caller must drop it rather than send it or
// reuse it.
bool JPPTResponseMsgComposer::composeInitConnectRespose(pb::PTResponseProto& response) {
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose()";
  // This check also covers the later uses of link_: when the link is null, data is null and the
  // method ends here.
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  if (!data) return false;
  response.set_eventtype(pb::PTRequestProto::PT_INIT_CONNECT);
  pb::PTInitInfos* infos = response.mutable_initconnect()->mutable_ptinitinfos();

  const std::string email = data->getRoomEmail().value_or("");
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), [dataHelper getRoomEmail] = " << email;
  infos->set_email(email);
  const std::string version = data->roomVersionNumber().value_or("");
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), version = " << version;
  infos->set_roomversion(version);
  // The login type is left unset while nobody is logged in. Once logged in, anything that is not a
  // work email is told as Google.
  if (data->isLoggedIn()) {
    infos->set_ptlogintype(data->isWorkEmail() ? pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL
                                               : pb::InitConnectREQ::LOGIN_TYPE_GOOGLE);
  }
  int32_t callStatus = data->getCallStatus();
  // A status the enumeration does not declare becomes NOT_IN_MEETING before the cast. The
  // corrected value is also the one tested further down, so an unknown status skips the meeting
  // snapshot as well.
  if (!pb::PTMeetingStatus::PTCallStatus_IsValid(callStatus)) callStatus = pb::PTMeetingStatus::NOT_IN_MEETING;
  infos->mutable_status()->set_meetingstatus(static_cast<pb::PTMeetingStatus::PTCallStatus>(callStatus));
  data->getRoomInfo(infos->mutable_roominfo());
  if (!data->getPTMeetingList(infos->mutable_meetinglist())) {
    LOG_ERROR_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), getPTMeetingList failed";
    return false;
  }
  // The device settings are required: a missing util helper, a missing device helper and a failed
  // update all end the answer in the same way.
  JPRoomDeviceHelper* devices = link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  if (!devices || !devices->verifyAndUpdateDeviceInfos(infos->mutable_settingsinfo())) {
    LOG_ERROR_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), updateDeviceInfos failed";
    return false;
  }
  data->getAirPlayBlackMagicStatus(infos->mutable_airplayblackmagistatus());
  if (!data->getGenericSettingsInfo(infos->mutable_genericsettings())) return false;
  // The meeting snapshot sits beside ptinitinfos in the init-connect body, not inside it, and is
  // left out when the room is not in a meeting.
  if (callStatus == pb::PTMeetingStatus::IN_MEETING) {
    LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), compose meeting init infos";
    if (!data->getMeetingInitInfo(response.mutable_initconnect()->mutable_meetinginitinfo())) {
      LOG_ERROR_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), getMeetingInitInfo failed";
      return false;
    }
  }
  const bool signageOnly = link_->host().isJRDigitalSignageOnly();
  LOG_INFO_LINE << "composeInitConnectRespose, isJRDigitalSignageOnly=" << signageOnly;
  infos->set_isdigitalsignageonly(signageOnly);
  fillRoomFeatureList(*infos->mutable_featurelist());
  const std::string osName = JPPTUtilHelper::sharedHelper()->getOperatingSystemName();
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), osName = " << osName;
  infos->set_platform(osName);
  // The cast is unchecked and relies on the bridge holding a JMPPTDataProtocol. A null pointer
  // stays null through it and is then told as not muted.
  auto* conferenceData = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  const bool peripheralMuted = conferenceData && conferenceData->isMicMutedByExtendedDevice();
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeInitConnectRespose(), isPeripheralMicrophoneMuted = "
                << peripheralMuted;
  infos->mutable_peripheralinfo()->set_ismicrophonemuted(peripheralMuted);
  // Without a SIP configuration the field is not created, so a controller finds no SIP service
  // info instead of an empty one.
  if (link_->host().sipConfiguration()) data->getSIPServiceInfo(infos->mutable_sipserviceinfo());
  data->getRoomsProfilesInfo(infos->mutable_roomprofiles());
  return true;
}

bool JPPTResponseMsgComposer::composeCommonRespose(pb::PTResponseProto& response, int32_t eventType, int32_t result) {
  LOG_DEBUG_LINE << "JPPTResponseMsgComposer::composeCommonRespose(), type = " << eventType;
  // The check comes before the first write, so a refused event type leaves the response untouched.
  if (!pb::PTRequestProto::PtEvent_IsValid(eventType)) return false;
  response.set_eventtype(static_cast<pb::PTRequestProto::PtEvent>(eventType));
  response.mutable_commonres()->set_result(result);
  return true;
}

bool JPPTResponseMsgComposer::composeTestDeviceRespose(pb::PTResponseProto& response, int32_t deviceType,
                                                       int32_t result, bool isStop) {
  LOG_INFO_LINE << "JPPTResponseMsgComposer::composeTestDeviceRespose()";
  response.set_eventtype(pb::PTRequestProto::PT_TEST_SPEAKER);
  pb::PTTestDeviceRES* test = response.mutable_testdeviceres();
  test->set_isstop(isStop);
  // An undeclared device type is left out, but the answer still goes out with its result and stop
  // flag.
  if (pb::MediaDeviceSetting::DeviceTypeEnum_IsValid(deviceType)) {
    test->set_type(static_cast<pb::MediaDeviceSetting::DeviceTypeEnum>(deviceType));
  }
  test->set_result(result);
  // Only a speaker test tells a duration; for other device types the field stays unset.
  if (deviceType == pb::MediaDeviceSetting::SPEAKER) test->set_testduration(5.4f);
  return true;
}

bool JPPTResponseMsgComposer::composeAdjustScreensRespose(pb::PTResponseProto& response, int32_t curScreen,
                                                          int32_t screenPos, int32_t quantity) {
  LOG_INFO_LINE << "composeAdjustScreensRespose screens, curScreen:" << curScreen << ", screenPos:" << screenPos
                << ", quantity:" << quantity;
  response.set_eventtype(pb::PTRequestProto::PT_ADJUST_SCREENS);
  pb::AdjustScreensData* out = response.mutable_adjustscreens()->mutable_data();
  out->set_currentscreen(curScreen);
  out->set_positionofcurrentscreen(screenPos);
  out->set_quantityofscreens(quantity);
  return true;
}

bool JPPTResponseMsgComposer::composeSIPCallRespose(pb::PTResponseProto& response, int32_t reqType, int32_t result) {
  LOG_INFO_LINE << "composeSIPCallRespose reqType:" << reqType << ", result:" << result;
  response.set_eventtype(pb::PTRequestProto::PT_SIP_CALL);
  if (pb::SIPCallReq::SIPCallReqType_IsValid(reqType)) {
    response.mutable_sipcallres()->set_callreqtype(static_cast<pb::SIPCallReq::SIPCallReqType>(reqType));
  }
  // Calling mutable_sipcallres() creates the body even when the request type above was not valid,
  // so the result still reaches the controller.
  response.mutable_sipcallres()->set_result(result);
  return true;
}
