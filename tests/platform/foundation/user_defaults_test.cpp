#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/problem_report.h"
#include "support/manual_time.h"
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
    platform::setProblemReporter([this](const std::string& text, const auto&) { reports_.push_back(text); });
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
  platform::setProblemReporter([&](const std::string& text, const auto&) { reports.push_back(text); });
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

// A report as the tests read it: its text and the file and line of the code it names.
struct Report {
  std::string text;
  std::string where;
};

std::string placeOf(const std::source_location& where) {
  return std::filesystem::path(where.file_name()).filename().string() + ":" + std::to_string(where.line());
}

// A settings write that fails is answered false and reported once, naming the system's reason and
// the code that made the change, however many writes fail; the value is kept (get() answers it) and
// the store's own retry carries it to the file once writing works again, with no further change.
// Each case runs in a child process: the full disk is a small file system mounted where only that
// child sees it, and the file-size limit holds for that child only.
enum class Break { kFullDisk, kFileSizeLimit, kFolderInTheFilesPlace, kFileAmongItsFolders, kFolderOthersCanWrite };

struct FailedWriteCase {
  const char* name;
  Break how;
  const char* reason;  // in the report of the failure; FOLDER stands for the file's folder
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWriteTest : public UserDefaultsTest, public ::testing::WithParamInterface<FailedWriteCase> {
 protected:
  // The child's part: breaks writing as the case says, writes settings while it is broken, mends it
  // and lets the store's first retry come. Answers what it saw, a line each.
  static std::string writeWhileBroken(const std::string& dir, Break how) {
    std::string out;
    if (how == Break::kFullDisk) {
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
    platform::ManualClock clock;
    platform::setClock(&clock);
    platform::mainQueue().reset();
    std::vector<Report> reports;
    platform::setProblemReporter([&](const std::string& text, const std::source_location& where) {
      reports.push_back({text, placeOf(where)});
    });
    const std::string outer = dir + "/outer";
    const std::string folder = outer + "/store";
    const std::string path = folder + "/defaults.json";
    platform::UserDefaults d(path);
    out += "first " + std::to_string(d.set("room", "Board Room")) + "\n";
    const std::string filler = dir + "/filler";
    switch (how) {
      case Break::kFullDisk: {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && fill.write(block.data(), block.size()); ++i) {
        }
        break;
      }
      case Break::kFileSizeLimit: {
        // A write past the limit fails with EFBIG instead of ending the process with SIGXFSZ.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        break;
      }
      case Break::kFolderInTheFilesPlace:
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        break;
      case Break::kFileAmongItsFolders:
        std::filesystem::remove_all(outer);
        std::ofstream(outer) << "in the way";
        break;
      case Break::kFolderOthersCanWrite:
        ::chmod(folder.c_str(), 0777);
        break;
    }
    const auto [volume, volumeLine] = std::pair(d.set("volume", int64_t{7}), __LINE__);
    const bool muted = d.set("muted", true);
    const bool removed = d.remove("room");
    out += "broken " + std::to_string(volume) + std::to_string(muted) + std::to_string(removed) + " unsaved " +
           std::to_string(d.unsaved()) + "\n";
    out += "kept " + std::to_string(d.intFor("volume")) + std::to_string(d.boolFor("muted")) + "\n";
    const auto why = d.synchronize();
    out += "synchronize " + std::to_string(why.ok()) + " " + why.reason() + "\n";
    // Mend it; no change follows, the store's retry writes the file by itself.
    switch (how) {
      case Break::kFullDisk:
        std::filesystem::remove(filler);
        break;
      case Break::kFileSizeLimit: {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        break;
      }
      case Break::kFolderInTheFilesPlace:
        std::filesystem::remove_all(path);
        break;
      case Break::kFileAmongItsFolders:
        std::filesystem::remove(outer);
        break;
      case Break::kFolderOthersCanWrite:
        ::chmod(folder.c_str(), 0700);
        break;
    }
    clock.advance(platform::UserDefaults::kFirstRetry - std::chrono::milliseconds(1));
    out += "mended, unsaved " + std::to_string(d.unsaved()) + "\n";
    clock.advance(std::chrono::milliseconds(1));
    out += "retried, unsaved " + std::to_string(d.unsaved()) + "\n";
    platform::UserDefaults again(path);
    out += "file " + std::to_string(again.intFor("volume")) + std::to_string(again.boolFor("muted")) +
           std::to_string(again.has("room")) + "\n";
    platform::setProblemReporter({});
    for (auto [text, where] : reports) {
      if (where == "user_defaults_test.cpp:" + std::to_string(volumeLine)) where = "the change";
      if (where.rfind("user_defaults.cpp:", 0) == 0) where = "the store's retry";
      out += "report " + text + " @ " + where + "\n";
    }
    for (size_t at; (at = out.find(folder)) != std::string::npos;) out.replace(at, folder.size(), "FOLDER");
    return out;
  }
};

TEST_P(FailedWriteTest, IsToldOnceAndTheValueKeptAndWrittenByTheRetry) {
  const FailedWriteCase c = GetParam();
  const std::string dir = dir_ + "/settings";
  std::filesystem::create_directory(dir);
  ::chmod(dir.c_str(), 0700);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const std::string text = writeWhileBroken(dir, c.how);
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
  const std::string reason = c.reason;
  EXPECT_EQ(text,
            "first 1\n"
            "broken 000 unsaved 1\n"
            "kept 71\n"
            "synchronize 0 " +
                reason +
                "\n"
                "mended, unsaved 1\n"
                "retried, unsaved 0\n"
                "file 710\n"
                "report settings file FOLDER/defaults.json could not be written (" +
                reason +
                "); the changes are kept in memory and the file is written again as soon as it can be @ the "
                "change\n"
                "report settings file FOLDER/defaults.json written again after 4 failed writes @ the store's "
                "retry\n");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedWriteTest,
    ::testing::Values(FailedWriteCase{"FullDisk", Break::kFullDisk, "cannot write: No space left on device"},
                      FailedWriteCase{"FileSizeLimit", Break::kFileSizeLimit, "cannot write: File too large"},
                      FailedWriteCase{"AFolderInTheFilesPlace", Break::kFolderInTheFilesPlace,
                                      "cannot replace the file: Is a directory"},
                      FailedWriteCase{"AFileAmongItsFolders", Break::kFileAmongItsFolders,
                                      "the folder FOLDER cannot be examined: Not a directory"},
                      FailedWriteCase{"AFolderOthersCanWrite", Break::kFolderOthersCanWrite,
                                      "the folder FOLDER can be written by other users (mode 777)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store's retries and its last write at the end, on the manual clock: a folder standing where the
// file goes keeps every write from being made until the test removes it.
class UserDefaultsRetryTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::setProblemReporter([this](const std::string& text, const std::source_location& where) {
      reports_.push_back({text, placeOf(where)});
    });
  }
  void TearDown() override {
    platform::setProblemReporter({});
    ManualTimeTest::TearDown();
  }
  static void breakWriting(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
  }
  static void mendWriting(const std::string& path) { std::filesystem::remove(path); }
  // What the file holds for key, read afresh ("" when it holds nothing there).
  static std::string fileHolds(const std::string& path, const std::string& key) {
    if (!std::filesystem::is_regular_file(path)) return "";
    return platform::UserDefaults(path).get(key).asString();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& r : reports_) out.push_back(r.text);
    return out;
  }

  room::test::TempFolder temp_{"user-defaults"};
  const std::string path_ = temp_.path("defaults.json");
  std::vector<Report> reports_;
};

TEST_F(UserDefaultsRetryTest, AnUnsavedFileIsTriedAgainWithGrowingWaitsUntilItIsWritten) {
  platform::UserDefaults d(path_);
  ASSERT_TRUE(d.set("room", "Board Room"));
  EXPECT_EQ(d.nextRetryIn(), std::nullopt);
  breakWriting(path_);
  EXPECT_FALSE(d.set("speakerID", "sim-speaker-1"));
  ASSERT_EQ(reports_.size(), 1u);
  // The waits double from the first and stay at the longest; a retry that fails again is not told,
  // and a change that fails meanwhile neither tells nor starts the waits again.
  const std::vector<int> waits = {2, 4, 8, 16, 30, 30};
  for (size_t i = 0; i < waits.size(); ++i) {
    ASSERT_EQ(d.nextRetryIn(), std::chrono::seconds(waits[i])) << "retry " << i;
    if (i == 2) {
      advance(std::chrono::seconds(1));
      EXPECT_FALSE(d.set("micID", "sim-mic-1"));
      EXPECT_EQ(d.nextRetryIn(), std::chrono::seconds(waits[i] - 1));
      advance(std::chrono::seconds(waits[i] - 1));
    } else {
      advance(std::chrono::seconds(waits[i]));
    }
    EXPECT_TRUE(d.unsaved());
  }
  EXPECT_EQ(reports_.size(), 1u) << ::testing::PrintToString(texts());
  // Writing works again: the next retry writes the file, with no change made, and says so once.
  mendWriting(path_);
  advance(std::chrono::seconds(29));
  EXPECT_EQ(fileHolds(path_, "speakerID"), "");
  advance(std::chrono::seconds(1));
  EXPECT_FALSE(d.unsaved());
  EXPECT_EQ(fileHolds(path_, "speakerID"), "sim-speaker-1");
  EXPECT_EQ(fileHolds(path_, "micID"), "sim-mic-1");
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].text, "settings file " + path_ + " written again after 8 failed writes");
  EXPECT_EQ(d.nextRetryIn(), std::nullopt);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
  advance(std::chrono::minutes(5));
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(UserDefaultsRetryTest, AChangeWrittenBeforeTheRetryEndsTheRetries) {
  platform::UserDefaults d(path_);
  breakWriting(path_);
  EXPECT_FALSE(d.set("speakerID", "sim-speaker-1"));
  mendWriting(path_);
  const auto [written, line] = std::pair(d.set("camID", "sim-camera-1"), __LINE__);
  EXPECT_TRUE(written);
  EXPECT_EQ(fileHolds(path_, "speakerID"), "sim-speaker-1");
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].text, "settings file " + path_ + " written again after 1 failed writes");
  EXPECT_EQ(reports_[1].where, "user_defaults_test.cpp:" + std::to_string(line));
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
  advance(std::chrono::minutes(5));
  EXPECT_EQ(reports_.size(), 2u);
}

