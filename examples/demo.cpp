// The demo: a small program that declares its options and lists them.
#include <quill/argot/options_description.hpp>

#include <iostream>
#include <string>

namespace po = quill::argot;

int main() {
    int level = 0;
    po::options_description desc("Demo options");
    desc.add_options()("help,h", "print this help text")(
        "level,l", (new po::typed_value<int>(&level))->default_value(1), "how much to say");
    for (const auto& option : desc.options()) {
        std::cout << option->format_name() << " " << option->format_parameter() << "\n";
    }
    return 0;
}
