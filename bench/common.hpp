// Helpers shared by the benchmark programs: the correctness gate that every benchmark passes
// before it is timed, the timed loop that also counts heap allocations, and the main() that
// registers the benchmarks a program builds.
#ifndef ARGOT_BENCH_COMMON_HPP
#define ARGOT_BENCH_COMMON_HPP

#include "allocations.hpp"

#include <benchmark/benchmark.h>

#include <exception>
#include <string>

namespace bench {

// produces_right_values: runs `check` once, untimed; it returns an empty text when the library
// produced the right values, otherwise what was wrong. A wrong result or an exception skips
// the benchmark with that text, so that a wrong library is never timed.
template <class Check>
bool produces_right_values(benchmark::State& state, Check check) {
    std::string problem;
    try {
        problem = check();
    } catch (const std::exception& e) {
        problem = std::string("raised: ") + e.what();
    } catch (...) {
        problem = "raised an exception";
    }
    if (problem.empty()) {
        return true;
    }
    state.SkipWithError(problem.c_str());
    return false;
}

// one_iteration: one run of a timed loop's body, never inlined, so that a profile (callgrind)
// shows the exact cost of one iteration as this function's inclusive cost per call.
template <class Body>
[[gnu::noinline]] void one_iteration(Body& body) {
    body();
}

// measure: runs `body` as the timed loop of `state` and reports the heap allocations and
// bytes of one iteration ("allocs", "bytes"), averaged over the loop. The counts are those of
// the whole loop divided by its iterations, so that a library that keeps capacity from run to
// run is credited for it; for the benchmarks here they are the same in every repetition.
template <class Body>
void measure(benchmark::State& state, Body body) {
    const allocation_totals before = allocations_so_far();
    for (auto _ : state) {
        one_iteration(body);
    }
    const allocation_totals after = allocations_so_far();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(after.count - before.count),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(after.bytes - before.bytes),
                                                 benchmark::Counter::kAvgIterations);
}

// run_benchmarks: the body of main() once the program has registered its benchmarks.
inline int run_benchmarks(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

#endif
