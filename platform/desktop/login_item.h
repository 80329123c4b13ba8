#pragma once

// The applications the desktop starts when the user logs in: XDG autostart entries, one
// "<name>.desktop" file per application in the user's autostart folder.
//
//   platform::LoginItems items(platform::LoginItems::defaultFolder());
//   if (!items.contains("ViroDizazare")) items.add("ViroDizazare", "/opt/.../ViroDizazare");
//
// An entry is written whole (a temporary file renamed into place), so a login never finds half of
// one. Names are plain file names; an executable path must be absolute and on one line.

#include <string>

namespace platform {

class LoginItems {
 public:
  explicit LoginItems(std::string folder) : folder_(std::move(folder)) {}

  // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty when neither can be found.
  static std::string defaultFolder();

  const std::string& folder() const { return folder_; }
  bool contains(const std::string& name) const;
  // False (nothing written) for a bad name or path or when the file cannot be written.
  bool add(const std::string& name, const std::string& executable);
  bool remove(const std::string& name);
  // The entry's file path.
  std::string entryPath(const std::string& name) const { return folder_ + "/" + name + ".desktop"; }

 private:
  std::string folder_;
};

}  // namespace platform
