/*
 * Remembers the largest number of displays attached since the last screen reset and reports an
 * unplug while fewer are attached now. Mirroring requests are logged and passed on to
 * appkit::Screen.
 */
#include "platform/jcommonui/screens_update_helper.h"

#include <algorithm>

#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"

JRScreensUpdateHelper* JRScreensUpdateHelper::sharedHelper() {
  static JRScreensUpdateHelper* helper = new JRScreensUpdateHelper();
  return helper;
}

JRScreensUpdateHelper::JRScreensUpdateHelper() {
  noteAttachedDisplays();
  // Every change is seen, so a display plugged in and out again between two questions still counts.
  appkit::Screen::addReconfigurationCallback(this, [this](int, uint32_t flags) {
    if (!(flags & appkit::kDisplayBeginConfigurationFlag)) noteAttachedDisplays();
  });
}

void JRScreensUpdateHelper::noteAttachedDisplays() {
  // A new generation drops the old maximum, so displays from before a reset do not count as
  // unplugged.
  if (generation_ != appkit::Screen::resetGeneration()) {
    generation_ = appkit::Screen::resetGeneration();
    mostAttached_ = 0;
  }
  mostAttached_ = std::max(mostAttached_, appkit::Screen::attachedScreens().size());
}

// With two displays seen and one left, 1 < 2 gives true, and it stays true until the second
// returns or the generation changes.
bool JRScreensUpdateHelper::didDisplayUnplugged() {
  noteAttachedDisplays();
  return appkit::Screen::attachedScreens().size() < mostAttached_;
}

void JRScreensUpdateHelper::updateScreens() {
  noteAttachedDisplays();
  LOG_INFO_LINE << "[JRScreensUpdateHelper updateScreens], attached = " << appkit::Screen::attachedScreens().size()
                << ", screens = " << appkit::Screen::screens().size()
                << ", mirroring = " << appkit::Screen::isMirroring();
}

void JRScreensUpdateHelper::updateScreens2MirrorMode() {
  LOG_INFO_LINE << "[JRScreensUpdateHelper updateScreens2MirrorMode]";
  appkit::Screen::setMirroring(true);
}

void JRScreensUpdateHelper::updateScreens2UnmirrorMode() {
  LOG_INFO_LINE << "[JRScreensUpdateHelper updateScreens2UnmirrorMode]";
  appkit::Screen::setMirroring(false);
}
