/*
 * Keeps a failure count and the end of a wait in the user defaults under two keys, and reads them
 * back within limits. The object caches neither value: each call goes to the settings, and restore
 * turns the stored end into the time still left.
 */
#include "room/operations/stored_back_off.h"

#include <algorithm>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"

namespace room::operations {

namespace {

// Wall time, because the stored end must still mean the same moment after a restart.
int64_t wallMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
}

}  // namespace

StoredBackOff::StoredBackOff(std::string countKey, std::string endKey, std::string owner, std::string what,
                             int32_t mostKept, std::chrono::milliseconds longestWait)
    : countKey_(std::move(countKey)),
      endKey_(std::move(endKey)),
      owner_(std::move(owner)),
      what_(std::move(what)),
      mostKept_(mostKept),
      longestWait_(longestWait) {}

StoredBackOff::Kept StoredBackOff::restore() const {
  Kept kept;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const platform::Value count = defaults.get(countKey_);
  const platform::Value end = defaults.get(endKey_);
  if (count.isNumber() && count.asDouble() >= 0) {
    // Limited while still a double, since converting one too large for int32_t is undefined
    // behaviour.
    kept.count = static_cast<int32_t>(std::min<double>(count.asDouble(), mostKept_));
  } else if (!count.isNull()) {
    LOG_WARNING_LINE << "[" << owner_ << "] the stored count of " << what_ << " does not read as one, taken as none";
  }
  if (!end.isNumber()) {
    if (!end.isNull()) {
      LOG_WARNING_LINE << "[" << owner_ << "] the stored end of the wait does not read as a time";
    }
    return kept;
  }
  // An end stored as 1,030,000 and read at 1,010,000 leaves 20,000 ms; read at 1,040,000 it leaves
  // a negative number and so no wait.
  const double left = end.asDouble() - static_cast<double>(wallMilliseconds());
  // Also false for a value that is not a number at all.
  if (!(left > 0)) return kept;
  kept.wait = std::chrono::milliseconds(
      static_cast<int64_t>(std::min<double>(left, static_cast<double>(longestWait_.count()))));
  return kept;
}

void StoredBackOff::storeCount(int32_t count) const {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Both keys go together, so no wait outlives the count that earned it.
  if (count <= 0) {
    if (defaults.has(countKey_)) defaults.remove(countKey_);
    if (defaults.has(endKey_)) defaults.remove(endKey_);
    return;
  }
  defaults.set(countKey_, platform::Value(static_cast<int64_t>(std::min(count, mostKept_))));
}

void StoredBackOff::storeWait(std::chrono::milliseconds wait) const {
  // The wait is stored unlimited; restore applies the longest wait when reading.
  platform::UserDefaults::standard().set(endKey_, platform::Value(wallMilliseconds() + wait.count()));
}

}  // namespace room::operations
