#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

// A list of observers (plain pointers the list does not own) that is safe to change while it is
// being walked: an observer removed during a walk is not called again, one added during a walk is
// called from the next walk on. The fan-outs heard in the order of registration (the notification
// centre, the tick sources, the television windows' alerts) keep their receivers in one of these, so
// none of them has to copy its list before calling out or guard against a receiver that removes
// itself; the hub's room-wide events, heard in fixed orders, have lists of their own with the same
// rules (room/module/hub/room_event_lists.h).
//
//   platform::ObserverList<TickSink> sinks_;
//   sinks_.add(this);                                  // in init()
//   sinks_.forEach([](TickSink* s) { s->onTick(); });  // any receiver may remove itself here
//   sinks_.remove(this);                               // in cleanup()
//
// Walks may nest (a receiver may trigger another walk of the same list). The list belongs to one
// thread, the main thread of its process.
template <typename Observer>
class ObserverList {
 public:
  ObserverList() = default;
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  // Adding an observer that is already in the list does nothing; a null pointer is ignored.
  void add(Observer* observer) {
    if (observer == nullptr || contains(observer)) return;
    observers_.push_back(observer);
  }

  void remove(Observer* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;  // compacted once the outermost walk ends
      compactPending_ = true;
    } else {
      observers_.erase(it);
    }
  }

  bool contains(const Observer* observer) const {
    return observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
  }

  size_t size() const { return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(), isSet)); }
  bool empty() const { return size() == 0; }

  void clear() {
    if (walking_ > 0) {
      std::fill(observers_.begin(), observers_.end(), nullptr);
      compactPending_ = true;
    } else {
      observers_.clear();
    }
  }

  // Calls fn(observer) for every observer in the list when the walk began, in the order they were
  // added, skipping those removed since.
  template <typename Fn>
  void forEach(Fn&& fn) {
    const size_t end = observers_.size();
    ++walking_;
    for (size_t i = 0; i < end && i < observers_.size(); ++i) {
      if (Observer* observer = observers_[i]) fn(observer);
    }
    if (--walking_ == 0 && compactPending_) {
      std::erase(observers_, nullptr);
      compactPending_ = false;
    }
  }

 private:
  static bool isSet(const Observer* observer) { return observer != nullptr; }

  std::vector<Observer*> observers_;
  int walking_ = 0;
  bool compactPending_ = false;
};

}  // namespace platform
