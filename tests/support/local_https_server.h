#pragma once

// A local HTTPS server for tests (tests/support/https_test_server.py under the system's python3):
// it serves the files the test puts into files(), on 127.0.0.1 and a port the system chose, with a
// certificate for "localhost" that the test made (caFile() is what a client must trust). Nothing
// leaves loopback.
//
//   room::test::LocalHttpsServer server(folder);          // makes the certificate, starts, reads the port
//   writeFile(server.files() + "/pkg.deb", bytes);
//   std::string url = server.url("/pkg.deb");             // https://localhost:PORT/pkg.deb
//   server.requests();                                     // "GET /pkg.deb" ... in order
//   server.setClock(65);                                   // the clock /metered/ and /late/ bodies keep to

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/task.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/loopback_script.h"
#include "support/real_time_wait.h"

namespace room::test {

class LocalHttpsServer {
 public:
  explicit LocalHttpsServer(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(files());
    const std::string openssl = platform::Task::findExecutable("openssl");
    if (openssl.empty()) return;
    const auto made = room::test::runChildProgram(
        openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                  "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", folder_ + "/key.pem",
                  "-out", caFile()});
    if (!made.ok()) return;
    port_ = startLoopbackScript(supportScript("https_test_server.py"), {folder_, caFile(), folder_ + "/key.pem"}, pid_);
  }
  ~LocalHttpsServer() {
    if (pid_ > 0) endChild(pid_);
  }
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string files() const { return folder_ + "/files"; }
  std::string caFile() const { return folder_ + "/cert.pem"; }
  std::string origin() const { return "https://localhost:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return origin() + path; }
  // The requests served so far, "METHOD PATH" each.
  std::vector<std::string> requests() const { return logLines(folder_ + "/requests.log"); }
  std::string uploads() const { return folder_ + "/uploads"; }
  // The body bytes the server handed to its connections, for the bodies that have ended.
  // The clock, in seconds, that the bodies of /metered/ addresses keep pace with (the test's own).
  void setClock(double seconds) const {
    const std::string path = folder_ + "/clock";
    {
      std::ofstream out(path + ".tmp");
      out << std::to_string(seconds) << "\n";
    }
    std::filesystem::rename(path + ".tmp", path);
  }
  // Where the `request`th body (from 1) of the /metered/ file `name` stands once it has sent all it may:
  // the clock it last read and the bytes it sent in all; nullopt before it has.
  std::optional<std::pair<double, uint64_t>> pace(const std::string& name, int request) const {
    const auto text = platform::readSmallFile(folder_ + "/pace/" + name + "-" + std::to_string(request), 256);
    double clock = 0;
    unsigned long long sent = 0;
    if (!text || std::sscanf(text->c_str(), "%lf %llu", &clock, &sent) != 2) return std::nullopt;
    return std::make_pair(clock, static_cast<uint64_t>(sent));
  }
  uint64_t bytesSent() const {
    uint64_t total = 0;
    const auto text = platform::readSmallFile(folder_ + "/sent.log", 1 << 20).value_or("");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      if (const size_t space = line.rfind(' '); space != std::string::npos) {
        total += std::strtoull(line.c_str() + space + 1, nullptr, 10);
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return total;
  }

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace room::test
