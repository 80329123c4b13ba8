#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/api/conf_api.h"

namespace engine::sim {

class SimEngine;

// One participant of the simulated meeting.
class SimConfUser : public IKitUser {
 public:
  explicit SimConfUser(bool callIn) : callIn_(callIn) {}
  bool IsPureCallInUser() override { return callIn_; }

 private:
  bool callIn_;
};

// The conference module of the simulated engine: its context, status object, audio API and the
// participants of the meeting in progress (the room itself and one telephone participant).
class SimConference : public IKitConfContext, public IKitConfStatus, public IKitAudioAPI {
 public:
  static constexpr uint32_t kRoomUserId = 16778240;
  static constexpr uint32_t kPhoneUserId = 16779264;

  explicit SimConference(SimEngine& engine);
  IKitUser* user(uint32_t id);

  int64_t GetMeetingNumber() override;
  int32_t SendDTMFKey(char16_t key, uint32_t userId) override;
  int32_t SendDTMF(uint32_t userId, const Kit::CString& keys) override;

 private:
  bool inMeeting() const;
  SimEngine& engine_;
  std::map<uint32_t, std::unique_ptr<SimConfUser>> users_;
};

}  // namespace engine::sim
