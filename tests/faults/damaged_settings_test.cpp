// The real host started over damaged settings: a folder, or a file past the size cap, in the place of
// any of its settings files is read as no settings, kept aside and told in the log; the room starts
// and opens its controller listener as always, instead of ending before it listens (which its guard
// or daemon would only repeat).

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/foundation/user_defaults.h"
#include "support/host_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct DamagedFile {
  const char* name;
  bool folder;  // a folder in its place, else a file past the cap
};

void PrintTo(const DamagedFile& f, std::ostream* os) { *os << f.name << (f.folder ? " (a folder)" : " (too large)"); }

class DamagedSettingsTest : public room::test::HostProcessFixture,
                            public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSettingsTest, TheRoomStartsListensAndKeepsTheDamageAside) {
  const DamagedFile& damaged = GetParam();
  const std::string path = folder_ + "/defaults/" + damaged.name;
  fs::create_directories(folder_ + "/defaults");
  fs::permissions(folder_ + "/defaults", fs::perms::owner_all);
  if (damaged.folder) {
    fs::create_directory(path);
  } else {
    std::ofstream(path) << "{}" << std::string(platform::UserDefaults::kMaxFileBytes, ' ');
  }
  const pid_t pid = start({});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitForLog("[JMRemoteListener startListen], ret = 0", 30s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_NE(log().find("settings file " + path + " is"), std::string::npos) << log();
  EXPECT_EQ(fs::is_directory(path + ".damaged"), damaged.folder);
  EXPECT_TRUE(fs::exists(path + ".damaged"));
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, DamagedSettingsTest,
                         ::testing::Values(DamagedFile{"defaults.json", true}, DamagedFile{"app_context.json", true},
                                           DamagedFile{"app_prop_data.json", true},
                                           DamagedFile{"app_prop_data.json", false}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           name = name.substr(0, name.find('.'));
                           return name + (info.param.folder ? "Folder" : "TooLarge");
                         });

}  // namespace
