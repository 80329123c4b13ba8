#include "room/messaging/friend_value_transformers.h"

#include "room/messaging/avatar_loader.h"

appkit::Image JPFriendAvatarTransformer::transformedValue(const Input& value) {
  if (const auto* image = std::get_if<appkit::Image>(&value)) return *image;
  if (const auto* path = std::get_if<std::string>(&value)) return JPAvatarLoader::normalImage(*path);
  return {};
}

appkit::Image JPFriendOnlineImageTransformer::transformedValue(bool online) {
  return appkit::Image::named(online ? "Status_Available" : "Status_offline");
}

std::string JPFriendOnlineTextTransformer::transformedValue(bool online) { return online ? "Online" : "Offline"; }

appkit::Color JPFriendTextColorTransformer::transformedValue(bool online) {
  // The components are single-precision values in the list's colour.
  return appkit::Color::rgb(static_cast<float>(0.23), static_cast<float>(0.36), static_cast<float>(0.6),
                            online ? 1.0 : 0.5);
}
