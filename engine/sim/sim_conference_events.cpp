// The simulated engine's conference events: joins that fail with a code, and meetings that end for
// the room because the host ended them or removed the room.
#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// End reasons of the conference.
constexpr int32_t kEndRemovedByHost = 1;
constexpr int32_t kEndByHost = 2;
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

bool SimEngine::endMeetingForRoom(int32_t reason) {
  if (record_.callStatus != 2) return false;
  LOG_INFO_LINE << "[SimEngine] the meeting ended for the room, reason " << reason;
  // The conference tells of the end before the call status goes back to none.
  schedule(0, [this, reason](IMXPTAppSink&) {
    if (deviceSink_) deviceSink_->OnConfEnd(reason);
  });
  leaveMeeting();
  return true;
}

bool SimEngine::endMeetingByHost() { return endMeetingForRoom(kEndByHost); }

bool SimEngine::removeRoomByHost() {
  const int64_t meeting = record_.activeMeetingNumber;
  if (!endMeetingForRoom(kEndRemovedByHost)) return false;
  removedFrom_.insert(meeting);
  return true;
}

}  // namespace engine::sim
