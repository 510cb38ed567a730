/*
 * Checks the text that write_version puts on a stream, and that it refuses a program or version
 * that would break the first line. Accepted forms go through version_text, which collects the
 * output in a string for exact comparison. Refused ones call write_version directly, so that the
 * stream can still be examined after the exception.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/generate.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

std::string version_text(const std::string& program, const std::string& version,
                         const std::string& copyright = {}, const std::string& license = {}) {
    std::ostringstream out;
    po::write_version(out, program, version, copyright, license);
    return out.str();
}

TEST(WriteVersion, WritesTheGnuForm) {
    struct form {
        const char* what;
        std::string copyright;
        std::string license;
        std::string expected;
    };
    const std::string first = "GNU tar 1.35\n";
    const std::string copyright = "Copyright (C) 2023 Free Software Foundation, Inc.";
    const std::string license =
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.";
    const std::vector<form> forms = {
        {"the first line alone", "", "", first},
        {"each text's last line ended", copyright, license,
         first + copyright + "\n" + license + "\n"},
        {"a final line break not doubled", copyright + "\n", license + "\n",
         first + copyright + "\n" + license + "\n"},
        {"a license without a copyright", "", license, first + license + "\n"},
        {"blank lines kept as given", copyright + "\n\n", "\nWritten by A. Author.",
         first + copyright + "\n\n\nWritten by A. Author.\n"},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(version_text("GNU tar", "1.35", f.copyright, f.license), f.expected);
    }
}

// The first line is what tools read the version from; a program or version that would break
// it is the program's mistake.
TEST(WriteVersion, RefusesAFirstLineThatIsNotOneLine) {
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "1.0"}, {"tool", ""}, {"tool\n", "1.0"}, {"tool", "1.0\r"}, {"a\nb", "1.0"},
    };
    for (const auto& [program, version] : refused) {
        SCOPED_TRACE(program + "|" + version);
        std::ostringstream out;
        try {
            po::write_version(out, program, version);
            ADD_FAILURE() << "nothing was raised";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(po::exit_status(e), 70);
        }
        // Looked at after the handler: the arguments have to be refused before a part of the line
        // reaches the stream.
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
