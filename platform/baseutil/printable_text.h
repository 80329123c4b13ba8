#pragma once

// Text from a peer (a user name, a path, a reason) made safe for one log line.
//
// A peer can put anything into the texts it sends. Written as they are, a line end in a user name
// forges a whole log line of the peer's choosing, and a megabyte of text grows the log by a
// megabyte. printableText() escapes every control character (line ends, tabs, escape sequences,
// DEL, the C1 controls), every byte that is not part of well-formed UTF-8 and the backslash, as
// C-style escapes ("\n", "\x1b", "\u0085", "\\"), and keeps at most the first `maxBytes` bytes
// of the text, cut between characters and marked with "..." when cut:
//
//   LOG_INFO_LINE << "[JRMsgHandler initConnection], logUser = " << platform::printableText(user);

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t kPrintableTextLimit = 256;

std::string printableText(std::string_view text, size_t maxBytes = kPrintableTextLimit);

}  // namespace platform
