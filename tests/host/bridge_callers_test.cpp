// Every operation of the interfaces between the host and the room module (the objects each side
// puts on the shared UI bridge) has a caller in the programs, tests aside: an operation nobody calls
// is a road that never runs. The sources are read as text: comments and string literals go, then a
// caller is a use of the operation's name as a call or a member pointer in a file that reaches the
// interface (it names the interface, its implementation or its bridge slot), outside the files of
// the implementation itself and of the room's objects behind it (whose own operations carry the same
// names). Declarations, out-of-line definitions and calls on a file's own host object are no callers.
//
// The operations the host stand-in has no use for yet are listed below with the reason; the test
// also fails when one of them gains a caller, so the list stays true.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/built_paths.h"

namespace {

namespace fs = std::filesystem;

// The programs' source folders (tests, benchmarks and fuzzers are no callers).
constexpr const char* kProgramFolders[] = {"room",     "host",   "platform", "engine",  "daemon", "assistant",
                                           "signage",  "guard",  "updater",  "logassistant", "automation", "tools"};

struct Interface {
  const char* name;
  const char* header;
  // How code reaches it besides its name: the bridge slot and the accessors that read it (the
  // room's own objects reach its notification object through the controller link's composer).
  std::vector<std::string> reachedBy;
  // The files behind the implementation (path beginnings) besides those of the classes derived from
  // the interface: the room's own objects the implementation asks, whose operations carry the same
  // names, so a same-named call there is the room asking itself, never a caller of the interface.
  std::vector<std::string> implementedBy = {};
};

const Interface kInterfaces[] = {
    {"JMPPTDataProtocol",
     "room/core/conf_data/pt_data_protocol.h",
     {"jmPTData"},
     {"room/core/conf_data/", "room/module/hub/room_conf_data_assembler", "room/module/hub/room_control_helper"}},
    {"JMRCCommonActionProtocol", "room/controller/meeting_window_bridge.h", {"jmRCCommonAction", "commonAction()"}},
    {"JMPRCConfActionProtocol", "room/controller/meeting_window_bridge.h", {"jmpRCConfAction", "confAction()"}},
    {"JMPMTDataProtocol", "room/controller/meeting_window_bridge.h", {"jmpMTData", "meetingData()"}},
    {"JMPRemoteControlPTResponseProtocol", "room/controller/remote_control_protocols.h", {"jmpRCPTResponse", "roomResponse()", "composer()", "cmdComposer()"}},
    {"JMPRemoteControlPTNotifyProtocol", "room/controller/remote_control_protocols.h", {"jmpRCPTNotify", "roomNotify()", "composer()", "cmdComposer()"}},
    {"JMPRemoteControlMTResponseProtocol", "room/controller/remote_control_protocols.h", {"jmpRCMTResponse", "meetingResponse()"}},
    {"JMPRemoteControlMTNotifyProtocol", "room/controller/remote_control_protocols.h",
     {"jmpRCMTNotify", "meetingNotify()"}},
};

// Operations without a caller, and why: the room does some of the work a conference window could ask
// of it by itself.
const std::map<std::string, std::set<std::string>> kWithoutCaller = {
    // The room sends its meeting's room systems itself, from inside its notification object, when the
    // window reports the meeting's room devices ready; the room's answers to a meeting the window
    // starts or joins are empty, so nothing could tell such a call from none.
    {"JMPRemoteControlPTNotifyProtocol", {"notifyConfH323RoomInfos", "notifyJoinMeeting", "notifyStartMeeting"}},
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text without comments and with every string and character literal emptied; line breaks stay.
std::string withoutCommentsAndLiterals(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 2, "//") == 0) {
      while (i < in.size() && in[i] != '\n') ++i;
    } else if (in.compare(i, 2, "/*") == 0) {
      const size_t end = in.find("*/", i + 2);
      for (size_t j = i; j < std::min(end, in.size()); ++j) {
        if (in[j] == '\n') out += '\n';
      }
      i = end == std::string::npos ? in.size() : end + 2;
    } else if (in.compare(i, 2, "R\"") == 0 && (i == 0 || !isWordChar(in[i - 1]))) {
      const size_t open = in.find('(', i + 2);
      const std::string close = ")" + in.substr(i + 2, open - i - 2) + "\"";
      const size_t end = open == std::string::npos ? std::string::npos : in.find(close, open);
      out += "\"\"";
      i = end == std::string::npos ? in.size() : end + close.size();
    } else if (in[i] == '"' || (in[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(in[i - 1]))))) {
      const char quote = in[i++];
      while (i < in.size() && in[i] != quote && in[i] != '\n') i += in[i] == '\\' ? 2 : 1;
      ++i;
      out += quote;
      out += quote;
    } else {
      out += in[i++];
    }
  }
  return out;
}

