#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDovaChatSession;
class JMBuddyAdapter;
class JMMessageAdapter;
class JMSessionGroupAdapter;

// A chat session of the messenger, held by its id: every operation looks the live session up again,
// so the model follows the session. A session the messenger no longer has answers none, 0, NO or
// nothing.
class JMMessageSessionAdapter {
 public:
  static std::shared_ptr<JMMessageSessionAdapter> initWithMessageSession(IDovaChatSession* session);

  // The live session, or null.
  IDovaChatSession* getPSession() const;
  const std::optional<std::string>& getSessionID() const { return m_sID; }
  int32_t getSessionType() const { return m_sType; }
  bool isGroup() const;
  std::shared_ptr<JMBuddyAdapter> getSessionBuddy() const;
  std::shared_ptr<JMSessionGroupAdapter> getSessionGroup() const;
  // The contact's screen name, or the group's name, or its members' names joined by ", ".
  std::optional<std::string> getSessionTitle() const;
  std::shared_ptr<JMMessageAdapter> getLastMessage() const;
  uint32_t getMessageCount() const;
  uint32_t getUnreadMessageCount() const;
  bool hasMoreMessages() const;
  void cleanUnreadMessageCount() const;
  // Up to count messages from the start or from start, each marked read, with a time separator
  // before the first and before each message more than 300 s after the last separator; none when
  // the session gives none.
  std::optional<std::vector<std::shared_ptr<JMMessageAdapter>>> getMessages(uint32_t count) const;
  std::optional<std::vector<std::shared_ptr<JMMessageAdapter>>> getMessagesFrom(uint32_t start, uint32_t count) const;
  // The message; a missing sender name is looked up by the sender's JID.
  std::shared_ptr<JMMessageAdapter> getMessageByID(const std::string& messageId) const;
  // The screen name of the contact with that JID; "" when it has none, none when it is unknown.
  std::optional<std::string> getSenderNameByJID(const std::string& jid) const;
  bool deleteMessage(const std::string& messageId) const;
  bool checkAutoDownloadForMessage(const std::string& messageId) const;
  bool downloadFileForMessage(const std::string& messageId, const std::string& path) const;
  bool resendPendingMessage(const std::string& messageId) const;
  void setMessageAsRead(const std::string& messageId) const;
  void setMessage(const std::string& messageId, bool isRead) const;
  void setMsgAsPlayed(const std::string& messageId) const;
  // The contact (or the first group member) with that phone number.
  std::shared_ptr<JMBuddyAdapter> getBuddyByPhoneNumber(const std::string& number) const;
  bool receiveNotificationOn() const;
  bool setReceiveNotification(bool on) const;
  bool ableToSetNotification() const;
  void setInputStatus(int32_t status) const;

  std::optional<std::string> m_sID;
  int32_t m_sType = 0;
};
