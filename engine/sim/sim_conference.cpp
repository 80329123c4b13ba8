/*
 * Answers the room's questions about the meeting it is in and takes its dial tones and host
 * commands. Nearly everything first asks whether the engine's call status is 2. Participants and
 * waits then come from the meeting behind the conference when one is set, and otherwise from the
 * scenario's entry with the active meeting number. Host commands have no such fallback and are
 * refused without a meeting behind the conference.
 */
#include "engine/sim/sim_conference.h"

#include <algorithm>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

SimConference::SimConference(SimEngine& engine) : engine_(engine) {
  users_[kRoomUserId] = std::make_unique<SimConfUser>(kRoomUserId, false);
  users_[kPhoneUserId] = std::make_unique<SimConfUser>(kPhoneUserId, true);
}

void SimConference::reset() {
  // The participant objects and meeting_ are left alone, so pointers handed out by user() survive
  // a reset.
  waiting_ = SimMeetingItem{};
  silentModeCapability_ = false;
}

bool SimConference::inMeeting() const { return engine_.record().callStatus == 2; }

IKitUser* SimConference::user(uint32_t id) {
  if (!inMeeting()) return nullptr;
  auto it = users_.find(id);
  // The two built-in ids are looked up first, so they win over a meeting participant with the same
  // id.
  if (it != users_.end()) return it->second.get();
  const std::optional<bool> byPhone = meetingParticipantByPhone(id);
  if (!byPhone) return nullptr;
  // The telephone flag is part of the key because a SimConfUser cannot change it. If id 5 is first
  // seen on a computer and later by telephone, a second object is made and the first pointer stays
  // valid.
  std::unique_ptr<SimConfUser>& person = people_[{id, *byPhone}];
  if (!person) person = std::make_unique<SimConfUser>(id, *byPhone);
  return person.get();
}

std::optional<bool> SimConference::meetingParticipantByPhone(uint32_t id) const {
  // The answer of the meeting behind the conference is final: an id it does not know is not looked
  // up in the scenario.
  if (const SimConferenceMeeting* meeting = meetingInConference()) return meeting->participantByPhone(id);
  const ScenarioMeeting* listed = meetingInProgress();
  if (!listed || id == 0) return std::nullopt;
  for (const auto& p : listed->participants) {
    if (p.userId != 0 && static_cast<uint32_t>(p.userId) == id) return p.callIn;
  }
  return std::nullopt;
}

int64_t SimConference::GetMeetingNumber() { return inMeeting() ? engine_.record().activeMeetingNumber : 0; }

const ScenarioMeeting* SimConference::meetingInProgress() const {
  if (!inMeeting()) return nullptr;
  const auto& meetings = engine_.scenario().meetings;
  const int64_t number = engine_.record().activeMeetingNumber;
  auto it = std::find_if(meetings.begin(), meetings.end(), [&](const auto& m) { return m.number == number; });
  return it == meetings.end() ? nullptr : &*it;
}

bool SimConference::withinSecondsOfReady(int64_t seconds) const {
  // The limit itself is outside: for 30 seconds this holds at 29.9 and no longer at 30. Both waits
  // count from the same moment, so a host wait of 10 and a waiting room of 30 overlap for 10
  // seconds, and the waiting room then lasts 20 more.
  return platform::clock().monotonic() - engine_.readyAt_ < std::chrono::seconds(seconds);
}

// The room waits for the meeting while its host has not started it and while it sits in the
// meeting's waiting room; the waiting item is the meeting it waits for.
bool SimConference::roomWaitsForHost() const {
  if (const SimConferenceMeeting* meeting = meetingInConference()) return meeting->roomWaitsForHost();
  const ScenarioMeeting* listed = meetingInProgress();
  return listed && listed->waitForHostSeconds && withinSecondsOfReady(*listed->waitForHostSeconds);
}

bool SimConference::roomInWaitingRoom() const {
  if (const SimConferenceMeeting* meeting = meetingInConference()) return meeting->roomInWaitingRoom();
  const ScenarioMeeting* listed = meetingInProgress();
  return listed && listed->waitingRoomSeconds && withinSecondsOfReady(*listed->waitingRoomSeconds);
}

