/*
 * Gives access to one chat session while holding only its id. Each operation looks the session up
 * again through the bound engine, so the adapter can outlive the engine's session object; when the
 * lookup fails, queries answer with an empty, zero or NO default and commands do nothing. Buddies,
 * groups and messages are handed out as fresh copies, and changes go to the engine by message id.
 * The notification settings work on the id directly through the messenger, without looking up the
 * session.
 */
#include "room/core/adapters/messenger/message_session_adapter.h"

#include "engine/api/messenger_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/engine_messenger.h"
#include "room/core/adapters/messenger/message_adapter.h"
#include "room/core/adapters/messenger/session_group_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

namespace {

// A separator goes before a message more than this long after the last separator.
constexpr auto kSeparatorGap = std::chrono::seconds(300);

}  // namespace

// A null session, or one with an empty id, leaves m_sID absent, and getPSession then finds nothing
// for the life of the adapter.
std::shared_ptr<JMMessageSessionAdapter> JMMessageSessionAdapter::initWithMessageSession(IDovaChatSession* session) {
  auto out = std::make_shared<JMMessageSessionAdapter>();
  if (session) out->m_sID = fromEngine(session->GetSessionID());
  return out;
}

// The pointer belongs to the engine and is meant for use within the calling method; it is not
// stored. Null means no id, no bound engine or no session under that id.
IDovaChatSession* JMMessageSessionAdapter::getPSession() const {
  if (!m_sID) return nullptr;
  IDovaMessenger* messenger = engineMessenger();
  return messenger ? messenger->GetSessionByID(*m_sID) : nullptr;
}

bool JMMessageSessionAdapter::isGroup() const {
  IDovaChatSession* session = getPSession();
  return session && session->IsGroup();
}

std::shared_ptr<JMBuddyAdapter> JMMessageSessionAdapter::getSessionBuddy() const {
  IDovaChatSession* session = getPSession();
  IDovaBuddy* buddy = session ? session->GetBuddy() : nullptr;
  return buddy ? JMBuddyAdapter::initWithDovaBuddy(buddy) : nullptr;
}

std::shared_ptr<JMSessionGroupAdapter> JMMessageSessionAdapter::getSessionGroup() const {
  IDovaChatSession* session = getPSession();
  IDovaGroup* group = session ? session->GetGroup() : nullptr;
  return group ? JMSessionGroupAdapter::initWithSessionGroup(group) : nullptr;
}

// A one-to-one chat is titled by the contact's screen name, a group by its own name or, lacking
// one, by its members' names. Members "Ana", unnamed and "Ben" give "Ana, Ben". A group with no
// named member gives an empty text, not an absent one.
std::optional<std::string> JMMessageSessionAdapter::getSessionTitle() const {
  if (!getPSession()) return std::nullopt;
  if (!isGroup()) {
    auto buddy = getSessionBuddy();
    return buddy ? buddy->m_screenName : std::nullopt;
  }
  auto group = getSessionGroup();
  if (!group) return std::nullopt;
  if (group->m_gName && !group->m_gName->empty()) return group->m_gName;
  std::string title;
  for (const auto& member : group->m_buddies) {
    if (!member->m_screenName || member->m_screenName->empty()) continue;
    if (!title.empty()) title += ", ";
    title += *member->m_screenName;
  }
  return title;
}

std::shared_ptr<JMMessageAdapter> JMMessageSessionAdapter::getLastMessage() const {
  IDovaChatSession* session = getPSession();
  IDovaMessage* message = session ? session->GetLastMessage() : nullptr;
  return message ? JMMessageAdapter::initWithMessage(message) : nullptr;
}

uint32_t JMMessageSessionAdapter::getMessageCount() const {
  IDovaChatSession* session = getPSession();
  return session ? session->GetMessageCount() : 0;
}

uint32_t JMMessageSessionAdapter::getUnreadMessageCount() const {
  IDovaChatSession* session = getPSession();
  return session ? session->GetUnreadCount() : 0;
}

bool JMMessageSessionAdapter::hasMoreMessages() const {
  IDovaChatSession* session = getPSession();
  return session && session->HasMoreMessages();
}

void JMMessageSessionAdapter::cleanUnreadMessageCount() const {
  if (IDovaChatSession* session = getPSession()) session->CleanUnreadCount();
}

std::optional<std::vector<std::shared_ptr<JMMessageAdapter>>> JMMessageSessionAdapter::getMessages(
    uint32_t count) const {
  return getMessagesFrom(0, count);
}

// Fetches messages, marks them read in the engine and returns copies with time separators between
// them. No session, a failed fetch and an empty fetch all give no list. Reading has a side effect:
// the session's whole unread count is cleared, even if only some of its messages were fetched.
std::optional<std::vector<std::shared_ptr<JMMessageAdapter>>> JMMessageSessionAdapter::getMessagesFrom(
    uint32_t start, uint32_t count) const {
  IDovaChatSession* session = getPSession();
  if (!session) return std::nullopt;
  std::vector<IDovaMessage*> fetched;
  if (!session->FetchMessages(start, count, fetched) || fetched.empty()) return std::nullopt;
  session->CleanUnreadCount();
  const std::string line = "getMessages, session name= " + getSessionTitle().value_or("(null)") +
                           ", count = " + std::to_string(fetched.size());
  JPLogHelperImp::infoLog(line.c_str());

  std::vector<std::shared_ptr<JMMessageAdapter>> out;
  std::optional<platform::WallTime> lastSeparator;
  bool first = true;
  for (IDovaMessage* message : fetched) {
    if (!message) continue;
    // Marked before the copy is made, so the copy is taken from the message in its read state.
    message->SetRead(true);
    auto wrapped = JMMessageAdapter::initWithMessage(message);
    const platform::WallTime time = wrapped->m_timeStamp;
    // The first message gets a separator in any case. Later the gap is measured from the last
    // separator, not the previous message: at 0, 200 and 310 seconds, separators precede the first
    // and third, though the third follows the second by only 110. A gap of exactly 300 adds none,
    // nor does an earlier time, whose difference is negative. Separators come on top of the
    // requested count.
    if (first || (lastSeparator && time - *lastSeparator > kSeparatorGap)) {
      out.push_back(JMMessageAdapter::initTimeMessage(JMMessageAdapter::separatorText(time)));
      lastSeparator = time;
    }
    first = false;
    out.push_back(std::move(wrapped));
  }
  return out;
}

