// Every notification and request name that the room and its companions observe has a producer in
// the tree: some program posts it. A name that only the outside world sends (a person at the host
// application's windows, the system) is allowed when it stands in the documented list of
// docs/simulated-engine.md ("Notices only the outside world sends"), each with the scenario event
// that sends it, which the host stand-in really posts (host/host_notices.h).
//
// The tree is read as text: an observation is an addObserver(owner, NAME, ...) or observe(NAME, ...)
// with a named constant or a literal; any other use of the name in program code (a post, a table
// of names to post, a helper's argument) counts as its producer, except the name's own definitions
// and declarations and observer removals. The host's scenario notices do not count as producers: a
// name posted only there must be in the documented list. A name observed through a variable (a loop
// over a table of names) is not seen as observed; a name only compared with is taken as produced.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/host_notices.h"
#include "support/built_paths.h"
#include "support/source_text.h"

namespace room {
namespace {

namespace fs = std::filesystem;

// The programs of the tree: the room module, the host stand-in and its engine, the platform layer
// and the companions.
const char* const kProgramFolders[] = {"room",   "host",    "engine",       "platform",   "assistant", "signage",
                                       "guard",  "daemon",  "logassistant", "updater",    "automation"};
// Where the host posts the notices a scenario scripts: not a producer of its own.
const char* const kScenarioNoticeFile = "host/host_notices.cpp";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using test::withoutComments;
using Source = test::SourceFile;

std::vector<Source> programSources() {
  std::vector<Source> out;
  for (const char* folder : kProgramFolders) {
    for (auto& file : test::sourceFilesUnder(ROOM_SOURCE_DIR, folder)) out.push_back(std::move(file));
  }
  return out;
}

const std::regex kDefinition(
    R"re((?:const\s+char\s*\*\s*const|constexpr\s+(?:const\s+)?char\s*(?:\*\s*(?:const\s*)?)?|constexpr\s+std::string_view)\s+(\w+)\s*(?:\[\])?\s*=\s*"([^"\\]*)")re");

// The source with every literal's contents blanked (its quotes kept), so that brackets and commas in
// texts do not count.
std::string blankLiterals(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '"' && c != '\'') continue;
    if (c == '"' && i > 0 && s[i - 1] == 'R') {
      const size_t open = s.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      size_t end = s.find(close, open);
      if (end == std::string::npos) end = s.size();
      for (size_t k = i + 1; k < end + close.size() - 1 && k < s.size(); ++k) out[k] = ' ';
      i = std::min(s.size(), end + close.size()) - 1;
      continue;
    }
    size_t j = i + 1;
    while (j < s.size() && s[j] != c && s[j] != '\n') {
      if (s[j] == '\\' && j + 1 < s.size()) {
        out[j] = ' ';
        ++j;
      }
      out[j] = ' ';
      ++j;
    }
    i = j;
  }
  return out;
}

// The name of the call whose argument list holds position at, and the argument's index; "" when
// the position is not inside a call's parentheses (a block, a statement or an initialiser comes
// first).
std::pair<std::string, int> enclosingCall(const std::string& s, size_t at) {
  int depth = 0;
  int commas = 0;
  for (size_t i = at; i-- > 0;) {
    const char c = s[i];
    if (c == ')' || c == ']' || c == '}') {
      ++depth;
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth > 0) {
        --depth;
        continue;
      }
      if (c != '(') return {"", 0};
      size_t end = i;
      while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
      size_t begin = end;
      while (begin > 0 && (std::isalnum(static_cast<unsigned char>(s[begin - 1])) || s[begin - 1] == '_')) --begin;
      return {s.substr(begin, end - begin), commas};
    } else if (depth == 0 && c == ',') {
      ++commas;
    } else if (depth == 0 && c == ';') {
      return {"", 0};
    }
  }
  return {"", 0};
}

bool isObservation(const std::pair<std::string, int>& call) {
  return (call.first == "addObserver" && call.second == 1) || (call.first == "observe" && call.second == 0);
}

bool isNoProducer(const std::string& function) {
  return function == "addObserver" || function == "observe" || function == "removeObserver" ||
         function == "observerCount" || function == "ROOM_NOTIFICATION_CONSTANT";
}

struct Scan {
  std::map<std::string, std::string> constants;              // constant name -> value
  std::map<std::string, std::set<std::string>> observedBy;   // value -> files that observe it
  std::set<std::string> produced;                            // values something posts
  std::set<std::string> producedByScenarioNotices;
};

Scan scanTree() {
  Scan scan;
  const std::vector<Source> sources = programSources();
  std::map<std::string, std::set<size_t>> definitionsAt;  // file -> positions of defined names
  for (const Source& source : sources) {
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), kDefinition), end; it != end; ++it) {
      scan.constants.emplace((*it)[1].str(), (*it)[2].str());
      definitionsAt[source.path].insert(static_cast<size_t>(it->position(1)));
      definitionsAt[source.path].insert(static_cast<size_t>(it->position(2) - 1));
    }
  }
  for (const Source& source : sources) {
    const std::string& s = source.text;
    const std::string shape = blankLiterals(s);
    const auto& defined = definitionsAt[source.path];
    for (size_t i = 0; i < s.size();) {
      const char c = s[i];
      std::string value;
      const size_t at = i;
      bool literal = false;
      if (c == '"' && shape[i] == '"') {
        size_t j = i + 1;
        while (j < s.size() && shape[j] != '"') ++j;
        value = s.substr(i + 1, j - i - 1);
        literal = true;
        i = j + 1;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        auto constant = scan.constants.find(s.substr(i, j - i));
        if (constant != scan.constants.end()) value = constant->second;
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
        continue;
      } else {
        ++i;
        continue;
      }
      if (value.empty() || defined.count(at)) continue;
      // A declaration: "extern const char* const kName;" or a member "const char* kName;".
      size_t before = at;
      while (before > 0 && std::isspace(static_cast<unsigned char>(s[before - 1]))) --before;
      if (!literal && before > 0 && (s[before - 1] == '*' || (before >= 5 && s.compare(before - 5, 5, "const") == 0))) {
        continue;
      }
      const auto call = enclosingCall(shape, at);
      if (isObservation(call)) {
        scan.observedBy[value].insert(source.path);
      } else if (!isNoProducer(call.first)) {
        (source.path == kScenarioNoticeFile ? scan.producedByScenarioNotices : scan.produced).insert(value);
      }
    }
  }
  return scan;
}

