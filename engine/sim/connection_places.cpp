/*
 * Keeps a count of places per peer beside the map of places, so that admission can weigh peers
 * against each other. admit() finds what the newcomer's peer holds, picks a connection to displace
 * where a limit is reached, and releases it before it records the newcomer. Only admit() and
 * release() change held_, and a peer's entry goes when its count falls to zero.
 */
#include "engine/sim/connection_places.h"

namespace engine::sim {

size_t ConnectionPlaces::heldBy(const std::string& peer) const {
  const auto found = held_.find(peer);
  return found == held_.end() ? 0 : found->second;
}

std::optional<ConnectionPlaces::Id> ConnectionPlaces::oldestWaiting(const std::string& peer) const {
  for (const auto& [id, place] : places_) {
    if (place.waiting && place.peer == peer) return id;
  }
  return std::nullopt;
}

std::optional<ConnectionPlaces::Admission> ConnectionPlaces::admit(const std::string& peer) {
  const size_t held = heldBy(peer);
  std::optional<Id> displaced;
  if (held >= limits_.perPeer) {
    displaced = oldestWaiting(peer);
    if (!displaced) return std::nullopt;
  } else if (places_.size() >= limits_.total) {
    const std::string* largest = nullptr;
    size_t most = 0;
    for (const auto& [other, count] : held_) {
      if (count > most) {
        most = count;
        largest = &other;
      }
    }
    // A peer holding 2 may displace from one holding 4, but not from one holding 3.
    if (largest == nullptr || most < held + 2) return std::nullopt;
    displaced = oldestWaiting(*largest);
    if (!displaced) return std::nullopt;
  }
  if (displaced) release(*displaced);
  const Id id = next_++;
  places_.emplace(id, Place{peer});
  ++held_[peer];
  return Admission{id, displaced};
}

void ConnectionPlaces::answering(Id id) {
  const auto found = places_.find(id);
  if (found != places_.end()) found->second.waiting = false;
}

void ConnectionPlaces::release(Id id) {
  const auto found = places_.find(id);
  if (found == places_.end()) return;
  const auto peer = held_.find(found->second.peer);
  if (peer != held_.end() && --peer->second == 0) held_.erase(peer);
  places_.erase(found);
}

}  // namespace engine::sim
