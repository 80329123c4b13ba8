#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"

namespace appkit {

class Canvas;
struct ImageData;

// The pixels of an image: width x height, 4 bytes a pixel in the order red, green, blue, alpha,
// alpha premultiplied, rows from the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A picture, held by value (copies share the pixels). Images come from the resource folder by name
// ("calendarBackground" is <folder>/calendarBackground.png), from a PNG or JPEG file by path, or are drawn
// in code. One point is one pixel.
//
// An image that could not be loaded keeps its name and is not valid: it has no size, and drawing it
// into a rectangle draws a plain placeholder there (logged once per name), so a missing resource
// shows on the screen instead of leaving a silent gap.
//
//   appkit::Image logo = appkit::Image::named("jovoboxLogo");
//   if (logo.isValid()) canvas.drawImage(logo, appkit::Rect{{20, 20}, logo.size()});
class Image {
 public:
  Image() = default;

  // The resource image of that name, loaded once and kept. A name with a path separator, or that
  // begins with a dot, is never looked up.
  static Image named(const std::string& name);
  // A PNG or JPEG file of at most 64 MiB (no symbolic link) and at most 16384 pixels a side and 40
  // million pixels; not valid when it does not load, and then whyNot (when given) says why.
  static Image fromFile(const std::string& path, std::string* whyNot = nullptr);
  // An image of the size, transparent at first, into which draw paints with y growing upwards.
  static Image drawn(Size size, const std::function<void(Canvas&)>& draw);
  // The pixels as an image (a video frame); not valid when the bitmap's size does not match its bytes.
  static Image fromBitmap(const Bitmap& bitmap);

  // The folder of the resource images: $ROOM_RESOURCES_DIR/images when set, else the "resources/images"
  // folder beside the library (where the build puts the project's images).
  static std::string resourceFolder();
  // Points the lookup elsewhere and forgets the images loaded so far (tests).
  static void setResourceFolder(const std::string& folder);

  bool isValid() const { return data_ != nullptr; }
  // No image at all (Image()), as opposed to a named or file image that could not be loaded.
  bool isNull() const { return !data_ && name_.empty() && path_.empty(); }
  // The resource name, or "" for an image from a file or drawn in code.
  const std::string& name() const { return name_; }
  // The file an image came from, or "".
  const std::string& path() const { return path_; }
  Size size() const;
  // The pixels, or an empty bitmap for an image that is not valid.
  Bitmap bitmap() const;
  // The image encoded as PNG ("" when not valid).
  std::string pngData() const;

  // Both name the same picture (same resource, file or drawing).
  bool operator==(const Image& other) const {
    return data_ == other.data_ && name_ == other.name_ && path_ == other.path_;
  }

  // For the renderer.
  const std::shared_ptr<const ImageData>& data() const { return data_; }
  static Image fromData(std::shared_ptr<const ImageData> data) {
    Image image;
    image.data_ = std::move(data);
    return image;
  }

 private:
  std::string name_;
  std::string path_;
  std::shared_ptr<const ImageData> data_;
};

}  // namespace appkit
