/*
 * Finds avatar pictures on disk and falls back to the default picture when the given path is
 * missing, unreadable or of an unsuitable size. The image getters go through normalImage, which
 * checks a path by loading it and then loads the chosen file again for its result.
 */
#include "room/messaging/avatar_loader.h"

#include <filesystem>
#include <system_error>

#include "platform/commonkit/logging.h"
#include "room/screens/controls/text_fields.h"

const char* const JPAvatarLoadedNotification = "AvatarLoaded";

namespace {

bool fileExists(const std::string& path) {
  // With the error code, a failing file system query yields false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

std::string JPAvatarLoader::defaultAvatarPath() { return appkit::Image::resourceFolder() + "/Avatar_Default.png"; }

appkit::Image JPAvatarLoader::defaultAvatarImage() { return normalImage(defaultAvatarPath()); }

bool JPAvatarLoader::isValidImagePath(const std::string& path) {
  if (!fileExists(path)) return false;
  const appkit::Image image = appkit::Image::fromFile(path);
  if (!image.isValid()) return false;
  const appkit::Size size = image.size();
  return size.width > 0 && size.height > 0 && size.width <= kMaxWidth && size.height <= kMaxHeight;
}

appkit::Image JPAvatarLoader::normalImage(const std::string& path) {
  LOG_INFO_LINE << "[JPAvatarLoader normalImage:] starts, " << path;
  std::string chosen = path;
  if (!isValidImagePath(chosen)) {
    LOG_INFO_LINE << "[JPAvatarLoader normalImage:] imagePath is not valid, use default avatar path";
    chosen = defaultAvatarPath();
    // The default must pass the same check; if it fails too, the caller gets an empty image and
    // has to test isValid.
    if (!isValidImagePath(chosen)) {
      LOG_INFO_LINE << "[JPAvatarLoader normalImage:] defaultAvatarPath is not valid";
      return {};
    }
  }
  return appkit::Image::fromFile(chosen);
}

appkit::Image JPAvatarLoader::roundedImage(const std::string& path, int radius) {
  const appkit::Image image = normalImage(path);
  return image.isValid() ? room::screens::roundedCornerImage(image, radius) : image;
}

std::string JPAvatarLoader::resolveImagePath(const std::string& path) { return fileExists(path) ? path : ""; }

// The name "42" gives "AvatarLoaded_42", so an observer can wait for one name alone.
std::string JPAvatarLoader::notificationName(const std::string& name) {
  return std::string(JPAvatarLoadedNotification) + "_" + name;
}
