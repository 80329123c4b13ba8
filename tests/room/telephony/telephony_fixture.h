#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "room/telephony/telephony_host.h"

namespace room::test {

// The rest of the room as telephony sees it: answers a test sets, and a record of what telephony
// told the controllers and the meeting starter.
class RecordingTelephonyHost : public room::JRTelephonyHost {
 public:
  JRSIPCallEvents* sipCallHelper() const override { return phone; }
  bool isMeetingInProgress() const override { return inMeeting; }
  int32_t conferenceStatus() const override { return confStatus; }
  void notifyStart3rdPartyCallByController() override { ++outsideCallsStarted; }
  void notifyH323CalloutStatus(int32_t status) override { statuses.push_back(status); }
  void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) override {
    userInfos.emplace_back(userId, userName);
  }

  JRSIPCallEvents* phone = nullptr;
  bool inMeeting = false;
  int32_t confStatus = 0;
  int outsideCallsStarted = 0;
  std::vector<int32_t> statuses;
  std::vector<std::pair<uint32_t, std::string>> userInfos;
};

}  // namespace room::test
