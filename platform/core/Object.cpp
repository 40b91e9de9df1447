#include "platform/core/Object.h"

#include <mutex>
#include <vector>

namespace ls::detail {
namespace {
// Blocks of one size class (a Life with its counts is 24 bytes); anything larger, and every block
// in the sanitizer build (so that a use after the end is still caught), comes from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kBlock = 32;
constexpr std::size_t kBlocksPerSlab = 1024;

struct Pool {
  std::mutex mutex;  // a Ref may be dropped on another thread
  std::vector<void*> free;
  std::vector<std::unique_ptr<std::byte[]>> slabs;
};
Pool& pool() {
  static Pool* p = new Pool;  // never freed: Refs may outlive static destruction order
  return *p;
}
}  // namespace

void* allocateLifeBlock(std::size_t size) {
  if (!kPooled || size > kBlock) return ::operator new(size);
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (p.free.empty()) {
    p.slabs.push_back(std::make_unique<std::byte[]>(kBlock * kBlocksPerSlab));
    std::byte* base = p.slabs.back().get();
    for (std::size_t i = kBlocksPerSlab; i-- > 0;) p.free.push_back(base + i * kBlock);
  }
  void* out = p.free.back();
  p.free.pop_back();
  return out;
}

void freeLifeBlock(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (!kPooled || size > kBlock) {
    ::operator delete(ptr);
    return;
  }
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  p.free.push_back(ptr);
}

}  // namespace ls::detail
