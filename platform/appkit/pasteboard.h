#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

// The general pasteboard of the session, kept in the process: what the room copies, by type.
//
//   appkit::Pasteboard& board = appkit::Pasteboard::general();
//   board.declareTypes({appkit::Pasteboard::kStringType});
//   board.clearContents();
//   board.setString(text, appkit::Pasteboard::kStringType);
//
// Main thread only.
class Pasteboard {
 public:
  static constexpr const char* kStringType = "public.utf8-plain-text";

  static Pasteboard& general();

  // Declares the types the next contents are offered in; the contents go.
  void declareTypes(std::vector<std::string> types);
  void clearContents();
  // False when the type is not declared.
  bool setString(const std::string& text, const std::string& type);
  std::optional<std::string> stringForType(const std::string& type) const;
  // Goes up with every change of the contents.
  int64_t changeCount() const { return changeCount_; }

 private:
  std::vector<std::string> types_;
  std::map<std::string, std::string> contents_;
  int64_t changeCount_ = 0;
};

}  // namespace appkit
