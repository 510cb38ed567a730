// Help: printing the description of 1,000 options whose help texts wrap over several lines,
// against CLI11 and cxxopts formatting the same declarations.
#include "common.hpp"

#include <quill/argot.hpp>

#if ARGOT_BENCH_HAVE_CLI11
#include <CLI/CLI.hpp>
#endif
#if ARGOT_BENCH_HAVE_CXXOPTS
#include <cxxopts.hpp>
#endif

#include <sstream>
#include <string>
#include <vector>

namespace {

namespace po = quill::argot;

// Every benchmark here declares the same thousand options. The index alone decides whether an
// option takes a value and how long its help text is, so the libraries format equal work.
constexpr int option_count = 1000;

// help_options: names and help texts of 120 to 200 characters; every other option takes an int.
struct help_options {
    help_options() {
        const char* const words[] = {"sets",   "the",     "limit",  "of",       "parallel",
                                     "jobs",   "that",    "write",  "outputs",  "when",
                                     "inputs", "change",  "and",    "reports",  "progress",
                                     "to",     "console", "before", "retrying", "failed"};
        for (int i = 0; i < option_count; ++i) {
            names.push_back("option-" + std::to_string(i));
            std::string text = "Option " + std::to_string(i) + ":";
            // The limit is a minimum, tested before each word is added. Option 7 has 7 % 5 = 2, so
            // words are added until the text holds at least 160 characters, and the last one may
            // run past that.
            for (int w = 0; text.size() < 120u + static_cast<unsigned>(i % 5) * 20; ++w) {
                text += " ";
                // Stepping by 3 through 20 words visits all of them before one repeats, and i * 7
                // shifts the start. Option 1 begins at index 7 and reads "write inputs reports".
                text += words[(i * 7 + w * 3) % 20];
            }
            texts.push_back(text + ".");
        }
    }

    bool takes_value(int i) const { return i % 2 == 0; }

    // check: every name and every word of its help text appear in declaration order.
    std::string check(const std::string& help) const {
        // The position is carried from match to match and never reset, so each name and word must
        // be found at or after the one before it.
        std::size_t at = 0;
        for (int i = 0; i < option_count; ++i) {
            at = help.find("--" + names[static_cast<std::size_t>(i)], at);
            if (at == std::string::npos) {
                return "missing " + names[static_cast<std::size_t>(i)];
            }
            // Splitting at white space lets the check ignore where a library breaks lines and how
            // far it indents them.
            std::istringstream words(texts[static_cast<std::size_t>(i)]);
            for (std::string word; words >> word;) {
                at = help.find(word, at);
                if (at == std::string::npos) {
                    return "missing help text of " + names[static_cast<std::size_t>(i)];
                }
            }
        }
        return std::string();
    }

    std::vector<std::string> names;
    std::vector<std::string> texts;
};

const help_options& options() {
    // Built on the first call and shared afterwards, so generating the texts is not part of a
    // timed loop.
    static const help_options o;
    return o;
}

// Calls print once for the check and then once per timed iteration. It must therefore give the
// same complete text each time and leave the declarations unchanged.
template <class Print>
void print_help(benchmark::State& state, Print print) {
    if (!bench::produces_right_values(state, [&] { return options().check(print()); })) {
        return;
    }
    // Building and destroying the returned string counts towards the time and the allocations of
    // an iteration.
    bench::measure(state, [&] {
        const std::string help = print();
        benchmark::DoNotOptimize(help.data());
    });
}

// The options are declared before print_help is called, so only the formatting is timed.
void argot_help(benchmark::State& state) {
    const help_options& o = options();
    po::options_description desc("Options");
    for (int i = 0; i < option_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (o.takes_value(i)) {
            // The target is null because nothing is parsed here; the option only has to be shown
            // as one that takes an int.
            desc.add_options()(o.names[k].c_str(), new po::typed_value<int>(nullptr),
                               o.texts[k].c_str());
        } else {
            desc.add_options()(o.names[k].c_str(), o.texts[k].c_str());
        }
    }
    print_help(state, [&desc] {
        // A new stream for each run keeps earlier output out of the result; its cost is part of
        // the measurement.
        std::ostringstream out;
        out << desc;
        return out.str();
    });
}

#if ARGOT_BENCH_HAVE_CLI11
void cli11_help(benchmark::State& state) {
    const help_options& o = options();
    CLI::App app("Options");
    // One variable can serve all the value options, since the app only prints its help and never
    // parses.
    int value = 0;
    for (int i = 0; i < option_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (o.takes_value(i)) {
            app.add_option("--" + o.names[k], value, o.texts[k]);
        } else {
            app.add_flag("--" + o.names[k], o.texts[k]);
        }
    }
    print_help(state, [&app] { return app.help(); });
}
#endif

#if ARGOT_BENCH_HAVE_CXXOPTS
void cxxopts_help(benchmark::State& state) {
    const help_options& o = options();
    cxxopts::Options cxx("help", "Options");
    for (int i = 0; i < option_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (o.takes_value(i)) {
            cxx.add_options()(o.names[k], o.texts[k], cxxopts::value<int>());
        } else {
            cxx.add_options()(o.names[k], o.texts[k]);
        }
    }
    print_help(state, [&cxx] { return cxx.help(); });
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    // Registration has to come before run_benchmarks, which runs what is registered by then.
    benchmark::RegisterBenchmark("Help/argot", argot_help);
#if ARGOT_BENCH_HAVE_CLI11
    benchmark::RegisterBenchmark("Help/cli11", cli11_help);
#endif
#if ARGOT_BENCH_HAVE_CXXOPTS
    benchmark::RegisterBenchmark("Help/cxxopts", cxxopts_help);
#endif
    return bench::run_benchmarks(argc, argv);
}
