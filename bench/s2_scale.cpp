// S2, scale: N options opt0..opt{N-1} that take ints, for N = 10, 100, 1,000 and 10,000, and a
// command line of 64 tokens --optK=V spread evenly over the N names; the cost of parse + store
// against a reused declaration. With N = 10 names repeat, so every option keeps a list of ints
// (an occurrence appends) in every library.
#include "common.hpp"
#include "floor.hpp"

#include <quill/argot.hpp>

#if ARGOT_BENCH_HAVE_GETOPT_LONG
#include <getopt.h>
#endif
#if ARGOT_BENCH_HAVE_CLI11
#include <CLI/CLI.hpp>
#endif
#if ARGOT_BENCH_HAVE_CXXOPTS
#include <cxxopts.hpp>
#endif

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

namespace po = quill::argot;

// Times the parsing of 64 --optK=V tokens against growing numbers of declared options. An s2_case
// holds the names, tokens and expected lists for one N, and case_for shares it among the
// libraries, so they parse identical input. Each benchmark function declares its options once,
// verifies a run with s2_case::check and only then measures repeated runs; a wrong result ends it
// untimed. main registers the functions for each N.
constexpr int token_count = 64;
const int option_counts[] = {10, 100, 1000, 10000};

// s2_case: the option names, the command line and the lists each option must end up with.
struct s2_case {
    // Starts with one empty expected list per option, so options that no token names are checked
    // as well. argv points into this object's tokens, so a copy would still refer to the
    // original's strings.
    explicit s2_case(int n) : option_count(n), expected(static_cast<std::size_t>(n)) {
        for (int k = 0; k < n; ++k) {
            names.push_back("opt" + std::to_string(k));
        }
        tokens.emplace_back("prog");
        for (int i = 0; i < token_count; ++i) {
            // The first term spreads the tokens evenly and the second shifts them by half a step.
            // For N = 1000 the shift is 7, giving k = 7, 22 and so on up to 991. For N = 10 it is
            // 0, and tokens 0 to 6 all name opt0. k stays below n for all four option counts.
            const int k = i * n / token_count + n / (2 * token_count);
            // Every token has its own value, from 1 to 2332, so a swapped or misplaced one shows
            // up in check.
            const int value = i * 37 + 1;
            tokens.push_back("--" + names[static_cast<std::size_t>(k)] + "=" +
                             std::to_string(value));
            expected[static_cast<std::size_t>(k)].push_back(value);
        }
        // The pointers are taken only now, since growing tokens could move its strings and leave
        // earlier pointers dangling.
        for (const std::string& token : tokens) {
            argv.push_back(token.c_str());
        }
    }

    int argc() const { return static_cast<int>(argv.size()); }

    // check: the lists read back through `list_of` (null for an option given no value).
    template <class ListOf>
    std::string check(ListOf list_of) const {
        for (int k = 0; k < option_count; ++k) {
            const std::vector<int>* list = list_of(k);
            const std::vector<int>& want = expected[static_cast<std::size_t>(k)];
            // An option without tokens may come back as null or as an empty list. Otherwise the
            // order counts too: for N = 10, opt0 must hold 1, 38, 75, 112, 149, 186, 223.
            if (want.empty() ? list != nullptr && !list->empty()
                             : list == nullptr || *list != want) {
                return "wrong values for " + names[static_cast<std::size_t>(k)];
            }
        }
        return std::string();
    }

    int option_count;
    std::vector<std::string> names;
    std::vector<std::string> tokens;
    std::vector<const char*> argv;
    std::vector<std::vector<int>> expected;
};

const s2_case& case_for(int n) {
    static std::map<int, std::unique_ptr<s2_case>> cases;
    // operator[] adds a null pointer on the first use of n, which marks a case still to be built.
    // Cases live until the program ends, so benchmarks may keep references and views into them.
    std::unique_ptr<s2_case>& c = cases[n];
    if (!c) {
        c = std::make_unique<s2_case>(n);
    }
    return *c;
}

void finish(benchmark::State& state) {
    // Counts tokens, not runs, so the rate is per token at every N.
    state.SetItemsProcessed(state.iterations() * token_count);
}

