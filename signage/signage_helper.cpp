#include "signage/signage_helper.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_clock_watch.h"
#include "signage/signage_video.h"
#include "signage/signage_window_controller.h"

namespace {

#define HELPER_LOG(op) LOG_INFO_LINE << "[JRDigitalSignageHelper " op "] "

platform::Duration seconds(double s) {
  return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s));
}

// The scheme and host of an address, lower-cased; empty when it has none or names a user.
std::pair<std::string, std::string> schemeAndHost(const std::string& url) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  const size_t start = colon + 3;
  const size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return {};
  if (const size_t port = authority.rfind(':'); port != std::string::npos && authority.find(']') == std::string::npos)
    authority.resize(port);
  for (auto* text : {&scheme, &authority}) {
    for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return {scheme, authority};
}

}  // namespace

JRDigitalSignageHelper::JRDigitalSignageHelper(Options options) : options_(std::move(options)) {}

JRDigitalSignageHelper::~JRDigitalSignageHelper() { cleanup(); }

void JRDigitalSignageHelper::setup() {
  windowControllerList_.clear();
  const int count = static_cast<int>(appkit::Screen::screens().size());
  HELPER_LOG("setup") << "screenCount: " << count;
  for (int position = 1; position <= count; ++position) {
    windowControllerList_.push_back(std::make_unique<JRDigitalSignageWindowController>(*this, position));
  }
  reStartTimer();
  // Video frames are taken at 10 per second: the pictures of the displays follow the clip.
  frameTimer_ = platform::mainQueue().scheduleRepeating(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                                                        std::chrono::milliseconds(20), [this] {
                                                          for (auto& w : windowControllerList_) w->pumpVideo();
                                                        });
}

void JRDigitalSignageHelper::cleanup() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  stopTimer();
  frameTimer_.cancel();
  for (auto& w : windowControllerList_) w->cleanup();
  windowControllerList_.clear();
}

void JRDigitalSignageHelper::reStartTimer() {
  stopTimer();
  // The clock on the displays follows a set clock or a new time zone at once, and the minute timer is
  // aimed at the next minute of the new wall clock.
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::kSystemClockDidChangeNotification, platform::kSystemTimeZoneDidChangeNotification}) {
    center.addObserver(&timer_, name, [this](const platform::Notification&) { refreshTimer(); });
  }
  const auto now = std::chrono::system_clock::to_time_t(platform::clock().wallNow());
  const int64_t first = 60 - now % 60;
  timer_ = platform::mainQueue().scheduleRepeating(std::chrono::seconds(first), std::chrono::seconds(60),
                                                   std::chrono::seconds(1), [this] { onRoomInfoUpdated(); });
}

void JRDigitalSignageHelper::stopTimer() {
  timer_.cancel();
  platform::NotificationCenter::defaultCenter().removeObserver(&timer_);
}

void JRDigitalSignageHelper::refreshTimer() {
  HELPER_LOG("refreshTimer:");
  reStartTimer();
  onRoomInfoUpdated();
}

void JRDigitalSignageHelper::onJRSentCommand(const platform::Dictionary& command) {
  const std::string cmd = platform::valueFor(command, "cmd").asString();
  HELPER_LOG("onJRSentCommand:") << "cmd = " << cmd;
  if (cmd == "q") {
    HELPER_LOG("onJRRequestQuit:");
    cleanup();
    if (quit_) quit_();
  } else if (cmd == "p") {
    playWithList(platform::valueFor(command, "pl"), platform::valueFor(command, "ui"));
  } else if (cmd == "s") {
    stop();
  } else if (cmd == "i") {
    auto text = [&](const char* key) {
      const platform::Value& v = platform::valueFor(command, key);
      return v.isString() ? v.asString() : std::string();
    };
    displayingRoomName_ = text("rn");
    displayingSharingCode_ = text("sc");
    dsJak_ = text("jak");
    serviceAddress_ = text("sh");
    onRoomInfoUpdated();
  }
}

void JRDigitalSignageHelper::playWithList(const platform::Value& list, const platform::Value& uiConfig) {
  if (!list.isList() || list.asList().empty() || !uiConfig.isDictionary() || uiConfig.asDictionary().empty()) return;
  HELPER_LOG("playWithList:uiConfig:") << "count = " << list.asList().size();
  currentUnmuteWindowPosition_ = 0;
  std::vector<JRDigitalSignageContentItem> items;
  for (const auto& entry : list.asList()) {
    items.push_back(entry.isDictionary() ? JRDigitalSignageContentItem::fromCommandDictionary(entry.asDictionary())
                                         : JRDigitalSignageContentItem());
  }
  for (auto& w : windowControllerList_) w->showUiConfig(uiConfig.asDictionary());
  playingList_ = std::move(items);
  playItemIndex_ = 0;
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::DelayedCalls::shared().perform(this, "playItem:", seconds(0.1), [this] { playItem(); });
}

