/*
 * Answers questions about the machine by asking the C library, PAM and the sysfs tree directly.
 * Group checks go from the user name to the primary group and then to the full list of group ids.
 * Encryption checks go from a path to its device number, to that device's sysfs directory, and
 * down through the devices beneath it. In the yes-or-no checks a lookup that fails reads as false,
 * so a caller cannot tell "no" from "could not find out". The only state kept between calls is the
 * PasswordService object; verifyPasswordWithPam does not read it and takes the service and folder
 * as arguments.
 */
#include "room/core/util/system_checks.h"

#include <grp.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace room::util {

namespace {

namespace fs = std::filesystem;

std::vector<char> nssBuffer() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the fallback.
  return std::vector<char>(size > 0 ? static_cast<size_t>(size) : 16384);
}

bool lookUpUser(const std::string& user, gid_t* primaryGroup) {
  passwd entry{};
  passwd* found = nullptr;
  auto buffer = nssBuffer();
  // An unknown name is not an error to getpwnam_r: it returns 0 and leaves found null, so both are
  // tested.
  if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  *primaryGroup = found->pw_gid;
  return true;
}

bool lookUpGroup(const std::string& group, gid_t* gid) {
  struct group entry {};
  struct group* found = nullptr;
  // A group's entry carries its members' names too, so it gets more room than a user's entry.
  std::vector<char> buffer(65536);
  if (::getgrnam_r(group.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  *gid = found->gr_gid;
  return true;
}

// Answers the password to the modules' hidden prompts; visible prompts get an empty answer and
// messages none.
struct Conversation {
  // Borrowed: the string must outlive the PAM handle whose callback reads it.
  const std::string* password;
};

// PAM calls this from within pam_authenticate. The array and each answer in it pass to the caller,
// which releases them with free, so they must come from calloc and strdup, not from new.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
  auto* conversation = static_cast<Conversation*>(data);
  // The zero fill matters: a message that gets no answer keeps a null resp.
  auto* answers = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
  if (!answers) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const char* text = nullptr;
    switch (messages[i]->msg_style) {
      case PAM_PROMPT_ECHO_OFF:
        text = conversation->password->c_str();
        break;
      case PAM_PROMPT_ECHO_ON:
        text = "";
        break;
      default:
        break;
    }
    if (text) {
      answers[i].resp = ::strdup(text);
      if (!answers[i].resp) {
        // On failure nothing is handed over, so the earlier answers are released here; free
        // accepts the null ones left by messages.
        for (int j = 0; j < i; ++j) std::free(answers[j].resp);
        std::free(answers);
        return PAM_BUF_ERR;
      }
    }
  }
  *responses = answers;
  return PAM_SUCCESS;
}

// Depth-first search for a device whose device-mapper uuid starts with "CRYPT-". For a logical
// volume dm-1 on an encrypted dm-0, dm-1 does not match itself, but its slaves folder leads to
// dm-0, which does. The depth limit ends the walk even if the links form a circle.
bool onDmCrypt(const fs::path& device, int depth) {
  if (depth > 8) return false;
  std::error_code ec;
  std::ifstream uuid(device / "dm" / "uuid");
  std::string text;
  if (uuid && std::getline(uuid, text) && text.rfind("CRYPT-", 0) == 0) return true;
  // A partition's holder is its whole disk one level up.
  if (fs::exists(device / "partition", ec)) {
    if (onDmCrypt(device.parent_path(), depth + 1)) return true;
  }
  // Without a slaves folder ec is set and the loop does not run.
  for (fs::directory_iterator it(device / "slaves", ec), end; !ec && it != end; it.increment(ec)) {
    // The entries are links. They are resolved to the real device directory because the partition
    // step takes the parent path, which must be the disk and not the slaves folder. An entry that
    // does not resolve is skipped, and increment then resets ec.
    fs::path below = fs::canonical(it->path(), ec);
    if (!ec && onDmCrypt(below, depth + 1)) return true;
  }
  return false;
}

