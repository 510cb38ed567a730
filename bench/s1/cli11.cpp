// S1 with CLI11: an App with bound variables.
#include "s1.hpp"

#include <CLI/CLI.hpp>

namespace {

// CLI11 keeps references to the fields of v and writes them during parse, so v must outlive the
// app's last parse and stay where it is.
void declare(CLI::App& app, s1_values& v) {
    // CLI11's own help flag ends parsing with an exception; S1 reads help like any switch.
    app.set_help_flag();
    app.add_flag("-h,--help", v.help, "print this help and exit");
    app.add_flag("-v,--verbose", v.verbose, "report every step");
    app.add_flag("-q,--quiet", v.quiet, "report nothing but errors");
    app.add_flag("-f,--force", v.force, "overwrite existing outputs");
    app.add_flag("-r,--recursive", v.recursive, "descend into directories");
    app.add_flag("-n,--dry-run", v.dry_run, "show what would be done");
    app.add_flag("-k,--keep-going", v.keep_going, "go on after a failed input");
    app.add_option("-j,--jobs", v.jobs, "number of parallel jobs");
    app.add_option("--retries", v.retries, "attempts per input");
    app.add_option("--timeout", v.timeout, "seconds per input");
    app.add_option("-p,--port", v.port, "port of the server");
    app.add_option("--ratio", v.ratio, "compression ratio");
    app.add_option("-s,--scale", v.scale, "scale factor");
    app.add_option("--name", v.name, "name of the run");
    app.add_option("-o,--output", v.output, "output file");
    app.add_option("--mode", v.mode, "fast or thorough");
    app.add_option("--user", v.user, "user to run as");
    // One value per occurrence, so that a list never swallows the positionals after it.
    app.add_option("-I,--include", v.include, "include directory")->allow_extra_args(false);
    app.add_option("-D,--define", v.define, "preprocessor definition")->allow_extra_args(false);
    // A name without dashes makes this a positional option; being a vector, it takes all the
    // remaining positional arguments.
    app.add_option("input", v.inputs, "input files");
}

// v is declared before app, so the references held by app stay valid until it is destroyed. A
// parse error leaves here as an exception.
s1_values declare_and_parse(int argc, const char* const argv[]) {
    s1_values v;
    CLI::App app("S1");
    declare(app, v);
    app.parse(argc, argv);
    return v;
}

// Keeps one declared app for many runs. Its options refer to m_values, so the object must stay at
// one address.
class reused_parser : public s1_parser {
public:
    reused_parser() : m_app("S1") { declare(m_app, m_values); }

    // CLI11 drops its own earlier results when it parses again, but it writes a variable only if
    // its option occurs. A field whose option is missing keeps the value it had.
    const s1_values& parse(int argc, const char* const argv[]) override {
        m_app.parse(argc, argv);
        return m_values;
    }

private:
    // Comes before m_app so that it is destroyed after the options that refer to it.
    s1_values m_values;
    CLI::App m_app;
};

}  // namespace

// Built on first use; the factory gives each caller a separate parser.
const s1_library& s1_cli11() {
    static const s1_library library = {
        "cli11", declare_and_parse,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<reused_parser>()); }, s1_arguments};
    return library;
}

#ifdef ARGOT_BENCH_CLIENT_MAIN
ARGOT_BENCH_CLIENT_MAIN_FOR(s1_cli11)
#endif
