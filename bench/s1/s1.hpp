// The typical command line of scenario S1: twenty options (help; six switches with short names;
// four ints; two doubles; four strings; two string lists; positional inputs) and a command line
// of 29 tokens that mixes --name=value, --name value, -x value, -xvalue, grouped switches, "--"
// and positionals. Each library's translation unit declares these options its own way and
// offers the whole job (declare + parse + read) and parse + read against a reused declaration.
#ifndef ARGOT_BENCH_S1_HPP
#define ARGOT_BENCH_S1_HPP

#include <memory>
#include <string>
#include <vector>

// s1_values: what the program reads from its command line.
struct s1_values {
    bool help = false;
    bool verbose = false;
    bool quiet = false;
    bool force = false;
    bool recursive = false;
    bool dry_run = false;
    bool keep_going = false;
    int jobs = 0;
    int retries = 0;
    int timeout = 0;
    int port = 0;
    double ratio = 0;
    double scale = 0;
    std::string name;
    std::string output;
    std::string mode;
    std::string user;
    std::vector<std::string> include;
    std::vector<std::string> define;
    std::vector<std::string> inputs;
};

inline bool operator==(const s1_values& a, const s1_values& b) {
    return a.help == b.help && a.verbose == b.verbose && a.quiet == b.quiet && a.force == b.force &&
           a.recursive == b.recursive && a.dry_run == b.dry_run && a.keep_going == b.keep_going &&
           a.jobs == b.jobs && a.retries == b.retries && a.timeout == b.timeout &&
           a.port == b.port && a.ratio == b.ratio && a.scale == b.scale && a.name == b.name &&
           a.output == b.output && a.mode == b.mode && a.user == b.user && a.include == b.include &&
           a.define == b.define && a.inputs == b.inputs;
}

// s1_reset: the values a program starts from, keeping the capacity of strings and lists.
inline void s1_reset(s1_values& v) {
    v.help = v.verbose = v.quiet = v.force = v.recursive = v.dry_run = v.keep_going = false;
    v.jobs = v.retries = v.timeout = v.port = 0;
    v.ratio = v.scale = 0;
    v.name.clear();
    v.output.clear();
    v.mode.clear();
    v.user.clear();
    v.include.clear();
    v.define.clear();
    v.inputs.clear();
}

// One library's way through S1. declare_and_parse is null for a library whose declarations
// are static (gflags). parse reads into the library's own reused declaration and returns the
// values it keeps.
struct s1_parser {
    virtual ~s1_parser() = default;
    virtual const s1_values& parse(int argc, const char* const argv[]) = 0;
};

struct s1_library {
    const char* name;
    s1_values (*declare_and_parse)(int argc, const char* const argv[]);
    std::unique_ptr<s1_parser> (*make_parser)();
    // The command line in this library's syntax, program name first.
    const std::vector<const char*>& (*arguments)();
};

// The 29 tokens after the program name, in the syntax of getopt_long, argot, CLI11, cxxopts.
// clang-format off
inline const std::vector<const char*>& s1_arguments() {
    static const std::vector<const char*> arguments = {
        "prog",
        "-vr",                                       // grouped switches
        "--jobs=8", "--retries", "3",                // --name=value, --name value
        "-p", "8080", "-o/tmp/out.bin",              // -x value, -xvalue
        "--timeout=30", "-fnk",                      // grouped switches
        "--ratio", "0.75", "--scale=2.5", "--name=alpha", "--mode", "fast", "--user=bob",
        "-Iinclude/a", "-I", "include/b", "--include=include/c",  // a list, three ways
        "-DNDEBUG", "--define", "LEVEL=2",
        "src/main.cpp", "src/util.cpp",              // positionals
        "--", "-odd-name.cpp", "--also-positional.cpp", "last.cpp"};  // after the terminator
    return arguments;
}

// The same command line for gflags (27 tokens), which has neither short names, grouping nor
// list flags: every switch on its own and each list as one comma-separated value. gflags moves
// the positionals met before "--" behind those after it, so all of them follow the "--" here.
inline const std::vector<const char*>& s1_gflags_arguments() {
    static const std::vector<const char*> arguments = {
        "prog",
        "--verbose", "--recursive",
        "--jobs=8", "--retries", "3", "--port", "8080", "--output=/tmp/out.bin",
        "--timeout=30", "--force", "--dry_run", "--keep_going",
        "--ratio", "0.75", "--scale=2.5", "--name=alpha", "--mode", "fast", "--user=bob",
        "--include=include/a,include/b,include/c", "--define=NDEBUG,LEVEL=2",
        "--", "src/main.cpp", "src/util.cpp", "-odd-name.cpp", "--also-positional.cpp",
        "last.cpp"};
    return arguments;
}
// clang-format on

inline s1_values s1_expected() {
    s1_values v;
    v.verbose = v.recursive = v.force = v.dry_run = v.keep_going = true;
    v.jobs = 8;
    v.retries = 3;
    v.timeout = 30;
    v.port = 8080;
    v.ratio = 0.75;
    v.scale = 2.5;
    v.name = "alpha";
    v.output = "/tmp/out.bin";
    v.mode = "fast";
    v.user = "bob";
    v.include = {"include/a", "include/b", "include/c"};
    v.define = {"NDEBUG", "LEVEL=2"};
    v.inputs = {"src/main.cpp", "src/util.cpp", "-odd-name.cpp", "--also-positional.cpp",
                "last.cpp"};
    return v;
}

// The libraries, each defined in its own translation unit.
const s1_library& s1_argot();
const s1_library& s1_argot_front_end();
const s1_library& s1_getopt_long();
const s1_library& s1_cli11();
const s1_library& s1_cxxopts();
const s1_library& s1_gflags();
// The interface floors of S1b (bench/floor.hpp), with the origins of records and entries and
// without them.
const s1_library& s1_floor();
const s1_library& s1_floor_no_origins();

// A client program made of one library's translation unit alone (built with
// -DARGOT_BENCH_CLIENT_MAIN by bench/compile_cost): parses S1's command line, or its own when
// it is given arguments, and fails unless it read S1's values.
#define ARGOT_BENCH_CLIENT_MAIN_FOR(library)                                               \
    int main(int argc, char* argv[]) {                                                     \
        const s1_library& lib = library();                                                 \
        const std::vector<const char*>& s1 = lib.arguments();                              \
        const int count = argc > 1 ? argc : static_cast<int>(s1.size());                   \
        const char* const* args = argc > 1 ? argv : s1.data();                             \
        const s1_values v = lib.declare_and_parse ? lib.declare_and_parse(count, args)     \
                                                  : lib.make_parser()->parse(count, args); \
        return v == s1_expected() ? 0 : 1;                                                 \
    }

#endif
