#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/api/conf_api.h"
#include "engine/sim/sim_meetings.h"

namespace engine::sim {

class SimEngine;
struct ScenarioMeeting;

// One participant of the simulated meeting; its node in the conference is its user id.
class SimConfUser : public IKitUser {
 public:
  SimConfUser(uint32_t userId, bool callIn) : userId_(userId), callIn_(callIn) {}
  bool IsPureCallInUser() override { return callIn_; }
  uint32_t GetNodeID() override { return userId_; }

 private:
  uint32_t userId_;
  bool callIn_;
};

// The meeting behind the conference, whose state the host's meeting window keeps
// (host/meeting_model.h): the host-control commands the conference takes act on it, and it reports
// each change, the verdict on a host key among them, as the meeting window reports every change.
// Without one (no meeting window follows the engine) the conference refuses those commands.
class SimConferenceMeeting {
 public:
  virtual ~SimConferenceMeeting() = default;
  // Whether the meeting takes a claim of the host role from the room now.
  virtual bool takesHostClaim() const = 0;
  // Compares the key and reports the verdict (0 accepted, 3036 wrong); an accepted key makes the
  // room host.
  virtual void verifyHostKey(std::string_view hostKey) = 0;
  // The meeting-wide settings a host or co-host changes; false when the room may not.
  virtual bool setWaitingRoomOnEntry(bool on) = 0;
  virtual bool setAttendeesMayUnmute(bool allowed) = 0;
  // The participant on that node answers the host's request to start its video: later. False when
  // the node is not the room's or the host asked nothing.
  virtual bool startVideoLater(uint32_t nodeId) = 0;
  // Whether the room may start its own video: not while the meeting's host keeps it stopped.
  virtual bool canUnmuteMyVideo() const = 0;
  // Whether the room waits for the host to start the meeting, and whether it sits in the meeting's
  // waiting room, whatever put it there (the meeting's own waits, its script, its host).
  virtual bool roomWaitsForHost() const = 0;
  virtual bool roomInWaitingRoom() const = 0;
  // Whether a participant with that user id is in the meeting now (the participants the room's
  // controllers list), and whether it joined by telephone only; nullopt when nobody has that id.
  virtual std::optional<bool> participantByPhone(uint32_t userId) const = 0;
};

// The conference module of the simulated engine: its context, status object, dial tones, the
// participants of the meeting in progress (the room itself, one telephone participant of its own and
// the meeting's people: those the meeting behind the conference holds now, or without one the
// scenario meeting's participants) and the host-control commands, which act on the meeting behind the
// conference (SimConferenceMeeting).
//
// Once a meeting is ready the room may wait for its host (the scenario meeting's
// waitForHostSeconds, with hostInAnotherMeeting) and in its waiting room (waitingRoomSeconds, or the
// script's enterWaitingRoom until admit); the context answers as the meeting behind the conference
// keeps that state, and hands out the meeting as the waiting meeting item during either wait. Without
// a meeting behind it (no meeting window follows the engine) it answers from the scenario meeting's
// times since the meeting became ready.
class SimConference : public IKitConfContext, public IKitConfStatus {
 public:
  static constexpr uint32_t kRoomUserId = 16778240;
  static constexpr uint32_t kPhoneUserId = 16779264;

  explicit SimConference(SimEngine& engine);
  void reset();
  IKitUser* user(uint32_t id);
  // The meeting behind the conference (null: none); its owner clears it before it goes.
  void setMeeting(SimConferenceMeeting* meeting) { meeting_ = meeting; }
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

  // --- Host control (the conference API's commands) ---
  // A claim is taken while a meeting that takes it runs; the verdict on the key follows one
  // service round trip later, unless the room left the meeting first.
  static constexpr int64_t kHostKeyCheckMs = 200;
  bool claimHost(const Kit::CSensitiveString& hostKey);
  bool enableWaitingRoomOnEntry(bool enable);
  // Commands 64 (the node starts its video later), 89 and 90 (attendees may, or may not, unmute
  // themselves); any other command is refused.
  static constexpr int32_t kCmdVideoParticipantUnmuteLate = 64;
  static constexpr int32_t kCmdAllowAttendeesUnmuteThemselves = 89;
  static constexpr int32_t kCmdDisallowAttendeesUnmuteThemselves = 90;
  bool handleCommand(int32_t command, uint32_t nodeId);
  // Whether the meeting in progress lets the room start its video (true without one).
  bool meetingLetsRoomStartVideo() const;

 private:
  bool inMeeting() const;
  // The scenario's entry of the meeting in progress, or null.
  const ScenarioMeeting* meetingInProgress() const;
  // Whether less than seconds have passed since the meeting in progress became ready.
  bool withinSecondsOfReady(int64_t seconds) const;

  // Whether a participant of the meeting in progress has that id, and whether it is on the telephone
  // only (nullopt: nobody has it).
  std::optional<bool> meetingParticipantByPhone(uint32_t id) const;

  // The meeting behind the conference while the conference is in a meeting; null otherwise.
  SimConferenceMeeting* meetingInConference() const;
  // The room's two waits, as the meeting behind the conference keeps them (the scenario's times
  // without one).
  bool roomWaitsForHost() const;
  bool roomInWaitingRoom() const;

  SimEngine& engine_;
  SimConferenceMeeting* meeting_ = nullptr;
  std::map<uint32_t, std::unique_ptr<SimConfUser>> users_;
  // The meeting's people as the conference hands them out, kept so that what it handed stays valid.
  std::map<std::pair<uint32_t, bool>, std::unique_ptr<SimConfUser>> people_;
  SimMeetingItem waiting_;
  bool silentModeCapability_ = false;
};

}  // namespace engine::sim
