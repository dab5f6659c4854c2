// The allocation counter of support/read_checks.h (which also holds what needs GoogleTest).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_count{0};
std::atomic<std::uint64_t> g_failAt{0}; // the count at which an allocation fails; 0: none

} // namespace

namespace mmg::test {

std::uint64_t AllocationCount() {
    return g_count.load(std::memory_order_relaxed);
}

void FailAllocation(std::uint64_t n) {
    g_failAt.store(n == 0 ? 0 : AllocationCount() + n, std::memory_order_relaxed);
}

} // namespace mmg::test

// The other forms of operator new and delete in the standard library come down to these.
void* operator new(std::size_t size) {
    const std::uint64_t n = g_count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n == g_failAt.load(std::memory_order_relaxed)) {
        g_failAt.store(0, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

// The sanitizers' runtime brings its own no-throw new, whose memory the delete above could not
// free (std::stable_partition's buffer comes from it): these come down to the counting ones too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
