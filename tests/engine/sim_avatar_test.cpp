// What the simulated service downloads as a contact's picture: only a regular file on this computer
// that its address names, copied whatever it holds; anything else is no picture.

#include "engine/sim/sim_avatar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

TEST(SimAvatarTest, OnlyAPictureFileOnThisComputerIsDownloaded) {
  room::test::TempFolder folder("sim-avatar");
  const std::string picture = folder.path("picture.png");
  std::ofstream(picture) << "the picture's bytes";
  ASSERT_EQ(::symlink(picture.c_str(), folder.path("link.png").c_str()), 0);
  fs::create_directories(folder.path("folder.png"));
  {
    std::ofstream huge(folder.path("huge.png"));
  }
  fs::resize_file(folder.path("huge.png"), sim::kMaxPictureBytes + 1);  // sparse: takes no room
  struct Row {
    std::string address;
    bool downloaded;
  } rows[] = {
      {picture, true},
      {"file://" + picture, true},
      {"picture.png", false},
      {"https://pictures.example.com/dana.png", false},
      {"file://" + folder.path("link.png"), false},
      {folder.path("folder.png"), false},
      {folder.path("huge.png"), false},
      {folder.path("missing.png"), false},
      {"", false},
  };
  sim::SimAvatarFolder avatars("sim-avatar-test");
  for (const Row& row : rows) {
    const std::string copy = avatars.download(row.address);
    EXPECT_EQ(!copy.empty(), row.downloaded) << row.address;
    if (copy.empty()) continue;
    EXPECT_EQ(copy.rfind(avatars.path() + "/", 0), 0u) << copy;
    std::ifstream in(copy);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "the picture's bytes");
  }
  const std::string folderPath = avatars.path();
  avatars.clear();
  EXPECT_FALSE(fs::exists(folderPath));
}

}  // namespace
}  // namespace engine::test
