#pragma once
// Blocks of one size handed out from slabs and taken back into a free list. A scene makes and
// drops thousands of objects of a few sizes, and a scene of the same size usually comes next, so
// slabs are never given back. Blocks may start on cache lines, so that what is read together of
// an object shares as few lines as its layout allows. The sanitizer build takes every block from
// the heap instead, so that a use after the end is still caught there.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace ls::detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSlabsPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSlabsPooled = false;
#else
inline constexpr bool kSlabsPooled = true;
#endif
#else
inline constexpr bool kSlabsPooled = true;
#endif

// The pool's lock. Blocks are taken and given back thousands of times a scene, almost always on
// one thread: uncontended, this costs one exchange to take and a store to give back, where a
// mutex costs a call and two atomic operations. A thread that finds it held yields until it is free.
class SpinLock {
 public:
  void lock() noexcept {
    while (flag_.test_and_set(std::memory_order_acquire))
      while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class SlabPool {
 public:
  // Blocks of `blockSize` bytes (rounded up to `align`, at least the fundamental alignment, a power
  // of two), `perSlab` to a slab, each starting at a multiple of `align`.
  SlabPool(std::size_t blockSize, std::size_t perSlab, std::size_t align = alignof(std::max_align_t))
      : align_(align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align),
        block_((blockSize + align_ - 1) / align_ * align_),
        perSlab_(perSlab) {}

  void* take() {
    if (!kSlabsPooled) return ::operator new(block_);
    std::lock_guard lock(mutex_);  // a block may be given back on another thread
    if (free_.empty()) {
      slabs_.push_back(std::make_unique<std::byte[]>(block_ * perSlab_ + align_));
      std::byte* base = slabs_.back().get();
      base += (align_ - reinterpret_cast<std::uintptr_t>(base) % align_) % align_;
      // Handed out front to back, so blocks taken one after another sit side by side.
      for (std::size_t i = perSlab_; i-- > 0;) free_.push_back(base + i * block_);
    }
    void* out = free_.back();
    free_.pop_back();
    return out;
  }

  void give(void* p) noexcept {
    if (!p) return;
    if (!kSlabsPooled) {
      ::operator delete(p);
      return;
    }
    std::lock_guard lock(mutex_);
    free_.push_back(p);
  }

 private:
  std::size_t align_, block_, perSlab_;
  SpinLock mutex_;
  std::vector<void*> free_;
  std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

}  // namespace ls::detail
