#pragma once

#include <string>

#include "platform/appkit/image.h"

// The name the add-favourite window posts, suffixed with a user id (notificationName), when that
// contact's avatar is ready; the desktop main window listens for it.
extern const char* const JPAvatarLoadedNotification;

// Turns avatar files into images for the desktop contact list, the call screens and the
// add-favourite window. A file is used only when it is a picture of a sensible size; anything else
// (no path, no file, not a picture, too large) falls back to the default avatar of the resources.
//
//   appkit::Image picture = JPAvatarLoader::normalImage(contact.photoUrl);
//   if (picture.isValid()) avatarView.setImage(picture);
//
// Class operations only; an instance holds nothing. Main thread only.
class JPAvatarLoader {
 public:
  // The largest picture used, in points.
  static constexpr double kMaxWidth = 4000;
  static constexpr double kMaxHeight = 2500;

  JPAvatarLoader() = default;
  ~JPAvatarLoader() { cleanUp(); }
  void cleanUp() {}

  // The resource image "Avatar_Default.png".
  static std::string defaultAvatarPath();
  static appkit::Image defaultAvatarImage();
  // Whether the path names a picture file of at most kMaxWidth x kMaxHeight that is not empty.
  static bool isValidImagePath(const std::string& path);
  // The picture of the path, or of the default avatar when the path is not usable; no image (not
  // valid) when neither is.
  static appkit::Image normalImage(const std::string& path);
  // normalImage with its corners rounded to the radius.
  static appkit::Image roundedImage(const std::string& path, int radius);
  // The path when a file exists there, else "".
  static std::string resolveImagePath(const std::string& path);
  // "AvatarLoaded_" followed by the name.
  static std::string notificationName(const std::string& name);
};
