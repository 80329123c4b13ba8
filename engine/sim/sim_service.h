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
//   a request carrying the "dsJak" header with anything but the room's signage token: 403
//   any other path: 404; any other method: 405
// Every request is logged ("[SimService] GET /signage/NAME 200"), the token never.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/commonkit/sensitive_string.h"

namespace engine::sim {

struct Scenario;

class SimService {
 public:
  struct Options {
    // The files served at /signage/NAME.
    std::string contentFolder;
    // The room's signage token, which a request that carries one must carry.
    Kit::CSensitiveString signageJak;
  };

  // Starts the server on a thread of its own; null with the reason when it cannot.
  static std::unique_ptr<SimService> start(const Options& options, std::string* why);
  ~SimService();
  SimService(const SimService&) = delete;
  SimService& operator=(const SimService&) = delete;

  // "https://localhost:PORT".
  const std::string& origin() const { return origin_; }
  // The certificate that clients trust for this server (PEM).
  const std::string& caFile() const { return caFile_; }
  // Requests answered so far.
  uint64_t requests() const { return requests_->load(); }

  // Points the scenario at this server: its service address, the certificate its engine trusts for
  // the service, and every signage content address on the old service address (the playlist and
  // the schedules' playlists) now on this one.
  void serve(Scenario& scenario) const;
  // The signage content addresses of the scenario's portal that lie on `from` ("https://host"),
  // moved onto `to`; other addresses are left as they are.
  static void moveSignageAddresses(Scenario& scenario, const std::string& from, const std::string& to);

 private:
  struct Server;
  SimService() = default;

  std::unique_ptr<Server> server_;
  std::string origin_;
  std::string folder_;
  std::string caFile_;
  std::shared_ptr<std::atomic<uint64_t>> requests_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace engine::sim
