#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"
#include "room/messaging/im_ui_events.h"

class JMDovaIMDataMgr;
namespace room {
class JRMessagingHost;
}

// The room's IM logic: turns the messenger's connection and contact events into controller
// notifications and contact-list refreshes, and signs the room out when another sign-in of its
// account takes the messenger session over (a kick-out). During a meeting that sign-out waits until
// the conference has been left.
//
// Contact-list changes are debounced: a change 4 s or more after the last refresh refreshes at once,
// a nearer one 2 s later (each change replacing the pending refresh). Seconds are counted on the
// monotonic clock. Main thread only.
class JMIMUIHelper : public JMIMUIEvents, public room::JRSignOutObserver {
 public:
  // The IM manager is found afresh for every event (the hub's dovaIMDataMgr); without one the
  // contact events are dropped.
  using ManagerFinder = std::function<JMDovaIMDataMgr*()>;
  JMIMUIHelper(room::JRMessagingHost& host, ManagerFinder findManager);
  ~JMIMUIHelper() override;

  void cleanup();

  // ---- Messenger events ----
  void onDataReady() {}
  void onBeginConnect() override;
  void onConnectRetrurn(int32_t error) override;
  void onMyPresenceChangedWithPrescent(int32_t presence, const std::optional<std::string>& customMessage) override;
  void updateUserList() override;
  void updateUserByJid(const std::string& jid) override;
  void onSearchResultReturn(const std::string& key, int32_t result) override;
  void onIMDisconnected();
  void onIMConnStreamError();
  void onIMKickOutByOtherLogin();
  void onSignOutForIMKickOut();

  // ---- The room ----
  void notifyOnConfLeave();
  void onDovaBoxLogoutFinshed() override;

  bool isReceiveKickOutInMeeting() const { return isReceiveKickOutInMeeting_; }

 private:
  void updateUserListAction();

  room::JRMessagingHost& host_;
  JMDovaIMDataMgr* manager() const { return findManager_ ? findManager_() : nullptr; }

  ManagerFinder findManager_;
  bool isReceiveKickOutInMeeting_ = false;
  std::optional<platform::Duration> lastUserListUpdate_;
  platform::TimerHandle pendingUpdate_;
};
