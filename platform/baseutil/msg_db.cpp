/*
 * Fills, reads and links reference-counted byte blocks. Writing touches one block, while reading
 * walks next_ from the block it is called on and moves the read positions as it goes. A block owns
 * one reference to its successor, so dropping the last reference to the head takes down the chain
 * up to the first block that somebody else still holds.
 */
#include "platform/baseutil/msg_db.h"

#include <cstring>
#include <new>

namespace mvx {

msg_db_t* msg_db_t::new_instance(uint32_t capacity) {
  if (capacity == 0 || capacity > kMaxBlockSize) return nullptr;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[capacity]);
  if (!data) return nullptr;
  return new (std::nothrow) msg_db_t(capacity, std::move(data));
}

msg_db_t::msg_db_t(uint32_t capacity, std::unique_ptr<uint8_t[]> data) : data_(std::move(data)), capacity_(capacity) {}

msg_db_t::~msg_db_t() {
  // Release the chain iteratively so a long chain cannot exhaust the stack.
  msg_db_t* next = next_;
  next_ = nullptr;
  while (next) {
    msg_db_t* after = nullptr;
    // Only this chain holds the block, so its successor is taken over before release() deletes it.
    // A shared block keeps its successors, and the walk ends there.
    if (next->ref_count() == 1) {
      after = next->next_;
      next->next_ = nullptr;
    }
    next->release();
    next = after;
  }
}

int msg_db_t::write(const void* data, uint32_t size) {
  if (size == 0) return 0;
  if (!data || size > space()) return -1;
  std::memcpy(data_.get() + wr_, data, size);
  wr_ += size;
  return 0;
}

uint32_t msg_db_t::total_length() const {
  uint64_t total = 0;
  for (const msg_db_t* b = this; b; b = b->next_) total += b->length();
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

int msg_db_t::read(void* out, uint32_t size) {
  if (size == 0) return 0;
  if (!out) return -1;
  // Counting first keeps a failed read from consuming anything. With 3 and 5 bytes unread, a read
  // of 6 takes 3 and 3 and leaves 2.
  uint64_t available = 0;
  for (const msg_db_t* b = this; b && available < size; b = b->next_) available += b->length();
  if (available < size) return -1;
  auto* dst = static_cast<uint8_t*>(out);
  for (msg_db_t* b = this; b && size > 0; b = b->next_) {
    uint32_t n = std::min(size, b->length());
    std::memcpy(dst, b->rd_ptr(), n);
    b->rd_ += n;
    dst += n;
    size -= n;
  }
  return 0;
}

void msg_db_t::append(msg_db_t* block) {
  if (!block || block == this) return;
  msg_db_t* tail = this;
  while (tail->next_) tail = tail->next_;
  tail->next_ = block;
}

}  // namespace mvx
