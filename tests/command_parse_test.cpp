// Reading a command line against a tree of commands, and storing what each level read.
#include <quill/argot.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace argot = quill::argot;
using argot_test::temporary_file;

namespace {

// mygit [-v] [--config FILE] (remote (add [--fetch REFSPEC] NAME URL | remove|rm NAME)
//                             | commit -m MSG | status | debug)
// remote requires a command; debug is hidden.
struct mygit {
    // A parse result points into this tree: path.front() is the address of this root. Keep the
    // mygit object alive and in place for as long as such a path is read.
    argot::command root{"mygit", "a version control tool"};

    // add_command() returns a reference to the new child, and the tree is built through those
    // references. Options are declared under short names, and their keys gain the path of their
    // command, so "name" can stand under both add and remove as remote.add.name and
    // remote.remove.name.
    mygit() {
        argot::options_description globals("Global options");
        globals.add_options()("verbose,v", "more output")("config", argot::value<std::string>(),
                                                          "configuration file");
        // Global options are accepted at the levels below as well and keep their bare keys there:
        // --config after "remote add" is recorded as config, not as remote.add.config.
        root.global_options(globals);
        argot::command& remote = root.add_command("remote", "manage remotes");
        // This does not make parsing fail. The parser only notes that the command is missing, and
        // notify() raises the error.
        remote.require_command();
        argot::command& add = remote.add_command("add", "add a remote");
        // Positional words are stored through options of the same name, so name and url must be
        // declared here as well as in positional(). Only url is required: "remote add o" parses,
        // and fails later for want of the URL.
        add.options().add_options()("fetch,f", argot::value<std::string>(), "fetch a refspec")(
            "name", argot::value<std::string>(), "remote name")(
            "url", argot::value<std::string>()->required(), "remote URL");
        // The order of these two calls fixes which word is which. With one place each, the first
        // word is the name, the second the url, and a third word is refused.
        add.positional().add("name", 1);
        add.positional().add("url", 1);
        // alias() hands back the command it was called on, so the reference is still to the new
        // child. Its keys use "remove" even when the user typed "rm".
        argot::command& remove = remote.add_command("remove", "remove a remote").alias("rm");
        remove.options().add_options()("name", argot::value<std::string>(), "remote name");
        remove.positional().add("name", 1);
        root.add_command("commit", "record changes")
            .options()
            .add_options()("message,m", argot::value<std::string>()->required(), "message");
        root.add_command("status", "show the state");
        // Hidden affects what is offered, not what is accepted: debug still parses but never turns
        // up among the suggestions.
        root.add_command("debug", "internals").hidden();
    }

    // The arguments come without the program's name, so args[0] is argument 1 in the positions
    // that the tests expect.
    argot::parsed_commands parse(const std::vector<std::string>& args) const {
        return argot::command_line_parser(args).commands(root).run_commands();
    }
};

// record_text: "LEVEL:KEY=VALUE,...@POSITION" for each record of every level, in order.
std::vector<std::string> record_texts(const argot::parsed_commands& parsed) {
    std::vector<std::string> texts;
    for (std::size_t level = 0; level < parsed.levels.size(); ++level) {
        for (const argot::option& record : parsed.levels[level].options) {
            // The key already carries the path of its command; the level is where the record was
            // read. The two can differ, as in "2:config=c@8", a global option read at the level of
            // add.
            std::string text = std::to_string(level) + ":" + record.string_key;
            // A record without values adds nothing here, so a plain switch reads "0:verbose@1",
            // with no equals sign.
            for (std::size_t i = 0; i < record.value.size(); ++i) {
                text += (i == 0 ? "=" : ",") + record.value[i];
            }
            texts.push_back(text + "@" + std::to_string(record.origin.position));
        }
    }
    return texts;
}

// Runs both steps that follow parsing. Errors about required options appear only once notify() has
// run, so tests that expect them go through here rather than through parse() alone.
argot::variables_map stored(const argot::parsed_commands& parsed) {
    argot::variables_map vm;
    argot::store(parsed, vm);
    argot::notify(vm);
    return vm;
}

}  // namespace

