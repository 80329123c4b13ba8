/*
 * Writes contact pictures as files in a private folder, either drawn as a one-colour PNG or copied
 * from a local file. The PNG is built in memory without a compression library: pixel rows go
 * through zlibStored(), and chunk() frames each part with its length and checksum before the
 * result reaches disk in one pass. SimAvatarFolder makes its folder on first need and numbers
 * drawn and copied files from one counter. Failures come back as false or an empty string, and
 * partly written output is unlinked.
 */
#include "engine/sim/sim_avatar.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine::sim {

namespace {

// The inversions on entry and exit cancel out between calls, so passing an earlier result as crc
// continues the checksum over the next piece of data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Highest byte first, the order PNG and the zlib trailer need: 320 becomes 00 00 01 40.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data; start is therefore
// taken after the length is written. An empty chunk still carries a checksum of its four type
// bytes.
void chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

// The image rows in a zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  do {
    // A stored block has a 16-bit length, hence the 65535 limit. A 160-pixel image has 160 * 481 =
    // 76960 raw bytes and makes blocks of 65535 and 11425. The do-while gives even empty input its
    // one final block.
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    // Length and its complement go low byte first, unlike the big-endian checksum that ends the
    // stream.
    out.push_back(static_cast<uint8_t>(n & 0xFF));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n & 0xFF));
    out.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the raw bytes, not of the blocks. Reducing at each step keeps both sums within 16
  // bits, so they pack into one word.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

}  // namespace

bool writeAvatarPng(const std::string& path, int32_t size, uint32_t rgb) {
  if (size < 1 || size > 4096) return false;
  const auto w = static_cast<uint32_t>(size);
  const uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, bl = rgb & 0xFF;
  // A sixteenth of the width but at least one pixel: 160 gives 10, 10 gives 1. Images of one or
  // two pixels are all border.
  const uint32_t border = std::max<uint32_t>(1, w / 16);
  std::vector<uint8_t> raw;
  raw.reserve((w * 3 + 1) * w);
  for (uint32_t y = 0; y < w; ++y) {
    raw.push_back(0);  // no filter
    for (uint32_t x = 0; x < w; ++x) {
      const bool edge = x < border || y < border || x >= w - border || y >= w - border;
      // Halfway to white, computed as int so the sum can't wrap: 64 becomes 159.
      raw.push_back(edge ? static_cast<uint8_t>((r + 255) / 2) : r);
      raw.push_back(edge ? static_cast<uint8_t>((g + 255) / 2) : g);
      raw.push_back(edge ? static_cast<uint8_t>((bl + 255) / 2) : bl);
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, w);
  put32(header, w);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", {});

  // O_EXCL makes an existing path fail instead of being overwritten, and that file is left in
  // place.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < png.size()) {
    const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written != png.size()) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

std::string makePrivateFolder(const std::string& prefix) { return makeProcessFolder(temporaryFolder(), prefix); }

std::string SimAvatarFolder::write(int32_t size, uint32_t rgb) {
  // A folder that could not be made leaves folder_ empty, so the next call tries again.
  if (folder_.empty()) folder_ = makePrivateFolder(prefix_);
  if (folder_.empty()) return {};
  const std::string path = folder_ + "/avatar-" + std::to_string(++written_) + ".png";
  return writeAvatarPng(path, size, rgb) ? path : std::string();
}

std::string SimAvatarFolder::download(const std::string& pictureAddress) {
  // Checked before the folder is made, so a bad address creates nothing.
  const std::string source = localPicturePath(pictureAddress);
  if (source.empty()) return {};
  if (folder_.empty()) folder_ = makePrivateFolder(prefix_);
  if (folder_.empty()) return {};
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return {};
  const std::string path = folder_ + "/picture-" + std::to_string(++written_);
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool copied = out >= 0;
  uint64_t total = 0;
  std::array<char, 65536> buffer{};
  while (copied) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) break;
    total += static_cast<uint64_t>(std::max<ssize_t>(n, 0));
    // The limit is checked again while copying, since the source may grow after localPicturePath()
    // measured it. Testing n > 0 first keeps a read error from being cast to a huge size.
    copied = n > 0 && total <= kMaxPictureBytes && ::write(out, buffer.data(), static_cast<size_t>(n)) == n;
  }
  ::close(in);
  if (out >= 0) ::close(out);
  if (!copied) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

std::string localPicturePath(const std::string& pictureAddress) {
  constexpr std::string_view kFileScheme = "file://";
  std::string path = pictureAddress;
  if (std::string_view(path).substr(0, kFileScheme.size()) == kFileScheme) path.erase(0, kFileScheme.size());
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return {};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxPictureBytes) return {};
  return path;
}

// The counter is not reset, so files written after a clear() go on with higher numbers in a new
// folder.
void SimAvatarFolder::clear() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
  folder_.clear();
}

uint32_t avatarColourOf(const std::string& id) {
  uint32_t h = 2166136261u;
  for (unsigned char c : id) h = (h ^ c) * 16777619u;
  // The mask keeps each channel at 127 or less, so the border stays clearly lighter. Different ids
  // can still share a colour.
  return h & 0x7F7F7F;
}

}  // namespace engine::sim
