/*
 * Turns the signage option texts into a configuration and decides from it, once a second, whether
 * the room's player shows the playlist. An option text is parsed into an OptionSet, updatePlayList
 * picks the list of the winning schedule or the default one, and applyOptions hands the result to
 * configEnabled, which compares it with the fields held and acts on the differences. A change of
 * settings or list does not start playback itself: it stops what runs and sets
 * needReplayManually_, and the next checkTimerFired restarts if canPlay agrees. An hourly timer
 * and the clock notices run the same evaluation again, because schedules begin and end without any
 * option changing. Option updates are posted to the main queue, where these fields are changed.
 */
#include "room/operations/digital_signage_manager.h"

#include <json/json.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <tuple>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/json_text.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_clock_watch.h"
#include "room/core/util/time_texts.h"
#include "room/notifications/room_app_notifications.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/digital_signage_host.h"
#include "room/operations/digital_signage_standalone_app_helper.h"
#include "room/operations/operations_time.h"

namespace fs = std::filesystem;
using Item = JRDigitalSignageContentItem;

namespace {

// The argument must be a string literal, since it is joined with its neighbours at compile time.
#define SIGNAGE_LOG(op) LOG_INFO_LINE << "-[JRDigitalSignageManager " op "]"

using room::operations::seconds;

using room::operations::wallSeconds;

// The reason is written only on failure and may be left out; callers that pass none just see
// nullopt.
std::optional<Json::Value> parseJson(const std::string& text, std::string* reason = nullptr) {
  Json::Value root;
  std::string errors;
  if (!platform::parseJsonText(text, root, errors)) {
    if (reason) *reason = errors;
    return std::nullopt;
  }
  return root;
}

// Translates the web's numbering into the item's own; the two differ, so a number must not be
// passed through. Web type 1 is a video, which the item calls 3, and web type 3 has no counterpart
// and becomes invalid.
uint64_t contentTypeOfWebType(const Json::Value& type) {
  if (!type.isNumeric()) return Item::kTypeImage;  // a missing type counts as 0, an image
  // A number no 64-bit integer holds names no type (and reading it as one would throw).
  const bool fits = type.type() == Json::realValue ? std::fabs(type.asDouble()) < 9.2e18 : type.isInt64();
  if (!fits) return Item::kTypeInvalid;
  // A fractional number has passed the range test above and is cut to its whole part here, so 2.7
  // counts as 2.
  switch (type.asLargestInt()) {
    case 0:
      return Item::kTypeImage;
    case 1:
      return Item::kTypeVideo;
    case 2:
      return Item::kTypeWebPage;
    case 4:
      return Item::kTypeWebPageWithToken;
    default:
      return Item::kTypeInvalid;
  }
}

// Only http and https content is played: any other scheme (file:, javascript:, data:) makes the
// item invalid, so the player never opens a local file or runs a script from the portal's list.
bool isWebAddress(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("https://") || startsWith("http://");
}

// Builds the items in the order of the array. An element without a text ID and a text address is
// dropped, while one with an unknown type or a refused address stays in the list as an invalid
// item. Anything but an array gives an empty list.
JRDigitalSignageManager::PlayList itemsOfArray(const Json::Value& array) {
  JRDigitalSignageManager::PlayList items;
  if (!array.isArray()) return items;
  for (Json::ArrayIndex index = 0; index < array.size(); ++index) {
    const Json::Value& element = array[index];
    // The bound counts items kept, not elements seen, so dropped elements do not use it up.
    if (items.size() == JRDigitalSignageManager::kMaxPlaylistItems) {
      // Every item may be content the room downloads and keeps: a list beyond the bound is cut, once.
      LOG_WARNING_LINE << "-[JRDigitalSignageManager] a playlist of " << array.size() << " elements: only the first "
                       << JRDigitalSignageManager::kMaxPlaylistItems << " items are kept, " << array.size() - index
                       << " elements refused";
      break;
    }
    if (!element.isObject()) continue;
    const Json::Value& id = element["contentId"];
    const Json::Value& url = element["contentUrl"];
    if (!id.isString() || !url.isString()) continue;
    // Reading a missing member also gives null, so isMember is what tells the two apart: a missing
    // type means an image, but a type written as null drops the element. The same goes for the
    // duration, where a missing one reads as 0.
    if (element.isMember("type") && element["type"].isNull()) continue;
    if (element.isMember("duration") && element["duration"].isNull()) continue;
    uint64_t type = contentTypeOfWebType(element["type"]);
    if (type != Item::kTypeInvalid && !isWebAddress(url.asString())) {
      LOG_WARNING_LINE << "-[JRDigitalSignageManager] refused content " << id.asString()
                       << ": only http and https addresses are played";
      type = Item::kTypeInvalid;
    }
    double duration = element["duration"].isNumeric() ? element["duration"].asDouble() : 0;
    // The durations are summed into totalDuration_, which also sets the wait between download
    // passes; one infinite or undefined value would spoil the whole sum.
    if (!std::isfinite(duration)) duration = 0;
    items.emplace_back(id.asString(), type, url.asString(), duration);
  }
  return items;
}

}  // namespace

