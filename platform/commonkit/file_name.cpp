#include "platform/commonkit/file_name.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Kit {

namespace {

// The folder of this library (or of the executable it is linked into).
std::string folderOfThisLibrary() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&folderOfThisLibrary), &info) && info.dli_fname) {
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return path.parent_path().string();
  }
  return ".";
}

}  // namespace

std::string CFileName::GetDovaResourcePath() {
  const char* env = std::getenv("ROOM_RESOURCES_DIR");
  return env && *env ? std::string(env) : folderOfThisLibrary() + "/resources";
}

}  // namespace Kit
