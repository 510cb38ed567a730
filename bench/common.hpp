// Helpers shared by the benchmark programs: the correctness gate that every benchmark passes
// before it is timed, and the main() that registers the benchmarks a program builds.
#ifndef ARGOT_BENCH_COMMON_HPP
#define ARGOT_BENCH_COMMON_HPP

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
