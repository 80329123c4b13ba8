/*
 * Turns address text into socket contexts and contexts back into text. The address form splits the
 * text at "://", has the helpers check the protocol list, host and port, and then passes the parts
 * to the host form, which builds the object. The host form checks neither host nor flags, so a bad
 * host literal shows up only when a socket uses it.
 */
#include "platform/netio/socket_ctx.h"

#include <charconv>
#include <new>
#include <string_view>

#include "platform/commonkit/logging.h"
#include "platform/netio/pkg_framing.h"

namespace mvx {

namespace {

// "tcp|pkg|rlb" -> flag bits; 0 for an unknown protocol name or a list without tcp.
uint32_t parseProtocols(std::string_view list) {
  uint32_t flags = 0;
  // Order and repeats don't matter because bits are OR-ed. "tcp|pkg" gives 0x01, then 0x03;
  // "tcp||pkg" gives 0, since the empty name between the bars is unknown.
  while (!list.empty()) {
    auto bar = list.find('|');
    std::string_view name = list.substr(0, bar);
    if (name == "tcp") {
      flags |= kCtxFlagTcp;
    } else if (name == "pkg") {
      flags |= kCtxFlagPkg;
    } else if (name == "rlb") {
      flags |= kCtxFlagReliable;
    } else {
      return 0;
    }
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  return (flags & kCtxFlagTcp) ? flags : 0;
}

bool parsePort(std::string_view text, uint16_t* port) {
  // Five digits reach at most 99999, so the parse cannot overflow and the range check below
  // decides.
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must end exactly at the text's end, so "80a" fails; *port is written only on success.
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

// "127.0.0.1:9096" or "[::1]:9096".
bool parseHostPort(std::string_view text, std::string* host, uint16_t* port) {
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    *host = std::string(text.substr(1, close - 1));
    return !host->empty() && parsePort(text.substr(close + 2), port);
  }
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  *host = std::string(text.substr(0, colon));
  // The split is at the last colon, so "::1:9096" yields host "::1" and is refused here.
  if (host->find(':') != std::string::npos) return false;  // IPv6 needs brackets
  return parsePort(text.substr(colon + 1), port);
}

uint32_t effectiveLimit(uint32_t limit) { return (limit == 0 || limit > kPkgMaxMessage) ? kPkgMaxMessage : limit; }

}  // namespace

socket_ctx_t* socket_ctx_t::new_instance(const char* address, uint32_t role, uint32_t limit, void* user) {
  std::string_view text(address ? address : "");
  auto scheme = text.find("://");
  uint32_t flags = scheme == std::string_view::npos ? 0 : parseProtocols(text.substr(0, scheme));
  std::string host;
  uint16_t port = 0;
  // The flags test must come first: without "://", scheme is npos and scheme + 3 would wrap to 2.
  if (flags == 0 || !parseHostPort(text.substr(scheme + 3), &host, &port)) {
    LOG_ERROR_LINE << "socket_ctx_t::new_instance(), bad address = " << text;
    return nullptr;
  }
  return new_instance(host.c_str(), port, flags, role, limit, user);
}

socket_ctx_t* socket_ctx_t::new_instance(const char* host, uint16_t port, uint32_t flags, uint32_t role, uint32_t limit,
                                         void* user) {
  auto* ctx = new (std::nothrow) socket_ctx_t();
  if (!ctx) return nullptr;
  ctx->host_ = host ? host : "";
  ctx->port_ = port;
  ctx->flags_ = flags;
  ctx->role_ = role;
  ctx->limit_ = effectiveLimit(limit);
  ctx->user_ = user;
  return ctx;
}

std::string socket_ctx_t::address() const {
  std::string protocols;
  if (flags_ & kCtxFlagTcp) protocols += "tcp";
  if (flags_ & kCtxFlagPkg) protocols += "|pkg";
  if (flags_ & kCtxFlagReliable) protocols += "|rlb";
  // Hosts are stored without brackets, so a colon marks IPv6 and the brackets are put back: "::1"
  // becomes "[::1]".
  bool v6 = host_.find(':') != std::string::npos;
  return protocols + "://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

std::string socket_ctx_t::describe() const {
  // "0x", up to eight hex digits and the terminator need 11 bytes.
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%x", flags_);
  return "socket_ctx_t, address = " + address() + ", flags = " + flags + ", role = " + std::to_string(role_) +
         ", limit = " + std::to_string(limit_);
}

void socket_ctx_t::dump() const { LOG_INFO_LINE << describe(); }

}  // namespace mvx