TEST(CommandParse, ChoosesThePathAndKeysEveryRecordWithItsPositionInTheWholeLine) {
    // names is the chosen path without the root, and records is the text that record_texts() makes
    // of the result.
    struct example {
        std::vector<std::string> args;
        std::vector<std::string> names;
        std::vector<std::string> records;
    };
    // In the third example --fetch is argument 4 and its value x argument 5, yet the record says
    // @4: a value given as a separate word takes the position of its option. The names of commands
    // count as arguments too, but leave no record.
    const example examples[] = {
        {{}, {}, {}},
        {{"remote", "add", "origin", "u"},
         {"remote", "add"},
         {"2:remote.add.name=origin@3", "2:remote.add.url=u@4"}},
        // Global options before and after the names of commands keep the root's key.
        {{"-v", "remote", "add", "--fetch", "x", "o", "u", "--config=c"},
         {"remote", "add"},
         {"0:verbose@1", "2:remote.add.fetch=x@4", "2:remote.add.name=o@6", "2:remote.add.url=u@7",
          "2:config=c@8"}},
        // An alias selects the command by its own name.
        {{"remote", "rm", "origin"}, {"remote", "remove"}, {"2:remote.remove.name=origin@3"}},
        // A value that is a command's name is the option's value.
        {{"commit", "-m", "remote"}, {"commit"}, {"1:commit.message=remote@2"}},
        {{"--config", "status", "status"}, {"status"}, {"0:config=status@1"}},
        // After "--" nothing is an option, nor a command.
        {{"remote", "add", "--", "-v", "add"},
         {"remote", "add"},
         {"2:remote.add.name=-v@4", "2:remote.add.url=add@5"}},
        // A command's name is one only at its own level.
        {{"remote", "add", "status", "remote"},
         {"remote", "add"},
         {"2:remote.add.name=status@3", "2:remote.add.url=remote@4"}},
        // Hidden commands are accepted.
        {{"debug", "-v"}, {"debug"}, {"1:verbose@2"}},
    };
    // One tree serves all the examples. It is const, so whatever one parse reads cannot alter the
    // declarations that the next one uses.
    const mygit tool;
    for (const example& e : examples) {
        SCOPED_TRACE(testing::PrintToString(e.args));
        const argot::parsed_commands parsed = tool.parse(e.args);
        EXPECT_EQ(parsed.names(), e.names);
        EXPECT_EQ(record_texts(parsed), e.records);
        // The root is always the first entry of the path, so even an empty command line gives one
        // level. These two checks are assertions because the loop below indexes several vectors by
        // the same number.
        ASSERT_EQ(parsed.path.size(), e.names.size() + 1);
        ASSERT_EQ(parsed.levels.size(), parsed.path.size());
        EXPECT_EQ(parsed.path.front(), &tool.root);
        for (std::size_t i = 0; i < parsed.levels.size(); ++i) {
            // Each level refers to its descriptions by raw pointer, while level_options and
            // level_positional hold the smart pointers to the same objects. Whoever takes a level
            // out of the result must keep those alive with it.
            EXPECT_EQ(parsed.levels[i].description, parsed.level_options[i].get());
            EXPECT_EQ(parsed.levels[i].positional, parsed.level_positional[i].get());
        }
    }
}

