#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/api/conf_api.h"
#include "engine/sim/sim_meetings.h"

namespace engine::sim {

class SimEngine;
struct ScenarioMeeting;

// One participant of the simulated meeting.
class SimConfUser : public IKitUser {
 public:
  explicit SimConfUser(bool callIn) : callIn_(callIn) {}
  bool IsPureCallInUser() override { return callIn_; }

 private:
  bool callIn_;
};

// The conference module of the simulated engine: its context, status object, dial tones and the
// participants of the meeting in progress (the room itself and one telephone participant).
//
// Once a meeting is ready the room may wait for its host (the scenario meeting's
// waitForHostSeconds, with hostInAnotherMeeting) and in its waiting room (waitingRoomSeconds); the
// context answers from the time since the meeting became ready, and hands out the meeting as the
// waiting meeting item during either wait.
class SimConference : public IKitConfContext, public IKitConfStatus {
 public:
  static constexpr uint32_t kRoomUserId = 16778240;
  static constexpr uint32_t kPhoneUserId = 16779264;

  explicit SimConference(SimEngine& engine);
  void reset();
  IKitUser* user(uint32_t id);
  void setSilentModeCapability(bool supported) { silentModeCapability_ = supported; }
  bool silentModeCapability() const { return silentModeCapability_; }

  // IKitConfContext
  int64_t GetMeetingNumber() override;
  IMXMeetingItem* GetWaitingMeetingItem() override;
  bool IsInSilentMode() override;
  // IKitConfStatus
  int32_t SendDTMFKey(char16_t key, uint32_t userId) override;
  // Dial tones sent through the audio API (SimAudio::SendDTMF).
  int32_t SendDTMF(uint32_t userId, const Kit::CString& keys);

 private:
  bool inMeeting() const;
  // The scenario's entry of the meeting in progress, or null.
  const ScenarioMeeting* meetingInProgress() const;
  // Whether less than seconds have passed since the meeting in progress became ready.
  bool withinSecondsOfReady(int64_t seconds) const;

  SimEngine& engine_;
  std::map<uint32_t, std::unique_ptr<SimConfUser>> users_;
  SimMeetingItem waiting_;
  bool silentModeCapability_ = false;
};

}  // namespace engine::sim
