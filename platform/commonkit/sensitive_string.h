#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace Kit {

namespace detail {

// Overwrites memory in a way the optimiser may not drop, even when the memory is freed right after.
inline void wipeBytes(void* p, size_t n) {
  if (!p || n == 0) return;
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
  while (n--) *bytes++ = 0;
}

// An allocator that wipes every block before giving it back, so a secret leaves no copy behind when
// the string that holds it grows or shrinks.
template <typename T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() noexcept = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, size_t n) noexcept {
    wipeBytes(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace detail

// The common framework's string for passwords, tokens, access keys and cipher keys handed to and
// received from the engine. It differs from CStringT in two ways that matter:
//   - it wipes its characters when it is destroyed, cleared, assigned over or moved from;
//   - it never streams its text: `log << secret` writes "******", so a secret that slips into a log
//     line stays hidden. Code that needs the characters asks for them by name (view(), c_str(),
//     copyText()), which makes every such place easy to find.
//
//   Kit::CSensitiveString password = userInput;          // implicit from text
//   api->LoginWithEmail(email, password, remember);
//   LOG_INFO_LINE << "password = " << password;          // writes "password = ******"
template <typename T>
class CSensitiveStringT {
 public:
  using Storage = std::basic_string<T, std::char_traits<T>, detail::WipingAllocator<T>>;

  CSensitiveStringT() = default;
  CSensitiveStringT(const T* text) : s_(text ? text : emptyText()) {}
  CSensitiveStringT(const T* text, size_t length) : s_(text ? text : emptyText(), text ? length : 0) {}
  CSensitiveStringT(std::basic_string_view<T> text) : s_(text.data(), text.size()) {}
  CSensitiveStringT(const std::basic_string<T>& text) : s_(text.data(), text.size()) {}

  CSensitiveStringT(const CSensitiveStringT& other) = default;
  CSensitiveStringT(CSensitiveStringT&& other) noexcept : s_(std::move(other.s_)) { other.wipe(); }
  CSensitiveStringT& operator=(const CSensitiveStringT& other) {
    if (this != &other) {
      wipe();
      s_ = other.s_;
    }
    return *this;
  }
  CSensitiveStringT& operator=(CSensitiveStringT&& other) noexcept {
    if (this != &other) {
      wipe();
      s_ = std::move(other.s_);
      other.wipe();
    }
    return *this;
  }
  ~CSensitiveStringT() { wipe(); }

  bool empty() const { return s_.empty(); }
  size_t size() const { return s_.size(); }
  size_t length() const { return s_.size(); }
  const T* c_str() const { return s_.c_str(); }
  const T* data() const { return s_.data(); }
  std::basic_string_view<T> view() const { return {s_.data(), s_.size()}; }
  // A plain copy of the characters, for the few places (a protocol field, a cipher) that need one.
  // The copy is not wiped: keep it short-lived.
  std::basic_string<T> copyText() const { return std::basic_string<T>(s_.data(), s_.size()); }

  void clear() { wipe(); }
  void assign(const T* text, size_t length) {
    wipe();
    s_.assign(text ? text : emptyText(), text ? length : 0);
  }

  friend bool operator==(const CSensitiveStringT& a, const CSensitiveStringT& b) { return a.view() == b.view(); }
  friend bool operator==(const CSensitiveStringT& a, std::basic_string_view<T> b) { return a.view() == b; }

  // Streams the masked form only; the characters never reach a stream.
  friend std::basic_ostream<T>& operator<<(std::basic_ostream<T>& out, const CSensitiveStringT&) {
    const char* masked = "******";
    for (const char* c = masked; *c; ++c) out << static_cast<T>(*c);
    return out;
  }

 private:
  static const T* emptyText() {
    static const T nothing[1] = {};
    return nothing;
  }
  // Zeroes every character the string can hold (the inline buffer included), then empties it.
  void wipe() noexcept {
    detail::wipeBytes(s_.data(), (s_.capacity() + 1) * sizeof(T));
    s_.clear();
  }

  Storage s_;
};

using CSensitiveString = CSensitiveStringT<char>;

}  // namespace Kit
