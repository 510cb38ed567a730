// positional: copies one file to another. The two file names are bare words on the command
// line, named by a positional options description; a third one is refused.
//
//     positional --dry-run notes.txt backup.txt
//     positional -n -- -draft.txt draft.txt     (after "--" every word is a file name)
#include <quill/argot.hpp>
#include <quill/argot/generate.hpp>

#include <filesystem>
#include <iostream>
#include <string>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    bool force = false;
    bool dry_run = false;
    bool verbose = false;
    std::string source;
    std::string destination;

    // clang-format off
    // [readme:positional-declare]
    po::options_description visible("Options");
    visible.add_options()
        ("help,h", "print this help text and exit")
        ("version", "print the version and exit")
        ("force,f", po::bool_switch(&force), "replace the destination if it exists")
        ("dry-run,n", po::bool_switch(&dry_run), "say what would be copied, copy nothing")
        ("verbose,v", po::bool_switch(&verbose), "say what was copied");

    po::options_description files;  // not shown in the help text
    files.add_options()
        ("source", po::value<std::string>(&source), "the file to copy")
        ("destination", po::value<std::string>(&destination), "the copy to make");

    po::options_description all;
    all.add(visible).add(files);

    po::positional_options_description positional;
    positional.add("source", 1);       // the first bare word
    positional.add("destination", 1);  // the second; there is no third
    // [/readme:positional-declare]
    // clang-format on

    po::variables_map vm;
    try {
        // [readme:positional-run]
        po::parsed_options parsed =
            po::command_line_parser(argc, argv).options(all).positional(positional).run();
        // [/readme:positional-run]
        po::store(parsed, vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "positional: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    if (vm.count("help") != 0) {
        std::cout << "Usage: positional [options] SOURCE DESTINATION\n\n" << visible;
        return 0;
    }
    // [readme:positional-version]
    if (vm.count("version") != 0) {
        po::write_version(std::cout, "positional", "1.0", "Copyright (C) 2026 The argot authors.",
                          "This is free software: you are free to change and redistribute it.");
        return 0;
    }
    // [/readme:positional-version]
    if (source.empty() || destination.empty()) {
        std::cerr << "positional: a source and a destination are required\n";
        return 64;  // EX_USAGE, the status po::exit_status gives a command line it refuses
    }

    if (dry_run) {
        std::cout << "would copy " << source << " to " << destination
                  << (force ? ", replacing it if it exists" : "") << "\n";
        return 0;
    }
    const auto mode = force ? std::filesystem::copy_options::overwrite_existing
                            : std::filesystem::copy_options::none;
    std::error_code failure;
    std::filesystem::copy_file(source, destination, mode, failure);
    if (failure) {
        std::cerr << "positional: cannot copy " << source << ": " << failure.message() << "\n";
        return 1;
    }
    if (verbose) {
        std::cout << "copied " << source << " to " << destination << "\n";
    }
    return 0;
}
