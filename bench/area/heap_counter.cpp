/*
 * Replaces the global operator new and delete so that each allocation adds its block's usable size
 * to one atomic counter and each release subtracts it, and HeapBytesInUse reads that counter.
 */
#include "bench/area/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_heapBytes{0};

void* Allocate(size_t size) {
  // A zero-byte request is served as one byte, so every new still returns a distinct block.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  g_heapBytes += static_cast<int64_t>(malloc_usable_size(p));
  return p;
}

void Release(void* p) noexcept {
  if (!p) return;
  g_heapBytes -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

namespace orvane {
int64_t HeapBytesInUse() {
  return g_heapBytes;
}
}  // namespace orvane

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}
