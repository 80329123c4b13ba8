#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IMXIMSubscription;

// Another user's request to see the room's presence. It keeps the engine's pointer without copying
// the request: the request belongs to the engine and is valid only while the engine callback that
// delivered it runs, so an observer of a notification carrying this adapter reads it during the
// notification and never keeps it.
class JPIMSubscriptionAdapter {
 public:
  explicit JPIMSubscriptionAdapter(IMXIMSubscription* subscription = nullptr) : m_imSubscription(subscription) {}
  static std::shared_ptr<JPIMSubscriptionAdapter> initWithIMSubscription(IMXIMSubscription* subscription) {
    return std::make_shared<JPIMSubscriptionAdapter>(subscription);
  }
  IMXIMSubscription* getIMSubscription() const { return m_imSubscription; }

  std::optional<std::string> getJid() const;
  std::optional<std::string> getBuddySN() const;
  int32_t getSubscriptiontype() const;

 private:
  IMXIMSubscription* m_imSubscription;
};
