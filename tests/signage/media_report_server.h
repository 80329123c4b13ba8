#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_address.h"

namespace room::test {

// A plain web server on a loopback port to which a page reports its own media state, and the page that
// does: a looping tone (an <audio autoplay loop> with a generated one-second tone, and two more the page
// mutes itself: one by its muted attribute, one by its own inline script as the page loads), reporting
// its element's paused, muted and currentTime and whether the other two are still muted, with the
// window's width (which tells the displays apart), an id of its document (which tells a fresh document
// from the one before) and the page's clock: at once as the document starts, on every play and volume
// change of any of its elements, and every second.
class MediaReportServer {
 public:
  struct Report {
    int width = 0;
    std::string document;
    bool paused = false;
    bool muted = false;
    std::string time;
    // The page's other two elements, which the page mutes itself.
    bool ownMuted = true;
    // The page's clock (milliseconds), which orders one document's reports as it sent them.
    long long at = 0;
    bool audible() const { return !paused && !muted; }
  };

  MediaReportServer() {
    uint16_t port = 0;
    listener_ = listenOnLoopback(64, port);
    if (listener_ < 0) return;
    port_ = port;
    thread_ = std::thread([this] { serve(); });
  }
  ~MediaReportServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  MediaReportServer(const MediaReportServer&) = delete;
  MediaReportServer& operator=(const MediaReportServer&) = delete;

  bool listening() const { return port_ != 0; }

  std::string tonePage() const {
    return "<!doctype html><html><body style='background:#246;color:#fff'><h1>Tone</h1>"
           "<audio id='tone' autoplay loop src='data:audio/wav;base64," + toneWav() + "'></audio>"
           "<audio id='own' autoplay loop muted src='data:audio/wav;base64," + toneWav() + "'></audio>"
           "<audio id='self' autoplay loop src='data:audio/wav;base64," + toneWav() + "'></audio>"
           "<script>document.getElementById('self').muted=true;</script><script>"
           "var doc=Math.random().toString(36).slice(2),$=function(i){return document.getElementById(i);};"
           "var report=function(){var a=$('tone');new Image().src='http://127.0.0.1:" + std::to_string(port_) +
           "/r?w='+innerWidth+'&d='+doc+'&p='+(a.paused?1:0)+'&m='+(a.muted?1:0)+'&t='+a.currentTime.toFixed(2)"
           "+'&o='+($('own').muted&&$('self').muted?1:0)+'&n='+Date.now();};"
           "report();setInterval(report,1000);"
           "document.addEventListener('play',report,true);document.addEventListener('volumechange',report,true);"
           "</script>";
  }