struct Source {
  std::string path;  // relative to the checkout
  std::string text;  // without comments and literals
};

std::vector<Source> programSources() {
  const fs::path root = ROOM_SOURCE_DIR;
  std::vector<Source> out;
  for (const char* folder : kProgramFolders) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      out.push_back({fs::relative(entry.path(), root).generic_string(), withoutCommentsAndLiterals(text.str())});
    }
  }
  return out;
}

// The body of `class name` in the text, from its opening brace to the matching one; "" when absent.
std::string classBody(const std::string& text, const std::string& name) {
  for (size_t at = text.find("class " + name); at != std::string::npos; at = text.find("class " + name, at + 1)) {
    const size_t after = at + 6 + name.size();
    if (after < text.size() && isWordChar(text[after])) continue;
    const size_t open = text.find_first_of("{;", after);
    if (open == std::string::npos || text[open] == ';') continue;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
      if (text[i] == '{') ++depth;
      if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
  }
  return {};
}

// The names of the class's virtual operations (its destructor aside).
std::set<std::string> operations(const std::string& body) {
  std::set<std::string> out;
  for (size_t at = body.find("virtual"); at != std::string::npos; at = body.find("virtual", at + 1)) {
    if ((at > 0 && isWordChar(body[at - 1])) || isWordChar(body[at + 7])) continue;
    const size_t paren = body.find('(', at);
    if (paren == std::string::npos) break;
    size_t end = paren;
    while (end > at && body[end - 1] == ' ') --end;
    size_t begin = end;
    while (begin > at && isWordChar(body[begin - 1])) --begin;
    if (begin > 0 && body[begin - 1] == '~') continue;
    out.insert(body.substr(begin, end - begin));
  }
  return out;
}

// Whether `word` occurs at `at` as a whole word.
bool wordAt(const std::string& text, size_t at, const std::string& word) {
  return (at == 0 || !isWordChar(text[at - 1])) &&
         (at + word.size() >= text.size() || !isWordChar(text[at + word.size()]));
}

// Whether the text uses the operation as a call (after ->, ., an opening bracket, a comma, an
// operator or return) or as a member pointer (Class::name not followed by its parameter list).
bool callsOperation(const std::string& text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    if (!wordAt(text, at, name)) continue;
    const size_t lineStart = text.rfind('\n', at) + 1;
    const size_t lineEnd = text.find('\n', at);
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    if (line.find("override") != std::string::npos || line.find("virtual") != std::string::npos) continue;
    size_t b = at;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\n')) --b;
    size_t a = at + name.size();
    while (a < text.size() && (text[a] == ' ' || text[a] == '\n')) ++a;
    const bool followedByCall = a < text.size() && text[a] == '(';
    const std::string before = text.substr(b >= 6 ? b - 6 : 0, b >= 6 ? 6 : b);
    auto endsWith = [&](const std::string& s) {
      return before.size() >= s.size() && before.compare(before.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith("::")) {
      if (!followedByCall) return true;  // a member pointer
      continue;                          // a definition
    }
    if (!followedByCall) continue;
    // A call on the file's own host object (host_, host()) is the object asking its host, which has
    // operations of the same names; the bridge's objects are never reached so.
    if (endsWith("->") || endsWith(".")) {
      size_t r = b - (endsWith("->") ? 2 : 1);
      if (r >= 2 && text.compare(r - 2, 2, "()") == 0) r -= 2;
      size_t q = r;
      while (q > 0 && isWordChar(text[q - 1])) --q;
      const std::string receiver = text.substr(q, r - q);
      if (receiver == "host_" || receiver == "host") continue;
    }
    if (endsWith("->") || endsWith(".") || endsWith("(") || endsWith(",") || endsWith("!") || endsWith("=") ||
        endsWith("&&") || endsWith("||") || endsWith("?") || (endsWith("return") && wordAt(before, before.size() - 6, "return"))) {
      return true;
    }
  }
  return false;
}

