// styles: the front end of a small build tool that still accepts the spellings of its older
// versions: long options with one dash (-jobs=4), slash options (/v, /out=app) and make-style
// assignments (jobs=4). Options it does not know are reported and ignored, so old scripts keep
// working. It drives the command-line engine itself, with a hook for the assignments, and
// reads arguments from response files (@FILE).
//
//     styles -j4 -v -DNDEBUG -o app main.c util.c
//     styles -jobs=4 /v /out=app -DNDEBUG main.c util.c
//     styles jobs=4 output=app @data/build.args
#include <quill/argot.hpp>

#include <cstddef>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    int jobs = 0;
    bool verbose = false;
    std::string output;
    std::vector<std::string> defines;
    std::vector<std::string> sources;

    // clang-format off
    // [readme:styles-declare]
    po::options_description desc("Options");
    desc.add_options()
        ("jobs,j", po::value<int>(&jobs)->default_value(1), "how many jobs to run")
        ("output,o", po::value<std::string>(&output)->default_value("a.out"),
         "the program to build")
        ("verbose,v", po::bool_switch(&verbose), "show every command")
        (",D", po::value<std::vector<std::string>>(&defines), "define a macro")
        ("source", po::value<std::vector<std::string>>(&sources), "a source file");
    // [/readme:styles-declare]
    // clang-format on

    po::positional_options_description positional;
    positional.add("source", -1);

    try {
        // [readme:styles-run]
        namespace style = po::command_line_style;
        // Like compilers, the tool reads long argument lists from response files: @FILE.
        po::cmdline_engine command_line(
            po::expand_response_files(std::vector<std::string>(argv + 1, argv + argc)));
        command_line.style(style::unix_style | style::allow_long_disguise |
                           style::allow_slash_for_short);
        command_line.allow_unregistered();
        command_line.set_options_description(desc);
        command_line.set_positional_options(positional);
        // The oldest versions took settings as make does: jobs=4 is --jobs=4.
        command_line.set_additional_parser([&desc](const std::string& argument) {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos && argument[0] != '-' && argument[0] != '/' &&
                desc.find_nothrow(argument.substr(0, equals), false) != nullptr) {
                return std::make_pair(argument.substr(0, equals), argument.substr(equals + 1));
            }
            return std::make_pair(std::string(), std::string());  // not an assignment
        });

        po::parsed_options parsed(&desc);
        for (po::option& record : command_line.run()) {
            if (record.unregistered) {
                std::cerr << "styles: ignoring unknown option " << record.string_key << "\n";
            } else {
                parsed.options.push_back(record);
            }
        }
        // [/readme:styles-run]
        po::variables_map vm;
        po::store(parsed, vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "styles: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    std::cout << "building " << output << " with " << jobs << (jobs == 1 ? " job" : " jobs")
              << (verbose ? ", showing every command" : "") << "\n";
    for (const std::string& macro : defines) {
        std::cout << "  define " << macro << "\n";
    }
    for (const std::string& source : sources) {
        std::cout << "  compile " << source << "\n";
    }
    return 0;
}
