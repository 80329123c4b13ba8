/*
 * Plays a list of items in turn on one window per display, driven by delayed calls and repeating
 * timers on the main queue. A command brings the list; playItem then hands the first available
 * item to the windows, has the next web page prepared and, through playNextItem, moves the index
 * on and schedules itself again. The last UI configuration and the item shown are kept, so that
 * applyDisplays can rebuild the windows in the middle of an item. Beside this cycle, timers pump
 * video frames, refresh the overlays every minute and count web processes, and drawScreens writes
 * pictures of the displays when a folder is set.
 */
#include "signage/signage_helper.h"

#include <time.h>
#include <unicode/locid.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_clock_watch.h"
#include "platform/system/process_lookup.h"
#include "room/core/util/time_texts.h"
#include "signage/signage_video.h"
#include "signage/signage_window_controller.h"

namespace {

// The operation's name is joined to the text around it by literal concatenation, so it must be a
// string literal, not a variable.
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
  // In "a@b" the host is b, and some address parsers read a backslash as a slash, so either
  // character could make two readers see different hosts. Such an address yields two empty
  // strings, which mayCarryToken turns down.
  if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return {};
  // "host:8443" becomes "host", so ports play no part in a comparison. An authority with a "]" is
  // a bracketed IPv6 address whose own colons would be taken for the port's, so it stays whole,
  // port included.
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
  makeWindows();
  reStartTimer();
  webProcessTimer_ = platform::mainQueue().scheduleRepeating(kWebProcessCheckInterval, kWebProcessCheckInterval,
                                                             std::chrono::seconds(1), [this] { checkWebProcesses(); });
  // Video frames and page pictures are taken at 10 per second; while they move, the pictures of the
  // displays are drawn every 2 s.
  frameTimer_ = platform::mainQueue().scheduleRepeating(
      std::chrono::milliseconds(100), std::chrono::milliseconds(100), std::chrono::milliseconds(20), [this] {
        bool changed = false;
        // pumpVideo() stands before the "||": the other way round, the first window with a new
        // frame would keep the windows after it from being pumped in this tick.
        for (auto& w : windowControllerList_) changed = w->pumpVideo() || changed;
        const platform::Duration now = platform::clock().monotonic();
        if (changed && !options_.screensFolder.empty() && now - lastDrawn_ >= std::chrono::seconds(2)) drawScreens();
      });
}

int JRDigitalSignageHelper::countWebProcesses() {
  int count = 0;
  for (pid_t pid : platform::sys::processDescendants(::getpid())) {
    const auto comm = platform::readSmallFile("/proc/" + std::to_string(pid) + "/comm", 64);
    // Only the start is compared, because the kernel ends comm with a newline. A process that has
    // ended since it was listed has no file to read and is not counted.
    if (comm && comm->compare(0, std::strlen(kWebProcessName), kWebProcessName) == 0) ++count;
  }
  return count;
}

void JRDigitalSignageHelper::checkWebProcesses() {
  // Each page engine a window keeps has one web process; more than that (and than the displays) means
  // web processes are piling up. Only logged: the windows' own engines are ended as they go.
  size_t kept = 0;
  for (const auto& w : windowControllerList_) kept += w->pageEngines();
  const size_t screens = appkit::Screen::screens().size();
  const int count = countWebProcesses();
  // With 2 displays and 3 engines kept the limit is 3: three web processes pass and a fourth is
  // logged.
  if (count > 0 && static_cast<size_t>(count) > std::max(kept, screens)) {
    LOG_WARNING_LINE << "[JRDigitalSignageHelper] too much web content: " << count << ", screens: " << screens
                     << ", pages kept: " << kept;
  }
}

void JRDigitalSignageHelper::makeWindows() {
  for (auto& w : windowControllerList_) w->cleanup();
  windowControllerList_.clear();
  currentUnmuteWindowPosition_ = 0;
  const int count = static_cast<int>(appkit::Screen::screens().size());
  HELPER_LOG("setup") << "screenCount: " << count;
  // Positions count from 1 in the order of Screen::screens(); drawScreens relies on this when it
  // takes position - 1 as the index of a window's screen.
  for (int position = 1; position <= count; ++position) {
    windowControllerList_.push_back(std::make_unique<JRDigitalSignageWindowController>(*this, position));
  }
}