// The operations of each interface that have no caller in the sources.
std::map<std::string, std::set<std::string>> operationsWithoutCaller(const std::vector<Source>& sources) {
  std::map<std::string, std::set<std::string>> out;
  for (const Interface& iface : kInterfaces) {
    const std::string name = iface.name;
    std::set<std::string> ops;
    for (const Source& s : sources) {
      if (s.path == iface.header) ops = operations(classBody(s.text, name));
    }
    EXPECT_FALSE(ops.empty()) << name << " has no operations in " << iface.header;
    // Its implementations: the classes derived from it, and the files named like theirs.
    std::vector<std::string> tokens = iface.reachedBy;
    tokens.push_back(name);
    std::vector<std::string> implementationStems = iface.implementedBy;
    for (const Source& s : sources) {
      for (size_t at = s.text.find("public " + name); at != std::string::npos;
           at = s.text.find("public " + name, at + 1)) {
        if (!wordAt(s.text, at + 7, name)) continue;
        const size_t cls = s.text.rfind("class ", at);
        if (cls == std::string::npos) continue;
        size_t end = cls + 6;
        while (end < s.text.size() && isWordChar(s.text[end])) ++end;
        tokens.push_back(s.text.substr(cls + 6, end - cls - 6));
        implementationStems.push_back(s.path.substr(0, s.path.rfind('.')));
      }
    }
    std::set<std::string>& missing = out[name];
    for (const std::string& op : ops) {
      bool called = false;
      for (const Source& s : sources) {
        if (called) break;
        bool implementation = false;
        for (const auto& stem : implementationStems) implementation |= s.path.rfind(stem, 0) == 0;
        bool reaches = false;
        for (const auto& t : tokens) reaches |= s.text.find(t) != std::string::npos;
        called = !implementation && reaches && callsOperation(s.text, op);
      }
      if (!called) missing.insert(op);
    }
  }
  return out;
}

TEST(BridgeCallersTest, EveryOperationBetweenTheHostAndTheRoomHasACaller) {
  const auto sources = programSources();
  ASSERT_GT(sources.size(), 100u) << "the sources are not found under " << ROOM_SOURCE_DIR;
  const auto missing = operationsWithoutCaller(sources);
  for (const Interface& iface : kInterfaces) {
    const auto& found = missing.at(iface.name);
    const auto listed = kWithoutCaller.count(iface.name) ? kWithoutCaller.at(iface.name) : std::set<std::string>{};
    for (const auto& op : found) {
      EXPECT_TRUE(listed.count(op)) << iface.name << "::" << op << " has no caller in the programs";
    }
    for (const auto& op : listed) {
      EXPECT_TRUE(found.count(op)) << iface.name << "::" << op << " has a caller now: take it off the list";
    }
  }
}

// The scan itself: a call through a pointer, a member pointer and a macro argument count; a
// declaration, a definition, a comment and a log text do not.
TEST(BridgeCallersTest, TheScanTellsCallsFromDeclarations) {
  const auto scan = [](const std::string& text) { return callsOperation(withoutCommentsAndLiterals(text), "op"); };
  EXPECT_TRUE(scan("  if (data) data->op(1);\n"));
  EXPECT_TRUE(scan("  x.op();\n"));
  EXPECT_TRUE(scan("  flag(&Proto::op);\n"));
  EXPECT_TRUE(scan("  FORWARD(answer, false, op(lock));\n"));
  EXPECT_TRUE(scan("  return op();\n"));
  EXPECT_FALSE(scan("  bool op() override { return true; }\n"));
  EXPECT_FALSE(scan("  virtual void op(int) = 0;\n"));
  EXPECT_FALSE(scan("void Window::op() {\n"));
  EXPECT_FALSE(scan("  // data->op();\n  /* x.op() */\n"));
  EXPECT_FALSE(scan("  LOG << \"[Window op()]\";\n  s = R\"(a->op())\";\n"));
  EXPECT_FALSE(scan("  data->operation();\n"));
  EXPECT_FALSE(scan("  if (!host_.op()) return;\n  link_->host().op();\n"));
}

}  // namespace
