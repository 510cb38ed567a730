// places: a notes program whose settings come, in order of precedence, from its command line,
// NOTES_* environment variables, the user's configuration file and the system's, found in the
// standard places, with ${NAME} in the files' values taken from the environment.
//
//     NOTES_EDITOR=nano places --pager more
#include <quill/argot.hpp>

#include <iostream>
#include <string>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    po::options_description settings("Settings");
    // clang-format off
    settings.add_options()
        ("dir", po::value<std::string>()->default_value("notes"), "where the notes are kept")
        ("editor", po::value<std::string>()->default_value("ed"), "the program that edits a note")
        ("pager", po::value<std::string>()->default_value("cat"), "the program that shows a note");
    // clang-format on
    po::variables_map vm;
    try {
        // [readme:places-chain]
        po::store(po::parse_command_line(argc, argv, settings), vm);
        po::store(po::parse_environment(settings, po::environment_name_mapper(settings, "NOTES_")),
                  vm);
        // The user's file first, then the system's: the first source to set an option wins.
        for (const std::string& path : po::config_file_candidates("notes", "notes.ini")) {
            po::parsed_options from_file = po::parse_config_file(path.c_str(), settings);
            po::expand_environment(from_file);  // dir = ${HOME}/notes
            po::store(from_file, vm);
        }
        po::notify(vm);
        // [/readme:places-chain]
    } catch (const po::error& e) {
        std::cerr << "places: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }
    for (const char* name : {"dir", "editor", "pager"}) {
        std::cout << name << ": " << vm[name].as<std::string>() << "\n";
    }
    return 0;
}
