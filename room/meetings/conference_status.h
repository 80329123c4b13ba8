#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class JPInvitationItemAdapter;
class JPMeetingItemAdapter;
namespace appkit {
class Window;
}
namespace room {
class JRMeetingsHost;
}

// The application-level meeting objects the loader creates: the conference status indicator, the
// join-conference object and the conference window follower. Everything runs on the main thread.

// Follows the engine's call status (0 no meeting, 1 connecting, 2 in a meeting): tells the
// controllers and the phone call-out queue 0.1 s after the last change (a burst gives one push),
// answers the host's question whether the room can join now, and relays webinar role changes.
class JPConferenceStatusIndicator {
 public:
  explicit JPConferenceStatusIndicator(room::JRMeetingsHost& host);
  ~JPConferenceStatusIndicator();
  JPConferenceStatusIndicator(const JPConferenceStatusIndicator&) = delete;
  JPConferenceStatusIndicator& operator=(const JPConferenceStatusIndicator&) = delete;

  // Stops observing and cancels the pending pushes.
  void cleanUp();

  // The engine's call status now.
  uint32_t fetchCallStatus() const;
  bool canJoinByIDNow() const { return fetchCallStatus() == 0; }
  bool isInMeeting() const { return fetchCallStatus() != 0; }
  bool isConnectingToMeeting() const { return fetchCallStatus() == 1; }
  bool isNoMeetingInProgress() const { return fetchCallStatus() != 2; }
  // The last status the engine's status-change notification carried.
  int32_t conferenceStatus() const { return conferenceStatus_; }
  int32_t webinarRoleChangeAction() const { return webinarRoleChangeAction_; }

  void notifyJPCConfStatusUpdated();

 private:
  void onConferenceStatusChanged(int32_t status);
  void onMBRequestConfStatus();
  void onWebinarMeetingRoleChanged(int32_t action);

  room::JRMeetingsHost& host_;
  int32_t conferenceStatus_ = 0;
  int32_t webinarRoleChangeAction_ = 0;
};

// Starts, joins, accepts calls and confirms web joins. While the room is in or entering a meeting it
// makes the conference leave first and keeps the request (the latest one wins), which runs 0.1 s
// after the next conference window has been created.
class JPJoinConfHelper {
 public:
  explicit JPJoinConfHelper(room::JRMeetingsHost& host);
  ~JPJoinConfHelper();
  JPJoinConfHelper(const JPJoinConfHelper&) = delete;
  JPJoinConfHelper& operator=(const JPJoinConfHelper&) = delete;

  void cleanup();
  void reset();

  // Each answers the request's result, or YES when it was kept for later.
  bool startInstantMeeting();
  bool joinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword);
  // The request keeps its own reference to the invitation and the web-join information while it waits.
  bool acceptVideoCall(std::shared_ptr<const JPInvitationItemAdapter> invitation);
  void webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> info, bool join);

  bool needJoin() const { return needJoin_; }
  void setNeedJoin(bool needJoin);

 private:
  bool invokeStartInstantMeeting();
  bool involeJoinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword);
  bool invokeAcceptCall(const JPInvitationItemAdapter* invitation);
  bool invokewebJoin(const JPMeetingItemAdapter* info);
  // Runs now, or (in or entering a meeting) makes the conference leave and keeps the request.
  bool runOrDefer(const std::function<bool()>& request);
  void createInvocation(std::function<bool()> request);
  void onConfInstanceDidCreated();
  void executeInvocation();
  bool isInMeeting() const;

  room::JRMeetingsHost& host_;
  std::function<bool()> invocationJoin_;
  bool needJoin_ = false;
};

// Remembers the current conference window (null when there is none).
class JPConfWindowFollower {
 public:
  JPConfWindowFollower();
  ~JPConfWindowFollower();
  JPConfWindowFollower(const JPConfWindowFollower&) = delete;
  JPConfWindowFollower& operator=(const JPConfWindowFollower&) = delete;

  void cleanup();
  appkit::Window* confWindow() const { return confWindow_; }

 private:
  appkit::Window* confWindow_ = nullptr;
};