namespace room::operations::signage {

// Spreads one set of flags over each screen count and position, keyed by texts: set "2" holds
// positions "1" and "2". Bits of 5 (4 + 1) show the room name and the sharing code but not the
// time, on each position alike.
platform::Dictionary screenSetsFromBits(int64_t bits) {
  const platform::Dictionary flags = {{"showRoomName", (bits & 1) != 0},
                                      {"showCurrentTime", (bits & 2) != 0},
                                      {"showSharingCode", (bits & 4) != 0}};
  platform::Dictionary sets;
  for (int count = 1; count <= 3; ++count) {
    platform::Dictionary positions;
    for (int position = 1; position <= count; ++position) positions[std::to_string(position)] = flags;
    sets[std::to_string(count)] = std::move(positions);
  }
  return sets;
}

// A readable JSON object by itself means signage is enabled; there is no separate switch in the
// text. On failure only enabled is written and the other fields keep what the caller had in them.
bool parseSettings(const std::string& text, JRDigitalSignageManager::OptionSet& options) {
  const auto root = parseJson(text);
  if (!root || !root->isObject()) {
    options.enabled = false;
    return false;
  }
  const Json::Value& r = *root;
  // A missing, mistyped or non-finite number becomes 0, which configEnabled later replaces by the
  // default delay.
  auto number = [&](const char* key) {
    const double v = r[key].isNumeric() ? r[key].asDouble() : 0;
    return std::isfinite(v) ? v : 0;
  };
  options.enabled = true;
  // Both true and a number other than 0 switch this on, as with "mute" below; a text such as "1"
  // does not.
  options.playRandomly = r["pr"].isBool() ? r["pr"].asBool() : r["pr"].isNumeric() && r["pr"].asDouble() != 0;
  options.delayToStart = number("ai");
  options.stopBeforeMeeting = number("bmst");
  options.playMute = r["mute"].isBool() ? r["mute"].asBool() : r["mute"].isNumeric() && r["mute"].asDouble() != 0;
  const int64_t bits = r["do"].isInt64() ? r["do"].asInt64() : 0;
  options.screenSets = screenSetsFromBits(bits);
  return true;
}

// An empty array is a valid, empty playlist, whereas nullopt means the text could not be read.
// everyListKnown depends on that difference before files are deleted.
std::optional<JRDigitalSignageManager::PlayList> parsePlaylist(const std::string& text, std::string* reason) {
  const auto root = parseJson(text, reason);
  if (!root) return std::nullopt;
  if (!root->isArray()) {
    if (reason) *reason = "the playlist is not a JSON array";
    return std::nullopt;
  }
  return itemsOfArray(*root);
}

// Returns nullopt only when the text is not a JSON array; a malformed element is skipped and the
// others are kept. An entry with a missing playlist is also kept, with an empty list, and can
// still win in updatePlayList.
std::optional<std::vector<JRDigitalSignageManager::ScheduleEntry>> parseSchedules(const std::string& text) {
  const auto root = parseJson(text);
  if (!root || !root->isArray()) return std::nullopt;
  std::vector<JRDigitalSignageManager::ScheduleEntry> entries;
  for (Json::ArrayIndex index = 0; index < root->size(); ++index) {
    const Json::Value& element = (*root)[index];
    if (entries.size() == JRDigitalSignageManager::kMaxSchedules) {
      LOG_WARNING_LINE << "-[JRDigitalSignageManager] " << root->size() << " schedule elements: only the first "
                       << JRDigitalSignageManager::kMaxSchedules << " schedules are kept, " << root->size() - index
                       << " elements refused";
      break;
    }
    if (!element.isObject() || !element["digital_signage_settings"].isObject()) continue;
    const Json::Value& schedule = element["digital_signage_settings"]["schedule"];
    if (!schedule.isObject()) continue;
    JRDigitalSignageManager::ScheduleEntry entry;
    const Json::Value& type = schedule["type"];
    // The range is checked before the cast, so a number too large for 32 bits cannot turn into
    // another type. A value outside 0 to 5 leaves the entry's initial type, and a priority that
    // does not fit is treated likewise.
    if (type.isInt64() && type.asInt64() >= 0 && type.asInt64() <= 5) entry.type = static_cast<int32_t>(type.asInt64());
    const Json::Value& priority = schedule["priority"];
    if (priority.isInt64() && priority.asInt64() >= INT32_MIN && priority.asInt64() <= INT32_MAX)
      entry.priority = static_cast<int32_t>(priority.asInt64());
    auto text = [&](const char* key) { return schedule[key].isString() ? schedule[key].asString() : std::string(); };
    entry.startDate = text("startDate");
    entry.endDate = text("endDate");
    entry.createTime = text("createTime");
    entry.playList = itemsOfArray(element["digital_signage_playlist"]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace room::operations::signage

namespace sig = room::operations::signage;

JRDigitalSignageManager::JRDigitalSignageManager(room::operations::JRDigitalSignageHost& host,
                                                 JRDigitalSignagePlayerLink& playerLink)
    : host_(host),
      downloader_(std::make_unique<JRDigitalSignageContentDownloader>(host)),
      player_(std::make_unique<JRDigitalSignageStandaloneAppHelper>(host, playerLink,
                                                                    [this] { onStandaloneAppLaunched(); })) {
  // The observer is registered under this, which is the key the destructor removes. The clock
  // observer uses another key, see observeClockChanges.
  platform::NotificationCenter::defaultCenter().addObserver(this, kNoti_PT_DigitalSignage_Jak_Changed,
                                                            [this](const platform::Notification&) { onJakChanged(); });
  // Content whose download failed is asked for again when its wait is over.
  downloader_->setRetryHandler([this] { downloadContentInBackgroundIfNeeded(); });
}

JRDigitalSignageManager::~JRDigitalSignageManager() {
  // Comes first, while the player, the downloader and the host can still be called. It also
  // switches off both timers, which removes the clock observer that removeObserver(this) would not
  // reach.
  cleanup();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string JRDigitalSignageManager::getDigitalSignageJak() const { return host_.getDigitalSignageJak(); }

// ---- Reading the options ----

JRDigitalSignageManager::OptionSet JRDigitalSignageManager::getDigitalSignageOption() {
  // Reads the three texts afresh and also refreshes defaultPlayList_ and scheduleList_. A list in
  // the result stays unset when its text is missing or unreadable, and an empty playlist text
  // leaves it unset too, so callers can tell "no list known" from "an empty list".
  const auto settings = host_.digitalSignageOptionSettings();
  const auto playlist = host_.digitalSignageOptionPlaylist();
  const auto schedules = host_.digitalSignageOptionSchedulelist();
  // Each text is written when it differs from what the last reading wrote; else its length only.
  bool anyChanged = false;
  auto shown = [&anyChanged](const std::optional<std::string>& text, LoggedText& logged) {
    const std::string value = text.value_or("(null)");
    // Length and hash stand for the text, so a long playlist need not be kept just to notice a
    // change. A missing option counts as the text "(null)", so its appearing or vanishing is a
    // change as well.
    const LoggedText now{value.size(), std::hash<std::string>{}(value), true};
    if (logged.logged && logged.length == now.length && logged.hash == now.hash) {
      return "(unchanged, " + std::to_string(now.length) + " bytes)";
    }
    logged = now;
    anyChanged = true;
    return value;
  };
  const std::string settingsShown = shown(settings, loggedSettings_);
  const std::string playlistShown = shown(playlist, loggedPlaylist_);
  const std::string schedulesShown = shown(schedules, loggedSchedules_);
  // Read by onScheduleListUpdatedTimer, which gives up its quiet mode when a text has changed.
  optionTextsChanged_ = anyChanged;
  if (!quiet_ || anyChanged) {
    SIGNAGE_LOG("getDigitalSignageOption")
        << " settings = " << settingsShown << ", playlist = " << playlistShown << ", schedules = " << schedulesShown;
  }
  OptionSet options;
  if (settings) sig::parseSettings(*settings, options);
  if (playlist) takePlaylistText(*playlist, options);
  if (schedules) {
    // When the text cannot be read, scheduleList_ keeps the last good schedules but the returned
    // options carry none, so an evaluation of these options plays the default list.
    if (auto entries = sig::parseSchedules(*schedules)) {
      scheduleList_ = *entries;
      options.scheduleList = std::move(*entries);
    }
  }
  return options;
}

void JRDigitalSignageManager::takePlaylistText(const std::string& text, OptionSet& options) {
  // An empty text withdraws the playlist, so the remembered default goes too; after an unreadable
  // text, by contrast, it stays.
  if (text.empty()) {
    defaultPlayList_.clear();
    return;
  }
  std::string reason;
  if (auto items = sig::parsePlaylist(text, &reason)) {
    defaultPlayList_ = *items;
    options.playList = std::move(*items);
    return;
  }
  // A list that cannot be read is no list: nothing plays from it (an active schedule still plays its
  // own). The last good list is kept for a later change of the schedules alone.
  LOG_WARNING_LINE << "-[JRDigitalSignageManager] playlist refused: " << reason << "; no playlist";
}

// Among the schedules active now the highest priority wins, and among equals the one created last.
// With priorities 3, 5 and 5, the fives created at 09:00 and 10:00, the list created at 10:00
// plays; if the creation times are equal too, the later entry in the list wins.
JRDigitalSignageManager::PlayList JRDigitalSignageManager::updatePlayList(const OptionSet& options) const {
  const int64_t now = wallSeconds();
  // The lowest possible values let the first active entry win even with the smallest priority and
  // no readable creation time.
  int64_t bestPriority = INT32_MIN;
  int64_t bestCreate = INT64_MIN;
  PlayList result;
  bool matched = false;
  if (options.scheduleList) {
    for (const auto& entry : *options.scheduleList) {
      if (entry.type != 1) continue;
      const auto start = host_.roomTimeFromLocalText(entry.startDate);
      const auto end = host_.roomTimeFromLocalText(entry.endDate);
      // Both dates must be readable on the room's wall clock and in order, with the present
      // strictly between them; otherwise the entry does not take part.
      if (!start || !end || !(*start < *end && *start < now && now < *end)) continue;
      matched = true;
      // An unreadable creation time counts as the oldest, so such an entry loses to a dated one of
      // equal priority listed after it, and to one listed before it.
      const int64_t created = host_.roomTimeFromLocalText(entry.createTime).value_or(INT64_MIN);
      if (entry.priority > bestPriority || (entry.priority == bestPriority && created >= bestCreate)) {
        result = entry.playList;
        bestPriority = entry.priority;
        bestCreate = created;
        if (!quiet_) {
          SIGNAGE_LOG("updatePlayList:") << " schedule type = " << entry.type << " startdate = " << entry.startDate
                                         << ", enddate = " << entry.endDate << ", nowdate = "
                                         << room::util::machineDateText(platform::WallTime(std::chrono::seconds(now)),
                                                                        platform::clock().timeZone())
                                         << ", priority = " << entry.priority << ", createdate = " << entry.createTime;
        }
      }
    }
  }
  // The default list is for the case that no schedule is active. An active schedule with an empty
  // list therefore plays nothing rather than falling back.
  if (!matched && result.empty() && options.playList) result = *options.playList;
  if (!quiet_) {
    SIGNAGE_LOG("updatePlayList:") << " schedulePlaylist count = " << result.size();
  }
  return result;
}

// The last step of each option change and of the hourly evaluation. Outside the operation hours
// the configuration is applied as disabled whatever the settings say, so enabled_ holds the
// combined result and not the setting alone.
void JRDigitalSignageManager::applyOptions(const OptionSet& options) {
  const PlayList chosen = updatePlayList(options);
  if (!quiet_) {
    SIGNAGE_LOG("onUserOptionUpdated:") << " playlist count:" << chosen.size();
  }
  const bool outside = host_.isOutOfScheduledOperationTime();
  configEnabled(options.enabled && !outside, options.screenSets, options.playRandomly, options.delayToStart,
                options.stopBeforeMeeting, options.playMute, chosen);
  if (!outside) {
    if (!options.enabled) stop();
  } else if (!isPreviewing_) {
    // configEnabled stops playback only when something changed; this stop covers the case where
    // nothing did. It is not made during a preview.
    SIGNAGE_LOG("onUserOptionUpdated:") << " out of operation time";
    stop();
  }
}

// Rebuilds the options from the fields in force for updates that bring only one list. Both lists
// are left unset, and the caller must fill in those it has.
JRDigitalSignageManager::OptionSet JRDigitalSignageManager::currentOptionSet() const {
  OptionSet options;
  options.enabled = enabled_;
  options.playRandomly = playRandomly_;
  options.delayToStart = delayToStart_;
  options.stopBeforeMeeting = stopBeforeMeeting_;
  options.playMute = isMutedPlayListByUser_;
  options.screenSets = screenSets_;
  return options;
}

void JRDigitalSignageManager::onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) {
  const std::string text = settings.asString();
  // The text is copied into the task, and the weak pointer drops the task if the manager is
  // destroyed before the queue reaches it; without that check it would use a dead object.
  platform::mainQueue().post([this, text, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    OptionSet options;
    sig::parseSettings(text, options);
    // The list now in force stands in for the default, so with no active schedule a change of
    // settings alone does not count as a change of playlist.
    options.playList = playList_;
    options.scheduleList = scheduleList_;
    applyOptions(options);
  });
}

void JRDigitalSignageManager::onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) {
  const std::string text = playlist.asString();
  platform::mainQueue().post([this, text, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    OptionSet options = currentOptionSet();
    // Leaves options.playList unset when the text is empty or unreadable; then only an active
    // schedule can supply a list.
    takePlaylistText(text, options);
    options.scheduleList = scheduleList_;
    applyOptions(options);
  });
}

void JRDigitalSignageManager::onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) {
  const std::string text = schedules.asString();
  platform::mainQueue().post([this, text, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    OptionSet options = currentOptionSet();
    // Starts from the default list, not from playList_, which may hold the list of a schedule that
    // this very update removes.
    options.playList = defaultPlayList_;
    if (auto entries = sig::parseSchedules(text)) {
      scheduleList_ = *entries;
      options.scheduleList = std::move(*entries);
    }
    applyOptions(options);
  });
}

// ---- Configuring ----

std::optional<platform::Dictionary> JRDigitalSignageManager::validScreenSet(const platform::Dictionary& sets) const {
  // Sets are keyed by the number of screens in use: with two screens the set "2" applies. No set
  // for that number gives nullopt, and playback then goes on without display flags.
  const platform::Value& set = platform::valueFor(sets, std::to_string(host_.getCountOfCurrentScreens()));
  if (!set.isDictionary()) return std::nullopt;
  return set.asDictionary();
}

namespace {

bool sameScreenSet(const std::optional<platform::Dictionary>& current, const std::optional<platform::Dictionary>& valid) {
  if (!current && !valid) return true;
  if (!current || !valid) return false;
  // With equal sizes, finding each current position in the other set is enough; no second pass the
  // other way is needed.
  if (current->size() != valid->size()) return false;
  for (const auto& [position, flags] : *current) {
    const platform::Value& other = platform::valueFor(*valid, position);
    if (!other.isDictionary() || !flags.isDictionary()) return false;
    // Only these three flags are compared, as booleans, so a missing flag equals one that is
    // false.
    for (const char* key : {"showRoomName", "showCurrentTime", "showSharingCode"}) {
      if (platform::valueFor(flags.asDictionary(), key).asBool() !=
          platform::valueFor(other.asDictionary(), key).asBool())
        return false;
    }
  }
  return true;
}

bool samePlayList(const JRDigitalSignageManager::PlayList& a, const JRDigitalSignageManager::PlayList& b) {
  // Order counts: the same items in another order are a changed list and lead to a restart.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].isEqualToItem(&b[i])) return false;
  }
  return true;
}

}  // namespace

// Applies a whole configuration but acts on the differences alone, so it may be called repeatedly
// with the same values without disturbing playback. The comparisons have to be made before any
// field is written, since they look at the old values.
void JRDigitalSignageManager::configEnabled(bool enabled, const platform::Dictionary& screenSets, bool playRandomly,
                                            double delayToStart, double stopBeforeMeeting, bool playMute,
                                            const PlayList& playList) {
  const auto valid = validScreenSet(screenSets);
  const bool enabledChanged = enabled_ != enabled;
  const bool settingChanged = enabledChanged || playRandomly_ != playRandomly || isMutedPlayListByUser_ != playMute ||
                              !sameScreenSet(currentScreenSet_, valid);
  const bool playListChanged = !samePlayList(playList_, playList);
  // Compared after the defaults are filled in; otherwise an option of 0 would differ from the
  // stored default each time. A changed delay needs no restart, because the checks read the delays
  // afresh.
  const bool delaysChanged =
      delayToStart_ != (delayToStart > 0 ? delayToStart : kDefaultDelayToStart) ||
      stopBeforeMeeting_ != (stopBeforeMeeting > 0 ? stopBeforeMeeting : kDefaultStopBeforeMeeting);
  // An evaluation that changes nothing (a clock set) does not repeat the settings.
  if (!quiet_ || settingChanged || playListChanged || delaysChanged) {
    char line[256];
    std::snprintf(line, sizeof line,
                  " enabled = %d, screenSets = %zu, playRandomly = %d, delayToStart = %f, stopBeforeMeeting = %f, "
                  "playMute = %d, playList = %zu",
                  enabled, screenSets.size(), playRandomly, delayToStart, stopBeforeMeeting, playMute, playList.size());
    SIGNAGE_LOG("configEnabled:screenSets:playRandomly:delayToStart:stopBeforeMeeting:playMute:playList:") << line;
    SIGNAGE_LOG("configEnabled:") << ", settingChanged=" << settingChanged;
    SIGNAGE_LOG("configEnabled:") << ", playListChanged=" << playListChanged;
  }
  delayToStart_ = delayToStart > 0 ? delayToStart : kDefaultDelayToStart;
  stopBeforeMeeting_ = stopBeforeMeeting > 0 ? stopBeforeMeeting : kDefaultStopBeforeMeeting;
  screenSets_ = screenSets;
  if (enabledChanged) {
    if (enabled) {
      player_->enableApp();
    } else {
      player_->diableApp();
    }
  }

  if (settingChanged) {
    enabled_ = enabled;
    currentScreenSet_ = valid;
    playRandomly_ = playRandomly;
    isMutedPlayListByUser_ = playMute;
  }
  if (playListChanged) {
    playList_ = playList;
    // Must precede the download pass, which waits totalDuration_ between rounds, and the test
    // below that decides whether the timer runs.
    calculateTotalDuration();
    // A new list is a fresh start for content that failed before.
    downloader_->forgetFailures();
    downloadContentInBackgroundIfNeeded();
  }
  if (settingChanged || playListChanged) {
    // Playback is ended here and begun again by the next check, which sees needReplayManually_ and
    // goes through restart with the new values. A running player would otherwise be left alone by
    // restartIfNeeded.
    stop();
    needReplayManually_ = true;
  }
  // The system screen saver is held off only while there is something to play; an enabled signage
  // with an empty or wholly invalid list gives it back to the room.
  if (enabled_ && totalDuration_ > 0) {
    registerTimer();
    host_.dismissScreenSaver();
    host_.disableScreenSaver();
  } else {
    // A preview keeps the timer although signage is disabled, because checkTimerFired is what ends
    // the preview when the room is no longer idle.
    if (!enabled_ && !isPreviewing_) unregisterTimer();
    host_.enableScreenSaver();
  }
}

void JRDigitalSignageManager::enableDigitalSignageAction() {
  // Passes the fields back in, so the lists compare equal and just the switch differs, or the
  // screen set if the number of screens has changed since. The arguments refer to the fields
  // themselves; assigning them to themselves does no harm.
  configEnabled(true, screenSets_, playRandomly_, delayToStart_, stopBeforeMeeting_, isMutedPlayListByUser_,
                playList_);
}

void JRDigitalSignageManager::disableDigitalSignageAction() {
  configEnabled(false, screenSets_, playRandomly_, delayToStart_, stopBeforeMeeting_, isMutedPlayListByUser_,
                playList_);
  // Needed when signage was disabled already: configEnabled then finds no difference and stops
  // nothing.
  stop();
}

// Invalid items add nothing: a 10 s image, a 20 s video and an item with a refused address give
// 30. A total of 0 keeps canPlay false and the one-second timer unregistered.
void JRDigitalSignageManager::calculateTotalDuration() {
  totalDuration_ = 0;
  for (const auto& item : playList_) {
    if (item.isValid()) totalDuration_ += item.showDuration();
  }
  SIGNAGE_LOG("calculateTotalDuration") << " _totalDuration = " << totalDuration_;
}

// ---- Room events ----

void JRDigitalSignageManager::onDovaBoxLoginFinshed() {
  SIGNAGE_LOG("onDovaBoxLoginFinshed");
  // A sign-in writes the option texts whole, whatever an earlier one wrote.
  loggedSettings_ = loggedPlaylist_ = loggedSchedules_ = LoggedText{};
  // The clean-up below comes before applyOptions, so downloads begun there find the space already
  // freed.
  const OptionSet options = getDigitalSignageOption();
  // A start also leaves in the cache only what a list names: content of lists the room plays no more
  // would otherwise stay until the weekly clean-up.
  if (everyListKnown(options)) deleteUnusedFiles(getAllListContents(options));
  applyOptions(options);
  startScheduleTimer();
}

// Guards the deletion of cached files. If the playlist or an existing schedule text could not be
// read, the files it names would look unused and be removed. Having no schedule option at all
// counts as known.
bool JRDigitalSignageManager::everyListKnown(const OptionSet& options) const {
  const bool schedulesKnown = !host_.digitalSignageOptionSchedulelist() || options.scheduleList;
  return options.playList.has_value() && schedulesKnown;
}

void JRDigitalSignageManager::onDovaBoxLogoutFinshed() {
  SIGNAGE_LOG("onDovaBoxLogoutFinshed");
  disableDigitalSignageAction();
  stopScheduleTimer();
}

void JRDigitalSignageManager::onUserOptionUpdated() {
  SIGNAGE_LOG("onUserOptionUpdated");
  applyOptions(getDigitalSignageOption());
}

void JRDigitalSignageManager::onRoomInfoUpdated() {
  // During a preview checkTimerFired comes here every second, which keeps the room name and
  // sharing code on the displays current.
  if (isRunning()) player_->updateInfo();
}

void JRDigitalSignageManager::onJakChanged() {
  SIGNAGE_LOG("onJakChanged:");
  player_->updateInfo();
}

void JRDigitalSignageManager::onScreenSettingUpdated() {
  SIGNAGE_LOG("onScreenSettingUpdated");
  // The player is stopped before it is relaunched, so that the controllers are told and the
  // playing state is cleared. The screen set is then chosen anew, because the number of screens
  // may have changed.
  stop();
  player_->relaunchApp();
  currentScreenSet_ = validScreenSet(screenSets_);
}

void JRDigitalSignageManager::onOperationTimeStartTime() {
  SIGNAGE_LOG("onOperationTimeStartTime");
  // The settings are read again, since enabled_ was forced to false during the closed hours and no
  // longer tells what the profile wants.
  if (getDigitalSignageOption().enabled) {
    enableDigitalSignageAction();
  } else {
    disableDigitalSignageAction();
  }
}

void JRDigitalSignageManager::onOperationTimeEndTime() {
  SIGNAGE_LOG("onOperationTimeEndTime");
  // A preview may run past the end of the operation hours; ordinary playback may not.
  if (!isPreviewing_) disableDigitalSignageAction();
}

// Cancels the downloads but not a pass already waiting in DelayedCalls, which will ask again for
// what is still missing.
void JRDigitalSignageManager::notifyOnConfReady() { downloader_->cancelAllDownloadTask(); }

void JRDigitalSignageManager::onStandaloneAppLaunched() {
  // A player whose channel was up before its ready report came through may already have the list
  // (the check that started playback ran in between): playing it again would take its pictures off
  // the displays and draw them anew, seconds on a busy computer. One without the list is given it.
  const bool hasList = isRunning() && player_->playerHasList();
  SIGNAGE_LOG("onStandaloneAppLaunched") << (hasList ? " the player already plays the list" : "");
  // Set to true, this makes the next check hand the list over even though isRunning() already
  // holds, as it does when the player was relaunched or came up late.
  needReplayManually_ = !hasList;
  downloadContentInBackgroundIfNeeded();
}

void JRDigitalSignageManager::cleanup() {
  // Clearing this first makes canPlay false for anything that still runs during the teardown. It
  // is written directly and not through configEnabled, which is why the player is disabled by hand
  // at the end.
  enabled_ = false;
  playList_.clear();
  screenSets_.clear();
  currentScreenSet_.reset();
  scheduleList_.clear();
  defaultPlayList_.clear();
  stop();
  unregisterTimer();
  stopScheduleTimer();
  // Cancelled after both timers are off: by then the clock observer is gone and no new notice can
  // arm it again.
  clockSetTimer_.cancel();
  clockSetsHeard_ = 0;
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (downloader_) {
    downloader_->cancelAllDownloadTask();
    downloader_->cleanup();
  }
  if (player_) player_->diableApp();
}

// ---- The play decision ----

bool JRDigitalSignageManager::shouldStopForScheduledMeeting() const {
  if (!currentScreenSet_) return false;
  // Meetings matter only when the set has an entry for the position of the main video screen;
  // without one signage plays on through them.
  if (platform::valueFor(*currentScreenSet_, std::to_string(host_.getMainVideoScreenGeographicalPos())).isNull())
    return false;
  const int64_t now = wallSeconds();
  for (const auto& [start, end] : host_.calendarMeetingTimes()) {
    // Both margins belong to the blocked time. With stopBeforeMeeting_ 600 and delayToStart_ 300,
    // a meeting from 10:00 to 11:00 blocks signage from 09:50:00 up to and including 11:05:00.
    if (static_cast<double>(start - now) - stopBeforeMeeting_ <= 0 && static_cast<double>(end - now) + delayToStart_ >= 0)
      return true;
  }
  return false;
}

bool JRDigitalSignageManager::canPlay() {
  // Ordinary playback never starts over a preview; restart gets past this test because its stop
  // has already cleared the flag.
  if (isPreviewing_) return false;
  if (!enabled_) return false;
  // Written as a negation so that a total that is not a number is refused as well.
  if (!(totalDuration_ > 0)) return false;
  if (shouldStopForScheduledMeeting()) return false;
  if (host_.isOutOfScheduledOperationTime()) return false;
  if (host_.isShowingSharingInstructionOnJR()) return false;
  if (host_.isShowingAudioDiagTestUI()) return false;
  if (host_.isManualTestMicrophone()) return false;
  if (host_.isShowingNetworkDiagnostic()) return false;
  if (!host_.isJRIdleNow()) return false;
  return !host_.isApplicationHidden();
}

void JRDigitalSignageManager::onTimerFired(int64_t) { checkTimerFired(); }

void JRDigitalSignageManager::checkTimerFired() {
  // A preview asks only whether the room is idle: meetings, operation hours and the start delay do
  // not end it here.
  if (isPreviewing_) {
    if (host_.isJRIdleNow()) {
      onRoomInfoUpdated();
    } else {
      stop();
    }
    return;
  }
  // Idle time must exceed the delay: with a delay of 60, playback starts at the first check that
  // finds more than 60 seconds. The else branch runs each second while signage may not play, which
  // is cheap because stop returns at once when nothing runs.
  if (canPlay() && host_.idleInterval() > delayToStart_) {
    restartIfNeeded();
  } else {
    stop();
  }
  if (host_.isOutOfScheduledOperationTime()) {
    SIGNAGE_LOG("checkTimerFired") << " out of operation time";
    // Also unregisters the timer this check runs on, so the checks cease until a later
    // configuration, such as the one at the start of the operation hours, enables signage again.
    disableDigitalSignageAction();
  }
}

void JRDigitalSignageManager::restartIfNeeded() {
  // This is reached every second during playback, so a running player is left alone unless a
  // change asked for a replay.
  if (isRunning() && !needReplayManually_) return;
  restart();
  onRoomInfoUpdated();
}

void JRDigitalSignageManager::restart() {
  // Comes before the test, so that a list which may no longer play is taken down even if no new
  // one follows.
  stop();
  if (!canPlay()) return;
  // Cleared before the list is handed over; left set, it would restart playback at each check.
  needReplayManually_ = false;
  isPlaying_ = true;
  downloadContentInBackgroundIfNeeded();
  startPlay();
  host_.notifyScreenSaverAction(true);
}

void JRDigitalSignageManager::startPlay() {
  if (!canPlay()) return;
  // A copy is shuffled and playList_ keeps its order. If the field itself were shuffled, the next
  // applyOptions would find it different from the option's list and restart playback for nothing.
  PlayList list = playList_;
  if (playRandomly_ && list.size() >= 2) {
    static std::mt19937 random{std::random_device{}()};
    for (size_t i = 0; i < list.size(); ++i) {
      const size_t r = std::uniform_int_distribution<size_t>(0, list.size() - 1)(random);
      if (r != i) std::swap(list[i], list[r]);
    }
  }
  platform::Dictionary ui;
  if (currentScreenSet_) {
    // Position "1" can speak for all screens, because screenSetsFromBits gives each position the
    // same flags.
    const platform::Value& first = platform::valueFor(*currentScreenSet_, "1");
    if (first.isDictionary()) ui = first.asDictionary();
  }
  ui["mute"] = isMutedPlayListByUser_;
  player_->playWithList(list, ui);
}

void JRDigitalSignageManager::stop() {
  // Makes repeated calls harmless: the controllers hear of a stop once for a run, not every
  // second.
  if (!isRunning()) return;
  SIGNAGE_LOG("stop");
  player_->stopPlaying();
  isPlaying_ = false;
  isPreviewing_ = false;
  host_.notifyScreenSaverAction(false);
}

// ---- Content ----

void JRDigitalSignageManager::downloadContentInBackgroundIfNeeded() {
  // Several callers come here, so the waiting pass is dropped first; otherwise each call would
  // start a further chain of repeats. With an empty list the chain ends on the next line.
  platform::DelayedCalls::shared().cancelPrevious(this, "downloadContentInBackgroundIfNeeded");
  if (playList_.empty()) return;
  // A pass writes a few lines an item (and the engine its own as it is asked): a long list writes
  // within the content's share of the log, whatever its length.
  const logging::ChargeScope charge(downloader_->logShare());
  // One look at the cache folder for the whole pass. A full cache first lets go of what no list names.
  auto cached = downloader_->cachedFiles();
  if (downloader_->cacheFull()) {
    const OptionSet options = getDigitalSignageOption();
    // Even with a full cache nothing is deleted unless the lists are known completely. After a
    // deletion the folder is listed again, since the old listing would still name the removed
    // files.
    if (everyListKnown(options)) {
      deleteUnusedFiles(getAllListContents(options));
      cached = downloader_->cachedFiles();
    }
  }
  // Content that is missing keeps the pass coming back, whether it was asked for now, is under way, waits
  // in the queue or waits after a failure; only what was asked for now is logged.
  bool missing = false;
  for (const auto& item : playList_) {
    // Web pages are not kept in the cache, so they must not count as missing, or the pass would
    // repeat for ever.
    if (item.contentType() != Item::kTypeImage && item.contentType() != Item::kTypeVideo) continue;
    if (item.contentPath().empty() || item.contentID().empty()) continue;
    if (downloader_->getCachedPathWithURL(item.contentPath(), item.contentID(), cached)) continue;
    missing = true;
    if (downloader_->downloadFileWithURL(item.contentPath(), item.contentID())) {
      SIGNAGE_LOG("downLoadItem:") << " url = " << item.contentPath() << ", contentId = " << item.contentID();
    }
  }
  if (missing) {
    // The next pass comes after one round of the list: items totalling 30 s are looked at again 30
    // s later. Without a playable duration there is no repeat.
    if (totalDuration_ > 0) {
      platform::DelayedCalls::shared().perform(this, "downloadContentInBackgroundIfNeeded", seconds(totalDuration_),
                                               [this] { downloadContentInBackgroundIfNeeded(); });
    }
    return;
  }
  // Reached only when the list in force is wholly cached. Content of the default list and of the
  // other schedules is then fetched ahead, so a schedule that begins later finds its files, and
  // the current list is not held up by them.
  downloadWithPlaylist(getAllListContents(getDigitalSignageOption()));
}

// Gathers the default list first and then the schedules in their order, active or not. Inactive
// schedules must be included, because deleteUnusedFiles removes whatever this list does not name.
JRDigitalSignageManager::PlayList JRDigitalSignageManager::getAllListContents(const OptionSet& options) const {
  PlayList all;
  // Items equal as isEqualToItem has it (ID, path, type and duration) are gathered once.
  std::set<std::tuple<std::string, std::string, uint64_t, double>> known;
  auto add = [&](const PlayList& items) {
    for (const auto& item : items) {
      if (known.emplace(item.contentID(), item.contentPath(), item.contentType(), item.showDuration()).second) {
        all.push_back(item);
      }
    }
  };
  if (options.playList) add(*options.playList);
  if (options.scheduleList) {
    for (const auto& entry : *options.scheduleList) add(entry.playList);
  }
  return all;
}

// Asks once for each missing file and schedules no repeat, unlike
// downloadContentInBackgroundIfNeeded.
void JRDigitalSignageManager::downloadWithPlaylist(const PlayList& items) {
  const logging::ChargeScope charge(downloader_->logShare());
  const auto cached = downloader_->cachedFiles();
  for (const auto& item : items) {
    if (item.contentType() != Item::kTypeImage && item.contentType() != Item::kTypeVideo) continue;
    if (downloader_->getCachedPathWithURL(item.contentPath(), item.contentID(), cached)) continue;
    downloader_->downloadFileWithURL(item.contentPath(), item.contentID());
  }
}

void JRDigitalSignageManager::deleteUnusedFiles(const PlayList& items) {
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  if (folder.empty()) return;
  std::set<std::string> used;
  // The comparison is by name without extension, so both a finished "<name>.png" and a partial
  // "<name>.jmdownload" of a listed address are kept.
  for (const auto& item : items) used.insert(JRDigitalSignageContentCache::getCacheNameOfURL(item.contentPath()));
  std::error_code ec;
  // Collected first and removed after the walk, because whether a directory iterator notices
  // entries removed meanwhile is unspecified.
  std::vector<fs::path> unused;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!used.contains(it->path().stem().string())) unused.push_back(it->path());
  }
  for (const auto& path : unused) {
    SIGNAGE_LOG("deleteUnusedFiles:") << " delete filePath = " << path.string();
    // Only direct entries of the folder are judged, so a sub-folder whose name matches no address
    // goes with everything in it.
    fs::remove_all(path, ec);
  }
}

