#pragma once

#include <cstdint>
#include <string>

namespace engine::sim {

// A square avatar image: a PNG file of size x size pixels in one colour with a lighter border, as
// the messenger keeps for a contact whose picture it has downloaded. Returns false when the file
// cannot be written (it is then removed).
bool writeAvatarPng(const std::string& path, int32_t size, uint32_t rgb);

// A private folder for one engine's files, made with mkdtemp under $TMPDIR (or /tmp); "" when it
// cannot be made.
std::string makePrivateFolder(const std::string& prefix);

}  // namespace engine::sim
