#include "platform/core/Object.h"

#include "platform/core/SlabPool.h"

namespace ls::detail {
namespace {
// A Life with its counts is 24 bytes; anything larger comes from the heap.
constexpr std::size_t kBlock = 32;

SlabPool& pool() {
  static SlabPool* p = new SlabPool(kBlock, 1024);  // never freed: Refs may outlive static destruction order
  return *p;
}
}  // namespace

void* allocateLifeBlock(std::size_t size) { return size > kBlock ? ::operator new(size) : pool().take(); }

void freeLifeBlock(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size > kBlock)
    ::operator delete(ptr);
  else
    pool().give(ptr);
}

}  // namespace ls::detail
