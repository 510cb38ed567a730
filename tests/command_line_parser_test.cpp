/*
 * Runs the chained command line parsers, their one-call forms and the expansion of response files
 * on short argument lists, and compares the records, the stored values or the error that comes
 * out. Records are turned into one string each, and a library error into its text and origin, so
 * that success and failure can be compared in the same way. Where values are read, the order is
 * parse, store, then notify, which writes bound variables and raises missing required options.
 * Narrow, wide, const and writable argument arrays are all tried, because each reaches the parser
 * through a form of its own. Tests that need files on disk share a fixture with a directory per
 * test.
 */
#include <quill/argot/convert.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace po = quill::argot;

namespace {

using args = std::vector<std::string>;

// The records as name[values] (a positional as #position[values]), with the original tokens
// after a bar when there are any, and a star for an unregistered name.
template <class Char>
std::vector<std::string> described_records(const po::basic_parsed_options<Char>& parsed) {
    std::vector<std::string> result;
    // An empty `string_key` marks a positional argument that no option took; it is shown by its
    // number, counted from 0.
    for (const auto& record : parsed.options) {
        std::string text = record.string_key.empty() ? "#" + std::to_string(record.position_key)
                                                     : record.string_key;
        if (record.unregistered) {
            text += "*";
        }
        // A record without values gets no brackets, so a flag reads `verbose` and an option with
        // one value `level[5]`.
        if (!record.value.empty()) {
            text += "[";
            for (std::size_t i = 0; i < record.value.size(); ++i) {
                // `to_internal` gives a narrow string for either character type, so one set of
                // expected strings serves both the narrow and the wide parser.
                text += (i == 0 ? "" : ",") + po::to_internal(record.value[i]);
            }
            text += "]";
        }
        // The undeclared `-xyz`, for example, reads `-x*[yz]|-xyz`: the name, the star, the value
        // that follows the letter and the token as typed.
        for (const auto& token : record.original_tokens) {
            text += "|" + po::to_internal(token);
        }
        result.push_back(text);
    }
    return result;
}

// With a pointer, the final level is also written to that variable by `notify`, so the variable
// has to live until then. The default of 1 belongs to the stored values and never appears among
// the parsed records that these tests compare.
po::options_description tool_options(int* level = nullptr) {
    po::options_description desc("Options");
    desc.add_options()("verbose,v", "say more")("level,l", po::value<int>(level)->default_value(1),
                                                "how much")("config", po::value<std::string>(),
                                                            "file");
    return desc;
}

TEST(ValueFactories, MakeChainableTypedValues) {
    int port = 0;
    po::options_description desc;
    // Each factory returns something that further settings can be chained to, in the same
    // expression that declares the option.
    desc.add_options()("port,p", po::value<int>(&port)->default_value(8080), "port")(
        "name", po::value<std::string>())("wide", po::wvalue<std::wstring>());
    po::variables_map vm;
    // `--port` is left out on purpose, so that the value found in `port` afterwards can have come
    // from the default alone.
    const char* argv[] = {"prog", "--wide", "w"};
    po::store(po::parse_command_line(3, argv, desc), vm);
    po::notify(vm);
    // A default reaches the bound variable through `notify` in the same way as a typed value.
    EXPECT_EQ(port, 8080);
    // A declared option that was neither given nor has a default reads as an empty entry, and
    // looking it up raises no error.
    EXPECT_TRUE(vm["name"].empty());
    // The argument was narrow; a wide value type has it converted on the way in.
    EXPECT_EQ(vm["wide"].as<std::wstring>(), L"w");
    EXPECT_EQ(desc.find("port", false).format_parameter(), "arg (=8080)");
}

TEST(ParseCommandLine, OneCallFromArgv) {
    int level = 0;
    const po::options_description desc = tool_options(&level);
    // Writable arrays, because `main` receives a `char**` and string literals cannot stand in for
    // that. The count of 3 passed below leaves out the closing null pointer.
    char prog[] = "prog";
    char l[] = "-l5";
    char v[] = "--verbose";
    char* argv[] = {prog, l, v, nullptr};
    po::variables_map vm;
    po::store(po::parse_command_line(3, argv, desc), vm);
    po::notify(vm);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(vm.count("verbose"), 1u);

    // In the default style /v is a bare word, which nothing here takes.
    const char* const unix_only[] = {"prog", "/v"};
    EXPECT_THROW_WHAT(po::parse_command_line(2, unix_only, desc),
                      po::too_many_positional_options_error, "too many positional options");
    const char* const dos[] = {"prog", "/v"};
    // The same two tokens as above, but with the slash flag added to the style: `/v` is now the
    // short form of `verbose`.
    EXPECT_EQ(
        described_records(po::parse_command_line(
            2, dos, desc,
            po::command_line_style::unix_style | po::command_line_style::allow_slash_for_short)),
        (std::vector<std::string>{"verbose"}));
    // An extra parser answers with a name and a value. An empty name means that the token is not
    // its own, and ordinary parsing goes on with it.
    const auto plus_level = [](const std::string& arg) {
        return arg == "+" ? std::make_pair(std::string("level"), std::string("9"))
                          : std::make_pair(std::string(), std::string());
    };
    const char* const plus[] = {"prog", "+"};
    // The style stands before the extra parser in the argument list, so 0 is passed here to get to
    // it.
    EXPECT_EQ(described_records(po::parse_command_line(2, plus, desc, 0, plus_level)),
              (std::vector<std::string>{"level[9]"}));
}

TEST(ParseCommandLine, WideArgumentsComeBackWide) {
    po::options_description desc = tool_options();
    desc.add_options()("input", po::value<std::string>(), "file");
    po::positional_options_description positional;
    // A count of -1 lets `input` take any number of bare words.
    positional.add("input", -1);
    const wchar_t* const argv[] = {L"prog", L"--config=\u00e9t\u00e9", L"\u65e5"};
    const po::wparsed_options parsed = po::parse_command_line(3, argv, desc, positional);
    ASSERT_EQ(parsed.options.size(), 2u);
    // Values and original tokens both come back as wide strings, so nothing typed has to go
    // through the narrow encoding of the caller.
    EXPECT_EQ(parsed.options[0].value, std::vector<std::wstring>{L"\u00e9t\u00e9"});
    EXPECT_EQ(parsed.options[1].original_tokens, std::vector<std::wstring>{L"\u65e5"});
    po::options_description wide;
    wide.add_options()("config", po::wvalue<std::wstring>());
    po::variables_map vm;
    // The count of 2 stops before the last argument, a bare word for which the `wide` description
    // has no place.
    po::store(po::parse_command_line(2, argv, wide), vm);
    EXPECT_EQ(vm["config"].as<std::wstring>(), L"\u00e9t\u00e9");

    wchar_t prog[] = L"prog";
    wchar_t* mutable_argv[] = {prog, nullptr};
    // The program's name is not an argument, so a command line that consists of it alone gives no
    // records.
    EXPECT_TRUE(po::parse_command_line(1, mutable_argv, desc).options.empty());
}

TEST(CommandLineParser, ChainedSetup) {
    const po::options_description desc = tool_options();
    po::positional_options_description positional;
    positional.add("config", 1);
    // The single place for `config` is filled by `in.cfg`. The record keeps the token as typed
    // because it came from a bare word; the declared `-v` keeps none.
    EXPECT_EQ(described_records(po::command_line_parser(args{"in.cfg", "-v"})
                                    .options(desc)
                                    .positional(positional)
                                    .run()),
              (std::vector<std::string>{"config[in.cfg]|in.cfg", "verbose"}));
    // `verbose` was declared without a value, so even a value attached with `=` is refused.
    EXPECT_THROW_WHAT(po::command_line_parser(args{"--verbose=5"}).options(desc).run(),
                      po::invalid_command_line_syntax, "extra parameter in 'verbose'");
    // The argument list is empty, so the error comes from checking the style itself and not from
    // any token.
    EXPECT_THROW_WHAT(po::command_line_parser(args{})
                          .options(desc)
                          .style(po::command_line_style::allow_long)
                          .run(),
                      po::invalid_command_line_style,
                      "style disallows parameters for long options");
    // This kind of hook gets all the arguments that are left and has to take out what it used.
    // Clearing the list says that everything was consumed; the single record then carries the
    // former contents as its values.
    const auto keep_all = [](std::vector<std::string>& rest) {
        std::vector<po::option> made(1);
        made[0].string_key = "level";
        made[0].value = rest;
        rest.clear();
        return made;
    };
    EXPECT_EQ(
        described_records(
            po::command_line_parser(args{"3"}).options(desc).extra_style_parser(keep_all).run()),
        (std::vector<std::string>{"level[3]"}));
}

TEST(CommandLineParser, PassesTheInPlaceStyleParserOn) {
    const po::options_description desc = tool_options();
    // "+level VALUE" as level with VALUE, which the hook sees as UTF-8 from either parser.
    std::vector<std::string> seen;
    // Consuming nothing and returning no records declines the argument, which then goes through
    // ordinary parsing.
    const auto plus_level = [&](po::remaining_arguments& rest) {
        std::vector<po::option> made;
        seen.push_back(rest[0]);
        // The size is tested before `rest[1]` is read, so a final `+level` without a value is
        // declined.
        if (rest[0] == "+level" && rest.size() >= 2) {
            made.emplace_back("level", std::vector<std::string>{rest[1]});
            // Takes both the name and its value off the front; otherwise the value would be parsed
            // again as a word of its own.
            rest.consume(2);
        }
        return made;
    };
    const std::string utf8_value = "\xC3\xA9t\xC3\xA9";
    EXPECT_EQ(described_records(po::command_line_parser(args{"-v", "+level", utf8_value})
                                    .options(desc)
                                    .extra_style_parser_in_place(plus_level)
                                    .run()),
              (std::vector<std::string>{"verbose", "level[" + utf8_value + "]"}));
    // The hook is asked once for each argument that it or the parser has not yet consumed. The
    // value after `+level` is missing here because the hook had already taken it.
    EXPECT_EQ(seen, (args{"-v", "+level"}));

    seen.clear();
    const wchar_t* argv[] = {L"prog", L"+level", L"\u00e9t\u00e9", L"-v", nullptr};
    const po::wparsed_options wide = po::wcommand_line_parser(4, argv)
                                         .options(desc)
                                         .extra_style_parser_in_place(plus_level)
                                         .run();
    EXPECT_EQ(described_records(wide),
              (std::vector<std::string>{"level[" + utf8_value + "]", "verbose"}));
    ASSERT_EQ(wide.options.size(), 2u);
    // The hook handed back UTF-8, and the wide parser converts it to wide characters for the
    // record.
    EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"\u00e9t\u00e9"});
    // Positions count from 1 after the program's name. `-v` is the third argument and must say so
    // even though the hook took the two before it in one go.
    EXPECT_EQ(wide.options[1].origin.position, 3u);
    EXPECT_EQ(seen, (args{"+level", "-v"}));

    // Response files count positions as typed, for the hook's records as for any.
    seen.clear();
    const argot_test::temporary_file file;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the parser opens the file.
    std::ofstream(file.path()) << "+level\n2\n";
    const po::parsed_options expanded =
        po::command_line_parser(args{"-v", "@" + file.path().string(), "-v"})
            .options(desc)
            .response_files()
            .extra_style_parser_in_place(plus_level)
            .run();
    EXPECT_EQ(described_records(expanded),
              (std::vector<std::string>{"verbose", "level[2]", "verbose"}));
    ASSERT_EQ(expanded.options.size(), 3u);
    EXPECT_EQ(expanded.options[1].origin.position, 2u);
    // After expansion the last `-v` is the fourth word, but it was typed as the third argument,
    // and that is what the origin gives.
    EXPECT_EQ(expanded.options[2].origin.position, 3u);
    EXPECT_EQ(seen, (args{"-v", "+level", "-v"}));
}

