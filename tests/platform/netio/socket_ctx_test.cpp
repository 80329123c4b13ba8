/*
 * Builds socket contexts from a whole address string and from separate host, port and flags, then
 * reads the parts back through the accessors.
 */
#include <gtest/gtest.h>

#include "platform/baseutil/ref_count.h"
#include "platform/netio/socket_ctx.h"
#include "tests/support/log_capture.h"

namespace {

struct AddressCase {
  const char* address;
  // When false, creation must yield null and the fields below go uncompared.
  bool ok;
  const char* host;
  uint16_t port;
  uint32_t flags;
};

TEST(SocketCtx, ParsesTheTransportsAddressForms) {
  // Ports stop at 65535, since 65536 would wrap to 0 in 16 bits; an IPv6 host needs brackets,
  // which host() drops.
  const AddressCase cases[] = {
      {"tcp|pkg://127.0.0.1:9096", true, "127.0.0.1", 9096, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg},
      {"tcp|pkg|rlb://127.0.0.1:9091", true, "127.0.0.1", 9091,
       mvx::kCtxFlagTcp | mvx::kCtxFlagPkg | mvx::kCtxFlagReliable},
      {"tcp|pkg://[::1]:0", true, "::1", 0, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg},
      {"tcp|pkg://127.0.0.1:65535", true, "127.0.0.1", 65535, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg},
      {"tcp|pkg://127.0.0.1:65536", false, "", 0, 0},
      {"tcp|pkg://127.0.0.1:", false, "", 0, 0},
      {"tcp|pkg://127.0.0.1:9x", false, "", 0, 0},
      {"pkg://127.0.0.1:9096", false, "", 0, 0},
      {"udp|pkg://127.0.0.1:9096", false, "", 0, 0},
      {"127.0.0.1:9096", false, "", 0, 0},
      {"tcp|pkg://::1:9096", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  // Must exist before the loop, because the refusals checked at the end are logged inside it.
  room::test::LogCapture capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
        mvx::socket_ctx_t::new_instance(c.address, mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr));
    // A mismatch ends the whole test, so later rows don't run.
    ASSERT_EQ(static_cast<bool>(ctx), c.ok);
    // A refused row leaves ctx null, so nothing below may touch it.
    if (!c.ok) continue;
    EXPECT_EQ(ctx->host(), c.host);
    EXPECT_EQ(ctx->port(), c.port);
    EXPECT_EQ(ctx->flags(), c.flags);
    EXPECT_EQ(ctx->address(), c.address);
  }
  EXPECT_TRUE(capture.contains("socket_ctx_t::new_instance(), bad address = udp|pkg://127.0.0.1:9096"));
}

TEST(SocketCtx, HostFormKeepsTheFlagWordAndCapsTheLimit) {
  auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(mvx::socket_ctx_t::new_instance(
      "127.0.0.1", 0, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg, mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr));
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->address(), "tcp|pkg://127.0.0.1:0");
  // Asking for kCtxNoLimit still yields 4 MiB, or 4194304 bytes.
  EXPECT_EQ(ctx->limit(), 4u * 1024 * 1024);
}

}  // namespace