// The documented list: the rows of the table under "### Notices only the outside world sends", each
// | "notice name" | scenario notice | what causes it |.
std::map<std::string, std::string> documentedOutsideNotices() {
  const std::string doc = readFile(fs::path(ROOM_SOURCE_DIR) / "docs/simulated-engine.md");
  std::map<std::string, std::string> out;
  const size_t section = doc.find("### Notices only the outside world sends");
  if (section == std::string::npos) return out;
  const size_t next = doc.find("\n#", section + 4);
  const std::string body = doc.substr(section, next == std::string::npos ? std::string::npos : next - section);
  const std::regex row(R"re(\n\|\s*"([^"]+)"\s*\|\s*`([A-Za-z]+)`\s*\|)re");
  for (std::sregex_iterator it(body.begin(), body.end(), row), end; it != end; ++it) {
    out.emplace((*it)[1].str(), (*it)[2].str());
  }
  return out;
}

class NotificationProducersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { scan_ = new Scan(scanTree()); }
  static void TearDownTestSuite() {
    delete scan_;
    scan_ = nullptr;
  }
  static Scan* scan_;
};

Scan* NotificationProducersTest::scan_ = nullptr;

// The scan reads what it should: the shared name tables and the observers of the room's shell and
// meetings, whose producers are known.
TEST_F(NotificationProducersTest, TheScanFindsTheNameTablesTheObserversAndTheirPosts) {
  EXPECT_GT(scan_->constants.size(), 300u);
  EXPECT_EQ(scan_->constants["kNoti_ConferenceUIDidCreate"], "Noti_ConferenceUIDidCreate");
  for (const char* observed : {"Noti_ConferenceUIDidCreate", "Noti_ConfLeavingReasonForPT", "Noti_IPC_CallStatusChange",
                               "Noti_PTProcessShouldTerminate", "Noti_SignOut"}) {
    EXPECT_TRUE(scan_->observedBy.count(observed)) << observed;
  }
  // Posted through a helper, through a table of engine events, and by the host's meeting window.
  for (const char* produced : {"Noti_Conf_Fail", "Noti_IPC_CallStatusChange", "Noti_ConferenceUIDidCreate"}) {
    EXPECT_TRUE(scan_->produced.count(produced)) << produced;
  }
  EXPECT_TRUE(scan_->producedByScenarioNotices.count("Noti_ConfNotifyPTOpenSetting"));
}

TEST_F(NotificationProducersTest, EveryObservedNameHasAProducer) {
  const auto outside = documentedOutsideNotices();
  for (const auto& [name, files] : scan_->observedBy) {
    if (scan_->produced.count(name) || outside.count(name)) {
      continue;
    }
    std::string observers;
    for (const std::string& f : files) observers += " " + f;
    ADD_FAILURE() << "\"" << name << "\" is observed (" << observers
                  << " ) but nothing in the tree posts it; if only a person or the system causes it, give it a "
                     "scenario notice (host/host_notices.cpp) and document it";
  }
}

// Each documented outside notice is one the host really posts on its scenario event, and each of the
// host's scenario notices is documented.
TEST_F(NotificationProducersTest, TheDocumentedOutsideNoticesAreTheHostsScenarioNotices) {
  const auto outside = documentedOutsideNotices();
  ASSERT_FALSE(outside.empty()) << "docs/simulated-engine.md has no list of outside notices";
  std::map<std::string, std::string> host;
  for (const ::host::HostNotice& n : ::host::hostNotices()) host.emplace(n.notification, n.scenarioName);
  EXPECT_EQ(outside, host);
  for (const auto& [name, notice] : outside) {
    EXPECT_TRUE(scan_->producedByScenarioNotices.count(name)) << name;
    EXPECT_TRUE(scan_->observedBy.count(name)) << name << " is documented but nothing observes it";
  }
  // The engine's list of notices a scenario may name is the host's.
  std::set<std::string> scenarioNames(std::begin(engine::sim::kHostNotices), std::end(engine::sim::kHostNotices));
  std::set<std::string> hostNames;
  for (const ::host::HostNotice& n : ::host::hostNotices()) hostNames.insert(n.scenarioName);
  EXPECT_EQ(scenarioNames, hostNames);
}

// The documented table under "### Reports only the meeting service sends": each row's first cell is
// what the room hears (a quoted notice or a backquoted callback), its second cell holds the scenario
// pieces (backquoted JSON: an event, a meeting's script step or a meeting), its last cell the
// whole-room test as `Suite.Name`.
struct ServiceReport {
  std::string heard;
  bool notice = false;
  std::vector<std::string> scenarios;
  std::string wholeRoomTest;
};

std::vector<ServiceReport> documentedServiceReports() {
  const std::string doc = readFile(fs::path(ROOM_SOURCE_DIR) / "docs/simulated-engine.md");
  std::vector<ServiceReport> out;
  const size_t section = doc.find("### Reports only the meeting service sends");
  if (section == std::string::npos) return out;
  const size_t next = doc.find("\n#", section + 4);
  const std::string body = doc.substr(section, next == std::string::npos ? std::string::npos : next - section);
  const std::regex row(R"re(\n\|\s*(?:"([^"]+)"|`([A-Za-z_]+)`)\s*\|([^\n]*)\|[^|\n]*\|\s*`(\w+\.\w+)`\s*\|)re");
  const std::regex piece(R"re(`(\{[^`]*\})`)re");
  for (std::sregex_iterator it(body.begin(), body.end(), row), end; it != end; ++it) {
    ServiceReport report;
    report.notice = (*it)[1].matched;
    report.heard = report.notice ? (*it)[1].str() : (*it)[2].str();
    const std::string cell = (*it)[3].str();
    for (std::sregex_iterator p(cell.begin(), cell.end(), piece); p != end; ++p) report.scenarios.push_back((*p)[1]);
    report.wholeRoomTest = (*it)[4].str();
    out.push_back(std::move(report));
  }
  return out;
}

// A scenario piece as a whole scenario: an event, a script step of a meeting, or a meeting.
std::string asScenario(const std::string& piece) {
  if (piece.find("\"type\"") != std::string::npos) return R"({"events": [)" + piece + "]}";
  if (piece.find("\"action\"") != std::string::npos) {
    return R"({"meetings": [{"number": 1, "script": [)" + piece + "]}]}";
  }
  return R"({"meetings": [)" + piece + "]}";
}

// The whole-room tests of the host, as "Suite.Name".
std::set<std::string> wholeRoomTests() {
  std::set<std::string> out;
  const std::regex test(R"re(\bTEST_[FP]\(\s*(\w+)\s*,\s*(\w+)\s*\))re");
  for (const auto& entry : fs::directory_iterator(fs::path(ROOM_SOURCE_DIR) / "tests/host")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = readFile(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), test), end; it != end; ++it) {
      out.insert((*it)[1].str() + "." + (*it)[2].str());
    }
  }
  return out;
}