TEST(CommandLineParser, CopiesAndMovesKeepEverySetting) {
    const po::options_description desc = tool_options();
    po::positional_options_description positional;
    positional.add("config", 1);
    const auto plus_level = [](const std::string& arg) {
        return arg == "+" ? std::make_pair(std::string("level"), std::string("9"))
                          : std::make_pair(std::string(), std::string());
    };
    // Declines everything except `=v`, for which it returns a `verbose` record without values.
    const auto equals_verbose = [](po::remaining_arguments& rest) {
        std::vector<po::option> made;
        if (rest[0] == "=v") {
            made.emplace_back("verbose", std::vector<std::string>{});
            rest.consume();
        }
        return made;
    };
    // Each argument depends on one setting: `+` on the extra parser, `in.cfg` on the positional
    // description, `/v` on the style, `--other` on unregistered options being allowed and `=v` on
    // the in-place hook. A setting lost in a copy or a move therefore changes the records.
    po::command_line_parser parser(args{"+", "in.cfg", "/v", "--other", "=v"});
    parser.options(desc)
        .positional(positional)
        .style(po::command_line_style::unix_style | po::command_line_style::allow_slash_for_short)
        .extra_parser(plus_level)
        .extra_style_parser_in_place(equals_verbose)
        .allow_unregistered();
    const std::vector<std::string> expected = {"level[9]", "config[in.cfg]|in.cfg", "verbose",
                                               "other*|--other", "verbose"};
    po::command_line_parser copied(parser);
    // Starts out with no arguments and no settings, so that the assignment has to bring everything
    // over, the arguments included.
    po::command_line_parser assigned(args{});
    assigned = parser;
    // `copied` is given up here and not used again.
    po::command_line_parser moved(std::move(copied));
    po::command_line_parser move_assigned(args{});
    move_assigned = po::command_line_parser(parser);
    EXPECT_EQ(described_records(assigned.run()), expected);
    EXPECT_EQ(described_records(moved.run()), expected);
    EXPECT_EQ(described_records(move_assigned.run()), expected);
    // The source runs last, after its copies, to show that copying and running them took nothing
    // from it.
    EXPECT_EQ(described_records(parser.run()), expected);
}

