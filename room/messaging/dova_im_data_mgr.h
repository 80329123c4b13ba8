#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/messaging/dova_im_data_helper.h"
#include "room/messaging/im_ui_event.h"

class JMBuddyAdapter;
class JMBuddyGroupAdapter;
class JMIMMsgSinkWrapper;
class JRIMContactUpdateHelper;
class JRInitiativeIMHandler;
namespace platform {
struct Notification;
}
namespace room {
class JRMessagingHost;
}

// The room's messaging data manager: owns the messenger sink's owner, the contact-update facade and
// the dynamic contact-list handler; registers the messenger sink at every login notification
// ("Noti_Login_MX"); looks contacts and groups up; calls and invites contacts; and keeps the room's
// own presence busy or not.
//
//   JMDovaIMDataMgr manager(host, [&hub] { return hub.imUIHelper(); });
//   ...
//   manager.cleanUp();   // before it is destroyed
//
// Main thread only.
class JMDovaIMDataMgr {
 public:
  using Buddy = std::shared_ptr<JMBuddyAdapter>;
  using Group = std::shared_ptr<JMBuddyGroupAdapter>;

  JMDovaIMDataMgr(room::JRMessagingHost& host, JMIMUIEvent::Finder findUIHelper);
  ~JMDovaIMDataMgr();
  JMDovaIMDataMgr(const JMDovaIMDataMgr&) = delete;
  JMDovaIMDataMgr& operator=(const JMDovaIMDataMgr&) = delete;

  void cleanUp();
  void onLogInIMNotification(const platform::Notification& notification);
  void onLogoutFinishedNotification();

  JMIMMsgSinkWrapper* imSinkWrapper() const { return imSinkWrapper_.get(); }
  JRIMContactUpdateHelper* contactUpdateHelper() const { return contactUpdateHelper_.get(); }
  JRInitiativeIMHandler* initiativeImHandler() const { return initiativeImHandler_.get(); }

  // ---- Look-ups ----
  std::optional<std::string> getMySelfJid() const;
  Buddy getMySelf() const;
  // None for an empty JID, without asking the messenger.
  Buddy getUserByJid(const std::string& jid) const;
  int32_t getUserGroupCount() const;
  Group getUserGroupAt(int32_t index) const;
  Group getUserGroupByID(const std::string& groupId) const;
  std::optional<std::vector<Group>> getUserGroupsArray() const;
  // Whether a meeting invitation from this JID may be answered by itself: the sender is one of the
  // room's contacts or has an account in the room account's own domain.
  bool isTrustedInviter(const std::string& jid) const;

  // ---- Calls and invitations ----
  void startVideoWithUserById(const std::optional<std::string>& jid);
  void startScreenShareWithUserById(const std::optional<std::string>& jid);
  // False when there is nobody to meet or the meeting did not start.
  bool startMeetingWithJIDArray(const std::vector<std::string>& jids, bool hasVideo);

  // ---- The room's own presence ----
  void notifyOnConfReady();
  void notifyOnSipCallEstablished();
  void notifyOnDirazarConnected();
  void notifyOnConfLeave();
  void notifyOnSipCallTerminated();
  void notifyOnDirazarDisconnected();
  void updatePresenceToBusy() { setPresence(2); }
  void updatePresenceToNotBusy() { setPresence(3); }

 private:
  void setPresence(int32_t presence);
  bool engineInMeeting() const;

  room::JRMessagingHost& host_;
  JMDovaIMDataHelper directory_;
  std::unique_ptr<JMIMMsgSinkWrapper> imSinkWrapper_;
  std::unique_ptr<JRIMContactUpdateHelper> contactUpdateHelper_;
  std::unique_ptr<JRInitiativeIMHandler> initiativeImHandler_;
};
