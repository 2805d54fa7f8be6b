// The allocator of the variable list's storage. Small lists take ordinary
// heap memory. Storage of 2 MB or more is aligned to 2 MB and, on Linux,
// advised for huge pages: one page fault per 2 MB instead of one per 4 KB,
// and fewer TLB misses for the parser that runs beside it. With 100,000
// variables this is the difference between 1.15 and 1.08 times the time of
// Expat alone (see bench/README.md).
#ifndef PIDEFGEN_MODEL_LIST_ALLOCATOR_H
#define PIDEFGEN_MODEL_LIST_ALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

template <class T>
struct list_allocator {
  using value_type = T;
  static constexpr size_t huge_page_size = size_t{1} << 21;

  list_allocator() = default;
  template <class U>
  list_allocator(const list_allocator<U> &) {}

  T *allocate(size_t count) {
    if (count > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    size_t bytes = count * sizeof(T);
    void *memory = nullptr;
#ifdef __linux__
    if (bytes >= huge_page_size) {
      bytes = (bytes + huge_page_size - 1) / huge_page_size * huge_page_size;
      if (posix_memalign(&memory, huge_page_size, bytes) != 0) throw std::bad_alloc();
      // Only a hint; where huge pages are off it changes nothing.
      madvise(memory, bytes, MADV_HUGEPAGE);
      return static_cast<T *>(memory);
    }
#endif
    memory = std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T *>(memory);
  }

  void deallocate(T *memory, size_t) { std::free(memory); }
};

template <class T, class U>
bool operator==(const list_allocator<T> &, const list_allocator<U> &) { return true; }
template <class T, class U>
bool operator!=(const list_allocator<T> &, const list_allocator<U> &) { return false; }

#endif