TEST(CommandParse, RefusesWhatNoLevelTakesFromWhereItStands) {
    // position counts arguments from 1; 0 stands for an error that belongs to no single argument,
    // such as a command that was never given.
    struct example {
        std::vector<std::string> args;
        std::string what;
        std::size_t position;
    };
    // "commit" declares no positional arguments, so its first spare word, argument 4, is already
    // one too many, whereas "remote rm" takes one word and refuses the second. In {"--", "status"}
    // the separator counts as argument 1, and status behind it is a plain word that the root has
    // no place for.
    const example examples[] = {
        // A word at a level with commands and no positional arguments, before the options
        // after it are read.
        {{"stauts", "-x"}, "unknown command 'stauts' for 'mygit'", 1},
        {{"-v", "remote", "ad", "origin"}, "unknown command 'ad' for 'mygit remote'", 3},
        {{"remote", "rm", "a", "b"}, "too many positional options", 4},
        {{"commit", "-m", "x", "extra"}, "too many positional options", 4},
        {{"--", "status"}, "too many positional options", 2},
        {{"remote", "add", "--bogus"}, "unknown option bogus", 3},
        {{"remote", "add", "o", "u", "-m", "x"}, "unknown option -m", 5},
        {{"commit", "-m"}, "required parameter is missing in 'message'", 2},
        {{"remote"}, "'mygit remote' needs a command: add, remove", 0},
        {{"-v", "remote", "--config", "c"}, "'mygit remote' needs a command: add, remove", 0},
    };
    const mygit tool;
    for (const example& e : examples) {
        SCOPED_TRACE(testing::PrintToString(e.args));
        try {
            // The map is made afresh for each example. Parsing, storing and notifying share one
            // try block because the examples fail at different steps: a misspelt command in
            // parse(), a missing one in notify().
            argot::variables_map vm;
            argot::store(tool.parse(e.args), vm);
            argot::notify(vm);
            // This records a failure without leaving the test, so the remaining examples still
            // run.
            ADD_FAILURE() << "no error";
        } catch (const argot::error& error) {
            EXPECT_EQ(std::string(error.what()), e.what);
            // Even the errors at position 0 name the command line as their source.
            EXPECT_EQ(error.origin().kind, argot::option_origin::command_line);
            EXPECT_EQ(error.origin().position, e.position);
            EXPECT_EQ(argot::exit_status(error), 64);
        }
    }
}

TEST(CommandParse, UnknownCommandsSuggestTheVisibleCommandsAndDescribeThemselves) {
    // An empty description means that the text is not compared for that example.
    struct example {
        std::vector<std::string> args;
        std::vector<std::string> suggestions;
        std::string description;
    };
    // The order of the suggestions is compared as well: for "r" the alias "rm" comes before
    // "remove". "debgu" is one swap away from the hidden debug, yet its list stays empty and its
    // description ends without a "did you mean".
    const example examples[] = {
        {{"stauts"},
         {"status"},
         "unknown command 'stauts' for 'mygit' on the command line at argument 1; did you mean "
         "'status'?"},
        {{"remote", "rmove"},
         {"remove"},
         "unknown command 'rmove' for 'mygit remote' on the command line at argument 2; did you "
         "mean 'remove'?"},
        // An alias is offered as a name of its own; a hidden command never.
        {{"remote", "r"}, {"rm", "remove"}, ""},
        {{"debgu"}, {}, "unknown command 'debgu' for 'mygit' on the command line at argument 1"},
    };
    const mygit tool;
    for (const example& e : examples) {
        SCOPED_TRACE(testing::PrintToString(e.args));
        try {
            // The result is dropped on purpose: an unknown command is thrown by the parser itself,
            // before anything could be stored.
            tool.parse(e.args);
            ADD_FAILURE() << "no error";
        } catch (const argot::unknown_command& error) {
            EXPECT_EQ(error.suggestions(), e.suggestions);
            if (!e.description.empty()) {
                EXPECT_EQ(argot::describe(error), e.description);
            }
        }
    }
    // A missing command is raised by notify(), after the program could answer --help.
    const argot::parsed_commands unfinished = tool.parse({"remote", "-v"});
    // The result holds the path of the command that lacks a subcommand, written with the root's
    // name in front, unlike the prefixes of keys.
    EXPECT_EQ(unfinished.missing_command_path, "mygit remote");
    argot::variables_map vm;
    // store() must accept the unfinished line and carry the missing command over into the map. The
    // map can then be read, as the count of verbose shows, until notify() throws.
    argot::store(unfinished, vm);
    EXPECT_EQ(vm.count("verbose"), 1U);
    // The path is empty as soon as a subcommand was chosen.
    EXPECT_TRUE(tool.parse({"remote", "rm", "x"}).missing_command_path.empty());
    try {
        argot::notify(vm);
        ADD_FAILURE() << "no error";
    } catch (const argot::missing_command& error) {
        EXPECT_EQ(error.path(), "mygit remote");
        // Only the commands' own names are listed, in the order of their declaration; the alias
        // "rm" is left out.
        EXPECT_EQ(error.commands(), (std::vector<std::string>{"add", "remove"}));
        EXPECT_EQ(argot::describe(error), "'mygit remote' needs a command: 'add' or 'remove'");
        // The wording is chosen when the error is described, so one caught error can be shown in
        // either language.
        EXPECT_EQ(argot::describe(error, argot::message_templates::german()),
                  "'mygit remote' braucht einen Befehl: 'add' oder 'remove'");
    }
}

