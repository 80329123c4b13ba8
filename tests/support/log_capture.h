#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/commonkit/logging.h"

namespace room::test {

// Captures every log line written while it lives, at the level it sets (info by default).
class LogCapture : public logging::LogSink {
 public:
  explicit LogCapture(int minLevel = logging::LOG_INFO) : previousLevel_(logging::GetMinLogLevel()) {
    logging::SetMinLogLevel(minLevel);
    logging::AddLogSink(this);
  }
  ~LogCapture() override {
    logging::RemoveLogSink(this);
    logging::SetMinLogLevel(previousLevel_);
  }

  void write(const logging::LogRecord& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }

  std::vector<logging::LogRecord> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& r : records_) out.push_back(r.text);
    return out;
  }
  // True when some line's text contains `part`.
  bool contains(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(records_.begin(), records_.end(),
                       [&](const auto& r) { return r.text.find(part) != std::string::npos; });
  }
  // How many lines contain `part`.
  int count(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [&](const auto& r) { return r.text.find(part) != std::string::npos; }));
  }
  // Index of the first line containing `part` at or after `from`, or -1.
  int indexOf(const std::string& part, int from = 0) const {
    std::lock_guard lock(mutex_);
    for (size_t i = std::max(from, 0); i < records_.size(); ++i) {
      if (records_[i].text.find(part) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  // True when lines containing each of `parts` appear in this order.
  bool inOrder(const std::vector<std::string>& parts) const {
    int at = 0;
    for (const auto& p : parts) {
      int i = indexOf(p, at);
      if (i < 0) return false;
      at = i + 1;
    }
    return true;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

 private:
  int previousLevel_;
  mutable std::mutex mutex_;
  std::vector<logging::LogRecord> records_;
};

}  // namespace room::test
