#pragma once

// The share of the log one party's work is written against (logging::LogAccount), handed out for the
// party's next piece of work after saying, once the share has room again, how many lines it left out
// since: "<lead>N <what> not logged<tail>", or "<lead>N <what> not logged (M warnings)<tail>" as a
// warning when warnings were among them. The count is written against the share as well.
//
//   const logging::ChargeScope charge(logging::TakeLogShare(share_, "[Party] ", "lines of its work", ""));

#include <cstdint>
#include <memory>
#include <string>

#include "platform/commonkit/logging.h"

namespace logging {

inline std::shared_ptr<LogAccount> TakeLogShare(const std::shared_ptr<LogAccount>& share, const std::string& lead,
                                                const std::string& what, const std::string& tail) {
  const ChargeScope charge(share);
  if (share->spent()) return share;
  const LogAccount::LeftOut left = share->takeLeftOut();
  if (left.lines == 0) return share;
  // Said at the level of the worst line left out, once for all of them.
  if (left.warnings > 0) {
    LOG_WARNING_LINE << lead << left.lines << " " << what << " not logged (" << left.warnings << " warnings)" << tail;
  } else {
    LOG_INFO_LINE << lead << left.lines << " " << what << " not logged" << tail;
  }
  return share;
}

}  // namespace logging
