// S1 with gflags: flags defined at namespace scope (so there is no per-run declaration), read
// through their FLAGS_ variables; the lists come as comma-separated values.
#include "s1.hpp"

#include <gflags/gflags.h>

// Runs S1 through gflags, whose flags are process-wide variables registered before main. Each
// parse lets gflags fill those variables, then copies them into the parser's own s1_values,
// splitting the two list flags at commas. The variables keep their values between runs and are
// shared by all parsers made here. The help flag is only declared because gflags defines it
// itself.
DECLARE_bool(help);
DEFINE_bool(verbose, false, "report every step");
DEFINE_bool(quiet, false, "report nothing but errors");
DEFINE_bool(force, false, "overwrite existing outputs");
DEFINE_bool(recursive, false, "descend into directories");
DEFINE_bool(dry_run, false, "show what would be done");
DEFINE_bool(keep_going, false, "go on after a failed input");
DEFINE_int32(jobs, 0, "number of parallel jobs");
DEFINE_int32(retries, 0, "attempts per input");
DEFINE_int32(timeout, 0, "seconds per input");
DEFINE_int32(port, 0, "port of the server");
DEFINE_double(ratio, 0, "compression ratio");
DEFINE_double(scale, 0, "scale factor");
DEFINE_string(name, "", "name of the run");
DEFINE_string(output, "", "output file");
DEFINE_string(mode, "", "fast or thorough");
DEFINE_string(user, "", "user to run as");
DEFINE_string(include, "", "include directories, comma-separated");
DEFINE_string(define, "", "preprocessor definitions, comma-separated");

namespace {

// Refills items, so a reused vector does not grow from run to run. Empty text gives no items, but
// an empty piece counts: a,,b gives three. For NDEBUG,LEVEL=2 the comma is at 6, so the first item
// has 6 characters and the second starts at 7.
void split(const std::string& text, std::vector<std::string>& items) {
    items.clear();
    if (text.empty()) {
        return;
    }
    for (std::string::size_type start = 0;;) {
        const std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) {
            items.emplace_back(text, start);
            return;
        }
        items.emplace_back(text, start, comma - start);
        start = comma + 1;
    }
}

class reused_parser : public s1_parser {
public:
    const s1_values& parse(int argc, const char* const argv[]) override {
        // gflags removes the flags from its array, so it gets a copy of the pointers.
        std::vector<char*> args(argc + 1, nullptr);
        for (int i = 0; i < argc; ++i) {
            args[i] = const_cast<char*>(argv[i]);
        }
        int count = argc;
        char** array = args.data();
        // The NonHelp variant sets FLAGS_help without printing help and exiting. The last argument
        // removes the flags: gflags advances array and lowers count, so array[0] is the program
        // name and the positionals follow it.
        gflags::ParseCommandLineNonHelpFlags(&count, &array, true);
        // Every field is overwritten below, so no s1_reset is needed.
        s1_values& v = m_values;
        v.help = FLAGS_help;
        v.verbose = FLAGS_verbose;
        v.quiet = FLAGS_quiet;
        v.force = FLAGS_force;
        v.recursive = FLAGS_recursive;
        v.dry_run = FLAGS_dry_run;
        v.keep_going = FLAGS_keep_going;
        v.jobs = FLAGS_jobs;
        v.retries = FLAGS_retries;
        v.timeout = FLAGS_timeout;
        v.port = FLAGS_port;
        v.ratio = FLAGS_ratio;
        v.scale = FLAGS_scale;
        v.name = FLAGS_name;
        v.output = FLAGS_output;
        v.mode = FLAGS_mode;
        v.user = FLAGS_user;
        split(FLAGS_include, v.include);
        split(FLAGS_define, v.define);
        v.inputs.assign(array + 1, array + count);
        return m_values;
    }

private:
    s1_values m_values;
};

}  // namespace

const s1_library& s1_gflags() {
    // declare_and_parse is null because there is no declaration to repeat; callers test for that
    // and use make_parser.
    static const s1_library library = {
        "gflags", nullptr,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<reused_parser>()); },
        s1_gflags_arguments};
    return library;
}

#ifdef ARGOT_BENCH_CLIENT_MAIN
ARGOT_BENCH_CLIENT_MAIN_FOR(s1_gflags)
#endif