// ---- Timers ----

void JRDigitalSignageManager::registerTimer() {
  // configEnabled calls this on each application of enabled, playable settings; the flag keeps the
  // sink from being added twice.
  if (timerRegistered_) return;
  timerRegistered_ = true;
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
  // A set clock or a new time zone may move a meeting's margins or the operation hours: check at once.
  observeClockChanges();
}

void JRDigitalSignageManager::unregisterTimer() {
  if (!timerRegistered_) return;
  timerRegistered_ = false;
  JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
  observeClockChanges();
}

void JRDigitalSignageManager::startScheduleTimer() {
  // Has to come before scheduleTimerOn_ is set, since stopping clears that flag. It also makes a
  // second sign-in start over instead of running two timers.
  stopScheduleTimer();
  armScheduleTimer();
  // A set clock or a new time zone runs the hourly evaluation at once (a schedule may have begun or
  // ended), and the timer is aimed at the next full hour of the new wall clock.
  scheduleTimerOn_ = true;
  observeClockChanges();
}

// Must be called after either timer flag changes. It compares what is wanted with what is
// registered, so repeated calls do nothing and the observer goes when the second of the two timers
// stops.
void JRDigitalSignageManager::observeClockChanges() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const bool wanted = timerRegistered_ || scheduleTimerOn_;
  if (wanted == observingClock_) return;
  observingClock_ = wanted;
  if (!wanted) {
    // The address of the flag serves as the observer's key, so removing it leaves the observer of
    // the token change, registered under this, in place.
    center.removeObserver(&observingClock_);
    return;
  }
  // One observer for the 1 s check and the schedules: one notice is one set.
  for (const char* name : {platform::kSystemClockDidChangeNotification, platform::kSystemTimeZoneDidChangeNotification}) {
    center.addObserver(&observingClock_, name, [this](const platform::Notification&) { onSystemClockChanged(); });
  }
}

