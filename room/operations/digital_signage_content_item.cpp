/*
 * Describes one piece of signage content, finds its cached file on disk, and carries commands to
 * and from a player as JSON text. An item goes out through toCommandDictionary and encodeCommand,
 * and comes back through decodeCommand and fromCommandDictionary, which puts missing or odd fields
 * right by running the constructor again. Cache lookups turn a URL into an MD5 name and search a
 * bounded walk of the cache folder for it, so lookup and naming must agree on the same key. Apart
 * from a flag that limits one warning, no state is kept between calls.
 */
#include "room/operations/digital_signage_content_item.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"
#include "platform/system/application_support.h"
#include "platform/system/path_resolver.h"

namespace fs = std::filesystem;

JRDigitalSignageContentItem::JRDigitalSignageContentItem(std::string contentID, uint64_t contentType,
                                                         std::string contentPath, double showDuration)
    : contentID_(std::move(contentID)),
      contentType_(contentType),
      contentPath_(std::move(contentPath)),
      showDuration_(showDuration) {
  // A web page gets 2 seconds more and never less than 10: 5 becomes 7 and then 10, while 9
  // becomes 11. A NaN fails the comparison and stays NaN, which isValid then refuses.
  if (contentType_ == kTypeWebPage) {
    showDuration_ += 2.0;
    if (showDuration_ < 10.0) {
      char text[96];
      std::snprintf(text, sizeof text, "Warning: url duration is too short (%f)", showDuration_);
      LOG_INFO_LINE << text;
      showDuration_ = 10.0;
    }
  }
}

bool JRDigitalSignageContentItem::isValid() const {
  // A duration that is not a number never counts as above 0.
  return !contentID_.empty() && !contentPath_.empty() && contentType_ != kTypeInvalid && showDuration_ > 0;
}

bool JRDigitalSignageContentItem::isEqualToItem(const JRDigitalSignageContentItem* other) const {
  if (!other) return false;
  // Durations are compared exactly and after the constructor's adjustment, so web pages asked for
  // with 3 and with 8 seconds both hold 10 and count as equal.
  return contentID_ == other->contentID_ && contentPath_ == other->contentPath_ &&
         contentType_ == other->contentType_ && showDuration_ == other->showDuration_;
}

platform::Dictionary JRDigitalSignageContentItem::toCommandDictionary() const {
  return {{"i", contentID_}, {"t", static_cast<int64_t>(contentType_)}, {"p", contentPath_}, {"d", showDuration_}};
}

JRDigitalSignageContentItem JRDigitalSignageContentItem::fromCommandDictionary(const platform::Dictionary& d) {
  const platform::Value& type = platform::valueFor(d, "t");
  const platform::Value& duration = platform::valueFor(d, "d");
  // Fields come from outside the process's type checks, so each is tested before use. A type
  // outside 1 to 4 or of another kind becomes 0, and a duration that is missing, infinite or NaN
  // becomes 0 before the constructor sees it.
  const int64_t typeNumber = type.isNumber() ? type.asInt() : 0;
  double seconds = duration.isNumber() ? duration.asDouble() : 0;
  if (!std::isfinite(seconds)) seconds = 0;
  return JRDigitalSignageContentItem(platform::valueFor(d, "i").asString(),
                                     typeNumber >= 1 && typeNumber <= 4 ? static_cast<uint64_t>(typeNumber) : 0,
                                     platform::valueFor(d, "p").asString(), seconds);
}

