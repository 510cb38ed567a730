// Counting replacements of the global operator new and delete, and of the C allocation
// functions, linked into every benchmark program (never into the library). The dynamic linker
// binds the library's, libstdc++'s and the peers' calls to these, so that every heap allocation
// of the benchmark thread is counted once, whether it comes from new or from malloc (inih and
// iconv are C). They hand the work to glibc's own allocator, so nothing else changes.
#include "allocations.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

// Per thread, so that counting needs no atomic operation and the benchmark thread sees only
// what it allocated itself.
thread_local bench::allocation_totals totals;

void count(std::size_t size) {
    ++totals.count;
    totals.bytes += size;
}

void* allocate(std::size_t size) {
    count(size);
    for (;;) {
        if (void* p = __libc_malloc(size == 0 ? 1 : size)) {
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    count(size);
    for (;;) {
        if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

}  // namespace

bench::allocation_totals bench::allocations_so_far() {
    return totals;
}

extern "C" {

void* malloc(std::size_t size) noexcept {
    count(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept {
    count(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    count(size);
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    count(size);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}

void free(void* p) noexcept {
    __libc_free(p);
}

}  // extern "C"

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocate_aligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocate_aligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    __libc_free(p);
}

void operator delete[](void* p) noexcept {
    __libc_free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}

void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
