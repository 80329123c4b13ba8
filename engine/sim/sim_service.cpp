#include "engine/sim/sim_service.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <json/json.h>

#include "engine/sim/scenario.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"

namespace engine::sim {

namespace {

constexpr size_t kMaxRequestHead = 16 * 1024;
constexpr uint64_t kMaxFileBytes = 64ull << 20;
// A connection that has not been answered and closed by then is dropped.
constexpr std::chrono::seconds kConnectionLimit{30};
constexpr std::string_view kContentPrefix = "/signage/";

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
  struct Shared {
    std::string contentFolder;
    Kit::CSensitiveString signageJak;
    std::shared_ptr<std::atomic<uint64_t>> requests;
  };

  // One connection: the TLS handshake, one request head, the answer, the close.
  class Session : public std::enable_shared_from_this<Session> {
   public:
    Session(asio::ip::tcp::socket socket, asio::ssl::context& tls, const Shared& shared)
        : stream_(std::move(socket), tls), timer_(stream_.get_executor()), head_(kMaxRequestHead), shared_(shared) {}

    void start() {
      auto self = shared_from_this();
      timer_.expires_after(kConnectionLimit);
      timer_.async_wait([self](const asio::error_code& ec) {
        if (!ec) self->close();
      });
      stream_.async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& ec) {
        if (ec) return self->close();
        asio::async_read_until(self->stream_, self->head_, "\r\n\r\n", [self](const asio::error_code& ec, size_t) {
          if (ec) return self->close();
          self->answer();
        });
      });
    }

   private:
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
      shared_.requests->fetch_add(1);
      LOG_INFO_LINE << "[SimService] " << method.substr(0, 16) << " " << target.substr(0, 200) << " " << a.status
                    << (a.note.empty() ? "" : " (" + a.note + ")");
      std::ostringstream out;
      out << "HTTP/1.1 " << a.status << " " << a.reason << "\r\n"
          << "Content-Length: " << a.body.size() << "\r\n"
          << "Content-Type: " << (a.type.empty() ? "text/plain; charset=utf-8" : a.type) << "\r\n"
          << "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
      response_ = out.str();
      if (method != "HEAD") response_ += a.body;
      auto self = shared_from_this();
      asio::async_write(stream_, asio::buffer(response_), [self](const asio::error_code& ec, size_t) {
        if (ec) return self->close();
        self->stream_.async_shutdown([self](const asio::error_code&) { self->close(); });
      });
    }

    Answer decide(const std::string& method, std::string target, const std::optional<Kit::CSensitiveString>& token) {
      if (method != "GET" && method != "HEAD") return {405, "Method Not Allowed", "", "", ""};
      if (token) {
        const auto& jak = shared_.signageJak;
        const bool same =
            !jak.empty() && token->size() == jak.size() && CRYPTO_memcmp(token->data(), jak.data(), jak.size()) == 0;
        if (!same) return {403, "Forbidden", "", "", "not the room's signage token"};
      }
      target = target.substr(0, target.find('?'));
      if (target.compare(0, kContentPrefix.size(), kContentPrefix) != 0) return {404, "Not Found", "", "", ""};
      const std::string name = target.substr(kContentPrefix.size());
      if (!isPlainName(name)) return {404, "Not Found", "", "", ""};
      // Read without following a link, and only a regular file.
      auto bytes = platform::readSmallFile(shared_.contentFolder + "/" + name, kMaxFileBytes);
      if (!bytes) return {404, "Not Found", "", "", ""};
      return {200, "OK", contentType(name), std::move(*bytes), token ? "with the signage token" : ""};
    }

    void close() {
      timer_.cancel();
      asio::error_code ignored;
      stream_.lowest_layer().close(ignored);
    }

    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    asio::steady_timer timer_;
    asio::streambuf head_;
    std::string response_;
    const Shared& shared_;
  };

  Server(Shared shared) : shared(std::move(shared)), tls(asio::ssl::context::tls_server), acceptor(io) {}

  ~Server() {
    io.stop();
    if (thread.joinable()) thread.join();
  }

  void accept() {
    acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) std::make_shared<Session>(std::move(socket), tls, shared)->start();
      accept();
    });
  }

  Shared shared;
  // Declared before the loop, so the sessions the loop still holds go first.
  asio::ssl::context tls;
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor;
  std::thread thread;
};

std::unique_ptr<SimService> SimService::start(const Options& options, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<SimService> {
    if (why) *why = reason;
    return nullptr;
  };
  if (!std::filesystem::is_directory(options.contentFolder)) return fail("no content folder " + options.contentFolder);
  Key key;
  Certificate cert;
  if (!makeCertificate(key, cert)) return fail("no certificate could be made");

  std::unique_ptr<SimService> service(new SimService());
  std::string folder = (std::filesystem::temp_directory_path() / "sim-service-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return fail("no private folder for the certificate");
  service->folder_ = folder;
  service->caFile_ = folder + "/service-ca.pem";
  if (!writeCertificate(cert.get(), service->caFile_)) return fail("the certificate cannot be written");

  service->server_ =
      std::make_unique<Server>(Server::Shared{options.contentFolder, options.signageJak, service->requests_});
  Server& server = *service->server_;
  SSL_CTX* context = server.tls.native_handle();
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate(context, cert.get()) != 1 || SSL_CTX_use_PrivateKey(context, key.get()) != 1)
    return fail("the certificate cannot be used");
  asio::error_code ec;
  const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  server.acceptor.open(loopback.protocol(), ec);
  if (!ec) server.acceptor.bind(loopback, ec);
  if (!ec) server.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("no loopback port: " + ec.message());
  service->origin_ = "https://localhost:" + std::to_string(server.acceptor.local_endpoint().port());
  server.accept();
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
