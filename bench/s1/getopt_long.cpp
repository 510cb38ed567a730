// S1 with getopt_long: a static option table and a switch, the hand-written floor.
#include "s1.hpp"

#include <getopt.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

// Reads the S1 command line in one getopt_long loop that writes straight into an s1_values. A
// table maps each long name to an integer code and a switch turns codes into assignments, so short
// and long spellings meet in the same case. Codes for options without a short letter start at
// 1000, where no character can collide with them. The loop runs either on fresh values or through
// a reused_parser that resets and refills one object. getopt_long keeps its position in globals,
// so two parses must not overlap.
enum long_only : int { retries = 1000, timeout, ratio, name, mode, user };

// With a null flag pointer getopt_long returns the last field, so --jobs=8 and -j 8 both arrive as
// 'j'. The all-zero entry ends the table.
const option long_options[] = {{"help", no_argument, nullptr, 'h'},
                               {"verbose", no_argument, nullptr, 'v'},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"force", no_argument, nullptr, 'f'},
                               {"recursive", no_argument, nullptr, 'r'},
                               {"dry-run", no_argument, nullptr, 'n'},
                               {"keep-going", no_argument, nullptr, 'k'},
                               {"jobs", required_argument, nullptr, 'j'},
                               {"retries", required_argument, nullptr, retries},
                               {"timeout", required_argument, nullptr, timeout},
                               {"port", required_argument, nullptr, 'p'},
                               {"ratio", required_argument, nullptr, ratio},
                               {"scale", required_argument, nullptr, 's'},
                               {"name", required_argument, nullptr, name},
                               {"output", required_argument, nullptr, 'o'},
                               {"mode", required_argument, nullptr, mode},
                               {"user", required_argument, nullptr, user},
                               {"include", required_argument, nullptr, 'I'},
                               {"define", required_argument, nullptr, 'D'},
                               {nullptr, 0, nullptr, 0}};

template <class Number>
Number number(const char* text) {
    Number n{};
    const char* end = text + std::strlen(text);
    const auto [last, ec] = std::from_chars(text, end, n);
    // from_chars stops at the first character it cannot use, so 12x leaves last short of end and
    // throws. Empty and out-of-range text set ec and throw too.
    if (ec != std::errc() || last != end) {
        throw std::invalid_argument(text);
    }
    return n;
}

void parse(int argc, const char* const argv[], s1_values& v) {
    // getopt_long permutes its array, so it gets a copy of the pointers.
    std::vector<char*> args(argc + 1, nullptr);
    for (int i = 0; i < argc; ++i) {
        args[i] = const_cast<char*>(argv[i]);
    }
    // In glibc zero, unlike one, makes getopt_long start afresh and forget its permutation state
    // and its place inside a group such as -fnk, which a repeated parse needs.
    optind = 0;
    // Silences getopt_long's own messages; bad input is reported by the throw in the default case.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, args.data(), "hvqfrnkj:p:o:s:I:D:", long_options, nullptr)) !=
           -1) {
        switch (c) {
            case 'h':
                v.help = true;
                break;
            case 'v':
                v.verbose = true;
                break;
            case 'q':
                v.quiet = true;
                break;
            case 'f':
                v.force = true;
                break;
            case 'r':
                v.recursive = true;
                break;
            case 'n':
                v.dry_run = true;
                break;
            case 'k':
                v.keep_going = true;
                break;
            case 'j':
                v.jobs = number<int>(optarg);
                break;
            case retries:
                v.retries = number<int>(optarg);
                break;
            case timeout:
                v.timeout = number<int>(optarg);
                break;
            case 'p':
                v.port = number<int>(optarg);
                break;
            case ratio:
                v.ratio = number<double>(optarg);
                break;
            case 's':
                v.scale = number<double>(optarg);
                break;
            case name:
                v.name = optarg;
                break;
            case 'o':
                v.output = optarg;
                break;
            case mode:
                v.mode = optarg;
                break;
            case user:
                v.user = optarg;
                break;
            case 'I':
                v.include.emplace_back(optarg);
                break;
            case 'D':
                v.define.emplace_back(optarg);
                break;
            default:
                throw std::invalid_argument("bad command line");
        }
    }
    // By now the positionals sit behind the options: src/main.cpp, met before the "--", comes
    // first and -odd-name.cpp, from after it, follows.
    for (int i = optind; i < argc; ++i) {
        v.inputs.emplace_back(args[i]);
    }
}

s1_values declare_and_parse(int argc, const char* const argv[]) {
    s1_values v;
    parse(argc, argv, v);
    return v;
}

class reused_parser : public s1_parser {
public:
    const s1_values& parse(int argc, const char* const argv[]) override {
        // The parse assigns only the options it meets and appends to the lists, so without the
        // reset a second run would hold six include entries instead of three.
        s1_reset(m_values);
        ::parse(argc, argv, m_values);
        return m_values;
    }

private:
    s1_values m_values;
};

}  // namespace

const s1_library& s1_getopt_long() {
    // The lambda spells out the base pointer type because it converts only to a function pointer
    // with exactly its own return type.
    static const s1_library library = {
        "getopt_long", declare_and_parse,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<reused_parser>()); }, s1_arguments};
    return library;
}

#ifdef ARGOT_BENCH_CLIENT_MAIN
ARGOT_BENCH_CLIENT_MAIN_FOR(s1_getopt_long)
#endif
