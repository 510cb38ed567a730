// The texts generated from a command tree, compared with golden outputs: the help and the usage
// line of each command, the manual pages, the Markdown document, and the configuration dump and
// report of the whole tree. The programs that read the pages and the document check them in
// generate_consumers_test.cpp.
#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "mygit_tree.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace po = quill::argot;

namespace {

// Passes neither a style nor a child hint, so the expected texts built on it also pin the defaults
// of both: the `-v [ --verbose ]` form and the closing "Run ... COMMAND --help" line. `names` is
// the path below the root, and an empty list asks for the root itself.
std::string help_of(const po::command& root, const std::vector<std::string>& names) {
    std::ostringstream os;
    po::write_command_help(os, root, names);
    return os.str();
}

// Binary mode keeps the line ends as they were written, so that comparisons are of exact bytes. A
// file that cannot be opened reads as an empty string; a check that some text is absent therefore
// needs a check beside it that some other text is present.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The brackets in `[COMMAND]` say that the root may run without a child; compare the bare
// `COMMAND` of `remote`. Descriptions start at column 24: two blanks, the nine characters of
// `--version` and thirteen blanks of padding.
TEST(CommandHelp, TheRootListsItsVisibleChildrenWithTheirAliases) {
    const argot_test::mygit_tree mygit;
    EXPECT_EQ(help_of(mygit.root, {}), R"(Usage: mygit [options] [COMMAND]

track changes to files

mygit records snapshots of a directory tree and exchanges them with remotes.

Options:
  --version             print the version and exit

Global options:
  -v [ --verbose ]      say more
  --config FILE         read settings from FILE

Commands:
  remote                manage the remotes
  commit, ci            record a snapshot

Run 'mygit COMMAND --help' for help on a command.
)");
}

// Global options add up on the way down the tree: each level shows those of the commands above it
// as well as its own. `--timeout SECONDS (=30)` with its indent takes 25 characters, one more than
// the column of 24, so its description follows after a single blank instead of lining up.
TEST(CommandHelp, AChildShowsTheGlobalOptionsOfEveryCommandAboveIt) {
    const argot_test::mygit_tree mygit;
    // remote declares no options of its own, requires a command and has a hidden child.
    EXPECT_EQ(help_of(mygit.root, {"remote"}), R"(Usage: mygit remote [options] COMMAND

manage the remotes

Global options:
  -v [ --verbose ]      say more
  --config FILE         read settings from FILE

Connection:
  --timeout SECONDS (=30) seconds to wait for a remote

Commands:
  add                   add a remote
  remove, rm            remove a remote

Run 'mygit remote COMMAND --help' for help on a command.
)");
    // Two levels down, the command's own options come first, then the root's globals, then the
    // `Connection` group of `remote`. NAME and URL are positional in the usage line and still
    // listed as options, because they can be given either way.
    EXPECT_EQ(help_of(mygit.root, {"remote", "add"}), R"(Usage: mygit remote add [options] NAME URL

add a remote

Adds the remote NAME at URL.
With --fetch, fetches from it at once.

Options:
  -f [ --fetch ]        fetch from the remote after adding it
  --name arg            the remote's name
  --url arg             where the remote is

Global options:
  -v [ --verbose ]      say more
  --config FILE         read settings from FILE

Connection:
  --timeout SECONDS (=30) seconds to wait for a remote
)");
}

TEST(CommandHelp, NamesMayBeAliasesAndHiddenCommandsAnsweredWhenNamed) {
    const argot_test::mygit_tree mygit;
    // Comparing the whole texts shows that an alias is resolved before anything is written: the
    // help of `ci` has to say `mygit commit` in its usage line, too.
    EXPECT_EQ(help_of(mygit.root, {"ci"}), help_of(mygit.root, {"commit"}));
    EXPECT_EQ(help_of(mygit.root, {"remote", "rm"}), help_of(mygit.root, {"remote", "remove"}));
    const std::string hidden = help_of(mygit.root, {"debug-dump"});
    // Cutting at the first line end keeps the check to the usage line, so the rest of the hidden
    // command's help may change freely.
    EXPECT_EQ(hidden.substr(0, hidden.find('\n')), "Usage: mygit debug-dump [options]");
    // Both hidden names are looked for in both texts, so that neither shows up in its parent's
    // list or at another level.
    for (const std::string& help : {help_of(mygit.root, {}), help_of(mygit.root, {"remote"})}) {
        EXPECT_EQ(help.find("debug-dump"), std::string::npos) << help;
        EXPECT_EQ(help.find("prune-all"), std::string::npos) << help;
    }
}

// Names are looked up one level at a time, and the message names the command at which the search
// stopped, with its full path.
TEST(CommandHelp, UnknownNamesAreRefusedWithThePathBeforeThem) {
    const argot_test::mygit_tree mygit;
    // `rem` shows that the beginning of a name is not taken for the name, and `commit add` that a
    // child of `remote` is not found under a sibling.
    const struct {
        std::vector<std::string> names;
        const char* what;
    } cases[] = {
        {{"stauts"}, "unknown command 'stauts' for 'mygit'"},
        {{"remote", "ad"}, "unknown command 'ad' for 'mygit remote'"},
        {{"rem"}, "unknown command 'rem' for 'mygit'"},
        {{"commit", "add"}, "unknown command 'add' for 'mygit commit'"},
    };
    for (const auto& c : cases) {
        // Pass 0 asks for the help and pass 1 for the usage line; both have to refuse the same
        // path with the same words.
        for (int usage = 0; usage < 2; ++usage) {
            std::ostringstream os;
            try {
                if (usage == 0) {
                    po::write_command_help(os, mygit.root, c.names);
                } else {
                    po::write_usage(os, mygit.root, c.names);
                }
                // Reached when the call returns normally. The failure is recorded without leaving
                // the loop, so the remaining cases still run; an exception of another type would
                // leave the test.
                ADD_FAILURE() << c.what << " was not raised";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), c.what);
            }
        }
    }
}