// Every documented report of the meeting service is sent by a scenario the engine reads, reaches
// something the room observes or implements, and has its whole-room test.
TEST_F(NotificationProducersTest, EveryServiceReportHasAScenarioAndAWholeRoomTest) {
  const auto reports = documentedServiceReports();
  ASSERT_GE(reports.size(), 4u) << "docs/simulated-engine.md has no table of the meeting service's reports";
  const std::set<std::string> tests = wholeRoomTests();
  for (const ServiceReport& report : reports) {
    SCOPED_TRACE(report.heard);
    if (report.notice) {
      EXPECT_TRUE(scan_->observedBy.count(report.heard)) << "nothing in the room observes it";
    } else {
      bool implemented = false;
      for (const Source& source : programSources()) {
        implemented = implemented ||
                      (source.path.rfind("room/", 0) == 0 && source.text.find(report.heard + "(") != std::string::npos);
      }
      EXPECT_TRUE(implemented) << "nothing in the room implements it";
    }
    EXPECT_FALSE(report.scenarios.empty()) << "no scenario sends it";
    for (const std::string& piece : report.scenarios) {
      engine::sim::Scenario scenario;
      std::string error;
      EXPECT_TRUE(engine::sim::parseScenario(asScenario(piece), scenario, &error)) << piece << ": " << error;
    }
    EXPECT_TRUE(tests.count(report.wholeRoomTest)) << report.wholeRoomTest << " is not a test of tests/host";
  }
  // Each scenario event that stands for the service is documented.
  for (const char* event : engine::sim::kServiceReportEvents) {
    bool documented = false;
    for (const ServiceReport& report : reports) {
      for (const std::string& piece : report.scenarios) {
        documented = documented || piece.find("\"type\": \"" + std::string(event) + "\"") != std::string::npos;
      }
    }
    EXPECT_TRUE(documented) << event;
  }
}

