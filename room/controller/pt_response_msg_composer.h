#pragma once

// JPPTResponseMsgComposer: fills the body of every room-level response the room sends: the
// init-connect response with the room's state snapshots, the common acknowledgement, the device-test
// result, the screen-arrangement result and the SIP-call result. It only fills a message its caller
// owns; the command composer sends it when the answer is YES.

#include <cstdint>

namespace us::dova::virodizazare {
class JRFeatureListInfo;
class PTResponseProto;
}  // namespace us::dova::virodizazare

class JRCLinkContext;

class JPPTResponseMsgComposer {
 public:
  explicit JPPTResponseMsgComposer(JRCLinkContext* link);
  virtual ~JPPTResponseMsgComposer();

  // The init-connect answer; NO (nothing to send) when the meeting list, the device settings, the
  // generic settings or, in a meeting, the in-meeting snapshot cannot be built.
  bool composeInitConnectRespose(us::dova::virodizazare::PTResponseProto& response);
  bool composeCommonRespose(us::dova::virodizazare::PTResponseProto& response, int32_t eventType, int32_t result);
  bool composeTestDeviceRespose(us::dova::virodizazare::PTResponseProto& response, int32_t deviceType, int32_t result,
                                bool isStop);
  bool composeAdjustScreensRespose(us::dova::virodizazare::PTResponseProto& response, int32_t curScreen,
                                   int32_t screenPos, int32_t quantity);
  bool composeSIPCallRespose(us::dova::virodizazare::PTResponseProto& response, int32_t reqType, int32_t result);

  // The room's fixed capability list: fields 1 to 31 present, 1 false and the rest true, 32 absent.
  static void fillRoomFeatureList(us::dova::virodizazare::JRFeatureListInfo& list);

 private:
  JRCLinkContext* link_;
};
