#pragma once

#include <cstdint>
#include <optional>
#include <string>

class IMXIMMessage;

// One messenger message of the engine. It keeps the engine's pointer without copying the message:
// the message belongs to the engine and is valid only while the engine callback that delivered it
// runs, so an observer of a notification carrying this adapter reads it during the notification
// and never keeps it.
class JPIMMessageAdapter {
 public:
  explicit JPIMMessageAdapter(IMXIMMessage* message) : message_(message) {}
  IMXIMMessage* getIMMessage() const { return message_; }

  bool isOffline() const;
  std::optional<std::string> getSenderScreenName() const;
  std::optional<std::string> getReceiverScreenName() const;
  std::optional<std::string> getText() const;
  int32_t getType() const;

 private:
  IMXIMMessage* message_;
};
