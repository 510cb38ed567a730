// The completion scripts of a tree of commands, as text: what the real shells make of them is
// tested in generate_consumers_test.cpp.
#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace po = quill::argot;

namespace {

const po::shell every_shell[] = {po::shell::bash, po::shell::zsh, po::shell::fish};

// A command name that the parser accepts may still be no program name that every shell can
// name: the script would break where it registers the completion.
TEST(CommandCompletion, TheRootNamesAProgramEveryShellCanName) {
    for (const char* program : {"it's", "$x", "a/b", "t\xC3\xBC", "a*"}) {
        SCOPED_TRACE(program);
        const po::command root(program);
        for (const po::shell s : every_shell) {
            std::ostringstream script;
            EXPECT_THROW_WHAT(po::write_completion(script, s, root), std::invalid_argument,
                              "write_completion: the program name '" + std::string(program) +
                                  "' is not a plain command name (letters, digits and ._+-)");
        }
    }
    const po::command root("tool-2+x");
    std::ostringstream script;
    po::write_completion(script, po::shell::bash, root);
    EXPECT_NE(script.str().find("\ncomplete -F _argot_tool_2_x tool-2+x\n"), std::string::npos);
}

}  // namespace
