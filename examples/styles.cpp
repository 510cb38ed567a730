// styles: the front end of a small build tool that still accepts the spellings of its older
// versions: long options with one dash (-jobs=4) and slash options (/v, /out=app). Options it
// does not know are reported and ignored, so old scripts keep working.
//
//     styles -j4 -v -DNDEBUG -o app main.c util.c
//     styles -jobs=4 /v /out=app -DNDEBUG main.c util.c
#include <quill/argot.hpp>

#include <iostream>
#include <string>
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
        ("jobs,j", (new po::typed_value<int>(&jobs))->default_value(1), "how many jobs to run")
        ("output,o", (new po::typed_value<std::string>(&output))->default_value("a.out"),
         "the program to build")
        ("verbose,v", po::bool_switch(&verbose), "show every command")
        (",D", new po::typed_value<std::vector<std::string>>(&defines), "define a macro")
        ("source", new po::typed_value<std::vector<std::string>>(&sources), "a source file");
    // [/readme:styles-declare]
    // clang-format on

    po::positional_options_description positional;
    positional.add("source", -1);

    try {
        // [readme:styles-run]
        namespace style = po::command_line_style;
        po::detail::cmdline command_line(argc, argv);
        command_line.style(style::unix_style | style::allow_long_disguise |
                           style::allow_slash_for_short);
        command_line.allow_unregistered();
        command_line.set_options_description(desc);
        command_line.set_positional_options(positional);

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
        std::cerr << "styles: " << e.what() << "\n";
        return 1;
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