TEST(CommandParse, StoresEveryLevelAndRequiresOnlyTheOptionsOfTheChosenPath) {
    const mygit tool;
    // The short -f is stored under the key made of the long name, remote.add.fetch, and values
    // from levels 0 and 2 end up in the same map.
    argot::variables_map vm = stored(tool.parse({"-v", "remote", "add", "-f", "x", "o", "u"}));
    EXPECT_EQ(vm.count("verbose"), 1U);
    EXPECT_EQ(vm["remote.add.fetch"].as<std::string>(), "x");
    EXPECT_EQ(vm["remote.add.name"].as<std::string>(), "o");
    EXPECT_EQ(vm["remote.add.url"].as<std::string>(), "u");
    EXPECT_EQ(vm.count("commit.message"), 0U);

    // commit's required message is not asked of status, nor remote add's URL of commit.
    EXPECT_NO_THROW(stored(tool.parse({"status"})));
    EXPECT_EQ(stored(tool.parse({"commit", "-m", "x"}))["commit.message"].as<std::string>(), "x");
    EXPECT_THROW_WHAT(stored(tool.parse({"commit"})), argot::required_option,
                      "the option '--message' is required but missing");
    // The user knows a required option of a command by its own name, not by its key.
    try {
        // The single word "o" fills name, the first position, which leaves url without a value.
        stored(tool.parse({"remote", "add", "o"}));
        ADD_FAILURE() << "no error";
    } catch (const argot::required_option& e) {
        EXPECT_EQ(std::string(e.what()), "the option '--url' is required but missing");
        // what() names the option as --url, but describe() calls it an argument, since url is
        // filled by position here.
        EXPECT_EQ(argot::describe(e), "the argument URL is required but missing");
    }
}

TEST(CommandParse, AnOptionGivenAtTwoLevelsIsGivenTwice) {
    const mygit tool;
    argot::variables_map vm;
    // Parsing stands outside the expectation because it has to succeed: the line gives one config
    // record at level 0 and one at level 1. Only store() sees that both have the same key.
    const argot::parsed_commands parsed = tool.parse({"--config", "a", "status", "--config", "b"});
    EXPECT_THROW(argot::store(parsed, vm), argot::multiple_occurrences);
}

