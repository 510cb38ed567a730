// fetch_test: a program's own unit test of its declarations. The download tool builds its
// descriptions in a function that its main calls as well, so that this test checks the very
// declarations that users meet; a duplicated name then fails the build's tests instead of
// surfacing when a user first types it.
#include <quill/argot.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

struct fetch_options {
    po::options_description command_line{"Options"};
    po::positional_options_description positional;
};

// clang-format off
void declare(fetch_options& options) {
    options.command_line.add_options()
        ("help,h", "print this help text and exit")
        ("output,o", po::value<std::string>()->value_name("FILE"), "where to write the download")
        ("retries,r", po::value<unsigned>()->default_value(3), "how often to try again")
        ("max-rate", po::value<unsigned>()->value_name("BYTES"), "the most bytes a second")
        ("verbose,v", po::counter(), "say more, up to -vvv")
        ("url", po::value<std::vector<std::string>>()->required(), "what to download");
    options.positional.add("url", -1);
}
// clang-format on

}  // namespace

// [readme:declarations-test]
// Every mistake at once: two options with one name, a positional name that no option
// declares or that takes no value, two options that one FETCH_ variable would set.
TEST(FetchDeclarations, HaveNoMistakes) {
    fetch_options options;
    declare(options);
    po::check_declarations(options.command_line, &options.positional);
    po::check_declarations(options.command_line, "FETCH_");
}
// [/readme:declarations-test]
