/*
 * Checks which exit status po::exit_status gives an exception: 64 for what the command line
 * causes, 66 for an input file that cannot be opened or read, 78 for the contents of configuration
 * files and the environment, 70 for faults of the program itself and other logic errors, and 1 for
 * the remaining exceptions. The fixture holds one set of declarations and a scratch directory, and
 * its store functions parse one source into a variables_map. Tests list their cases as rows of
 * raised; expect_statuses runs each row's function, catches what it throws and compares the start
 * of the text and the status.
 */
#include <quill/argot/cmdline.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;

// Every error is raised for real, by the call a program makes, from the source it stands for.
class ExitStatus : public ::testing::Test {
protected:
    // The cases depend on these declarations: "verbose" and "version" share "ver", which makes
    // --ver ambiguous; "verbose" takes no value, so --verbose=yes has one too many; "level" is an
    // int, so "deep" cannot be converted.
    ExitStatus() {
        // clang-format off
        m_desc.add_options()
            ("verbose,v", "say more")
            ("version", "print the version")
            ("quiet,q", "say less")
            ("level,l", po::value<int>(), "how deep")
            ("log.file", po::value<std::string>(), "where to log")
            ("log.rotate", po::value<int>(), "rotate after this many bytes");
        // clang-format on
    }

    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("argot_exit_status_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // The overload with an error_code reports a failed removal there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string file(const std::string& name, const std::string& content) const {
        const std::string path = (m_dir / name).string();
        // Binary mode keeps line ends and a NUL byte as given. The unnamed stream is destroyed at
        // the end of this statement, which flushes and closes the file before a parser opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Composes a name without creating anything, which is what the cases about absent files need.
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Taking the map from the caller lets a test store several sources into it before checking
    // them together; the overloads without one serve errors raised by the parsing or storing
    // itself.
    void store_command_line(const args& arguments, po::variables_map& vm) const {
        po::store(po::command_line_parser(arguments).options(m_desc).run(), vm);
    }
    void store_command_line(const args& arguments) const {
        po::variables_map vm;
        store_command_line(arguments, vm);
    }
    void store_file(const std::string& text) const {
        po::variables_map vm;
        store_file(text, vm);
    }
    void store_environment(const std::vector<std::string>& entries) const {
        po::variables_map vm;
        store_environment(entries, vm);
    }
    void store_file(const std::string& text, po::variables_map& vm) const {
        std::istringstream in(text);
        // The name "app.cfg" stands for a file, although the text comes from a string. With false
        // as the third argument an undeclared name such as "colour" is an error.
        po::store(po::parse_config_file(in, m_desc, false, "app.cfg"), vm);
    }
    void store_environment(const std::vector<std::string>& entries, po::variables_map& vm) const {
        // Must be a named local: an unnamed temporary would be destroyed at the end of this
        // statement, before parse_environment runs on the next line.
        const argot_test::replaced_environment environment(entries);
        // The mapper connects variables to options by the prefix: APP_LEVEL sets "level", and
        // APP_COLOUR is reported as the unknown option "colour".
        po::store(po::parse_environment(m_desc, po::environment_name_mapper(m_desc, "APP_")), vm);
    }

    po::options_description m_desc;
    std::filesystem::path m_dir;
};

// raised: an exception whose what() begins with `text`, as `raise` raises it, and its status.
struct raised {
    std::string text;
    std::function<void()> raise;
    int status;
};

void expect_statuses(const std::vector<raised>& cases) {
    for (const raised& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this flag a row whose function returns normally would pass, because both checks
        // sit in the handler.
        bool thrown = false;
        try {
            c.raise();
        } catch (const std::exception& e) {
            thrown = true;
            // Compares the beginning only, so a row may leave out the rest of a long message. An
            // empty text matches whatever what() returns, which suits std::bad_alloc, whose text
            // depends on the implementation.
            EXPECT_EQ(std::string(e.what()).compare(0, c.text.size(), c.text), 0) << e.what();
            // The status is asked for through a reference to std::exception, as a program's
            // outermost handler would do it, so it must follow from the object's dynamic type.
            EXPECT_EQ(po::exit_status(e), c.status) << e.what();
        }
        EXPECT_TRUE(thrown) << "nothing was raised";
    }
}

TEST_F(ExitStatus, EveryErrorTheCommandLineCausesIsAUsageError) {
    po::positional_options_description two_files;
    // One position only: in the case with the words "1" and "2" the first fills "level" and the
    // second has nowhere to go.
    two_files.add("level", 1);
    expect_statuses({
        {"unknown option colour", [&] { store_command_line({"--colour"}); }, 64},
        {"ambiguous option ver", [&] { store_command_line({"--ver"}); }, 64},
        {"in option 'level': invalid option value 'deep'",
         [&] { store_command_line({"--level=deep"}); }, 64},
        {"required parameter is missing", [&] { store_command_line({"--level"}); }, 64},
        {"adjacent parameter is empty", [&] { store_command_line({"--level="}); }, 64},
        {"extra parameter", [&] { store_command_line({"--verbose=yes"}); }, 64},
        {"multiple_occurrences",
         [&] {
             store_command_line({"-l1", "-l2"});
         },
         64},
        // a bare word where no positional option is declared
        {"too many positional options", [&] { store_command_line({"extra"}); }, 64},
        // more bare words than positions
        {"too many positional options",
         [&] {
             po::variables_map vm;
             po::store(po::command_line_parser(args{"1", "2"})
                           .options(m_desc)
                           .positional(two_files)
                           .run(),
                       vm);
         },
         64},
        {"the options '--quiet' and '--verbose'",
         [&] {
             po::variables_map vm;
             // Each switch is valid alone and storing both succeeds; the error comes from the
             // check that follows.
             store_command_line({"-q", "-v"}, vm);
             po::check_conflict(vm, "quiet", "verbose");
         },
         64},
        {"the option '--log.rotate' needs",
         [&] {
             po::variables_map vm;
             store_command_line({"--log.rotate=9"}, vm);
             po::check_dependency(vm, "log.rotate", "log.file");
         },
         64},
        {"character conversion failed",
         [&] {
             // A lone surrogate encodes no character, so the wide argument has no narrow form. The
             // parse raises the error, and no map is needed.
             const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
             po::wcommand_line_parser(std::vector<std::wstring>{L"--level", surrogate})
                 .options(m_desc)
                 .run();
         },
         64},
        // the program's own lookup and split of what the user wrote: no origin
        {"unknown option colour", [&] { m_desc.find("colour", false); }, 64},
        {"unterminated quote", [] { po::split_unix("say 'hi"); }, 64},
    });
}

TEST_F(ExitStatus, RequiredOptionsAreMissingFromTheCommandLine) {
    // Declared here because no option of m_desc is required. "upstream" is given in both cases,
    // which leaves "input" as the one missing option.
    po::options_description desc;
    desc.add_options()("upstream", po::value<std::string>()->required(), "where to relay")(
        "input", po::value<std::string>()->required(), "the file to read");
    po::positional_options_description positional;
    positional.add("input", 1);
    expect_statuses({
        // no source gave it
        {"the option '--input' is required",
         [&] {
             po::variables_map vm;
             po::store(po::command_line_parser(args{"--upstream=host"}).options(desc).run(), vm);
             po::notify(vm);
         },
         64},
        // a positional argument that the user left out
        {"the option '--input' is required",
         [&] {
             // Here "input" could also be filled by a bare word. The expected text still names the
             // option, and the status stays 64.
             po::variables_map vm;
             po::store(po::command_line_parser(args{"--upstream=host"})
                           .options(desc)
                           .positional(positional)
                           .run(),
                       vm);
             po::notify(vm);
         },
         64},
    });
}

TEST_F(ExitStatus, ResponseFilesAreTheCommandLineUnlessTheyCannotBeRead) {
    // The path has to be known before the file is written, since the file's only content is a
    // reference to itself.
    const std::string loop = path("loop");
    file("loop", "@" + loop);
    // Not "nul": on Windows that name, in any folder, is the null device.
    const std::string with_nul = file("with_nul", std::string("--verbose\0", 10));
    const std::string open_quote = file("quote", "--level 'one");
    const std::string large = file("large", "--level 3 --verbose");
    const auto expand = [this](const std::string& argument) {
        po::command_line_parser(args{argument}).options(m_desc).response_files().run();
    };
    po::response_file_limits small;
    // The file "large" holds 19 bytes, well over this limit, though its contents are valid
    // options.
    small.max_bytes = 4;
    // Two kinds of failure share the text "can not read response file": a file that was read but
    // holds a NUL byte gives 64, one that cannot be opened or read gives 66. The text therefore
    // cannot stand in for the status.
    expect_statuses({
        {"response file includes itself", [&] { expand("@" + loop); }, 64},
        // a NUL byte
        {"can not read response file", [&] { expand("@" + with_nul); }, 64},
        {"unterminated quote in response file", [&] { expand("@" + open_quote); }, 64},
        {"more than 4 bytes read from response files",
         [&] {
             po::command_line_parser(args{"@" + large})
                 .options(m_desc)
                 .response_files('@', small)
                 .run();
         },
         64},
        {"unknown option colour", [&] { expand("@" + file("unknown", "--colour")); }, 64},
        // a file that does not exist, for the parser and for the program's own expansion
        {"can not read response file", [&] { expand("@" + path("none")); }, 66},
        {"can not read response file", [&] { po::expand_response_files({"@" + path("none")}); },
         66},
        // fopen opens a directory on POSIX systems and the read fails; Windows fails the open.
        {"can not read response file", [&] { expand("@" + m_dir.string()); }, 66},
    });
}

TEST_F(ExitStatus, ConfigurationFilesAndTheEnvironmentAreConfigurationErrors) {
    // These 22 bytes are valid settings; the case below passes 4 as the limit, so size alone is
    // what fails.
    const std::string over_limit = file("large.cfg", "level = 3\nverbose = 1\n");
    expect_statuses({
        {"unknown option colour", [&] { store_file("colour = red\n"); }, 78},
        {"no value given", [&] { store_file("level =\n"); }, 78},
        {"unrecognized line in '[log'", [&] { store_file("[log\n"); }, 78},
        {"in option 'level': invalid option value", [&] { store_file("level = deep\n"); }, 78},
        {"configuration stream could not be read after line 0",
         [&] {
             std::istringstream in("level = 3\n");
             in.setstate(std::ios::failbit);
             po::parse_config_file(in, m_desc);
         },
         78},
        {"options configuration file",
         [&] { po::parse_config_file(over_limit.c_str(), m_desc, false, 4); }, 78},
        {"the options '--quiet' and '--verbose'",
         [&] {
             po::variables_map vm;
             // The two options come from different sources. With one of them from the file the
             // conflict counts as a configuration error, whereas the same pair given wholly on the
             // command line gives 64.
             store_command_line({"-q"}, vm);
             store_file("verbose = 1\n", vm);
             po::check_conflict(vm, "quiet", "verbose");
         },
         78},
        {"the option '--log.rotate' needs",
         [&] {
             po::variables_map vm;
             // The same check gives 64 when the command line supplied log.rotate: the source of
             // the option that has the dependency decides.
             store_file("log.rotate = 9\n", vm);
             po::check_dependency(vm, "log.rotate", "log.file");
         },
         78},
        {"unknown option colour", [&] { store_environment({"APP_COLOUR=red"}); }, 78},
        {"in option 'level': invalid option value", [&] { store_environment({"APP_LEVEL=deep"}); },
         78},
        // a file that does not exist, read as narrow and as wide text
        {"can not read options configuration file",
         [&] { po::parse_config_file(path("none.cfg").c_str(), m_desc); }, 66},
        {"can not read options configuration file",
         [&] { po::parse_config_file<wchar_t>(path("none.cfg").c_str(), m_desc); }, 66},
    });
}

TEST_F(ExitStatus, WhatOnlyTheProgramCausesIsASoftwareError) {
    po::options_description duplicated;
    // Adding the same name twice is accepted here; check_declarations is what reports it.
    duplicated.add_options()("level", "one")("level", "two");
    po::options_description nested_wildcards;
    // Both patterns cover the name "log.file", so a setting with that name would have two
    // candidates.
    nested_wildcards.add_options()("log.*", po::value<std::string>(), "logging")(
        "log.file*", po::value<std::string>(), "log files");
    po::options_description short_only;
    // A configuration file names options by their long names, so this switch could not be set from
    // one.
    short_only.add_options()(",x", "a switch without a long name");
    po::options_description two_tabs;
    two_tabs.add_options()("level", "one\ttab and\tanother");
    expect_statuses({
        {"the options description has 1 problem", [&] { po::check_declarations(duplicated); }, 70},
        {"malformed option declaration",
         [] { po::options_description().add_options()("a,bc", ""); }, 70},
        {"command_line_parser::run: no options description",
         [] { po::command_line_parser(args{}).run(); }, 70},
        {"style disallows parameters for long options",
         [&] {
             // The argument list is empty, so the style itself is refused: it allows long options
             // but no way of giving them a value.
             po::command_line_parser(args{})
                 .options(m_desc)
                 .style(po::command_line_style::allow_long)
                 .run();
         },
         70},
        {"Only one tab per paragraph is allowed",
         [&] {
             std::ostringstream out;
             // The description was built without complaint; the tabs matter when the help text is
             // laid out, so printing raises the error.
             out << two_tabs;
         },
         70},
        {"bad prefixes",
         [&] {
             std::istringstream in("log.file = x\n");
             po::parse_config_file(in, nested_wildcards);
         },
         70},
        {"long name required for config file",
         [&] {
             std::istringstream in("x = 1\n");
             po::parse_config_file(in, short_only);
         },
         70},
    });
}

// A notifier's refusal is placed where the value came from; a default comes from the program.
TEST_F(ExitStatus, ARefusedValueIsTheErrorOfItsSource) {
    // Refuses zero as well as negative numbers, which is why the default of 0 declared below fails
    // as surely as -1 does.
    const auto positive = [](const int& n) {
        if (n <= 0) {
            throw po::validation_error("the level must be positive");
        }
    };
    po::options_description desc;
    desc.add_options()("level", po::value<int>()->default_value(0)->notifier(positive), "depth");
    // Both cases end in the same throw with the same text. Only where the value came from differs,
    // and that alone must turn 64 into 70.
    const auto notify_after = [&desc](const args& arguments) {
        po::variables_map vm;
        po::store(po::command_line_parser(arguments).options(desc).run(), vm);
        po::notify(vm);
    };
    expect_statuses({
        // given on the command line, then the default
        {"the level must be positive", [&] { notify_after({"--level=-1"}); }, 64},
        {"the level must be positive", [&] { notify_after({}); }, 70},
    });
}

// std::out_of_range counts as a software error because it derives from std::logic_error. An
// ios_base::failure may append its error code's text to "read error", which the comparison of
// beginnings allows for.
TEST(ExitStatusOfOtherExceptions, LogicErrorsAreSoftwareErrorsAndTheRestFail) {
    expect_statuses({
        {"broken", [] { throw std::logic_error("broken"); }, 70},
        {"past the end", [] { throw std::out_of_range("past the end"); }, 70},
        {"", [] { throw std::bad_alloc(); }, 1},
        {"disk full", [] { throw std::runtime_error("disk full"); }, 1},
        {"read error", [] { throw std::ios_base::failure("read error"); }, 1},
        {"", [] { throw std::exception(); }, 1},
    });
}

}  // namespace
