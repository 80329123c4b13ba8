#pragma once

// The far end of the stand-in SIP call module's line, as the host plays it from its scenario: what a
// SIP network would do to the line by itself, that no request of the host causes. The host serves a
// channel of its own for it, named after the assistant's process id (GenChannelName(kChannelPrefix,
// pid), in the same channel folder as the assistant's channel, accepting that process only); the
// module loaded in the assistant dials it and raises each message it receives as the events of its
// sink:
//
//   FarEndNewTransfer  the far end of the call in progress hands the room over to another party
//                      (OnCallNewTransfer, with a new call id for the same call)
//   FarEndLineCall     a call of the room's shared line was created, updated, ended, or merged into
//                      another (OnLineCallCreated, OnLineCallUpdated, OnLineCallTerminated,
//                      OnLineCallMerged); RoomCall 1 marks the shared line's record of the room's own
//                      call in progress, which the module names by its local call id
//   FarEndLineReport   the line fails by itself: Kind "remoteOperationFailed", the far end refused an
//                      operation on the call CallID (the established call when empty) for Reason
//                      (OnCallOperationFail); Kind "audioDeviceFailed", the line lost its audio
//                      device for Reason (OnAudioDeviceFail)
//
// Messages only go from the host to the module; the module answers nothing on this channel.

#include <cstdint>

#include "platform/commonkit/archive.h"

namespace sip_far_end {

inline constexpr const char* kChannelPrefix = "com.dova.ipc.sipfarend_";

// The kinds of FarEndLineCall, as the scenario names them.
inline constexpr const char* kLineCallKinds[] = {"created", "updated", "terminated", "merged"};
// The kinds of FarEndLineReport, as the scenario's line reports name them.
inline constexpr const char* kOperationFailed = "remoteOperationFailed";
inline constexpr const char* kAudioDeviceFailed = "audioDeviceFailed";

class FarEndNewTransfer
    : public Kit::Archive::KitMessageTemplate<FarEndNewTransfer, Kit::CString, Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 1;
  static constexpr const char* kPackage = "com.dova.app.sipfarend.newtransfer";
  FarEndNewTransfer() : KitMessageTemplate(kPackage, kNumber, {"CallerID", "PeerName", "TransferReason"}) {}
  Kit::CString& CallerID() { return get<0>(); }
  Kit::CString& PeerName() { return get<1>(); }
  int32_t& TransferReason() { return get<2>(); }
};

class FarEndLineCall
    : public Kit::Archive::KitMessageTemplate<FarEndLineCall, Kit::CString, Kit::CString, uint32_t, Kit::CString,
                                              Kit::CString, Kit::CString, Kit::CString, uint32_t, uint32_t,
                                              Kit::CString> {
 public:
  static constexpr int32_t kNumber = 2;
  static constexpr const char* kPackage = "com.dova.app.sipfarend.linecall";
  FarEndLineCall()
      : KitMessageTemplate(kPackage, kNumber,
                           {"Kind", "LineCallId", "RoomCall", "PeerName", "PeerNumber", "OwnerName", "OwnerNumber",
                            "Status", "Action", "DstLineCallId"}) {}
  Kit::CString& Kind() { return get<0>(); }
  Kit::CString& LineCallId() { return get<1>(); }
  uint32_t& RoomCall() { return get<2>(); }
  Kit::CString& PeerName() { return get<3>(); }
  Kit::CString& PeerNumber() { return get<4>(); }
  Kit::CString& OwnerName() { return get<5>(); }
  Kit::CString& OwnerNumber() { return get<6>(); }
  uint32_t& Status() { return get<7>(); }
  uint32_t& Action() { return get<8>(); }
  Kit::CString& DstLineCallId() { return get<9>(); }
};
class FarEndLineReport
    : public Kit::Archive::KitMessageTemplate<FarEndLineReport, Kit::CString, Kit::CString, int32_t> {
 public:
  static constexpr int32_t kNumber = 3;
  static constexpr const char* kPackage = "com.dova.app.sipfarend.linereport";
  FarEndLineReport() : KitMessageTemplate(kPackage, kNumber, {"Kind", "CallID", "Reason"}) {}
  Kit::CString& Kind() { return get<0>(); }
  Kit::CString& CallID() { return get<1>(); }
  int32_t& Reason() { return get<2>(); }
};


}  // namespace sip_far_end
