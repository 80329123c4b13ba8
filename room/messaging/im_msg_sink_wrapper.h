#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/messaging/im_ui_event.h"

class JMIMMessageSink;
class JPInvitationItemAdapter;

// The owner of the room's messenger sink. It makes the sink and the relay to the room's IM logic in
// init(), registers the sink with the messenger when the IM manager says so (at each sign-in),
// logs the events the sink hands it and passes the connection, contact-list, contact and search
// events on through the relay. Call invitations and cancelled calls from contacts are posted as
// kNoti_IMCmd_Invitation and kNoti_IMCmd_CallCancelled, with the invitation under "param".
//
//   JMIMMsgSinkWrapper wrapper([&hub] { return hub.imUIHelper(); });
//   wrapper.init();
//   wrapper.registerUISink();   // on each sign-in
//   wrapper.cleanup();          // destroys the sink, which unregisters it
//
// Main thread only.
class JMIMMsgSinkWrapper {
 public:
  explicit JMIMMsgSinkWrapper(JMIMUIEvent::Finder findUIHelper);
  ~JMIMMsgSinkWrapper();
  JMIMMsgSinkWrapper(const JMIMMsgSinkWrapper&) = delete;
  JMIMMsgSinkWrapper& operator=(const JMIMMsgSinkWrapper&) = delete;

  void init();
  void cleanup();
  JMIMMessageSink* getIMSink() const { return sink_.get(); }
  void registerUISink();
  void unregisterUISink();

  // ---- Events from the sink ----
  void onDataReady();
  void onBeginConnect();
  void onConnectRetrurn(int32_t error);
  // The room's own presence changed: the IM logic tells the controllers.
  void onMyPresenceChangedWithPrescent(int32_t presence, const std::string& customMessage);
  void onBuddyListUpdated();
  void onBuddyInfoUpdated(const std::string& jid);
  void onBuddyPresenceChanged(const std::string& jid);
  void onBatchBuddyPresenceChanged(const std::vector<std::string>& jids);
  void onSearchBuddyByKey(const std::string& key, int32_t result);
  void notifySubscribeRequest(const std::string& jid, const std::string& message);
  void onDeleteGroup(int32_t result, const std::string& owner, const std::string& groupId, int64_t time);
  void onGroupInfoChangedWithId(const std::optional<std::string>& groupId);
  void onChatSessionListUpdated();
  void onChatSessionUpdatedWithId(const std::string& sessionId);
  void onJIDUpdated();
  void onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, int32_t result);
  void onFileDownloadedConfirm(const std::string& sessionId, const std::string& messageId, int32_t result);
  void onPreviewPicFileDownloadedConfirm(const std::string& sessionId, const std::string& messageId, int32_t result);
  void onMessageRecieved(const std::string& sessionId, const std::string& senderId, const std::string& messageId);
  void onInputStateChanged(const std::string& jid, int32_t status);
  void onCallReceived(const std::string& text, const std::string& senderId,
                      const std::shared_ptr<JPInvitationItemAdapter>& invitation);
  void notifyCallCancelled(const std::shared_ptr<JPInvitationItemAdapter>& invitation);

 private:
  JMIMUIEvent::Finder findUIHelper_;
  std::unique_ptr<JMIMMessageSink> sink_;
  std::unique_ptr<JMIMUIEvent> uiEvent_;
};
