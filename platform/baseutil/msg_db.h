#pragma once

// Message buffers: the unit in which the transport hands whole messages to and from its users.
//
// A msg_db_t is one block of bytes with a write position and a read position; blocks may be chained
// (next()) when one message spans several. A received message arrives as a chain whose blocks
// together hold exactly the message's bytes; a message to send is usually one block.
//
//   mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(length);   // holds one reference
//   if (!msg || msg->write(bytes, length) != 0) { ... }
//   socket->send(msg);                                           // the socket takes its own reference
//   msg->release();
//
//   uint32_t total = 0;
//   for (mvx::msg_db_t* b = msg; b; b = b->next()) total += b->length();
//   std::vector<uint8_t> out(total);
//   msg->read(out.data(), total);                                // reads across the chain

#include <cstdint>
#include <memory>

#include "platform/baseutil/ref_count.h"

namespace mvx {

class msg_db_t final : public ref_count_it, private ref_count_t<null_lock> {
 public:
  // The largest block this allocator makes.
  static constexpr uint32_t kMaxBlockSize = 64u * 1024 * 1024;

  // A block with room for `capacity` bytes and nothing written yet; nullptr when capacity is 0, above
  // kMaxBlockSize, or memory cannot be had.
  static msg_db_t* new_instance(uint32_t capacity);

  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }

  // Appends `size` bytes at the write position. 0 on success; -1 (nothing written) when they do not
  // fit in the space left or data is null with a non-zero size.
  int write(const void* data, uint32_t size);
  // Copies `size` bytes from the read position onwards, across the chain, and advances the read
  // positions. 0 on success; -1 (nothing consumed) when fewer bytes are readable.
  int read(void* out, uint32_t size);

  // Bytes written and not yet read in this block.
  uint32_t length() const { return wr_ - rd_; }
  // Bytes written and not yet read in this block and every block after it.
  uint32_t total_length() const;
  uint32_t capacity() const { return capacity_; }
  uint32_t space() const { return capacity_ - wr_; }
  // The unread bytes of this block.
  const uint8_t* rd_ptr() const { return data_.get() + rd_; }

  // The next block of the chain, or nullptr.
  msg_db_t* next() const { return next_; }
  // Appends `block` (and its chain) at the end of this chain; the chain takes over the caller's
  // reference.
  void append(msg_db_t* block);

 private:
  explicit msg_db_t(uint32_t capacity, std::unique_ptr<uint8_t[]> data);
  ~msg_db_t() override;

  std::unique_ptr<uint8_t[]> data_;
  uint32_t capacity_ = 0;
  uint32_t rd_ = 0;
  uint32_t wr_ = 0;
  msg_db_t* next_ = nullptr;  // owned: one reference
};

}  // namespace mvx
