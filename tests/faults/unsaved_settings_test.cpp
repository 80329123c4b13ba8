// The real host started while its settings folder cannot be written: a file stands where one of the
// folder's parents goes, so every settings write the room and the host make fails as a full disk
// fails them, even for root. Each of the four settings files tells the log once, naming the system's
// reason and the code that made the change; once the folder can be written again each file is
// written by its store's retry, with no further change; and an end that still cannot write them says
// so in the log.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/user_defaults.h"
#include "support/host_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The four files and a value the room or the host writes into each with its first write at start
// (the room's settings, the device choices, the host's context with the login status, the host's own
// preferences).
struct SettingsFile {
  const char* name;
  const char* section;  // "" for a value at the top
  const char* key;
};
const SettingsFile kFiles[] = {
    {"defaults.json", "", "EnableMirrorEffect"},
    {"app_prop_data.json", "DovaChat", "camID"},
    {"app_context.json", "ZeduzadChat", "AutoFitWindow4ViewingSharing"},
    {"us.dova.ViroDizazare.json", "", "NSQuitAlwaysKeepsWindows"},
};

class UnsavedSettingsTest : public room::test::HostProcessFixture {
 protected:
  // The settings folder lies below `blocker`, which is a plain file until unblock() removes it.
  const std::string blocker_ = folder_ + "/config";
  const std::string settings_ = blocker_ + "/zeduzad-rooms";

  pid_t startBlocked() {
    std::ofstream(blocker_) << "in the way";
    return start({"--no-assistant"}, nullptr, {{"ROOM_DEFAULTS_DIR", settings_}});
  }
  void unblock() { fs::remove(blocker_); }
  std::string fileOf(const SettingsFile& f) const { return settings_ + "/" + f.name; }

  // The log's line holding `text`, or "".
  std::string lineWith(const std::string& text) {
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) {
      if (line.find(text) != std::string::npos) return line;
    }
    return "";
  }
  // How many of the log's lines hold `text`.
  int linesWith(const std::string& text) {
    int count = 0;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) count += line.find(text) != std::string::npos;
    return count;
  }
  // The source file a log line names ("2026-12-14 09:41:56.881 27736 W file.cpp:123 text").
  static std::string sourceOf(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    for (int i = 0; i < 5 && words >> word; ++i) {
    }
    return word.substr(0, word.find(':'));
  }
  // Whether the file holds a value for the key, read as the room reads it.
  bool holdsItsValue(const SettingsFile& f) {
    if (!fs::is_regular_file(fileOf(f))) return false;
    platform::UserDefaults stored(fileOf(f));
    if (*f.section == '\0') return stored.has(f.key);
    const platform::Value section = stored.get(f.section);
    return section.isDictionary() && section.asDictionary().count(f.key) != 0;
  }
  std::string failureOf(const SettingsFile& f) { return "settings file " + fileOf(f) + " could not be written ("; }
};

TEST_F(UnsavedSettingsTest, EveryFileIsWrittenByItselfOnceTheFolderCanBeWrittenAgain) {
  const pid_t pid = startBlocked();
  ASSERT_GT(pid, 0);
  const std::string reason = "(the folder " + settings_ + " cannot be examined: Not a directory)";
  for (const auto& f : kFiles) {
    ASSERT_TRUE(waitForLog(failureOf(f), 30s)) << f.name << "\n" << log();
    const std::string line = lineWith(failureOf(f));
    EXPECT_NE(line.find(reason), std::string::npos) << line;
    // The line names the code that made the change, not the store or the log.
    for (const char* plumbing : {"logging.cpp", "user_defaults.cpp", "sectioned_store.h", "application_context.cpp",
                                 "property_store.cpp", "problem_report.cpp"}) {
      EXPECT_NE(sourceOf(line), plumbing) << line;
    }
  }
  EXPECT_FALSE(fs::exists(settings_));
  unblock();
  // No change is needed: each store's retry writes its file.
  for (const auto& f : kFiles) {
    EXPECT_TRUE(waitForLog("settings file " + fileOf(f) + " written again after ", 60s)) << f.name << "\n" << log();
    EXPECT_TRUE(holdsItsValue(f)) << f.name;
  }
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  for (const auto& f : kFiles) {
    EXPECT_TRUE(holdsItsValue(f)) << f.name;
    EXPECT_EQ(linesWith(failureOf(f)), 1) << "told once: " << f.name;
  }
  EXPECT_EQ(log().find("could not be written at the end"), std::string::npos) << log();
}

TEST_F(UnsavedSettingsTest, AnEndThatStillCannotWriteSaysSoForEachFile) {
  const pid_t pid = startBlocked();
  ASSERT_GT(pid, 0);
  for (const auto& f : kFiles) ASSERT_TRUE(waitForLog(failureOf(f), 30s)) << f.name << "\n" << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  for (const auto& f : kFiles) {
    const std::string lost = "settings file " + fileOf(f) + " could not be written at the end (the folder " +
                             settings_ + " cannot be examined: Not a directory); its unsaved changes are lost";
    EXPECT_EQ(linesWith(lost), 1) << f.name << "\n" << log();
    // Told in the room's tear-down, while the log is still open.
    EXPECT_TRUE(inOrder({"[DovuviPTUIModule.Shutdown]", lost, "[ViroDizazare] exit"})) << f.name;
    EXPECT_FALSE(holdsItsValue(f)) << f.name;
  }
}

}  // namespace