void JRDigitalSignageHelper::cleanup() {
  // Delayed calls and timers hold a bare pointer to this helper and walk the window list, so they
  // are cancelled before the windows go. The function runs again on later ways out, including the
  // destructor, and then finds an empty list.
  platform::DelayedCalls::shared().cancelPrevious(this);
  stopTimer();
  frameTimer_.cancel();
  webProcessTimer_.cancel();
  for (auto& w : windowControllerList_) w->cleanup();
  windowControllerList_.clear();
  removeScreenPictures();
}

// The whole list is checked before anything changes, so a refused one leaves screens, numbers and
// windows as they were. True means that the wanted displays are in force, also when they already
// were.
bool JRDigitalSignageHelper::applyDisplays(const platform::Value& displays) {
  constexpr size_t kMaxDisplays = 16;
  constexpr int64_t kMaxNumber = 64;
  std::vector<std::pair<int, appkit::Rect>> wanted;
  auto refuse = [](const std::string& why) {
    LOG_WARNING_LINE << "[JRDigitalSignageHelper applyDisplays] refused: " << why;
    return false;
  };
  if (!displays.isList() || displays.asList().empty() || displays.asList().size() > kMaxDisplays)
    return refuse("not a list of 1 to 16 displays");
  int64_t last = 0;
  for (const auto& entry : displays.asList()) {
    if (!entry.isDictionary()) return refuse("a display is not a dictionary");
    const auto& d = entry.asDictionary();
    const int64_t number = platform::valueFor(d, "n").asInt();
    const double x = platform::valueFor(d, "x").asDouble(), y = platform::valueFor(d, "y").asDouble();
    const double w = platform::valueFor(d, "w").asDouble(), h = platform::valueFor(d, "h").asDouble();
    // Numbers must rise strictly but may have gaps: 1, 3, 4 passes, while 1, 3, 3 is refused at
    // the third entry because last is already 3. Starting last at 0 rules out zero and negative
    // numbers.
    if (number <= last || number > kMaxNumber) return refuse("display numbers must rise from 1 to 64");
    // The test is a negated "all within bounds", because every comparison with NaN is false: a NaN
    // in any of the four values is refused too, which a test for "outside the bounds" would let
    // through.
    if (!(w >= 1 && w <= 16384 && h >= 1 && h <= 16384 && std::abs(x) <= 1e6 && std::abs(y) <= 1e6))
      return refuse("a display's frame is out of bounds");
    last = number;
    wanted.emplace_back(static_cast<int>(number), appkit::Rect::make(x, y, w, h));
  }
  std::vector<appkit::Rect> frames;
  std::vector<int> numbers;
  for (const auto& [number, frame] : wanted) {
    numbers.push_back(number);
    frames.push_back(frame);
  }
  std::vector<appkit::Rect> now;
  for (const auto& screen : appkit::Screen::screens()) now.push_back(screen.frame());
  // Repeating the same displays must not rebuild the windows, which would interrupt what they
  // show. The numbers are compared as well, since unchanged frames under new numbers still need
  // pictures with other names.
  if (now == frames && numbers == roomNumbers_) return true;
  // The pictures are named by the room's numbers for the displays.
  roomNumbers_ = numbers;
  appkit::Screen::setScreenFrames(frames);
  HELPER_LOG("applyDisplays") << "the room's displays: " << wanted.size();
  makeWindows();
  // The new windows start with nothing, so they get the configuration and then the current item,
  // in the order a new list uses. The pending call for the next item is left alone, so the item
  // still ends at its planned time.
  if (uiConfig_) {
    for (auto& w : windowControllerList_) w->showUiConfig(*uiConfig_);
  }
  if (shownItem_) {
    for (auto& w : windowControllerList_) w->playWithItem(*shownItem_);
  }
  if (!options_.screensFolder.empty()) drawScreens();
  return true;
}

void JRDigitalSignageHelper::reStartTimer() {
  // Stopping first also removes the two observers, so repeated restarts do not pile them up. They
  // are registered under the address of timer_, which lets stopTimer remove them without naming
  // the helper itself.
  stopTimer();
  // The clock on the displays follows a set clock or a new time zone at once, and the minute timer is
  // aimed at the next minute of the new wall clock.
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::kSystemClockDidChangeNotification, platform::kSystemTimeZoneDidChangeNotification}) {
    center.addObserver(&timer_, name, [this](const platform::Notification&) { refreshTimer(); });
  }
  const auto now = std::chrono::system_clock::to_time_t(platform::clock().wallNow());
  // At 45 seconds past the minute the first wait is 15 s. Exactly on the minute it is 60 s, never
  // 0, so the result stays between 1 and 60.
  const int64_t first = 60 - now % 60;
  timer_ = platform::mainQueue().scheduleRepeating(std::chrono::seconds(first), std::chrono::seconds(60),
                                                   std::chrono::seconds(1), [this] { refreshOverlays(); });
}