namespace JRDigitalSignageContentCache {

std::string getDigitalSignageDirPath() {
  const std::string home = platform::homeFolder();
  if (home.empty()) return "";
  const std::string folder = platform::sys::applicationSupportFolder(platform::sys::PathResolver::shared(), home) +
                             "/" + platform::sys::kSignageCacheFolderName;
  std::error_code ec;
  // The parents are made first because mkdir creates one level only. Its result is ignored, as the
  // folder usually exists already; the check after it decides, and an empty string tells callers
  // there is no usable folder.
  fs::create_directories(fs::path(folder).parent_path(), ec);
  ::mkdir(folder.c_str(), 0700);
  // The player reads what lies here: a link or a file in the folder's place is not followed.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return "";
  return folder;
}

std::string getMD5OfString(const std::string& text) {
  if (text.empty()) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte gives two lowercase digits, high half first: 0xAF becomes "af", so an MD5 is
    // always 32 characters.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string getCacheNameOfURL(const std::string& url) {
  // scheme://[user@]host[:port][/path...]: a loopback host's port goes (the local service listens on
  // another port at every start, and its content is the same), the rest stays as it is. Any other
  // host keeps its port: two servers of one host are two servers.
  std::string key = url;
  if (const size_t scheme = key.find("://"); scheme != std::string::npos) {
    size_t start = scheme + 3;
    // The host part ends at the first slash, question mark or hash, or at the end of the text when
    // there is none. The backward searches below start at end - 1, so an '@' or ':' in the path or
    // query is not taken for part of the host.
    const size_t end = std::min(key.find_first_of("/?#", start), key.size());
    if (const size_t at = key.rfind('@', end - 1); at != std::string::npos && at >= start) start = at + 1;
    const size_t colon = key.rfind(':', end - 1);
    const size_t bracket = key.rfind(']', end - 1);
    // A colon inside brackets belongs to an IPv6 address, not to a port: "[::1]" has its last
    // colon before the bracket and is left alone, while "[::1]:80" has one after it.
    const bool inHost = colon != std::string::npos && colon >= start && colon < end &&
                        (bracket == std::string::npos || bracket < start || colon > bracket);
    const std::string host = inHost ? key.substr(start, colon - start) : std::string();
    const bool loopback = host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
    if (inHost && loopback && key.find_first_not_of("0123456789", colon + 1) >= end) key.erase(colon, end - colon);
  }
  return getMD5OfString(key);
}

// Walks breadth first, a folder at a time, with one entry count shared by the whole walk. At the
// bound it still reports the entries gathered from the current folder, then stops. An empty folder
// name gives an empty list.
std::vector<CachedFile> listCacheFiles(const std::string& folder) {
  std::vector<CachedFile> files;
  if (folder.empty()) return files;
  size_t seen = 0;
  bool cut = false;
  // Folders still to look into, with their level below the cache folder, in the walk's order.
  std::deque<std::pair<fs::path, int>> folders = {{fs::path(folder), 0}};
  while (!folders.empty() && !cut) {
    // The pair is copied, not referenced, because pop_front destroys the element.
    const auto [at, level] = folders.front();
    folders.pop_front();
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
      if (seen++ >= kMostEntries) {
        cut = true;
        break;
      }
      entries.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the first match for a name the same on each
    // complete walk.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
      struct stat info {};
      // lstat does not follow links, so a symbolic link is neither a file nor a folder here and is
      // skipped, which also keeps the walk from leaving the cache or looping.
      if (::lstat(entry.c_str(), &info) != 0) continue;
      if (S_ISREG(info.st_mode)) {
        files.push_back({entry.string(), static_cast<uint64_t>(info.st_size)});
      } else if (S_ISDIR(info.st_mode) && level < kMostFolderLevels) {
        folders.emplace_back(entry, level + 1);
      }
    }
  }
  if (cut) {
    static std::atomic<bool> said{false};
    // The exchange lets a single caller through, so the warning appears once per process even with
    // several threads.
    if (!said.exchange(true)) {
      LOG_WARNING_LINE << "[JRDigitalSignageContentCache] the signage cache holds more than " << kMostEntries
                       << " entries: only the first are looked at";
    }
  }
  return files;
}

std::optional<std::string> getCachedPathWithURL(const std::string& folder, const std::string& url,
                                                const std::string& contentID) {
  if (url.empty() || contentID.empty() || folder.empty()) return std::nullopt;
  const std::string name = getCacheNameOfURL(url);
  for (const auto& file : listCacheFiles(folder)) {
    const fs::path path(file.path);
    // The stem drops the last extension, so a partial file named with the hash and ".jmdownload"
    // would match too; the extension test keeps it from being taken as finished.
    if (path.stem().string() == name && path.extension() != ".jmdownload") return file.path;
  }
  return std::nullopt;
}

}  // namespace JRDigitalSignageContentCache