// outcome: the records as described_records gives them, or the error's text and origin.
template <class Run>
std::vector<std::string> outcome(Run&& run) {
    // Errors of the library alone are turned into strings. An exception of any other type, such as
    // the `std::logic_error` for a missing description, goes on to the test and fails it.
    try {
        return described_records(run());
    } catch (const po::error& e) {
        const po::option_origin& origin = e.origin();
        // The second string holds the kind as a number, the position and the quoted token, as in
        // `1 2 'fiel.txt'` for a word typed as the second argument.
        return {e.what(), std::to_string(origin.kind) + " " + std::to_string(origin.position) +
                              " '" + origin.token + "'"};
    }
}

// parse_command_line gives what the chained parser it stands for gives, records or error; a
// parser gives the same again when it runs again.
TEST(ParseCommandLine, AsTheChainedParserAndAgain) {
    const po::options_description desc = tool_options();
    const auto plus_level = [](const std::string& arg) {
        return arg == "+" ? std::make_pair(std::string("level"), std::string("9"))
                          : std::make_pair(std::string(), std::string());
    };
    // Good and bad lines are mixed: nothing at all, grouped short options with a bare word and a
    // terminator, the hook's own token, a misspelled name, a missing value, and a flag given a
    // value. For the bad ones the text and the origin of the error are compared.
    const std::vector<args> cases = {
        {},
        {"-vl3", "--config=a.cfg", "in", "--", "-v"},
        {"+", "--level", "4", "+"},
        {"--levle=3"},
        {"--config"},
        {"-l", "-v", "--verbose=1"},
    };
    for (const args& typed : cases) {
        // Holds pointers into the strings of `typed`, which must stay unchanged while the array is
        // in use. The program's name goes first because the forms that take a count and an array
        // skip it.
        std::vector<const char*> argv = {"prog"};
        for (const std::string& arg : typed) {
            argv.push_back(arg.c_str());
        }
        const int argc = static_cast<int>(argv.size());
        for (const int style : {0, static_cast<int>(po::command_line_style::unix_style)}) {
            SCOPED_TRACE(std::to_string(typed.size()) + " arguments, style " +
                         std::to_string(style));
            // Built from the count and the array, this result is the measure for the other two
            // ways of parsing.
            const std::vector<std::string> chained = outcome([&] {
                return po::command_line_parser(argc, argv.data())
                    .options(desc)
                    .style(style)
                    .extra_parser(plus_level)
                    .run();
            });
            EXPECT_EQ(outcome([&] {
                          return po::parse_command_line(argc, argv.data(), desc, style, plus_level);
                      }),
                      chained);
            // Built from the list without a program name, this parser must still give the same
            // positions in its errors.
            po::command_line_parser parser(typed);
            parser.options(desc).style(style).extra_parser(plus_level);
            EXPECT_EQ(outcome([&] { return parser.run(); }), chained);
            // A second run of the same object finds its arguments and settings as they were, after
            // a run that failed as well as after one that succeeded.
            EXPECT_EQ(outcome([&] { return parser.run(); }), chained) << "run again";
        }
    }
}

TEST(CommandLineParser, RunWithoutOptionsIsALogicError) {
    EXPECT_THROW(po::command_line_parser(args{"-v"}).run(), std::logic_error);
    try {
        po::command_line_parser(args{}).run();
    } catch (const po::error&) {
        FAIL() << "a missing description is no error of the user's input";
    } catch (const std::logic_error&) {
    }
}

