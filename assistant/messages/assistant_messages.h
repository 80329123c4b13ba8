/*
 * Defines the typed bodies of the messages that pass between the room and the assistant, and of
 * two that the assistant hands to loaded modules. Each class derives from KitMessageTemplate with
 * itself and its field types as template arguments, and gives the base its package, type number
 * and field names on construction. Named accessors return references to the base's fields by
 * position, so a sender fills a message through the same methods a receiver reads it with.
 * ForEachAssistantMessage walks the classes as types, for code that must treat them alike. The
 * classes add no state of their own and check no values.
 */
#pragma once

// The messages the room assistant and the room exchange over the assistant's IPC channel, and the two
// module messages the assistant delivers to the modules it loads. Each class names its package, its
// type number and its fields in order; a field is reached by its own name:
//
//   CMXMBMessage_Assistant_SIP_MuteCallRequest request;
//   request.Mute() = 1;
//   channel.SendMessage(request.MakeMsg());
//
// A receiver tells messages apart by the type number and parses the body into the matching class.
// The names (misspellings included) are the ones both ends have always used; do not correct them.

#include <cstdint>
#include <string>

#include "platform/commonkit/archive.h"

// 40001: Sent by the assistant to the room.
class CMXMBMessage_NotifyAssistantStart
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_NotifyAssistantStart, uint32_t, Kit::CString> {
 public:
  // The number is a static constant as well as a constructor argument, so code that holds only the
  // type, such as a callback of ForEachAssistantMessage, can read it without making an object.
  static constexpr int32_t kNumber = 40001;
  static constexpr const char* kPackage = "com.dova.app.assistant_app_start";
  // The names follow the order of the field types: the uint32_t is "ProcessID" and the
  // Kit::CString is "ProcessName". Type list, name list and accessor positions are written
  // separately, so a field added, removed or moved must be changed in all three.
  CMXMBMessage_NotifyAssistantStart() : KitMessageTemplate(kPackage, kNumber, {"ProcessID", "ProcessName"}) {}
  // Positions count from the type after the class itself, so get<0>() is the uint32_t. The
  // returned reference is not const: it serves for assigning as well as reading, and the accessor
  // cannot be called on a const message.
  uint32_t& ProcessID() { return get<0>(); }
  Kit::CString& ProcessName() { return get<1>(); }
};

// 40002: Sent by the assistant to the room.
class CMXMBMessage_NotifyAssistantStop
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_NotifyAssistantStop, uint32_t, Kit::CString> {
 public:
  // The stop message has the same two fields as the start message 40001, so a body of one would
  // fit the other. The number tells them apart, not the content.
  static constexpr int32_t kNumber = 40002;
  static constexpr const char* kPackage = "com.dova.app.assistant_app_stop";
  CMXMBMessage_NotifyAssistantStop() : KitMessageTemplate(kPackage, kNumber, {"ProcessID", "ProcessName"}) {}
  uint32_t& ProcessID() { return get<0>(); }
  Kit::CString& ProcessName() { return get<1>(); }
};

// 40031: Sent by the room to the assistant.
class CMXMBMessage_Assistant_Audio_Configure_Request
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_Audio_Configure_Request, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40031;
  static constexpr const char* kPackage = "com.dova.app.assistant.audio.configure.request";
  // The whole configuration travels as one string, so new settings need no new field here. This
  // class itself does not parse or check the text.
  CMXMBMessage_Assistant_Audio_Configure_Request() : KitMessageTemplate(kPackage, kNumber, {"jsonValue"}) {}
  // The name starts with a small letter here, while the similar field of 40164 is JsonValue; the
  // accessors are not interchangeable in generic code.
  Kit::CString& jsonValue() { return get<0>(); }
};

// 40032: Sent by the assistant to the room.
class CMXMBMessage_Assistant_Audio_Configure_Response
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_Audio_Configure_Response, int32_t> {
 public:
  static constexpr int32_t kNumber = 40032;
  static constexpr const char* kPackage = "com.dova.app.assistant.audio.configure.response";
  // The answer carries a result and nothing of the request, so a receiver cannot tell from its
  // body which configuration text it belongs to.
  CMXMBMessage_Assistant_Audio_Configure_Response() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40100: Sent by the room to the assistant.
class CMXMBMEssage_Assistant_SIP_Configuration_Message
    : public Kit::Archive::KitMessageTemplate<CMXMBMEssage_Assistant_SIP_Configuration_Message, Kit::CString,
                                              Kit::CString, Kit::CString, uint32_t, uint32_t, uint32_t, uint32_t,
                                              int64_t> {
 public:
  // The class name has a capital E in "MEssage", so a text search for the usual CMXMBMessage_
  // prefix does not find this class.
  static constexpr int32_t kNumber = 40100;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.configuration.message";
  CMXMBMEssage_Assistant_SIP_Configuration_Message()
      : KitMessageTemplate(kPackage, kNumber,
                           {"Platform", "Deviceid", "LocalIP", "Pbxtype", "Dtmf_payload_type", "Dtmf_send_method",
                            "Protocol", "FeatureOption"}) {}
  Kit::CString& Platform() { return get<0>(); }
  Kit::CString& Deviceid() { return get<1>(); }
  Kit::CString& LocalIP() { return get<2>(); }
  uint32_t& Pbxtype() { return get<3>(); }
  uint32_t& Dtmf_payload_type() { return get<4>(); }
  uint32_t& Dtmf_send_method() { return get<5>(); }
  uint32_t& Protocol() { return get<6>(); }
  // This field is 64 bits wide, unlike the four numbers before it. Passing it through a uint32_t
  // would drop the upper half: a value of 2 to the power 32 would arrive as 0.
  int64_t& FeatureOption() { return get<7>(); }
};

// 40101: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_RegistratRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_RegistratRequest, Kit::CString, uint32_t,
                                              Kit::CString, Kit::CString, Kit::CString, Kit::CString, Kit::CString,
                                              Kit::CString, Kit::CString, uint32_t> {
 public:
  // The next class is 40103, so a reply's number cannot be found by adding one to the request's
  // here. Use the kNumber of the class wanted.
  static constexpr int32_t kNumber = 40101;
  // The package says "registrar" while the class name says "Registrat". Each is used as it stands,
  // so one cannot be derived from the other.
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.registrar.request";
  CMXMBMessage_Assistant_SIP_RegistratRequest()
      : KitMessageTemplate(kPackage, kNumber,
                           {"LineId", "LineOption", "ServerIP", "UserName", "PassWord", "AuthName", "DisplayName",
                            "Domain", "Proxy", "Registration_Expiry"}) {}
  Kit::CString& LineId() { return get<0>(); }
  uint32_t& LineOption() { return get<1>(); }
  Kit::CString& ServerIP() { return get<2>(); }
  Kit::CString& UserName() { return get<3>(); }
  // The password is an ordinary string field like its neighbours, so code that prints a message
  // field by field would print it too.
  Kit::CString& PassWord() { return get<4>(); }
  Kit::CString& AuthName() { return get<5>(); }
  Kit::CString& DisplayName() { return get<6>(); }
  Kit::CString& Domain() { return get<7>(); }
  Kit::CString& Proxy() { return get<8>(); }
  // The value is unsigned, so a negative number assigned to it wraps: -1 becomes 4294967295. Its
  // unit is not recorded in the class.
  uint32_t& Registration_Expiry() { return get<9>(); }
};

// 40103: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnRegistrarNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnRegistrarNotification, Kit::CString, int32_t,
                                              int32_t, Kit::CString> {
 public:
  // LineId comes first as in the requests 40101 and 40104, so a receiver handling several lines
  // can match the notification to its line by that string.
  static constexpr int32_t kNumber = 40103;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onRegistrar.notification";
  CMXMBMessage_Assistant_SIP_OnRegistrarNotification()
      : KitMessageTemplate(kPackage, kNumber, {"LineId", "Status", "RespCode", "RespDescription"}) {}
  Kit::CString& LineId() { return get<0>(); }
  // Status and RespCode are neighbours of the same type, so exchanging their positions compiles
  // without a warning. RespDescription is the text beside them, at position 3.
  int32_t& Status() { return get<1>(); }
  int32_t& RespCode() { return get<2>(); }
  Kit::CString& RespDescription() { return get<3>(); }
};

// 40104: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_UnRegistrarRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_UnRegistrarRequest, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40104;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.unRegistrar.request";
  // The line's id is the sole field, so the receiver must already know the line: none of the
  // server or user data of 40101 is repeated here.
  CMXMBMessage_Assistant_SIP_UnRegistrarRequest() : KitMessageTemplate(kPackage, kNumber, {"LineId"}) {}
  Kit::CString& LineId() { return get<0>(); }
};

