#pragma once

// Which connections a server keeps when its peers ask for more places than it has.
//
// A server holds at most `total` connections, and at most `perPeer` of one peer (for a loopback
// server, the account that made the connection, since every peer shares one address). A newcomer
// takes a free place when both limits allow it. Where they do not, it may take the place of a
// connection that is still waiting to say what it wants (its handshake or its request is not
// whole yet):
//   - its own peer at its limit: that peer's oldest waiting connection;
//   - the server full: the oldest waiting connection of the peer holding the most places, if that
//     peer holds at least two more than the newcomer's peer (so two peers never trade one place).
// A connection that is being answered is never displaced, and a peer never displaces the waiting
// connections of a peer that holds as few places as it does. Otherwise the newcomer is refused.
// A peer that holds many idle connections thus keeps a place for its own new requests and none of
// anyone else's.
//
//   ConnectionPlaces places({.total = 128, .perPeer = 16});
//   auto admitted = places.admit("account 1000");
//   if (!admitted) refuse();
//   else { if (admitted->displaced) closeConnection(*admitted->displaced); keep(admitted->id); }
//   places.answering(id);  // its request is whole: it can no longer be displaced
//   places.release(id);    // it closed (releasing a displaced or unknown id does nothing)

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine::sim {

class ConnectionPlaces {
 public:
  struct Limits {
    size_t total = 128;
    size_t perPeer = 16;
  };
  using Id = uint64_t;
  struct Admission {
    Id id = 0;
    // The connection whose place the newcomer took; it no longer holds a place and is to be closed.
    std::optional<Id> displaced;
  };

  explicit ConnectionPlaces(Limits limits) : limits_(limits) {}

  // A place for a newcomer of `peer`, or nullopt when it is refused.
  std::optional<Admission> admit(const std::string& peer);
  // The connection's request is whole: from now on it keeps its place until it closes.
  void answering(Id id);
  void release(Id id);

  size_t size() const { return places_.size(); }
  size_t heldBy(const std::string& peer) const;

 private:
  struct Place {
    std::string peer;
    bool waiting = true;
  };
  std::optional<Id> oldestWaiting(const std::string& peer) const;

  Limits limits_;
  Id next_ = 1;
  std::map<Id, Place> places_;  // by id, which is by age
  std::map<std::string, size_t> held_;
};

}  // namespace engine::sim
