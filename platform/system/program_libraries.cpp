/*
 * Reads the needed-library names from ELF files and copies a program together with those of its
 * libraries that lie in its own folder. The copy works through a queue of file names that starts
 * with the program: each name is resolved in that folder, copied into the already opened target
 * folder, and then asked for the names it needs itself, which join the queue. A file that cannot
 * be read as 64-bit little-endian ELF yields no names, so it is copied and nothing follows from
 * it.
 */
#include "platform/system/program_libraries.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <set>

#include "platform/system/file_checks.h"
#include "platform/system/process_lookup.h"

namespace platform::sys {

namespace {

// The largest program or library copied along, and the largest string table read.
constexpr uint64_t kMaxProgramSize = 1ull << 30;
constexpr uint64_t kMaxStringTable = 16ull << 20;

// Loops because pread may return fewer bytes than asked. The end of the file counts as failure
// like an error does, so true means that the buffer is completely filled.
bool readAt(int fd, void* into, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The DT_NEEDED names of the open ELF file, read through its section headers: the dynamic section
// and the string table it links to. Every offset and size is checked against the file's size.
std::vector<std::string> neededOf(int fd, uint64_t fileSize) {
  std::vector<std::string> needed;
  Elf64_Ehdr header{};
  // The order of the checks matters: e_shoff is compared with fileSize first, so the unsigned
  // subtraction after it cannot wrap.
  if (!readAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > fileSize ||
      header.e_shnum * sizeof(Elf64_Shdr) > fileSize - header.e_shoff) {
    return needed;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), header.e_shoff)) return needed;
  auto inFile = [&](const Elf64_Shdr& s) { return s.sh_offset <= fileSize && s.sh_size <= fileSize - s.sh_offset; };
  for (const Elf64_Shdr& dynamic : sections) {
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= sections.size() || !inFile(dynamic)) continue;
    const Elf64_Shdr& strings = sections[dynamic.sh_link];
    if (!inFile(strings) || strings.sh_size > kMaxStringTable) continue;
    // The string's own terminator ends a last name that has none in the file, so c_str() plus any
    // offset below table.size() stays inside the buffer.
    std::string table(strings.sh_size, '\0');
    std::vector<Elf64_Dyn> entries(dynamic.sh_size / sizeof(Elf64_Dyn));
    if (!readAt(fd, table.data(), table.size(), strings.sh_offset) ||
        !readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), dynamic.sh_offset)) {
      continue;
    }
    for (const Elf64_Dyn& entry : entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= table.size()) continue;
      needed.emplace_back(table.c_str() + entry.d_un.d_val);
    }
  }
  return needed;
}

}  // namespace

std::vector<std::string> neededLibraries(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the regular-file
  // check then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  std::vector<std::string> needed;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) needed = neededOf(fd, static_cast<uint64_t>(st.st_size));
  ::close(fd);
  return needed;
}

bool copyProgramWithLibraries(const std::string& program, const std::string& folder, std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  const std::filesystem::path source(program);
  const std::string beside = source.parent_path().string();
  const int folderFd = openFolderNoFollow(folder);
  if (folderFd < 0) return fail("the folder " + folder + " cannot be opened without following a link");
  std::deque<std::string> pending = {source.filename().string()};
  std::set<std::string> copied;
  bool ok = true;
  while (ok && !pending.empty()) {
    const std::string name = pending.front();
    pending.pop_front();
    // A name is marked before it is looked up, so libraries that need each other end the loop, and
    // one needed by several files is handled once.
    if (!copied.insert(name).second) continue;
    // The file itself, where a library's name is a link to it.
    const std::string from = resolvedPath(beside + "/" + name);
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      if (name == source.filename().string()) ok = fail(program + " is not a program");
      continue;  // a library of the system, found where the system keeps it
    }
    std::string why;
    // The copy gets the name it was needed by, not that of the link's target, since the loader
    // searches for that name. The mask drops set-id bits and write permission for group and
    // others: 04775 becomes 0755.
    if (!copyPlainFileInto(from, std::nullopt, folderFd, name, st.st_mode & 0755, kMaxProgramSize, &why)) {
      ok = fail("cannot copy " + from + ": " + why);
      continue;
    }
    for (const std::string& library : neededLibraries(from)) {
      // A needed name with a slash is a path to the loader, not something it searches for beside
      // the program.
      if (library.find('/') == std::string::npos) pending.push_back(library);
    }
  }
  ::close(folderFd);
  return ok;
}

}  // namespace platform::sys