// 40108: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_ResponseCallRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_ResponseCallRequest, Kit::CString, int32_t,
                                              int32_t> {
 public:
  // The numbers jump from 40104 to 40108. Code must not treat the range as continuous, for
  // instance by using a number as an index into a table of classes.
  static constexpr int32_t kNumber = 40108;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.responseCall.request";
  CMXMBMessage_Assistant_SIP_ResponseCallRequest()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "CallAction", "Reason"}) {}
  Kit::CString& CallID() { return get<0>(); }
  // The action is a plain int32_t and not an enumeration, so any value can be set and sent. Its
  // counterpart in the response 40109 is named ActionType.
  int32_t& CallAction() { return get<1>(); }
  int32_t& Reason() { return get<2>(); }
};

// 40109: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_ResponseCallResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_ResponseCallResponse, int32_t, Kit::CString,
                                              int32_t> {
 public:
  static constexpr int32_t kNumber = 40109;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.responseCall.response";
  CMXMBMessage_Assistant_SIP_ResponseCallResponse()
      : KitMessageTemplate(kPackage, kNumber, {"Result", "CallID", "ActionType"}) {}
  int32_t& Result() { return get<0>(); }
  Kit::CString& CallID() { return get<1>(); }
  int32_t& ActionType() { return get<2>(); }
};

// 40110: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_CallPeerRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallPeerRequest, Kit::CString, Kit::CString,
                                              Kit::CString, uint32_t, uint32_t, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40110;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callPeer.request";
  CMXMBMessage_Assistant_SIP_CallPeerRequest()
      : KitMessageTemplate(
            kPackage, kNumber,
            {"PeerURI", "DisplayNumber", "FormatNumber", "CountryCode", "CommaCount", "MeetingID", "PeerName"}) {}
  Kit::CString& PeerURI() { return get<0>(); }
  // DisplayNumber and FormatNumber are two separate strings of one type, so setting one does not
  // fill the other, and an exchange of them goes unnoticed by the compiler.
  Kit::CString& DisplayNumber() { return get<1>(); }
  Kit::CString& FormatNumber() { return get<2>(); }
  uint32_t& CountryCode() { return get<3>(); }
  uint32_t& CommaCount() { return get<4>(); }
  Kit::CString& MeetingID() { return get<5>(); }
  Kit::CString& PeerName() { return get<6>(); }
};

// 40111: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_CallPeerResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallPeerResponse, int32_t, Kit::CString,
                                              Kit::CString, Kit::CString, uint32_t, uint32_t, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40111;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callPeer.response";
  CMXMBMessage_Assistant_SIP_CallPeerResponse()
      : KitMessageTemplate(kPackage, kNumber,
                           {"Result", "PeerURI", "DisplayNumber", "FormatNumber", "CountryCode", "CommaCount",
                            "MeetingID", "CallID", "Sid", "PeerName"}) {}
  int32_t& Result() { return get<0>(); }
  Kit::CString& PeerURI() { return get<1>(); }
  Kit::CString& DisplayNumber() { return get<2>(); }
  Kit::CString& FormatNumber() { return get<3>(); }
  uint32_t& CountryCode() { return get<4>(); }
  uint32_t& CommaCount() { return get<5>(); }
  Kit::CString& MeetingID() { return get<6>(); }
  // The request 40110 has no CallID, so this response is where the room can learn the id that
  // later messages about the call, such as 40108 or 40118, carry.
  Kit::CString& CallID() { return get<7>(); }
  Kit::CString& Sid() { return get<8>(); }
  Kit::CString& PeerName() { return get<9>(); }
};

