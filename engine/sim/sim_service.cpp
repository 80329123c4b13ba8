#include "engine/sim/sim_service.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <json/json.h>

#include "engine/sim/connection_places.h"
#include "engine/sim/process_folder.h"
#include "engine/sim/scenario.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"
#include "platform/system/socket_owner.h"

namespace engine::sim {

namespace {

constexpr size_t kMaxRequestHead = 16 * 1024;
constexpr uint64_t kMaxFileBytes = 64ull << 20;
// The answer goes out in parts of this size, each within the stall time.
constexpr size_t kAnswerPart = 256 * 1024;
constexpr int kAcceptsPerWake = 64;
constexpr std::string_view kContentPrefix = "/signage/";
// The sign-out pages of the service's own and social sign-ins, whose addresses the engine hands the
// room (domain + path): the room's browser sign-out fetches one and keeps nothing of it.
constexpr std::string_view kSignOutPages[] = {"/signout/google", "/signout/facebook", "/sso/signout"};
constexpr std::string_view kSignOutPage = "<!doctype html><title>Signed out</title><p>You are signed out.</p>\n";

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
  if (!extension) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A fresh P-256 key and a certificate for "localhost" signed with it, good for 30 days: the server's
// own and, as the one certificate the room is told to trust, its authority too.
bool makeCertificate(Key& key, Certificate& cert) {
  key.reset(EVP_EC_gen("P-256"));
  cert.reset(X509_new());
  if (!key || !cert) return false;
  uint64_t serial = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) return false;
  serial >>= 1;  // positive
  X509_NAME* name = X509_get_subject_name(cert.get());
  return X509_set_version(cert.get(), 2) == 1 &&
         ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), serial) == 1 &&
         X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr &&
         X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600) != nullptr &&
         X509_set_pubkey(cert.get(), key.get()) == 1 &&
         X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                    -1, 0) == 1 &&
         X509_set_issuer_name(cert.get(), name) == 1 &&
         addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
         addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") &&
         addExtension(cert.get(), NID_subject_key_identifier, "hash") &&
         addExtension(cert.get(), NID_authority_key_identifier, "keyid:always") &&
         addExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
         X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
}

