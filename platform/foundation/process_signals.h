#pragma once

#include <asio/signal_set.hpp>
#include <initializer_list>
#include <vector>

#include "platform/foundation/main_queue.h"

namespace platform {

// Signals a program's main() catches on the main queue, for the rest of the process's life: a set
// that is destroyed gives its signals their default action back, so a SIGTERM that comes while a
// program is ending already (the guard ends a room that is on its way out for its own restart) would
// end it with the signal's status instead of the end it was making. The set is never destroyed; each
// call makes a set of its own.
inline asio::signal_set& processSignals(std::initializer_list<int> signals) {
  auto* set = new asio::signal_set(mainQueue().io());
  for (int signal : signals) set->add(signal);
  // Held from here, where leak checks see it.
  static auto* kept = new std::vector<asio::signal_set*>();
  kept->push_back(set);
  return *set;
}

}  // namespace platform
