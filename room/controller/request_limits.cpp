/*
 * Turns a controller's numbers and texts into values the room can use: out-of-range numbers come
 * back as nullopt, while a page count is capped and a long text is cut.
 */
#include "room/controller/request_limits.h"

namespace room::limits {

std::optional<int32_t> meetingMinutes(int32_t minutes) {
  if (minutes < 0 || minutes > kMaxMeetingMinutes) return std::nullopt;
  return minutes;
}

std::optional<int32_t> batteryLevel(int32_t level) {
  if (level < 0 || level > 100) return std::nullopt;
  return level;
}

std::optional<ScreenStep> screenStep(int32_t action, int32_t screen, int32_t position, int32_t quantity) {
  constexpr int32_t kStart = 0;
  constexpr int32_t kIdentify = 1;
  constexpr int32_t kMaxScreens = 3;
  if (action == kStart && (quantity < 0 || quantity > kMaxScreens)) return std::nullopt;
  if (action == kIdentify) {
    if (quantity < 2 || quantity > kMaxScreens) return std::nullopt;
    // Quantity 2 lets through only screen 1, at position 1 or 2; quantity 3 lets through screens 1
    // and 2, at positions 1 to 3.
    if (screen < 1 || screen >= quantity || position < 1 || position > quantity) return std::nullopt;
  }
  return ScreenStep{action, screen, position, quantity};
}

uint32_t contactPageCount(uint32_t requested) {
  return requested > kMaxContactsPerPage ? kMaxContactsPerPage : requested;
}

std::string cutText(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte dropped; it exists because the text is longer than maxBytes.
  size_t end = maxBytes;
  // Step back over continuation bytes to the start of the character the limit cuts through.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace room::limits
