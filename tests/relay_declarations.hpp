// The declarations of "relay", a program that copies or moves files to a server, shared by the
// tests of the texts generated from declarations: an option of every kind the generators tell
// apart (switches, a counter, choices, an implicit value, directories, a list, a required
// option, dotted names, a wildcard) and a counted and an unlimited position.
#ifndef ARGOT_TESTS_RELAY_DECLARATIONS_HPP
#define ARGOT_TESTS_RELAY_DECLARATIONS_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include <string>
#include <vector>

namespace argot_test {

struct relay_declarations {
    quill::argot::options_description general{"General"};
    quill::argot::options_description advanced{"Advanced"};
    quill::argot::options_description hidden;
    // all: every option, the positional ones too; what the parsers and the generators read.
    quill::argot::options_description all;
    quill::argot::positional_options_description positional;

    relay_declarations() {
        namespace po = quill::argot;
        // clang-format off
        general.add_options()
            ("help,h", "print this help text and exit")
            ("config,c", po::value<std::string>()->value_name("FILE"),
             "read further settings from FILE")
            ("mode,m", po::value<std::string>()->required()->choices({"copy", "move"}),
             "what to do with the sources")
            ("port,p", po::value<int>()->default_value(8080), "the port to listen on")
            ("level,l", po::value<std::string>()->choices({"debug", "info", "warn"})
                 ->default_value("info"), "how much to log")
            ("color", po::value<std::string>()->choices({"auto", "always", "never"})
                 ->implicit_value("auto")->value_name("WHEN"), "when to colour the output")
            ("out-dir,o", po::value<std::string>()->value_name("DIR"),
             "where to write the results")
            ("verbose,v", po::counter(), "say more; twice to say even more")
            ("dry-run", po::bool_switch(), "show what would be done\nand do nothing");
        advanced.add_options()
            ("include,I", po::value<std::vector<std::string>>()->composing()->value_name("DIR"),
             "a directory to search; give it for each")
            ("server.host", po::value<std::string>()->default_value("localhost"),
             "the host to connect to")
            ("server.timeout", po::value<double>()->default_value(2.5), "seconds to wait")
            ("plugin.*", po::value<std::string>(), "a setting of a plugin");
        hidden.add_options()
            ("target", po::value<std::string>()->required(), "where the sources go")
            ("source", po::value<std::vector<std::string>>(), "a file to copy or move");
        // clang-format on
        all.add(general).add(advanced).add(hidden);
        positional.add("target", 1);
        positional.add("source", -1);
    }
};

}  // namespace argot_test

#endif
