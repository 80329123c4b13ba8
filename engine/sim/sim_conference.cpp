#include "engine/sim/sim_conference.h"

#include "engine/sim/sim_engine.h"

namespace engine::sim {

SimConference::SimConference(SimEngine& engine) : engine_(engine) {
  users_[kRoomUserId] = std::make_unique<SimConfUser>(false);
  users_[kPhoneUserId] = std::make_unique<SimConfUser>(true);
}

bool SimConference::inMeeting() const { return engine_.record().callStatus == 2; }

IKitUser* SimConference::user(uint32_t id) {
  if (!inMeeting()) return nullptr;
  auto it = users_.find(id);
  return it == users_.end() ? nullptr : it->second.get();
}

int64_t SimConference::GetMeetingNumber() { return inMeeting() ? engine_.record().activeMeetingNumber : 0; }

int32_t SimConference::SendDTMFKey(char16_t key, uint32_t userId) {
  if (!inMeeting() || users_.find(userId) == users_.end() || key == 0) return 0;
  engine_.record_.dtmfSent.emplace_back(userId, std::string(1, static_cast<char>(key)));
  return 1;
}

int32_t SimConference::SendDTMF(uint32_t userId, const Kit::CString& keys) {
  if (!inMeeting() || users_.find(userId) == users_.end() || keys.empty()) return 0;
  engine_.record_.dtmfSent.emplace_back(userId, keys);
  return 1;
}

}  // namespace engine::sim