bool writeCertificate(X509* cert, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wxe");
  if (!file) return false;
  const bool written = PEM_write_X509(file, cert) == 1;
  return std::fclose(file) == 0 && written;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string contentType(const std::string& name) {
  static const std::map<std::string, std::string> kTypes = {{"html", "text/html; charset=utf-8"},
                                                            {"htm", "text/html; charset=utf-8"},
                                                            {"css", "text/css"},
                                                            {"png", "image/png"},
                                                            {"jpg", "image/jpeg"},
                                                            {"jpeg", "image/jpeg"},
                                                            {"gif", "image/gif"},
                                                            {"ogv", "video/ogg"},
                                                            {"ogg", "video/ogg"},
                                                            {"webm", "video/webm"},
                                                            {"mp4", "video/mp4"}};
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "application/octet-stream";
  const auto found = kTypes.find(lower(name.substr(dot + 1)));
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// A name the content folder may hold: no folder, not hidden, nothing to decode.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name.front() != '.' &&
         name.find_first_of("/\\%") == std::string::npos &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

struct Answer {
  int status = 200;
  std::string reason = "OK";
  std::string type;
  std::string body;
  std::string note;  // for the log
};

}  // namespace

struct SimService::Server {
  // One connection: the TLS handshake, one request head, the answer, the close. Until its request is
  // whole it must make it within the request time, and may lose its place to a newcomer
  // (ConnectionPlaces); while it is answered, each part of the answer must go out within the stall
  // time. These waits are the loop's own steady timers, not the process clock's alarms: the server
  // runs on a thread of its own, and a manual clock rings its alarms on the thread that advances it.
  class Session : public std::enable_shared_from_this<Session> {
   public:
    Session(asio::ip::tcp::socket socket, Server& server, ConnectionPlaces::Id id)
        : stream_(std::move(socket), server.tls),
          timer_(stream_.get_executor()),
          head_(kMaxRequestHead),
          server_(server),
          id_(id) {}

    void start() {
      auto self = shared_from_this();
      arm(server_.limits.requestTime);
      stream_.async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& ec) {
        if (ec) return self->close();
        asio::async_read_until(self->stream_, self->head_, "\r\n\r\n", [self](const asio::error_code& ec, size_t) {
          if (ec) return self->close();
          self->server_.places.answering(self->id_);
          self->answer();
        });
      });
    }

    // Closes the connection at once; its pending work ends with it. Safe to call again.
    void close() {
      if (closed_) return;
      closed_ = true;
      ++aim_;
      timer_.cancel();
      asio::error_code ignored;
      stream_.lowest_layer().close(ignored);
      server_.release(id_);
    }

   private:
    // The connection closes unless it makes progress within `limit`; every new aim replaces the last.
    void arm(std::chrono::milliseconds limit) {
      const uint64_t aim = ++aim_;
      timer_.expires_after(limit);
      timer_.async_wait([self = shared_from_this(), aim](const asio::error_code& ec) {
        if (!ec && self->aim_ == aim) self->close();
      });
    }

    void answer() {
      std::string head(asio::buffers_begin(head_.data()), asio::buffers_end(head_.data()));
      std::istringstream lines(head);
      std::string requestLine;
      std::getline(lines, requestLine);
      std::istringstream words(requestLine);
      std::string method, target;
      words >> method >> target;
      std::optional<Kit::CSensitiveString> token;
      for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || lower(line.substr(0, colon)) != "dsjak") continue;
        size_t from = colon + 1;
        while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
        size_t to = line.size();
        while (to > from && (line[to - 1] == '\r' || line[to - 1] == ' ')) --to;
        token = Kit::CSensitiveString(std::string_view(line).substr(from, to - from));
      }
      const Answer a = decide(method, target, token);
      server_.counters->requests.fetch_add(1);
      {
        const logging::ChargeScope charge(server_.requestLog);
        server_.writeLeftOut(false);
        LOG_INFO_LINE << "[SimService] " << method.substr(0, 16) << " " << target.substr(0, 200) << " " << a.status
                      << (a.note.empty() ? "" : " (" + a.note + ")");
      }
      std::ostringstream out;
      out << "HTTP/1.1 " << a.status << " " << a.reason << "\r\n"
          << "Content-Length: " << a.body.size() << "\r\n"
          << "Content-Type: " << (a.type.empty() ? "text/plain; charset=utf-8" : a.type) << "\r\n"
          << "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
      response_ = out.str();
      if (method != "HEAD") response_ += a.body;
      writeMore();
    }

    // The answer goes out a part at a time, so a peer that stops reading is closed after the stall
    // time and one that reads slowly but steadily is not.
    void writeMore() {
      auto self = shared_from_this();
      arm(server_.limits.stallTime);
      if (written_ == response_.size()) {
        stream_.async_shutdown([self](const asio::error_code&) { self->close(); });
        return;
      }
      const size_t part = std::min(kAnswerPart, response_.size() - written_);
      asio::async_write(stream_, asio::buffer(response_.data() + written_, part),
                        [self](const asio::error_code& ec, size_t n) {
                          if (ec) return self->close();
                          self->written_ += n;
                          self->writeMore();
                        });
    }

    Answer decide(const std::string& method, std::string target, const std::optional<Kit::CSensitiveString>& token) {
      if (method != "GET" && method != "HEAD") return {405, "Method Not Allowed", "", "", ""};
      if (token) {
        const auto& jak = server_.shared.signageJak;
        const bool same =
            !jak.empty() && token->size() == jak.size() && CRYPTO_memcmp(token->data(), jak.data(), jak.size()) == 0;
        if (!same) return {403, "Forbidden", "", "", "not the room's signage token"};
      }
      target = target.substr(0, target.find('?'));
      for (std::string_view page : kSignOutPages) {
        if (target == page) return {200, "OK", "text/html; charset=utf-8", std::string(kSignOutPage), ""};
      }
      if (target.compare(0, kContentPrefix.size(), kContentPrefix) != 0) return {404, "Not Found", "", "", ""};
      const std::string name = target.substr(kContentPrefix.size());
      if (!isPlainName(name)) return {404, "Not Found", "", "", ""};
      // Read without following a link, and only a regular file.
      auto bytes = platform::readSmallFile(server_.shared.contentFolder + "/" + name, kMaxFileBytes);
      if (!bytes) return {404, "Not Found", "", "", ""};
      return {200, "OK", contentType(name), std::move(*bytes), token ? "with the signage token" : ""};
    }

    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    asio::steady_timer timer_;
    asio::streambuf head_;
    std::string response_;
    size_t written_ = 0;
    uint64_t aim_ = 0;
    bool closed_ = false;
    Server& server_;
    const ConnectionPlaces::Id id_;
  };

  struct Shared {
    std::string contentFolder;
    Kit::CSensitiveString signageJak;
  };

  Server(Shared shared, const SimServiceLimits& limits, std::shared_ptr<Counters> counters)
      : shared(std::move(shared)),
        limits(limits),
        counters(std::move(counters)),
        places({.total = limits.connections, .perPeer = limits.connectionsPerPeer}),
        requestLog(std::make_shared<logging::LogAccount>(limits.logBurstBytes, limits.logBytesPerSecond, &steadyClock)),
        tls(asio::ssl::context::tls_server),
        acceptor(io),
        pauseTimer(io) {}

  ~Server() {
    io.stop();
    if (thread.joinable()) thread.join();
    writeLeftOut(true);
  }

  // Says how many request lines were left out since it was last said, when the share has room again,
  // or `atEnd` (as the service stops) whatever it holds.
  void writeLeftOut(bool atEnd) {
    if (!atEnd && requestLog->spent()) return;
    if (const uint64_t lines = requestLog->takeLeftOut().lines) {
      LOG_INFO_LINE << "[SimService] " << lines << " lines of its requests not logged";
    }
  }

  // Waits until a connection can be taken. The listener is watched only while the server takes
  // connections: while it pauses, a waiting connection wakes nothing.
  void awaitConnection() {
    acceptor.async_wait(asio::socket_base::wait_read, [this](const asio::error_code& ec) {
      counters->listenerWakeups.fetch_add(1);
      if (ec == asio::error::operation_aborted) return;
      if (ec) return pause(ec.message());
      takeConnections();
    });
  }

  // Takes what waits, up to a bound per wake-up so that the connections already held get their turn.
  void takeConnections() {
    for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
      // accept4, so the descriptor is close-on-exec from its first moment and no program the host
      // starts inherits a peer's connection.
      const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        const int e = errno;
        if (e == EINTR || e == ECONNABORTED || e == EPROTO) continue;  // that peer gave up: the next one
        if (e == EAGAIN || e == EWOULDBLOCK) break;
        // Out of descriptors or memory: the listener stays readable, so watching it again at once
        // would turn the loop without end. The server waits until one of its own connections closes
        // or a pause passes.
        return pause(std::strerror(e));
      }
      if (shortage) {
        shortage = false;
        LOG_INFO_LINE << "[SimService] takes connections again";
      }
      asio::error_code ec;
      asio::ip::tcp::socket socket(io);
      socket.assign(asio::ip::tcp::v4(), fd, ec);
      if (ec) {
        ::close(fd);
        continue;
      }
      admit(std::move(socket));
    }
    awaitConnection();
  }

  void admit(asio::ip::tcp::socket socket) {
    const std::string peer = peerOf(socket);
    const auto admitted = places.admit(peer);
    if (!admitted) {
      // Counted before the close, so whoever sees the connection end finds it counted.
      noteTurnedAway(peer, "refused");
      asio::error_code ignored;
      socket.close(ignored);
      return;
    }
    if (admitted->displaced) {
      noteTurnedAway(peer, "displaced");
      const auto found = sessions.find(*admitted->displaced);
      if (found != sessions.end()) {
        if (auto displaced = found->second.lock()) displaced->close();
      }
    }
    auto session = std::make_shared<Session>(std::move(socket), *this, admitted->id);
    sessions.emplace(admitted->id, session);
    counters->connections.store(places.size());
    session->start();
  }

  void release(ConnectionPlaces::Id id) {
    places.release(id);
    sessions.erase(id);
    counters->connections.store(places.size());
    // A descriptor of ours is free again.
    if (paused) resume();
  }

  void pause(const std::string& why) {
    if (!shortage) {
      shortage = true;
      LOG_WARNING_LINE << "[SimService] cannot take a connection (" << why
                       << "): waits for one to close, at most "
                       << limits.acceptPause.count() << " ms";
    }
    paused = true;
    pauseTimer.expires_after(limits.acceptPause);
    pauseTimer.async_wait([this](const asio::error_code& ec) {
      if (!ec) resume();
    });
  }

  void resume() {
    paused = false;
    pauseTimer.cancel();
    awaitConnection();
  }

  // Every peer of a loopback server shares its address, so a peer is the account that made the
  // connection, as the kernel's socket table records it; the address only when the table cannot say.
  static std::string peerOf(asio::ip::tcp::socket& socket) {
    if (const auto uid = platform::sys::loopbackPeerUid(socket.native_handle())) return "account " + std::to_string(*uid);
    asio::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    return ec ? std::string("an unknown peer") : "address " + remote.address().to_string();
  }

  // Connections turned away are counted and summed up in the log at most once a minute, so a flood
  // of them costs a line a minute.
  void noteTurnedAway(const std::string& peer, const char* how) {
    counters->turnedAway.fetch_add(1);
    ++turnedAwaySinceLine;
    const auto now = std::chrono::steady_clock::now();
    if (lastTurnedAwayLine && now - *lastTurnedAwayLine < std::chrono::minutes(1)) return;
    lastTurnedAwayLine = now;
    LOG_WARNING_LINE << "[SimService] at its limit of " << limits.connections << " connections, "
                     << limits.connectionsPerPeer << " of one peer: a connection of " << peer << " " << how << " ("
                     << turnedAwaySinceLine << " turned away since the last such line)";
    turnedAwaySinceLine = 0;
  }

  Shared shared;
  const SimServiceLimits limits;
  std::shared_ptr<Counters> counters;
  ConnectionPlaces places;
  std::map<ConnectionPlaces::Id, std::weak_ptr<Session>> sessions;
  bool paused = false;
  bool shortage = false;
  uint64_t turnedAwaySinceLine = 0;
  std::optional<std::chrono::steady_clock::time_point> lastTurnedAwayLine;
  // The requests' share of the room's log, on the server's thread and the steady clock.
  platform::SystemClock steadyClock;
  std::shared_ptr<logging::LogAccount> requestLog;
  // Declared before the loop, so the sessions the loop still holds go first.
  asio::ssl::context tls;
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor;
  asio::steady_timer pauseTimer;
  std::thread thread;
};

