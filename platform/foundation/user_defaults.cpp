#include "platform/foundation/user_defaults.h"

#include <json/json.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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

}  // namespace

UserDefaults& UserDefaults::standard() {
  auto& slot = standardSlot();
  if (!slot) slot = std::make_unique<UserDefaults>(defaultPath());
  return *slot;
}

void UserDefaults::setStandardPath(const std::string& path) { standardSlot() = std::make_unique<UserDefaults>(path); }

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) { load(); }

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

bool UserDefaults::set(const std::string& key, Value v) {
  values_[key] = std::move(v);
  return synchronize().ok();
}

bool UserDefaults::remove(const std::string& key) {
  if (values_.erase(key)) return synchronize().ok();
  return !unsaved();
}

Result<uint64_t> UserDefaults::synchronize() {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  auto written = saveFileAtomically(path_, Json::writeString(builder, toJson(Value(values_))), 0600);
  if (!written) {
    // Once per stretch of failures: a full disk fails every write until space is freed.
    if (failedWrites_++ == 0) {
      reportProblem("settings file " + path_ + " could not be written (" + written.reason() +
                    "); the changes are kept in memory and written with the next change that can be");
    }
    return written;
  }
  if (failedWrites_ > 0) {
    reportProblem("settings file " + path_ + " written again after " + std::to_string(failedWrites_) +
                  " failed writes");
    failedWrites_ = 0;
  }
  return written;
}

}  // namespace platform
