// The package names what its programs load and run while they run, which dpkg-shlibdeps cannot see:
// the libraries opened with dlopen, the GStreamer elements of the signage player, the fonts the
// screens draw with, and the programs the room, the daemon and its scripts run (the tool table of
// platform/system and the programs of the shipped scripts). Each load is found on this machine and
// dpkg says which package holds it; that package must be one the package's Depends or Recommends
// name (or an essential one). Every package cmake/Packaging.cmake names itself must hold one of
// these loads and be one scripts/install-deps installs, so a development machine has what a room has.
// The signage player's web engine runs pages in processes of its own, which open libraries of their
// own choosing (the drawing libraries among them): every library those processes have mapped while a
// page is drawn must come from a package the package's Depends or Recommends pull in, directly or
// through the Depends of what they name.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/task.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/tool_table.h"
#include "signage/signage_web_page.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/process_tree.h"
#include "support/real_time_wait.h"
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
      {Kind::kLibrary, "libGLESv2.so.2", "the signage player's web engine, whose page process draws with it"},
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
      // Left loaded, as the programs leave what they open: an unloaded library's own allocations,
      // still held in its globals, would read as leaks in a module the leak check cannot name.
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
  if (!room::test::runChildProgram(program, args, &out).ok()) return "";
  return out;
}

// The names dpkg may record a file under: the file, its real path, and each without a leading /usr
// (on a system with merged /usr a file may be recorded under its old folder: /bin/kill for /usr/bin/kill).
std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> candidates = {path};
  std::error_code ec;
  const std::string real = fs::canonical(path, ec).string();
  if (!ec) candidates.push_back(real);
  for (const std::string& p : std::vector<std::string>(candidates)) {
    if (p.rfind("/usr/", 0) == 0) candidates.push_back(p.substr(4));
  }
  return candidates;
}

// The packages that hold each file ("libcec6" for /usr/lib/.../libcec.so.6), from dpkg's file lists,
// read once: a query of dpkg per file costs a few tenths of a second, and the loads of the programs
// and the hundred-odd libraries a web engine maps are hundreds of files.
class FileOwners {
 public:
  FileOwners() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/var/lib/dpkg/info", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 6 || name.compare(name.size() - 5, 5, ".list") != 0) continue;
      const std::string package = name.substr(0, std::min(name.find(':'), name.size() - 5));
      std::ifstream list(entry.path());
      for (std::string file; std::getline(list, file);) owners_[file].insert(package);
    }
  }
  // The packages holding the file under any of the names dpkg may record it under (namesOf).
  std::set<std::string> of(const std::string& path) const {
    const std::vector<std::string> candidates = namesOf(path);
    for (const std::string& candidate : candidates) {
      const auto found = owners_.find(candidate);
      if (found != owners_.end()) return found->second;
    }
    return {};
  }

 private:
  std::map<std::string, std::set<std::string>> owners_;
};

std::set<std::string> owners(const std::string& path) {
  static const FileOwners files;
  return files.of(path);
}

// Whether the package is an essential one, from one query of every installed package's flag.
bool essential(const std::string& package) {
  static const std::set<std::string> essentials = [] {
    std::set<std::string> names;
    std::istringstream lines(run("/usr/bin/dpkg-query", {"--show", "--showformat=${Essential} ${Package}\n"}));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("yes ", 0) == 0) names.insert(line.substr(4));
    }
    return names;
  }();
  return essentials.count(package) > 0;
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

// The installed packages that installing `field`'s packages pulls in: each of them (every installed
// package of that name or providing it) and, again and again, what their Depends and Pre-Depends name.
// One query reads every installed package's relations.
std::set<std::string> pulledIn(const std::string& field) {
  std::map<std::string, std::set<std::string>> providers;  // a name -> the installed packages it stands for
  std::map<std::string, std::string> relations;            // an installed package -> its Depends, Pre-Depends
  std::istringstream lines(run("/usr/bin/dpkg-query",
                               {"--show", "--showformat=${db:Status-Abbrev}|${Package}|${Provides}|${Depends}, "
                                          "${Pre-Depends}\n"}));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("ii", 0) != 0) continue;
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
    if (parts.size() < 4) continue;
    const std::string& package = parts[1];
    providers[package].insert(package);
    for (const std::string& provided : namesIn(parts[2])) providers[provided].insert(package);
    relations[package] += parts[3] + ", ";
  }
  std::set<std::string> pulled;
  std::vector<std::string> todo;
  auto add = [&](const std::string& names) {
    for (const std::string& name : namesIn(names)) {
      const auto found = providers.find(name);
      if (found == providers.end()) continue;
      for (const std::string& package : found->second) {
        if (pulled.insert(package).second) todo.push_back(package);
      }
    }
  };
  add(field);
  while (!todo.empty()) {
    const std::string package = todo.back();
    todo.pop_back();
    add(relations[package]);
  }
  return pulled;
}

// The shared libraries a process has mapped ("" entries and deleted files left out).
std::set<std::string> mappedLibraries(pid_t pid) {
  std::set<std::string> libraries;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") == std::string::npos || path.find(" (deleted)") != std::string::npos) continue;
    libraries.insert(path);
  }
  return libraries;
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

// A page drawn by the player's web engine (its address answers nothing, so the engine draws its own
// error page): the engine's page and network processes run below this one, and every library they have
// mapped meanwhile is held by a package that installing the package pulls in.
TEST_F(PackageDepends, WhatTheSignageWebEnginesProcessesLoadIsPulledInByThePackage) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  JRSignageWebPage page;
  std::string why;
  JRSignageWebPage::Load load;
  load.url = "http://127.0.0.1:9/";
  load.width = 320;
  load.height = 200;
  ASSERT_TRUE(page.load(load, &why)) << why;
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] {
        page.pump();
        return page.hasPicture() || !page.failure().empty();
      },
      std::chrono::seconds(60)));
  ASSERT_TRUE(page.hasPicture()) << page.failure();
  const auto helpers = room::test::ProcessTree::below(::getpid());
  std::map<std::string, std::set<pid_t>> libraries;
  for (const auto& helper : helpers) {
    for (const std::string& path : mappedLibraries(helper.pid)) libraries[path].insert(helper.pid);
  }
  page.stop();
  ASSERT_GE(helpers.size(), 2u) << "the web engine's page and network processes";
  ASSERT_FALSE(libraries.empty());

  const std::set<std::string> pulled = pulledIn(depends_ + ", " + recommends_);
  for (const auto& [path, pids] : libraries) {
    if (path.rfind("/usr/", 0) != 0 && path.rfind("/lib", 0) != 0) continue;  // not the system's
    const std::set<std::string> holders = owners(path);
    if (holders.empty()) {
      ADD_FAILURE() << path << " belongs to no package";
      continue;
    }
    EXPECT_TRUE(std::any_of(holders.begin(), holders.end(),
                            [&](const std::string& p) { return pulled.count(p) || essential(p); }))
        << path << " (mapped by the web engine's processes " << testing::PrintToString(pids) << ") is held by "
        << testing::PrintToString(holders) << ", which installing the package does not pull in:\nDepends: "
        << depends_ << "\nRecommends: " << recommends_;
  }
  // The engine keeps its processes for a later page: they go with the test.
  room::test::ProcessTree::end(helpers);
}

}  // namespace
