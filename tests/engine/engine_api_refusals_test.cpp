// No engine operation the room calls ends at the engine API's default refusal. An operation of the
// engine's API headers (engine/api/*_api.h) that has a default body answers "no" (or nothing) in
// every engine that does not override it; an engine event or sink callback has one on purpose. Every
// other such operation must be overridden by the simulated engine or the host stand-in, or have no
// caller in the room module: otherwise what the room asks for is refused by the engine the room runs
// on, and the room's request silently ends there.
//
// The tree is read as text, without comments: a defaulted operation is a `virtual` declaration whose
// body follows it at once; an override is the operation's name with its parameters followed by
// `override` or `final`; a caller is the name with its arguments right after `->` or `.`.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/built_paths.h"
#include "support/source_text.h"

namespace engine::sim {
namespace {

namespace fs = std::filesystem;
using room::test::SourceFile;
using room::test::sourceFilesUnder;

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Event and sink callbacks: the engine calls them, so their default bodies are the receiver's choice.
bool isCallback(std::string_view name) {
  for (std::string_view prefix : {"On", "Sink", "Notify", "Indicate", "Confirm"}) {
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
      const char next = name[prefix.size()];
      if (std::isupper(static_cast<unsigned char>(next)) || next == '_') return true;
    }
  }
  return false;
}

// The names of the operations in an API header's text that have a default body.
std::vector<std::string> defaultedOperations(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("virtual"); at != std::string::npos; at = text.find("virtual", at + 1)) {
    if ((at > 0 && isIdentifierChar(text[at - 1])) || isIdentifierChar(text[at + 7])) continue;
    const size_t end = text.find_first_of(";{", at);
    if (end == std::string::npos || text[end] != '{') continue;
    const size_t open = text.find('(', at);
    if (open == std::string::npos || open > end) continue;
    size_t nameEnd = open;
    while (nameEnd > at && std::isspace(static_cast<unsigned char>(text[nameEnd - 1]))) --nameEnd;
    size_t nameStart = nameEnd;
    while (nameStart > at && isIdentifierChar(text[nameStart - 1])) --nameStart;
    const std::string name = text.substr(nameStart, nameEnd - nameStart);
    if (name.empty() || text[nameStart - 1] == '~' || isCallback(name)) continue;
    names.push_back(name);
  }
  return names;
}

// Each place in text where `name` stands as a whole identifier followed by an opening bracket: the
// position of the name and of the bracket.
template <typename Visit>
void forEachCall(const std::string& text, const std::string& name, Visit visit) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t after = at + name.size();
    if ((at > 0 && isIdentifierChar(text[at - 1])) || (after < text.size() && isIdentifierChar(text[after]))) continue;
    size_t open = after;
    while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open]))) ++open;
    if (open < text.size() && text[open] == '(' && visit(at, open)) return;
  }
}

size_t skipSpace(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

bool wordAt(const std::string& text, size_t at, std::string_view word) {
  return text.compare(at, word.size(), word) == 0 &&
         (at + word.size() == text.size() || !isIdentifierChar(text[at + word.size()]));
}

// Whether text declares an override of `name`: its parameters, then (const, noexcept) override or final.
bool overrides(const std::string& text, const std::string& name) {
  bool found = false;
  forEachCall(text, name, [&](size_t, size_t open) {
    int depth = 0;
    size_t at = open;
    for (; at < text.size(); ++at) {
      if (text[at] == '(') ++depth;
      if (text[at] == ')' && --depth == 0) break;
    }
    at = skipSpace(text, at + 1);
    for (std::string_view qualifier : {"const", "noexcept"}) {
      if (wordAt(text, at, qualifier)) at = skipSpace(text, at + qualifier.size());
    }
    found = wordAt(text, at, "override") || wordAt(text, at, "final");
    return found;
  });
  return found;
}

// Whether text calls `name` on an object or through a pointer.
bool calls(const std::string& text, const std::string& name) {
  bool found = false;
  forEachCall(text, name, [&](size_t at, size_t) {
    while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
    found = (at >= 1 && text[at - 1] == '.') || (at >= 2 && text.compare(at - 2, 2, "->") == 0);
    return found;
  });
  return found;
}

std::vector<SourceFile> sourcesOf(std::initializer_list<const char*> folders) {
  std::vector<SourceFile> out;
  for (const char* folder : folders) {
    for (auto& file : sourceFilesUnder(ROOM_SOURCE_DIR, folder)) out.push_back(std::move(file));
  }
  return out;
}

// The scanner on small texts, so that the scan over the tree cannot pass by seeing nothing.
TEST(EngineApiRefusalsTest, TheScannerReadsDefaultsOverridesAndCalls) {
  const std::string api = R"(class IApi {
   public:
    virtual ~IApi() = default;
    virtual bool Pure(int x) = 0;
    virtual bool Refuses(const std::string& /*key*/) { return false; }
    virtual IUser* Nobody() const { return nullptr; }
    virtual void OnEvent(int) {}
    virtual void Sink_Thing() {}
  };)";
  EXPECT_EQ(defaultedOperations(api), (std::vector<std::string>{"Refuses", "Nobody"}));

  struct Case {
    const char* text;
    bool overridden;
    bool called;
  };
  const Case cases[] = {
      {"bool Refuses(const Kit::CString& key) override;", true, false},
      {"IUser* Nobody() const final { return &me_; }", true, false},
      {"bool Refuses(int a, f(b)) const noexcept override { return true; }", true, false},
      {"bool Refuses(const std::string& key);", false, false},
      {"bool NotRefuses(int) override;", false, false},
      {"ok = api->Refuses(key);", false, true},
      {"ok = engine.Refuses (key);", false, true},
      {"ok = Refuses(key);", false, false},
      {"ok = api->RefusesNot(key);", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overrides(c.text, "Refuses") || overrides(c.text, "Nobody"), c.overridden) << c.text;
    EXPECT_EQ(calls(c.text, "Refuses"), c.called) << c.text;
  }
}

TEST(EngineApiRefusalsTest, EveryDefaultedEngineOperationTheRoomCallsIsAnsweredByTheSimulatedEngineOrTheHost) {
  // Where operations are answered, and where the room calls them.
  const std::vector<SourceFile> answering = sourcesOf({"engine/sim", "host"});
  const std::vector<SourceFile> room = sourcesOf({"room"});
  ASSERT_FALSE(answering.empty());
  ASSERT_FALSE(room.empty());

  int apis = 0;
  std::set<std::string> refused;
  for (const SourceFile& file : sourceFilesUnder(ROOM_SOURCE_DIR, "engine/api")) {
    const std::string name = fs::path(file.path).filename().string();
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, "_api.h") != 0) continue;
    ++apis;
    for (const std::string& operation : defaultedOperations(file.text)) {
      bool answered = false;
      for (const SourceFile& f : answering) answered = answered || overrides(f.text, operation);
      if (answered) continue;
      for (const SourceFile& f : room) {
        if (calls(f.text, operation)) refused.insert(file.path + ": " + operation + " (called in " + f.path + ")");
      }
    }
  }
  EXPECT_GT(apis, 0);
  for (const std::string& r : refused) {
    ADD_FAILURE() << "the room calls an engine operation that only the API's default refusal answers: " << r;
  }
}

}  // namespace
}  // namespace engine::sim