// 40112: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification, Kit::CString,
                                              int32_t, Kit::CString, Kit::CString, Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 40112;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onCallStatusUpdate.notification";
  CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification()
      : KitMessageTemplate(kPackage, kNumber,
                           {"CallID", "Status", "PeerURI", "PeerNumber", "PeerDisplayName", "IsIncomingCall"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int32_t& Status() { return get<1>(); }
  Kit::CString& PeerURI() { return get<2>(); }
  Kit::CString& PeerNumber() { return get<3>(); }
  Kit::CString& PeerDisplayName() { return get<4>(); }
  // The flag is an int32_t, not a bool, here and in 40113. Testing it against zero is sturdier
  // than comparing it with 1, as the type allows other values.
  int32_t& IsIncomingCall() { return get<5>(); }
};

// 40113: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, int32_t, int32_t> {
 public:
  static constexpr int32_t kNumber = 40113;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onCallTerminated.notification";
  CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification()
      : KitMessageTemplate(kPackage, kNumber,
                           {"CallID", "PeerURI", "PeerNumber", "PeerDisplayName", "Reason", "IsIncomingCall"}) {}
  Kit::CString& CallID() { return get<0>(); }
  Kit::CString& PeerURI() { return get<1>(); }
  Kit::CString& PeerNumber() { return get<2>(); }
  Kit::CString& PeerDisplayName() { return get<3>(); }
  // The value is signed, so codes below zero pass through unchanged. Keep it signed when copying
  // it: -1 stored in a uint32_t would read as 4294967295.
  int32_t& Reason() { return get<4>(); }
  int32_t& IsIncomingCall() { return get<5>(); }
};

// 40114: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallIncomingNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallIncomingNotification, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, Kit::CString, int32_t,
                                              Kit::CString, uint32_t, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40114;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onCallIncoming.notification";
  CMXMBMessage_Assistant_SIP_OnCallIncomingNotification()
      : KitMessageTemplate(kPackage, kNumber,
                           {"CallID", "PeerURI", "PeerNumber", "PeerDisplayName", "CalledNumber", "NeedRing", "Sid",
                            "ThirdpartyType", "ThirdpartyName", "ThirdpartyNumber"}) {}
  Kit::CString& CallID() { return get<0>(); }
  Kit::CString& PeerURI() { return get<1>(); }
  Kit::CString& PeerNumber() { return get<2>(); }
  Kit::CString& PeerDisplayName() { return get<3>(); }
  // CalledNumber is separate from PeerNumber two positions earlier. Both are strings, so a mix-up
  // of the two numbers compiles.
  Kit::CString& CalledNumber() { return get<4>(); }
  int32_t& NeedRing() { return get<5>(); }
  Kit::CString& Sid() { return get<6>(); }
  // A name and a number accompany this value as strings. The class does not tie the three
  // together, so a receiver can get a type with empty texts beside it.
  uint32_t& ThirdpartyType() { return get<7>(); }
  Kit::CString& ThirdpartyName() { return get<8>(); }
  Kit::CString& ThirdpartyNumber() { return get<9>(); }
};

// 40115: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification,
                                              int32_t> {
 public:
  static constexpr int32_t kNumber = 40115;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onSIPServiceStatusChanged.notification";
  CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification()
      : KitMessageTemplate(kPackage, kNumber, {"Status"}) {}
  int32_t& Status() { return get<0>(); }
};

// 40116: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_MuteCallRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MuteCallRequest, int32_t> {
 public:
  static constexpr int32_t kNumber = 40116;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.muteCall.request";
  // There is no call id, so the request cannot name one call out of several.
  CMXMBMessage_Assistant_SIP_MuteCallRequest() : KitMessageTemplate(kPackage, kNumber, {"Mute"}) {}
  int32_t& Mute() { return get<0>(); }
};

// 40117: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_MuteCallResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MuteCallResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40117;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.muteCall.response";
  CMXMBMessage_Assistant_SIP_MuteCallResponse() : KitMessageTemplate(kPackage, kNumber, {"Muted"}) {}
  // The field is Muted here and Mute in the request 40116. There is no separate Result field, so
  // this value is the whole answer.
  int32_t& Muted() { return get<0>(); }
};

// 40118: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_SendDTMFRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_SendDTMFRequest, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40118;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.sendDTMF.request";
  // Both fields are strings, so the key is text even when it is a digit: "5", not the number 5.
  // The call's id comes first.
  CMXMBMessage_Assistant_SIP_SendDTMFRequest() : KitMessageTemplate(kPackage, kNumber, {"CallID", "Key"}) {}
  Kit::CString& CallID() { return get<0>(); }
  Kit::CString& Key() { return get<1>(); }
};

// 40119: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_SendDTMFResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_SendDTMFResponse, Kit::CString, Kit::CString,
                                              int32_t> {
 public:
  static constexpr int32_t kNumber = 40119;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.sendDTMF.response";
  // CallID and Key keep the positions they have in the request 40118, because Result is placed
  // last. That is the reverse of 40109, where Result leads, so the place of a result has to be
  // looked up for each class.
  CMXMBMessage_Assistant_SIP_SendDTMFResponse() : KitMessageTemplate(kPackage, kNumber, {"CallID", "Key", "Result"}) {}
  Kit::CString& CallID() { return get<0>(); }
  Kit::CString& Key() { return get<1>(); }
  int32_t& Result() { return get<2>(); }
};

// 40120: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_EnableAudioRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_EnableAudioRequest, int32_t> {
 public:
  static constexpr int32_t kNumber = 40120;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.enableAudio.request";
  // One request covers both directions, since the wanted state is a value and not part of the
  // message type. It names no call.
  CMXMBMessage_Assistant_SIP_EnableAudioRequest() : KitMessageTemplate(kPackage, kNumber, {"Enable"}) {}
  int32_t& Enable() { return get<0>(); }
};