TEST(CommandParse, FilesAndTheEnvironmentReachTheKeysOfTheCommandLineFirstSourceWinning) {
    struct example {
        bool on_command_line;
        bool in_file;
        bool in_environment;
        std::string expected;
    };
    // Each row drops the strongest source of the row before, so the expected value moves on to the
    // next one in the order of storing.
    const example examples[] = {
        {true, true, true, "line"},
        {false, true, true, "file"},
        {false, false, true, "environment"},
    };
    const mygit tool;
    // A configuration file and the environment have no levels to choose from, so their parsers
    // need one flat description with the full keys of the whole tree.
    const argot::options_description all = tool.root.all_options();
    for (const example& e : examples) {
        SCOPED_TRACE(e.expected);
        std::vector<std::string> args = {"remote", "add", "o", "u"};
        if (e.on_command_line) {
            // The offset 2 puts the option right behind "remote add". Further to the front it
            // would be read at the root or at remote, where fetch is not declared.
            args.insert(args.begin() + 2, "--fetch=line");
        }
        // The section and the name are joined with a dot, so this gives remote.add.fetch, the key
        // that the command line uses. Without the file the stream is empty and adds no value.
        std::istringstream file(e.in_file ? "[remote.add]\nfetch = file\n" : "");
        if (e.in_environment) {
            // The variable's name is the prefix MYGIT_ followed by the key in capitals, with
            // underscores for the dots.
            argot_test::set_variable("MYGIT_REMOTE_ADD_FETCH", "environment");
        }
        argot::variables_map vm;
        // The order of these three calls is the order of precedence: a value stored earlier is not
        // replaced by a later source. Swapping them changes which value is expected.
        argot::store(tool.parse(args), vm);
        argot::store(argot::parse_config_file(file, all), vm);
        argot::store(argot::parse_environment(all, argot::environment_name_mapper(all, "MYGIT_")),
                     vm);
        // The environment belongs to the whole process, so the variable is removed before the next
        // row, or another test, can read it.
        argot_test::unset_variable("MYGIT_REMOTE_ADD_FETCH");
        // Although all holds commit.message, which is required where commit declares it, nothing
        // is thrown here: all_options() does not carry that demand over.
        argot::notify(vm);
        EXPECT_EQ(vm["remote.add.fetch"].as<std::string>(), e.expected);
    }
}

TEST(CommandParse, AGlobalOptionIsShadowedWhereACommandDeclaresItsName) {
    argot::command root("tool");
    argot::options_description globals;
    globals.add_options()("all,a", "root all")("verbose,v", "root verbosity")("quiet,q",
                                                                              "root quiet");
    root.global_options(globals);
    argot::command& run = root.add_command("run");
    // run takes over only part of each name: verbose without its short form, and q without a long
    // one.
    run.options().add_options()("verbose", "run verbosity")(",q", "run quiet");

    // The same two options are given before and after "run". Because each side is stored under
    // keys of its own, this is not an option given twice.
    argot::variables_map vm = stored(
        argot::command_line_parser(std::vector<std::string>{"-v", "-q", "run", "--verbose", "-q"})
            .commands(root)
            .run_commands());
    EXPECT_EQ(vm.count("verbose"), 1U);
    EXPECT_EQ(vm.count("quiet"), 1U);
    EXPECT_EQ(vm.count("run.verbose"), 1U);
    // With no long name to use, the key is built from the short one, dash included, behind the
    // prefix of the command.
    EXPECT_EQ(vm.count("run.-q"), 1U);
    // Shadowed by its long name, the root's -v is no option of run.
    EXPECT_THROW_WHAT(argot::command_line_parser(std::vector<std::string>{"run", "-v"})
                          .commands(root)
                          .run_commands(),
                      argot::unknown_option, "unknown option -v");
}

TEST(CommandParse, ResponseFilesKeepThePositionsTheUserTyped) {
    const mygit tool;
    temporary_file file;
    {
        // The inner block closes the stream, so the text is in the file before the parser opens
        // it.
        std::ofstream out(file.path());
        // The file expands to four arguments: add, --fetch, x and origin. A line may hold several
        // of them.
        out << "add --fetch x\norigin\n";
    }
    const std::string at = "@" + file.path().string();
    // The file is argument 3, and all that comes out of it is reported at 3. The u behind it stays
    // argument 4, as typed, and not 7 as in the expanded line. The file may also supply the name
    // of a command, here add.
    const argot::parsed_commands parsed =
        argot::command_line_parser(std::vector<std::string>{"-v", "remote", at, "u"})
            .commands(tool.root)
            .response_files()
            .run_commands();
    EXPECT_EQ(parsed.names(), (std::vector<std::string>{"remote", "add"}));
    EXPECT_EQ(record_texts(parsed),
              (std::vector<std::string>{"0:verbose@1", "2:remote.add.fetch=x@3",
                                        "2:remote.add.name=origin@3", "2:remote.add.url=u@4"}));
    try {
        // Here the file is expanded at the root, where its first word, "add", is no command. The
        // error points to argument 2, the place of the file.
        argot::command_line_parser(std::vector<std::string>{"-v", at, "u"})
            .commands(tool.root)
            .response_files()
            .run_commands();
        ADD_FAILURE() << "no error";
    } catch (const argot::unknown_command& e) {
        EXPECT_EQ(e.origin().position, 2U);
    }
}

