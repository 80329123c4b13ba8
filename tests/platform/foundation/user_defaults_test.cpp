#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/problem_report.h"
#include "support/temp_folder.h"

namespace {

class UserDefaultsTest : public room::test::TempFolderTest {
 protected:
  const std::string dir_ = folder().root();
  const std::string path_ = folder().path("defaults.json");
};

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
  {
    platform::UserDefaults d(path_);
    d.set("flag", true);
    d.set("count", int64_t{7});
    d.set("name", "Board Room");
    d.set("list", platform::List{1, "two"});
  }
  platform::UserDefaults again(path_);
  EXPECT_TRUE(again.boolFor("flag"));
  EXPECT_EQ(again.intFor("count"), 7);
  EXPECT_EQ(again.stringFor("name"), "Board Room");
  EXPECT_EQ(again.get("list").asList().size(), 2u);
  EXPECT_FALSE(again.has("missing"));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilAValueIsWrittenAndAreNeverWritten) {
  {
    platform::UserDefaults d(path_);
    d.registerDefaults({{"reminder", true}, {"calendar", ""}, {"count", int64_t{3}}});
    EXPECT_TRUE(d.boolFor("reminder"));
    EXPECT_EQ(d.intFor("count"), 3);
    EXPECT_FALSE(d.has("reminder")) << "a registered default is not a written value";
    d.set("count", int64_t{9});
    EXPECT_EQ(d.intFor("count"), 9) << "a written value wins";
    d.set("reminder", false);
    EXPECT_FALSE(d.boolFor("reminder"));
    d.remove("reminder");
    EXPECT_TRUE(d.boolFor("reminder")) << "removing the written value brings the default back";
    d.registerDefaults({{"count", int64_t{5}}});
    EXPECT_EQ(d.intFor("count"), 9);
  }
  platform::UserDefaults again(path_);
  EXPECT_FALSE(again.has("reminder"));
  EXPECT_FALSE(again.has("calendar"));
  EXPECT_FALSE(again.boolFor("reminder")) << "the registration lived in the other instance only";
  EXPECT_EQ(again.intFor("count"), 9);
  const std::string file = platform::readSmallFile(path_, 1 << 16).value_or("");
  EXPECT_EQ(file.find("reminder"), std::string::npos) << file;
  EXPECT_EQ(file.find("calendar"), std::string::npos) << file;
}

// How a damaged case puts its damage in the settings file's place.
enum class Damage { kContent, kFolder, kTooLarge };

struct DamageCase {
  const char* name;
  const char* content;
  const char* reported;
  Damage damage = Damage::kContent;
};

// What kTooLarge writes: valid settings, padded past the cap.
std::string tooLargeSettings() {
  return R"({"volume": 5})" + std::string(platform::UserDefaults::kMaxFileBytes, ' ');
}

void makeDamage(const DamageCase& c, const std::string& path) {
  switch (c.damage) {
    case Damage::kContent:
      std::ofstream(path) << c.content;
      break;
    case Damage::kFolder:
      std::filesystem::create_directory(path);
      std::ofstream(path + "/inside") << c.content;
      break;
    case Damage::kTooLarge:
      std::ofstream(path) << tooLargeSettings();
      break;
  }
}

// The copy kept aside holds what the damaged file held.
std::string keptContent(const DamageCase& c, const std::string& kept) {
  switch (c.damage) {
    case Damage::kContent:
      break;
    case Damage::kFolder:
      return std::filesystem::is_directory(kept) ? platform::readSmallFile(kept + "/inside").value_or("(missing)")
                                                 : "(not a folder)";
    case Damage::kTooLarge:
      return platform::readSmallFile(kept, 2 * platform::UserDefaults::kMaxFileBytes) == tooLargeSettings()
                 ? c.content
                 : "(not the large file)";
  }
  return platform::readSmallFile(kept).value_or("(missing)");
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class UserDefaultsDamageTest : public UserDefaultsTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    platform::setProblemReporter([this](const std::string& text) { reports_.push_back(text); });
  }
  void TearDown() override { platform::setProblemReporter({}); }
  std::vector<std::string> reports_;
};

