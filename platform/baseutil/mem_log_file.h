#pragma once

// The in-memory log: a bounded buffer of recent lines that a process keeps for crash and support
// uploads, apart from its log file. Writers take plugin_lock() while they write; when the buffer is
// full the oldest text gives way.
//
//   if (auto* log = mvx::mem_log_file::instance(8 << 20)) {
//     std::lock_guard lock(log->plugin_lock());
//     log->write(line);
//   }

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace mvx {

class mem_log_file {
 public:
  // The process's memory log, created with `capacity` bytes on first use (later sizes are ignored).
  static mem_log_file* instance(size_t capacity);

  std::mutex& plugin_lock() { return lock_; }
  // Appends text; the caller holds plugin_lock().
  void write(std::string_view text);
  // What the buffer holds now, oldest first.
  std::string contents();
  size_t capacity() const { return capacity_; }
  // Empties the buffer (for tests).
  void clear();

 private:
  explicit mem_log_file(size_t capacity) : capacity_(capacity) {}
  std::mutex lock_;
  size_t capacity_;
  std::string text_;
};

// A log line as the memory log stores it: "[LEVEL][MODULE] text", cut to the 2048 bytes a line
// may hold.
std::string format_mem_log_line(std::string_view level, std::string_view module, std::string_view text);

}  // namespace mvx