std::shared_ptr<JMMessageAdapter> JMMessageSessionAdapter::getMessageByID(const std::string& messageId) const {
  IDovaChatSession* session = getPSession();
  if (!session) return nullptr;
  // An unknown id gives an empty record, not null; null means that the session itself was not
  // found.
  auto message = JMMessageAdapter::initWithMessage(session->GetMessageByID(messageId));
  // The name is filled in on the copy only; the engine's message is unchanged.
  if ((!message->m_senderName || message->m_senderName->empty()) && message->m_senderID) {
    message->m_senderName = getSenderNameByJID(*message->m_senderID);
  }
  return message;
}

std::optional<std::string> JMMessageSessionAdapter::getSenderNameByJID(const std::string& jid) const {
  IDovaMessenger* messenger = engineMessenger();
  IDovaBuddy* buddy = messenger ? messenger->GetBuddyByJID(jid, 0, 0) : nullptr;
  if (!buddy) return std::nullopt;
  // A known contact without a screen name gives an empty text; only an unknown contact gives none.
  return std::string(buddy->GetScreenName());
}

bool JMMessageSessionAdapter::deleteMessage(const std::string& messageId) const {
  IDovaChatSession* session = getPSession();
  return session && session->DeleteMessage(messageId);
}

bool JMMessageSessionAdapter::checkAutoDownloadForMessage(const std::string& messageId) const {
  IDovaChatSession* session = getPSession();
  return session && session->CheckAutoDownload(messageId);
}

bool JMMessageSessionAdapter::downloadFileForMessage(const std::string& messageId, const std::string& path) const {
  IDovaChatSession* session = getPSession();
  return session && session->DownloadFile(messageId, path);
}

bool JMMessageSessionAdapter::resendPendingMessage(const std::string& messageId) const {
  IDovaChatSession* session = getPSession();
  // Receives text from the engine that is not passed on; the caller learns only success or
  // failure.
  Kit::CString result;
  return session && session->ResendPendingMessage(messageId, "", result);
}

void JMMessageSessionAdapter::setMessageAsRead(const std::string& messageId) const { setMessage(messageId, true); }

// Does nothing if the session or the message is not found, and the caller is not told.
void JMMessageSessionAdapter::setMessage(const std::string& messageId, bool isRead) const {
  IDovaChatSession* session = getPSession();
  IDovaMessage* message = session ? session->GetMessageByID(messageId) : nullptr;
  if (message) message->SetRead(isRead);
}

void JMMessageSessionAdapter::setMsgAsPlayed(const std::string& messageId) const {
  IDovaChatSession* session = getPSession();
  IDovaMessage* message = session ? session->GetMessageByID(messageId) : nullptr;
  if (message) message->SetPlayed();
}

std::shared_ptr<JMBuddyAdapter> JMMessageSessionAdapter::getBuddyByPhoneNumber(const std::string& number) const {
  if (!getPSession()) return nullptr;
  if (!isGroup()) {
    auto buddy = getSessionBuddy();
    // The number must match as text, character for character; "+1 555" does not match "1555". An
    // absent number matches nothing.
    return buddy && buddy->m_phoneNumber == number ? buddy : nullptr;
  }
  auto group = getSessionGroup();
  if (!group) return nullptr;
  // If several members share the number, the first in the group's order is returned.
  for (const auto& member : group->m_buddies) {
    if (member->m_phoneNumber == number) return member;
  }
  return nullptr;
}

// The engine stores the opposite sense, blocked. Without a messenger or an id nothing is known to
// be blocked, so the answer is YES.
bool JMMessageSessionAdapter::receiveNotificationOn() const {
  IDovaMessenger* messenger = engineMessenger();
  return !(messenger && m_sID && messenger->IsSessionBlocked(toEngine(*m_sID)));
}

// Inverts the sense for the engine: on = true sends blocked = false. Unlike the getter, it answers
// NO without a messenger or an id, since nothing was changed.
bool JMMessageSessionAdapter::setReceiveNotification(bool on) const {
  IDovaMessenger* messenger = engineMessenger();
  return messenger && m_sID && messenger->SetSessionBlocked(toEngine(*m_sID), !on);
}

// Depends on the messenger's connection alone, so the answer is the same for every session.
bool JMMessageSessionAdapter::ableToSetNotification() const {
  IDovaMessenger* messenger = engineMessenger();
  return messenger && messenger->IsConnectionGood();
}

void JMMessageSessionAdapter::setInputStatus(int32_t status) const {
  if (IDovaChatSession* session = getPSession()) session->SetInputStatus(status);
}