// Evaluates at most about once a second. If a notice at 10.0 s is evaluated at once, one at 10.2 s
// arms the timer for 11.0 s and one at 10.7 s is merely counted; the evaluation at 11.0 s then
// reports 2 notices.
void JRDigitalSignageManager::onSystemClockChanged() {
  ++clockSetsHeard_;
  if (clockSetTimer_.active()) return;
  // Measured on the monotonic clock, because the wall clock is the very thing that has just
  // jumped.
  const platform::Duration now = platform::clock().monotonic();
  const platform::Duration due =
      lastClockSetEvaluation_ ? *lastClockSetEvaluation_ + std::chrono::seconds(1) : platform::Duration::min();
  if (now >= due) {
    evaluateClockChange();
    return;
  }
  // The notices of one set (the clock's and the zone's) and every set until the second is over make
  // one evaluation.
  clockSetTimer_ = platform::mainQueue().scheduleAfter(due - now, [this] { evaluateClockChange(); });
}

void JRDigitalSignageManager::evaluateClockChange() {
  lastClockSetEvaluation_ = platform::clock().monotonic();
  const int64_t heard = clockSetsHeard_;
  clockSetsHeard_ = 0;
  // Both timers may have been stopped while the evaluation was waiting.
  if (!timerRegistered_ && !scheduleTimerOn_) return;
  SIGNAGE_LOG("onSystemClockChanged") << " " << heard << (heard == 1 ? " notice" : " notices");
  if (scheduleTimerOn_) {
    armScheduleTimer();
    // Lasts for this one evaluation; onScheduleListUpdatedTimer may end it early when it finds a
    // change worth logging.
    quiet_ = true;
    onScheduleListUpdatedTimer();
    quiet_ = false;
  }
  // Comes after the schedules, so the check judges the list chosen for the new time. The flag is
  // read only here, because that evaluation may have registered or unregistered the timer.
  if (timerRegistered_) checkTimerFired();
}

