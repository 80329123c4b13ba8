#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include "room/core/room_events.h"

class JRMeetingWaitingViewController;
namespace room {
class JRConferenceEventsHost;
}

// The hub's meetingWaitingHelpler: the waiting window over the main television while the room waits
// for its host, to start the meeting (type 1), to end another meeting first (type 2) or to admit the
// room from the waiting room (type 3). The host's meeting window reports its waiting prompts through
// the room's conference-data object, which passes them here. At most one waiting window exists:
// every show hides the previous one first. A window that goes fades out and is released once its
// fade has ended. Main thread only.
class JRMeetingWaitingHelper final : public room::JRConferenceReadyObserver,
                                     public room::JRScreenLayoutObserver,
                                     public room::JRMainScreenButtonsObserver {
 public:
  explicit JRMeetingWaitingHelper(room::JRConferenceEventsHost& host);
  ~JRMeetingWaitingHelper();
  JRMeetingWaitingHelper(const JRMeetingWaitingHelper&) = delete;
  JRMeetingWaitingHelper& operator=(const JRMeetingWaitingHelper&) = delete;

  // Prompt type 0 of the meeting window: the host has not started the meeting (or, when the host is
  // in another meeting, has not ended that one).
  void showWaitingForHostStart(bool show);
  // Prompt type 1: the room waits in the waiting room. Silent mode changes with it.
  void showWaitingForHostAdmit(bool show);
  void showWaitingForHostEndAnother(bool show);
  // Shows the window of the type for the meeting the conference waits for; shows none (and keeps
  // viewType 0) when the meeting's details cannot be read.
  void showWaitingView(int32_t type);
  void hideWaitingView();
  void notifyOnConfReady() override;
  void relayoutForScreenChange() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void cleanup();

  // 0 none, otherwise the type of the window shown.
  int32_t viewType() const { return viewType_; }
  JRMeetingWaitingViewController* waitingViewController() const { return waitingViewController_.get(); }

 private:
  // A wait ends: its window goes and the main television decides its code view again.
  void endWait();
  void releaseFadedWindows();

  room::JRConferenceEventsHost& host_;
  std::unique_ptr<JRMeetingWaitingViewController> waitingViewController_;
  // Windows fading out after a hide; released when their fade has ended.
  std::vector<std::unique_ptr<JRMeetingWaitingViewController>> fading_;
  int32_t viewType_ = 0;
};