// 40121: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_EnableAudioResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_EnableAudioResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40121;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.enableAudio.response";
  // The result does not repeat the Enable value of 40120, so a room that sends two requests in
  // quick succession cannot tell the answers apart by their bodies.
  CMXMBMessage_Assistant_SIP_EnableAudioResponse() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40122: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_UnloadServiceRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_UnloadServiceRequest> {
 public:
  static constexpr int32_t kNumber = 40122;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.unloadSIPService.request";
  // With no field types after the class itself, the name list is the empty braces. The message
  // says everything by its number, and there is no accessor to call before sending it.
  CMXMBMessage_Assistant_SIP_UnloadServiceRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40123: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_UnloadServiceResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_UnloadServiceResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40123;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.unloadSIPService.response";
  // The answer to a request without fields still needs one, because the room has to learn how the
  // unloading went.
  CMXMBMessage_Assistant_SIP_UnloadServiceResponse() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40124: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_CallTransferRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallTransferRequest, Kit::CString,
                                              Kit::CString, Kit::CString, uint32_t, int32_t> {
 public:
  static constexpr int32_t kNumber = 40124;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callTransfer.request";
  CMXMBMessage_Assistant_SIP_CallTransferRequest()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "PeerURI", "CallerID", "CountryCode", "TransferType"}) {}
  Kit::CString& CallID() { return get<0>(); }
  Kit::CString& PeerURI() { return get<1>(); }
  Kit::CString& CallerID() { return get<2>(); }
  uint32_t& CountryCode() { return get<3>(); }
  int32_t& TransferType() { return get<4>(); }
};

// 40125: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_CallNewTransferNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallNewTransferNotification, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 40125;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callNewTransfer.notification";
  CMXMBMessage_Assistant_SIP_CallNewTransferNotification()
      : KitMessageTemplate(kPackage, kNumber, {"OldCallID", "NewCallID", "PeerURI", "CallerID", "TransferReason"}) {}
  Kit::CString& OldCallID() { return get<0>(); }
  Kit::CString& NewCallID() { return get<1>(); }
  Kit::CString& PeerURI() { return get<2>(); }
  Kit::CString& CallerID() { return get<3>(); }
  // The reason is an int32_t at the last position, while the request 40124 has TransferType there.
  // Both have the same type and position, so code working by position would take one for the
  // other.
  int32_t& TransferReason() { return get<4>(); }
};

// 40126: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_CallOperationFailNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallOperationFailNotification, Kit::CString,
                                              int32_t> {
 public:
  static constexpr int32_t kNumber = 40126;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callOperationFail.notification";
  CMXMBMessage_Assistant_SIP_CallOperationFailNotification()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "FailReason"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int32_t& FailReason() { return get<1>(); }
};

// 40127: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest, Kit::CString,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40127;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callsetkeyvalue.request";
  // Key and Value are both strings, so one message type can carry settings of different kinds. A
  // number has to be turned into text by the sender and back by the receiver.
  CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest() : KitMessageTemplate(kPackage, kNumber, {"Key", "Value"}) {}
  Kit::CString& Key() { return get<0>(); }
  Kit::CString& Value() { return get<1>(); }
};

// 40128: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse, Kit::CString,
                                              Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 40128;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.callsetkeyvalue.response";
  CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse()
      : KitMessageTemplate(kPackage, kNumber, {"Key", "Value", "Result"}) {}
  Kit::CString& Key() { return get<0>(); }
  Kit::CString& Value() { return get<1>(); }
  int32_t& Result() { return get<2>(); }
};

// 40129: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification, Kit::CString,
                                              Kit::CString> {
 public:
  // This has the same two fields as the request 40127 but travels the other way. It carries no
  // Result, as it is not an answer to a request.
  static constexpr int32_t kNumber = 40129;
  // The package has "updatekeyvalue" without the word "call" that the class name and the two
  // neighbouring packages contain.
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.updatekeyvalue.notification";
  CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification()
      : KitMessageTemplate(kPackage, kNumber, {"Key", "Value"}) {}
  Kit::CString& Key() { return get<0>(); }
  Kit::CString& Value() { return get<1>(); }
};

// 40130: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification,
                                              Kit::CString, int32_t, int32_t> {
 public:
  static constexpr int32_t kNumber = 40130;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onCallRecordingResult.notification";
  CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "ActionType", "Result"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int32_t& ActionType() { return get<1>(); }
  int32_t& Result() { return get<2>(); }
};

// 40131: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification,
                                              Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 40131;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.onCallRecordingStatusUpdate.notification";
  CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "Status"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int32_t& Status() { return get<1>(); }
};

// 40132: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest, Kit::CString,
                                              Kit::CString, Kit::CString, uint32_t, Kit::CString, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40132;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.inboundcallpushpickup.request";
  CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest()
      : KitMessageTemplate(kPackage, kNumber,
                           {"PeerURI", "DisplayNumber", "FormatNumber", "CountryCode", "Sid", "Serverid", "SipLB",
                            "Traceid", "PeerName"}) {}
  Kit::CString& PeerURI() { return get<0>(); }
  Kit::CString& DisplayNumber() { return get<1>(); }
  Kit::CString& FormatNumber() { return get<2>(); }
  uint32_t& CountryCode() { return get<3>(); }
  Kit::CString& Sid() { return get<4>(); }
  // The spelling differs from the release request 40136: Serverid and SipLB here, ServerId and
  // Siplb there. C++ names are case-sensitive, so code moved from one class to the other has to be
  // adapted.
  Kit::CString& Serverid() { return get<5>(); }
  Kit::CString& SipLB() { return get<6>(); }
  Kit::CString& Traceid() { return get<7>(); }
  Kit::CString& PeerName() { return get<8>(); }
};

// 40133: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification, Kit::CString,
                                              uint32_t> {
 public:
  static constexpr int32_t kNumber = 40133;
  // The package ends in "request" and has a capital "OnTransferResult", though the class is a
  // notification. Do not tell a message's kind or direction from its package text.
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.OnTransferResult.request";
  CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "result"}) {}
  Kit::CString& CallID() { return get<0>(); }
  // This accessor starts with a small letter and returns a uint32_t, while most other classes have
  // an int32_t Result. A template that calls Result() does not compile with this class.
  uint32_t& result() { return get<1>(); }
};

// 40134: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification, int32_t> {
 public:
  static constexpr int32_t kNumber = 40134;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.audio.device.fail.notification";
  // The reason comes without a device or call id, so a receiver learns that audio failed and why,
  // but not which device was concerned.
  CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification() : KitMessageTemplate(kPackage, kNumber, {"FailReason"}) {}
  int32_t& FailReason() { return get<0>(); }
};