  void clear() {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.clear();
  }
  size_t count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_.size();
  }
  std::set<std::string> documentsOn(int width) const {
    std::set<std::string> found;
    for (const Report& r : snapshot())
      if (r.width == width) found.insert(r.document);
    return found;
  }
  // The display's last two reports since `from` are silent (paused or muted).
  bool silentSince(size_t from, int width) const {
    const auto all = snapshot();
    std::vector<Report> mine;
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].width == width) mine.push_back(all[i]);
    return mine.size() >= 2 && !mine[mine.size() - 1].audible() && !mine[mine.size() - 2].audible();
  }
  // Reports since `from` of documents the display had not reported before.
  size_t freshReports(size_t from, int width) const { return fresh(from, width).size(); }
  // The display's fresh document sounds in its last report.
  bool audibleAtEnd(size_t from, int width) const {
    const auto mine = fresh(from, width);
    return !mine.empty() && mine.back().audible();
  }
  // Reports since `from` in which an element the page muted itself was not muted.
  size_t ownUnmutedSince(size_t from) const {
    const auto all = snapshot();
    size_t count = 0;
    for (size_t i = from; i < all.size(); ++i) count += all[i].ownMuted ? 0 : 1;
    return count;
  }
  // Reports of a document that sounds again after it fell silent for a picture (`turns`: the count of
  // reports when each picture's turn began): a document present when the picture's turn begins is
  // silenced by it and replaced at the page's next turn, so once silent it never sounds again (by the
  // page's clock, which orders one document's reports as it sent them).
  std::vector<Report> soundAfterSilence(const std::vector<size_t>& turns) const {
    const auto all = snapshot();
    std::vector<Report> found;
    for (size_t turn : turns) {
      std::map<std::string, long long> silentAt;  // a document present at the turn: its first silence since
      std::set<std::string> present;
      for (size_t i = 0; i < turn && i < all.size(); ++i) present.insert(std::to_string(all[i].width) + ":" + all[i].document);
      for (size_t i = turn; i < all.size(); ++i) {
        const std::string key = std::to_string(all[i].width) + ":" + all[i].document;
        if (!present.count(key) || all[i].audible()) continue;
        if (!silentAt.count(key) || all[i].at < silentAt[key]) silentAt[key] = all[i].at;
      }
      for (size_t i = turn; i < all.size(); ++i) {
        const auto it = silentAt.find(std::to_string(all[i].width) + ":" + all[i].document);
        if (it != silentAt.end() && all[i].audible() && all[i].at > it->second) found.push_back(all[i]);
      }
    }
    return found;
  }
  static std::string text(const std::vector<Report>& reports) {
    std::string out;
    for (const Report& r : reports)
      out += "width=" + std::to_string(r.width) + " doc=" + r.document + " at=" + std::to_string(r.at) +
             " paused=" + (r.paused ? "true" : "false") + " muted=" + (r.muted ? "true" : "false") + " t=" + r.time +
             "\n";
    return out;
  }
  std::string text(size_t from = 0) const {
    std::string out;
    const auto all = snapshot();
    for (size_t i = from; i < all.size(); ++i) {
      const Report& r = all[i];
      out += "width=" + std::to_string(r.width) + " doc=" + r.document + " paused=" + (r.paused ? "true" : "false") +
             " muted=" + (r.muted ? "true" : "false") + " t=" + r.time + " own-muted=" + (r.ownMuted ? "true" : "false") +
             " at=" + std::to_string(r.at) + "\n";
    }
    return out;
  }

 private:
  std::vector<Report> snapshot() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }
  std::vector<Report> fresh(size_t from, int width) const {
    const auto all = snapshot();
    std::set<std::string> before;
    for (size_t i = 0; i < from && i < all.size(); ++i)
      if (all[i].width == width) before.insert(all[i].document);
    std::vector<Report> mine;
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].width == width && !before.count(all[i].document)) mine.push_back(all[i]);
    return mine;
  }

  // One second of a 440 Hz tone, 8 kHz 16-bit mono WAV, in base64.
  static std::string toneWav() {
    const uint32_t rate = 8000, samples = rate, bytes = samples * 2;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    u32(36 + bytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
      u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < wav.size(); i += 3) {
      uint32_t n = static_cast<uint8_t>(wav[i]) << 16;
      if (i + 1 < wav.size()) n |= static_cast<uint8_t>(wav[i + 1]) << 8;
      if (i + 2 < wav.size()) n |= static_cast<uint8_t>(wav[i + 2]);
      out += digits[(n >> 18) & 63];
      out += digits[(n >> 12) & 63];
      out += i + 1 < wav.size() ? digits[(n >> 6) & 63] : '=';
      out += i + 2 < wav.size() ? digits[n & 63] : '=';
    }
    return out;
  }

  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      char buffer[2048];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, 2000) != 1) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      take(request);
      static const char answer[] = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      [[maybe_unused]] const ssize_t written = ::write(fd, answer, sizeof answer - 1);
      ::close(fd);
    }
  }
  void take(const std::string& request) {
    if (request.compare(0, 7, "GET /r?") != 0) return;
    const std::string query = request.substr(7, request.find(' ', 7) - 7);
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < query.size()) {
      const size_t end = std::min(query.find('&', at), query.size());
      const std::string pair = query.substr(at, end - at);
      const size_t eq = pair.find('=');
      if (eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
      at = end + 1;
    }
    Report r;
    r.width = std::atoi(fields["w"].c_str());
    r.document = fields["d"];
    r.paused = fields["p"] == "1";
    r.muted = fields["m"] == "1";
    r.time = fields["t"];
    r.ownMuted = fields["o"] == "1";
    r.at = std::atoll(fields["n"].c_str());
    std::lock_guard<std::mutex> hold(lock_);
    reports_.push_back(r);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<Report> reports_;
};

}  // namespace room::test
