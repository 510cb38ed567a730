// bench/scale: times every public operation of argot at n = 10^3, 10^4, 10^5 (and 10^6 where
// that takes about a second), prints the growth exponent log(t2 / t1) / log(n2 / n1) between
// consecutive sizes and fails, loudly, when an exponent exceeds 1.2: an operation that grows
// faster than n log n does at these sizes. How it measures is said in scale_run.cpp.
#include "scale_run.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using scale::growth;

// What the command line sets: settings goes on to the measuring and table code, while the other
// three steer main alone.
struct options {
    scale::settings settings;
    bool markdown = false;
    bool list = false;
    std::string filter;
};

// main lists, measures and prints the operations in the order this vector holds them.
std::vector<scale::operation> all_operations() {
    std::vector<scale::operation> operations;
    scale::add_declaration_operations(operations);
    scale::add_parser_operations(operations);
    scale::add_store_operations(operations);
    scale::add_generator_operations(operations);
    scale::add_diagnostic_operations(operations);
    return operations;
}

// exponents_text: the exponents of `values`, those that do not count in parentheses.
std::string exponents_text(const growth& g, const std::vector<double>& values,
                           const scale::settings& s) {
    std::string text;
    // The index is also what is_judged is asked about, so the judged and raw lists of a growth
    // must line up pair by pair. Two exponents a and b of which only the first counts come out as
    // "a, (b)".
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string e = scale::format_exponent(values[i]);
        text += (text.empty() ? "" : ", ") + (scale::is_judged(g, i, s) ? e : "(" + e + ")");
    }
    return text.empty() ? "-" : text;
}

// A size without a measured time shows a dash, as an empty exponent list does.
std::string time_text(const std::optional<double>& seconds) {
    return seconds ? scale::format_seconds(*seconds) : "-";
}

// The reference row is tested first because it is never judged; for the others, an empty failure
// text means a pass. print_markdown compares against the word FAIL, so the two must change
// together.
std::string verdict(const growth& g, bool is_reference) {
    return is_reference ? "" : g.failure.empty() ? "ok" : "FAIL";
}

void print_markdown(std::ostream& os, const std::vector<growth>& rows, const scale::settings& s) {
    os << "| operation |";
    for (std::size_t n : scale::sizes) {
        os << " n = " << scale::power_of_ten(n) << " |";
    }
    // The separator needs as many columns as the heading: one for the name, one per size, and
    // three for the exponents, the raw exponents and the verdict.
    os << " exponents | raw | |\n|---|";
    for (std::size_t i = 0; i < scale::sizes.size(); ++i) {
        os << "---:|";
    }
    os << "---|---|---|\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const growth& g = rows[r];
        os << "| " << g.name << " |";
        // The cells stay under their headings only while g.seconds holds one slot for each entry
        // of scale::sizes, measured or not.
        for (const auto& seconds : g.seconds) {
            os << ' ' << time_text(seconds) << " |";
        }
        const std::string v = verdict(g, r == 0);
        os << ' ' << (r == 0 ? "" : exponents_text(g, g.judged, s)) << " | "
           << exponents_text(g, g.raw, s) << " | " << (v == "FAIL" ? "**FAIL**" : v) << " |\n";
    }
}

void print_text(std::ostream& os, const std::vector<growth>& rows, const scale::settings& s) {
    // 9 is the length of the heading "operation", the least width of the first column; starting
    // there keeps the unsigned width - 9 below from wrapping.
    std::size_t width = 9;
    for (const growth& g : rows) {
        width = std::max(width, g.name.size());
    }
    // Right-aligns text: 4 characters in a cell of 11 get 7 spaces. The comparison comes before
    // the subtraction because both are unsigned, and longer text is printed whole.
    auto cell = [&os](const std::string& text, std::size_t w) {
        os << std::string(w > text.size() ? w - text.size() : 0, ' ') << text;
    };
    os << "operation" << std::string(width - 9, ' ');
    for (std::size_t n : scale::sizes) {
        cell(scale::power_of_ten(n), 11);
    }
    os << "  exponents              raw exponents\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const growth& g = rows[r];
        os << g.name << std::string(width - g.name.size(), ' ');
        for (const auto& seconds : g.seconds) {
            cell(time_text(seconds), 11);
        }
        const std::string judged = r == 0 ? "" : exponents_text(g, g.judged, s);
        // Pads the judged exponents to 23 columns, with one space at least; this must agree with
        // the spacing in the heading line.
        os << "  " << judged << std::string(judged.size() < 23 ? 23 - judged.size() : 1, ' ')
           << exponents_text(g, g.raw, s) << "  " << verdict(g, r == 0) << '\n';
    }
}

