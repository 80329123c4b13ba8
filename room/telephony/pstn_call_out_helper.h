#pragma once

#include <string>
#include <utility>
#include <vector>
#include "room/core/room_events.h"

namespace room {
class JRTelephonyHost;
}

// Telephone numbers a controller asked the room to call. Outside a meeting the controller link leaves
// a (number, user name) pair here, and the room dials it through the engine as soon as the next
// conference is ready; in a running meeting the link dials at once and only records the number as
// being called. Other parts of the room read the lists to tell that a phone call-out is under way (to
// ring, to decline an incoming SIP call, to report the numbers). Both lists keep the newest entry
// first. The room control hub owns the object. Everything runs on the main thread.
class PSTNCallOutHelper final : public room::JRConferenceReadyObserver {
 public:
  using NumberAndName = std::pair<std::string, std::string>;

  explicit PSTNCallOutHelper(room::JRTelephonyHost& host) : host_(host) {}

  // Queues the pair; an empty number or user name is refused with a log line.
  void addToCallOutNumber(const std::string& number, const std::string& userName);
  // Removes every queued pair equal to (number, user name); the same checks.
  void removeCallOutNumber(const std::string& number, const std::string& userName);
  void addCallingNumber(const std::string& number);
  void removeCallingNumber();
  // A number is being called or waits to be called.
  bool isCalling() const;

  // The conference is ready: every queued number is dialled, without a dial tone, and the queue
  // emptied.
  void notifyOnConfReady() override;
  // The conference status changed: back to "not in a meeting", both lists are emptied.
  void notifyCallStatusUpdated();

  const std::vector<NumberAndName>& numbersToCallOut() const { return numbersToCallOut_; }
  const std::vector<std::string>& numbersInCalling() const { return numbersInCalling_; }

 private:
  room::JRTelephonyHost& host_;
  std::vector<NumberAndName> numbersToCallOut_;
  std::vector<std::string> numbersInCalling_;
};
