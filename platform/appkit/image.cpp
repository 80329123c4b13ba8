#include "platform/appkit/image.h"

#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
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
// A picture is decoded into 4 bytes a pixel: beyond these sizes a file from outside could take
// hundreds of megabytes for one picture, so it is refused before any pixel is decoded.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 40'000'000;

bool sizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

bool isPNG(const std::string& bytes) { return bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool isJPEG(const std::string& bytes) { return bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0; }

// The size a PNG's header declares (its first chunk, IHDR, follows the 8-byte signature).
bool pngSizeAllowed(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
  auto word = [&](size_t at) {
    return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) | (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(bytes[at + 3])};
  };
  return sizeAllowed(word(16), word(20));
}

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

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back into
// decodeJPEG, which then cleans up. Its warnings (a truncated file, say) are not printed.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}

// Decodes JPEG bytes into an ARGB32 surface; null when they are not a JPEG libjpeg can read or the
// picture is too large.
std::shared_ptr<const ImageData> decodeJPEG(const std::string& bytes) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFailed;
  error.manager.output_message = jpegQuiet;
  // Set after the jump point and read after a jump: volatile, so the jump sees its last value.
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !sizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Cairo's ARGB32 pixel is one native 32-bit word: in memory B, G, R, A on a little-endian machine.
  static_assert(std::endian::native == std::endian::little);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                       static_cast<int>(info.output_height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    jpeg_destroy_decompress(&info);
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  cairo_surface_mark_dirty(surface);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return detail::adoptSurface(surface);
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

Image Image::fromFile(const std::string& path, std::string* whyNot) {
  Image image;
  image.path_ = path;
  std::string why;
  if (auto bytes = platform::readSmallFile(path, kMaxImageFileBytes)) {
    if (isPNG(*bytes)) {
      if (!pngSizeAllowed(*bytes)) {
        why = "the PNG picture is too large or damaged";
      } else if (!(image.data_ = decodePNG(*bytes))) {
        why = "the PNG picture cannot be decoded";
      }
    } else if (isJPEG(*bytes)) {
      if (!(image.data_ = decodeJPEG(*bytes))) why = "the JPEG picture is too large or cannot be decoded";
    } else {
      why = "not a PNG or JPEG picture";
    }
  } else {
    why = "the file cannot be read (missing, a link, or larger than 64 MiB)";
  }
  if (whyNot) *whyNot = why;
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
