// The package names what its programs load and run while they run, which dpkg-shlibdeps cannot see:
// the libraries opened with dlopen, the GStreamer elements of the signage player, the fonts the
// screens draw with, and the programs the room, the daemon and its scripts run (the tool table of
// platform/system and the programs of the shipped scripts). Each load is found on this machine and
// dpkg says which package holds it; that package must be one the package's Depends or Recommends
// name (or an essential one). Every package cmake/Packaging.cmake names itself must hold one of
// these loads and be one scripts/install-deps installs, so a development machine has what a room has.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/task.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/tool_table.h"
#include "support/built_paths.h"
#include "support/text_file.h"

#ifdef ROOM_TEST_HAVE_GSTREAMER
#include <gst/gst.h>
#endif

namespace {

namespace fs = std::filesystem;

enum class Kind { kLibrary, kElement, kProgram, kFile };

struct Load {
  Kind kind;
  std::string name;
  std::string by;  // who loads it, for the failure message
};

// What the programs load by name at run time, besides the tool table.
std::vector<Load> namedLoads() {
  return {
      {Kind::kLibrary, "libcec.so.6", "the assistant's television control (assistant/libcec_platform.cpp)"},
      {Kind::kLibrary, "libEGL.so.1", "the signage player's web engine check (signage/signage_web_page.cpp)"},
      {Kind::kElement, "wpesrc", "the signage player's web pages"},
      {Kind::kElement, "playbin", "the signage player's videos"},
      {Kind::kElement, "appsink", "the signage player's pictures of pages and videos"},
      {Kind::kElement, "capsfilter", "the signage player's web pages"},
      {Kind::kElement, "fakesink", "the signage player's silent videos"},
      {Kind::kElement, "autoaudiosink", "the signage player's sound"},
      {Kind::kFile, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "the screens' text (platform/appkit/text.cpp)"},
      {Kind::kProgram, "modprobe", "zeduzad-install-audio-device"},
      {Kind::kProgram, "eu-stack", "zeduzad-sample-process, the stack dumper"},
      {Kind::kProgram, "dpkg", "zeduzad-install-package"},
      {Kind::kProgram, "dpkg-deb", "the daemon's and the updater's package checks"},
  };
}

// The tool table's programs that the init system brings: a room machine runs systemd (the daemon is
// a systemd unit), so the package does not name them, and a build machine need not have them.
bool fromTheInitSystem(const std::string& program) {
  return program == "systemd-inhibit" || program == "journalctl" || program == "shutdown";
}

std::vector<Load> toolTableLoads() {
  std::vector<Load> loads;
  for (const auto& tool : platform::sys::toolTable()) {
    if (tool.kind != platform::sys::ToolKind::kSameTool && tool.kind != platform::sys::ToolKind::kLinuxTool) continue;
    const std::string program(tool.linuxProgram);
    if (fromTheInitSystem(program)) continue;
    loads.push_back({Kind::kProgram, program, "the tool table's " + std::string(tool.macTool)});
  }
  return loads;
}

std::vector<Load> allLoads() {
  std::vector<Load> loads = namedLoads();
  const std::vector<Load> tools = toolTableLoads();
  loads.insert(loads.end(), tools.begin(), tools.end());
  return loads;
}

// Where a load lies on this machine, "" when it is not there.
std::string locate(const Load& load) {
  switch (load.kind) {
    case Kind::kLibrary: {
      void* handle = ::dlopen(load.name.c_str(), RTLD_LAZY | RTLD_LOCAL);
      if (!handle) return "";
      link_map* map = nullptr;
      std::string path;
      if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
      ::dlclose(handle);
      return path;
    }
    case Kind::kElement: {
#ifdef ROOM_TEST_HAVE_GSTREAMER
      gst_init(nullptr, nullptr);
      GstElementFactory* factory = gst_element_factory_find(load.name.c_str());
      if (!factory) return "";
      std::string path;
      if (GstPlugin* plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory))) {
        if (const gchar* file = gst_plugin_get_filename(plugin)) path = file;
        gst_object_unref(plugin);
      }
      gst_object_unref(factory);
      return path;
#else
      return "";
#endif
    }
    case Kind::kProgram:
      // Where the room's command runner looks, never the caller's PATH.
      return platform::Task::findExecutable(load.name, platform::sys::TaskCommandRunner::kSearchPath);
    case Kind::kFile:
      return fs::exists(load.name) ? load.name : "";
  }
  return "";
}

std::string run(const std::string& program, const std::vector<std::string>& args) {
  std::string out;
  if (!platform::Task::runSync(program, args, &out).ok()) return "";
  return out;
}

// The packages dpkg says hold the file ("libcec6:amd64: /usr/lib/...": libcec6). On a system with
// merged /usr a file may be recorded under its old folder (/bin/kill for /usr/bin/kill).
std::set<std::string> owners(const std::string& path) {
  std::vector<std::string> candidates = {path};
  std::error_code ec;
  const std::string real = fs::canonical(path, ec).string();
  if (!ec) candidates.push_back(real);
  for (const std::string& p : std::vector<std::string>(candidates)) {
    if (p.rfind("/usr/", 0) == 0) candidates.push_back(p.substr(4));
  }
  std::set<std::string> found;
  for (const std::string& candidate : candidates) {
    std::istringstream lines(run("/usr/bin/dpkg-query", {"--search", candidate}));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t colon = line.find(": ");
      if (colon == std::string::npos || line.compare(colon + 2, std::string::npos, candidate) != 0) continue;
      std::istringstream names(line.substr(0, colon));
      std::string name;
      while (std::getline(names, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        found.insert(name.substr(0, name.find(':')));
      }
    }
    if (!found.empty()) break;
  }
  return found;
}

