// The IM message and session adapters over engine objects that a test owns.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/api/contacts_api.h"
#include "room/core/adapters/objects/im_message_adapter.h"
#include "room/core/adapters/objects/im_session_adapter.h"

namespace {

using namespace std::chrono_literals;

// The fields are public so a test can set what the adapter will read and check what the adapter
// wrote. The offline state is an int32_t here while the adapter answers a bool, so the tests can
// check that conversion with 0 and 1.
class FakeMessage : public IMXIMMessage {
 public:
  int32_t offline = 0, type = 0;
  bool unread = true;
  Kit::CString from, to, text;
  Kit::Time time;
  int32_t GetOfflineState() override { return offline; }
  Kit::CString GetSenderScreenName() override { return from; }
  Kit::CString GetReceiverScreenName() override { return to; }
  Kit::CString GetText() override { return text; }
  Kit::Time GetTime() override { return time; }
  int32_t GetType() override { return type; }
  void SetUnread(bool u) override { unread = u; }
  void SetSenderScreenName(const Kit::CString& n) override { from = n; }
  void SetReceiverScreenName(const Kit::CString& n) override { to = n; }
  void SetText(const Kit::CString& t) override { text = t; }
  void SetTime(Kit::Time t) override { time = t; }
  void SetType(int32_t t) override { type = t; }
};

class FakeSession : public IMVXIMSession {
 public:
  // The session owns its messages, and GetMessageAt() hands out bare pointers into this vector. An
  // adapter made from one is usable only while the session lives and the message stays in it.
  std::vector<std::unique_ptr<FakeMessage>> messages;
  std::vector<uint32_t> asked;
  Kit::CString GetName() override { return "Dana"; }
  uint32_t GetMessageCount() override { return static_cast<uint32_t>(messages.size()); }
  IMXIMMessage* GetMessageAt(uint32_t index) override {
    // The index is recorded before the range check, so a request past the end leaves a trace too.
    // The session test depends on this when it expects both 0 and 7.
    asked.push_back(index);
    return index < messages.size() ? messages[index].get() : nullptr;
  }
  uint32_t GetUnreadCount() override { return 1; }
};

TEST(IMMessageAdapterTest, TextsAndTimesCrossBothWaysAndEmptyTextsReadAsNone) {
  FakeMessage message;
  JPIMMessageAdapter adapter(&message);
  // The fake starts with an empty text, which the adapter reports as no text instead of an empty
  // string.
  EXPECT_EQ(adapter.getMessage(), std::nullopt);
  adapter.setMessage("Meeting at ten");
  adapter.setFromScreenName("Dana");
  adapter.setMessageType(4);
  adapter.setUnread(false);
  adapter.setMessageTime(platform::WallTime(1767607200s + 900ms));
  EXPECT_EQ(adapter.getMessage(), "Meeting at ten");
  EXPECT_EQ(adapter.getFromScreenName(), "Dana");
  EXPECT_EQ(adapter.getMessageType(), 4);
  EXPECT_FALSE(message.unread);
  EXPECT_EQ(message.time.seconds(), 1767607200) << "whole seconds, the fraction dropped";
  EXPECT_EQ(adapter.getMessageTime(), platform::WallTime(1767607200s));
  EXPECT_FALSE(adapter.isOfflineMessage());
  message.offline = 1;
  EXPECT_TRUE(adapter.isOfflineMessage());
}

TEST(IMMessageAdapterTest, WithoutAMessageEverythingAnswersNothing) {
  JPIMMessageAdapter none;
  // With no engine message behind the adapter the setter has nowhere to write and is dropped. The
  // defaults are not uniform: the type is 0, but the offline question is answered with true.
  none.setMessage("ignored");
  EXPECT_EQ(none.getMessage(), std::nullopt);
  EXPECT_EQ(none.getMessageTime(), std::nullopt);
  EXPECT_EQ(none.getMessageType(), 0);
  EXPECT_TRUE(none.isOfflineMessage());
}

TEST(IMSessionAdapterTest, MessagesAreHandedOutAsAdaptersEvenWhereTheSessionHasNone) {
  FakeSession session;
  session.messages.push_back(std::make_unique<FakeMessage>());
  session.messages[0]->text = "hello";
  JPIMSessionAdapter adapter(&session);
  EXPECT_EQ(adapter.getSessionName(), "Dana");
  EXPECT_EQ(adapter.getIMMessageAccount(), 1u);
  EXPECT_EQ(adapter.getUnreadMessageAccount(), 1u);
  auto first = adapter.getIMMessageByIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getMessage(), "hello");
  // The session holds one message, so index 7 gets nullptr from it and the adapter still returns a
  // wrapper, this one around no message. A null result comes only from the adapter without a
  // session below, so callers have to check getIMMessage() as well.
  auto missing = adapter.getIMMessageByIndex(7);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getIMMessage(), nullptr);
  EXPECT_EQ(session.asked, (std::vector<uint32_t>{0, 7})) << "the index goes to the session unchanged";
  EXPECT_EQ(JPIMSessionAdapter().getIMMessageByIndex(0), nullptr);
}

}  // namespace
