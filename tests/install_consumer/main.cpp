// A client of an installed argot: declares options, parses its arguments, prints a value.
#include <quill/argot.hpp>

#include <iostream>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    int level = 0;
    po::options_description desc("Consumer");
    desc.add_options()("level", (new po::typed_value<int>(&level))->default_value(1), "level");
    // The handler covers parsing, storing and notifying, so a po::error from any of these steps
    // becomes a message and exit status 1. The options are declared before it, so an exception
    // from a declaration would leave main.
    try {
        po::detail::cmdline parser(argc, argv);
        parser.set_options_description(desc);
        po::variables_map vm;
        po::parsed_options parsed(&desc);
        parsed.options = parser.run();
        po::store(parsed, vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cout << "error: " << e.what() << "\n";
        return 1;
    }
    std::cout << "level=" << level << "\n";
    return 0;
}