void argot_parse_store(benchmark::State& state, int n) {
    const s2_case& c = case_for(n);
    po::options_description desc;
    for (const std::string& name : c.names) {
        desc.add_options()(name.c_str(), new po::typed_value<std::vector<int>>(nullptr));
    }
    // The check and the timed runs share this lambda, so the work verified is the work measured.
    auto parse_store = [&](po::variables_map& vm) {
        po::detail::cmdline engine(c.argc(), c.argv.data());
        // Without guessing: otherwise --opt1 would be ambiguous with opt10..opt19, as every
        // option whose name it begins counts.
        engine.style(po::command_line_style::default_style &
                     ~po::command_line_style::allow_guessing);
        engine.set_options_description(desc);
        po::parsed_options parsed(&desc);
        parsed.options = engine.run();
        po::store(parsed, vm);
    };
    if (!bench::produces_right_values(state, [&] {
            po::variables_map vm;
            parse_store(vm);
            return c.check([&](int k) -> const std::vector<int>* {
                const auto i = vm.find(c.names[static_cast<std::size_t>(k)]);
                return i == vm.end() ? nullptr : &i->second.as<std::vector<int>>();
            });
        })) {
        return;
    }
    bench::measure(state, [&] {
        po::variables_map vm;
        parse_store(vm);
        benchmark::DoNotOptimize(vm);
    });
    finish(state);
}

// The interface floor (bench/floor.hpp): the records of the 64 arguments, each name found in a
// hash table of views built with the declaration, and the map of lists of ints. No option
// has a default, which the floor knows from its declaration, so it walks no declarations.
template <bool origins>
void floor_parse_store(benchmark::State& state, int n) {
    namespace fl = bench::interface_floor;
    const s2_case& c = case_for(n);
    std::vector<std::shared_ptr<const void>> semantics;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const std::string& name : c.names) {
        // The size before the push is the position the option is about to get, so optK maps to K.
        // The key is a view into c.names, which the cached case keeps alive.
        index.emplace(name, semantics.size());
        semantics.push_back(std::make_shared<const int>(0));
    }
    auto parse_store = [&](fl::map<origins>& m) {
        std::vector<std::string> args(c.argv.begin() + 1, c.argv.end());
        std::vector<fl::record<origins>> records;
        records.reserve(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string& arg = args[i];
            const std::size_t equals = arg.find('=');
            auto& r = records.emplace_back();
            // For --opt1=260 equals is 6, so the four characters from position 2 give opt1. The
            // lookup result is used unchecked because s2_case makes only tokens with declared
            // names.
            r.string_key = c.names[index.find(std::string_view(arg).substr(2, equals - 2))->second];
            // This comes before the erase, as the view of --opt1 lies in arg itself. i + 1
            // restores the argv index, since args leaves out the program name.
            fl::set_origin(r, quill::argot::option_origin::command_line, i + 1,
                           std::string_view(arg).substr(0, equals));
            arg.erase(0, equals + 1);
            r.value.push_back(std::move(arg));
        }
        for (const auto& r : records) {
            const std::shared_ptr<const void>& semantic =
                semantics[index.find(r.string_key)->second];
            // Repeated names reach the same entry; only the first occurrence finds its value empty
            // and creates the list.
            auto& e = m.try_emplace(r.string_key).first->second;
            const bool first = !e.value.has_value();
            if (first) {
                e.value = std::vector<int>();
                fl::first_value(e, r, semantic);
            }
            const std::string& token = r.value.front();
            int value = 0;
            std::from_chars(token.data(), token.data() + token.size(), value);
            // The cast is to a reference so that push_back reaches the stored list and not a copy.
            std::any_cast<std::vector<int>&>(e.value).push_back(value);
        }
    };
    if (!bench::produces_right_values(state, [&] {
            fl::map<origins> m;
            parse_store(m);
            return c.check([&](int k) -> const std::vector<int>* {
                const auto i = m.find(c.names[static_cast<std::size_t>(k)]);
                return i == m.end() ? nullptr : std::any_cast<std::vector<int>>(&i->second.value);
            });
        })) {
        return;
    }
    bench::measure(state, [&] {
        fl::map<origins> m;
        parse_store(m);
        benchmark::DoNotOptimize(m);
    });
    finish(state);
}