// Unregistered options and positional arguments keep the arguments as they were written, and
// collect_unrecognized hands them on in order; declared options keep nothing extra.
TEST(CommandLineParser, PassThroughOfWhatItDoesNotKnow) {
    const po::options_description desc = tool_options();
    // `--other value` becomes two records, because the parser cannot know whether an undeclared
    // option takes a value. `-lx` is accepted although `level` is an integer, since the parser
    // compares no types; conversion comes with storing. From `-vq7` the known `v` is split off,
    // and the rest is kept as `-q7`.
    const po::parsed_options parsed =
        po::command_line_parser(args{"--undeclared=3", "-v", "-xyz", "--other", "value", "-lx",
                                     "-vq7", "--", "-v", "tail"})
            .options(desc)
            .allow_unregistered()
            .run();
    EXPECT_EQ(described_records(parsed),
              (std::vector<std::string>{"undeclared*[3]|--undeclared=3", "verbose", "-x*[yz]|-xyz",
                                        "other*|--other", "#0[value]|value", "level[x]", "verbose",
                                        "-q*[7]|-q7", "#1[-v]|-v", "#2[tail]|tail"}));
    // Leaves out the bare words and keeps the tokens of undeclared options, in their order; `-v`
    // and `-lx` were understood and are not passed on.
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::exclude_positional),
              (args{"--undeclared=3", "-xyz", "--other", "-q7"}));
    // The terminator is no word of its own: what came after it says so in its origin.
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
              (args{"--undeclared=3", "-xyz", "--other", "value", "-q7", "-v", "tail"}));
    std::vector<bool> after_terminator;
    for (const po::option& record : parsed.options) {
        after_terminator.push_back(record.origin.after_terminator);
    }
    // Ten records in all. The last two, `-v` and `tail`, were typed after the `--`.
    EXPECT_EQ(after_terminator, (std::vector<bool>{false, false, false, false, false, false, false,
                                                   false, true, true}));

    const po::parsed_options dos = po::command_line_parser(args{"/xy"})
                                       .options(desc)
                                       .style(po::command_line_style::unix_style |
                                              po::command_line_style::allow_slash_for_short)
                                       .allow_unregistered()
                                       .run();
    // The slash that was typed is kept, although the parser treats `x` as a short option in this
    // style.
    EXPECT_EQ(po::collect_unrecognized(dos.options, po::exclude_positional), (args{"/xy"}));

    const wchar_t* const argv[] = {L"prog", L"--\u00e9=1", L"p"};
    const po::wparsed_options wide =
        po::wcommand_line_parser(3, argv).options(desc).allow_unregistered().run();
    // The wide parser hands on wide tokens, so a wrapper can pass them to another wide interface
    // unchanged.
    EXPECT_EQ(po::collect_unrecognized(wide.options, po::include_positional),
              (std::vector<std::wstring>{L"--\u00e9=1", L"p"}));
}

// The first positional argument ends option parsing: what follows belongs to a command.
TEST(CommandLineParser, StopAtFirstPositional) {
    const po::options_description desc = tool_options();
    po::positional_options_description positional;
    // The first bare word becomes the command, and the count of -1 lets `arguments` take all the
    // words behind it.
    positional.add("command", 1);
    positional.add("arguments", -1);
    // The `2` is the value of `--level` and so not the first positional argument; `commit` is.
    // From there on `-m` and `--amend` are plain words, though neither is declared.
    const po::parsed_options parsed =
        po::command_line_parser(args{"-v", "--level", "2", "commit", "-m", "msg", "--amend"})
            .options(desc)
            .positional(positional)
            .stop_at_first_positional()
            .run();
    EXPECT_EQ(described_records(parsed),
              (std::vector<std::string>{"verbose", "level[2]", "command[commit]|commit",
                                        "arguments[-m]|-m", "arguments[msg]|msg",
                                        "arguments[--amend]|--amend"}));
    // The collected tokens are the command line of the subcommand, ready for a parser of its own.
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
              (args{"commit", "-m", "msg", "--amend"}));

    // Without a positional argument every option is parsed, and "--" still ends options.
    EXPECT_EQ(described_records(po::command_line_parser(args{"-v", "--", "-l"})
                                    .options(desc)
                                    .stop_at_first_positional()
                                    .run()),
              (std::vector<std::string>{"verbose", "#0[-l]|-l"}));
    // Stopping at a positional argument does not excuse what stands before it: `--bogus` comes
    // ahead of `cmd` and is still an unknown option.
    EXPECT_THROW_WHAT(po::command_line_parser(args{"-v", "--bogus", "cmd"})
                          .options(desc)
                          .stop_at_first_positional()
                          .run(),
                      po::unknown_option, "unknown option bogus");
}

