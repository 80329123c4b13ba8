/*
 * Holds the latest log text in memory up to a fixed capacity, dropping the oldest bytes first, and
 * formats single log lines of limited length.
 */
#include "platform/baseutil/mem_log_file.h"

namespace mvx {

namespace {
constexpr size_t kLineBytes = 2048;
}

// Only the first call's capacity counts; later calls get the same object.
mem_log_file* mem_log_file::instance(size_t capacity) {
  static mem_log_file* log = new mem_log_file(capacity);
  return log;
}

void mem_log_file::write(std::string_view text) {
  if (text.size() >= capacity_) text = text.substr(text.size() - capacity_);
  // With capacity 10, 8 bytes held and 5 arriving, the oldest 3 go.
  if (text_.size() + text.size() > capacity_) text_.erase(0, text_.size() + text.size() - capacity_);
  text_.append(text);
}

std::string mem_log_file::contents() {
  std::lock_guard lock(lock_);
  return text_;
}

void mem_log_file::clear() {
  std::lock_guard lock(lock_);
  text_.clear();
}

std::string format_mem_log_line(std::string_view level, std::string_view module, std::string_view text) {
  std::string line = "[" + std::string(level) + "][" + std::string(module) + "] ";
  line.append(text);
  if (line.size() > kLineBytes) {
    // Cut before the character that would be split, never inside it.
    size_t cut = kLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
  }
  return line;
}

}  // namespace mvx
