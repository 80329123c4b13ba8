#pragma once

// A desktop the test owns: its private-frameworks folder is the test's, the executables it calls
// running are those the test names, and every launch, open and reveal is written down instead of
// done.
//
//   room::test::RecordingDesktopWorkspace desktop(folder.root());
//   desktop.running.insert(folder.path("Transcode"));
//   ... desktop.launches[0].args

#include <set>
#include <string>
#include <vector>

#include "room/shell/desktop_workspace.h"

namespace room::test {

class RecordingDesktopWorkspace final : public room::JRDesktopWorkspace {
 public:
  struct Launch {
    std::string executable;
    std::vector<std::string> args;
  };

  explicit RecordingDesktopWorkspace(std::string frameworks) : frameworks_(std::move(frameworks)) {}

  std::string privateFrameworksPath() override { return frameworks_; }
  bool isApplicationRunning(const std::string& executable) override { return running.contains(executable); }
  bool launchApplication(const std::string& executable, const std::vector<std::string>& args,
                         std::string* error) override {
    launches.push_back({executable, args});
    if (!launchError.empty() && error) *error = launchError;
    return launchError.empty();
  }
  bool openWithDefaultApplication(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  bool revealInFileViewer(const std::string& path) override {
    revealed.push_back(path);
    return true;
  }

  std::set<std::string> running;
  // When set, every launch fails with this description.
  std::string launchError;
  std::vector<Launch> launches;
  std::vector<std::string> opened;
  std::vector<std::string> revealed;

 private:
  std::string frameworks_;
};

}  // namespace room::test