// The room phone's links through the room assistant (docs/simulated-engine.md, "The room phone through
// the room assistant"): the host sends each request and the assistant serves it, the assistant sends
// each answer and the host acts on it, every message the host's line acts on is listed, and the
// whole-room test the list names exists.
TEST(RoomPhoneLinksTest, EachListedLinkHasItsProducerAndItsReceiver) {
  const fs::path root = ROOM_SOURCE_DIR;
  const std::string doc = readFile(root / "docs/simulated-engine.md");
  const size_t section = doc.find("### The room phone through the room assistant");
  ASSERT_NE(section, std::string::npos);
  const size_t next = doc.find("\n#", section + 4);
  const std::string body = doc.substr(section, next == std::string::npos ? std::string::npos : next - section);
  auto text = [&](std::initializer_list<const char*> files) {
    std::string out;
    for (const char* f : files) out += withoutComments(readFile(root / f));
    return out;
  };
  const std::string host = text({"host/assistant_sip_line.cpp", "host/assistant_server.cpp"});
  const std::string line = text({"host/assistant_sip_line.cpp"});
  const std::string assistant = text({"assistant/assistant_ipc_client.cpp", "assistant/sip_call_service.cpp"});
  // A message is made where a variable of its class is declared, and acted on at its case label.
  auto makes = [](const std::string& s, const std::string& name) {
    return std::regex_search(s, std::regex("\\b" + name + "\\s+\\w+\\s*;"));
  };
  auto handles = [](const std::string& s, const std::string& name) {
    return s.find("case " + name + "::kNumber") != std::string::npos;
  };
  const std::regex row(R"(\n\|[^|\n]*\|([^|\n]*)\|([^|\n]*)\|)");
  const std::regex name(R"(`(CMX\w+)`)");
  std::set<std::string> answers;
  size_t rows = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), row), end; it != end; ++it) {
    const std::string requests = (*it)[1].str(), heard = (*it)[2].str();
    for (std::sregex_iterator r(requests.begin(), requests.end(), name); r != end; ++r) {
      ++rows;
      EXPECT_TRUE(makes(host, (*r)[1].str())) << (*r)[1] << ": the host never sends it";
      EXPECT_TRUE(handles(assistant, (*r)[1].str())) << (*r)[1] << ": the assistant does not serve it";
    }
    for (std::sregex_iterator a(heard.begin(), heard.end(), name); a != end; ++a) {
      answers.insert((*a)[1].str());
      EXPECT_TRUE(makes(assistant, (*a)[1].str())) << (*a)[1] << ": the assistant never sends it";
      EXPECT_TRUE(handles(host, (*a)[1].str())) << (*a)[1] << ": the host does not act on it";
    }
  }
  EXPECT_GE(rows, 10u) << "the list was not read";
  const std::regex acted(R"(case (CMX\w+)::kNumber)");
  for (std::sregex_iterator it(line.begin(), line.end(), acted), end; it != end; ++it) {
    EXPECT_TRUE(answers.count((*it)[1].str())) << (*it)[1] << " is acted on by the host's line but not listed";
  }
  // Every whole-room test the list names exists.
  const std::set<std::string> tests = wholeRoomTests();
  const std::regex named(R"(`(\w+Test\.\w+)`)");
  size_t namedTests = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), named), end; it != end; ++it, ++namedTests) {
    EXPECT_TRUE(tests.count((*it)[1].str())) << (*it)[1] << ": no such whole-room test";
  }
  EXPECT_GT(namedTests, 0u) << "no whole-room test named";
}