TEST(CommandHelp, TheStyleTheChildHintAndTheFooter) {
    const argot_test::mygit_tree mygit;
    po::help_style style = po::help_style::gnu();
    style.footer = "Report bugs to <bugs@example.com>.";
    std::ostringstream os;
    // In the hint, `{program}` becomes the root's name and `{child}` the path below it followed by
    // COMMAND. For the root that gives `mygit help COMMAND`, and for `remote`, further down,
    // `mygit help remote COMMAND`.
    po::write_command_help(os, mygit.root, {}, style, "Run '{program} help {child}' for more.");
    EXPECT_EQ(os.str(), R"(Usage: mygit [options] [COMMAND]

track changes to files

mygit records snapshots of a directory tree and exchanges them with remotes.

Options:
      --version         print the version and exit

Global options:
  -v, --verbose         say more
      --config=FILE     read settings from FILE

Commands:
  remote                manage the remotes
  commit, ci            record a snapshot

Run 'mygit help COMMAND' for more.

Report bugs to <bugs@example.com>.
)");
    // The shared column holds for every section, the children's too; names wider than it leave
    // the line to their description.
    std::ostringstream remote;
    po::write_command_help(remote, mygit.root, {"remote"}, style,
                           "Run '{program} help {child}' for more.");
    // This line sets the column for the whole text: six blanks, 17 characters of
    // `--timeout=SECONDS`, a blank and five of `(=30)` make 29, and one blank more puts
    // descriptions at column 30.
    EXPECT_NE(remote.str().find("      --timeout=SECONDS (=30) seconds to wait for a remote\n"),
              std::string::npos)
        << remote.str();
    // The child's summary starts at the same column 30: two blanks, three letters and 25 blanks.
    EXPECT_NE(remote.str().find("  add                         add a remote\n"), std::string::npos)
        << remote.str();
    EXPECT_NE(remote.str().find("Run 'mygit help remote COMMAND' for more.\n"), std::string::npos);

    std::ostringstream colored;
    // Color is forced because a string stream is no terminal. The footer is cleared and the hint
    // below is empty, so that the last check can look for any leftover "Run".
    style.color = po::color_mode::always;
    style.footer.clear();
    po::write_command_help(colored, mygit.root, {"remote"}, style, "");
    // The escape sequences must not count as width. `remove, rm` is ten visible characters, and 2
    // + 10 + 18 blanks reaches column 30 just as in the plain text.
    EXPECT_NE(
        colored.str().find("\n  \x1b[1mremove\x1b[0m, \x1b[1mrm\x1b[0m                  remove"),
        std::string::npos)
        << colored.str();
    // The placeholder is underlined while the literal `[options]` beside it stays plain.
    EXPECT_NE(colored.str().find("Usage: mygit remote [options] \x1b[4mCOMMAND\x1b[0m\n"),
              std::string::npos)
        << colored.str();
    // An empty hint leaves out the whole closing line instead of printing an empty one.
    EXPECT_EQ(colored.str().find("Run"), std::string::npos);
}