// A damaged settings file reads as no settings (every setting takes its default) and is told about;
// it is kept aside, so neither the next write nor a second damage loses what it still holds, and the
// other settings files beside it are not touched.
TEST_P(UserDefaultsDamageTest, ReadsAsDefaultsIsReportedAndKeptAside) {
  const auto& c = GetParam();
  makeDamage(c, path_);
  std::ofstream(dir_ + "/app_context.json") << R"({"kept": true})";
  platform::UserDefaults d(path_);
  EXPECT_FALSE(d.has("volume"));
  EXPECT_EQ(d.intFor("volume"), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(path_), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find(c.reported), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("kept as " + path_ + ".damaged"), std::string::npos) << reports_[0];
  EXPECT_EQ(keptContent(c, path_ + ".damaged"), c.content);

  d.set("volume", 7);
  EXPECT_EQ(platform::UserDefaults(path_).intFor("volume"), 7);
  EXPECT_EQ(keptContent(c, path_ + ".damaged"), c.content);
  EXPECT_TRUE(platform::UserDefaults(dir_ + "/app_context.json").boolFor("kept"));

  // Damaged again: the first copy stays, the second goes beside it.
  std::ofstream(path_) << "{";
  platform::UserDefaults again(path_);
  EXPECT_EQ(keptContent(c, path_ + ".damaged"), c.content);
  EXPECT_EQ(platform::readSmallFile(path_ + ".damaged.1").value_or("(missing)"), "{");
  EXPECT_EQ(reports_.size(), 2u);
}

// Nesting past the reader's depth, which it reports by throwing.
const std::string kNestedTooDeep(5000, '[');