void JRDigitalSignageHelper::playItem() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (playingList_.empty()) return;
  const int32_t count = static_cast<int32_t>(playingList_.size());
  if (playItemIndex_ < 0 || playItemIndex_ >= count) playItemIndex_ = 0;
  std::optional<int32_t> found;
  for (int32_t step = 0; step < count; ++step) {
    const int32_t index = (playItemIndex_ + step) % count;
    if (isPlayerItemAvailable(playingList_[static_cast<size_t>(index)])) {
      found = index;
      break;
    }
  }
  if (found) playItemIndex_ = *found;
  HELPER_LOG("playItem:") << "play index = " << playItemIndex_ << ",";
  const JRDigitalSignageContentItem item = playingList_[static_cast<size_t>(playItemIndex_)];
  for (auto& w : windowControllerList_) w->playWithItem(item);
  playNextItem(found ? item.showDuration() : 1.0);
}

void JRDigitalSignageHelper::playNextItem(double delay) {
  if (playingList_.empty()) return;
  playItemIndex_ = (playItemIndex_ + 1) % static_cast<int32_t>(playingList_.size());
  char line[96];
  std::snprintf(line, sizeof line, "next index = %d, last delaytime = %f", playItemIndex_, delay);
  HELPER_LOG("playNextItem:playList:") << line;
  platform::DelayedCalls::shared().perform(this, "playItem:", seconds(delay), [this] { playItem(); });
}

bool JRDigitalSignageHelper::isPlayerItemAvailable(const JRDigitalSignageContentItem& item) {
  bool available = false;
  if (!item.isValid()) {
    available = false;
  } else if (item.contentType() == JRDigitalSignageContentItem::kTypeWebPage ||
             item.contentType() == JRDigitalSignageContentItem::kTypeWebPageWithToken) {
    available = true;
  } else if (auto cached = cachedPathOf(item)) {
    if (item.contentType() == JRDigitalSignageContentItem::kTypeVideo) {
      std::string reason;
      available = JRSignageVideo::isPlayable(*cached, &reason);
      if (!available) {
        HELPER_LOG("isPlayerItemAvailable:") << "video " << item.contentID() << " not playable: " << reason;
      }
    } else {
      available = item.contentType() == JRDigitalSignageContentItem::kTypeImage;
    }
  }
  HELPER_LOG("isPlayerItemAvailable:") << "id = " << item.contentID() << ", type = " << item.contentType()
                                       << ", Available = " << (available ? "YES" : "NO");
  return available;
}

void JRDigitalSignageHelper::stop() {
  HELPER_LOG("stop");
  platform::DelayedCalls::shared().cancelPrevious(this);
  for (auto& w : windowControllerList_) w->stopPlaying();
}

void JRDigitalSignageHelper::onRoomInfoUpdated() {
  for (auto& w : windowControllerList_) w->onRoomInfoUpdated();
}

std::string JRDigitalSignageHelper::formattedCurrentTime() const {
  const time_t now = std::chrono::system_clock::to_time_t(platform::clock().wallNow());
  struct tm local {};
  ::localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

std::optional<std::string> JRDigitalSignageHelper::cachedPathOf(const JRDigitalSignageContentItem& item) const {
  return JRDigitalSignageContentCache::getCachedPathWithURL(JRDigitalSignageContentCache::getDigitalSignageDirPath(),
                                                            item.contentPath(), item.contentID());
}

bool JRDigitalSignageHelper::mayCarryToken(const std::string& url) const {
  const auto [scheme, host] = schemeAndHost(url);
  const auto [serviceScheme, serviceHost] = schemeAndHost(serviceAddress_);
  return scheme == "https" && !host.empty() && host == serviceHost;
}

void JRDigitalSignageHelper::windowDidShow(JRDigitalSignageWindowController&) {
  if (options_.screensFolder.empty()) return;
  // Once every window has its item, and a video its first frame.
  platform::DelayedCalls::shared().cancelPrevious(this, "drawScreens");
  platform::DelayedCalls::shared().perform(this, "drawScreens", seconds(0.5), [this] { drawScreens(); });
}

bool JRDigitalSignageHelper::drawScreens() {
  if (options_.screensFolder.empty()) return false;
  for (const auto& screen : appkit::Screen::screens()) {
    const std::string path =
        options_.screensFolder + "/signage-display-" + std::to_string(screen.number()) + ".png";
    if (!platform::writeFileAtomically(path, appkit::renderScreen(screen).pngData(), 0644)) {
      LOG_WARNING_LINE << "[JRDigitalSignageHelper] cannot write " << path;
      return false;
    }
  }
  HELPER_LOG("drawScreens") << "screens written to " << options_.screensFolder;
  return true;
}
