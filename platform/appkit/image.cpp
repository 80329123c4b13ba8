#include "platform/appkit/image.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/appkit/cairo_support.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"

namespace appkit {

namespace {

constexpr size_t kMaxImageFileBytes = 64u << 20;

struct ImageStore {
  std::string folder;                                              // "" until first asked
  std::map<std::string, std::shared_ptr<const ImageData>> loaded;  // null: missing, already logged
};

ImageStore& store() {
  static ImageStore s;
  return s;
}

struct ReadState {
  std::string_view data;
  size_t at = 0;
};

// Decodes PNG bytes into an ARGB32 surface; null when they are not a PNG cairo can read.
std::shared_ptr<const ImageData> decodePNG(const std::string& bytes) {
  ReadState state{bytes};
  auto read = [](void* closure, unsigned char* out, unsigned int length) {
    auto* s = static_cast<ReadState*>(closure);
    if (s->data.size() - s->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, s->data.data() + s->at, length);
    s->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(read, &state);
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(decoded);
    return nullptr;
  }
  if (cairo_image_surface_get_format(decoded) == CAIRO_FORMAT_ARGB32) return detail::adoptSurface(decoded);
  // Pictures without alpha (and grey ones) are painted into the one format the layer works in.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(decoded),
                                                     cairo_image_surface_get_height(decoded));
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, decoded, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(decoded);
  return detail::adoptSurface(argb);
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= 255;
}

}  // namespace

std::string Image::resourceFolder() {
  auto& s = store();
  if (s.folder.empty()) {
    s.folder = Kit::CFileName::GetDovaResourcePath() + "/images";
  }
  return s.folder;
}

void Image::setResourceFolder(const std::string& folder) {
  auto& s = store();
  s.folder = folder;
  s.loaded.clear();
}

Image Image::named(const std::string& name) {
  Image image;
  image.name_ = name;
  auto& s = store();
  if (auto found = s.loaded.find(name); found != s.loaded.end()) {
    image.data_ = found->second;
    return image;
  }
  std::shared_ptr<const ImageData> data;
  const std::string folder = resourceFolder();
  if (isPlainName(name)) {
    if (auto bytes = platform::readSmallFile(folder + "/" + name + ".png", kMaxImageFileBytes))
      data = decodePNG(*bytes);
  }
  if (!data) {
    // Once per name: the name stays in the table as missing.
    LOG_WARNING_LINE << "[appkit] no image named \"" << name << "\" in " << folder << "; drawing a placeholder";
  }
  s.loaded[name] = data;
  image.data_ = std::move(data);
  return image;
}

Image Image::fromFile(const std::string& path) {
  Image image;
  image.path_ = path;
  if (auto bytes = platform::readSmallFile(path, kMaxImageFileBytes)) image.data_ = decodePNG(*bytes);
  return image;
}

Image Image::drawn(Size size, const std::function<void(Canvas&)>& draw) {
  Canvas canvas(size);
  if (draw) draw(canvas);
  return canvas.render();
}

Size Image::size() const {
  if (!data_) return {};
  return Size{static_cast<double>(data_->width), static_cast<double>(data_->height)};
}

Bitmap Image::bitmap() const {
  Bitmap out;
  if (!data_) return out;
  out.width = data_->width;
  out.height = data_->height;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  const unsigned char* pixels = cairo_image_surface_get_data(data_->surface);
  const int stride = cairo_image_surface_get_stride(data_->surface);
  uint8_t* to = out.rgba.data();
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      const uint32_t p = row[x];  // premultiplied, alpha in the top byte, in the machine's order
      *to++ = static_cast<uint8_t>(p >> 16);
      *to++ = static_cast<uint8_t>(p >> 8);
      *to++ = static_cast<uint8_t>(p);
      *to++ = static_cast<uint8_t>(p >> 24);
    }
  }
  return out;
}

Image Image::fromBitmap(const Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4) {
    return Image();
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Image();
  }
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* from = bitmap.rgba.data();
  for (int y = 0; y < bitmap.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bitmap.width; ++x, from += 4) {
      row[x] = (uint32_t{from[3]} << 24) | (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
    }
  }
  cairo_surface_mark_dirty(surface);
  return fromData(std::make_shared<const ImageData>(surface));
}

std::string Image::pngData() const { return data_ ? detail::encodePNG(data_->surface) : std::string(); }

}  // namespace appkit
