/*
 * Turns requests into short text lines kept in arrival order, so a test can compare a whole
 * exchange with one list of strings. Each override starts its line with a word or phrase of its
 * own and adds chosen fields; a channel error only raises a counter and leaves no line.
 */
#pragma once

// A message handler of the assistant that writes down each call it receives, with its fields.

#include <string>
#include <vector>

#include "assistant/assistant_message_handler.h"

namespace room::test {

class RecordingAssistantHandler : public IDovaAssistantIPCMessageHandler {
 public:
  void HandleSIPMuteCallRequest(int32_t mute) override { calls.push_back("mute " + std::to_string(mute)); }
  void HandleSIPDTMFRequest(const Kit::CString& callId, const Kit::CString& key) override {
    calls.push_back("dtmf " + callId + " " + key);
  }
  // The unnamed parameters are dropped: a platform "p" with option 5 gives "configuration p 5",
  // whatever the other fields held.
  void HandleSIPCallConfigurationMessage(const Kit::CString& platform, const Kit::CString&, const Kit::CString&,
                                         uint32_t, uint32_t, uint32_t, uint32_t, int64_t featureOption) override {
    calls.push_back("configuration " + platform + " " + std::to_string(featureOption));
  }
  void HandleSIPUpgradeToMeetingRequest(const Kit::CString& callId, int64_t meetingNum, const Kit::CString&) override {
    calls.push_back("upgrade " + callId + " " + std::to_string(meetingNum));
  }
  void HandleCECPowerOnRequest() override { calls.push_back("cec power on"); }
  void HandleChannelError() override { ++channelErrors; }

  std::vector<std::string> calls;
  int channelErrors = 0;
};

}  // namespace room::test