// Forty columns leave a first column of 24 too little room: descriptions go below the names.
TEST(CommandHelp, TextsWrapToTheLineLengthOfTheCommandsOptions) {
    po::command tool("tool", "a tool whose help is forty columns wide, so that its texts wrap");
    // The line length comes with the options description, even one that declares no options; the
    // usage line accordingly has no `[options]`.
    tool.options() = po::options_description(40);
    tool.add_command("sub", "a child whose summary takes more than a line");
    // The blanks at the ends of two wrapped lines are part of the expected text, so an editor that
    // strips them breaks the test. "a tool whose help is forty columns wide," would be exactly 40
    // characters and is broken before its last word, while the 39 characters of "Run 'tool COMMAND
    // --help' for help on a" stay on one line.
    EXPECT_EQ(help_of(tool, {}), R"(Usage: tool [COMMAND]

a tool whose help is forty columns 
wide, so that its texts wrap

Commands:
  sub
    a child whose summary takes more 
    than a line

Run 'tool COMMAND --help' for help on a
command.
)");
}

TEST(CommandUsage, EachCommandOfThePath) {
    // Aliases in the path come out as the main names: `rm` as `remove`, `ci` as `commit`. A
    // positional argument that may be left out stands in brackets, and one that may repeat ends in
    // dots, as in `[FILE...]`.
    const argot_test::mygit_tree mygit;
    const struct {
        std::vector<std::string> names;
        const char* expected;
    } cases[] = {
        {{}, "Usage: mygit [options] [COMMAND]\n"},
        {{"remote"}, "Usage: mygit remote [options] COMMAND\n"},
        {{"remote", "add"}, "Usage: mygit remote add [options] NAME URL\n"},
        {{"remote", "rm"}, "Usage: mygit remote remove [options] NAME\n"},
        {{"ci"}, "Usage: mygit commit [options] [FILE...]\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        po::write_usage(os, mygit.root, c.names);
        EXPECT_EQ(os.str(), c.expected);
    }
    // A required global option is named at every level below its command.
    po::command tool("tool");
    po::options_description globals;
    // A required option is written out by name instead of being covered by `[options]`. Since
    // nothing else is declared here, `[options]` does not appear at all.
    globals.add_options()("profile", po::value<std::string>()->required()->value_name("NAME"),
                          "the profile");
    tool.global_options(globals);
    tool.add_command("run");
    std::ostringstream os;
    po::write_usage(os, tool, {"run"}, po::help_style::gnu());
    EXPECT_EQ(os.str(), "Usage: tool run --profile=NAME\n");
}

namespace {

// A directory of the test, removed when it ends.
struct page_directory {
    std::string path;
    page_directory() {
        // The process id and the test's name together keep tests apart that run at the same time,
        // whether in one process after another or in several at once.
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() /
            ("argot_man_pages_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(made);
        path = made.string();
    }
    ~page_directory() {
        // The overload with an error code does not throw when a removal fails. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would own the same path, and whichever object went first would remove the directory
    // under the other.
    page_directory(const page_directory&) = delete;
    page_directory& operator=(const page_directory&) = delete;
};

// The page data shared by the manual page tests. The extra section lands on the root's page, and
// the prefix starts the name of each environment variable on any page.
po::man_page mygit_page() {
    po::man_page page;
    page.date = "2024-05-01";
    page.version = "2.0";
    page.environment_prefix = "MYGIT_";
    page.sections = {{"BUGS", "Report them."}};
    return page;
}

}  // namespace

TEST(CommandManPages, OnePagePerVisibleCommand) {
    const argot_test::mygit_tree mygit;
    const page_directory directory;
    ASSERT_NE(directory.path, "");
    // The returned names are plain file names without the directory, parents before their children
    // and siblings in the order of the help. Hidden commands get no page.
    EXPECT_EQ(po::write_man_pages(directory.path, mygit_page(), mygit.root),
              (std::vector<std::string>{"mygit.1", "mygit-remote.1", "mygit-remote-add.1",
                                        "mygit-remote-remove.1", "mygit-commit.1"}));
    // A middle page: no options of its own, global options of two levels, children, the
    // variables of its own global option only, its parent and its children to see.
    EXPECT_EQ(read_file(directory.path + "/mygit-remote.1"),
              R"(.\" Generated by argot from the option declarations of mygit-remote.
.TH "MYGIT-REMOTE" "1" "2024-05-01" "mygit 2.0"
.SH NAME
mygit-remote \- manage the remotes
.SH SYNOPSIS
\fBmygit remote\fR
[\fIoptions\fR]
\fICOMMAND\fR
.SH OPTIONS
.SS "Global options"
.TP
\fB\-v\fR, \fB\-\-verbose\fR
say more
.TP
\fB\-\-config\fR \fIFILE\fR
read settings from FILE
.SS "Connection"
.TP
\fB\-\-timeout\fR \fISECONDS\fR
seconds to wait for a remote
.br
Default: \fB30\fR.
.SH COMMANDS
.TP
\fBadd\fR
add a remote
.TP
\fBremove\fR, \fBrm\fR
remove a remote
.SH ENVIRONMENT
.TP
\fBMYGIT_REMOTE_TIMEOUT\fR
Sets \fB\-\-timeout\fR.
.SH "SEE ALSO"
\fBmygit\fR(1),
\fBmygit\-remote\-add\fR(1),
\fBmygit\-remote\-remove\fR(1)
)");
    const std::string root = read_file(directory.path + "/mygit.1");
    EXPECT_NE(root.find(".SH NAME\nmygit \\- track changes to files\n"), std::string::npos);
    // An added section goes after the generated ones but before `SEE ALSO`, which stays last.
    EXPECT_NE(root.find(".SH \"BUGS\"\nReport them.\n.SH \"SEE ALSO\"\n"), std::string::npos);
    // The variable of a root option has no command in its name: the prefix `MYGIT_` and the
    // option's name in capitals.
    EXPECT_NE(root.find("\\fBMYGIT_VERBOSE\\fR\n"), std::string::npos);
    const std::string add = read_file(directory.path + "/mygit-remote-add.1");
    // The description's second line, which the help sets directly below the first, begins a
    // paragraph of its own here.
    EXPECT_NE(add.find(".SH DESCRIPTION\nAdds the remote NAME at URL.\n.PP\nWith --fetch"),
              std::string::npos)
        << add;
    // The name is built from the prefix, the path and the option: `MYGIT_`, `REMOTE_ADD_` and
    // `FETCH`.
    EXPECT_NE(add.find("\\fBMYGIT_REMOTE_ADD_FETCH\\fR\n"), std::string::npos);
    // A global option's variable is documented on the page of the command that declares it, so the
    // root's variable is absent here, and so is the root's extra section. The two checks above
    // prove that the page was read at all.
    EXPECT_EQ(add.find("MYGIT_VERBOSE"), std::string::npos);
    EXPECT_EQ(add.find("BUGS"), std::string::npos);
}

TEST(CommandManPages, TheRootPageTakesTheSummaryAndDescriptionOfThePage) {
    const argot_test::mygit_tree mygit;
    const page_directory directory;
    po::man_page page = mygit_page();
    // A summary set on the page wins over the root command's own "track changes to files", and the
    // description below likewise.
    page.summary = "the stupid content tracker";
    page.description = "First.\n\nSecond.";
    // The trailing slash must make no difference: the same file is then read back by the path
    // without it.
    po::write_man_pages(directory.path + "/", page, mygit.root);
    const std::string root = read_file(directory.path + "/mygit.1");
    EXPECT_NE(root.find("mygit \\- the stupid content tracker\n"), std::string::npos);
    // The blank line between the two paragraphs yields a single `.PP` and no empty paragraph.
    EXPECT_NE(root.find(".SH DESCRIPTION\nFirst.\n.PP\nSecond.\n"), std::string::npos) << root;
}

TEST(CommandManPages, FilesThatCannotBeWrittenAreReported) {
    const argot_test::mygit_tree mygit;
    const page_directory directory;
    // None of these levels exists, and the writer is expected to report that rather than create
    // them.
    const std::string missing = directory.path + "/no/such/directory";
    try {
        po::write_man_pages(missing, mygit_page(), mygit.root);
        ADD_FAILURE() << "nothing was raised";
    } catch (const std::system_error& e) {
        // `rfind` with position 0 tests for a beginning. The rest of the message is the system's
        // own wording, which differs between platforms; the code checked next is compared through
        // the portable `std::errc` value.
        EXPECT_EQ(
            std::string(e.what()).rfind("can not write manual page '" + missing + "/mygit.1'", 0),
            0u)
            << e.what();
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
    // Page names join the path with dashes, so this child would give `tool-a/b.1`, which names a
    // file in another directory. It is refused as a bad argument, not as a failed write.
    po::command slashed("tool");
    slashed.add_command("a/b");
    EXPECT_THROW(po::write_man_pages(directory.path, mygit_page(), slashed), std::invalid_argument);
}

TEST(CommandMarkdown, ASectionPerVisibleCommandAndTheirContents) {
    const argot_test::mygit_tree mygit;
    std::ostringstream os;
    // The whole document is compared because its parts depend on each other: each contents entry
    // and each table link must match the anchor of a heading further down.
    po::write_markdown(os, mygit.root);
    EXPECT_EQ(os.str(), R"(# mygit

- [mygit](#mygit)
  - [mygit remote](#mygit-remote)
    - [mygit remote add](#mygit-remote-add)
    - [mygit remote remove](#mygit-remote-remove)
  - [mygit commit](#mygit-commit)

track changes to files

mygit records snapshots of a directory tree and exchanges them with remotes.

```text
Usage: mygit [options] [COMMAND]
```

| Option | Description |
| --- | --- |
| `--version` | print the version and exit |

**Global options**

| Option | Description |
| --- | --- |
| `-v`, `--verbose` | say more |
| `--config` `FILE` | read settings from FILE |

**Commands**

| Command | Description |
| --- | --- |
| [`remote`](#mygit-remote) | manage the remotes |
| [`commit`](#mygit-commit), `ci` | record a snapshot |

## mygit remote

manage the remotes

```text
Usage: mygit remote [options] COMMAND
```

**Global options**

| Option | Description |
| --- | --- |
| `-v`, `--verbose` | say more |
| `--config` `FILE` | read settings from FILE |

**Connection**

| Option | Description |
| --- | --- |
| `--timeout` `SECONDS` | seconds to wait for a remote<br>Default: `30`. |

**Commands**

| Command | Description |
| --- | --- |
| [`add`](#mygit-remote-add) | add a remote |
| [`remove`](#mygit-remote-remove), `rm` | remove a remote |

## mygit remote add

add a remote

Adds the remote NAME at URL.

With --fetch, fetches from it at once.

```text
Usage: mygit remote add [options] NAME URL
```

| Option | Description |
| --- | --- |
| `-f`, `--fetch` | fetch from the remote after adding it |
| `--name` `arg` | the remote's name |
| `--url` `arg` | where the remote is |

**Global options**

| Option | Description |
| --- | --- |
| `-v`, `--verbose` | say more |
| `--config` `FILE` | read settings from FILE |

**Connection**

| Option | Description |
| --- | --- |
| `--timeout` `SECONDS` | seconds to wait for a remote<br>Default: `30`. |

## mygit remote remove

remove a remote

```text
Usage: mygit remote remove [options] NAME
```

| Option | Description |
| --- | --- |
| `--name` `arg` | the remote's name |

**Global options**

| Option | Description |
| --- | --- |
| `-v`, `--verbose` | say more |
| `--config` `FILE` | read settings from FILE |

**Connection**

| Option | Description |
| --- | --- |
| `--timeout` `SECONDS` | seconds to wait for a remote<br>Default: `30`. |

## mygit commit

record a snapshot

```text
Usage: mygit commit [options] [FILE...]
```

| Option | Description |
| --- | --- |
| `-m`, `--message` `TEXT` | the snapshot's message |
| `-a`, `--all` | take every changed file |
| `--file` `arg` | a file to take |

**Global options**

| Option | Description |
| --- | --- |
| `-v`, `--verbose` | say more |
| `--config` `FILE` | read settings from FILE |
)");
}

TEST(CommandMarkdown, HeadingsAnchorsAndParagraphsOfAwkwardNames) {
    po::command tool("tool", "# not a heading");
    // Each line begins with something that Markdown would read as structure: a numbered item, a
    // bullet and the four blanks of a code block. The first two get a backslash, and the third
    // loses its indent.
    tool.description("1. not a list\n- nor this\n    nor code");
    tool.add_command("A_b", "first");
    // Anchors drop the `#`, turn blanks into dashes and use small letters, so the two children
    // give `tool-a_b` and `tool-a-b`.
    tool.add_command("a-b#", "anchors like the first");
    std::ostringstream os;
    po::write_markdown(os, tool);
    const std::string text = os.str();
    // What is escaped depends on the place. The final `#` of `a-b#` gets a backslash in the
    // heading, where it could be read as a closing mark, but none in the link text or inside a
    // code span.
    for (const char* part :
         {"\\# not a heading\n", "\n1\\. not a list\n", "\n\\- nor this\n", "\nnor code\n",
          "- [tool A\\_b](#tool-a_b)\n", "- [tool a-b#](#tool-a-b)\n", "## tool a-b\\#\n",
          "| [`a-b#`](#tool-a-b) |"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " is not in:\n" << text;
    }
}

TEST(CommandConfiguration, OneSectionPerCommandThatReadsBack) {
    const argot_test::mygit_tree mygit;
    // Flattens the tree into one description in which the command path prefixes each name, as in
    // `remote.add.name`. The same description has to serve for reading, dumping and reporting,
    // since the keys of the map are these names.
    const po::options_description all = mygit.root.all_options();
    std::istringstream file(
        "verbose = true\n[remote]\ntimeout = 5\n[remote.add]\nfetch = true\nname = origin\n"
        "[commit]\nfile = a\nfile = b\n");
    po::variables_map vm;
    po::store(po::parse_config_file(file, all), vm);
    std::ostringstream dump;
    // Values that were not set are left out, and each one written has its description as a
    // comment. A repeated option takes a line per value, in order, under one comment.
    po::write_config_file(dump, vm, all);
    EXPECT_EQ(dump.str(), R"(# say more
verbose = true

[remote]
# seconds to wait for a remote
timeout = 5

[remote.add]
# fetch from the remote after adding it
fetch = true

# the remote's name
name = origin

[commit]
# a file to take
file = a
file = b
)");
    std::istringstream back(dump.str());
    po::variables_map again;
    po::store(po::parse_config_file(back, all), again);
    // Walking the first map catches a key that the dump lost; the typed checks below then confirm
    // that a number, a string and a list kept their values.
    for (const auto& [key, value] : vm) {
        EXPECT_EQ(again.count(key), 1u) << key;
    }
    EXPECT_EQ(again["remote.timeout"].as<int>(), 5);
    EXPECT_EQ(again["remote.add.name"].as<std::string>(), "origin");
    EXPECT_EQ(again["commit.file"].as<std::vector<std::string>>(),
              (std::vector<std::string>{"a", "b"}));

    std::ostringstream report;
    po::write_configuration_report(report, vm, all);
    EXPECT_EQ(report.str(), R"(version              (not set)
verbose            = true  (configuration file line 1)
config               (not set)
remote.timeout     = 5  (configuration file line 3)
remote.add.fetch   = true  (configuration file line 5)
remote.add.name    = origin  (configuration file line 6)
remote.add.url       (not set)
remote.remove.name   (not set)
commit.message       (not set)
commit.all           (not set)
commit.file        = a, b  (configuration file line 8)
debug-dump.raw       (not set)
)");
}
