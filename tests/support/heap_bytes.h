// The bytes the heap holds now, for tests that repeat a sequence and check that the heap stays as they
// found it: the sanitizer's count under AddressSanitizer (whose allocator malloc's statistics do not
// see), else malloc's.
#pragma once

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its allocator holds (its header comes with Clang only).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

inline size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