// Gives each test a directory of its own to write response files in. `file` creates one and `path`
// merely names one, which lets files refer to others that do not exist yet.
class ResponseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs apart that happen at the same time.
        m_dir = std::filesystem::temp_directory_path() /
                ("argot_response_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    // Removes the directory with everything in it, so tests need not clean up single files.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Binary mode writes the bytes as given, which the tests with `\r\n`, NUL and Latin-1 content
    // rely on. The stream is a temporary, closed by the end of its statement, so the file is
    // complete when the path is returned. A second call with the same name replaces the content.
    std::string file(const std::string& name, const std::string& content) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Creates nothing; it also serves to name a file that is meant to be missing.
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

TEST_F(ResponseFiles, ArgumentsAreReadFromFiles) {
    // Blanks, `\n` and `\r\n` all separate arguments, and quotes keep a blank inside one.
    const std::string inner = file("inner", "--level 4\r\n'two words'\n");
    // Windows has no escape character in response files: its paths hold backslashes.
    const std::string outer =
        file("outer", "-v @" + inner + (argot_test::windows ? " 'q\"x'" : " \"q\\\"x\""));
    // A file named inside a file is expanded in place. A lone `@` names no file and stays a word,
    // and after `--` the second mention of the outer file is left as typed.
    EXPECT_EQ(po::expand_response_files({"a", "@" + outer, "@", "--", "@" + outer}),
              (args{"a", "-v", "--level", "4", "two words", "q\"x", "@", "--", "@" + outer}));
    // The marking character can be chosen; with `+` the same file is found under that mark.
    EXPECT_EQ(po::expand_response_files({"+" + inner}, '+'), (args{"--level", "4", "two words"}));
    EXPECT_EQ(po::expand_response_files({"@" + file("empty", "")}), args{});
    // A "--" inside a file ends the expansion as well.
    const std::string stop = file("stop", "-- @" + inner);
    // The first `@` word in the result comes from the file, behind its `--`, and the second from
    // the command line. Neither is expanded, because the terminator holds beyond the end of the
    // file it stands in.
    EXPECT_EQ(po::expand_response_files({"@" + stop, "@" + inner}),
              (args{"--", "@" + inner, "@" + inner}));

    const po::options_description desc = tool_options();
    // Expansion has to be switched on for a parser. Without it, in the check that follows, the
    // same argument is a bare word.
    EXPECT_EQ(described_records(po::command_line_parser(args{"@" + inner})
                                    .options(desc)
                                    .allow_unregistered()
                                    .response_files()
                                    .run()),
              (std::vector<std::string>{"level[4]", "#0[two words]|two words"}));
    EXPECT_EQ(
        described_records(
            po::command_line_parser(args{"@" + inner}).options(desc).allow_unregistered().run()),
        (std::vector<std::string>{"#0[@" + inner + "]|@" + inner}));

    // A file named with forward slashes is found on every platform, Windows included.
    EXPECT_EQ(po::expand_response_files({"@" + std::filesystem::path(inner).generic_string()}),
              (args{"--level", "4", "two words"}));
}

TEST_F(ResponseFiles, BackslashesAsTheirPlatformReadsThem) {
    // Without the escapes of C++ the file holds `C:\dir\file "C:\Program Files\x" a\\"b" 'c\d'`,
    // four arguments that are unquoted, in double quotes, half quoted and in single quotes.
    const std::string paths =
        file("paths", "C:\\dir\\file \"C:\\Program Files\\x\" a\\\\\"b\" 'c\\d'");
    if (argot_test::windows) {
        // A backslash is literal, so that a path keeps its separators.
        EXPECT_EQ(po::expand_response_files({"@" + paths}),
                  (args{"C:\\dir\\file", "C:\\Program Files\\x", "a\\\\b", "c\\d"}));
    } else {
        // A backslash outside single quotes escapes the next character, as in a shell.
        EXPECT_EQ(po::expand_response_files({"@" + paths}),
                  (args{"C:dirfile", "C:\\Program Files\\x", "a\\b", "c\\d"}));
    }
}

TEST(Utf8Arguments, TheArgumentsAfterTheProgramName) {
    const char* const argv[] = {"prog", "a", "caf\xC3\xA9", nullptr};
#if defined(_WIN32)
    // Windows reads the process's wide command line instead, which the system's own splitter
    // splits the same way.
    int count = 0;
    // The returned array is a single block of memory that the caller has to release with
    // `LocalFree`, which happens once the words are copied.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    ASSERT_NE(wide, nullptr);
    args expected;
    // Starts at 1 to skip the program's name, as `utf8_arguments` does.
    for (int i = 1; i < count; ++i) {
        expected.push_back(quill::to_utf8(wide[i]));
    }
    LocalFree(wide);
    EXPECT_EQ(po::utf8_arguments(3, argv), expected);
    // The same result for a count of 0 and a null array shows that what the caller passes plays no
    // part on this platform.
    EXPECT_EQ(po::utf8_arguments(0, static_cast<const char* const*>(nullptr)), expected);
#else
    EXPECT_EQ(po::utf8_arguments(3, argv), (args{"a", "caf\xC3\xA9"}));
    EXPECT_EQ(po::utf8_arguments(1, argv), args{});
    // With a count of 0 the array is not read, so it may be null. The cast gives the null pointer
    // a type by which the overload can be chosen.
    EXPECT_EQ(po::utf8_arguments(0, static_cast<const char* const*>(nullptr)), args{});
#endif
    // The non-const argv of main reads as the same arguments.
    char prog[] = "prog";
    char word[] = "word";
    char* mutable_argv[] = {prog, word, nullptr};
    // The second call views the same array through the const form, so a difference could come from
    // the overload alone.
    EXPECT_EQ(po::utf8_arguments(2, mutable_argv),
              po::utf8_arguments(2, static_cast<const char* const*>(mutable_argv)));
}

// Records and errors name the argument as typed, the response file for what it held.
TEST_F(ResponseFiles, PositionsCountTheArgumentsAsTyped) {
    const std::string words = file("words", "-v --level 4 pattern");
    const po::options_description desc = tool_options();
    const po::parsed_options parsed =
        po::command_line_parser(args{"@" + words, "--config=c", "tail"})
            .options(desc)
            .allow_unregistered()
            .response_files()
            .run();
    std::vector<std::size_t> positions;
    for (const po::option& record : parsed.options) {
        positions.push_back(record.origin.position);
    }
    // The file gives three records, `-v`, `--level 4` and `pattern`, and all of them carry
    // position 1, that of the argument naming the file. The two arguments after it are 2 and 3,
    // however many words the file held.
    EXPECT_EQ(positions, (std::vector<std::size_t>{1, 1, 1, 2, 3}));
    const std::string bad = file("bad", "-v --bogus");
    try {
        po::command_line_parser(args{"x", "@" + bad}).options(desc).response_files().run();
        FAIL() << "expected an error";
    } catch (const po::unknown_option& e) {
        EXPECT_EQ(e.origin().position, 2u) << "--bogus is in the file that argument 2 names";
    }
    // The quote is still open where the file ends.
    const std::string open = file("open", "--config 'x");
    EXPECT_THROW_WHAT(po::expand_response_files({"-v", "@" + open}), po::error,
                      "unterminated quote in response file '" + open + "'");
    try {
        // The origin names the argument with its `@`, as the user typed it, and not the words
        // inside the file.
        po::expand_response_files({"-v", "@" + open});
    } catch (const po::error& e) {
        EXPECT_EQ(e.origin().position, 2u);
        EXPECT_EQ(e.option_token(), "@" + open);
    }
}

TEST_F(ResponseFiles, UnreadableNestedAndLoopingFiles) {
    const std::string missing = path("missing");
    EXPECT_THROW_WHAT(po::expand_response_files({"@" + missing}), po::reading_error,
                      "can not read response file '" + missing + "'");
    // A directory can be named like a file but not read as one, and it gives the same message as a
    // missing file.
    EXPECT_THROW_WHAT(po::expand_response_files({"@" + m_dir.string()}), po::reading_error,
                      "can not read response file '" + m_dir.string() + "'");

    // Both paths are needed before either file is written, because each file mentions the other.
    const std::string a = path("a");
    const std::string b = path("b");
    file("a", "x @" + b);
    file("b", "@" + a);
    // The message lists the whole chain and ends with the file that closes the circle.
    EXPECT_THROW_WHAT(po::expand_response_files({"@" + a}), po::error,
                      "response file includes itself: '" + a + "' -> '" + b + "' -> '" + a + "'");

    // Ten files deep is allowed, eleven is not.
    for (int i = 1; i <= 11; ++i) {
        // Each file names the next, and the eleventh holds a plain word. Starting at `n2`
        // therefore opens ten files and starting at `n1` eleven.
        file("n" + std::to_string(i), i == 11 ? "end" : "@" + path("n" + std::to_string(i + 1)));
    }
    EXPECT_EQ(po::expand_response_files({"@" + path("n2")}), args{"end"});
    try {
        po::expand_response_files({"@" + path("n1")});
        FAIL() << "expected an error";
    } catch (const po::error& e) {
        const std::string text = e.what();
        // The beginning and the last file are checked separately, so the names between them need
        // not be spelled out here.
        EXPECT_EQ(text.rfind("response files nested too deeply: '" + path("n1") + "'", 0), 0u)
            << text;
        EXPECT_NE(text.find("'" + path("n11") + "'"), std::string::npos) << text;
    }
}

}  // namespace

