#pragma once

#include <string>
#include <variant>

#include "platform/appkit/graphics.h"
#include "platform/appkit/image.h"

// The value transformers of the desktop contact list's bindings, by the names the list uses. Each
// turns one field of a JPFriend into what a cell shows. Main thread only.

// An avatar as an image: an image stays itself, a path becomes JPAvatarLoader::normalImage of it,
// nothing stays nothing.
struct JPFriendAvatarTransformer {
  using Input = std::variant<std::monostate, appkit::Image, std::string>;
  static appkit::Image transformedValue(const Input& value);
  static bool allowsReverseTransformation() { return true; }
};

// The online flag as the status dot: "Status_Available" or "Status_offline".
struct JPFriendOnlineImageTransformer {
  static appkit::Image transformedValue(bool online);
  static bool allowsReverseTransformation() { return true; }
};

// The online flag as "Online" or "Offline".
struct JPFriendOnlineTextTransformer {
  static std::string transformedValue(bool online);
  static bool allowsReverseTransformation() { return false; }
};

// The online flag as the name's colour: the list's blue, dimmed to half for an offline friend.
struct JPFriendTextColorTransformer {
  static appkit::Color transformedValue(bool online);
  static bool allowsReverseTransformation() { return false; }
};

// Makes the four transformers above known to the window layer's transformer classes by their own
// names (appkit::ValueTransformer), each reading its input from a binding's value: a boolean, or
// for the avatar an image object or a path text. Images and colours come back as objects. Calling it
// again changes nothing.
void registerFriendValueTransformerClasses();
