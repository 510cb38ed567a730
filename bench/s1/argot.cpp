// S1 with argot: an options description with bound variables, the command-line engine (or the
// command_line_parser front end built on it), store and notify.
#include "s1.hpp"

// bench/compile_cost builds this client as a program that reads its command line the way the
// README shows, through the front end, twice: with the headers it uses, and, defining
// ARGOT_BENCH_UMBRELLA, with the one header a client is told to include. The benchmarks
// compile both ways of reading.
#ifdef ARGOT_BENCH_UMBRELLA
#include <quill/argot.hpp>
#else
#include <quill/argot/detail/cmdline.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/variables_map.hpp>
#endif

namespace {

namespace po = quill::argot;

// Gives each option except help the address of its field in v, so v must stay at the same address
// for as long as desc is used for parsing. The help option has no bound variable; parse reads it
// from the map instead.
void declare(po::options_description& desc, po::positional_options_description& positional,
             s1_values& v) {
    using po::bool_switch;
    using po::typed_value;
    using string_list = std::vector<std::string>;
    desc.add_options()                                                                    //
        ("help,h", "print this help and exit")                                            //
        ("verbose,v", bool_switch(&v.verbose), "report every step")                       //
        ("quiet,q", bool_switch(&v.quiet), "report nothing but errors")                   //
        ("force,f", bool_switch(&v.force), "overwrite existing outputs")                  //
        ("recursive,r", bool_switch(&v.recursive), "descend into directories")            //
        ("dry-run,n", bool_switch(&v.dry_run), "show what would be done")                 //
        ("keep-going,k", bool_switch(&v.keep_going), "go on after a failed input")        //
        ("jobs,j", new typed_value<int>(&v.jobs), "number of parallel jobs")              //
        ("retries", new typed_value<int>(&v.retries), "attempts per input")               //
        ("timeout", new typed_value<int>(&v.timeout), "seconds per input")                //
        ("port,p", new typed_value<int>(&v.port), "port of the server")                   //
        ("ratio", new typed_value<double>(&v.ratio), "compression ratio")                 //
        ("scale,s", new typed_value<double>(&v.scale), "scale factor")                    //
        ("name", new typed_value<std::string>(&v.name), "name of the run")                //
        ("output,o", new typed_value<std::string>(&v.output), "output file")              //
        ("mode", new typed_value<std::string>(&v.mode), "fast or thorough")               //
        ("user", new typed_value<std::string>(&v.user), "user to run as")                 //
        ("include,I", new typed_value<string_list>(&v.include), "include directory")      //
        ("define,D", new typed_value<string_list>(&v.define), "preprocessor definition")  //
        ("input", new typed_value<string_list>(&v.inputs), "input files");
    // Arguments that belong to no option go to "input", which is declared above like any other
    // option so that they are converted and collected in v.inputs.
    positional.add("input", -1);
}

// How the command line is read: through the engine, or through the front end.
enum class reader { engine, front_end };

// The reader is a template parameter, so the choice is made at compile time and adds no branch to
// the measured path. Both branches return the same type, which lets parse treat them alike.
template <reader how>
po::parsed_options read_command_line(const po::options_description& desc,
                                     const po::positional_options_description& positional, int argc,
                                     const char* const argv[]) {
    if constexpr (how == reader::front_end) {
        return po::command_line_parser(argc, argv).options(desc).positional(positional).run();
    } else {
        // The engine needs the description and the positional rules before run(), because run()
        // interprets the arguments with them.
        po::detail::cmdline engine(argc, argv);
        engine.set_options_description(desc);
        engine.set_positional_options(positional);
        // The result is given the address of desc, not a copy. The caller owns desc and keeps it
        // alive until store and notify have finished.
        po::parsed_options parsed(&desc);
        parsed.options = engine.run();
        return parsed;
    }
}

// Carries one command line from tokens to the fields of v. Apart from help, the fields are reached
// through the addresses that declare bound, so v has to be the same object that was passed to
// declare.
template <reader how>
void parse(const po::options_description& desc,
           const po::positional_options_description& positional, int argc, const char* const argv[],
           s1_values& v) {
    const po::parsed_options parsed = read_command_line<how>(desc, positional, argc, argv);
    // A new map for each call, so that no value stored by an earlier run is met again when a
    // parser is reused.
    po::variables_map vm;
    po::store(parsed, vm);
    // The bound variables are written here, from the map, so this has to follow store.
    po::notify(vm);
    // Presence is all that matters for help: a count of zero means that it was not given.
    v.help = vm.count("help") != 0;
}

// Measures the whole life of a description: declaring, parsing and destroying it. v is declared
// first, so it outlives the description that points into it.
template <reader how>
s1_values declare_and_parse(int argc, const char* const argv[]) {
    s1_values v;
    po::options_description desc("Options");
    po::positional_options_description positional;
    declare(desc, positional, v);
    parse<how>(desc, positional, argc, argv, v);
    return v;
}

// Declares once and parses many times. The description holds addresses inside m_values, so an
// instance must not be copied or moved after construction; the factories below keep it behind a
// unique_ptr.
template <reader how>
class reused_parser : public s1_parser {
public:
    reused_parser() : m_desc("Options") { declare(m_desc, m_positional, m_values); }

    // The leading :: in the call is needed because inside the class the plain name finds this
    // member and hides the free function. The returned reference shows the latest run, as the next
    // call writes to the same object.
    const s1_values& parse(int argc, const char* const argv[]) override {
        ::parse<how>(m_desc, m_positional, argc, argv, m_values);
        return m_values;
    }

private:
    // Declared before the description, so that it is destroyed after the object that holds
    // pointers to its fields.
    s1_values m_values;
    po::options_description m_desc;
    po::positional_options_description m_positional;
};

}  // namespace

#ifndef ARGOT_BENCH_CLIENT_MAIN
// Left out of the client program, which reads its command line through the front end only.
const s1_library& s1_argot() {
    static const s1_library library = {
        "argot", declare_and_parse<reader::engine>,
        [] {
            // The conversion to a pointer to the base class is spelled out so that the lambda
            // returns that type and not a pointer to reused_parser.
            return std::unique_ptr<s1_parser>(std::make_unique<reused_parser<reader::engine>>());
        },
        s1_arguments};
    return library;
}
#endif

// Compiled in both builds; it differs from s1_argot in its name and in the reader chosen for both
// entry points.
const s1_library& s1_argot_front_end() {
    static const s1_library library = {
        "argot_front_end", declare_and_parse<reader::front_end>,
        [] {
            return std::unique_ptr<s1_parser>(std::make_unique<reused_parser<reader::front_end>>());
        },
        s1_arguments};
    return library;
}

#ifdef ARGOT_BENCH_CLIENT_MAIN
ARGOT_BENCH_CLIENT_MAIN_FOR(s1_argot_front_end)
#endif
