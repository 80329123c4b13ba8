// The network monitor's reports to its sink, and the login item that only an installed room gets.

#include <gtest/gtest.h>

#include "platform/desktop/login_item.h"
#include "platform/desktop/network_watcher.h"
#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"
#include "room/operations/auto_launch_controller.h"
#include "room/operations/network_connection_helper.h"
#include "support/temp_folder.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

// A watcher whose changes the test fires.
class FiredWatcher : public platform::NetworkWatcher {
 public:
  explicit FiredWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
  // Runs the stored callback on the caller's stack, so a test can check the effect straight after
  // the call without running a queue.
  void fire() { changed_(); }

 private:
  std::function<void()> changed_;
};

// Counts the address updates and does nothing else, so a test can tell one report per change from
// several changes merged into one.
struct CountingSink : JMPNetworkConnectionSinkProtocol {
  void onJMPNetworkAddrUpdated() override { ++updates; }
  int updates = 0;
};

TEST(NetworkConnectionHelperTest, EveryChangeReachesTheSinkUntilCleanup) {
  CountingSink sink;
  LogCapture capture;
  // Filled in by the factory below while the helper is being constructed. The helper receives the
  // owning pointer, so this raw one is used only before cleanup().
  FiredWatcher* watcher = nullptr;
  JMPNetworkConnectionHelper helper(&sink, [&](std::function<void()> changed) {
    auto w = std::make_unique<FiredWatcher>(std::move(changed));
    watcher = w.get();
    return w;
  });
  ASSERT_NE(watcher, nullptr);
  EXPECT_TRUE(helper.isMonitoring());
  // The capture has to exist before the helper, because the constructor itself starts the
  // monitoring and writes these lines.
  EXPECT_TRUE(capture.inOrder({"startMonitorLocalNetworkStatus], starts listening",
                               "[JMPNetworkConnectionHelper CreateIPAddressListChangeCallbackSCF]",
                               "startMonitorLocalNetworkStatus], CFRunLoopAddSource",
                               "startMonitorLocalNetworkStatus], ends"}));
  watcher->fire();
  watcher->fire();
  // Two changes give two updates: changes in quick succession are not merged.
  EXPECT_EQ(sink.updates, 2);
  helper.cleanup();
  EXPECT_FALSE(helper.isMonitoring());
  EXPECT_EQ(helper.sink(), nullptr);
  EXPECT_TRUE(capture.inOrder({"[JMPNetworkConnectionHelper cleanup]", "stopMonitorLocalNetworkStatus]"}));
}

TEST(NetworkConnectionHelperTest, AWatcherThatCannotStartLeavesTheInternetQuestionWorking) {
  CountingSink sink;
  LogCapture capture;
  bool online = true;
  // The factory returns null to stand for a watch that could not start. The last argument answers
  // the internet question and reads `online` by reference, so flipping the variable below changes
  // the next answer.
  JMPNetworkConnectionHelper helper(
      &sink, [](std::function<void()>) { return std::unique_ptr<platform::NetworkWatcher>(); }, [&] { return online; });
  EXPECT_FALSE(helper.isMonitoring());
  EXPECT_FALSE(capture.contains("CFRunLoopAddSource")) << "a watch that did not start says nothing more";
  EXPECT_TRUE(helper.existsAvailableInternetConnection());
  online = false;
  EXPECT_FALSE(helper.existsAvailableInternetConnection());
}

// The refused paths include near misses: an Applications folder under a home directory, and a path
// that begins with the installed folder's text but leaves it through "..". An empty path is
// refused too.
TEST(AutoLaunchControllerTest, OnlyAnInstalledRoomStartsAtLogin) {
  TempFolder temp("auto-launch");
  const std::string apps = temp.root() + "/Applications";
  const std::string autostart = temp.root() + "/autostart";
  struct Case {
    std::string executable;
    bool installed;
  } cases[] = {
      {apps + "/Zeduzad Rooms/ViroDizazare", true},
      {temp.root() + "/home/ann/Applications/ViroDizazare", false},
      {temp.root() + "/build/bin/ViroDizazare", false},
      {apps + "/../build/ViroDizazare", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // All cases share one autostart folder, so the entry written by the installed case must not be
    // there when a later case is checked.
    platform::LoginItems(autostart).remove("ViroDizazare");
    JMRoomAutoLaunchController controller(c.executable, apps, autostart);
    controller.setLaunchAtLogin(true);
    EXPECT_EQ(controller.launchAtLogin(), c.installed) << c.executable;
  }
  JMRoomAutoLaunchController installed(apps + "/Zeduzad Rooms/ViroDizazare", apps, autostart);
  installed.setLaunchAtLogin(true);
  installed.setLaunchAtLogin(false);
  EXPECT_FALSE(installed.launchAtLogin());
}

// A trial room's root moves the room's own files, not the machine's installation: the room started
// from the installed folder with a root adds its login item all the same.
TEST(AutoLaunchControllerTest, ARoomStartedFromTheInstalledFolderWithARootStartsAtLogin) {
  TempFolder temp("auto-launch-root");
  const std::string autostart = temp.root() + "/home/.config/autostart";
  const std::string installed = "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare";
  // The resolver is shared by the whole process. The old root is saved before the new one is set,
  // and the destructor puts it back even when an ASSERT leaves the test early.
  struct RootedResolver {
    explicit RootedResolver(const std::string& root) : was(platform::sys::PathResolver::shared().root()) {
      platform::sys::PathResolver::shared().setRoot(root);
    }
    ~RootedResolver() { platform::sys::PathResolver::shared().setRoot(was); }
    std::string was;
  } rooted(temp.root() + "/root");
  // No applications folder is passed here, so the controller uses its default one, and that must
  // not follow the root set above.
  JMRoomAutoLaunchController controller(installed, autostart);
  EXPECT_TRUE(controller.isValidInstallationFolder());
  controller.setLaunchAtLogin(true);
  ASSERT_TRUE(controller.launchAtLogin());
  const std::optional<std::string> entry = platform::readSmallFile(autostart + "/ViroDizazare.desktop");
  ASSERT_TRUE(entry);
  // The entry must name the full path of the installed executable.
  EXPECT_NE(entry->find(installed), std::string::npos) << *entry;
  // A copy in the root's own applications folder is not the installation.
  JMRoomAutoLaunchController copy(temp.root() + "/root/Applications/ViroDizazare", temp.root() + "/other");
  EXPECT_FALSE(copy.isValidInstallationFolder());
}

}  // namespace
}  // namespace room::test