void JRDigitalSignageHelper::refreshOverlays() {
  onRoomInfoUpdated();
  // A still picture draws nothing new by itself: the displays' pictures take the new minute, room
  // name or sharing code now.
  if (!options_.screensFolder.empty()) drawScreens();
}

void JRDigitalSignageHelper::stopTimer() {
  timer_.cancel();
  platform::NotificationCenter::defaultCenter().removeObserver(&timer_);
}

void JRDigitalSignageHelper::refreshTimer() {
  HELPER_LOG("refreshTimer:");
  // The restarted timer may first fire a full minute from now, so the overlays are refreshed here
  // rather than left with the old time until then.
  reStartTimer();
  refreshOverlays();
}

void JRDigitalSignageHelper::onJRSentCommand(const platform::Dictionary& command) {
  const std::string cmd = platform::valueFor(command, "cmd").asString();
  HELPER_LOG("onJRSentCommand:") << "cmd = " << cmd;
  if (cmd == "q") {
    HELPER_LOG("onJRRequestQuit:");
    // Windows and pictures are gone before the owner hears of the quit, so the handler need not
    // clean up itself, though it may.
    cleanup();
    if (quit_) quit_();
  } else if (cmd == "p") {
    playWithList(platform::valueFor(command, "pl"), platform::valueFor(command, "ui"));
  } else if (cmd == "s") {
    stop();
  } else if (cmd == "i") {
    // A key that is absent or not a string gives an empty text, so this command replaces all four
    // values and does not keep earlier ones. An empty service address means that no page may carry
    // the token.
    auto text = [&](const char* key) {
      const platform::Value& v = platform::valueFor(command, key);
      return v.isString() ? v.asString() : std::string();
    };
    displayingRoomName_ = text("rn");
    displayingSharingCode_ = text("sc");
    dsJak_ = text("jak");
    serviceAddress_ = text("sh");
    // Displays are applied before the refresh, so windows rebuilt here get the new texts as well.
    // Without a "ds" value the displays stay as they are.
    if (const platform::Value& displays = platform::valueFor(command, "ds"); !displays.isNull())
      applyDisplays(displays);
    refreshOverlays();
  }
}

void JRDigitalSignageHelper::playWithList(const platform::Value& list, const platform::Value& uiConfig) {
  // An empty or malformed list or configuration is ignored and the current list plays on; ending
  // playback takes the "s" command.
  if (!list.isList() || list.asList().empty() || !uiConfig.isDictionary() || uiConfig.asDictionary().empty()) return;
  HELPER_LOG("playWithList:uiConfig:") << "count = " << list.asList().size();
  currentUnmuteWindowPosition_ = 0;
  std::vector<JRDigitalSignageContentItem> items;
  for (const auto& entry : list.asList()) {
    // An entry that is not a dictionary still takes a place in the list, as a default-constructed
    // item, and playItem judges it like the others.
    items.push_back(entry.isDictionary() ? JRDigitalSignageContentItem::fromCommandDictionary(entry.asDictionary())
                                         : JRDigitalSignageContentItem());
  }
  for (auto& w : windowControllerList_) w->showUiConfig(uiConfig.asDictionary());
  uiConfig_ = uiConfig.asDictionary();
  playingList_ = std::move(items);
  // What was logged of items the new list no longer names is forgotten; an item that stays keeps it.
  std::set<std::string> listed;
  for (const auto& item : playingList_) listed.insert(availabilityKey(item));
  std::erase_if(availabilityLogged_, [&](const auto& entry) { return !listed.contains(entry.first); });
  // The engines of pages the new list does not name end.
  for (auto& w : windowControllerList_) w->keepPagesOf(playingList_);
  playItemIndex_ = 0;
  // Cancelling the old list's pending call keeps two cycles from running side by side. A second
  // list within the 0.1 s replaces the first before any of its items is shown.
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::DelayedCalls::shared().perform(this, "playItem:", seconds(0.1), [this] { playItem(); });
}

void JRDigitalSignageHelper::playItem() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (playingList_.empty()) return;
  const int32_t count = static_cast<int32_t>(playingList_.size());
  if (playItemIndex_ < 0 || playItemIndex_ >= count) playItemIndex_ = 0;
  std::optional<int32_t> found;
  // The search starts at the current index and wraps once round the list: with 4 items and index 2
  // it tries 2, 3, 0, 1.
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
  shownItem_ = item;
  for (auto& w : windowControllerList_) w->playWithItem(item);
  // This must come before playNextItem, which moves playItemIndex_ on, while the time until the
  // next page is counted from the item now shown.
  prepareNextPage();
  // With nothing available the current item is still handed to the windows, but for 1 s instead of
  // its own duration, so content that arrives later is soon found.
  playNextItem(found ? item.showDuration() : 1.0);
}

