/*
 * Converts the values of list bindings into images, text and colours. The typed transformers do
 * the conversion, and a template adapter wraps each for the window layer: it unpacks the boxed
 * input, calls the static function and boxes the result. Registration ties each wrapper to a name.
 */
#include "room/messaging/friend_value_transformers.h"

#include <memory>

#include "platform/appkit/value_transformer.h"
#include "room/messaging/avatar_loader.h"

appkit::Image JPFriendAvatarTransformer::transformedValue(const Input& value) {
  if (const auto* image = std::get_if<appkit::Image>(&value)) return *image;
  if (const auto* path = std::get_if<std::string>(&value)) return JPAvatarLoader::normalImage(*path);
  // Reached for the empty alternative only, and yields a default image.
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

namespace {

// Overload resolution prefers this non-template for a std::string, so text is boxed as a string
// value and not as an object.
platform::Value boxed(std::string text) { return platform::Value(std::move(text)); }
template <typename T>
platform::Value boxed(T object) {
  return platform::Value::object(std::move(object));
}

bool inputOf(const platform::Value& value, const bool*) { return value.asBool(); }
// The unnamed pointer only selects the overload by input type. A value that is neither an image
// nor a string becomes the empty alternative.
JPFriendAvatarTransformer::Input inputOf(const platform::Value& value, const JPFriendAvatarTransformer::Input*) {
  if (const auto* image = value.asObject<appkit::Image>()) return *image;
  if (value.isString()) return value.asString();
  return std::monostate{};
}

// One of the transformers above behind the window layer's interface.
template <typename Transformer, typename Input>
class BoundTransformer final : public appkit::ValueTransformer {
 public:
  platform::Value transformedValue(const platform::Value& value) const override {
    // The null pointer carries just the type Input and is not dereferenced.
    return boxed(Transformer::transformedValue(inputOf(value, static_cast<const Input*>(nullptr))));
  }
  bool allowsReverseTransformation() const override { return Transformer::allowsReverseTransformation(); }
};

template <typename Transformer, typename Input>
void registerBound(const char* name) {
  // The lambda captures nothing, since both types are fixed by the template arguments.
  appkit::ValueTransformer::registerClass(name, [] { return std::make_unique<BoundTransformer<Transformer, Input>>(); });
}

}  // namespace

// Input must match the parameter of the transformer, as it decides how the binding's value is
// read.
void registerFriendValueTransformerClasses() {
  registerBound<JPFriendAvatarTransformer, JPFriendAvatarTransformer::Input>("JPFriendAvatarTransformer");
  registerBound<JPFriendOnlineImageTransformer, bool>("JPFriendOnlineImageTransformer");
  registerBound<JPFriendOnlineTextTransformer, bool>("JPFriendOnlineTextTransformer");
  registerBound<JPFriendTextColorTransformer, bool>("JPFriendTextColorTransformer");
}