TEST(CommandParse, UnregisteredOptionsPassButAWordStillNamesACommand) {
    const mygit tool;
    const argot::parsed_commands parsed =
        argot::command_line_parser(std::vector<std::string>{"remote", "add", "--x=1", "o", "u"})
            .commands(tool.root)
            .allow_unregistered()
            .run_commands();
    ASSERT_EQ(parsed.levels.size(), 3U);
    // The unknown option comes back as it was typed, while o and u are recognised as name and url
    // and so are not in the list.
    EXPECT_EQ(argot::collect_unrecognized(parsed.levels[2].options, argot::exclude_positional),
              (std::vector<std::string>{"--x=1"}));
    EXPECT_EQ(parsed.levels[2].options.front().origin.position, 3U);
    // Allowing unregistered options does not loosen the choice of a command: a word at the root
    // must still name one.
    EXPECT_THROW(argot::command_line_parser(std::vector<std::string>{"bogus"})
                     .commands(tool.root)
                     .allow_unregistered()
                     .run_commands(),
                 argot::unknown_command);
    // At a level without commands the words pass unnamed, as run() lets them.
    const argot::parsed_commands words =
        argot::command_line_parser(std::vector<std::string>{"status", "a"})
            .commands(tool.root)
            .allow_unregistered()
            .run_commands();
    // The word is a positional record without a name, so it is returned only when positional ones
    // are asked for.
    EXPECT_EQ(argot::collect_unrecognized(words.levels[1].options, argot::include_positional),
              (std::vector<std::string>{"a"}));
}

TEST(CommandParse, TheClientsParsersAndStyleReadEveryLevel) {
    // Each hook reads "+FILE" as --config FILE; at the root, where a word would name a command,
    // the hook takes it first.
    const auto plus = [](const std::string& token) {
        // An empty name tells the parser that the hook declines the token. "+f" gives the pair
        // config and f, while "commit" gives two empty strings and is read in the usual way.
        return !token.empty() && token[0] == '+'
                   ? std::make_pair(std::string("config"), token.substr(1))
                   : std::make_pair(std::string(), std::string());
    };
    const auto in_place = [plus](argot::remaining_arguments& args) {
        std::vector<argot::option> made;
        const auto [name, value] = plus(args[0]);
        if (!name.empty()) {
            made.emplace_back(name, std::vector<std::string>{value});
            // The hook must take its token off the list itself. When it declines, it consumes
            // nothing and returns no options, which leaves the token to the parser.
            args.consume();
        }
        return made;
    };
    const auto in_vector = [plus](std::vector<std::string>& args) {
        std::vector<argot::option> made;
        const auto [name, value] = plus(args.front());
        if (!name.empty()) {
            made.emplace_back(name, std::vector<std::string>{value});
            // Erasing the front element is this interface's way of saying that the token was used.
            args.erase(args.begin());
        }
        return made;
    };
    const mygit tool;
    const std::vector<std::string> args = {"+f", "commit", "-m", "x"};
    // The same line goes through the three kinds of hook, and the results must agree in names,
    // keys, levels and positions.
    const argot::parsed_commands parsed[] = {
        argot::command_line_parser(args).commands(tool.root).extra_parser(plus).run_commands(),
        argot::command_line_parser(args)
            .commands(tool.root)
            .extra_style_parser_in_place(in_place)
            .run_commands(),
        argot::command_line_parser(args)
            .commands(tool.root)
            .extra_style_parser(in_vector)
            .run_commands(),
    };
    for (const argot::parsed_commands& p : parsed) {
        EXPECT_EQ(p.names(), (std::vector<std::string>{"commit"}));
        // The hooks set only a name and a value, so the position @1 in the first record is filled
        // in by the parser.
        EXPECT_EQ(record_texts(p),
                  (std::vector<std::string>{"0:config=f@1", "1:commit.message=x@3"}));
    }

    // A style decides what is a word: "/v" is an option only where slashes are allowed.
    const std::vector<std::string> slashed = {"/v", "status"};
    // The slash flag is added to the default style rather than put in its place, so the usual
    // forms remain available.
    EXPECT_EQ(argot::command_line_parser(slashed)
                  .commands(tool.root)
                  .style(argot::command_line_style::default_style |
                         argot::command_line_style::allow_slash_for_short)
                  .run_commands()
                  .names(),
              (std::vector<std::string>{"status"}));
    // Under the default style the slash means nothing special, so "/v" is a word at the root and
    // is looked up as a command.
    EXPECT_THROW_WHAT(argot::command_line_parser(slashed).commands(tool.root).run_commands(),
                      argot::unknown_command, "unknown command '/v' for 'mygit'");
}

