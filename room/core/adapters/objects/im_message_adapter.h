#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class IMXIMMessage;

// One messenger message of the engine, read and changed with the room's texts. It keeps the engine's
// pointer without copying the message: the message belongs to the engine and is valid only while
// the engine callback that delivered it runs, so an observer of a notification carrying this adapter
// reads it during the notification and never keeps it.
//
// Without a message (a null pointer) every getter answers no text, no date or 0, isOfflineMessage
// answers YES, and every setter does nothing. Empty engine texts read as no text. Times cross as
// whole seconds since 1970.
class JPIMMessageAdapter {
 public:
  explicit JPIMMessageAdapter(IMXIMMessage* message = nullptr) : message_(message) {}
  static std::shared_ptr<JPIMMessageAdapter> initWithIMMessage(IMXIMMessage* message) {
    return std::make_shared<JPIMMessageAdapter>(message);
  }
  IMXIMMessage* getIMMessage() const { return message_; }

  std::optional<std::string> getFromScreenName() const;
  std::optional<std::string> getToScreenName() const;
  std::optional<std::string> getMessage() const;
  std::optional<platform::WallTime> getMessageTime() const;
  int32_t getMessageType() const;
  void setUnread(bool unread) const;
  void setFromScreenName(const std::string& name) const;
  void setToScreenName(const std::string& name) const;
  void setMessage(const std::string& text) const;
  // The date's whole seconds since 1970; the fraction is dropped.
  void setMessageTime(platform::WallTime date) const;
  void setMessageType(int32_t type) const;
  // YES exactly when the message's offline state is 1, and without a message.
  bool isOfflineMessage() const;

 private:
  IMXIMMessage* message_;
};