namespace {

// A bare word that the front end has nowhere to put is refused where it stands, unless the
// program says what becomes of it; the engine underneath keeps it.
TEST(CommandLineParser, BareWordsNeedSomewhereToGo) {
    const po::options_description desc = tool_options();
    const args typed = {"--verbose", "fiel.txt", "-l", "2"};
    // In the origin, 2 is the position of `fiel.txt` among the arguments as typed.
    const std::vector<std::string> refused = {"too many positional options", "1 2 'fiel.txt'"};
    EXPECT_EQ(outcome([&] { return po::command_line_parser(typed).options(desc).run(); }), refused);
    std::vector<const char*> argv = {"prog"};
    for (const std::string& arg : typed) {
        argv.push_back(arg.c_str());
    }
    // The count is 5: the program's name and the four arguments.
    EXPECT_EQ(outcome([&] { return po::parse_command_line(5, argv.data(), desc); }), refused);
    const wchar_t* const wide_argv[] = {L"prog", L"--verbose", L"fiel.txt"};
    EXPECT_EQ(outcome([&] { return po::parse_command_line(3, wide_argv, desc); }), refused);
    // Words after "--" are bare words too.
    EXPECT_EQ(outcome([&] {
                  // The terminator leaves no record but still counts as an argument, so `x` is at
                  // position 3.
                  return po::command_line_parser(args{"-v", "--", "x"}).options(desc).run();
              }),
              (std::vector<std::string>{"too many positional options", "1 3 'x'"}));

    po::positional_options_description positional;
    // One place for a bare word is enough: the word that was refused above now becomes the value
    // of `config`.
    positional.add("config", 1);
    const std::vector<std::string> named = {"verbose", "config[fiel.txt]|fiel.txt", "level[2]"};
    EXPECT_EQ(outcome([&] { return po::parse_command_line(5, argv.data(), desc, positional); }),
              named);
    char prog[] = "prog";
    char word[] = "fiel.txt";
    char* mutable_argv[] = {prog, word, nullptr};
    EXPECT_EQ(outcome([&] { return po::parse_command_line(2, mutable_argv, desc, positional); }),
              (std::vector<std::string>{"config[fiel.txt]|fiel.txt"}));
    wchar_t wprog[] = L"prog";
    wchar_t wword[] = L"/v";
    wchar_t* mutable_wide_argv[] = {wprog, wword, nullptr};
    EXPECT_EQ(outcome([&] {
                  // With the slash flag `/v` is an option, so it does not use up the place for a
                  // positional argument.
                  return po::parse_command_line(2, mutable_wide_argv, desc, positional,
                                                po::command_line_style::unix_style |
                                                    po::command_line_style::allow_slash_for_short);
              }),
              (std::vector<std::string>{"verbose"}));
    // The count of 2 leaves off the bare word at the end, and the const wide form then yields the
    // flag alone.
    EXPECT_EQ(outcome([&] { return po::parse_command_line(2, wide_argv, desc, positional); }),
              (std::vector<std::string>{"verbose"}));
    EXPECT_EQ(outcome([&] {
                  // Allowing unregistered options is one way of saying that the caller will deal
                  // with bare words; they come back numbered instead of being refused.
                  return po::command_line_parser(typed).options(desc).allow_unregistered().run();
              }),
              (std::vector<std::string>{"verbose", "#0[fiel.txt]|fiel.txt", "level[2]"}));
    EXPECT_EQ(
        outcome([&] {
            // Stopping at the first positional argument is the other way. Here `-l` and `2` follow
            // the word and become words themselves, where the parser above still read them as
            // `level[2]`.
            return po::command_line_parser(typed).options(desc).stop_at_first_positional().run();
        }),
        (std::vector<std::string>{"verbose", "#0[fiel.txt]|fiel.txt", "#1[-l]|-l", "#2[2]|2"}));
    po::cmdline_engine engine(typed);
    engine.set_options_description(desc);
    // Three records: `--verbose`, the word, and `-l` together with its value `2`.
    EXPECT_EQ(engine.run().size(), 3u) << "the engine keeps the word as a record";
}

// An exec-style wrapper hands on the program and its arguments, never the "--" before them.
TEST(CommandLineParser, TheTerminatorIsNoWordOfItsOwn) {
    po::options_description desc;
    desc.add_options()("keep,k", "keep going");
    // The first `--` ends the options and is dropped; the second comes after that point and is a
    // word like any other, so it must be handed on.
    const po::parsed_options parsed = po::command_line_parser(args{"-k", "--", "prog", "-m", "--"})
                                          .options(desc)
                                          .allow_unregistered()
                                          .run();
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
              (args{"prog", "-m", "--"}));
    ASSERT_EQ(parsed.options.size(), 4u);
    EXPECT_FALSE(parsed.options[0].origin.after_terminator);
    for (std::size_t i = 1; i < parsed.options.size(); ++i) {
        EXPECT_TRUE(parsed.options[i].origin.after_terminator) << i;
        // Record 1 is `prog`, the third argument after `-k` and `--`, hence the offset of 2: one
        // for counting from 1 and one for the terminator, which has no record.
        EXPECT_EQ(parsed.options[i].origin.position, i + 2);
    }
    const wchar_t* const argv[] = {L"prog", L"--", L"\u00e9"};
    const po::wparsed_options wide =
        po::wcommand_line_parser(3, argv).options(desc).allow_unregistered().run();
    ASSERT_EQ(wide.options.size(), 1u);
    EXPECT_TRUE(wide.options[0].origin.after_terminator);
    EXPECT_EQ(wide.options[0].original_tokens, std::vector<std::wstring>{L"\u00e9"});
}