// 40135: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_Notify_NetworkChanged
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_Notify_NetworkChanged, uint32_t,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40135;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.notify.network.state.changed";
  CMXMBMessage_Assistant_SIP_Notify_NetworkChanged()
      : KitMessageTemplate(kPackage, kNumber, {"State", "AdapterOrIp"}) {}
  uint32_t& State() { return get<0>(); }
  Kit::CString& AdapterOrIp() { return get<1>(); }
};

// 40136: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest, uint32_t,
                                              Kit::CString, Kit::CString, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40136;
  // The package has "sipcall.inbound" where its neighbours have "sip.", so a filter on the prefix
  // "com.dova.app.assistant.sip." leaves this message out.
  static constexpr const char* kPackage = "com.dova.app.assistant.sipcall.inbound.push.release.request";
  CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest()
      : KitMessageTemplate(kPackage, kNumber, {"Action", "Sid", "PeerUri", "ServerId", "Siplb"}) {}
  uint32_t& Action() { return get<0>(); }
  Kit::CString& Sid() { return get<1>(); }
  // The name is PeerUri here and PeerURI in the other classes that have such a field.
  Kit::CString& PeerUri() { return get<2>(); }
  Kit::CString& ServerId() { return get<3>(); }
  Kit::CString& Siplb() { return get<4>(); }
};

// 40137: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_SuspendToResume
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_SuspendToResume, uint32_t, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40137;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.suspend_to_resume";
  // The shape equals that of 40135, a uint32_t state followed by a string, but the names differ:
  // the string is IpAddr here and AdapterOrIp there.
  CMXMBMessage_Assistant_SIP_SuspendToResume() : KitMessageTemplate(kPackage, kNumber, {"State", "IpAddr"}) {}
  uint32_t& State() { return get<0>(); }
  Kit::CString& IpAddr() { return get<1>(); }
};

// 40138: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_WMIActive
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_WMIActive, int32_t> {
 public:
  static constexpr int32_t kNumber = 40138;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.wmi_active";
  CMXMBMessage_Assistant_SIP_WMIActive() : KitMessageTemplate(kPackage, kNumber, {"Active"}) {}
  // An int32_t is used as the flag, as with Mute and Enable, so the value is best read as zero or
  // not zero.
  int32_t& Active() { return get<0>(); }
};

// 40139: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_MessageCountChanged
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MessageCountChanged, uint32_t, uint32_t,
                                              int32_t> {
 public:
  static constexpr int32_t kNumber = 40139;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.message_count_changed";
  CMXMBMessage_Assistant_SIP_MessageCountChanged()
      : KitMessageTemplate(kPackage, kNumber, {"OldCount", "NewCount", "HasMessage"}) {}
  uint32_t& OldCount() { return get<0>(); }
  // The counts are unsigned, so a falling count must not be subtracted directly: from 5 to 3,
  // NewCount minus OldCount gives 4294967294, not -2. Compare the two first, or widen them to
  // int64_t.
  uint32_t& NewCount() { return get<1>(); }
  int32_t& HasMessage() { return get<2>(); }
};

// 40140: Sent by the room to the assistant.
class CMXMessage_Assistant_PlaySoundFileRequest
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_PlaySoundFileRequest, Kit::CString, uint32_t,
                                              uint32_t> {
 public:
  // The class name starts with CMXMessage_, without the "MB" of most others. The response 40141
  // does the same, as do 40159, 40160, 40170 and 40172, so a search for one prefix does not find
  // them all.
  static constexpr int32_t kNumber = 40140;
  static constexpr const char* kPackage = "com.dova.app.assistant.play.sound.file.request";
  CMXMessage_Assistant_PlaySoundFileRequest()
      : KitMessageTemplate(kPackage, kNumber, {"Filename", "VType", "Format"}) {}
  // The request names a file and does not carry the sound itself, so the name must mean something
  // to the assistant's process as well.
  Kit::CString& Filename() { return get<0>(); }
  uint32_t& VType() { return get<1>(); }
  uint32_t& Format() { return get<2>(); }
};

// 40141: Sent by the assistant to the room.
class CMXMessage_Assistant_PlaySoundFileResponse
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_PlaySoundFileResponse, uint32_t, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40141;
  static constexpr const char* kPackage = "com.dova.app.assistant.play.sound.file.response";
  // VType moves from position 1 in the request to position 0 here, and Filename is not repeated.
  // The answer can therefore be matched by VType, but two requests with the same VType give
  // answers that differ in Handle alone.
  CMXMessage_Assistant_PlaySoundFileResponse() : KitMessageTemplate(kPackage, kNumber, {"VType", "Handle"}) {}
  uint32_t& VType() { return get<0>(); }
  uint32_t& Handle() { return get<1>(); }
};

// 40142: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest, Kit::CString, int64_t,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40142;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.upgrade_to_meeting";
  CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "MeetingNum", "pwd"}) {}
  Kit::CString& CallID() { return get<0>(); }
  // The number is 64 bits wide because ten digits do not always fit in 32: 9876543210 is above
  // 4294967295 and would be cut to 1286608618 in a uint32_t.
  int64_t& MeetingNum() { return get<1>(); }
  Kit::CString& pwd() { return get<2>(); }
};

// 40143: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_JoinMeetingRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_JoinMeetingRequest, Kit::CString, int64_t,
                                              Kit::CString> {
 public:
  // The fields equal those of 40142 in name, type and order, but this request goes from the
  // assistant to the room. A handler that mixes the two numbers would parse the body without
  // trouble and act on the wrong one.
  static constexpr int32_t kNumber = 40143;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.join_meeting";
  CMXMBMessage_Assistant_SIP_JoinMeetingRequest()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "MeetingNum", "pwd"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int64_t& MeetingNum() { return get<1>(); }
  Kit::CString& pwd() { return get<2>(); }
};

// 40144: Sent by the room to the assistant.
class CMXMBMessage_Assistant_SIP_MergeCallRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MergeCallRequest, Kit::CString, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40144;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.merge.call.request";
  // The source call comes before the destination. Both are strings of the same kind, so the order
  // is the one thing that gives the merge its direction.
  CMXMBMessage_Assistant_SIP_MergeCallRequest() : KitMessageTemplate(kPackage, kNumber, {"SrcCallid", "DstCallid"}) {}
  Kit::CString& SrcCallid() { return get<0>(); }
  Kit::CString& DstCallid() { return get<1>(); }
};

