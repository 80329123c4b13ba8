#include "platform/foundation/user_defaults.h"

#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"
#include "platform/foundation/problem_report.h"

namespace platform {

namespace {

Json::Value toJson(const Value& v) {
  if (v.isBool()) return Json::Value(v.asBool());
  if (v.isString()) return Json::Value(v.asString());
  if (v.isNumber()) {
    double d = v.asDouble();
    if (static_cast<double>(v.asInt()) == d) return Json::Value(static_cast<Json::Int64>(v.asInt()));
    return Json::Value(d);
  }
  if (v.isList()) {
    Json::Value out(Json::arrayValue);
    for (const auto& item : v.asList()) out.append(toJson(item));
    return out;
  }
  if (v.isDictionary()) {
    Json::Value out(Json::objectValue);
    for (const auto& [k, item] : v.asDictionary()) out[k] = toJson(item);
    return out;
  }
  return Json::Value();
}

Value fromJson(const Json::Value& j) {
  switch (j.type()) {
    case Json::booleanValue:
      return Value(j.asBool());
    case Json::intValue:
      return Value(static_cast<int64_t>(j.asInt64()));
    case Json::uintValue:
      return Value(static_cast<int64_t>(j.asUInt64()));
    case Json::realValue:
      return Value(j.asDouble());
    case Json::stringValue:
      return Value(j.asString());
    case Json::arrayValue: {
      List l;
      for (const auto& item : j) l.push_back(fromJson(item));
      return Value(std::move(l));
    }
    case Json::objectValue: {
      Dictionary d;
      for (const auto& name : j.getMemberNames()) d[name] = fromJson(j[name]);
      return Value(std::move(d));
    }
    default:
      return {};
  }
}

std::string defaultPath() {
  std::string folder;
  if (const char* dir = std::getenv("ROOM_DEFAULTS_DIR"); dir && *dir) {
    folder = dir;
  } else {
    folder = homeFolder() + "/.config/zeduzad-rooms";
  }
  return folder + "/defaults.json";
}

// A free name beside the damaged file for keeping it: "<file>.damaged", then ".damaged.1" to
// ".damaged.9"; the last one is reused once all are taken.
std::string damagedCopyPath(const std::string& path) {
  std::string candidate = path + ".damaged";
  for (int i = 1; i <= 9 && std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++i) {
    candidate = path + ".damaged." + std::to_string(i);
  }
  return candidate;
}

std::unique_ptr<UserDefaults>& standardSlot() {
  static std::unique_ptr<UserDefaults> slot;
  return slot;
}

// Every store of the process, for the end's last write. Stores belong to the main thread.
std::vector<UserDefaults*>& liveStores() {
  static auto* stores = new std::vector<UserDefaults*>();  // outlives the static stores that leave it
  return *stores;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  auto& slot = standardSlot();
  if (!slot) slot = std::make_unique<UserDefaults>(defaultPath());
  return *slot;
}

void UserDefaults::setStandardPath(const std::string& path) { standardSlot() = std::make_unique<UserDefaults>(path); }

UserDefaults& UserDefaults::domain(const std::string& name) {
  static std::map<std::string, std::unique_ptr<UserDefaults>> stores;
  const std::string path = (std::filesystem::path(standard().path()).parent_path() / (name + ".json")).string();
  auto& store = stores[path];
  if (!store) store = std::make_unique<UserDefaults>(path);
  return *store;
}

size_t UserDefaults::saveUnsaved(std::source_location where) {
  size_t unsavedStores = 0;
  // A copy: a reporter may in principle make or drop stores while the log is told.
  const std::vector<UserDefaults*> stores = liveStores();
  for (UserDefaults* store : stores) {
    if (!store->unsaved()) continue;
    store->saveAtEnd(where);
    if (store->unsaved()) ++unsavedStores;
  }
  return unsavedStores;
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
  liveStores().push_back(this);
  load();
}

UserDefaults::~UserDefaults() {
  retryTimer_.cancel();
  if (unsaved()) saveAtEnd(std::source_location::current());
  std::erase(liveStores(), this);
}

void UserDefaults::load() {
  // Settings in a folder someone else can write are not this user's settings.
  if (!isTrustedFolder(std::filesystem::path(path_).parent_path().string())) return;
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) return;  // no file yet: no settings
  // Read only as a bounded regular file: a folder, a link, a device or a file past the cap is damage
  // like any other, not something to open, follow or wait for.
  std::string why;
  std::optional<std::string> text;
  if (S_ISDIR(st.st_mode)) {
    why = "is a folder";
  } else if (S_ISLNK(st.st_mode)) {
    why = "is a symbolic link";
  } else if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (!(text = readSmallFile(path_, kMaxFileBytes))) {
    why = "cannot be read";
  }
  if (text) {
    Json::Value root;
    std::string errors;
    const bool parsed = parseJsonText(*text, root, errors, 1000);
    if (parsed && root.isObject()) {
      values_ = fromJson(root).asDictionary();
      return;
    }
    why = parsed ? "does not hold a dictionary" : "is not valid JSON";
  }
  // A damaged file (cut short, not JSON, not a dictionary, not a readable regular file) is read as no
  // settings at all, so every setting takes its default. It is moved aside, not overwritten by the
  // next write, so whatever it still holds can be recovered by hand.
  const std::string kept = damagedCopyPath(path_);
  std::error_code ec;
  std::filesystem::rename(path_, kept, ec);
  reportProblem("settings file " + path_ + " " + why + "; its settings take their defaults" +
                (ec ? ", and it could not be moved aside: " + ec.message() : ", the file is kept as " + kept));
}

Value UserDefaults::get(const std::string& key) const {
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  return valueFor(registered_, key);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  for (const auto& [key, value] : defaults) registered_[key] = value;
}

bool UserDefaults::has(const std::string& key) const { return values_.count(key) != 0; }

bool UserDefaults::set(const std::string& key, Value v, std::source_location where) {
  values_[key] = std::move(v);
  return synchronize(where).ok();
}

bool UserDefaults::remove(const std::string& key, std::source_location where) {
  if (values_.erase(key)) return synchronize(where).ok();
  return !unsaved();
}

Result<uint64_t> UserDefaults::synchronize(std::source_location where) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  auto written = saveFileAtomically(path_, Json::writeString(builder, toJson(Value(values_))), 0600);
  if (!written) {
    // Once per stretch of failures: a full disk fails every write until space is freed. The store
    // does not wait for another change to write the file again: the retry does it.
    if (failedWrites_++ == 0) {
      reportProblem("settings file " + path_ + " could not be written (" + written.reason() +
                        "); the changes are kept in memory and the file is written again as soon as it can be",
                    where);
      scheduleRetry(kFirstRetry);
    }
    return written;
  }
  retryTimer_.cancel();
  if (failedWrites_ > 0) {
    reportProblem("settings file " + path_ + " written again after " + std::to_string(failedWrites_) + " failed writes",
                  where);
    failedWrites_ = 0;
    lossTold_ = false;
  }
  return written;
}

std::optional<Duration> UserDefaults::nextRetryIn() const {
  if (!unsaved() || !retryTimer_.active()) return std::nullopt;
  return std::max(Duration::zero(), retryAt_ - clock().monotonic());
}

void UserDefaults::scheduleRetry(Duration delay) {
  retryDelay_ = delay;
  retryAt_ = clock().monotonic() + delay;
  retryTimer_ = mainQueue().scheduleAfter(delay, [this] { retry(); });
}

void UserDefaults::retry() {
  if (!unsaved()) return;
  // A retry that fails again is not told: the first failure was, and the success will be. The waits
  // grow so that a disk that stays full costs a write every half minute at most.
  if (synchronize().ok()) return;
  scheduleRetry(std::min<Duration>(retryDelay_ * 2, kLongestRetry));
}

void UserDefaults::saveAtEnd(std::source_location where) {
  auto written = synchronize(where);
  if (written || lossTold_) return;
  lossTold_ = true;
  reportProblem("settings file " + path_ + " could not be written at the end (" + written.reason() +
                    "); its unsaved changes are lost",
                where);
}

}  // namespace platform
