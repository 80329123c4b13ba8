#pragma once

// The "pkg" message framing.
//
// Each frame is 1 byte of kind, a 4-byte big-endian length and `length` bytes of payload.
//   kind 0: one whole message, 1 byte to 4 MiB (kPkgMaxMessage);
//   kind 1: a close notice; the payload is exactly 4 bytes, the closing side's reason in big-endian
//           order, sent just before an orderly close (reason 0) or a deliberate abnormal one (999).
// Any other kind, a length out of range for its kind, or a connection that stalls in the middle of
// a frame is a framing error: the connection is closed with a log line and nothing of the broken
// frame is delivered.
//
// The decoder is separate from the sockets so that it can be tested and fuzzed on its own:
//
//   mvx::pkg_decoder decoder;
//   auto result = decoder.feed(bytes, size, [&](const mvx::pkg_event& e) { ... });
//   if (result != mvx::pkg_decoder::status::ok) close the connection and log decoder.error();

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mvx {

inline constexpr uint8_t kPkgKindMessage = 0;
inline constexpr uint8_t kPkgKindCloseNotice = 1;
inline constexpr size_t kPkgHeaderSize = 5;
inline constexpr uint32_t kPkgMaxMessage = 4u * 1024 * 1024;
inline constexpr uint32_t kPkgNoticeSize = 4;

// One decoded frame: a message (payload) or a close notice (reason).
struct pkg_event {
  uint8_t kind = kPkgKindMessage;
  std::vector<uint8_t> payload;  // kind 0
  uint32_t reason = 0;           // kind 1
};

class pkg_decoder {
 public:
  enum class status { ok, error };

  // `max_message` is the largest message accepted (at most kPkgMaxMessage).
  explicit pkg_decoder(uint32_t max_message = kPkgMaxMessage);

  // Consumes bytes and calls `on_frame` for every complete frame, in order. After an error (or a
  // close notice: nothing may follow it) the decoder takes nothing more: every later feed answers
  // error (after a notice, bytes after it are ignored and feed answers ok). Events delivered before
  // the faulty frame stand.
  status feed(const uint8_t* data, size_t size, const std::function<void(pkg_event&)>& on_frame);

  // Changes the largest message accepted from the next frame header on (at most kPkgMaxMessage; 0
  // gives that). A frame whose header has already been read keeps the limit it was read with.
  void set_max_message(uint32_t max_message);
  uint32_t max_message() const { return max_message_; }
  // True after a failure because a message's announced length was out of range (0, or past the limit).
  bool failed_on_length() const { return failed_on_length_; }
  // True after a failure because a message announced no bytes at all (length 0).
  bool failed_on_empty() const { return failed_on_length_ && length_ == 0; }

  // True while part of a frame has arrived and the rest has not (the socket's stall timer runs then).
  bool mid_frame() const { return header_done_ || have_ > 0; }
  // Whether the bytes that have arrived after those fed so far complete a frame: `next` holds the
  // first of them (at least the rest of the frame's header when there are that many) and `available`
  // counts them all. A frame with a broken header is no frame.
  bool completes_frame(const uint8_t* next, size_t next_size, size_t available) const;
  // How many of the `size` bytes in `next` (the bytes after those fed so far) the frame under way takes
  // to its end; `size` when they do not complete it. Feeding just those gives at most one frame.
  size_t frame_size_left(const uint8_t* next, size_t size) const;
  bool failed() const { return failed_; }
  bool closed() const { return closed_; }
  // Why the decoder failed, for the log line ("unknown frame kind 7", ...).
  const std::string& error() const { return error_; }

 private:
  uint32_t max_message_;
  uint8_t header_[kPkgHeaderSize] = {};
  size_t have_ = 0;  // header bytes while !header_done_, payload bytes after
  bool header_done_ = false;
  uint8_t kind_ = 0;
  uint32_t length_ = 0;
  std::vector<uint8_t> payload_;
  bool failed_ = false;
  bool failed_on_length_ = false;
  bool closed_ = false;
  std::string error_;
};

// The frame of one message (kind 0); empty when the message is empty or too large.
std::vector<uint8_t> pkg_encode_message(const uint8_t* data, size_t size);
// The frame of a close notice (kind 1) with `reason`.
std::vector<uint8_t> pkg_encode_close_notice(uint32_t reason);

}  // namespace mvx