TEST(CommandParse, ArgumentArraysNarrowAndWide) {
    const mygit tool;
    // These arrays are laid out like the arguments of main(): the program's name comes first and
    // is included in the count, but it is neither parsed nor taken as a command.
    const char* narrow[] = {"mygit", "remote", "rm", "origin"};
    // This covers the overload for the plain char* array that main() receives. The casts drop
    // const from string literals, so nothing may write through these pointers.
    char* writable[] = {const_cast<char*>("mygit"), const_cast<char*>("status")};
    EXPECT_EQ(argot::parse_commands(4, narrow, tool.root).names(),
              (std::vector<std::string>{"remote", "remove"}));
    EXPECT_EQ(argot::parse_commands(2, writable, tool.root).names(),
              (std::vector<std::string>{"status"}));

    const wchar_t* wide[] = {L"mygit", L"-v", L"remote", L"add", L"\u00f8", L"u"};
    const argot::wparsed_commands parsed = argot::parse_commands(6, wide, tool.root);
    EXPECT_EQ(parsed.names(), (std::vector<std::string>{"remote", "add"}));
    ASSERT_EQ(parsed.levels.size(), 3U);
    EXPECT_EQ(parsed.levels[2].options.front().string_key, "remote.add.name");
    // Keys are narrow strings even in the wide result; only the values keep the wide type.
    EXPECT_EQ(parsed.levels[2].options.front().value, std::vector<std::wstring>{L"\u00f8"});
    EXPECT_EQ(parsed.levels[2].options.front().origin.position, 4U);
    const wchar_t* plain[] = {L"mygit", L"-v", L"remote", L"add", L"o", L"u"};
    argot::variables_map vm;
    // Storing a wide result converts its values: url was declared as std::string and is read back
    // as one.
    argot::store(argot::parse_commands(6, plain, tool.root), vm);
    argot::notify(vm);
    EXPECT_EQ(vm.count("verbose"), 1U);
    EXPECT_EQ(vm["remote.add.url"].as<std::string>(), "u");

    wchar_t* wide_writable[] = {const_cast<wchar_t*>(L"mygit"), const_cast<wchar_t*>(L"stauts")};
    EXPECT_THROW(argot::parse_commands(2, wide_writable, tool.root), argot::unknown_command);
}

