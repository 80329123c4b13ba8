/*
 * Runs a chooser's sheet from showing to answer and keeps a process-wide list of the shown panels.
 * Showing adds the panel to that list; an answer, orderOut or destruction takes it out, so no
 * dangling pointer stays behind. Both answers end in finish, which clears the sheet's state and
 * then calls the completion.
 */
#include "platform/appkit/open_panel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace appkit {
namespace {

// The panels with a sheet shown, oldest first.
std::vector<OpenPanel*>& shownPanels() {
  static std::vector<OpenPanel*> panels;
  return panels;
}

// Does nothing for a panel that is not listed, so the destructor may call it whether or not a
// sheet is shown.
void forget(OpenPanel* panel) {
  auto& panels = shownPanels();
  panels.erase(std::remove(panels.begin(), panels.end(), panel), panels.end());
}

}  // namespace

OpenPanel::~OpenPanel() { forget(this); }

bool OpenPanel::beginSheetModalForWindow(Window* window, Completion completion) {
  if (parent_ || !window) return false;
  parent_ = window;
  typedPath_.clear();
  completion_ = std::move(completion);
  shownPanels().push_back(this);
  return true;
}

OpenPanel* OpenPanel::visiblePanel() {
  auto& panels = shownPanels();
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if ((*it)->isVisible()) return *it;
  }
  return nullptr;
}

bool OpenPanel::chooseURL(const std::string& path) {
  if (!parent_ || path.empty()) return false;
  std::error_code ec;
  std::filesystem::path chosen(path);
  // Without alias resolution a link is judged as itself, neither directory nor regular file, so it
  // is refused.
  const std::filesystem::file_status status =
      resolvesAliases_ ? std::filesystem::status(chosen, ec) : std::filesystem::symlink_status(chosen, ec);
  if (ec) return false;
  const bool directory = std::filesystem::is_directory(status);
  const bool file = std::filesystem::is_regular_file(status);
  if (!((directory && directories_) || (file && files_))) return false;
  if (resolvesAliases_) {
    chosen = std::filesystem::canonical(chosen, ec);
    if (ec) return false;
  }
  url_ = chosen.string();
  finish(true, url_);
  return true;
}

void OpenPanel::cancel() {
  if (parent_) finish(false, {});
}

void OpenPanel::orderOut() {
  parent_ = nullptr;
  completion_ = nullptr;
  forget(this);
}

void OpenPanel::finish(bool confirmed, const std::string& path) {
  // The sheet has ended before the completion runs, so the completion may show the panel again.
  Completion completion = std::move(completion_);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  completion_ = nullptr;
  parent_ = nullptr;
  forget(this);
  if (completion) completion(confirmed, path);
}

}  // namespace appkit