IMXMeetingItem* SimConference::GetWaitingMeetingItem() {
  if (!inMeeting() || !engine_.activeItem_ || (!roomWaitsForHost() && !roomInWaitingRoom())) return nullptr;
  const ScenarioMeeting* listed = meetingInProgress();
  if (listed && listed->noWaitingItem) {
    LOG_INFO_LINE << "[SimEngine] the waiting meeting's details did not reach the room: no waiting item";
    return nullptr;
  }
  // A copy, so that the flag set below does not touch the engine's active item. The caller gets a
  // pointer to this one member, which the next successful call overwrites.
  waiting_ = *engine_.activeItem_;
  waiting_.multiMeetingInProgress = listed && listed->hostInAnotherMeeting;
  return &waiting_;
}

// Waiting for the host to start the meeting does not count as silent mode; sitting in the waiting
// room does.
bool SimConference::IsInSilentMode() { return roomInWaitingRoom(); }

int32_t SimConference::SendDTMFKey(char16_t key, uint32_t userId) {
  // An unknown user also covers being outside a meeting, since user() then finds nobody.
  if (!user(userId) || key == 0) return 0;
  engine_.record_.dtmfSent.emplace_back(userId, std::string(1, static_cast<char>(key)));
  return 1;
}

int32_t SimConference::SendDTMF(uint32_t userId, const Kit::CString& keys) {
  if (!user(userId) || keys.empty()) return 0;
  engine_.record_.dtmfSent.emplace_back(userId, keys);
  return 1;
}

// --- Host control ---

SimConferenceMeeting* SimConference::meetingInConference() const { return inMeeting() ? meeting_ : nullptr; }

bool SimConference::claimHost(const Kit::CSensitiveString& hostKey) {
  SimConferenceMeeting* meeting = meetingInConference();
  if (!meeting || hostKey.empty() || !meeting->takesHostClaim()) {
    LOG_INFO_LINE << "[SimEngine] a claim of the host role is refused";
    return false;
  }
  LOG_INFO_LINE << "[SimEngine] a claim of the host role goes to the meeting service";
  // The verdict belongs to this meeting: a room that left (or joined another) hears none.
  const uint64_t generation = engine_.joinGeneration_;
  // The key is captured by value because the caller's reference may be gone when the check runs.
  // The true returned below means that the claim was taken, not that the key was right.
  engine_.runLater(kHostKeyCheckMs, [this, generation, key = hostKey] {
    if (generation != engine_.joinGeneration_) return;
    // Looked up again, since the meeting may have been cleared or replaced during the delay.
    if (SimConferenceMeeting* now = meetingInConference()) now->verifyHostKey(key.view());
  });
  return true;
}

bool SimConference::meetingLetsRoomStartVideo() const {
  const SimConferenceMeeting* meeting = meetingInConference();
  return !meeting || meeting->canUnmuteMyVideo();
}

bool SimConference::enableWaitingRoomOnEntry(bool enable) {
  SimConferenceMeeting* meeting = meetingInConference();
  return meeting && meeting->setWaitingRoomOnEntry(enable);
}

bool SimConference::handleCommand(int32_t command, uint32_t nodeId) {
  SimConferenceMeeting* meeting = meetingInConference();
  LOG_INFO_LINE << "[SimEngine] conference command " << command << " for node " << nodeId
                << (meeting ? "" : " without a meeting");
  if (!meeting) return false;
  switch (command) {
    case kCmdVideoParticipantUnmuteLate:
      return meeting->startVideoLater(nodeId);
    case kCmdAllowAttendeesUnmuteThemselves:
    case kCmdDisallowAttendeesUnmuteThemselves:
      // Both commands share this call: 89 passes true and 90 passes false, and the node id plays
      // no part.
      return meeting->setAttendeesMayUnmute(command == kCmdAllowAttendeesUnmuteThemselves);
    default:
      return false;
  }
}

}  // namespace engine::sim
