#pragma once

// The share of the log one party's work is written against (logging::LogAccount), handed out for the
// party's next piece of work after saying how many lines it left out since it last said so:
// "<lead>N <what> not logged<tail>", or "<lead>N <what> not logged (M warnings)<tail>" as a warning
// when warnings were among them. The count is written against the share as well, once the share has
// room for it, and at most once in kCountSpacing: while a flood lasts the share earns a line's room
// several times a second, and a count line each time would be much of what the share writes. What is
// left out meanwhile adds up, and a count still owed when the flood ends is written as soon as the
// spacing is up and the share has room, whether or not the party does any more work. Main queue only.
//
//   logging::LogShare share_{std::make_shared<logging::LogAccount>(128 * 1024, 512), "[Party] ",
//                            "lines of its work", ""};
//   const logging::ChargeScope charge(share_.take());

#include <memory>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace logging {

class LogShare {
 public:
  static constexpr platform::Duration kCountSpacing = std::chrono::seconds(5);

  LogShare(std::shared_ptr<LogAccount> account, std::string lead, std::string what, std::string tail);
  LogShare(const LogShare&) = delete;
  LogShare& operator=(const LogShare&) = delete;

  // The account to charge the party's next piece of work to, after the count line when one is due.
  std::shared_ptr<LogAccount> take();
  const std::shared_ptr<LogAccount>& account() const { return account_; }

 private:
  // Adds what the account left out since to what is owed and says it when it may; otherwise comes
  // back when it may.
  void sayOwed();

  std::shared_ptr<LogAccount> account_;
  std::string lead_;
  std::string what_;
  std::string tail_;
  LogAccount::LeftOut owed_;
  bool said_ = false;
  platform::Duration saidAt_{};
  platform::TimerHandle later_;
};

}  // namespace logging
