// The heap allocations of the calling thread, as counted by the replacements of operator new
// and malloc in allocations.cpp, which every benchmark program links.
#ifndef ARGOT_BENCH_ALLOCATIONS_HPP
#define ARGOT_BENCH_ALLOCATIONS_HPP

#include <cstdint>

namespace bench {

struct allocation_totals {
    std::uint64_t count = 0;  // allocations, a realloc counted as one
    std::uint64_t bytes = 0;  // bytes asked for
};

// allocations_so_far: what the calling thread has allocated since it started.
allocation_totals allocations_so_far();

}  // namespace bench

#endif