std::string unquote(std::string value) {
  // The length test keeps a lone quote from counting as its own partner. Only one matching outer
  // pair goes, and escapes inside stay as written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

PasswordService& passwordService() {
  static PasswordService service;
  return service;
}

bool isUserInGroup(const std::string& user, const std::string& group) {
  gid_t primary = 0;
  gid_t wanted = 0;
  if (user.empty() || group.empty() || !lookUpUser(user, &primary) || !lookUpGroup(group, &wanted)) return false;
  int count = 64;
  std::vector<gid_t> groups;
  // getgrouplist returns -1 when the array is too small and puts the needed count in n. With 100
  // groups the first try at 64 fails with n = 100 and the second succeeds. If n did not grow, the
  // size doubles; the attempts are bounded so that the loop ends.
  for (int attempt = 0; attempt < 8; ++attempt) {
    groups.resize(static_cast<size_t>(count));
    int n = count;
    if (::getgrouplist(user.c_str(), primary, groups.data(), &n) >= 0) {
      groups.resize(static_cast<size_t>(n));
      for (gid_t g : groups) {
        if (g == wanted) return true;
      }
      return false;
    }
    count = n > count ? n : count * 2;
  }
  return false;
}

bool isAdministrator(const std::string& user) {
  if (user.empty()) return false;
  passwd entry{};
  passwd* found = nullptr;
  auto buffer = nssBuffer();
  // The superuser administers the machine whatever groups it is in (no Linux system puts root in the
  // administrators' groups, as macOS does).
  if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_uid == 0) {
    return true;
  }
  // A group the system does not have simply gives false, and the next is tried.
  for (const char* group : {"admin", "sudo", "wheel"}) {
    if (isUserInGroup(user, group)) return true;
  }
  return false;
}

bool verifyPasswordWithPam(const std::string& service, const std::string& user, const std::string& password,
                           const std::string& configFolder) {
  if (service.empty() || user.empty()) return false;
  // The handle keeps pointers to this object and the password, so both must live until pam_end.
  Conversation conversation{&password};
  pam_conv conv{converse, &conversation};
  pam_handle_t* handle = nullptr;
  int rc = configFolder.empty()
               ? ::pam_start(service.c_str(), user.c_str(), &conv, &handle)
               : ::pam_start_confdir(service.c_str(), user.c_str(), &conv, configFolder.c_str(), &handle);
  if (rc != PAM_SUCCESS) {
    if (handle) ::pam_end(handle, rc);
    return false;
  }
  rc = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  ::pam_end(handle, rc);
  return rc == PAM_SUCCESS;
}

bool isBlockDeviceOnDmCrypt(const std::string& sysfsRoot, unsigned major, unsigned minor) {
  std::error_code ec;
  fs::path link = fs::path(sysfsRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  // The entry under dev/block is a link; the walk needs the directory it leads to. A device number
  // without an entry ends here as false.
  fs::path device = fs::canonical(link, ec);
  if (ec) return false;
  return onDmCrypt(device, 0);
}

bool isFileSystemEncrypted(const std::string& path, const std::string& sysfsRoot) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const unsigned major = ::major(st.st_dev);
  if (major == 0) return false;  // no block device behind it
  return isBlockDeviceOnDmCrypt(sysfsRoot, major, ::minor(st.st_dev));
}

// Keys must match whole, so PRETTY_NAME is passed over, and a later line replaces an earlier one.
// NAME="Ubuntu" with VERSION_ID="22.04" gives "Ubuntu, 22.04".
std::string operatingSystemName(const std::string& osReleaseText) {
  std::string name;
  std::string version;
  std::istringstream in(osReleaseText);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    if (key == "NAME") name = unquote(line.substr(eq + 1));
    if (key == "VERSION_ID") version = unquote(line.substr(eq + 1));
  }
  if (name.empty()) name = "Linux";
  return version.empty() ? name : name + ", " + version;
}

}  // namespace room::util
