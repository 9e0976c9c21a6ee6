#pragma once
#include <cstddef>

// What the process holds: the bytes its heap has handed out and not taken
// back (the sanitizer's allocator under AddressSanitizer, else the C
// library's), and its resident set.
namespace MemoryUse {
size_t heapInUse();
size_t residentBytes();
}
