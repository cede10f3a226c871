// host/memory.cpp: reserving areas that the system may back with huge pages.
//
// Touching fresh memory page by page costs a fault for every 4 KiB, and on a virtual machine
// such faults dominate the time a program takes to fill a few megabytes. With transparent huge
// pages one fault maps 2 MiB. The area is reserved without committing it (MAP_NORESERVE), so
// only what is touched counts against the system.

#include "host/memory.h"

#include <sys/mman.h>

#include <cstdint>

static constexpr size_t HUGE_PAGE_SIZE = size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
#define VORAL_HEAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORAL_HEAP_CHECKED 1
#endif
#endif

void* reserve_huge_area(size_t bytes) {
#ifdef VORAL_HEAP_CHECKED
  // Under AddressSanitizer the callers fall back to malloc, whose blocks it checks and whose
  // contents its leak checker scans; it does not look inside an area mapped here.
  (void)bytes;
  return nullptr;
#endif
  size_t length = bytes + HUGE_PAGE_SIZE;  // room to align the start
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    return nullptr;
  }
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (start + HUGE_PAGE_SIZE - 1) & ~(uintptr_t{HUGE_PAGE_SIZE} - 1);
  // Only a hint: without huge pages the area still works, page by page.
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}
