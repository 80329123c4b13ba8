// What the room module and the signage player share: the content item's rules, the cache's names and
// lookup, and the commands of their private channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "room/operations/digital_signage_content_item.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using Item = JRDigitalSignageContentItem;

TEST(SignageContentItem, WebPagesAreShownTwoSecondsLongerAndAtLeastTenSeconds) {
  struct Case {
    uint64_t type;
    double asked, shown;
  };
  const Case cases[] = {
      {Item::kTypeWebPage, 5, 10},     {Item::kTypeWebPage, 30, 32},        {Item::kTypeWebPage, 8, 10},
      {Item::kTypeWebPage, 8.5, 10.5}, {Item::kTypeWebPageWithToken, 5, 5}, {Item::kTypeImage, 5, 5},
      {Item::kTypeVideo, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.asked));
    EXPECT_DOUBLE_EQ(Item("c", c.type, "https://x/", c.asked).showDuration(), c.shown);
    // The player builds its item from the duration sent, with the same rule once more.
    const Item sent = Item::fromCommandDictionary(Item("c", c.type, "https://x/", c.asked).toCommandDictionary());
    EXPECT_DOUBLE_EQ(sent.showDuration(), c.type == Item::kTypeWebPage ? c.shown + 2 : c.shown);
  }
}

TEST(SignageContentItem, ValidityAndEquality) {
  struct Case {
    Item item;
    bool valid;
  };
  const Case cases[] = {
      {Item("c", Item::kTypeImage, "https://x/a.png", 1), true},
      {Item("", Item::kTypeImage, "https://x/a.png", 1), false},
      {Item("c", Item::kTypeImage, "", 1), false},
      {Item("c", Item::kTypeInvalid, "https://x/a.png", 1), false},
      {Item("c", Item::kTypeVideo, "https://x/a.ogv", 0), false},
      {Item("c", Item::kTypeVideo, "https://x/a.ogv", -1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.item.isValid(), c.valid) << c.item.contentID() << " " << c.item.contentType();
  const Item a("c", Item::kTypeImage, "https://x/a.png", 10);
  EXPECT_TRUE(a.isEqualToItem(&a));
  EXPECT_FALSE(a.isEqualToItem(nullptr));
  const Item longer("c", Item::kTypeImage, "https://x/a.png", 10.5);
  EXPECT_FALSE(a.isEqualToItem(&longer));
  // What arrives mistyped on the channel makes an invalid item, never a crash.
  EXPECT_FALSE(Item::fromCommandDictionary({{"i", 5}, {"t", "x"}, {"p", platform::List{}}, {"d", "long"}}).isValid());
  EXPECT_FALSE(Item::fromCommandDictionary({{"i", "c"}, {"t", 9}, {"p", "https://x"}, {"d", 5}}).isValid());
}

TEST(SignageContentCache, TheCacheNameIsTheMd5OfTheAddress) {
  EXPECT_EQ(JRDigitalSignageContentCache::getMD5OfString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(JRDigitalSignageContentCache::getMD5OfString(""), "");
}

// The local service's port changes at every start: the cache name leaves it out, so a restart finds
// what it downloaded before. Everything else of the address still tells content apart.
// The local service's port changes at every start: a loopback address's cache name leaves it out, so
// a restart finds what it downloaded; any other server keeps its port, two servers of one host being two.
TEST(SignageContentCache, TheCacheNameLeavesOutALoopbackPortOnly) {
  using JRDigitalSignageContentCache::getCacheNameOfURL;
  using JRDigitalSignageContentCache::getMD5OfString;
  const struct {
    const char* url;
    const char* sameAs;
  } cases[] = {
      {"https://localhost:40123/signage/poster.png", "https://localhost/signage/poster.png"},
      {"https://localhost:51000/signage/poster.png", "https://localhost/signage/poster.png"},
      {"https://[::1]:8443/a.png?v=2", "https://[::1]/a.png?v=2"},
      {"https://127.0.0.1:40123/signage/poster.png", "https://127.0.0.1/signage/poster.png"},
      {"https://cdn.example.com:443", "https://cdn.example.com:443"},
      {"https://cdn.example.com:8443/signage/small.png", "https://cdn.example.com:8443/signage/small.png"},
      {"https://cdn.example.com/a.png", "https://cdn.example.com/a.png"},
      {"https://[::1]/a.png", "https://[::1]/a.png"},
      {"https://cdn.example.com/a:1.png", "https://cdn.example.com/a:1.png"},
      {"abc", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(getCacheNameOfURL(c.url), getMD5OfString(c.sameAs));
  }
  EXPECT_NE(getCacheNameOfURL("https://localhost:1/a.png"), getCacheNameOfURL("https://localhost:1/b.png"));
  EXPECT_NE(getCacheNameOfURL("https://one.example.com/a.png"), getCacheNameOfURL("https://two.example.com/a.png"));
  EXPECT_NE(getCacheNameOfURL("https://cdn.example.com:8443/small.png"),
            getCacheNameOfURL("https://cdn.example.com:9443/small.png"));
  // A file downloaded under one port is found under another.
  TempFolder temp("signage-cache-port");
  const std::string file = temp.root() + "/" + getCacheNameOfURL("https://localhost:40123/signage/poster.png") + ".png";
  std::ofstream(file) << "x";
  EXPECT_EQ(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(),
                                                               "https://localhost:51000/signage/poster.png", "poster"),
            std::optional<std::string>(file));
}

TEST(SignageContentCache, ALookupSkipsFilesStillDownloading) {
  TempFolder temp("signage-cache");
  const std::string url = "https://cdn.example.com/clip.mp4";
  const std::string name = JRDigitalSignageContentCache::getMD5OfString(url);
  std::ofstream(temp.root() + "/" + name + ".jmdownload") << "part";
  EXPECT_FALSE(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), url, "c"));
  std::ofstream(temp.root() + "/" + name + ".mp4") << "whole";
  EXPECT_EQ(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), url, "c"),
            temp.root() + "/" + name + ".mp4");
  EXPECT_FALSE(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), url, ""));
  EXPECT_FALSE(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), "", "c"));
  // A link in the cache is not followed.
  const std::string other = "https://cdn.example.com/other.png";
  std::filesystem::create_symlink("/etc/hostname",
                                  temp.root() + "/" + JRDigitalSignageContentCache::getMD5OfString(other) + ".png");
  EXPECT_FALSE(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), other, "c"));
}