void JRDigitalSignageHelper::prepareNextPage() {
  // The next page of the list gets its engine now, so it has drawn when its turn comes (an engine's
  // start takes seconds, on a busy machine tens of seconds).
  // Its turn comes after the current item and those between (as long as each shows).
  const int32_t count = static_cast<int32_t>(playingList_.size());
  double dueIn = 0;
  for (int32_t step = 1; step <= count; ++step) {
    // Each step adds the duration of the item before the candidate. If a 10 s picture is showing
    // and a 20 s video and a page follow, step 1 gives 10 and skips the video, and step 2 gives 30
    // for the page. The last step comes back to the current item, so a list with a single page
    // prepares that page again.
    dueIn += playingList_[static_cast<size_t>((playItemIndex_ + step - 1) % count)].showDuration();
    const auto& next = playingList_[static_cast<size_t>((playItemIndex_ + step) % count)];
    if (!next.isValid() || (next.contentType() != JRDigitalSignageContentItem::kTypeWebPage &&
                            next.contentType() != JRDigitalSignageContentItem::kTypeWebPageWithToken))
      continue;
    for (auto& w : windowControllerList_) w->preparePage(next, dueIn);
    return;
  }
}

void JRDigitalSignageHelper::playNextItem(double delay) {
  if (playingList_.empty()) return;
  playItemIndex_ = (playItemIndex_ + 1) % static_cast<int32_t>(playingList_.size());
  char line[96];
  std::snprintf(line, sizeof line, "next index = %d, last delaytime = %f", playItemIndex_, delay);
  HELPER_LOG("playNextItem:playList:") << line;
  platform::DelayedCalls::shared().perform(this, "playItem:", seconds(delay), [this] { playItem(); });
}

std::string JRDigitalSignageHelper::availabilityKey(const JRDigitalSignageContentItem& item) {
  // The three parts are joined by newlines, so an item whose path or type changes under the same
  // ID has its availability logged afresh.
  return item.contentID() + '\n' + item.contentPath() + '\n' + std::to_string(item.contentType());
}

bool JRDigitalSignageHelper::isPlayerItemAvailable(const JRDigitalSignageContentItem& item) {
  bool available = false;
  std::string reason;
  // Web pages count as available without a look at the cache or the network. Other items need a
  // cached file: a video must also be playable, a picture needs no more than the file, and any
  // other type stays unavailable.
  if (!item.isValid()) {
    available = false;
  } else if (item.contentType() == JRDigitalSignageContentItem::kTypeWebPage ||
             item.contentType() == JRDigitalSignageContentItem::kTypeWebPageWithToken) {
    available = true;
  } else if (auto cached = cachedPathOf(item)) {
    if (item.contentType() == JRDigitalSignageContentItem::kTypeVideo) {
      available = JRSignageVideo::isPlayable(*cached, &reason);
    } else {
      available = item.contentType() == JRDigitalSignageContentItem::kTypeImage;
    }
  }
  // Missing content is looked for every second, for every item of the list: the lines are written
  // when an item's availability (or why its video cannot play) changes, not at every look.
  std::string& logged = availabilityLogged_[availabilityKey(item)];
  // The remembered text holds both the answer and the reason, so a change in either is logged. A
  // new entry starts empty and matches neither form, which gets the first look logged.
  const std::string now = (available ? "YES\n" : "NO\n") + reason;
  if (logged == now) return available;
  logged = now;
  if (!reason.empty()) {
    HELPER_LOG("isPlayerItemAvailable:") << "video " << item.contentID() << " not playable: " << reason;
  }
  HELPER_LOG("isPlayerItemAvailable:") << "id = " << item.contentID() << ", url = " << item.contentPath()
                                       << ", type = " << item.contentType()
                                       << ", Available = " << (available ? "YES" : "NO");
  return available;
}

void JRDigitalSignageHelper::stop() {
  HELPER_LOG("stop");
  platform::DelayedCalls::shared().cancelPrevious(this);
  for (auto& w : windowControllerList_) w->stopPlaying();
  // Without these two, a later change of displays would put the stopped item back on the new
  // windows. The list itself stays, but no call is left to play it.
  uiConfig_.reset();
  shownItem_.reset();
  // Nothing of signage is on the displays any more: no picture of it stays.
  removeScreenPictures();
}

