// S1, a typical command line: (a) declare + parse + read, (b) parse + read against a reused
// declaration, for argot and every peer that was found at build time.
#include "common.hpp"
#include "s1/s1.hpp"

#include <string>
#include <vector>

namespace {

// Registers up to two benchmarks for each library: S1a declares and parses from scratch, S1b
// parses with a declaration made beforehand. Each first checks its result against s1_expected and
// times nothing if it is wrong. The list of libraries leaves out optional peers that the build did
// not find, and main registers everything before running.
std::vector<const s1_library*> libraries() {
    std::vector<const s1_library*> found = {&s1_argot(), &s1_argot_front_end(), &s1_floor(),
                                            &s1_floor_no_origins()};
#if ARGOT_BENCH_HAVE_GETOPT_LONG
    found.push_back(&s1_getopt_long());
#endif
#if ARGOT_BENCH_HAVE_CLI11
    found.push_back(&s1_cli11());
#endif
#if ARGOT_BENCH_HAVE_CXXOPTS
    found.push_back(&s1_cxxopts());
#endif
#if ARGOT_BENCH_HAVE_GFLAGS
    found.push_back(&s1_gflags());
#endif
    return found;
}

// An empty string means success; other text is the failure message.
std::string compare(const s1_values& values) {
    return values == s1_expected() ? std::string() : std::string("wrong values");
}

void declare_and_parse(benchmark::State& state, const s1_library* library) {
    const std::vector<const char*>& args = library->arguments();
    const int argc = static_cast<int>(args.size());
    if (!bench::produces_right_values(
            state, [&] { return compare(library->declare_and_parse(argc, args.data())); })) {
        return;
    }
    bench::measure(state, [&] {
        s1_values values = library->declare_and_parse(argc, args.data());
        benchmark::DoNotOptimize(values);
    });
}

void parse_with_reused_declaration(benchmark::State& state, const s1_library* library) {
    const std::vector<const char*>& args = library->arguments();
    const int argc = static_cast<int>(args.size());
    // Made outside the measured lambda, so the timing excludes the declaration.
    const auto parser = library->make_parser();
    // Twice, since a reused declaration must give the same values on every run.
    if (!bench::produces_right_values(state, [&] {
            // The first result is compared before the second parse, which may overwrite the same
            // object.
            const std::string first = compare(parser->parse(argc, args.data()));
            return first.empty() ? compare(parser->parse(argc, args.data())) : first;
        })) {
        return;
    }
    bench::measure(state, [&] {
        const s1_values& values = parser->parse(argc, args.data());
        // The values outlive the iteration, so their address is exposed and memory clobbered to
        // keep the compiler from dropping the writes.
        benchmark::DoNotOptimize(&values);
        benchmark::ClobberMemory();
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    for (const s1_library* library : libraries()) {
        // A library with static declarations has nothing to time here, so it gets S1b alone.
        if (library->declare_and_parse != nullptr) {
            benchmark::RegisterBenchmark(("S1a/" + std::string(library->name)).c_str(),
                                         declare_and_parse, library);
        }
        benchmark::RegisterBenchmark(("S1b/" + std::string(library->name)).c_str(),
                                     parse_with_reused_declaration, library);
    }
    return bench::run_benchmarks(argc, argv);
}
