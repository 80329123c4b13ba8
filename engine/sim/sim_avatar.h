#pragma once

#include <cstdint>
#include <string>

#include "engine/sim/process_folder.h"

namespace engine::sim {

// A square avatar image: a PNG file of size x size pixels in one colour with a lighter border, as
// the messenger keeps for a contact whose picture it has downloaded. Returns false when the file
// cannot be written (it is then removed).
bool writeAvatarPng(const std::string& path, int32_t size, uint32_t rgb);

// A private folder for one engine's files, made with mkdtemp under $TMPDIR (or /tmp) and named after
// this process (makeProcessFolder), so that a host that crashed leaves nothing for good; "" when it
// cannot be made.
std::string makePrivateFolder(const std::string& prefix);

// A private folder of avatar files, made on the first write and removed, files and all, by clear()
// and with the object.
class SimAvatarFolder {
 public:
  explicit SimAvatarFolder(std::string prefix) : prefix_(std::move(prefix)) {}
  ~SimAvatarFolder() { clear(); }
  SimAvatarFolder(const SimAvatarFolder&) = delete;
  SimAvatarFolder& operator=(const SimAvatarFolder&) = delete;

  // Writes a new avatar (writeAvatarPng) and answers its path, "" when it cannot be written.
  std::string write(int32_t size, uint32_t rgb);
  // Downloads a contact's picture: a copy of the local file its address names (localPicturePath),
  // whatever the file holds, as the service hands on what the address serves; "" when there is none
  // or it cannot be copied.
  std::string download(const std::string& pictureAddress);
  // The folder, "" before the first write.
  const std::string& path() const { return folder_; }
  void clear();

 private:
  std::string prefix_;
  std::string folder_;
  uint64_t written_ = 0;
};

// The file a contact's picture address names on this computer: an absolute path or a "file://"
// address of a regular file (no symbolic link) of at most kMaxPictureBytes; "" for anything else
// (a web address, a relative path, a folder).
inline constexpr uint64_t kMaxPictureBytes = 64ull << 20;
std::string localPicturePath(const std::string& pictureAddress);

// A colour of its own for each text (an id), for avatars that tell contacts apart.
uint32_t avatarColourOf(const std::string& id);

}  // namespace engine::sim
