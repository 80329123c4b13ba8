/*
 * Keeps a bounded in-process list of announcements and logs each one, together with the screen
 * reader's state. That state lives in a settings file which is looked up again on every read and
 * write, so nothing here caches it.
 */
#include "platform/appkit/accessibility.h"

#include <cstdio>
#include <filesystem>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"

namespace appkit {

namespace {

constexpr const char* kUniversalAccessDomain = "com.apple.universalaccess";
constexpr const char* kVoiceOverKey = "voiceOverOnOffKey";

// Only the folder of the standard store is used: with a store at /p/app.json this opens
// /p/com.apple.universalaccess.json.
platform::UserDefaults universalAccessDefaults() {
  auto folder = std::filesystem::path(platform::UserDefaults::standard().path()).parent_path();
  return platform::UserDefaults((folder / (std::string(kUniversalAccessDomain) + ".json")).string());
}

}  // namespace

AccessibilityAnnouncements& AccessibilityAnnouncements::shared() {
  static AccessibilityAnnouncements recorder;
  return recorder;
}

void postAccessibilityAnnouncement(const void* element, const std::string& text) {
  if (text.empty()) return;
  // Read once, so the log line and the stored entry agree.
  const bool running = isVoiceOverRunning();
  LOG_INFO_LINE << "[Accessibility announce], text = \"" << platform::printableText(text, 4096) << "\", voiceOver = " << (running ? 1 : 0);
  auto& list = AccessibilityAnnouncements::shared().announcements_;
  // The entry keeps the text unaltered; only the log gets the printable form. A 201st entry pushes
  // out the oldest.
  list.push_back(Announcement{text, element, running});
  while (list.size() > AccessibilityAnnouncements::kKept) list.pop_front();
}

bool isVoiceOverRunning() { return universalAccessDefaults().boolFor(kVoiceOverKey); }

void setVoiceOverRunning(bool running) { universalAccessDefaults().set(kVoiceOverKey, platform::Value(running)); }

}  // namespace appkit
