#pragma once

// A socket context: where a socket connects or listens, and its transport flags.
//
// Addresses have the form "<protocols>://<host>:<port>": "tcp|pkg://127.0.0.1:9096" is TCP with the
// "pkg" message framing, "tcp|pkg|rlb://127.0.0.1:9091" the same with keep-alive probes on the
// connection ("reliable"). The host is an IPv4 or bracketed IPv6 literal; the port is decimal, 0 to
// 65535 (0 lets the system choose when listening).
//
//   mvx::socket_ctx_t* remote = mvx::socket_ctx_t::new_instance("tcp|pkg://127.0.0.1:9096", 0,
//                                                                0xFFFFFFFF, nullptr);
//   mvx::socket_ctx_t* local = mvx::socket_ctx_t::new_instance("127.0.0.1", 0, remote->flags(), 0,
//                                                               0xFFFFFFFF, nullptr);
//
// Contexts are counted objects (see platform/baseutil/ref_count.h).

#include <cstdint>
#include <string>

#include "platform/baseutil/ref_count.h"

namespace mvx {

// Bits of a context's flag word.
inline constexpr uint32_t kCtxFlagTcp = 0x01;
inline constexpr uint32_t kCtxFlagPkg = 0x02;        // "pkg" message framing
inline constexpr uint32_t kCtxFlagReliable = 0x04;   // "rlb": TCP keep-alive probes
inline constexpr uint32_t kCtxFlagListening = 0x10;  // the context of a listening socket
// Set on the local context of a connection until its sink has taken a first message; the sinks
// clear it when a message arrives. The transport only reports it (dump()).
inline constexpr uint32_t kCtxFlagAwaitingFirstMessage = 0x80;

// Roles given to new_instance.
inline constexpr uint32_t kCtxRoleConnect = 0;
inline constexpr uint32_t kCtxRoleListen = 1;

// The `limit` of new_instance that means "the framing's own largest message".
inline constexpr uint32_t kCtxNoLimit = 0xFFFFFFFF;

class socket_ctx_t final : public ref_count_it, private ref_count_t<null_lock> {
 public:
  // Parses an address ("tcp|pkg://host:port"). `role` is kCtxRoleConnect or kCtxRoleListen;
  // `limit` is the largest message accepted on sockets made from this context (kCtxNoLimit, or
  // anything above the framing's maximum, means the framing's maximum); `user` is kept for the
  // caller and never read. Answers nullptr (and logs why) for an address that does not parse, an
  // unknown protocol or a protocol list without "tcp".
  static socket_ctx_t* new_instance(const char* address, uint32_t role, uint32_t limit, void* user);
  // The host form: a context for host and port with the given flag word (protocol bits as made by
  // the address form).
  static socket_ctx_t* new_instance(const char* host, uint16_t port, uint32_t flags, uint32_t role, uint32_t limit,
                                    void* user);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }
  void set_port(uint16_t port) { port_ = port; }
  uint32_t flags() const { return flags_; }
  void set_flags(uint32_t flags) { flags_ = flags; }
  uint32_t role() const { return role_; }
  uint32_t limit() const { return limit_; }
  void* user() const { return user_; }

  // The address in its text form ("tcp|pkg://127.0.0.1:9096").
  std::string address() const;
  // One line describing the context, written to the log at info level by dump() and answered here.
  std::string describe() const;
  void dump() const;

 private:
  socket_ctx_t() = default;
  ~socket_ctx_t() override = default;

  std::string host_;
  uint16_t port_ = 0;
  uint32_t flags_ = 0;
  uint32_t role_ = kCtxRoleConnect;
  uint32_t limit_ = kCtxNoLimit;
  void* user_ = nullptr;
};

}  // namespace mvx