TEST(CommandParse, ACopyOfTheResultOutlivesTheOriginal) {
    const mygit tool;
    // The original lives on the heap so that it can be destroyed while the copy is still in use.
    auto original = std::make_unique<argot::parsed_commands>(tool.parse({"commit", "-m", "x"}));
    // The levels hold raw pointers to descriptions, so the copy stays usable only if it keeps
    // those descriptions alive itself. The tree in tool is not destroyed here.
    const argot::parsed_commands copy = *original;
    original.reset();
    EXPECT_EQ(stored(copy)["commit.message"].as<std::string>(), "x");
    // Calling run_commands() without commands() is a mistake of the program and not of its user,
    // hence a logic_error.
    EXPECT_THROW(argot::command_line_parser(std::vector<std::string>{}).run_commands(),
                 std::logic_error);
}

TEST(CommandParse, TheGroupsOfAChosenCommandAreCheckedUnderItsKeys) {
    argot::command root("pack");
    argot::command& create = root.add_command("create");
    create.options().add_options()("gzip,z", "gzip")("xz,J", "xz")("user", "u")("password", "p");
    // Groups are declared with the names local to the command. They are checked under the full
    // keys, which is why the message below speaks of --create.gzip.
    create.options().exclusive({"gzip", "xz"});
    create.options().together({"user", "password"});
    argot::command& list = root.add_command("list");
    list.options().add_options()("long,l", "long")("short,s", "short");
    list.options().one_of({"long", "short"});
    const auto parse = [&root](const std::vector<std::string>& args) {
        return argot::command_line_parser(args).commands(root).run_commands();
    };
    EXPECT_THROW_WHAT(stored(parse({"create", "-z", "-J"})), argot::option_conflict,
                      "the options '--create.gzip' and '--create.xz' cannot be used together");
    // Each of the two groups is broken by leaving something out: user is given without password,
    // and list gets neither of its options.
    EXPECT_THROW(stored(parse({"create", "--user"})), argot::missing_together);
    EXPECT_THROW(stored(parse({"list"})), argot::missing_one_of);
    // The groups of a command not chosen ask nothing.
    EXPECT_NO_THROW(stored(parse({"create"})));
    EXPECT_EQ(stored(parse({"list", "-l"})).count("list.long"), 1U);
}

TEST(CommandParse, SeveralLongNamesNegationAndDeprecationsWorkAtEveryLevel) {
    argot::command root("pack");
    argot::options_description globals;
    // The first of several long names becomes the key, so --colour is stored as color. As a
    // negatable switch it also accepts --no- before either name and then records the value false.
    globals.add_options()("color|colour", argot::bool_switch()->negatable(), "colour");
    root.global_options(globals);
    argot::command& create = root.add_command("create");
    create.options().add_options()("gzip|gunzip,z", "gzip")("level|old-level", argot::value<int>(),
                                                            "level");
    // Only the old spelling is deprecated. It remains a name of the option level and sets the same
    // value.
    create.options().deprecate("old-level", "use --level");
    const argot::parsed_commands parsed =
        argot::command_line_parser(
            std::vector<std::string>{"create", "--gunzip", "--no-colour", "--old-level", "3"})
            .commands(root)
            .run_commands();
    // Every record shows the first long name, whatever was typed. --no-colour is a global option
    // given behind create, so it has level 1 but no prefix.
    EXPECT_EQ(record_texts(parsed), (std::vector<std::string>{"1:create.gzip@2", "1:color=false@3",
                                                              "1:create.level=3@4"}));
    ASSERT_EQ(parsed.levels[1].deprecations.size(), 1U);
    // The deprecation is filed under the option's key, while its description quotes the spelling
    // that the user typed.
    EXPECT_EQ(parsed.levels[1].deprecations[0].key, "create.level");
    EXPECT_EQ(parsed.levels[1].deprecations[0].origin.position, 4U);
    EXPECT_EQ(argot::describe_deprecation(parsed.levels[1].deprecations[0]),
              "the option '--old-level' on the command line at argument 4 is deprecated: use "
              "--level");
    const argot::variables_map vm = stored(parsed);
    EXPECT_FALSE(vm["color"].as<bool>());
    EXPECT_EQ(vm["create.level"].as<int>(), 3);
}
