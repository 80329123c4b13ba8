// The desktop contact models and the avatar loader: which avatar files are used, the fall-back to
// the default avatar, the avatar-loaded notification names and the value transformers of the
// desktop contact list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "room/messaging/avatar_loader.h"
#include "room/messaging/desktop_friend.h"
#include "room/messaging/friend_value_transformers.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using room::test::LogCapture;
using room::test::TempFolder;

// A PNG file of the size, written by the project's own drawing.
void writePng(const std::string& path, double width, double height) {
  // The drawing callback does nothing, so only the size of the picture and a decodable file matter
  // to the tests. The stream is a temporary that closes at the end of this statement, so the whole
  // file is on disk before the caller reads it.
  const appkit::Image image = appkit::Image::drawn({width, height}, [&](appkit::Canvas&) {});
  std::ofstream(path, std::ios::binary) << image.pngData();
}

// The resources point at a folder of the test's own, holding the default avatar or not.
class AvatarLoaderTest : public ::testing::Test {
 protected:
  // The resource folder is shared by the whole process, so the old one is kept first and put back
  // in TearDown. TearDown runs before the members are destroyed, so the setting no longer points
  // at resources_ when that goes.
  void SetUp() override {
    previous_ = appkit::Image::resourceFolder();
    appkit::Image::setResourceFolder(resources_.root());
    writePng(resources_.path("Avatar_Default.png"), 96, 96);
  }
  void TearDown() override { appkit::Image::setResourceFolder(previous_); }

  TempFolder resources_{"avatar-resources"};
  TempFolder files_{"avatar-files"};
  std::string previous_;
};

// Both limits are inclusive and each side is checked by itself: 4000 by 2500 is used, while 4001
// by 10 and 10 by 2501 fall back although they hold far fewer pixels.
TEST_F(AvatarLoaderTest, PicturesUpToFourThousandByTwoThousandFiveHundredAreUsedAndOthersFallBack) {
  std::ofstream(files_.path("not-a-picture.png")) << "hello";
  const struct {
    const char* name;
    double width, height;  // 0: the file is not written
    bool used;
  } cases[] = {
      {"largest.png", 4000, 2500, true}, {"wide.png", 4001, 10, false}, {"high.png", 10, 2501, false},
      {"small.png", 1, 1, true},         {"missing.png", 0, 0, false},  {"not-a-picture.png", 0, 0, false},
  };
  for (const auto& c : cases) {
    const std::string path = files_.path(c.name);
    // Width 0 covers two cases: missing.png is never created, and not-a-picture.png keeps the text
    // written above, which a drawing here would replace.
    if (c.width > 0) writePng(path, c.width, c.height);
    EXPECT_EQ(JPAvatarLoader::isValidImagePath(path), c.used) << c.name;
    const appkit::Image image = JPAvatarLoader::normalImage(path);
    ASSERT_TRUE(image.isValid()) << c.name;
    // The path of the returned image tells which file was loaded. For wide.png it has to be the
    // default avatar's path even though wide.png exists.
    EXPECT_EQ(image.path(), c.used ? path : JPAvatarLoader::defaultAvatarPath()) << c.name;
  }
  EXPECT_FALSE(JPAvatarLoader::isValidImagePath(""));
  EXPECT_EQ(JPAvatarLoader::normalImage("").path(), JPAvatarLoader::defaultAvatarPath());
}

TEST_F(AvatarLoaderTest, WithoutTheDefaultAvatarAnUnusablePathGivesNoImageAndSaysSo) {
  // SetUp wrote the default avatar; without it the fall-back has nothing to load, and the result
  // is an invalid image.
  std::filesystem::remove(resources_.path("Avatar_Default.png"));
  LogCapture capture;
  EXPECT_FALSE(JPAvatarLoader::normalImage(files_.path("missing.png")).isValid());
  EXPECT_FALSE(JPAvatarLoader::defaultAvatarImage().isValid());
  EXPECT_TRUE(capture.inOrder({"[JPAvatarLoader normalImage:] starts, " + files_.path("missing.png"),
                               "[JPAvatarLoader normalImage:] imagePath is not valid, use default avatar path",
                               "[JPAvatarLoader normalImage:] defaultAvatarPath is not valid"}));
  // The empty path falls back too, so rounding has to pass the missing image on instead of drawing
  // an empty one.
  EXPECT_FALSE(JPAvatarLoader::roundedImage("", 8).isValid());
}

