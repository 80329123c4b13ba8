#pragma once

// The room's service, played on this computer: an HTTPS server on a loopback port that serves the
// service's signage content as the real service does, so the room (its engine's downloads, the
// signage player's page fetches with the signage token) reaches it over the same road and under the
// same rules as the real one, with no network at all.
//
// The server makes a key and a certificate for "localhost" when it starts: the key never leaves
// the process, the certificate is written into a private folder (removed again at the end) for
// the room to trust as its service's certificate authority. serve() then points a scenario at it:
// the service address becomes the server's origin and the signage content that the scenario's
// portal names on its service is fetched from here.
//
//   std::string why;
//   auto service = engine::sim::SimService::start({.contentFolder = folder, .signageJak = jak}, &why);
//   if (service) service->serve(scenario);   // scenario.domain == service->origin()
//
// What it answers (one request per connection, at most 16 KiB of request head):
//   GET or HEAD /signage/NAME   the file NAME of the content folder (a plain name: no folder, no link,
//                               not hidden), 404 when there is none
//   GET or HEAD /signout/google, /signout/facebook, /sso/signout
//                               the service's sign-out page (the addresses the engine hands the
//                               room for signing out in the browser)
//   a request carrying the "dsJak" header with anything but the room's signage token: 403
//   any other path: 404; any other method: 405
// Every request is logged ("[SimService] GET /signage/NAME 200"), the token never.
//
// The server runs in the host, whose descriptors the room needs, and its port is open to every account
// of the computer. So it holds at most a bounded number of connections, in all and of one peer (the
// account that made the connection), which leaves the host hundreds of descriptors whatever others do;
// a newcomer beyond them takes the place of its own peer's oldest connection that has not yet sent
// its request, or is closed (engine/sim/connection_places.h). A connection that has not finished its
// handshake and request head within the request time, or whose answer stops moving for the stall time,
// is closed. When the host runs out of descriptors the server stops taking connections until one of its
// own closes or a short pause passes, instead of turning on a listener that stays readable.
//
// The certificate's folder is named after the host's process (engine/sim/process_folder.h), so the
// next host removes one that a crashed host left behind.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/commonkit/sensitive_string.h"

namespace engine::sim {

struct Scenario;

// How much the server holds, and how long it waits, for a peer.
struct SimServiceLimits {
  // Connections held at once, in all and of one peer: far below a process's usual descriptor limit
  // (1,024 to a few thousand), so the room keeps most of its own.
  size_t connections = 128;
  size_t connectionsPerPeer = 16;
  // From the connection to its whole request head, the TLS handshake included.
  std::chrono::milliseconds requestTime{5000};
  // The longest an answer may stand still (a peer that stops reading).
  std::chrono::milliseconds stallTime{10000};
  // How long the listener rests when the host has no descriptor for a new connection, unless
  // one of the server's own connections closes first.
  std::chrono::milliseconds acceptPause{250};
  // The room's log that the requests of every peer together may fill: a burst, then a steady rate;
  // past it a request's lines are left out and counted (the count said once the share has room, and
  // as the service stops), so a peer that loops over requests cannot push the room's log history out.
  uint64_t logBurstBytes = 32 * 1024;
  uint64_t logBytesPerSecond = 256;
};

class SimService {
 public:
  struct Options {
    // The files served at /signage/NAME.
    std::string contentFolder;
    // The room's signage token, which a request that carries one must carry.
    Kit::CSensitiveString signageJak;
  };

  // Starts the server on a thread of its own; null with the reason when it cannot.
  static std::unique_ptr<SimService> start(const Options& options, std::string* why,
                                            const SimServiceLimits& limits = {});
  ~SimService();
  SimService(const SimService&) = delete;
  SimService& operator=(const SimService&) = delete;

  // "https://localhost:PORT".
  const std::string& origin() const { return origin_; }
  // The certificate that clients trust for this server (PEM).
  const std::string& caFile() const { return caFile_; }
  // Requests answered so far.
  uint64_t requests() const { return counters_->requests.load(); }
  // Connections held now.
  size_t connections() const { return counters_->connections.load(); }
  // Connections refused or displaced at the limits so far.
  uint64_t turnedAway() const { return counters_->turnedAway.load(); }
  // How often the listener has woken the server (a connection waiting, or an error).
  uint64_t listenerWakeups() const { return counters_->listenerWakeups.load(); }

  // Points the scenario at this server: its service address, the certificate its engine trusts for
  // the service, and every signage content address on the old service address (the playlist and
  // the schedules' playlists) now on this one.
  void serve(Scenario& scenario) const;
  // The signage content addresses of the scenario's portal that lie on `from` ("https://host"),
  // moved onto `to`; other addresses are left as they are.
  static void moveSignageAddresses(Scenario& scenario, const std::string& from, const std::string& to);

 private:
  struct Server;
  struct Counters {
    std::atomic<uint64_t> requests{0};
    std::atomic<size_t> connections{0};
    std::atomic<uint64_t> turnedAway{0};
    std::atomic<uint64_t> listenerWakeups{0};
  };
  SimService() = default;

  std::unique_ptr<Server> server_;
  std::string origin_;
  std::string folder_;
  std::string caFile_;
  std::shared_ptr<Counters> counters_ = std::make_shared<Counters>();
};

}  // namespace engine::sim
