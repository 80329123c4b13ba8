#pragma once

// What the room module and the signage player share: the content item, the content cache and the
// commands on the private channel between them. Both programs compile this file, so an item built
// from the same values behaves the same in both, and both find a cached file under the same name.
//
//   JRDigitalSignageContentItem item("c-1", JRDigitalSignageContentItem::kTypeImage, url, 10.0);
//   auto file = JRDigitalSignageContentCache::getCachedPathWithURL(folder, url, "c-1");
//
// The cache is a folder of downloaded images and videos, each named by the MD5 of its URL (without the
// port of a loopback host; 32 lower-case hex digits), optionally followed by an extension; a file still being written
// carries the extension "jmdownload" and is never found.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"

class JRDigitalSignageContentItem {
 public:
  static constexpr uint64_t kTypeInvalid = 0;
  static constexpr uint64_t kTypeImage = 1;
  static constexpr uint64_t kTypeWebPage = 2;
  static constexpr uint64_t kTypeVideo = 3;
  static constexpr uint64_t kTypeWebPageWithToken = 4;

  JRDigitalSignageContentItem() = default;
  // Web pages (type 2) are shown 2 s longer than asked, and never less than 10 s.
  JRDigitalSignageContentItem(std::string contentID, uint64_t contentType, std::string contentPath,
                              double showDuration);

  const std::string& contentID() const { return contentID_; }
  uint64_t contentType() const { return contentType_; }
  const std::string& contentPath() const { return contentPath_; }
  double showDuration() const { return showDuration_; }

  bool isValid() const;
  bool isEqualToItem(const JRDigitalSignageContentItem* other) const;

  // The item as it travels on the channel: "i" ID, "t" type, "p" path, "d" duration.
  platform::Dictionary toCommandDictionary() const;
  // The item built (with the constructor's rule) from a dictionary of the channel; missing or
  // mistyped fields read as empty or 0, which makes the item invalid.
  static JRDigitalSignageContentItem fromCommandDictionary(const platform::Dictionary& dictionary);

 private:
  std::string contentID_;
  uint64_t contentType_ = kTypeInvalid;
  std::string contentPath_;
  double showDuration_ = 0;
};

namespace JRDigitalSignageContentCache {

// The cache folder: "DigitalSignageContens" in the room's application-support folder
// (platform/system/application_support.h), created (0700) when missing; "" when it can be neither
// found nor created, or when a link or a file stands in its place.
std::string getDigitalSignageDirPath();
// MD5 of the UTF-8 bytes as 32 lower-case hex digits; "" for "".
std::string getMD5OfString(const std::string& text);
// A URL's cache name: the MD5 of the URL, without the port when the host is a loopback one. The port of
// the local service changes at every start while its content stays the same; without it in the name a
// restart finds the content it downloaded before instead of fetching it again beside the old copy.
std::string getCacheNameOfURL(const std::string& url);
// A walk through the cache folder visits its own entries first, then those of its sub-folders level by
// level, each folder's entries in name order, so the same tree always gives the same answer. Links are
// never followed (a linked file or folder is skipped), sub-folders deeper than kMostFolderLevels below
// the folder are not entered, and the walk stops after kMostEntries entries: a huge or deep tree costs
// a bounded look, said once in the log.
inline constexpr int kMostFolderLevels = 8;
inline constexpr size_t kMostEntries = 20000;
struct CachedFile {
  std::string path;  // the full path
  uint64_t bytes = 0;
};
// Every regular file the walk meets, in its order, files still downloading included.
std::vector<CachedFile> listCacheFiles(const std::string& folder);
// The first regular file of the walk whose name without extension is the URL's cache name and whose
// extension is not "jmdownload", as a full path; nullopt when there is none or either text is empty.
std::optional<std::string> getCachedPathWithURL(const std::string& folder, const std::string& url,
                                                const std::string& contentID);

}  // namespace JRDigitalSignageContentCache

// The private channel between the room module and the player: the room serves a channel named after
// the player's process id (only that process may connect) and sends commands; the player answers
// once with the launched message when it is ready for them.
namespace JRDigitalSignageChannel {

inline constexpr const char* kChannelPrefix = "com.dova.ipc.signage_";
// A command from the room: a JSON object with "cmd" ("p", "s", "i", "q") and its keys.
inline constexpr int32_t kCommandMessage = 46101;
// The player is ready; no body.
inline constexpr int32_t kLaunchedMessage = 46102;
// A command's body is refused beyond this size.
inline constexpr size_t kMaxCommandBytes = 1 << 20;

// The player draws what it shows on display N into folder/"signage-display-N.png" (the folder the
// host names in $ROOM_SIGNAGE_SCREENS_DIR); the host lays it over its own picture of the display.
inline constexpr const char* kScreensFolderVariable = "ROOM_SIGNAGE_SCREENS_DIR";
inline constexpr int kMaxScreenNumber = 64;
inline std::string screenPicturePath(const std::string& folder, int number) {
  return folder + "/signage-display-" + std::to_string(number) + ".png";
}
// Removes every such picture (the player shows nothing any more, or was ended).
inline void removeScreenPictures(const std::string& folder) {
  for (int number = 1; number <= kMaxScreenNumber; ++number) ::unlink(screenPicturePath(folder, number).c_str());
}

// A page the player fetches lies in a private folder of the temporary folder named
// "signage-pages-<player's pid>-XXXXXX" while it is fetched and read. The player removes its own as it
// ends; one that was killed could not, so whoever ends or reaps a player removes the player's folders.
inline constexpr const char* kPagesFolderPrefix = "signage-pages-";
std::string temporaryFolder();
// Removes this user's page folders of the player with that process id; nothing else.
void removePagesFoldersOf(pid_t player);

// The command as JSON text; numbers, booleans, texts, lists and dictionaries only.
std::string encodeCommand(const platform::Dictionary& command);
// The command read back; nullopt (with the reason) when the text is not a JSON object within bounds.
std::optional<platform::Dictionary> decodeCommand(const std::string& text, std::string* reason);

}  // namespace JRDigitalSignageChannel