TEST_F(AvatarLoaderTest, RoundedAvatarsKeepTheSizeAndLoseTheirCorners) {
  // The source is opaque black all over, so a transparent pixel in the result can only come from
  // the rounding.
  const appkit::Image plain = appkit::Image::drawn(
      {40, 40}, [](appkit::Canvas& c) { c.fillRect(appkit::Rect::make(0, 0, 40, 40), appkit::Color::black()); });
  std::ofstream(files_.path("black.png"), std::ios::binary) << plain.pngData();
  const appkit::Image rounded = JPAvatarLoader::roundedImage(files_.path("black.png"), 10);
  ASSERT_TRUE(rounded.isValid());
  EXPECT_EQ(rounded.size(), (appkit::Size{40, 40}));
  const appkit::Bitmap pixels = rounded.bitmap();
  // The bitmap has four bytes a pixel, row by row, with alpha last. In a row of 40 pixels the
  // point (20, 20) has its alpha at (20 * 40 + 20) * 4 + 3 = 3283.
  auto alphaAt = [&](int x, int y) { return pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4 + 3]; };
  // With radius 10 the corner arc is centred at (10, 10), and the outermost pixel is about 13 away
  // from it, so it lies outside the arc.
  EXPECT_EQ(alphaAt(0, 0), 0) << "a corner is cut away";
  EXPECT_EQ(alphaAt(20, 20), 255) << "the middle stays";
}

TEST_F(AvatarLoaderTest, ResolvingAPathKeepsOnlyAnExistingFile) {
  writePng(files_.path("here.png"), 4, 4);
  EXPECT_EQ(JPAvatarLoader::resolveImagePath(files_.path("here.png")), files_.path("here.png"));
  // Unlike normalImage, this lookup has no default to fall back to: a missing file and an empty
  // path both give an empty string.
  EXPECT_EQ(JPAvatarLoader::resolveImagePath(files_.path("gone.png")), "");
  EXPECT_EQ(JPAvatarLoader::resolveImagePath(""), "");
}

TEST(AvatarNotificationTest, TheNameIsTheConstantAnUnderscoreAndTheId) {
  EXPECT_STREQ(JPAvatarLoadedNotification, "AvatarLoaded");
  EXPECT_EQ(JPAvatarLoader::notificationName("u-dana"), "AvatarLoaded_u-dana");
  // An empty id still leaves the underscore, so the name differs from the bare constant.
  EXPECT_EQ(JPAvatarLoader::notificationName(""), "AvatarLoaded_");
}

TEST(FriendTransformersTest, OnlineAndOfflineLooks) {
  const appkit::Color online = JPFriendTextColorTransformer::transformedValue(true);
  const appkit::Color offline = JPFriendTextColorTransformer::transformedValue(false);
  EXPECT_EQ(online.alpha, 1.0);
  EXPECT_EQ(offline.alpha, 0.5);
  // Giving the online colour the offline alpha lets one comparison prove that the two looks differ
  // in opacity alone.
  EXPECT_EQ(online.withAlpha(0.5), offline) << "the same red, green and blue";
  EXPECT_FLOAT_EQ(online.red, 0.23f);
  EXPECT_FLOAT_EQ(online.green, 0.36f);
  EXPECT_FLOAT_EQ(online.blue, 0.6f);
  EXPECT_EQ(JPFriendOnlineTextTransformer::transformedValue(true), "Online");
  EXPECT_EQ(JPFriendOnlineTextTransformer::transformedValue(false), "Offline");
  // The names are compared exactly, and the two differ in the case of their second word.
  EXPECT_EQ(JPFriendOnlineImageTransformer::transformedValue(true).name(), "Status_Available");
  EXPECT_EQ(JPFriendOnlineImageTransformer::transformedValue(false).name(), "Status_offline");
  EXPECT_TRUE(JPFriendOnlineImageTransformer::allowsReverseTransformation());
  EXPECT_FALSE(JPFriendOnlineTextTransformer::allowsReverseTransformation());
}

TEST_F(AvatarLoaderTest, TheAvatarTransformerKeepsImagesAndLoadsPaths) {
  writePng(files_.path("face.png"), 8, 8);
  const appkit::Image given = appkit::Image::named("someImage");
  // An image passes through unchanged, a string is loaded as a path, and the empty alternative
  // below gives a null image, not the default avatar.
  EXPECT_EQ(JPFriendAvatarTransformer::transformedValue(given), given);
  EXPECT_EQ(JPFriendAvatarTransformer::transformedValue(files_.path("face.png")).path(), files_.path("face.png"));
  EXPECT_TRUE(JPFriendAvatarTransformer::transformedValue(std::monostate{}).isNull());
}

TEST(JPFriendTest, ANewEntryAndItsCleanUp) {
  JPFriend entry;
  // These starting values are not zero, so code that fills an entry has to set both presences
  // itself.
  EXPECT_EQ(entry.presence, 6);
  EXPECT_EQ(entry.customPresence, 3);
  EXPECT_EQ(entry.unread, 0);
  EXPECT_FALSE(entry.online);
  entry.JID = entry.friendId = "u-1";
  entry.friendName = "Ann";
  entry.photoUrl = "/a.png";
  entry.profileUrl = "https://p";
  entry.remotePhotoUrl = "https://r";
  entry.cleanUp();
  EXPECT_TRUE(entry.JID.empty() && entry.friendId.empty() && entry.friendName.empty() && entry.photoUrl.empty() &&
              entry.profileUrl.empty());
  // A caller that reuses an entry after cleanUp still finds the old remote photo address in it.
  EXPECT_EQ(entry.remotePhotoUrl, "https://r") << "not part of the clean-up";
}

}  // namespace
