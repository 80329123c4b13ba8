#include "room/usage/usage_value_texts.h"

#include <limits>
#include <string>

#include "platform/baseutil/printable_text.h"

namespace room {

Kit::CString usageIntText(int32_t value) { return std::to_string(value); }

Kit::CString usageFlagText(int32_t flag) { return flag != 0 ? "true" : "false"; }

int32_t truncateToInt32(double value) {
  // Every double strictly between these two bounds truncates to a value inside the 32-bit range.
  constexpr double kBelowMin = -2147483649.0;
  constexpr double kAboveMax = 2147483648.0;
  if (!(value > kBelowMin && value < kAboveMax)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

Kit::CString escapedForLog(const Kit::CString& text) {
  // Usage values are logged whole: no length limit, only the escaping.
  return platform::printableText(text, std::numeric_limits<size_t>::max());
}

}  // namespace room
