#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IMVXIMSession;
class JPIMMessageAdapter;

// One messenger conversation of the engine. Like the message adapter it keeps the engine's pointer
// without copying: the session belongs to the engine and must outlive the adapter. Without a session
// every getter answers no text, no adapter or 0.
class JPIMSessionAdapter {
 public:
  explicit JPIMSessionAdapter(IMVXIMSession* session = nullptr) : session_(session) {}
  static std::shared_ptr<JPIMSessionAdapter> initWithIMSession(IMVXIMSession* session) {
    return std::make_shared<JPIMSessionAdapter>(session);
  }
  IMVXIMSession* getIMSesion() const { return session_; }

  std::optional<std::string> getSessionName() const;
  uint32_t getIMMessageAccount() const;
  // A new adapter around the message at the index, also when the session yields none there (that
  // adapter then answers as one without a message); none without a session. The index is passed to
  // the session unchanged.
  std::shared_ptr<JPIMMessageAdapter> getIMMessageByIndex(uint32_t index) const;
  uint32_t getUnreadMessageAccount() const;

 private:
  IMVXIMSession* session_;
};