// 40145: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_MergeCallResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MergeCallResponse, int32_t, Kit::CString,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40145;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.merge.call.response";
  CMXMBMessage_Assistant_SIP_MergeCallResponse()
      : KitMessageTemplate(kPackage, kNumber, {"Result", "SrcCallid", "DstCallid"}) {}
  int32_t& Result() { return get<0>(); }
  Kit::CString& SrcCallid() { return get<1>(); }
  Kit::CString& DstCallid() { return get<2>(); }
};

// 40146: Sent by the assistant to the room. Built with the package and number of the merge-call response and sent with
// its own number.
class CMXMBMessage_Assistant_SIP_MergeCallHostChanged
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MergeCallHostChanged, int32_t, Kit::CString,
                                              Kit::CString> {
 public:
  // This constant and the number given to the constructor differ: kNumber is 40146, while a new
  // object is built with 40145. Code that sends or dispatches this message has to take the number
  // from kNumber and not from the object.
  static constexpr int32_t kNumber = 40146;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.merge.call.response";
  CMXMBMessage_Assistant_SIP_MergeCallHostChanged()
      : KitMessageTemplate(kPackage, 40145, {"Result", "OldHostCallid", "NewHostCallid"}) {}
  int32_t& Result() { return get<0>(); }
  Kit::CString& OldHostCallid() { return get<1>(); }
  Kit::CString& NewHostCallid() { return get<2>(); }
};

// 40151: Sent by the room to the assistant.
class CMXMBMessage_Assistant_CEC_LoadRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_LoadRequest> {
 public:
  static constexpr int32_t kNumber = 40151;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.load.request";
  // The four television requests have no fields: they concern all adapters together, and the
  // service behind them finds the adapters by itself.
  CMXMBMessage_Assistant_CEC_LoadRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40152: Sent by the assistant to the room.
class CMXMBMessage_Assistant_CEC_LoadResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_LoadResponse, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40152;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.load.response";
  // This answer carries a count instead of a Result, and its name starts with a small letter. Zero
  // is a valid value of the field and means that no device was counted.
  CMXMBMessage_Assistant_CEC_LoadResponse() : KitMessageTemplate(kPackage, kNumber, {"cecDeviceCounts"}) {}
  uint32_t& cecDeviceCounts() { return get<0>(); }
};

// 40153: Sent by the room to the assistant.
class CMXMBMessage_Assistant_CEC_UnloadRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_UnloadRequest> {
 public:
  static constexpr int32_t kNumber = 40153;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.unload.request";
  // From 40151 to 40158 requests and responses alternate, each request odd and its response the
  // next even number, so 40153 is answered by 40154. This holds for the television messages but
  // not for the whole list.
  CMXMBMessage_Assistant_CEC_UnloadRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40154: Sent by the assistant to the room.
class CMXMBMessage_Assistant_CEC_UnloadResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_UnloadResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40154;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.unload.response";
  // The result is signed as in the power-on and standby answers. The assistant's television
  // service keeps its adapters connected and answers 0 here, so the room must not take the arrival
  // of this message as proof of an unload.
  CMXMBMessage_Assistant_CEC_UnloadResponse() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40155: Sent by the room to the assistant.
class CMXMBMessage_Assistant_CEC_PowerOnRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_PowerOnRequest> {
 public:
  static constexpr int32_t kNumber = 40155;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.poweron.request";
  // No address or adapter can be given, so a room cannot switch on one television out of several
  // with this message.
  CMXMBMessage_Assistant_CEC_PowerOnRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40156: Sent by the assistant to the room.
class CMXMBMessage_Assistant_CEC_PowerOnResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_PowerOnResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40156;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.poweron.response";
  // One number sums up the attempt on all adapters, and the message has no place for a result per
  // adapter.
  CMXMBMessage_Assistant_CEC_PowerOnResponse() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40157: Sent by the room to the assistant.
class CMXMBMessage_Assistant_CEC_StandByRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_StandByRequest> {
 public:
  static constexpr int32_t kNumber = 40157;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.standby.request";
  // Standby has a message type of its own instead of a flag in the power-on request, so a handler
  // needs to look at the number alone to know the wanted state.
  CMXMBMessage_Assistant_CEC_StandByRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40158: Sent by the assistant to the room.
class CMXMBMessage_Assistant_CEC_StandByResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_CEC_StandByResponse, int32_t> {
 public:
  static constexpr int32_t kNumber = 40158;
  static constexpr const char* kPackage = "com.dova.app.assistant.cec.standby.response";
  // The body equals that of 40156, one int32_t, so a receiver waiting for both answers must keep
  // them apart by number.
  CMXMBMessage_Assistant_CEC_StandByResponse() : KitMessageTemplate(kPackage, kNumber, {"Result"}) {}
  int32_t& Result() { return get<0>(); }
};

// 40159: Sent by the assistant to the room.
class CMXMessage_Assistant_AudioDeviceUpdateNotification
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_AudioDeviceUpdateNotification, uint32_t, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40159;
  // The package speaks of "device.special.info" and does not contain the word audio, though the
  // class name does.
  static constexpr const char* kPackage = "com.dova.app.assistant.device.special.info.update.notification";
  CMXMessage_Assistant_AudioDeviceUpdateNotification()
      : KitMessageTemplate(kPackage, kNumber, {"DeviceType", "SpecialInfo"}) {}
  uint32_t& DeviceType() { return get<0>(); }
  uint32_t& SpecialInfo() { return get<1>(); }
};

// 40160: Sent by the assistant to the room.
class CMXMessage_Assistant_AudioQualityNotification
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_AudioQualityNotification, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40160;
  static constexpr const char* kPackage = "com.dova.app.assistant.audio.quality.notification";
  // The quality is a bare number without a call id or a device, so the receiver can apply it to
  // nothing narrower than the assistant's audio as a whole.
  CMXMessage_Assistant_AudioQualityNotification() : KitMessageTemplate(kPackage, kNumber, {"AudioQuality"}) {}
  uint32_t& AudioQuality() { return get<0>(); }
};

// 40161: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification,
                                              Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 40161;
  static constexpr const char* kPackage = "com.dova.app.assistant.callmedia.status.update.notification";
  CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification()
      : KitMessageTemplate(kPackage, kNumber, {"CallID", "Status"}) {}
  Kit::CString& CallID() { return get<0>(); }
  int32_t& Status() { return get<1>(); }
};