// The program's end writes every store still unsaved, with no retry having come (the clock never
// moves here), and tells the log of each file it still cannot write, once.
TEST_F(UserDefaultsRetryTest, TheEndWritesEveryUnsavedStoreAndTellsOfThoseItCannot) {
  const std::string other = temp_.path("app_context.json");
  platform::UserDefaults devices(path_);
  platform::UserDefaults login(other);
  breakWriting(path_);
  breakWriting(other);
  EXPECT_FALSE(devices.set("speakerID", "sim-speaker-1"));
  EXPECT_FALSE(login.set("pt_login_status", int64_t{1}));
  mendWriting(path_);
  reports_.clear();
  const auto [stillUnsaved, line] = std::pair(platform::UserDefaults::saveUnsaved(), __LINE__);
  EXPECT_EQ(stillUnsaved, 1u);
  EXPECT_EQ(fileHolds(path_, "speakerID"), "sim-speaker-1");
  EXPECT_TRUE(login.unsaved());
  const std::string here = "user_defaults_test.cpp:" + std::to_string(line);
  ASSERT_EQ(reports_.size(), 2u) << ::testing::PrintToString(texts());
  EXPECT_EQ(reports_[0].text, "settings file " + path_ + " written again after 1 failed writes");
  EXPECT_EQ(reports_[0].where, here);
  EXPECT_EQ(reports_[1].text, "settings file " + other +
                                  " could not be written at the end (cannot replace the file: Is a directory); its "
                                  "unsaved changes are lost");
  EXPECT_EQ(reports_[1].where, here);
  // Told once: a second end (the room's, then the host's) tries again but does not repeat it.
  EXPECT_EQ(platform::UserDefaults::saveUnsaved(), 1u);
  EXPECT_EQ(reports_.size(), 2u);
}