// report_failures: the loud message naming every failed operation; whether there was one.
bool report_failures(const std::vector<growth>& rows) {
    // The details are collected first, since the headline that precedes them states how many
    // operations failed.
    std::ostringstream message;
    std::size_t failed = 0;
    // Row 0 is the reference, which cannot fail; the total in the headline leaves it out too.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (!rows[r].failure.empty()) {
            ++failed;
            message << "  " << rows[r].name << ": " << rows[r].failure << '\n';
        }
    }
    if (failed == 0) {
        std::cerr << "\nbench/scale: every operation grows at most as n^" << scale::exponent_limit
                  << '\n';
        return false;
    }
    std::cerr << "\n*** bench/scale FAILED: " << failed << " of " << rows.size() - 1
              << " operations grow faster than n^" << scale::exponent_limit
              << " or could not be measured up to "
              << scale::power_of_ten(scale::largest_required_size) << ":\n"
              << message.str();
    return true;
}

const char usage[] =
    "usage: argot_scale [--markdown] [--list] [--filter=REGEX] [--max-n=N] [--cap=SECONDS]\n"
    "                   [--large-budget=SECONDS] [--min-batch=MS] [--min-judged=MS]\n";

// read_options: the options from the arguments; exits on a bad one.
options read_options(int argc, char* argv[]) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value must follow an equals sign in the same argument. For "--max-n=1000" equals is 7,
        // so the name is the first 7 characters and the value starts at index 8; without a sign,
        // substr takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const char* value = equals == std::string::npos ? "" : argv[i] + equals + 1;
        // The two switches compare the whole argument, so "--list=x" matches no branch and ends in
        // the usage text. A repeated option keeps its last value.
        if (arg == "--markdown") {
            o.markdown = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (name == "--filter") {
            o.filter = value;
        } else if (name == "--max-n") {
            o.settings.max_size = std::strtoull(value, nullptr, 10);
        } else if (name == "--cap") {
            o.settings.cap = std::strtod(value, nullptr);
        } else if (name == "--large-budget") {
            o.settings.large_budget = std::strtod(value, nullptr);
        } else if (name == "--min-batch") {
            // Given in milliseconds and stored in seconds: 50 becomes 0.05.
            o.settings.min_batch = std::strtod(value, nullptr) / 1e3;
        } else if (name == "--min-judged") {
            o.settings.min_judged = std::strtod(value, nullptr) / 1e3;
        } else {
            (arg == "--help" ? std::cout : std::cerr) << usage;
            // Asking for help is a success with the text on standard output; an unknown argument
            // exits with 2, distinct from the 1 of a failed operation.
            std::exit(arg == "--help" ? 0 : 2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    const options o = read_options(argc, argv);
    const std::regex filter(o.filter);
    scale::reference ref(o.settings);
    // Reserves row 0 for the reference, which the printers and report_failures expect there.
    std::vector<growth> rows(1);
    for (const scale::operation& op : all_operations()) {
        // The search is not anchored, so a pattern may match anywhere in a name, and a filter left
        // unset matches every name. It narrows --list as well.
        if (!std::regex_search(op.name, filter)) {
            continue;
        }
        if (o.list) {
            std::cout << op.name << '\n';
            continue;
        }
        rows.push_back(scale::measure_growth(op, ref, o.settings));
        // Valid only until the next push_back, which may move the rows.
        const growth& g = rows.back();
        // Progress goes to standard error, flushed per operation, so that standard output carries
        // nothing but the table.
        std::cerr << g.name << ": " << exponents_text(g, g.judged, o.settings)
                  << (g.failure.empty() ? "" : "  FAIL: " + g.failure)
                  << (g.note.empty() ? "" : "  (" + g.note + ")") << std::endl;
    }
    if (o.list) {
        return 0;
    }
    // Fills the reserved row before a printer reads it.
    rows.front() = ref.result();
    std::cerr << '\n';
    if (o.markdown) {
        print_markdown(std::cout, rows, o.settings);
    } else {
        print_text(std::cout, rows, o.settings);
    }
    return report_failures(rows) ? 1 : 0;
}