std::unique_ptr<SimService> SimService::start(const Options& options, std::string* why,
                                              const SimServiceLimits& limits) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<SimService> {
    if (why) *why = reason;
    return nullptr;
  };
  if (!std::filesystem::is_directory(options.contentFolder)) return fail("no content folder " + options.contentFolder);
  Key key;
  Certificate cert;
  if (!makeCertificate(key, cert)) return fail("no certificate could be made");

  std::unique_ptr<SimService> service(new SimService());
  const std::string folder = makeProcessFolder(temporaryFolder(), kServiceFolder);
  if (folder.empty()) return fail("no private folder for the certificate");
  service->folder_ = folder;
  service->caFile_ = folder + "/service-ca.pem";
  if (!writeCertificate(cert.get(), service->caFile_)) return fail("the certificate cannot be written");

  service->server_ = std::make_unique<Server>(Server::Shared{options.contentFolder, options.signageJak},
                                              limits, service->counters_);
  Server& server = *service->server_;
  SSL_CTX* context = server.tls.native_handle();
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate(context, cert.get()) != 1 || SSL_CTX_use_PrivateKey(context, key.get()) != 1)
    return fail("the certificate cannot be used");
  // The listener is close-on-exec and non-blocking from its first moment.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(std::string("no socket: ") + std::strerror(errno));
  asio::error_code ec;
  server.acceptor.assign(asio::ip::tcp::v4(), fd, ec);
  if (ec) {
    ::close(fd);
    return fail("no socket: " + ec.message());
  }
  const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  server.acceptor.bind(loopback, ec);
  if (!ec) server.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("no loopback port: " + ec.message());
  service->origin_ = "https://localhost:" + std::to_string(server.acceptor.local_endpoint().port());
  server.awaitConnection();
  server.thread = std::thread([&server] { server.io.run(); });
  return service;
}