#if ARGOT_BENCH_HAVE_GETOPT_LONG
void getopt_long_parse_store(benchmark::State& state, int n) {
    const s2_case& c = case_for(n);
    std::vector<option> table;
    for (const std::string& name : c.names) {
        // All entries have code 0 and no flag pointer, so a match returns 0 and index tells which
        // option it was. An exact name wins over a longer one, so --opt1 is not ambiguous with
        // opt10.
        table.push_back({name.c_str(), required_argument, nullptr, 0});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::vector<int>> values(static_cast<std::size_t>(n));
    std::vector<int> given;
    auto parse_store = [&] {
        // Only the lists the previous run filled are emptied, so the reset costs O(tokens).
        for (const int k : given) {
            values[static_cast<std::size_t>(k)].clear();
        }
        given.clear();
        std::vector<char*> args(c.argv.size() + 1, nullptr);
        for (std::size_t i = 0; i < c.argv.size(); ++i) {
            args[i] = const_cast<char*>(c.argv[i]);
        }
        optind = 0;
        opterr = 0;
        int index = -1;
        while (getopt_long(c.argc(), args.data(), "", table.data(), &index) == 0) {
            int value = 0;
            const char* end = optarg + std::strlen(optarg);
            if (std::from_chars(optarg, end, value).ptr != end) {
                return false;
            }
            values[static_cast<std::size_t>(index)].push_back(value);
            given.push_back(index);
        }
        // A leftover positional would keep optind below argc and count as a failed parse.
        return optind == c.argc();
    };
    if (!bench::produces_right_values(state, [&] {
            if (!parse_store()) {
                return std::string("parse failed");
            }
            return c.check([&](int k) { return &values[static_cast<std::size_t>(k)]; });
        })) {
        return;
    }
    bench::measure(state, [&] { benchmark::DoNotOptimize(parse_store()); });
    finish(state);
}
#endif

#if ARGOT_BENCH_HAVE_CLI11
void cli11_parse_store(benchmark::State& state, int n) {
    const s2_case& c = case_for(n);
    CLI::App app("S2");
    // Sized once up front, because app keeps references to the elements and resizing could move
    // them.
    std::vector<std::vector<int>> values(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // allow_extra_args(false) makes each occurrence take one value; a vector option could
        // otherwise also take the words after it.
        app.add_option("--" + c.names[static_cast<std::size_t>(k)],
                       values[static_cast<std::size_t>(k)])
            ->allow_extra_args(false);
    }
    auto parse_store = [&] {
        // Emptied for the check, so what it sees comes from this parse; the timed lambda calls
        // app.parse alone.
        for (std::vector<int>& list : values) {
            list.clear();
        }
        app.parse(c.argc(), c.argv.data());
    };
    if (!bench::produces_right_values(state, [&] {
            parse_store();
            return c.check([&](int k) { return &values[static_cast<std::size_t>(k)]; });
        })) {
        return;
    }
    bench::measure(state, [&] {
        app.parse(c.argc(), c.argv.data());
        benchmark::DoNotOptimize(values.data());
    });
    finish(state);
}
#endif

#if ARGOT_BENCH_HAVE_CXXOPTS
void cxxopts_parse_store(benchmark::State& state, int n) {
    const s2_case& c = case_for(n);
    cxxopts::Options options("s2", "S2");
    for (const std::string& name : c.names) {
        options.add_options()(name, "", cxxopts::value<std::vector<int>>());
    }
    if (!bench::produces_right_values(state, [&] {
            // Each parse returns its own ParseResult holding the lists, so nothing needs resetting
            // between runs.
            const cxxopts::ParseResult result = options.parse(c.argc(), c.argv.data());
            return c.check([&](int k) -> const std::vector<int>* {
                const std::string& name = c.names[static_cast<std::size_t>(k)];
                return result.count(name) == 0 ? nullptr : &result[name].as<std::vector<int>>();
            });
        })) {
        return;
    }
    bench::measure(state, [&] {
        cxxopts::ParseResult result = options.parse(c.argc(), c.argv.data());
        benchmark::DoNotOptimize(result);
    });
    finish(state);
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    for (const int n : option_counts) {
        // Names come out as S2_N10/argot; the slash lets a filter on S2_N10/ leave out S2_N100 and
        // the larger sizes.
        const std::string scenario = "S2_N" + std::to_string(n) + "/";
        benchmark::RegisterBenchmark((scenario + "argot").c_str(), argot_parse_store, n);
        benchmark::RegisterBenchmark((scenario + "floor").c_str(), floor_parse_store<true>, n);
        benchmark::RegisterBenchmark((scenario + "floor_no_origins").c_str(),
                                     floor_parse_store<false>, n);
#if ARGOT_BENCH_HAVE_GETOPT_LONG
        benchmark::RegisterBenchmark((scenario + "getopt_long").c_str(), getopt_long_parse_store,
                                     n);
#endif
#if ARGOT_BENCH_HAVE_CLI11
        benchmark::RegisterBenchmark((scenario + "cli11").c_str(), cli11_parse_store, n);
#endif
#if ARGOT_BENCH_HAVE_CXXOPTS
        benchmark::RegisterBenchmark((scenario + "cxxopts").c_str(), cxxopts_parse_store, n);
#endif
    }
    return bench::run_benchmarks(argc, argv);
}
