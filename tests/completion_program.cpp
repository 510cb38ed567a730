// The program that the completion scripts of the consumer tests call back: "mygit" or
// "mytool" of completer_declarations.hpp, by the name it is run as. Run for anything but a
// completion request, it writes the arguments it received, each ended by a NUL, to the file
// that ARGOT_TEST_RECEIVED names, for the tests of what the shell inserted.
#include "completer_declarations.hpp"

#include <quill/argot/completion.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    namespace po = quill::argot;
    const std::string program = argc > 0 ? argv[0] : "";
    const bool tool = program.size() >= 6 && program.compare(program.size() - 6, 6, "mytool") == 0;
    if (tool) {
        const argot_test::mytool_declarations declared;
        if (po::answer_completion(argc, argv, declared.desc, &declared.positional, std::cout,
                                  argot_test::completer_settings())) {
            return 0;
        }
    } else if (po::answer_completion(argc, argv, *argot_test::mygit_with_completers(), std::cout,
                                     argot_test::completer_settings())) {
        return 0;
    }
    if (const char* received = std::getenv("ARGOT_TEST_RECEIVED")) {
        std::ofstream file(received, std::ios::binary);
        for (int i = 1; i < argc; ++i) {
            file << argv[i] << '\0';
        }
    }
    return 0;
}
