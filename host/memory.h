// host/memory.h: large areas of memory that the system may back with huge pages.
//
// Invariants:
// - An area is address space only until it is touched; each page is zero when first touched.
// - An area lives until the process ends.
#pragma once

#include <cstddef>

// Reserves bytes of address space, aligned to the huge page size and marked as wanting huge
// pages. nullptr when the system refuses the reservation.
void* reserve_huge_area(size_t bytes);