// Both programs' lookup looks into the cache's sub-folders too, the cache folder's own files first,
// then level by level, each folder in name order; it follows no link, goes no deeper than its bound of
// levels, and looks at no more entries than its bound.
TEST(SignageContentCache, ALookupLooksIntoSubFoldersWithinItsBounds) {
  namespace fs = std::filesystem;
  const std::string url = "https://cdn.example.com/sub.png";
  const std::string name = JRDigitalSignageContentCache::getCacheNameOfURL(url);
  std::string deep;
  for (int level = 1; level <= JRDigitalSignageContentCache::kMostFolderLevels; ++level) deep += "d/";
  struct Case {
    const char* what;
    std::vector<std::string> files;    // relative paths written
    std::vector<std::string> links;    // relative paths made links to the case's "elsewhere" folder
    std::optional<std::string> found;  // relative path found
  };
  const Case cases[] = {
      {"a file in a sub-folder", {"sub/" + name + ".png"}, {}, "sub/" + name + ".png"},
      {"one still downloading in a sub-folder",
       {"sub/" + name + ".jmdownload", "zz/" + name + ".mp4"},
       {},
       "zz/" + name + ".mp4"},
      {"the folder's own file before a sub-folder's", {"a/" + name + ".mp4", name + ".png"}, {}, name + ".png"},
      {"a shallower sub-folder first", {"a/b/" + name + ".mp4", "z/" + name + ".png"}, {}, "z/" + name + ".png"},
      {"as deep as the bound", {deep + name + ".png"}, {}, deep + name + ".png"},
      {"deeper than the bound", {deep + "d/" + name + ".png"}, {}, std::nullopt},
      {"a linked folder is not followed", {}, {"linked"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp("signage-cache-tree");
    const std::string cache = temp.path("cache");
    fs::create_directories(cache);
    for (const auto& file : c.files) {
      fs::create_directories(fs::path(cache + "/" + file).parent_path());
      std::ofstream(cache + "/" + file) << "x";
    }
    for (const auto& link : c.links) {
      fs::create_directories(temp.path("elsewhere"));
      std::ofstream(temp.path("elsewhere/" + name + ".png")) << "x";
      fs::create_directory_symlink(temp.path("elsewhere"), cache + "/" + link);
    }
    const auto found = JRDigitalSignageContentCache::getCachedPathWithURL(cache, url, "c");
    EXPECT_EQ(found, c.found ? std::optional<std::string>(cache + "/" + *c.found) : std::nullopt);
  }
  // A cache with more entries than the bound: what lies past it is not looked at.
  TempFolder temp("signage-cache-many");
  for (size_t i = 0; i < JRDigitalSignageContentCache::kMostEntries; ++i) {
    std::ofstream(temp.path("a" + std::to_string(i))) << "";
  }
  fs::create_directories(temp.path("z"));
  std::ofstream(temp.path("z/" + name + ".png")) << "x";
  EXPECT_FALSE(JRDigitalSignageContentCache::getCachedPathWithURL(temp.root(), url, "c"));
  // The bound's entries are the folder's first in the system's order, the sub-folder among them or not.
  const size_t files = JRDigitalSignageContentCache::listCacheFiles(temp.root()).size();
  EXPECT_LE(files, JRDigitalSignageContentCache::kMostEntries);
  EXPECT_GE(files, JRDigitalSignageContentCache::kMostEntries - 1);
}

TEST(SignageChannel, CommandsTravelAsJsonObjectsAndAnythingElseIsRefused) {
  const platform::Dictionary play = {
      {"cmd", "p"},
      {"pl", platform::List{Item("c", Item::kTypeImage, "https://x/a.png", 7.5).toCommandDictionary()}},
      {"ui", platform::Dictionary{{"mute", true}, {"showRoomName", false}}}};
  std::string reason;
  const auto back = JRDigitalSignageChannel::decodeCommand(JRDigitalSignageChannel::encodeCommand(play), &reason);
  ASSERT_TRUE(back) << reason;
  EXPECT_EQ(platform::valueFor(*back, "cmd").asString(), "p");
  const Item item = Item::fromCommandDictionary(platform::valueFor(*back, "pl").asList()[0].asDictionary());
  const Item sent("c", Item::kTypeImage, "https://x/a.png", 7.5);
  EXPECT_TRUE(item.isEqualToItem(&sent));
  EXPECT_TRUE(platform::valueFor(platform::valueFor(*back, "ui").asDictionary(), "mute").asBool());

  for (const std::string& bad : {std::string("[1]"), std::string("\"p\""), std::string("{"), std::string(""),
                                 std::string(JRDigitalSignageChannel::kMaxCommandBytes + 1, ' '),
                                 std::string(R"({"cmd":"p","pl":[{"i":"a","t":9223372036854775808}]})")}) {
    EXPECT_FALSE(JRDigitalSignageChannel::decodeCommand(bad, &reason)) << bad.substr(0, 20);
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
}  // namespace room::test
