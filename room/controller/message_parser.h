#pragma once

// JPMessageParser: turns one received controller envelope into action. It picks the request body by
// the envelope's message type and command code, unpacks it with its defaults and checks, and calls
// the room-level request handler (remote_pt_msg_handler.h). A parser lives for one message: the
// receive path makes it on the stack, calls parse() once and drops it, so neither it nor its handler
// carries state from one request to the next.
//
// Two rules concern every request:
//   - the digital-signage gate: in a signage-only room a touch controller that did not announce
//     signage support may verify and initialise its connection but nothing else; everything else
//     is answered with a meeting-error notification (1024) asking for an updated controller;
//   - the manual-operation rule: a request counts as a person acting on the room (which wakes the
//     room) unless it is a verify, init-connect, controller-information, usage or dynamic contact
//     request, or a tab switch the controller marks as automatic.
//
// Every number a controller sends is range-checked (request_limits.h) before the room acts on it;
// a code the room does not serve, or a body without the fields its row needs, is answered by nothing.

#include <cstdint>
#include <memory>

#include "room/controller/connection_types.h"

namespace us::dova::virodizazare {
class AdjustScreensREQ;
class AnswerDovaCallREQ;
class DeleteCalendarEventREQ;
class JAAPIstatusREQ;
class PassLoginCredentialREQ;
class ScheduleCalendarEventREQ;
class StartLocalPresentMeetingREQ;
class UsageTrackingREQ;
class CameraIntelligentDoduREQ;
class CameraPresetREQ;
class MediaDeviceSetting;
class ControllerInfoREQ;
class InitConnectREQ;
class JoinMeetingREQ;
class MeetingRequestProto;
class MeetWithIMUserREQ;
class DynamicIMContactListREQ;
class PTRequestProto;
class StartMeetingREQ;
class StartPMIREQ;
class SwitchControllerTabREQ;
class ViroDizazareMessage;
class VerifyConnectREQ;
class SIPCallReq;
}  // namespace us::dova::virodizazare

class JRCLinkContext;
class JPMeetingRoomRequests;
class JPRemoteConfMsgHandler;
class JPRemotePTMsgHandler;

class JPMessageParser {
 public:
  // `connection` is the connection that carried the envelope; `link` the controller-link owner.
  JPMessageParser(const us::dova::virodizazare::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE connectionType,
                  const IJPControlDataSink* connection, JRCLinkContext* link);
  virtual ~JPMessageParser();
  JPMessageParser(const JPMessageParser&) = delete;
  JPMessageParser& operator=(const JPMessageParser&) = delete;

  // Whether the request was recognised and handed on; clears isManualOperation for requests that
  // are not manual operations.
  bool parse(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType);
  bool parsePTRequestProto(bool& isManualOperation, JRC_CONNECTION_TYPE connectionType);
  bool parseMeetingRequestProto(bool& isManualOperation);
  bool parsePTRequestProtoVerifyConnect(const us::dova::virodizazare::VerifyConnectREQ& request);
  bool parsePTRequestProtoInitConnect(const us::dova::virodizazare::InitConnectREQ& request,
                                      JRC_CONNECTION_TYPE connectionType);

  // The meeting-error number of a request refused in a signage-only room.
  static constexpr int32_t kDigitalSignageOnlyError = 1024;
  // The most contacts a controller gets in one page of the dynamic contact list.
  static constexpr uint32_t kMaxDynamicContactCount = 100;

 private:
  using Request = us::dova::virodizazare::PTRequestProto;
  static bool hasBody(const Request& request, int32_t code);
  bool dispatchRoomRequest(const Request& request, int32_t code, bool& isManualOperation);
  // The room phone's row.
  bool parsePTRequestSIPCallRequest(const us::dova::virodizazare::SIPCallReq& request);
  // In a signage-only room, tells every controller that meetings cannot be started here; true then.
  bool refuseWhenSignageOnly();
  bool parsePTRequestProtoStartPMI(const us::dova::virodizazare::StartPMIREQ& request);
  bool parsePTRequestProtoStartMeeting(const us::dova::virodizazare::StartMeetingREQ& request);
  bool parsePTRequestProtoJoinMeeting(const us::dova::virodizazare::JoinMeetingREQ& request);
  bool parsePTRequestMeetIMUser(const us::dova::virodizazare::MeetWithIMUserREQ& request);
  bool parsePTRequestControllerTabChanged(const us::dova::virodizazare::SwitchControllerTabREQ& request, bool& manual);
  bool parsePTRequestAdjustScreens(const us::dova::virodizazare::AdjustScreensREQ& request);
  bool parsePTRequestControllerInfo(const us::dova::virodizazare::ControllerInfoREQ& request);
  bool parsePTRequestAnserCall(const us::dova::virodizazare::AnswerDovaCallREQ& request);
  bool parsePTRequestProtoStartLocalPresentMeeting(const us::dova::virodizazare::StartLocalPresentMeetingREQ& request);
  bool parsePTRequestScheduleCalendarEvent(const us::dova::virodizazare::ScheduleCalendarEventREQ& request);
  bool parsePTRequestDeleteCalendarEvent(const us::dova::virodizazare::DeleteCalendarEventREQ& request);
  bool parsePTRequestUsageTracking(const us::dova::virodizazare::UsageTrackingREQ& request);
  bool parsePTRequestJAAPIstatus(const us::dova::virodizazare::JAAPIstatusREQ& request);
  bool parsePTRequestPassLoginCredential(const us::dova::virodizazare::PassLoginCredentialREQ& request);
  // A page of the dynamic contact list; the count is capped at kMaxDynamicContactCount.
  bool parsePTRequestInitiativeIM(const us::dova::virodizazare::DynamicIMContactListREQ& request);
  // The media-device rows (message_parser_devices.cpp).
  bool parsePTRequestProtoSetDevice(const us::dova::virodizazare::MediaDeviceSetting& setting);
  bool parsePTRequestCameraPreset(const us::dova::virodizazare::CameraPresetREQ& request);
  bool parsePTRequestCameraIntelligentDodu(const us::dova::virodizazare::CameraIntelligentDoduREQ& request);

  // ---- In-meeting requests (message_parser_meeting.cpp) ----
  using MeetingRequest = us::dova::virodizazare::MeetingRequestProto;
  // Hands one in-meeting request body on; false when the body lacks what its row needs.
  bool dispatchMeetingRequest(const MeetingRequest& request, int32_t code);
  JPRemoteConfMsgHandler& confHandler();
  JPMeetingRoomRequests& meetingRoomRequests();

  std::unique_ptr<us::dova::virodizazare::ViroDizazareMessage> envelope_;
  JRC_CONNECTION_TYPE connectionType_;
  JRCLinkContext* link_;
  std::unique_ptr<JPRemoteConfMsgHandler> confHandler_;
  std::unique_ptr<JPMeetingRoomRequests> meetingRoomRequests_;
  std::unique_ptr<JPRemotePTMsgHandler> ptHandler_;
};
