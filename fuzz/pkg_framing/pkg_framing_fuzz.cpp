// The "pkg" frame decoder on untrusted bytes, fed in chunks whose size the input's first byte
// chooses, so frames split at every possible place.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/netio/pkg_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = 1 + data[0] % 64;
  // A small limit as well as the framing's own, so the length checks are reached cheaply.
  const uint32_t limit = (data[0] & 0x80) ? 256 : mvx::kPkgMaxMessage;
  mvx::pkg_decoder decoder(limit);
  ++data;
  --size;
  bool closed = false;
  for (size_t at = 0; at < size; at += chunk) {
    const size_t n = size - at < chunk ? size - at : chunk;
    auto status = decoder.feed(data + at, n, [&](mvx::pkg_event& e) {
      // Whatever is delivered keeps the framing's promises.
      if (closed) std::abort();
      if (e.kind == mvx::kPkgKindCloseNotice) {
        closed = true;
      } else if (e.kind != mvx::kPkgKindMessage || e.payload.empty() || e.payload.size() > limit) {
        std::abort();
      }
    });
    if (status != mvx::pkg_decoder::status::ok) break;
  }
  return 0;
}