// 40163: Sent by the room to the assistant.
class CMXMBMessage_UpdateCallSessionSummaryRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_UpdateCallSessionSummaryRequest> {
 public:
  // 40162 has no class, so the numbers skip from 40161 to 40163. The request and its answer 40164
  // are neighbours again.
  static constexpr int32_t kNumber = 40163;
  static constexpr const char* kPackage = "com.dova.app.assistant.update.call.session.summary.request";
  CMXMBMessage_UpdateCallSessionSummaryRequest() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40164: Sent by the assistant to the room.
class CMXMBMessage_UpdateCallSessionSummaryResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_UpdateCallSessionSummaryResponse, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40164;
  static constexpr const char* kPackage = "com.dova.app.assistant.update.call.session.summary.response";
  // The summary comes as one string, so its content can grow without a change to this class. The
  // field is JsonValue with a capital, unlike jsonValue in 40031.
  CMXMBMessage_UpdateCallSessionSummaryResponse() : KitMessageTemplate(kPackage, kNumber, {"JsonValue"}) {}
  Kit::CString& JsonValue() { return get<0>(); }
};

// 40165: Sent by the room to the assistant.
class CMXMBMessage_UploadExceptionMemoryLog
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_UploadExceptionMemoryLog> {
 public:
  static constexpr int32_t kNumber = 40165;
  static constexpr const char* kPackage = "com.dova.app.assistant.upload.exception.memory.log.request";
  // The class name lacks the word "Request", but the package ends in it, and the message has no
  // fields. The list has no response class with the next number; it goes on at 40170.
  CMXMBMessage_UploadExceptionMemoryLog() : KitMessageTemplate(kPackage, kNumber, {}) {}
};

// 40170: Sent by the assistant to the room.
class CMXMessage_Assistant_SIP_LineCallCreatedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_SIP_LineCallCreatedNotification, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, Kit::CString, Kit::CString,
                                              Kit::CString, uint32_t, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40170;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.created.notification";
  CMXMessage_Assistant_SIP_LineCallCreatedNotification()
      : KitMessageTemplate(kPackage, kNumber,
                           {"LineId", "LineCallId", "LocalCallId", "PeerName", "PeerNumber", "OwnerName", "OwnerNumber",
                            "Status", "Action"}) {}
  Kit::CString& LineId() { return get<0>(); }
  Kit::CString& LineCallId() { return get<1>(); }
  Kit::CString& LocalCallId() { return get<2>(); }
  Kit::CString& PeerName() { return get<3>(); }
  Kit::CString& PeerNumber() { return get<4>(); }
  Kit::CString& OwnerName() { return get<5>(); }
  Kit::CString& OwnerNumber() { return get<6>(); }
  // Status is unsigned in the line-call messages and signed in 40112 and 40131. Comparing the two
  // kinds directly converts the signed one, so -1 would equal 4294967295.
  uint32_t& Status() { return get<7>(); }
  uint32_t& Action() { return get<8>(); }
};

// 40171: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40171;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.terminated.notification";
  CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification() : KitMessageTemplate(kPackage, kNumber, {"LineCallId"}) {}
  // LineCallId alone identifies the ended call. A receiver that needs the LineId must have kept it
  // from 40170, where both appear together.
  Kit::CString& LineCallId() { return get<0>(); }
};

// 40172: Sent by the assistant to the room.
class CMXMessage_Assistant_SIP_LineCallUpdatedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMessage_Assistant_SIP_LineCallUpdatedNotification, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, Kit::CString, Kit::CString,
                                              uint32_t, uint32_t> {
 public:
  static constexpr int32_t kNumber = 40172;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.updated.notification";
  CMXMessage_Assistant_SIP_LineCallUpdatedNotification()
      : KitMessageTemplate(
            kPackage, kNumber,
            {"LineCallId", "LocalCallId", "PeerName", "PeerNumber", "OwnerName", "OwnerNumber", "Status", "Action"}) {}
  Kit::CString& LineCallId() { return get<0>(); }
  Kit::CString& LocalCallId() { return get<1>(); }
  Kit::CString& PeerName() { return get<2>(); }
  Kit::CString& PeerNumber() { return get<3>(); }
  Kit::CString& OwnerName() { return get<4>(); }
  Kit::CString& OwnerNumber() { return get<5>(); }
  uint32_t& Status() { return get<6>(); }
  uint32_t& Action() { return get<7>(); }
};

// 40173: Sent by the assistant to the room.
class CMXMBMessage_Assistant_LineCallMergedNotification
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_LineCallMergedNotification, Kit::CString,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40173;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.merged.notification";
  CMXMBMessage_Assistant_LineCallMergedNotification()
      : KitMessageTemplate(kPackage, kNumber, {"SrcLineCallId", "DstLineCallId"}) {}
  Kit::CString& SrcLineCallId() { return get<0>(); }
  Kit::CString& DstLineCallId() { return get<1>(); }
};

// 40174: Sent by the room to the assistant.
class CMXMBMessage_Assistant_LineCallPickupRequest
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_LineCallPickupRequest, Kit::CString,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40174;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.pickup.request";
  CMXMBMessage_Assistant_LineCallPickupRequest()
      : KitMessageTemplate(kPackage, kNumber, {"LineCallId", "PeerNumber"}) {}
  Kit::CString& LineCallId() { return get<0>(); }
  Kit::CString& PeerNumber() { return get<1>(); }
};

// 40175: Sent by the assistant to the room.
class CMXMBMessage_Assistant_LineCallPickupResponse
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_LineCallPickupResponse, uint32_t, Kit::CString,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40175;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.line.call.pickup.response";
  CMXMBMessage_Assistant_LineCallPickupResponse()
      : KitMessageTemplate(kPackage, kNumber, {"Result", "LineCallId", "NewCallId"}) {}
  uint32_t& Result() { return get<0>(); }
  Kit::CString& LineCallId() { return get<1>(); }
  Kit::CString& NewCallId() { return get<2>(); }
};

