#pragma once

// Counted references of the transport and base frameworks.
//
// Objects that are shared between the transport and its users (sockets, socket contexts, sinks,
// message buffers) carry their own reference count. new_instance() hands out an object holding one
// reference; whoever keeps a pointer calls add_ref(), and release() drops a reference, deleting
// the object when the count reaches zero.
//
//   class MySink : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
//    public:
//     long add_ref() override { return increment(); }
//     long release() override { return decrement(); }
//     long ref_count() const override { return get_count(); }
//     ...
//   };
//
//   mvx::ref_ptr<MySink> sink = mvx::ref_ptr<MySink>::adopt(new MySink());  // takes the first reference
//
// Counts change atomically, so a reference may be dropped on any thread; the objects themselves are
// used on the main thread only.

#include <atomic>
#include <cstdint>
#include <utility>

namespace mvx {

// The lock policy of ref_count_t: counts are atomic, so no lock is taken around them.
struct null_lock {};

// What every counted object of the transport answers.
class ref_count_it {
 public:
  virtual long add_ref() = 0;
  // Drops one reference; the object deletes itself when the count reaches zero. Answers the new count.
  virtual long release() = 0;
  virtual long ref_count() const = 0;

 protected:
  virtual ~ref_count_it() = default;
};

// A reusable reference count that starts at one. The deriving class forwards its ref_count_it
// operations to increment(), decrement() and get_count(). When decrement() brings the count to
// zero, on_self_destroy() runs, which deletes the object unless overridden.
template <class Lock = null_lock>
class ref_count_t {
 public:
  ref_count_t() = default;
  ref_count_t(const ref_count_t&) = delete;
  ref_count_t& operator=(const ref_count_t&) = delete;

  long increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  long decrement() {
    long left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) on_self_destroy();
    return left;
  }
  long get_count() const { return count_.load(std::memory_order_acquire); }

 protected:
  virtual ~ref_count_t() = default;
  virtual void on_self_destroy() { delete this; }

 private:
  std::atomic<long> count_{1};
};

// Holds one reference to a counted object (anything with add_ref() and release()).
template <class T>
class ref_ptr {
 public:
  ref_ptr() = default;
  ref_ptr(std::nullptr_t) {}
  // Takes an additional reference to p.
  explicit ref_ptr(T* p) : p_(p) {
    if (p_) p_->add_ref();
  }
  // Takes over a reference the caller already owns (the one new_instance() hands out).
  static ref_ptr adopt(T* p) {
    ref_ptr r;
    r.p_ = p;
    return r;
  }
  ref_ptr(const ref_ptr& o) : ref_ptr(o.p_) {}
  ref_ptr(ref_ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  ref_ptr(const ref_ptr<U>& o) : ref_ptr(o.get()) {}
  ref_ptr& operator=(ref_ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ref_ptr() { reset(); }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }
  // Gives up the reference without releasing it.
  T* detach() { return std::exchange(p_, nullptr); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const ref_ptr& a, const ref_ptr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace mvx