namespace JRDigitalSignageChannel {

std::string temporaryFolder() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : temp.string();
}

void removePagesFoldersOf(pid_t player) {
  if (player <= 0) return;
  // The closing dash keeps player 12 from matching the folders of player 123.
  const std::string prefix = kPagesFolderPrefix + std::to_string(player) + "-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder(), ec)) {
    if (entry.path().filename().string().compare(0, prefix.size(), prefix) != 0) continue;
    struct stat info {};
    // The temporary folder may be shared with other users, so only real directories owned by this
    // user are removed; a link with a matching name is left.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
  }
}

namespace {

// Numbers are all written as doubles, so whole numbers beyond 2^53 may lose their last digits.
// Anything nested more than 16 levels below the root becomes null, which bounds the recursion.
Json::Value toJson(const platform::Value& value, int depth) {
  if (depth > 16) return Json::Value();
  if (value.isBool()) return Json::Value(value.asBool());
  if (value.isNumber()) return Json::Value(value.asDouble());
  if (value.isString()) return Json::Value(value.asString());
  if (value.isList()) {
    Json::Value out(Json::arrayValue);
    for (const auto& v : value.asList()) out.append(toJson(v, depth + 1));
    return out;
  }
  if (value.isDictionary()) {
    Json::Value out(Json::objectValue);
    for (const auto& [key, v] : value.asDictionary()) out[key] = toJson(v, depth + 1);
    return out;
  }
  return Json::Value();
}

// `outOfRange` is set when a whole number does not fit the 64 bits a value holds (a count above 2^63):
// the command is refused rather than the number wrapped or the reader's range check ending the player.
platform::Value fromJson(const Json::Value& json, bool& outOfRange) {
  switch (json.type()) {
    case Json::booleanValue:
      return platform::Value(json.asBool());
    case Json::intValue:
    case Json::uintValue: {
      // The 0 only fills the place: the flag is shared by the whole recursion, and decodeCommand
      // discards the result once it is set.
      const auto number = platform::jsonInteger<int64_t>(json);
      if (!number) outOfRange = true;
      return platform::Value(number.value_or(0));
    }
    case Json::realValue:
      return platform::Value(json.asDouble());
    case Json::stringValue:
      return platform::Value(json.asString());
    case Json::arrayValue: {
      platform::List list;
      for (const auto& v : json) list.push_back(fromJson(v, outOfRange));
      return platform::Value(std::move(list));
    }
    case Json::objectValue: {
      platform::Dictionary d;
      for (const auto& key : json.getMemberNames()) d[key] = fromJson(json[key], outOfRange);
      return platform::Value(std::move(d));
    }
    default:
      return platform::Value();
  }
}

}  // namespace

std::string encodeCommand(const platform::Dictionary& command) {
  Json::StreamWriterBuilder builder;
  // An empty indentation puts the whole command on one line.
  builder["indentation"] = "";
  return Json::writeString(builder, toJson(platform::Value(command), 0));
}

std::optional<platform::Dictionary> decodeCommand(const std::string& text, std::string* reason) {
  // The size is checked before parsing, so an oversized text costs no parse. On each refusal the
  // reason is written only if the caller passed a place for it.
  if (text.size() > kMaxCommandBytes) {
    if (reason) *reason = "the command is larger than " + std::to_string(kMaxCommandBytes) + " bytes";
    return std::nullopt;
  }
  Json::Value root;
  std::string errors;
  if (!platform::parseJsonText(text, root, errors, 32) || !root.isObject()) {
    if (reason) *reason = errors.empty() ? "the command is not a JSON object" : errors;
    return std::nullopt;
  }
  bool outOfRange = false;
  platform::Dictionary command = fromJson(root, outOfRange).asDictionary();
  if (outOfRange) {
    if (reason) *reason = "the command holds a whole number outside the 64-bit range";
    return std::nullopt;
  }
  return command;
}

}  // namespace JRDigitalSignageChannel
