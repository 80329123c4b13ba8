#pragma once

// The ranges a controller's numbers must keep before the room acts on them. A value outside its
// range makes the request fail (answered with Result 1 where the request is answered) and is
// logged; nothing is acted on with a value the room did not expect.
//
//   auto minutes = room::limits::meetingMinutes(request.duration());
//   if (!minutes) { /* refuse */ }

#include <cstdint>
#include <optional>
#include <string>

namespace room::limits {

// A meeting's planned length: 0 (none) to one day of minutes.
inline constexpr int32_t kMaxMeetingMinutes = 24 * 60;
std::optional<int32_t> meetingMinutes(int32_t minutes);

// A battery level: 0 to 100.
std::optional<int32_t> batteryLevel(int32_t level);

// Screen arrangement numbers, checked where the step reads them (the room has at most three
// displays): a start reads the quantity, 0 to 3; an identification reads the number shown, 1 or 2,
// the position given to that screen, 1 to the quantity, and the quantity, 2 or 3. Confirm, cancel
// and a step the room does not know read no number; the screens answer those themselves.
struct ScreenStep {
  int32_t action = 0;
  int32_t screen = 0;
  int32_t position = 0;
  int32_t quantity = 0;
};
std::optional<ScreenStep> screenStep(int32_t action, int32_t screen, int32_t position, int32_t quantity);

// The contacts a page may ask for: above 100 counts as 100.
inline constexpr uint32_t kMaxContactsPerPage = 100;
uint32_t contactPageCount(uint32_t requested);

// A text a controller sends, cut to at most maxBytes bytes on a character boundary: a character the
// limit cuts through is dropped whole.
std::string cutText(const std::string& text, size_t maxBytes);

// The longest texts the room keeps from a request.
inline constexpr size_t kMaxMeetingNumberBytes = 256;
inline constexpr size_t kMaxTitleBytes = 512;
inline constexpr size_t kMaxLogTextBytes = 4096;

// A meeting password as it may be logged.
inline constexpr const char* kMasked = "******";

}  // namespace room::limits