bool essential(const std::string& package) {
  return run("/usr/bin/dpkg-query", {"--show", "--showformat=${Essential}", package}) == "yes";
}

// The package names of a relation field ("a (>= 1), b | c:any" -> a, b, c), every alternative
// counted; with groups, each "b | c" as one group.
std::vector<std::vector<std::string>> relationGroups(const std::string& field) {
  std::vector<std::vector<std::string>> groups;
  std::istringstream items(field);
  std::string item;
  while (std::getline(items, item, ',')) {
    std::vector<std::string> group;
    std::istringstream alternatives(item);
    std::string alternative;
    while (std::getline(alternatives, alternative, '|')) {
      std::istringstream words(alternative);
      std::string name;
      if (words >> name) group.push_back(name.substr(0, name.find(':')));
    }
    if (!group.empty()) groups.push_back(group);
  }
  return groups;
}

std::set<std::string> namesIn(const std::string& field) {
  std::set<std::string> names;
  for (const auto& group : relationGroups(field)) names.insert(group.begin(), group.end());
  return names;
}

std::string controlField(const std::string& name) {
  std::string value = run("/usr/bin/dpkg-deb", {"--field", ROOM_TEST_PACKAGE, name});
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

// The packages of the packages=( ... ) list of scripts/install-deps, comments left out.
std::set<std::string> installDepsPackages() {
  const std::string text = room::test::readTextFile(std::string(ROOM_SOURCE_DIR) + "/scripts/install-deps");
  const size_t start = text.find("packages=(");
  const size_t end = text.find("\n)", start);
  std::set<std::string> packages;
  if (start == std::string::npos || end == std::string::npos) return packages;
  std::istringstream lines(text.substr(start + 10, end - start - 10));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) packages.insert(word);
  }
  return packages;
}

class PackageDepends : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ROOM_TEST_PACKAGE)) << "the package is made by the CTest fixture package.make";
    depends_ = controlField("Depends");
    recommends_ = controlField("Recommends");
    ASSERT_FALSE(depends_.empty());
  }
  std::string depends_;
  std::string recommends_;
};

TEST_F(PackageDepends, EveryRunTimeLoadIsHeldByAPackageThePackageNames) {
  std::set<std::string> named = namesIn(depends_);
  const std::set<std::string> recommended = namesIn(recommends_);
  named.insert(recommended.begin(), recommended.end());
  for (const Load& load : allLoads()) {
    SCOPED_TRACE(load.name + ", loaded by " + load.by);
    const std::string path = locate(load);
    if (path.empty()) {
      ADD_FAILURE() << "not on this machine: scripts/install-deps must install what the programs load";
      continue;
    }
    const std::set<std::string> holders = owners(path);
    if (holders.empty()) {
      ADD_FAILURE() << path << " belongs to no package";
      continue;
    }
    const bool covered = std::any_of(holders.begin(), holders.end(),
                                     [&](const std::string& p) { return named.count(p) || essential(p); });
    EXPECT_TRUE(covered) << path << " is held by " << testing::PrintToString(holders)
                         << ", which neither Depends nor Recommends names:\nDepends: " << depends_
                         << "\nRecommends: " << recommends_;
  }
}

// What cmake/Packaging.cmake names by hand (not what dpkg-shlibdeps adds) is installed by
// scripts/install-deps, and each such package, or one of its alternatives, holds a load: no name is
// there without a reason.
TEST_F(PackageDepends, ThePackagesNamedByHandAreInstalledByInstallDepsAndEachHoldsALoad) {
  const std::set<std::string> installed = installDepsPackages();
  ASSERT_GT(installed.size(), 20u) << "scripts/install-deps has no packages=( ... ) list";
  std::set<std::string> holders;
  for (const Load& load : allLoads()) {
    const std::string path = locate(load);
    if (path.empty()) continue;  // reported by the test above
    const std::set<std::string> found = owners(path);
    holders.insert(found.begin(), found.end());
  }
  std::string byHand = ROOM_PACKAGE_DEPENDS;
  byHand += std::string(", ") + ROOM_PACKAGE_RECOMMENDS;
  const auto groups = relationGroups(byHand);
  ASSERT_FALSE(groups.empty());
  for (const auto& group : groups) {
    SCOPED_TRACE(testing::PrintToString(group));
    EXPECT_TRUE(std::any_of(group.begin(), group.end(), [&](const std::string& p) { return holders.count(p); }))
        << "holds none of the programs' run-time loads";
    EXPECT_TRUE(installed.count(group.front()) || essential(group.front()))
        << group.front() << " is not installed by scripts/install-deps";
    // The package carries what the build names.
    EXPECT_TRUE(namesIn(depends_ + ", " + recommends_).count(group.front()));
  }
}

}  // namespace
