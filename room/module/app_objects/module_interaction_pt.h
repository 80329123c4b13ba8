#pragma once

namespace platform {
struct Notification;
}

// Answers the host's dock menu (join by meeting ID, reopen) and the conference's request to quit.
// It observes the three notifications from creation until cleanUp() or its release.
class JPModuleInteractionPT {
 public:
  JPModuleInteractionPT();
  ~JPModuleInteractionPT();
  JPModuleInteractionPT(const JPModuleInteractionPT&) = delete;
  JPModuleInteractionPT& operator=(const JPModuleInteractionPT&) = delete;

  void cleanUp();
  void onNotificationJoinByID(const platform::Notification& n);
  void onNotificationhandleReopen(const platform::Notification& n);
  void onNotificationForcePTQuitting(const platform::Notification& n);
};