void JRDigitalSignageManager::armScheduleTimer() {
  const auto now = host_.roomLocalClock(wallSeconds());
  // Seconds to the next full hour in the room's zone: at 14:20:30 this is 3600 - 1200 - 30 = 2370,
  // which leads to 15:00:00. On the hour exactly it is 3600, and at 59 minutes 59 seconds it is 1,
  // so it is never 0.
  const int64_t first = 3600 - 60 * now.minute - now.second;
  scheduleTimer_ = platform::mainQueue().scheduleRepeating(std::chrono::seconds(first), std::chrono::hours(1),
                                                           std::chrono::seconds(1),
                                                           [this] { onScheduleListUpdatedTimer(); });
}

void JRDigitalSignageManager::stopScheduleTimer() {
  scheduleTimer_.cancel();
  scheduleTimerOn_ = false;
  observeClockChanges();
}

// Forecasts whether applyOptions would change the switch or the list, without touching anything.
// It is asked while quiet_ is still set, so updatePlayList does not log its choice twice.
bool JRDigitalSignageManager::evaluationChanges(const OptionSet& options) const {
  const bool enabled = options.enabled && !host_.isOutOfScheduledOperationTime();
  return enabled != enabled_ || !samePlayList(playList_, updatePlayList(options));
}

void JRDigitalSignageManager::onScheduleListUpdatedTimer() {
  OptionSet options = getDigitalSignageOption();
  // A clock set that brings a schedule in (or ends one) is told in full: which schedule won and what
  // plays now. Only a set that changes nothing stays quiet.
  if (quiet_ && (optionTextsChanged_ || evaluationChanges(options))) quiet_ = false;
  const auto now = host_.roomLocalClock(wallSeconds());
  if (!quiet_) {
    SIGNAGE_LOG("onScheduleListUpdatedTimer") << " weekday = " << now.weekday;
  }
  // Weekly clean-up, Sunday from 02:00 to 02:59 on the room's clock. The hourly timer meets it
  // once, while a clock set within that hour runs it again, which merely repeats the same look.
  if (now.weekday == 1 && now.hour == 2) {
    const PlayList all = getAllListContents(options);
    // Deleting requires that the lists are known, but fetching ahead does not: content named by
    // whichever list could be read is still worth having.
    if (everyListKnown(options)) deleteUnusedFiles(all);
    downloadWithPlaylist(all);
  }
  applyOptions(options);
}