SimService::~SimService() {
  server_.reset();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

void SimService::serve(Scenario& scenario) const {
  moveSignageAddresses(scenario, scenario.domain, origin_);
  scenario.domain = origin_;
  scenario.serviceCAFile = caFile_;
}

namespace {

// Moves the "contentUrl" of every item of a playlist array that lies on `from` onto `to`.
bool movePlaylist(Json::Value& playlist, const std::string& from, const std::string& to) {
  if (!playlist.isArray()) return false;
  bool moved = false;
  const std::string prefix = from + "/";
  for (Json::Value& item : playlist) {
    if (!item.isObject() || !item["contentUrl"].isString()) continue;
    const std::string url = item["contentUrl"].asString();
    if (url.compare(0, prefix.size(), prefix) != 0) continue;
    item["contentUrl"] = to + url.substr(from.size());
    moved = true;
  }
  return moved;
}

void moveSettings(std::map<std::string, std::string>& settings, const std::string& from, const std::string& to) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  for (const char* key : {"digital_signage_playlist", "digital_signage_schedules"}) {
    const auto found = settings.find(key);
    if (found == settings.end()) continue;
    Json::Value root;
    std::string errors;
    if (!platform::parseJsonText(found->second, root, errors) || !root.isArray()) continue;
    bool moved = false;
    if (std::string(key) == "digital_signage_playlist") {
      moved = movePlaylist(root, from, to);
    } else {
      for (Json::Value& schedule : root) {
        if (schedule.isObject() && schedule.isMember("digital_signage_playlist"))
          moved = movePlaylist(schedule["digital_signage_playlist"], from, to) || moved;
      }
    }
    if (moved) found->second = Json::writeString(writer, root);
  }
}

}  // namespace

void SimService::moveSignageAddresses(Scenario& scenario, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return;
  moveSettings(scenario.webSettings, from, to);
  for (ScenarioEvent& event : scenario.events) moveSettings(event.webSettings, from, to);
}

}  // namespace engine::sim
