// The simulated engine's conference events: joins that fail with a code, and meetings that the
// meeting service ends for the room (the host ended them or removed the room, or a time limit ran
// out).
#include <algorithm>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// The failure of a join into a meeting the host removed the room from.
constexpr int32_t kFailRemovedByHost = 61;

}  // namespace

void SimEngine::failNextJoin(int32_t code, int32_t errorNumber, int32_t maxParticipantCount) {
  LOG_INFO_LINE << "[SimEngine] the next join fails with " << code;
  nextJoinFailure_ = JoinFailure{code, errorNumber, maxParticipantCount};
}

std::optional<SimEngine::JoinFailure> SimEngine::takeJoinFailure(int64_t meetingNumber) {
  if (nextJoinFailure_) {
    std::optional<JoinFailure> failure = nextJoinFailure_;
    nextJoinFailure_.reset();
    return failure;
  }
  if (removedFrom_.count(meetingNumber)) return JoinFailure{kFailRemovedByHost, 0, 0};
  const auto& meetings = scenario_.meetings;
  auto it = std::find_if(meetings.begin(), meetings.end(), [&](const auto& m) { return m.number == meetingNumber; });
  if (it != meetings.end() && it->joinFailure) {
    return JoinFailure{it->joinFailure->code, it->joinFailure->errorNumber, it->joinFailure->maxParticipantCount};
  }
  return std::nullopt;
}

void SimEngine::failJoin(const JoinFailure& failure) {
  LOG_INFO_LINE << "[SimEngine] joining failed with " << failure.code;
  ++joinGeneration_;
  record_.callStatus = 0;
  record_.activeMeetingNumber = 0;
  if (deviceSink_) deviceSink_->OnConfFail(failure.code, failure.errorNumber, failure.maxParticipantCount);
  if (sink_) sink_->SinkAppEvent(kEventCallStatusChange, 0);
  // The conference that was joining closes.
  if (conferenceFollower_) conferenceFollower_(0);
}

std::optional<int32_t> SimEngine::endWhileJoiningFor(int64_t meetingNumber) const {
  const auto& meetings = scenario_.meetings;
  auto it = std::find_if(meetings.begin(), meetings.end(), [&](const auto& m) { return m.number == meetingNumber; });
  return it == meetings.end() ? std::nullopt : it->endWhileJoining;
}

void SimEngine::endJoin(int64_t meetingNumber, int32_t reason) {
  LOG_INFO_LINE << "[SimEngine] the meeting service ends meeting " << meetingNumber
                << " while the room is still joining it, reason " << reason;
  if (reason == kConferenceRemovedByHost) removedFrom_.insert(meetingNumber);
  if (deviceSink_) deviceSink_->OnConfEnd(reason);
  conferenceEndReason_ = reason;
  leaveMeeting();
  conferenceEndReason_ = 0;
}

// The service's end reaches the room as a real conference sends it: first the end report, while the
// meeting is still there (the room reads the meeting's id for its usage event), then the conference
// closes as a leave does, its follower knowing why.
bool SimEngine::endMeetingForRoom(int32_t reason) {
  if (record_.callStatus != 2) return false;
  LOG_INFO_LINE << "[SimEngine] the meeting service ends the meeting for the room, reason " << reason;
  const uint64_t generation = joinGeneration_;
  const int64_t meeting = record_.activeMeetingNumber;
  runLater(0, [this, reason, generation, meeting] {
    if (generation != joinGeneration_ || record_.callStatus != 2) return;  // the room left first
    if (reason == kConferenceRemovedByHost) removedFrom_.insert(meeting);
    if (deviceSink_) deviceSink_->OnConfEnd(reason);
    conferenceEndReason_ = reason;
    leaveMeeting();
    conferenceEndReason_ = 0;
  });
  return true;
}

bool SimEngine::endMeetingByHost() { return endMeetingForRoom(kConferenceEndedByHost); }

bool SimEngine::removeRoomByHost() { return endMeetingForRoom(kConferenceRemovedByHost); }

}  // namespace engine::sim
