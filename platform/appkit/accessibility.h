#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace appkit {

// Spoken announcements: what a screen reader would say when a view asks for it (a banner that
// comes up, a warning that is drawn). The headless layer speaks nothing; it keeps the latest
// announcements for tests and writes each one to the log, with whether the screen reader is on.
//
//   appkit::postAccessibilityAnnouncement(window, "The room is not available");
//   EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text, "The room is not available");
struct Announcement {
  std::string text;
  const void* element = nullptr;  // the window or view that asked, for the record only
  bool voiceOverRunning = false;  // whether the screen reader was on, so it would have spoken
};

class AccessibilityAnnouncements {
 public:
  static AccessibilityAnnouncements& shared();

  // The latest announcements, oldest first (at most kKept: a room that runs for months keeps no more).
  const std::deque<Announcement>& all() const { return announcements_; }
  // The latest one (an empty one when there is none).
  Announcement last() const { return announcements_.empty() ? Announcement{} : announcements_.back(); }
  void clear() { announcements_.clear(); }

  static constexpr size_t kKept = 200;

 private:
  friend void postAccessibilityAnnouncement(const void* element, const std::string& text);
  std::deque<Announcement> announcements_;
};

// Asks for the text to be spoken on behalf of the element. An empty text is ignored.
void postAccessibilityAnnouncement(const void* element, const std::string& text);

// Whether the screen reader (VoiceOver) is on: the setting "voiceOverOnOffKey" of the
// "com.apple.universalaccess" defaults domain, a file beside the standard defaults store; off when
// missing.
bool isVoiceOverRunning();
// Turns the setting on or off and stores it (the host's option, tests).
void setVoiceOverRunning(bool running);

}  // namespace appkit
