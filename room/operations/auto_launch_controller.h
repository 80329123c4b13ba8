#pragma once

#include <string>

// Puts the host application among the user's login items (an XDG autostart entry), but only when it
// is installed in the system's applications folder: a copy run from a build tree, a download or a
// user's own folder is never started at login.
class JMRoomAutoLaunchController {
 public:
  // The running executable, the machine's applications folder and the user's autostart folder.
  JMRoomAutoLaunchController();
  // That executable, judged against the machine's applications folder: where the package installs
  // the application, whatever folder a trial room's root moves the room's own files to.
  JMRoomAutoLaunchController(std::string executable, std::string autostartFolder);
  JMRoomAutoLaunchController(std::string executable, std::string applicationsFolder, std::string autostartFolder);

  void setLaunchAtLogin(bool enable);
  bool isValidInstallationFolder() const;
  bool launchAtLogin() const;
  void cleanUp() {}

 private:
  std::string executable_;
  std::string applicationsFolder_;
  std::string autostartFolder_;
};