// A required option that stands for a positional argument is missing as that argument.
TEST(CommandLineParser, AMissingRequiredArgumentByItsName) {
    po::options_description desc;
    // `target` has a value name of its own, while `url` and `choice` have none and are called by
    // the option's name in capitals. `mode` gets no position below and serves as the contrast.
    desc.add_options()("url", po::value<std::string>()->required(), "where")(
        "target", po::value<std::string>()->required()->value_name("DIR"), "to")(
        "mode", po::value<std::string>()->required(), "how")(
        "choice", po::value<std::string>()->required()->choices({"a", "b"}), "which");
    po::positional_options_description positional;
    positional.add("url", 1);
    positional.add("target", 1);
    positional.add("choice", -1);
    // Each case leaves exactly one of the four required options unset. In the second, `u` fills
    // `url` first, so `target` is the one missing; in the fourth, the three words fill all three
    // places and `mode` remains.
    const struct {
        args typed;
        std::string what;
        std::string described;
    } cases[] = {
        {{"--mode=m", "--target=t", "--choice=a"},
         "the option '--url' is required but missing",
         "the argument URL is required but missing"},
        {{"--mode=m", "--choice=a", "u"},
         "the option '--target' is required but missing",
         "the argument DIR is required but missing"},
        {{"--mode=m", "u", "t"},
         "the option '--choice' is required but missing",
         "the argument CHOICE is required but missing"},
        {{"u", "t", "a"},
         "the option '--mode' is required but missing",
         "the option '--mode' is required but missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        po::variables_map vm;
        // The positional description is given to the parser alone. What `describe` later says
        // about an argument must therefore have travelled with the parsed result through the map
        // into the error.
        po::store(po::command_line_parser(c.typed).options(desc).positional(positional).run(), vm);
        try {
            // Missing required options are raised here, not by parsing or storing.
            po::notify(vm);
            ADD_FAILURE() << "expected required_option";
        } catch (const po::required_option& e) {
            // `what` keeps naming the option in every case; the wording by argument is what
            // `describe` adds.
            EXPECT_EQ(std::string(e.what()), c.what);
            EXPECT_EQ(po::describe(e), c.described);
        }
    }
    // Without the positional description the option is one the user may type.
    po::variables_map vm;
    // The same option is missing as in the first case, but the parser was told of no positions, so
    // `describe` falls back to the spelling that can be typed.
    po::store(
        po::command_line_parser(args{"--mode=m", "--target=t", "--choice=a"}).options(desc).run(),
        vm);
    try {
        po::notify(vm);
        ADD_FAILURE() << "expected required_option";
    } catch (const po::required_option& e) {
        EXPECT_EQ(po::describe(e), "the option '--url' is required but missing");
    }
}

TEST_F(ResponseFiles, ByteOrderMarkNulAndUtf8) {
    const po::options_description desc = tool_options();
    // The three bytes of the mark must be dropped. Left in place they would become part of the
    // first argument, which would then no longer begin with dashes.
    const std::string marked = file("marked", "\xEF\xBB\xBF--level=4 -v\n");
    EXPECT_EQ(po::expand_response_files({"@" + marked}), (args{"--level=4", "-v"}));
    EXPECT_EQ(described_records(
                  po::command_line_parser(args{"@" + marked}).options(desc).response_files().run()),
              (std::vector<std::string>{"level[4]", "verbose"}));

    // Not "nul": on Windows that name, in any folder, is the null device.
    const std::string nul = file("with_nul", std::string("-v\n--config=a\0b\n", 16));
    EXPECT_THROW_WHAT(po::expand_response_files({"@" + nul}), po::reading_error,
                      "can not read response file '" + nul + "': a NUL byte at line 2");
    // Latin-1, which the narrow parser hands on as it is and the wide parser cannot read.
    const std::string latin1 = file("latin1", "-v\n--config=caf\xE9\n");
    // The narrow expansion passes the byte through unchecked, since it has nothing to convert.
    EXPECT_EQ(po::expand_response_files({"@" + latin1}), (args{"-v", "--config=caf\xE9"}));
    const std::vector<std::wstring> wide_args = {L"-l", L"1", L"@" + quill::from_utf8(latin1)};
    try {
        // The wide parser must decode the content and names the line that fails. The file is the
        // third argument, and that is the position the error carries.
        po::wcommand_line_parser(wide_args).options(desc).response_files().run();
        ADD_FAILURE() << "expected reading_error";
    } catch (const po::reading_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "can not read response file '" + latin1 + "': not UTF-8 at line 2");
        EXPECT_EQ(e.origin().position, 3u);
    }
    const std::string utf8 = file("utf8", "--config=caf\xC3\xA9");
    const po::wparsed_options wide =
        po::wcommand_line_parser(std::vector<std::wstring>{L"@" + quill::from_utf8(utf8)})
            .options(desc)
            .response_files()
            .run();
    ASSERT_EQ(wide.options.size(), 1u);
    // The two bytes C3 A9 of the file become the one character U+00E9.
    EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"caf\u00e9"});
}

