#include "room/controller/message_parser.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_pt_msg_handler.h"
#include "room/controller/room_data_helper.h"
#include "room/usage/usage_value_texts.h"

namespace pb = us::dova::virodizazare;

namespace {

std::string escaped(const std::string& text) { return room::escapedForLog(text); }

// Codes that never count as a person acting on the room.
bool isNotManualOperation(int32_t code) {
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

JPMessageParser::JPMessageParser(const pb::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE connectionType,
                                 const IJPControlDataSink* connection, JMRemoteControlHelper* link)
    : envelope_(std::make_unique<pb::ViroDizazareMessage>(envelope)),
      link_(link),
      ptHandler_(std::make_unique<JPRemotePTMsgHandler>(connectionType, connection, link)) {
  LOG_INFO_LINE << "JPMessageParser::JPMessageParser()";
}

JPMessageParser::~JPMessageParser() { LOG_INFO_LINE << "JPMessageParser::~JPMessageParser()"; }

bool JPMessageParser::parse(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType) {
  LOG_INFO_LINE << "JPMessageParser::parse()";
  if (!envelope_->has_messagetype()) return false;
  LOG_INFO_LINE << "JPMessageParser::messageType = " << envelope_->messagetype();
  switch (envelope_->messagetype()) {
    case pb::ViroDizazareMessage::PT_REQUEST:
      return parsePTRequestProto(isManualOperation, connectionType);
    case pb::ViroDizazareMessage::MEETING_REQUEST:
      return parseMeetingRequestProto(isManualOperation);
    default:
      return false;
  }
}

bool JPMessageParser::parsePTRequestProto(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProto()";
  if (!envelope_->has_ptrequest()) return false;
  const pb::PTRequestProto request = envelope_->ptrequest();
  if (!request.has_eventtype()) return false;
  const int32_t code = request.eventtype();
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProto(), eventType = " << code;
  if (isNotManualOperation(code)) isManualOperation = false;

  const bool signageOnly = link_ && link_->host().isJRDigitalSignageOnly();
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

  switch (code) {
    case pb::PTRequestProto::PT_VERIFY_CONNECT:
      if (!request.has_verifyconnect()) return false;
      return parsePTRequestProtoVerifyConnect(request.verifyconnect());
    case pb::PTRequestProto::PT_INIT_CONNECT:
      if (!request.has_initconnect()) return false;
      parsePTRequestProtoInitConnect(request.initconnect(), connectionType);
      return true;
    default:
      // The rest of the room-level requests are not served yet: no action and no answer.
      return false;
  }
}

bool JPMessageParser::parseMeetingRequestProto(bool&) {
  LOG_INFO_LINE << "JPMessageParser::parseMeetingRequestProto()";
  // In-meeting requests are not served yet: no action and no answer.
  return false;
}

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
    JPRoomDataHelper* data = link_->roomDataHelpler();
    if (type == kJRCConnectionController) data->setControllerDeviceId(udid);
    if (type == kJRCConnectionEventBoard) data->setEventBoardDeviceId(udid);
    if (type == kJRCConnectionAutomation) data->setAutomationControllerDeviceId(udid);
  }
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoVerifyConnect(), token = "
                << logging::MaskToken(request.token());
  if (link_) link_->host().notifyOnRemoteControllerVerifyWithDeviceID(udid, type);
  std::optional<Kit::CSensitiveString> token;
  if (!request.token().empty()) token = Kit::CSensitiveString(request.token());
  ptHandler_->verifyConnection(token, type);
  return true;
}

bool JPMessageParser::parsePTRequestProtoInitConnect(const pb::InitConnectREQ& request,
                                                     JRC_CONNECTION_TYPE connectionType) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), connectionType = " << connectionType;
  const std::string email = request.email();
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), token = " << logging::MaskToken(request.token());
  const bool workEmail = !request.has_type() || request.type() == pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL;
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  if (connectionType != kJRCConnectionAutomation && request.has_controllerversion() && data) {
    LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), controllerVersion = "
                  << escaped(request.controllerversion());
    data->setControllerVersionNumber(request.controllerversion());
  }
  if (request.has_controllerfeaturelist()) {
    const pb::ControllerFeatureListInfo& f = request.controllerfeaturelist();
    JPRemotePTMsgHandler::FeatureList list;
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
    ptHandler_->initControllerFeatureList(connectionType, list);
  }
  if (request.has_controllerdeviceinfo()) {
    const pb::ControllerDeviceInfo& device = request.controllerdeviceinfo();
    if (device.has_platform() && data) {
      LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoInitConnect(), platform = " << escaped(device.platform());
      data->setControllerDevicePlatform(device.platform());
      if (link_) link_->host().notifyOnControllerDeviceUpdated();
    }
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