INSTANTIATE_TEST_SUITE_P(Cases, UserDefaultsDamageTest,
                         ::testing::Values(DamageCase{"Truncated", R"({"volume": 5, "name": "Bo)", "not valid JSON"},
                                           DamageCase{"NotJson", "volume=5", "not valid JSON"},
                                           DamageCase{"Empty", "", "not valid JSON"},
                                           DamageCase{"ListAtTheTop", "[5, 6]", "does not hold a dictionary"},
                                           DamageCase{"TextAtTheTop", R"("volume")", "does not hold a dictionary"},
                                           DamageCase{"NestedTooDeep", kNestedTooDeep.c_str(), "not valid JSON"},
                                           DamageCase{"AFolder", R"({"volume": 5})", "is a folder", Damage::kFolder},
                                           DamageCase{"TooLarge", "(the large file)", "is larger than 4194304 bytes",
                                                      Damage::kTooLarge}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDefaultsTest, AMissingFileIsNoDamage) {
  std::vector<std::string> reports;
  platform::setProblemReporter([&](const std::string& text) { reports.push_back(text); });
  platform::UserDefaults d(path_);
  platform::setProblemReporter({});
  EXPECT_FALSE(d.has("volume"));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(std::filesystem::exists(path_ + ".damaged"));
}

TEST_F(UserDefaultsTest, AFolderOthersCanWriteIsNeitherReadNorWritten) {
  std::ofstream(path_) << R"({"planted": true})";
  ::chmod(dir_.c_str(), 0777);
  platform::UserDefaults d(path_);
  EXPECT_FALSE(d.has("planted"));
  EXPECT_FALSE(d.synchronize());
  EXPECT_FALSE(platform::isTrustedFolder(dir_));
  ::chmod(dir_.c_str(), 0700);
  EXPECT_TRUE(platform::isTrustedFolder(dir_));
  EXPECT_TRUE(platform::isTrustedFolder(dir_ + "/not-yet"));
}

TEST_F(UserDefaultsTest, ReadSmallFileRefusesLinksAndLargeFiles) {
  std::ofstream(dir_ + "/real") << "12345";
  std::filesystem::create_symlink(dir_ + "/real", dir_ + "/link");
  EXPECT_EQ(*platform::readSmallFile(dir_ + "/real"), "12345");
  EXPECT_FALSE(platform::readSmallFile(dir_ + "/link"));
  EXPECT_FALSE(platform::readSmallFile(dir_ + "/real", 4));
  EXPECT_FALSE(platform::readSmallFile(dir_));
}

// A settings write that fails (a full disk; a folder in the file's place) is answered false, reported
// once however many writes fail, and the value is kept: get() answers it and the next write that can
// be made carries it to the file, which says so. Each case runs in a child process so that the full
// disk, a small file system of its own, is mounted where only that child sees it.
struct FailedWriteCase {
  const char* name;
  const char* reason;  // in the report of the failure
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWriteTest : public UserDefaultsTest, public ::testing::WithParamInterface<FailedWriteCase> {
 protected:
  // The child's part: mounts a small file system of its own at the folder (for the full disk), then
  // writes settings while the failure lasts and after it is mended. Answers what it saw, a line each.
  static std::string writeWhileBroken(const std::string& dir, const std::string& path, bool fullDisk) {
    std::string out;
    if (fullDisk) {
      // A mount namespace of this process's own (in a user namespace of its own when not root), so
      // the small file system is seen by nobody else and goes with the process.
      const uid_t uid = ::geteuid();
      if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip: no namespaces\n";
      if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      }
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        return "skip: no small file system\n";
      }
    }
    std::vector<std::string> reports;
    platform::setProblemReporter([&](const std::string& text) { reports.push_back(text); });
    platform::UserDefaults d(path);
    out += "first " + std::to_string(d.set("room", "Board Room")) + "\n";
    // Break it: fill the disk, or put a folder where the file goes.
    const std::string filler = dir + "/filler";
    if (fullDisk) {
      std::ofstream fill(filler, std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 64 && fill.write(block.data(), block.size()); ++i) {
      }
    } else {
      std::filesystem::remove(path);
      std::filesystem::create_directory(path);
    }
    const bool volume = d.set("volume", int64_t{7});
    const bool muted = d.set("muted", true);
    const bool removed = d.remove("room");
    out += "broken " + std::to_string(volume) + std::to_string(muted) + std::to_string(removed) + " unsaved " +
           std::to_string(d.unsaved()) + "\n";
    out += "kept " + std::to_string(d.intFor("volume")) + std::to_string(d.boolFor("muted")) + "\n";
    const auto why = d.synchronize();
    out += "synchronize " + std::to_string(why.ok()) + " " + why.reason() + "\n";
    // Mend it: the next write carries everything.
    std::filesystem::remove_all(fullDisk ? filler : path);
    const bool camera = d.set("camera", "Front");
    out += "mended " + std::to_string(camera) + " unsaved " + std::to_string(d.unsaved()) + "\n";
    platform::UserDefaults again(path);
    out += "file " + std::to_string(again.intFor("volume")) + std::to_string(again.boolFor("muted")) +
           std::to_string(again.has("room")) + again.stringFor("camera") + "\n";
    platform::setProblemReporter({});
    for (const auto& r : reports) out += "report " + r + "\n";
    return out;
  }
};

TEST_P(FailedWriteTest, IsToldOnceAndTheValueKeptUntilAWriteSucceeds) {
  const FailedWriteCase c = GetParam();
  const bool fullDisk = std::string(c.name) == "FullDisk";
  const std::string dir = dir_ + "/settings";
  std::filesystem::create_directory(dir);
  ::chmod(dir.c_str(), 0700);
  const std::string path = dir + "/defaults.json";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const std::string text = writeWhileBroken(dir, path, fullDisk);
    const bool sent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  if (text.rfind("skip: ", 0) == 0) GTEST_SKIP() << text;
  const std::string settingsFile = "settings file " + path;
  EXPECT_EQ(text,
            "first 1\n"
            "broken 000 unsaved 1\n"
            "kept 71\n"
            "synchronize 0 " +
                std::string(c.reason) +
                "\n"
                "mended 1 unsaved 0\n"
                "file 710Front\n"
                "report " +
                settingsFile + " could not be written (" + c.reason +
                "); the changes are kept in memory and written with the next change that can be\n"
                "report " +
                settingsFile + " written again after 4 failed writes\n");
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedWriteTest,
                         ::testing::Values(FailedWriteCase{"FullDisk", "cannot write: No space left on device"},
                                           FailedWriteCase{"AFolderInTheFilesPlace",
                                                           "cannot replace the file: Is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