// Files that name each other over and over, or that never end, stop at the limits.
TEST_F(ResponseFiles, LimitsOfOneExpansion) {
    // Nine files, each naming the next ten times: 10^9 arguments in all.
    for (int i = 1; i <= 9; ++i) {
        std::string content;
        for (int n = 0; n < 10; ++n) {
            // The ninth file holds ten plain words, twenty bytes in all; each of the others holds
            // ten mentions of its successor.
            content += i == 9 ? "x " : "@" + path("f" + std::to_string(i + 1)) + " ";
        }
        file("f" + std::to_string(i), content);
    }
    try {
        // Nine levels are within the permitted depth and no file includes itself, so the number of
        // arguments is what has to stop this.
        po::expand_response_files({"@" + path("f1")});
        ADD_FAILURE() << "expected an error";
    } catch (const po::error& e) {
        const std::string text = e.what();
        // The message ends with the file at which the count ran out; the check stops short of it.
        EXPECT_EQ(
            text.rfind("more than 1000000 arguments from response files, at response file '", 0),
            0u)
            << text;
    }
    po::response_file_limits small;
    small.max_arguments = 25;
    small.max_bytes = 1000;
    const std::string ten = path("f9");
    // Two files of ten words make 20 arguments, within the limit of 25. The third file, in the
    // next check, would bring the total to 30.
    EXPECT_EQ(po::expand_response_files({"@" + ten, "@" + ten}, '@', small).size(), 20u);
    EXPECT_THROW_WHAT(po::expand_response_files({"@" + ten, "@" + ten, "@" + ten}, '@', small),
                      po::error,
                      "more than 25 arguments from response files, at response file '" + ten + "'");
    // Three files of 20 bytes make 60, so the third passes 50. It would pass 25 arguments as well,
    // but the message names the bytes: they are counted as the file is read, before its words are.
    small.max_bytes = 50;
    EXPECT_THROW_WHAT(
        po::expand_response_files({"@" + ten, "@" + ten, "@" + ten}, '@', small), po::error,
        "more than 50 bytes read from response files, at response file '" + ten + "'");
    const po::options_description desc = tool_options();
    try {
        po::command_line_parser(args{"-v", "@" + ten, "@" + ten, "@" + ten})
            .options(desc)
            .allow_unregistered()
            .response_files('@', small)
            .run();
        ADD_FAILURE() << "expected an error";
    } catch (const po::error& e) {
        // The limit covers all the files of one command line together. The third mention is the
        // fourth argument, and the error points to it.
        EXPECT_EQ(e.origin().position, 4u);
    }
    // A raised limit lets more through.
    small.max_bytes = 100;
    // Exactly 30 arguments pass a limit of 30: the limit is the largest number allowed, not the
    // first one refused.
    EXPECT_EQ(po::command_line_parser(args{"@" + ten, "@" + ten, "@" + ten})
                  .options(desc)
                  .allow_unregistered()
                  .response_files('@', po::response_file_limits{30, 100})
                  .run()
                  .options.size(),
              30u);
#if !defined(_WIN32)
    // The device never ends, so reading has to stop by itself; the NUL in the first line is
    // reported instead of waiting for the end of the file.
    EXPECT_THROW_WHAT(po::expand_response_files({"@/dev/zero"}), po::reading_error,
                      "can not read response file '/dev/zero': a NUL byte at line 1");
#endif
}

#if !defined(_WIN32)
// A pipe is read to its end, as @<(...) needs.
TEST_F(ResponseFiles, PipesAreRead) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The backslash before the line end joins the two lines, so it leaves no argument of its own
    // between `7` and `-v`.
    const std::string written = "--level 7 \\\n-v\n";
    // These few bytes fit into the pipe's buffer, so the write returns although nobody is reading
    // yet. The writing end is closed straight afterwards, because a reader sees the end of a pipe
    // when no writer is left.
    ASSERT_EQ(::write(fds[1], written.data(), written.size()),
              static_cast<ssize_t>(written.size()));
    ::close(fds[1]);
    // Names the open reading end as a file. The descriptor has to stay open until the expansion is
    // done.
    const std::string name = "/dev/fd/" + std::to_string(fds[0]);
    EXPECT_EQ(po::expand_response_files({"@" + name}), (args{"--level", "7", "-v"}));
    ::close(fds[0]);
}
#endif

}  // namespace
