#pragma once

// JPConfResponseMsgComposer: fills the bodies of in-meeting responses (MeetingResponseProto) for the
// command composer: the plain result of a request, and the four answers that carry data (a page of
// participants, the meeting's full state, the floating video, the entries of listed participants).
// It neither sends nor keeps the message; every operation answers YES.

#include <cstdint>
#include <vector>

namespace us::dova::virodizazare {
class MeetingResponseProto;
}

class JRCLinkContext;
class JPRoomDataHelper;

class JPConfResponseMsgComposer {
 public:
  using Body = us::dova::virodizazare::MeetingResponseProto;

  explicit JPConfResponseMsgComposer(JRCLinkContext* link);
  virtual ~JPConfResponseMsgComposer();

  // `event` is the request's code; a code the protocol does not declare leaves the code unset.
  bool composeCommonRespose(Body& body, int32_t event, int32_t result);
  // No list while the room waits in the waiting room and the controller knows the waiting room.
  bool composeListParticipantsResponse(Body& body, int32_t startIndex, int32_t count);
  bool composeGetAllMeetingInfosResponse(Body& body);
  bool composeAdjustFloatingVideo(Body& body);
  bool composeMeetingParticipantInfoResponse(Body& body, const std::vector<int32_t>& userIds);
  bool composeShareCameraResponse(Body& body, int32_t result);

 private:
  JPRoomDataHelper* data() const;

  JRCLinkContext* link_;
};