void JRDigitalSignageHelper::onRoomInfoUpdated() {
  for (auto& w : windowControllerList_) w->onRoomInfoUpdated();
}

std::string JRDigitalSignageHelper::formattedCurrentTime() const {
  // The same clock as the room's television: the locale's 12/24-hour rule, and in 12-hour mode the
  // localised template around the time and the AM/PM mark.
  const std::string locale = icu::Locale::getDefault().getName();
  return room::util::clockTimeText(platform::clock().wallNow(),
                                   {.twelveHour = room::util::localeUses12HourClock(locale),
                                    .partnerEdition = false,
                                    .currentLocale = locale,
                                    .timeZone = platform::clock().timeZone()});
}

std::optional<std::string> JRDigitalSignageHelper::cachedPathOf(const JRDigitalSignageContentItem& item) const {
  return JRDigitalSignageContentCache::getCachedPathWithURL(JRDigitalSignageContentCache::getDigitalSignageDirPath(),
                                                            item.contentPath(), item.contentID());
}

bool JRDigitalSignageHelper::mayCarryToken(const std::string& url) const {
  const auto [scheme, host] = schemeAndHost(url);
  const auto [serviceScheme, serviceHost] = schemeAndHost(serviceAddress_);
  // The empty check matters before a service address is known: two addresses without a host would
  // otherwise compare as equal.
  return scheme == "https" && !host.empty() && host == serviceHost;
}

void JRDigitalSignageHelper::windowDidShow(JRDigitalSignageWindowController&) {
  if (options_.screensFolder.empty()) return;
  // Once every window has its item, and a video its first frame.
  platform::DelayedCalls::shared().cancelPrevious(this, "drawScreens");
  // Each window that shows its item restarts the 0.5 s wait, so several windows changing together
  // lead to one drawing after the last of them.
  platform::DelayedCalls::shared().perform(this, "drawScreens", seconds(0.5), [this] { drawScreens(); });
}

bool JRDigitalSignageHelper::drawScreens() {
  if (options_.screensFolder.empty()) return false;
  // Set for every drawing, whoever asked for it, so the frame timer's 2 s gap also counts from
  // drawings made for an overlay or a new item.
  lastDrawn_ = platform::clock().monotonic();
  const auto screens = appkit::Screen::screens();
  std::set<int> drawn;
  bool ok = true;
  for (const auto& w : windowControllerList_) {
    const int32_t position = w->screenGeographicalPos();
    if (w->showing().empty() || position < 1 || position > static_cast<int32_t>(screens.size())) continue;
    const appkit::Screen& screen = screens[static_cast<size_t>(position - 1)];
    // The room's numbers are used only while there is one for each screen. If they are 1 and 3,
    // the window at position 2 writes picture 3; when the counts differ, the screen's own number
    // is taken.
    const int number =
        roomNumbers_.size() == screens.size() ? roomNumbers_[static_cast<size_t>(position - 1)] : screen.number();
    const std::string path = JRDigitalSignageChannel::screenPicturePath(options_.screensFolder, number);
    if (!platform::writeFileAtomically(path, appkit::renderScreen(screen).pngData(), 0644)) {
      LOG_WARNING_LINE << "[JRDigitalSignageHelper] cannot write " << path;
      ok = false;
      // A failed picture is not entered in drawn, so the loop below removes the file of that
      // number and no outdated picture stays. The other displays are still drawn.
      continue;
    }
    drawn.insert(number);
  }
  // A display without a signage window (closed, gone) keeps no picture of it.
  for (int number = 1; number <= JRDigitalSignageChannel::kMaxScreenNumber; ++number) {
    // Every possible number is tried, and unlink simply fails where no file exists, so pictures
    // left under earlier numbers go as well.
    if (!drawn.contains(number))
      ::unlink(JRDigitalSignageChannel::screenPicturePath(options_.screensFolder, number).c_str());
  }
  HELPER_LOG("drawScreens") << "screens written to " << options_.screensFolder << ": " << drawn.size();
  return ok;
}

void JRDigitalSignageHelper::removeScreenPictures() {
  // A drawing still waiting for its 0.5 s could otherwise run after the removal, so it is
  // cancelled first.
  platform::DelayedCalls::shared().cancelPrevious(this, "drawScreens");
  if (!options_.screensFolder.empty()) JRDigitalSignageChannel::removeScreenPictures(options_.screensFolder);
}
