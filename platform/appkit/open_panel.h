#pragma once

#include <functional>
#include <string>

namespace appkit {

class Window;

// A chooser of a file or folder, shown as a sheet on a window until the person answers. The panel
// keeps its options and what was chosen; the person's answer (chooseURL or cancel) ends the sheet
// and calls the completion once, on the main thread.
//
//   appkit::OpenPanel panel;
//   panel.setCanChooseDirectories(true);
//   panel.setCanChooseFiles(false);
//   panel.beginSheetModalForWindow(window, [&](bool confirmed, const std::string& path) { ... });
//   panel.chooseURL("/srv/recordings");   // the person picks a folder and confirms
//
// A choice is refused (false, the sheet stays) when it is not an existing entry of a kind the panel
// allows; with aliases resolved the path handed on is the canonical one, links followed. Only one
// sheet per panel at a time. Main thread only.
class OpenPanel {
 public:
  // confirmed: the person chose; path: the chosen entry ("" when cancelled).
  using Completion = std::function<void(bool confirmed, const std::string& path)>;

  OpenPanel() = default;
  ~OpenPanel();
  OpenPanel(const OpenPanel&) = delete;
  OpenPanel& operator=(const OpenPanel&) = delete;

  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& title() const { return title_; }
  void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
  const std::string& prompt() const { return prompt_; }
  void setCanChooseDirectories(bool can) { directories_ = can; }
  bool canChooseDirectories() const { return directories_; }
  void setCanChooseFiles(bool can) { files_ = can; }
  bool canChooseFiles() const { return files_; }
  void setCanCreateDirectories(bool can) { createDirectories_ = can; }
  bool canCreateDirectories() const { return createDirectories_; }
  void setResolvesAliases(bool resolves) { resolvesAliases_ = resolves; }
  bool resolvesAliases() const { return resolvesAliases_; }
  void setAllowsMultipleSelection(bool allows) { multiple_ = allows; }
  bool allowsMultipleSelection() const { return multiple_; }

  // Shows the panel as a sheet on the window; false when a sheet of this panel is already shown.
  bool beginSheetModalForWindow(Window* window, Completion completion);
  bool isVisible() const { return parent_ != nullptr; }
  Window* sheetParent() const { return parent_; }
  // The path of the last confirmed choice.
  const std::string& url() const { return url_; }

  // The person's answers. chooseURL ends the sheet with the entry and true; false (nothing ends)
  // when no sheet is shown or the entry is not one the panel allows.
  bool chooseURL(const std::string& path);
  void cancel();
  // The path a person types into the sheet's go-to-folder field, which return then chooses.
  const std::string& typedPath() const { return typedPath_; }
  void setTypedPath(std::string path) { typedPath_ = std::move(path); }
  // Takes the sheet off the window without an answer.
  void orderOut();

  // The panel whose sheet is shown last, or null: what a person at the screen sees and answers.
  static OpenPanel* visiblePanel();

 private:
  void finish(bool confirmed, const std::string& path);

  std::string title_;
  std::string prompt_;
  bool directories_ = false;
  bool files_ = true;
  bool createDirectories_ = false;
  bool resolvesAliases_ = true;
  bool multiple_ = false;
  Window* parent_ = nullptr;
  Completion completion_;
  std::string url_;
  std::string typedPath_;
};

}  // namespace appkit
