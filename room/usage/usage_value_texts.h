#pragma once

#include <cstdint>

#include "platform/commonkit/cstring.h"

namespace room {

// How numbers become tag values: an integer as its decimal text, a flag as "true" for any value
// other than 0 and "false" for 0 (the common framework's IntToString and BoolToString).
Kit::CString usageIntText(int32_t value);
Kit::CString usageFlagText(int32_t flag);

// A number truncated toward zero to a 32-bit integer. A value that is not a number, or whose integer
// part lies outside the 32-bit range, gives INT32_MIN (what the processor's own conversion yields),
// so no value is ever converted unchecked.
int32_t truncateToInt32(double value);

// A text as a log line may show it, whole: control characters are escaped (platform::printableText),
// so that no text can break the line or forge another one.
Kit::CString escapedForLog(const Kit::CString& text);

}  // namespace room
