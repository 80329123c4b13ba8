/*
 * Turns a byte stream into frames and back: a kind byte, a four-byte big-endian length, then the
 * payload. feed() keeps its place between calls, so a frame may arrive in pieces of any size;
 * have_ counts header bytes until header_done_ is set, then payload bytes. The two const queries
 * look ahead from that same place without consuming anything, and repeat feed()'s header checks,
 * so the three must change together.
 */
#include "platform/netio/pkg_framing.h"

#include <algorithm>
#include <cstring>

namespace mvx {

namespace {

void putBigEndian32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

uint32_t getBigEndian32(const uint8_t* in) {
  // Each byte is widened before the shift; a promoted int would overflow for a top byte of 128 or
  // more.
  return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
}

}  // namespace

namespace {
uint32_t boundedMaxMessage(uint32_t max_message) {
  return max_message == 0 || max_message > kPkgMaxMessage ? kPkgMaxMessage : max_message;
}
}  // namespace

pkg_decoder::pkg_decoder(uint32_t max_message) : max_message_(boundedMaxMessage(max_message)) {}

// Takes effect at the next completed header; a frame whose header has already passed keeps its
// length.
void pkg_decoder::set_max_message(uint32_t max_message) { max_message_ = boundedMaxMessage(max_message); }

pkg_decoder::status pkg_decoder::feed(const uint8_t* data, size_t size,
                                      const std::function<void(pkg_event&)>& on_frame) {
  // A failure is final: every later call answers error. After a close notice, further bytes are
  // ignored and answered ok.
  if (failed_) return status::error;
  if (closed_ || size == 0) return status::ok;
  if (!data) {
    failed_ = true;
    error_ = "no data";
    return status::error;
  }
  while (size > 0 && !closed_) {
    if (!header_done_) {
      size_t n = std::min(size, kPkgHeaderSize - have_);
      std::memcpy(header_ + have_, data, n);
      have_ += n;
      data += n;
      size -= n;
      if (have_ < kPkgHeaderSize) break;
      kind_ = header_[0];
      length_ = getBigEndian32(header_ + 1);
      if (kind_ == kPkgKindMessage) {
        if (length_ == 0 || length_ > max_message_) {
          failed_ = true;
          // Set only for a message's length, which tells this failure apart from a bad notice or
          // an unknown kind.
          failed_on_length_ = true;
          error_ = "message length " + std::to_string(length_) + " out of range 1.." + std::to_string(max_message_);
          return status::error;
        }
      } else if (kind_ == kPkgKindCloseNotice) {
        if (length_ != kPkgNoticeSize) {
          failed_ = true;
          error_ = "close notice length " + std::to_string(length_) + " is not 4";
          return status::error;
        }
      } else {
        failed_ = true;
        error_ = "unknown frame kind " + std::to_string(kind_);
        return status::error;
      }
      header_done_ = true;
      have_ = 0;
      payload_.clear();
      // Grow as bytes arrive rather than trusting the length for one big allocation up front.
      payload_.reserve(std::min<uint32_t>(length_, 64 * 1024));
    }
    // If the chunk ended with the header, size is 0 here: nothing is copied and the loop breaks
    // below, since an accepted length is at least 1.
    size_t n = std::min<size_t>(size, length_ - have_);
    payload_.insert(payload_.end(), data, data + n);
    have_ += n;
    data += n;
    size -= n;
    if (have_ < length_) break;
    pkg_event event;
    event.kind = kind_;
    if (kind_ == kPkgKindCloseNotice) {
      event.reason = getBigEndian32(payload_.data());
      closed_ = true;  // nothing may follow a close notice
    } else {
      event.payload = std::move(payload_);
    }
    payload_ = {};
    // The state is reset before the callback, so a query made from inside on_frame already sees
    // the decoder between frames.
    header_done_ = false;
    have_ = 0;
    on_frame(event);
  }
  return status::ok;
}

// Here next holds the next_size bytes that can be looked at, while available counts all that wait.
// With length 10 and 4 bytes kept, 6 available are enough. A header that feed() would reject
// answers false, since no frame will come of it.
bool pkg_decoder::completes_frame(const uint8_t* next, size_t next_size, size_t available) const {
  if (failed_ || closed_) return false;
  if (header_done_) return available >= length_ - have_;
  const size_t headerLeft = kPkgHeaderSize - have_;
  if (next_size < headerLeft || available < headerLeft || !next) return false;
  uint8_t header[kPkgHeaderSize];
  std::memcpy(header, header_, have_);
  std::memcpy(header + have_, next, headerLeft);
  const uint32_t length = getBigEndian32(header + 1);
  if (header[0] == kPkgKindMessage) {
    if (length == 0 || length > max_message_) return false;
  } else if (header[0] != kPkgKindCloseNotice || length != kPkgNoticeSize) {
    return false;
  }
  return available - headerLeft >= length;
}

// Tells how many of the size bytes to feed so that decoding stops at the end of the current frame.
// Between frames, a 10-byte message gives the header size plus 10, or size if fewer bytes are
// there.
size_t pkg_decoder::frame_size_left(const uint8_t* next, size_t size) const {
  if (failed_ || closed_) return size;
  if (header_done_) return std::min<size_t>(size, length_ - have_);
  const size_t headerLeft = kPkgHeaderSize - have_;
  if (size < headerLeft || !next) return size;
  uint8_t header[kPkgHeaderSize];
  std::memcpy(header, header_, have_);
  std::memcpy(header + have_, next, headerLeft);
  // A broken header ends the decoding at its last byte.
  const uint32_t length = getBigEndian32(header + 1);
  if (header[0] == kPkgKindMessage && (length == 0 || length > max_message_)) return headerLeft;
  if (header[0] != kPkgKindMessage && (header[0] != kPkgKindCloseNotice || length != kPkgNoticeSize)) return headerLeft;
  return std::min<size_t>(size, headerLeft + size_t{length});
}

std::vector<uint8_t> pkg_encode_message(const uint8_t* data, size_t size) {
  // An empty result means the message cannot be sent; past this check the size fits the 32-bit
  // length field.
  if (!data || size == 0 || size > kPkgMaxMessage) return {};
  std::vector<uint8_t> frame(kPkgHeaderSize + size);
  frame[0] = kPkgKindMessage;
  putBigEndian32(frame.data() + 1, static_cast<uint32_t>(size));
  std::memcpy(frame.data() + kPkgHeaderSize, data, size);
  return frame;
}

// The reason travels as a four-byte big-endian payload: 999 is written as 0, 0, 3, 231.
std::vector<uint8_t> pkg_encode_close_notice(uint32_t reason) {
  std::vector<uint8_t> frame(kPkgHeaderSize + kPkgNoticeSize);
  frame[0] = kPkgKindCloseNotice;
  putBigEndian32(frame.data() + 1, kPkgNoticeSize);
  putBigEndian32(frame.data() + kPkgHeaderSize, reason);
  return frame;
}

}  // namespace mvx
