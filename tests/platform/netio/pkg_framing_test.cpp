/*
 * Checks the framing in both directions: a kind byte, a four-byte big-endian length, then the
 * payload. A table of byte sequences is decoded in one feed and again byte by byte, and both must
 * give the same events and the same verdict. Further tests cover the size limits, what the encoder
 * refuses, and the question whether waiting bytes would complete a frame. A decoder remembers its
 * progress and its failure, so each pass over a sequence starts with a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/netio/pkg_framing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a header by hand so that a case can hold what the encoder would refuse. The length is not
// checked against any payload: header(1, 4) is 1, 0, 0, 0, 4 whatever follows.
Bytes header(uint8_t kind, uint32_t length) {
  return {kind, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The events count for failing inputs too: frames completed before the bad one must still have
// been delivered.
struct FrameCase {
  const char* name;
  Bytes input;
  bool ok;                          // decoder still healthy after the input
  std::vector<std::string> events;  // "m:<payload>" or "c:<reason>", in order
  const char* error;                // part of the error text when !ok
};

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Cases with a bare header, such as kind 255 or a notice of length 5, show that a bad header is
// refused without waiting for its payload. Input after a close notice is ignored and is not an
// error.
std::vector<FrameCase> cases() {
  return {
      {"one message", concat({header(0, 3), {'a', 'b', 'c'}}), true, {"m:abc"}, ""},
      {"two messages in one read", concat({header(0, 1), {'x'}, header(0, 2), {'y', 'z'}}), true, {"m:x", "m:yz"}, ""},
      {"close notice 0", concat({header(1, 4), {0, 0, 0, 0}}), true, {"c:0"}, ""},
      {"close notice 999", concat({header(1, 4), {0, 0, 0x03, 0xE7}}), true, {"c:999"}, ""},
      {"nothing after a notice", concat({header(1, 4), {0, 0, 0, 0}, header(0, 1), {'q'}}), true, {"c:0"}, ""},
      {"half a header waits", {0, 0, 0}, true, {}, ""},
      {"wrong kind", concat({header(2, 1), {'a'}}), false, {}, "unknown frame kind 2"},
      {"kind 255", header(255, 1), false, {}, "unknown frame kind 255"},
      {"zero length", header(0, 0), false, {}, "message length 0"},
      {"oversized length", header(0, mvx::kPkgMaxMessage + 1), false, {}, "out of range"},
      {"notice too short", concat({header(1, 3), {0, 0, 0}}), false, {}, "close notice length 3"},
      {"notice too long", header(1, 5), false, {}, "close notice length 5"},
      {"good frame then bad kind", concat({header(0, 1), {'k'}, header(9, 1)}), false, {"m:k"}, "kind 9"},
  };
}

class PkgFramingTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PkgFramingTest, DecodesInOneFeedAndByteByByte) {
  const FrameCase& c = GetParam();
  // One byte at a time puts a break at every place in the header and payload, so the decoder must
  // carry its state between feeds.
  for (bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte ? "byte by byte" : "one feed");
    mvx::pkg_decoder decoder;
    std::vector<std::string> events;
    auto collect = [&](mvx::pkg_event& e) {
      events.push_back(e.kind == mvx::kPkgKindMessage ? "m:" + text(e.payload) : "c:" + std::to_string(e.reason));
    };
    auto status = mvx::pkg_decoder::status::ok;
    if (byteByByte) {
      for (uint8_t b : c.input) {
        status = decoder.feed(&b, 1, collect);
        if (status != mvx::pkg_decoder::status::ok) break;
      }
    } else {
      status = decoder.feed(c.input.data(), c.input.size(), collect);
    }
    EXPECT_EQ(status == mvx::pkg_decoder::status::ok, c.ok);
    EXPECT_EQ(events, c.events);
    if (!c.ok) {
      EXPECT_NE(decoder.error().find(c.error), std::string::npos) << decoder.error();
      // A broken decoder takes nothing more.
      uint8_t more[] = {0, 0, 0, 0, 1, 'a'};
      // These bytes are a well-formed message of length 1, so only the earlier failure can be the
      // reason to refuse them.
      EXPECT_EQ(decoder.feed(more, sizeof more, collect), mvx::pkg_decoder::status::error);
    }
  }
}

// Test names may not contain spaces, so "close notice 0" becomes close_notice_0. Names must stay
// distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Frames, PkgFramingTest, ::testing::ValuesIn(cases()), [](const auto& info) {
  std::string n = info.param.name;
  for (auto& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

TEST(PkgFraming, LargestMessageIsAcceptedAndReportedMidFrameUntilComplete) {
  Bytes payload(mvx::kPkgMaxMessage, 0x5A);
  Bytes frame = mvx::pkg_encode_message(payload.data(), payload.size());
  ASSERT_EQ(frame.size(), payload.size() + mvx::kPkgHeaderSize);
  mvx::pkg_decoder decoder;
  size_t delivered = 0;
  auto collect = [&](mvx::pkg_event& e) { delivered = e.payload.size(); };
  // All but the last byte: a frame of the largest size must be held back, not delivered in part,
  // until that byte arrives.
  ASSERT_EQ(decoder.feed(frame.data(), frame.size() - 1, collect), mvx::pkg_decoder::status::ok);
  EXPECT_TRUE(decoder.mid_frame());
  EXPECT_EQ(delivered, 0u);
  ASSERT_EQ(decoder.feed(frame.data() + frame.size() - 1, 1, collect), mvx::pkg_decoder::status::ok);
  EXPECT_FALSE(decoder.mid_frame());
  EXPECT_EQ(delivered, mvx::kPkgMaxMessage);
}

TEST(PkgFraming, EncoderRefusesEmptyAndOversizedMessagesAndWritesNoticesBigEndian) {
  uint8_t one = 1;
  // The pointer is valid, so it is the zero length that is refused. Refusal shows as an empty
  // result.
  EXPECT_TRUE(mvx::pkg_encode_message(&one, 0).empty());
  Bytes big(mvx::kPkgMaxMessage + 1);
  EXPECT_TRUE(mvx::pkg_encode_message(big.data(), big.size()).empty());
  // The length field is 4, and the reason 999 is 3 * 256 + 231, so its last two bytes are 0x03 and
  // 0xE7.
  EXPECT_EQ(mvx::pkg_encode_close_notice(999), (Bytes{1, 0, 0, 0, 4, 0, 0, 0x03, 0xE7}));
}

// Whether the bytes still to be read complete a frame, from any point of the decoder's progress: the
// transport asks it to know that a peer's request has arrived before the request is handled.
TEST(PkgFraming, TellsWhetherTheBytesWaitingCompleteAFrame) {
  const std::vector<uint8_t> frame = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>("hello"), 5);
  // The frame has 10 bytes, 5 of header and 5 of text. With 3 fed the decoder is inside the header
  // and 7 are missing; with 7 fed it is inside the payload and 3 are missing.
  for (size_t fed = 0; fed < frame.size(); ++fed) {
    mvx::pkg_decoder decoder;
    ASSERT_EQ(decoder.feed(frame.data(), fed, [](mvx::pkg_event&) {}), mvx::pkg_decoder::status::ok);
    const uint8_t* next = frame.data() + fed;
    const size_t rest = frame.size() - fed;
    EXPECT_TRUE(decoder.completes_frame(next, rest, rest)) << "fed " << fed;
    // On the last pass one byte is missing, so this also asks about no waiting bytes at all.
    EXPECT_FALSE(decoder.completes_frame(next, rest - 1, rest - 1)) << "fed " << fed << ", one byte short";
  }
  mvx::pkg_decoder fresh;
  // Length 1 and one byte of payload: complete by count, so only the unknown kind can make the
  // answer false.
  const std::vector<uint8_t> unknownKind = {7, 0, 0, 0, 1, 0};
  EXPECT_FALSE(fresh.completes_frame(unknownKind.data(), unknownKind.size(), unknownKind.size()));
  const std::vector<uint8_t> tooLong = {0, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(fresh.completes_frame(tooLong.data(), tooLong.size(), 1u << 30));
  const std::vector<uint8_t> notice = mvx::pkg_encode_close_notice(0);
  // The same decoder was asked about two bad headers before this; asking must not put it into its
  // failed state.
  EXPECT_TRUE(fresh.completes_frame(notice.data(), notice.size(), notice.size()));
}

}  // namespace
