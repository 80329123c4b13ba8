#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace room::test {

// A private folder under the system's temporary folder, created with mkdtemp (mode 0700) and
// removed with everything in it when the object goes. Tests that write files keep every file
// below one of these, so no test reaches the user's own settings or another test's files.
//
//   TempFolder folder("daemon");
//   writeFile(folder.path("records/port"), "9096");
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag = "room-test") {
    std::string templ = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed for " << templ;
      return;
    }
    root_ = templ;
  }
  ~TempFolder() {
    if (root_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& root() const { return root_; }
  // A path below the folder; the parent folders of it are not created.
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
};

// A fixture that gives each test its own TempFolder as folder().
class TempFolderTest : public ::testing::Test {
 protected:
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
};

}  // namespace room::test
