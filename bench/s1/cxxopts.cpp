// S1 with cxxopts: an Options object, read back through the ParseResult.
#include "s1.hpp"

#include <cxxopts.hpp>

namespace {

using string_list = std::vector<std::string>;

// Nothing is bound here: the options only record their names and value types, and read fetches the
// values afterwards. An option without a cxxopts::value is a boolean switch.
void declare(cxxopts::Options& options) {
    options.add_options()                                                       //
        ("h,help", "print this help and exit")                                  //
        ("v,verbose", "report every step")                                      //
        ("q,quiet", "report nothing but errors")                                //
        ("f,force", "overwrite existing outputs")                               //
        ("r,recursive", "descend into directories")                             //
        ("n,dry-run", "show what would be done")                                //
        ("k,keep-going", "go on after a failed input")                          //
        ("j,jobs", "number of parallel jobs", cxxopts::value<int>())            //
        ("retries", "attempts per input", cxxopts::value<int>())                //
        ("timeout", "seconds per input", cxxopts::value<int>())                 //
        ("p,port", "port of the server", cxxopts::value<int>())                 //
        ("ratio", "compression ratio", cxxopts::value<double>())                //
        ("s,scale", "scale factor", cxxopts::value<double>())                   //
        ("name", "name of the run", cxxopts::value<std::string>())              //
        ("o,output", "output file", cxxopts::value<std::string>())              //
        ("mode", "fast or thorough", cxxopts::value<std::string>())             //
        ("user", "user to run as", cxxopts::value<std::string>())               //
        ("I,include", "include directory", cxxopts::value<string_list>())       //
        ("D,define", "preprocessor definition", cxxopts::value<string_list>())  //
        ("input", "input files", cxxopts::value<string_list>());
    // The name has to match the "input" option declared above. As that option holds a vector, it
    // collects every positional argument and not just the first.
    options.parse_positional({"input"});
}

// Copies the values out by name, so each name and each type in as<>() must agree with declare. A
// switch that was not given reads as false. An option with a value has no default, so as<>()
// throws when it is missing; the command line must therefore give all of them.
void read(const cxxopts::ParseResult& result, s1_values& v) {
    // Help is read by its count, so only its presence matters.
    v.help = result.count("help") != 0;
    v.verbose = result["verbose"].as<bool>();
    v.quiet = result["quiet"].as<bool>();
    v.force = result["force"].as<bool>();
    v.recursive = result["recursive"].as<bool>();
    v.dry_run = result["dry-run"].as<bool>();
    v.keep_going = result["keep-going"].as<bool>();
    v.jobs = result["jobs"].as<int>();
    v.retries = result["retries"].as<int>();
    v.timeout = result["timeout"].as<int>();
    v.port = result["port"].as<int>();
    v.ratio = result["ratio"].as<double>();
    v.scale = result["scale"].as<double>();
    v.name = result["name"].as<std::string>();
    v.output = result["output"].as<std::string>();
    v.mode = result["mode"].as<std::string>();
    v.user = result["user"].as<std::string>();
    v.include = result["include"].as<string_list>();
    v.define = result["define"].as<string_list>();
    v.inputs = result["input"].as<string_list>();
}

// The options object holds no pointer to v, unlike in a library with bound variables, so the two
// are tied together only by the call to read.
s1_values declare_and_parse(int argc, const char* const argv[]) {
    s1_values v;
    cxxopts::Options options("s1", "S1");
    declare(options);
    // The temporary ParseResult lives until the end of this statement, long enough for read to
    // copy every value out of it.
    read(options.parse(argc, argv), v);
    return v;
}

// Only the declarations are kept between runs; each parse makes a new ParseResult.
class reused_parser : public s1_parser {
public:
    reused_parser() : m_options("s1", "S1") { declare(m_options); }

    // read assigns every field, lists included, so nothing from the previous run remains in
    // m_values after a successful call. The returned reference shows the latest run.
    const s1_values& parse(int argc, const char* const argv[]) override {
        read(m_options.parse(argc, argv), m_values);
        return m_values;
    }

private:
    s1_values m_values;
    cxxopts::Options m_options;
};

}  // namespace

// Both entry points share declare and read; they differ in whether the Options object is built for
// each call or kept.
const s1_library& s1_cxxopts() {
    static const s1_library library = {
        "cxxopts", declare_and_parse,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<reused_parser>()); }, s1_arguments};
    return library;
}

#ifdef ARGOT_BENCH_CLIENT_MAIN
ARGOT_BENCH_CLIENT_MAIN_FOR(s1_cxxopts)
#endif