// A store that goes while unsaved (a settings store of a part that ends before the program) makes its
// own last write, and tells the log when it cannot.
TEST_F(UserDefaultsRetryTest, AStoreThatGoesUnsavedWritesItsFileOrTellsOfTheLoss) {
  const std::string other = temp_.path("app_prop_data.json");
  {
    platform::UserDefaults devices(path_);
    platform::UserDefaults props(other);
    breakWriting(path_);
    breakWriting(other);
    EXPECT_FALSE(devices.set("speakerID", "sim-speaker-1"));
    EXPECT_FALSE(props.set("camID", "sim-camera-1"));
    mendWriting(path_);
    reports_.clear();
  }
  EXPECT_EQ(fileHolds(path_, "speakerID"), "sim-speaker-1");
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "settings file " + other +
                             " could not be written at the end (cannot replace the file: Is a directory); its unsaved "
                             "changes are lost",
                         "settings file " + path_ + " written again after 1 failed writes"}));
}

TEST_F(UserDefaultsRetryTest, ADomainStoreLivesBesideTheStandardOneForTheWholeProcess) {
  platform::UserDefaults::setStandardPath(path_);
  auto& first = platform::UserDefaults::domain("us.example.Host");
  EXPECT_EQ(first.path(), temp_.path("us.example.Host.json"));
  EXPECT_EQ(&platform::UserDefaults::domain("us.example.Host"), &first);
  breakWriting(first.path());
  EXPECT_FALSE(first.set("NSQuitAlwaysKeepsWindows", false));
  EXPECT_TRUE(platform::UserDefaults::domain("us.example.Host").unsaved()) << "the change is kept for the process";
  mendWriting(first.path());
  advance(platform::UserDefaults::kFirstRetry);
  EXPECT_FALSE(first.unsaved());
  EXPECT_TRUE(std::filesystem::is_regular_file(first.path()));
}

}  // namespace