// 40300: Sent by the assistant to the room.
class CMXMBMessage_Assistant_SIP_MessageUploadMemLog
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_Assistant_SIP_MessageUploadMemLog, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 40300;
  static constexpr const char* kPackage = "com.dova.app.assistant.sip.message_upload_memlog";
  CMXMBMessage_Assistant_SIP_MessageUploadMemLog() : KitMessageTemplate(kPackage, kNumber, {"fileName"}) {}
  // A file name is sent and not the log's content, so the room has to be able to reach that file
  // itself.
  Kit::CString& fileName() { return get<0>(); }
};

// 20005: Delivered by the assistant to a loaded module's queue.
class CMXMBMessage_NotifyAfterInit
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_NotifyAfterInit, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 20005;
  // The package of the two module messages has a capital "Dova", where the channel messages have
  // "com.dova". A case-sensitive prefix test therefore separates the two groups.
  static constexpr const char* kPackage = "com.Dova.app.mainboard.notifyAfterInit";
  CMXMBMessage_NotifyAfterInit() : KitMessageTemplate(kPackage, kNumber, {"AppName"}) {}
  Kit::CString& AppName() { return get<0>(); }
};

// 20006: Delivered by the assistant to a loaded module's queue.
class CMXMBMessage_NotifyBeforeTerm
    : public Kit::Archive::KitMessageTemplate<CMXMBMessage_NotifyBeforeTerm, Kit::CString> {
 public:
  static constexpr int32_t kNumber = 20006;
  static constexpr const char* kPackage = "com.Dova.app.mainboard.notifyBeforeTerm";
  CMXMBMessage_NotifyBeforeTerm() : KitMessageTemplate(kPackage, kNumber, {"AppName"}) {}
  // The shape is that of 20005, one string AppName, so a module tells the start from the coming
  // end by the number alone.
  Kit::CString& AppName() { return get<0>(); }
};

// The constant name of a channel message number, as the logs print it; empty for a number without one.
const char* AssistantMessageConstantName(uint32_t number);

// Calls f.template operator()<Class>() for every message class above, in number order.
template <typename F>
void ForEachAssistantMessage(F&& f) {
  // The template keyword is needed because f has a type that depends on F; without it the compiler
  // would read the angle bracket as less-than. The callback needs a templated operator() without
  // parameters, for example a generic lambda that reads its type's kNumber and kPackage. f is used
  // again on every line, so it is called as an lvalue and not forwarded.
  f.template operator()<CMXMBMessage_NotifyAssistantStart>();
  f.template operator()<CMXMBMessage_NotifyAssistantStop>();
  f.template operator()<CMXMBMessage_Assistant_Audio_Configure_Request>();
  f.template operator()<CMXMBMessage_Assistant_Audio_Configure_Response>();
  f.template operator()<CMXMBMEssage_Assistant_SIP_Configuration_Message>();
  f.template operator()<CMXMBMessage_Assistant_SIP_RegistratRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnRegistrarNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_UnRegistrarRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_ResponseCallRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_ResponseCallResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallPeerRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallPeerResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallIncomingNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MuteCallRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MuteCallResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_SendDTMFRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_SendDTMFResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_EnableAudioRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_EnableAudioResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_UnloadServiceRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_UnloadServiceResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallTransferRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallNewTransferNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallOperationFailNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallSetKeyValueRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallRecordingResultNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallRecordingStatusUpdateNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_InBoundCallPushPickupRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_AudioDeviceFailNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_Notify_NetworkChanged>();
  f.template operator()<CMXMBMessage_Assistant_SIP_InBoundCallPushReleaseRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_SuspendToResume>();
  f.template operator()<CMXMBMessage_Assistant_SIP_WMIActive>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MessageCountChanged>();
  f.template operator()<CMXMessage_Assistant_PlaySoundFileRequest>();
  f.template operator()<CMXMessage_Assistant_PlaySoundFileResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_UpgradeToMeetingRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_JoinMeetingRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MergeCallRequest>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MergeCallResponse>();
  // Here a callback sees kNumber 40146 but would get 40145 from an object it makes, so a table
  // keyed by number must use the constant; keyed by the object's number, this entry would collide
  // with the one above.
  f.template operator()<CMXMBMessage_Assistant_SIP_MergeCallHostChanged>();
  f.template operator()<CMXMBMessage_Assistant_CEC_LoadRequest>();
  f.template operator()<CMXMBMessage_Assistant_CEC_LoadResponse>();
  f.template operator()<CMXMBMessage_Assistant_CEC_UnloadRequest>();
  f.template operator()<CMXMBMessage_Assistant_CEC_UnloadResponse>();
  f.template operator()<CMXMBMessage_Assistant_CEC_PowerOnRequest>();
  f.template operator()<CMXMBMessage_Assistant_CEC_PowerOnResponse>();
  f.template operator()<CMXMBMessage_Assistant_CEC_StandByRequest>();
  f.template operator()<CMXMBMessage_Assistant_CEC_StandByResponse>();
  f.template operator()<CMXMessage_Assistant_AudioDeviceUpdateNotification>();
  f.template operator()<CMXMessage_Assistant_AudioQualityNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification>();
  f.template operator()<CMXMBMessage_UpdateCallSessionSummaryRequest>();
  f.template operator()<CMXMBMessage_UpdateCallSessionSummaryResponse>();
  f.template operator()<CMXMBMessage_UploadExceptionMemoryLog>();
  f.template operator()<CMXMessage_Assistant_SIP_LineCallCreatedNotification>();
  f.template operator()<CMXMBMessage_Assistant_SIP_LineCallTerminatedNotification>();
  f.template operator()<CMXMessage_Assistant_SIP_LineCallUpdatedNotification>();
  f.template operator()<CMXMBMessage_Assistant_LineCallMergedNotification>();
  f.template operator()<CMXMBMessage_Assistant_LineCallPickupRequest>();
  f.template operator()<CMXMBMessage_Assistant_LineCallPickupResponse>();
  f.template operator()<CMXMBMessage_Assistant_SIP_MessageUploadMemLog>();
  // The module messages follow the channel messages although their numbers, 20005 and 20006, are
  // the lowest. A callback that relies on rising numbers, for a binary search say, has to sort
  // them first. A new class must be added to this list by hand: leaving it out still compiles.
  f.template operator()<CMXMBMessage_NotifyAfterInit>();
  f.template operator()<CMXMBMessage_NotifyBeforeTerm>();
}
