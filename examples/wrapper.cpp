// wrapper: stands in front of a compiler, as ccache and distcc do. It has options of its own,
// all beginning with --wrap-; every other argument belongs to the compiler and is handed on
// exactly as typed and in order. It prints the command it would run.
//
//     wrapper -O2 -Wall -c main.c -o main.o
//     wrapper --wrap-compiler=clang -std=c17 main.c
#include <quill/argot.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    std::string compiler;

    // clang-format off
    po::options_description own("Options of the wrapper");
    own.add_options()
        ("wrap-help", "print this help text and exit")
        ("wrap-compiler", po::value<std::string>(&compiler)->default_value("cc"),
         "the compiler to run");
    // clang-format on

    std::vector<std::string> compiler_arguments;
    po::variables_map vm;
    try {
        // [readme:wrapper-run]
        namespace style = po::command_line_style;
        po::parsed_options parsed =
            po::command_line_parser(argc, argv)
                .options(own)
                .style(style::unix_style & ~style::allow_guessing)  // --wrap is the compiler's
                .allow_unregistered()
                .run();
        // What is not ours, as typed and in order, bare words included.
        compiler_arguments = po::collect_unrecognized(parsed.options, po::include_positional);
        // The words after a "--" come last, one each; the "--" goes on before them, so that
        // the compiler does not take them for options either.
        const auto after_terminator =
            std::count_if(parsed.options.begin(), parsed.options.end(),
                          [](const po::option& record) { return record.origin.after_terminator; });
        if (after_terminator != 0) {
            compiler_arguments.insert(compiler_arguments.end() - after_terminator, "--");
        }

        // store refuses unregistered records: only ours are stored.
        parsed.options.erase(
            std::remove_if(parsed.options.begin(), parsed.options.end(),
                           [](const po::option& record) { return record.unregistered; }),
            parsed.options.end());
        po::store(parsed, vm);
        po::notify(vm);
        // [/readme:wrapper-run]
    } catch (const po::error& e) {
        std::cerr << "wrapper: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    if (vm.count("wrap-help") != 0) {
        std::cout << "Usage: wrapper [wrapper options] [compiler arguments]\n\n" << own;
        return 0;
    }
    std::cout << "would run: " << compiler;
    for (const std::string& argument : compiler_arguments) {
        std::cout << " " << argument;
    }
    std::cout << "\n";
    return 0;
}