// The documented list of what each event of a person and of the service drives: every row names an
// event the scenario knows and whole-room tests that exist, and the person's pointer and keys and the
// service's room list are all there.
TEST(PersonAndServiceEventsTest, EachDocumentedEventNamesTheWholeRoomTestsThatShowIt) {
  const std::string doc = readFile(fs::path(ROOM_SOURCE_DIR) / "docs/simulated-engine.md");
  const size_t section = doc.find("### What each event of a person and of the service drives");
  ASSERT_NE(section, std::string::npos) << "docs/simulated-engine.md has no such list";
  const size_t next = doc.find("\n#", section + 4);
  const std::string body = doc.substr(section, next == std::string::npos ? std::string::npos : next - section);
  // Every test of the tree, as "Suite.Name".
  std::set<std::string> tests;
  const std::regex definition(R"re(TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))re");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ROOM_SOURCE_DIR) / "tests")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    const std::string text = readFile(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
      tests.insert((*it)[1].str() + "." + (*it)[2].str());
    }
  }
  const std::regex row(R"re(\n\|\s*`(\w+)`[^|\n]*\|[^|\n]*\|([^\n]*)\|)re");
  const std::regex named(R"re(`(\w+\.\w+)`)re");
  std::set<std::string> events;
  for (std::sregex_iterator it(body.begin(), body.end(), row), end; it != end; ++it) {
    const std::string event = (*it)[1].str();
    events.insert(event);
    engine::sim::Scenario s;
    std::string error;
    engine::sim::parseScenario(R"({"events": [{"at": 1, "type": ")" + event + R"("}]})", s, &error);
    EXPECT_EQ(error.find("is not known"), std::string::npos) << event << ": " << error;
    const std::string column = (*it)[2].str();
    size_t named_tests = 0;
    for (std::sregex_iterator t(column.begin(), column.end(), named), stop; t != stop; ++t, ++named_tests) {
      EXPECT_TRUE(tests.count((*t)[1].str())) << event << ": no test " << (*t)[1].str();
    }
    EXPECT_GT(named_tests, 0u) << event << " names no whole-room test";
  }
  for (const char* event : {"pointer", "keys", "roomList"}) EXPECT_TRUE(events.count(event)) << event;
}

}  // namespace
}  // namespace room
