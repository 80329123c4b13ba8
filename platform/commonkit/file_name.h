#pragma once

#include <string>

namespace Kit {

// Where the host application keeps its shipped files.
class CFileName {
 public:
  // The host's resource folder: $ROOM_RESOURCES_DIR when set, else the "resources" folder beside the
  // common framework's library, where the build puts the project's images (in "images") and sounds
  // (the touch tones "dtmf_<key>.wav").
  static std::string GetDovaResourcePath();
};

}  // namespace Kit
