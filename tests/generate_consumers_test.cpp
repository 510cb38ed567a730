// The generated texts read by the programs they are written for, each run for real: groff and
// mandoc format the manual page, cmark-gfm renders the Markdown, bash, zsh and fish complete
// command lines with the completion scripts, bash inserts its completions in a pseudo-terminal,
// shellcheck, zsh and fish check the scripts and their templates. A test whose program is not
// installed is skipped with a message, and fails where CI=true: .ci/run installs them all.
#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/generate.hpp>

#include "completer_declarations.hpp"
#include "mygit_tree.hpp"
#include "relay_declarations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace po = quill::argot;
namespace fs = std::filesystem;

namespace {

// The build must define the macro as a string literal. The completion harnesses are looked up
// below this directory.
const std::string data_dir = ARGOT_TEST_DATA_DIR;

// sh_quoted: `text` as one word of /bin/sh.
std::string sh_quoted(const std::string& text) {
    // Nothing is special to sh between single quotes except the quote itself, so each one closes
    // the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty text
    // gives '', which is still one argument.
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct command_result {
    // Stays -1 when the shell could not be started, and is also -1 when it ended by a signal, so
    // comparing with 0 catches both.
    int status = -1;
    std::string output;
    std::string errors;
};

// A scratch directory of the test, removed when it ends.
class scratch_directory {
public:
    // Needs a running test, because the directory is named after it. Two objects alive at once in
    // one test would share a directory and delete each other's files; the loops below make one per
    // iteration, so each is gone before the next is built.
    scratch_directory() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterized tests contain a slash, as in OffersWhatTheTableSays/bash_sourced,
        // which would otherwise add a directory level that the destructor leaves behind.
        std::replace(name.begin(), name.end(), '/', '_');
        m_path = fs::temp_directory_path() /
                 ("argot_consumers_" + std::to_string(::getpid()) + "_" + name);
        // Process ids are reused, so a directory left by a killed run may already carry this name;
        // its files would show up among the results.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~scratch_directory() {
        // The overload taking an error code reports a failed removal without throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const fs::path& path() const { return m_path; }

    // write: creates the file `relative` (and the directories above it) holding `text`.
    fs::path write(const std::string& relative, const std::string& text) const {
        // The path must really be relative: joining an absolute path with operator/ drops m_path
        // and would write outside the scratch directory.
        const fs::path file = m_path / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a program is started on the file. Binary mode keeps the octets as generated.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // run: runs `command` with /bin/sh in `directory`, with HOME and the XDG directories in
    // the scratch directory, so that no shell reads or writes the user's files.
    command_result run(const std::string& command, const fs::path& directory) const {
        // Standard error goes to a file because popen gives only one pipe; this keeps warnings
        // apart from the output. The file lies in the scratch directory itself, and each command
        // that starts overwrites it.
        const fs::path errors = m_path / "stderr.txt";
        const std::string home = (m_path / "home").string();
        fs::create_directories(home);
        // The variable assignments and redirections apply to one simple command, so `command` must
        // not be a pipeline or a list. If cd fails, the command does not run and the status is
        // that of cd. Reading from /dev/null gives a program that asks for input an immediate end
        // of file, so it cannot wait for a terminal.
        const std::string line = "cd " + sh_quoted(directory.string()) +
                                 " && HOME=" + sh_quoted(home) +
                                 " XDG_CONFIG_HOME=" + sh_quoted(home + "/config") +
                                 " XDG_DATA_HOME=" + sh_quoted(home + "/data") +
                                 " XDG_CACHE_HOME=" + sh_quoted(home + "/cache") + " " + command +
                                 " 2>" + sh_quoted(errors.string()) + " </dev/null";
        command_result result;
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        char buffer[4096];
        // The pipe is drained to its end before pclose: a child with more output than the pipe
        // holds would otherwise block or be stopped by a signal. Appending by length keeps zero
        // octets too.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            result.output.append(buffer, n);
        }
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not an exit code: an exit with 77 has to be unpacked
        // before it can be compared with 77.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream error_file(errors, std::ios::binary);
        result.errors.assign(std::istreambuf_iterator<char>(error_file),
                             std::istreambuf_iterator<char>());
        return result;
    }

private:
    fs::path m_path;
};

bool installed(const std::string& program) {
    // The name goes into the command unquoted, so it must be a plain word. `command -v` is run by
    // sh itself and exits with 0 only if it finds the name.
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Skips the test where `available` is false, saying `why`, but fails it in CI, which installs
// everything the tests run.
#define ARGOT_NEED(available, why)                          \
    do {                                                    \
        if (!(available)) {                                 \
            if (in_ci()) {                                  \
                FAIL() << why << ", though CI installs it"; \
            }                                               \
            GTEST_SKIP() << why;                            \
        }                                                   \
    } while (false)

// ---- the manual page -------------------------------------------------------------------------

// A page with text that roff would misread unescaped: control characters at the start of
// lines, backslashes, hyphens in option names, quotes in macro arguments, characters outside
// ASCII.
struct awkward_page {
    po::options_description desc{"Odd \"options\""};
    po::man_page page;

    // Each option carries one kind of trouble. In the "unicode" help the letters c and d are
    // written as \x63 and \x64 because a hex escape takes in every hex digit that follows: \xAF
    // directly before a plain c would be read as the single escape \xAFc.
    awkward_page() {
        // clang-format off
        desc.add_options()
            ("dot", ".starts with a dot")
            ("apostrophe", "'starts with an apostrophe")
            ("back-slash", po::value<std::string>()->value_name("A\\B"),
             "a back\\slash and \\fB no bold")
            ("unicode", po::value<std::string>()->default_value("\xC3\xBC"),
             "\xC3\xBCn\xC3\xAF\x63\xC3\xB6\x64\xC3\xA9 \xE2\x9C\x93 \xE6\xBC\xA2\xE5\xAD\x97")
            ("two-lines", "first line\n.second line with a dot")
            ("no-help", po::value<int>());
        // clang-format on
        page.name = "odd";
        page.date = "2024-05-01";
        page.version = "0.1";
        page.summary = "a page with \\ and \"quotes\"";
        // The blank line separates two paragraphs, which puts the dot at the start of a line,
        // where roff expects a request.
        page.description = "First paragraph.\n\n.Second paragraph, with a dot";
        // Variable names are the prefix plus the option name in capitals with underscores, so
        // back-slash is expected as ODD_BACK_SLASH.
        page.environment_prefix = "ODD_";
        page.sections = {{"SEE \"ALSO\"", "groff(7)"}};
    }
};

struct man_case {
    const char* what;
    std::string page;
    // Texts the rendered page must show, whitespace runs counting as one blank.
    std::vector<std::string> shown;
};

std::vector<man_case> man_cases() {
    std::vector<man_case> cases;
    {
        const argot_test::relay_declarations relay;
        po::man_page page;
        page.name = "relay";
        page.date = "2024-05-01";
        page.version = "1.2";
        page.summary = "copy or move files to a server";
        page.description =
            "relay copies or moves the sources to the target on a server.\n\n"
            "It reads its settings from the command line, RELAY_ variables and a "
            "configuration file.";
        page.environment_prefix = "RELAY_";
        page.sections = {{"EXAMPLES", "relay -m copy backup a.txt b.txt"}};
        std::ostringstream os;
        po::write_man_page(os, page, relay.all, &relay.positional);
        cases.push_back({"relay",
                         os.str(),
                         {"relay - copy or move files to a server",
                          "relay [options] --mode {copy|move} TARGET [SOURCE...]",
                          "relay copies or moves the sources to the target on a server.",
                          "-h, --help print this help text and exit",
                          "-c, --config FILE read further settings from FILE",
                          "-p, --port arg the port to listen on Default: 8080.",
                          "-l, --level {debug|info|warn} how much to log Default: info.",
                          "--color[=WHEN] when to colour the output Without a value: auto. One "
                          "of: auto, always, never.",
                          "-o, --out-dir DIR where to write the results",
                          "-v, --verbose say more; twice to say even more",
                          "--dry-run show what would be done and do nothing",
                          "-I, --include DIR a directory to search; give it for each",
                          "--server.host arg the host to connect to Default: localhost.",
                          "--server.timeout arg seconds to wait Default: 2.5.",
                          "--plugin.* arg a setting of a plugin",
                          "--target arg where the sources go",
                          "--source arg a file to copy or move",
                          "RELAY_OUT_DIR Sets --out-dir.",
                          "RELAY_SERVER_TIMEOUT Sets "
                          "--server.timeout.",
                          "EXAMPLES relay -m copy backup a.txt b.txt"}});
    }
    {
        const awkward_page awkward;
        std::ostringstream os;
        po::write_man_page(os, awkward.page, awkward.desc);
        cases.push_back({"awkward texts",
                         os.str(),
                         {"odd - a page with \\ and \"quotes\"", "First paragraph.",
                          ".Second paragraph, with a dot", "--dot .starts with a dot",
                          "--apostrophe 'starts with an apostrophe",
                          "--back-slash A\\B a back\\slash and \\fB no bold",
                          "--unicode arg \xC3\xBCn\xC3\xAF\x63\xC3\xB6\x64\xC3\xA9 \xE2\x9C\x93 "
                          "\xE6\xBC\xA2\xE5\xAD\x97 Default: \xC3\xBC.",
                          "--two-lines first line .second line with a dot", "--no-help arg",
                          "ODD_BACK_SLASH Sets --back-slash.", "SEE \"ALSO\" groff(7)"}});
    }
    {
        // The demo's page as its expected output holds it, which the example's test compares
        // with what the demo writes.
        std::ifstream demo(data_dir + "/../../examples/expected/demo_man.txt", std::ios::binary);
        std::ostringstream page;
        page << demo.rdbuf();
        cases.push_back({"the demo's page",
                         page.str(),
                         {"demo - read settings from the command line, the environment and a file",
                          "demo 0.2 2026-12-01 DEMO(1)"}});
    }
    return cases;
}

// plain_text: rendered text without overstriking, with the typographic hyphens, minus signs
// and quotes a formatter may print as their ASCII forms, and every run of whitespace as one
// blank.
std::string plain_text(const std::string& rendered) {
    // The three passes depend on their order: a backspace has to remove a whole original
    // character, so overstriking goes first, before the typographic forms are replaced. For bold,
    // "N\bN" becomes "N"; for underlining, "_\bx" becomes "x".
    std::string text;
    for (const char c : rendered) {
        if (c != '\b') {
            text += c;
            continue;
        }
        // Overstriking: the character before the backspace, with all its UTF-8 octets, is
        // printed again by what follows.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            // Drops continuation octets, those of the form 10xxxxxx, so that the pop after the
            // loop removes the lead octet. For \xC3\xBC the loop takes \xBC and the pop takes
            // \xC3; a plain ASCII letter skips the loop.
            text.pop_back();
        }
        // A backspace with nothing before it is ignored.
        if (!text.empty()) {
            text.pop_back();
        }
    }
    const std::pair<std::string, std::string> ascii[] = {
        {"\xE2\x80\x90", "-"},  {"\xE2\x80\x91", "-"}, {"\xE2\x88\x92", "-"},
        {"\xE2\x80\x98", "'"},  {"\xE2\x80\x99", "'"}, {"\xE2\x80\x9C", "\""},
        {"\xE2\x80\x9D", "\""}, {"\xC2\xB4", "'"}};
    // The search resumes behind the replacement, not behind the old text: after three octets at
    // position 5 become one "-", it goes on at 6, so two such characters in a row are both found.
    for (const auto& [from, to] : ascii) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    std::string collapsed;
    for (const char c : text) {
        // Leading whitespace vanishes and a trailing run leaves one blank: "  a \n b " becomes "a
        // b ".
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank) {
            collapsed += c;
        } else if (!collapsed.empty() && collapsed.back() != ' ') {
            collapsed += ' ';
        }
    }
    return collapsed;
}

void expect_shown(const std::string& rendered, const man_case& c) {
    const std::string text = plain_text(rendered);
    for (const std::string& shown : c.shown) {
        // The expected text takes the same route as the page, so both sides are in the same form
        // before they are compared. The search is for a substring, so the order of the entries on
        // the page is not checked.
        EXPECT_NE(text.find(plain_text(shown)), std::string::npos)
            << "'" << shown << "' is not in the rendered page:\n"
            << text;
    }
}

TEST(ManPage, GroffFormatsItWithoutWarnings) {
    ARGOT_NEED(installed("groff"), "groff is not installed (apt-get install groff)");
    for (const man_case& c : man_cases()) {
        SCOPED_TRACE(c.what);
        const scratch_directory scratch;
        const fs::path page = scratch.write("page.1", c.page);
        const command_result lint =
            scratch.run("groff -man -Tutf8 -ww -z " + sh_quoted(page.string()), scratch.path());
        EXPECT_EQ(lint.status, 0);
        EXPECT_EQ(lint.errors, "");
        // Lines long enough that no word is hyphenated at a break.
        const command_result shown = scratch.run(
            "groff -man -Tutf8 -rLL=250n -P-cbou " + sh_quoted(page.string()), scratch.path());
        EXPECT_EQ(shown.status, 0) << shown.errors;
        expect_shown(shown.output, c);
    }
}

TEST(ManPage, MandocReportsNothingAboveStyle) {
    ARGOT_NEED(installed("mandoc"), "mandoc is not installed (apt-get install mandoc)");
    for (const man_case& c : man_cases()) {
        SCOPED_TRACE(c.what);
        const scratch_directory scratch;
        const fs::path page = scratch.write("page.1", c.page);
        const command_result lint =
            scratch.run("mandoc -Tlint -W warning " + sh_quoted(page.string()), scratch.path());
        EXPECT_EQ(lint.status, 0);
        EXPECT_EQ(lint.output + lint.errors, "");
        const command_result shown =
            scratch.run("mandoc -Tutf8 -Owidth=250 " + sh_quoted(page.string()), scratch.path());
        EXPECT_EQ(shown.status, 0) << shown.errors;
        expect_shown(shown.output, c);
    }
}

// ---- Markdown --------------------------------------------------------------------------------

// attribute_values: the values of every `attribute`="..." in `html`, in order.
std::vector<std::string> attribute_values(const std::string& html, const std::string& attribute) {
    std::vector<std::string> values;
    const std::string start = attribute + "=\"";
    for (std::size_t at = html.find(start); at != std::string::npos;
         at = html.find(start, at + 1)) {
        const std::size_t begin = at + start.size();
        values.push_back(html.substr(begin, html.find('"', begin) - begin));
    }
    return values;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// GitHub's renderer links URLs where they stand (its autolink extension); an escape inside one
// would become part of the address, while the escapes around them must still hold.
TEST(Markdown, CmarkGfmLinksTheUrlsAndShowsTheTextsAsWritten) {
    ARGOT_NEED(installed("cmark-gfm"), "cmark-gfm is not installed (apt-get install cmark-gfm)");
    po::options_description desc("Links: https://example.com/caption_link and *more*");
    // clang-format off
    desc.add_options()
        ("a", "see https://example.com/a_b.")
        ("b", "*not emphasis* https://example.com/x|y_z and [no link](u)")
        ("c", "www.example.com/c_d, then <ftp://example.com/e_f>")
        ("d", "first line\nHTTP://example.com/g_h_ ends in _")
        ("e", "not links: https://_a_.org/*b* xhttps://example.com/i_j <x_y>");
    // clang-format on
    std::ostringstream markdown;
    po::write_markdown(markdown, "links", desc);
    const scratch_directory scratch;
    const fs::path file = scratch.write("links.md", markdown.str());
    const command_result html =
        scratch.run("cmark-gfm -e autolink -e table " + sh_quoted(file.string()), scratch.path());
    ASSERT_EQ(html.status, 0) << html.errors;
    EXPECT_EQ(
        attribute_values(html.output, "href"),
        (std::vector<std::string>{"https://example.com/caption_link", "https://example.com/a_b",
                                  "https://example.com/x%7Cy_z", "http://www.example.com/c_d",
                                  "ftp://example.com/e_f", "HTTP://example.com/g_h"}))
        << html.output;
    for (const std::string& shown :
         {std::string("*more*"), std::string("*not emphasis*"), std::string("[no link](u)"),
          std::string("https://example.com/x|y_z</a> and"), std::string("</a>_ ends in _"),
          std::string("https://_a_.org/*b* xhttps://example.com/i_j &lt;x_y&gt;")}) {
        EXPECT_NE(html.output.find(shown), std::string::npos) << "'" << shown << "' is not in:\n"
                                                              << html.output;
    }
    EXPECT_EQ(html.output.find("<em>"), std::string::npos) << html.output;
    // Five rows of two cells, and the header's two.
    EXPECT_EQ(occurrences(html.output, "<td>"), 10u) << html.output;
    EXPECT_EQ(occurrences(html.output, "<th>"), 2u) << html.output;
}

// ---- completion --------------------------------------------------------------------------

// A partial command line, the text before the cursor, and what completing it offers: names as
// typed, values without the "--name=" before them, directories without their final slash.
struct completion_case {
    // The word being completed is what follows the last blank, so a trailing blank matters: "relay
    // -l " asks for the values of -l, starting from an empty word.
    const char* line;
    std::vector<std::string> offered;
};

// The man page shows --plugin.* as well, but it is a pattern and not a name to type, so it is left
// out here. That is also why "--p" after --mode and --dry-run offers only --port.
const std::vector<std::string> every_name = {"--help",
                                             "-h",
                                             "--config",
                                             "-c",
                                             "--mode",
                                             "-m",
                                             "--port",
                                             "-p",
                                             "--level",
                                             "-l",
                                             "--color",
                                             "--out-dir",
                                             "-o",
                                             "--verbose",
                                             "-v",
                                             "--dry-run",
                                             "--include",
                                             "-I",
                                             "--target",
                                             "--source",
                                             "--server.host",
                                             "--server.timeout"};
// Must agree with the files the test creates in its work directory. bin and build exist only
// through the .keep files in them.
const std::vector<std::string> every_file = {"-notes.txt", "alpha.txt", "another.log", "bin",
                                             "build"};

// "odd": help texts and choices full of what the shells would read as syntax, and no
// positions.
const std::vector<std::string> odd_choices = {"x y", "it's", "a:b", "$(z)", "[q]", "back\\slash"};
// Has to stay on one line and free of tabs: candidates are read line by line and cut at the first
// tab, and the fish check compares the whole output with this text.
const std::string odd_help = "it's $(rm -rf /) `x` [a] b:c \\ d \"q\" ; & | * ?";

// dir-of takes a plain string, yet only directories are expected after "odd -d ": the value name
// OUT_DIR is the part of its declaration that describes the value. v2.mode puts a dot into an
// option name.
po::options_description odd_declarations() {
    po::options_description desc;
    desc.add_options()("pick", po::value<std::string>()->choices(odd_choices), odd_help.c_str())(
        "dir-of,d", po::value<std::string>()->value_name("OUT_DIR"), "a [dir]: here")(
        "v2.mode", "a dotted name");
    return desc;
}

std::vector<completion_case> completion_cases() {
    // A lone "-" may begin an option or a file name, so the file starting with a hyphen is offered
    // beside the names.
    std::vector<std::string> dash = every_name;
    dash.push_back("-notes.txt");
    // Some rows depend on how earlier words are read. In "-vl " the v takes no value, so l claims
    // the next word; in "--port 80 a" the 80 is used up as a value and a is positional. After "--"
    // names are no longer offered, so "-- --po" gives nothing. "odd a" is empty because odd is
    // declared without positions.
    return {
        {"relay --po", {"--port"}},
        {"relay --c", {"--color", "--config"}},
        {"relay -", dash},
        {"relay --mode copy --dry-run --p", {"--port"}},
        {"relay --color=", {"always", "auto", "never"}},
        {"relay --color=al", {"always"}},
        // The value of --color comes only after "=": the next word is a positional argument.
        {"relay --color al", {"alpha.txt"}},
        {"relay --level ", {"debug", "info", "warn"}},
        {"relay --level=i", {"info"}},
        {"relay -l ", {"debug", "info", "warn"}},
        {"relay -vl ", {"debug", "info", "warn"}},
        {"relay --out-dir ", {"bin", "build"}},
        {"relay --out-dir=b", {"bin", "build"}},
        {"relay -o b", {"bin", "build"}},
        {"relay --config ", every_file},
        {"relay --config=an", {"another.log"}},
        {"relay a", {"alpha.txt", "another.log"}},
        {"relay --port 80 a", {"alpha.txt", "another.log"}},
        {"relay --verbose a", {"alpha.txt", "another.log"}},
        {"relay -- -", {"-notes.txt"}},
        {"relay -- --po", {}},
        {"relay backup -- an", {"another.log"}},
        // Texts that each shell's quoting must carry through unchanged.
        {"odd --p", {"--pick"}},
        {"odd --pick ", odd_choices},
        {"odd --pick=it", {"it's"}},
        {"odd -d ", {"bin", "build"}},
        {"odd --v2", {"--v2.mode"}},
        {"odd a", {}},
    };
}

// offered: the candidates a harness printed, in the form of completion_case.
std::vector<std::string> offered(const std::string& output, const std::string& line) {
    // With no blank in the line, rfind gives npos, and adding 1 wraps to 0, so the whole line is
    // taken.
    const std::string current = line.substr(line.rfind(' ') + 1);
    std::string assignment;
    if (current.size() > 1 && current.front() == '-' && current.find('=') != std::string::npos) {
        // For "relay --color=al" this is "--color=". Only a word starting with a hyphen gets one,
        // so an equals sign in a positional word is left alone.
        assignment = current.substr(0, current.find('=') + 1);
    }
    std::vector<std::string> candidates;
    std::istringstream lines(output);
    for (std::string candidate; std::getline(lines, candidate);) {
        // Text after a tab is a description. Without a tab, find gives npos and substr keeps the
        // whole line.
        candidate = candidate.substr(0, candidate.find('\t'));
        // A harness may print the whole word or just the value: "--color=always" and "always" both
        // end up as "always".
        if (!assignment.empty() && candidate.compare(0, assignment.size(), assignment) == 0) {
            candidate.erase(0, assignment.size());
        }
        // Final slashes mark directories and a final equals sign marks an option that takes a
        // value, so "bin/" becomes "bin" and "--color=" becomes "--color".
        while (!candidate.empty() && (candidate.back() == '/' || candidate.back() == '=')) {
            candidate.pop_back();
        }
        if (!candidate.empty()) {
            candidates.push_back(candidate);
        }
    }
    // unique removes only neighbouring duplicates, so the sort must come first. A candidate
    // printed twice counts once, and the order in which a shell lists them does not matter.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// How a shell gets a script: where it lies, and how the harness is told to load it.
struct completion_setup {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and must differ between setups.
    const char* name;
    po::shell shell;
    // The shell's program and how the harness runs in it.
    const char* program;
    const char* invocation;
    const char* harness;
    // Handed to the harness as its first argument, ahead of the script's path and the line to
    // complete.
    const char* mode;
    // Where the script of PROGRAM lies in the scratch directory: the directory, what comes
    // before the program's name and what after it.
    const char* directory;
    // Where a shell loads scripts by itself it goes by the file name. For relay, zsh_fpath gives
    // functions/_relay, while bash_sourced gives scripts/relay.bash.
    const char* before;
    const char* after;
};

// Names a setup in failure messages.
void PrintTo(const completion_setup& setup, std::ostream* os) {
    *os << setup.name;
}

// The fixture holds nothing: the scratch directory is made in the test body after the check for
// the program, so a skipped setup creates no files.
class Completion : public ::testing::TestWithParam<completion_setup> {};

TEST_P(Completion, OffersWhatTheTableSays) {
    const completion_setup& setup = GetParam();
    ARGOT_NEED(installed(setup.program),
               setup.program << " is not installed (apt-get install " << setup.program << ")");
    const scratch_directory scratch;
    const auto script_of = [&](const std::string& program, const po::options_description& desc,
                               const po::positional_options_description* positional) {
        std::ostringstream script;
        po::write_completion(script, setup.shell, program, desc, positional);
        return scratch.write(
            std::string(setup.directory) + "/" + setup.before + program + setup.after,
            script.str());
    };
    const argot_test::relay_declarations relay;
    const std::map<std::string, fs::path> scripts = {
        {"relay", script_of("relay", relay.all, &relay.positional)},
        {"odd", script_of("odd", odd_declarations(), nullptr)}};
    const fs::path work = scratch.path() / "work";
    for (const char* file :
         {"alpha.txt", "another.log", "-notes.txt", "bin/.keep", "build/.keep"}) {
        scratch.write(std::string("work/") + file, "");
    }
    // complete: what the harness prints for `line` with the script of its program.
    const auto complete = [&](const std::string& line) {
        const fs::path& script = scripts.at(line.substr(0, line.find(' ')));
        return scratch.run(std::string(setup.invocation) + " " +
                               sh_quoted(data_dir + "/completion/" + setup.harness) + " " +
                               setup.mode + " " + sh_quoted(script.string()) + " " +
                               sh_quoted(line),
                           work);
    };
    for (const completion_case& c : completion_cases()) {
        SCOPED_TRACE(c.line);
        const command_result completed = complete(c.line);
        ARGOT_NEED(completed.status != 77,
                   setup.name << ": " << completed.errors << " (the harness lacks what it needs)");
        ASSERT_EQ(completed.status, 0) << completed.errors;
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(completed.output, c.line), expected) << completed.errors;
    }
    if (setup.shell == po::shell::fish) {
        // fish shows the help texts beside the names: they must come through unchanged.
        const command_result completed = complete("odd --p");
        EXPECT_EQ(completed.output, "--pick\t" + odd_help + "\n") << completed.errors;
    }
}

// Without this function GoogleTest would number the setups; with it a test ends in /zsh_fpath, for
// example, and can be selected by that name.
std::string setup_name(const ::testing::TestParamInfo<completion_setup>& info) {
    return info.param.name;
}

// Each shell with the script sourced, and installed where the shell finds it by itself.
INSTANTIATE_TEST_SUITE_P(
    Shells, Completion,
    ::testing::Values(completion_setup{"bash_sourced", po::shell::bash, "bash",
                                       "bash --norc --noprofile", "bash_complete.bash", "source",
                                       "scripts", "", ".bash"},
                      completion_setup{"bash_completion_loader", po::shell::bash, "bash",
                                       "bash --norc --noprofile", "bash_complete.bash", "loader",
                                       "user/completions", "", ""},
                      completion_setup{"zsh_sourced", po::shell::zsh, "zsh", "zsh -f",
                                       "zsh_complete.zsh", "source", "scripts", "", ".zsh"},
                      completion_setup{"zsh_fpath", po::shell::zsh, "zsh", "zsh -f",
                                       "zsh_complete.zsh", "fpath", "functions", "_", ""},
                      completion_setup{"fish_sourced", po::shell::fish, "fish", "fish --no-config",
                                       "fish_complete.fish", "source", "scripts", "", ".fish"},
                      completion_setup{"fish_autoload", po::shell::fish, "fish", "fish --no-config",
                                       "fish_complete.fish", "autoload", "completions", "",
                                       ".fish"}),
    setup_name);

// ---- the scripts and their templates, checked ----------------------------------------------

// Choices that a shell reads as syntax unless they are quoted: an expansion, blanks, quotes, a
// backslash, a pattern, a tilde, a tab, a history expansion; one is the beginning of another.
const std::vector<std::string> hostile_choices = {
    "$(touch x)", "two words", "two words more", "it's", "back\\slash",
    "*",          "~home",     "tab\there",      "a!b",  "dq\"x"};

po::options_description hostile_declarations() {
    po::options_description desc;
    desc.add_options()("pick", po::value<std::string>()->choices(hostile_choices), "a choice")(
        "file,f", po::value<std::string>()->value_name("FILE"), "a file");
    return desc;
}

// The program that checks the scripts of a shell, how it is run on a file, and the shell's
// template in src/generate/completion.
struct script_checker {
    po::shell shell;
    const char* program;
    const char* command;
    const char* template_name;
};

// What shellcheck says of the bash script that is no fault: "kind= next=0" empties kind, as
// meant (SC1007); "words[-1]+==" appends "=" (SC1097); "kind=file" is the word, not the command
// (SC2209); a choice such as '$(z)' is single-quoted so that it does not expand (SC2016).
const script_checker script_checkers[] = {
    {po::shell::bash, "shellcheck",
     "shellcheck --shell=bash --exclude=SC1007,SC1097,SC2016,SC2209 ", "argot.bash.in"},
    {po::shell::zsh, "zsh", "zsh -f -n ", "argot.zsh.in"},
    {po::shell::fish, "fish", "fish --no-config --no-execute ", "argot.fish.in"},
};

TEST(CompletionScripts, PassTheirCheckers) {
    const scratch_directory scratch;
    const argot_test::relay_declarations relay;
    const struct {
        const char* program;
        po::options_description desc;
        const po::positional_options_description* positional;
    } declared[] = {{"relay", relay.all, &relay.positional},
                    {"odd", odd_declarations(), nullptr},
                    {"hostile", hostile_declarations(), nullptr},
                    {"empty", po::options_description(), &relay.positional}};
    for (const script_checker& checker : script_checkers) {
        ARGOT_NEED(installed(checker.program), checker.program << " is not installed");
        for (const auto& d : declared) {
            SCOPED_TRACE(std::string(checker.program) + " on " + d.program);
            std::ostringstream script;
            po::write_completion(script, checker.shell, d.program, d.desc, d.positional);
            const fs::path file = scratch.write(d.program, script.str());
            const command_result checked =
                scratch.run(checker.command + sh_quoted(file.string()), scratch.path());
            EXPECT_EQ(checked.status, 0);
            EXPECT_EQ(checked.output + checked.errors, "");
        }
    }
}

// first_placeholder: the first "@NAME@" of a template's text; none where "@" is only the shell's
// own, as in "${names[@]}".
std::string first_placeholder(const std::string& text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        const std::size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end != std::string::npos && end > at + 1 && text[end] == '@') {
            return text.substr(at, end + 1 - at);
        }
    }
    return std::string();
}

// The templates as they lie in the source tree. zsh and fish read them as they are; the bash
// template gets plain values for its placeholders, with which it is a script for shellcheck,
// the functions that call the program back among them.
TEST(CompletionScripts, TemplatesPassTheirCheckers) {
    const scratch_directory scratch;
    const fs::path templates = fs::path(data_dir) / ".." / ".." / "src" / "generate" / "completion";
    std::ifstream call(templates / "argot_call.bash.in", std::ios::binary);
    ASSERT_TRUE(call) << (templates / "argot_call.bash.in");
    const std::map<std::string, std::string> plain_values = {
        {"PROGRAM", "tool"},
        {"FUNCTION", "_argot_tool"},
        {"OPTION_CASES", "        '--out') kind=file next=1 ;;"},
        {"NAMES", "'--out'"},
        {"POSITIONAL", "1"},
        // Before the placeholders of its own text, which the map orders after it.
        {"CALL",
         std::string((std::istreambuf_iterator<char>(call)), std::istreambuf_iterator<char>())},
        {"CALL_CASE", "        call) _argot_tool_call \"$1\" \"$2\" ;;"},
        {"CALL_LEVELS", "0"},
        {"POSITIONAL_CALL", "    _argot_tool_positional 0"},
        {"REQUEST", "__complete"},
        {"TIME_LIMIT", "2"}};
    for (const script_checker& checker : script_checkers) {
        ARGOT_NEED(installed(checker.program), checker.program << " is not installed");
        const char* name = checker.template_name;
        SCOPED_TRACE(name);
        std::ifstream file(templates / name, std::ios::binary);
        ASSERT_TRUE(file) << (templates / name);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (checker.shell == po::shell::bash) {
            std::ifstream quoting(templates / "argot_quoting.bash.in", std::ios::binary);
            ASSERT_TRUE(quoting) << (templates / "argot_quoting.bash.in");
            const std::string marked = "@QUOTING@";
            text.replace(text.find(marked), marked.size(),
                         std::string((std::istreambuf_iterator<char>(quoting)),
                                     std::istreambuf_iterator<char>()));
            for (const auto& [placeholder, value] : plain_values) {
                const std::string marked = "@" + placeholder + "@";
                for (std::size_t at; (at = text.find(marked)) != std::string::npos;) {
                    text.replace(at, marked.size(), value);
                }
            }
            EXPECT_EQ(first_placeholder(text), "") << "a placeholder without a plain value";
        }
        const fs::path checked_file = scratch.write(name, text);
        const command_result checked =
            scratch.run(checker.command + sh_quoted(checked_file.string()), scratch.path());
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.output + checked.errors, "");
    }
}

// ---- bash inserting its completions in a terminal ------------------------------------------

// program_path: where the shell finds `program`; empty where it finds none.
std::string program_path(const std::string& program) {
    std::string path;
    FILE* pipe = ::popen(("command -v " + program + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return path;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        path.append(buffer, n);
    }
    ::pclose(pipe);
    while (!path.empty() && path.back() == '\n') {
        path.pop_back();
    }
    return path;
}

// An interactive bash in a pseudo-terminal, which reads what the test types as a terminal's
// keys: its line editor completes at a tab and runs the line at a carriage return. It reads
// `rc_file` first, which sets the prompt that the test waits for.
class terminal_bash {
public:
    static constexpr const char* prompt = "__ARGOT_READY__ ";

    terminal_bash(const std::string& bash, const fs::path& rc_file,
                  std::vector<std::string> environment) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname(m_master) == nullptr) {
            return;
        }
        const std::string terminal = ::ptsname(m_master);
        std::vector<std::string> words = {bash, "--noprofile", "--rcfile", rc_file.string(), "-i"};
        std::vector<char*> arguments;
        for (std::string& word : words) {
            arguments.push_back(word.data());
        }
        arguments.push_back(nullptr);
        std::vector<char*> variables;
        for (std::string& variable : environment) {
            variables.push_back(variable.data());
        }
        variables.push_back(nullptr);
        m_child = ::fork();
        if (m_child == 0) {
            // The child of a fork: nothing but what is safe between fork and exec.
            ::setsid();
            const int tty = ::open(terminal.c_str(), O_RDWR);
            if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0) {
                ::_exit(126);
            }
            winsize size{};
            size.ws_row = 50;
            size.ws_col = 250;
            ::ioctl(tty, TIOCSWINSZ, &size);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            ::close(tty);
            ::close(m_master);
            ::execve(arguments[0], arguments.data(), variables.data());
            ::_exit(127);
        }
    }
    ~terminal_bash() {
        if (m_master >= 0) {
            ::close(m_master);
        }
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    terminal_bash(const terminal_bash&) = delete;
    terminal_bash& operator=(const terminal_bash&) = delete;

    bool started() const { return m_child > 0; }
    // last_output: what bash wrote since the prompt before the last one, for a failure's
    // message.
    std::string last_output() const { return m_output.substr(m_last); }

    // wait_for_prompt: reads what bash writes until its prompt comes once more; false when ten
    // seconds pass first, or bash ends.
    bool wait_for_prompt() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const std::size_t found = m_output.find(prompt, m_seen);
            if (found != std::string::npos) {
                m_last = m_seen;
                m_seen = found + std::string(prompt).size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{m_master, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // type: types `keys` and waits for the prompt to come back.
    bool type(const std::string& keys) {
        for (std::size_t done = 0; done < keys.size();) {
            const ssize_t n = ::write(m_master, keys.data() + done, keys.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return wait_for_prompt();
    }

private:
    int m_master = -1;
    pid_t m_child = -1;
    std::string m_output;
    std::size_t m_seen = 0;
    std::size_t m_last = 0;
};

// What the user types after "hostile ", before a tab and the carriage return that runs the
// line, and the arguments that the program then receives.
struct insertion_case {
    const char* typed;
    std::vector<std::string> received;
};

const std::vector<insertion_case> insertion_cases = {
    // Typed as it is: the reply quotes what bash would read as syntax.
    {"--pick \\$", {"--pick", "$(touch x)"}},
    {"--pick i", {"--pick", "it's"}},
    {"--pick b", {"--pick", "back\\slash"}},
    {"--pick \\*", {"--pick", "*"}},
    {"--pick ~", {"--pick", "~home"}},
    {"--pick ta", {"--pick", "tab\there"}},
    {"--pick a", {"--pick", "a!b"}},
    {"--pick d", {"--pick", "dq\"x"}},
    // "two words" begins "two words more": the tab inserts what both begin with, quoted.
    {"--pick tw", {"--pick", "two words"}},
    {"--pick two\\ words\\ ", {"--pick", "two words more"}},
    {"--pick=tw", {"--pick=two words"}},
    {"--pick=i", {"--pick=it's"}},
    // A quote that the user opened: the reply goes on in it, and readline closes it.
    {"--pick '$", {"--pick", "$(touch x)"}},
    {"--pick 'two words m", {"--pick", "two words more"}},
    {"--pick 'i", {"--pick", "it's"}},
    {"--pick 'ta", {"--pick", "tab\there"}},
    {"--pick '*", {"--pick", "*"}},
    {"--pick \"i", {"--pick", "it's"}},
    {"--pick \"b", {"--pick", "back\\slash"}},
    {"--pick \"a", {"--pick", "a!b"}},
    {"--pick \"d", {"--pick", "dq\"x"}},
    {"--pick=\"two words m", {"--pick=two words more"}},
    {"--pick=dq\\\"", {"--pick=dq\"x"}},
    // Quotes that the user closed: the reply replaces the whole word.
    {"--pick 't'w", {"--pick", "two words"}},
    {"--pick i\"t'\"", {"--pick", "it's"}},
    {"--pick ba\\c", {"--pick", "back\\slash"}},
    // What an expansion stands for is not known before it runs: nothing is offered, and the
    // word stays as typed ("$tw" is "two").
    {"--pick $tw", {"--pick", "two"}},
    // The names, and the file names, which readline quotes as it always did.
    {"--pi", {"--pick"}},
    {"--file 'two w", {"--file", "two words"}},
    {"--file two", {"--file", "two words"}},
    {"--file it", {"--file", "it's"}},
    {"--file=two", {"--file=two words"}},
    {"-f \"it", {"-f", "it's"}},
};

// How the interactive bash gets the script: the lines of its rc file after the prompt.
struct insertion_setup {
    const char* name;
    const char* lines;
};

void PrintTo(const insertion_setup& setup, std::ostream* os) {
    *os << setup.name;
}

class BashInsertion : public ::testing::TestWithParam<insertion_setup> {};

// insertion_program: the program that the typed lines run: by default a stand-in named
// "hostile" that writes down the arguments it receives; or `executable` under `name`, which
// writes them to the file that ARGOT_TEST_RECEIVED names. `files` are written in the directory
// the lines run in; no text of `never_shown` may reach the terminal.
struct insertion_program {
    std::string name = "hostile";
    std::string executable;
    std::map<std::string, std::string> files;
    std::vector<std::string> never_shown;
};

// expect_insertions: types each of `cases` after the program's name and a tab in an
// interactive bash that has `script` as the completion of the program, as `setup` gives it.
void expect_insertions(const std::string& script, const std::vector<insertion_case>& cases,
                       const insertion_setup& setup, const insertion_program& run = {}) {
    const std::string bash = program_path("bash");
    ARGOT_NEED(!bash.empty(), "bash is not installed (apt-get install bash)");
    ARGOT_NEED(fs::exists("/usr/share/bash-completion/bash_completion"),
               "bash-completion is not installed (apt-get install bash-completion)");
    const scratch_directory scratch;
    scratch.write("user/completions/" + run.name, script);
    const fs::path received = scratch.path() / "received";
    if (run.executable.empty()) {
        const fs::path program =
            scratch.write("bin/" + run.name, "#!/bin/sh\nprintf '%s\\0' \"$@\" >" +
                                                 sh_quoted(received.string()) + "\n");
        fs::permissions(program, fs::perms::owner_all);
    } else {
        fs::create_directories(scratch.path() / "bin");
        fs::create_symlink(run.executable, scratch.path() / "bin" / run.name);
    }
    const fs::path work = scratch.path() / "work";
    for (const char* file : {"two words", "it's", "another.log"}) {
        scratch.write(std::string("work/") + file, "");
    }
    for (const auto& [file, text] : run.files) {
        scratch.write("work/" + file, text);
    }
    const fs::path rc = scratch.write(
        "rc.bash",
        std::string("PS1='") + terminal_bash::prompt +
            "'\nSCRIPT=" + sh_quoted((scratch.path() / "user/completions" / run.name).string()) +
            "\ntw=two\nBASH_COMPLETION_USER_DIR=" + sh_quoted((scratch.path() / "user").string()) +
            "\n" + setup.lines + "\ncd " + sh_quoted(work.string()) + "\n");
    const char* path = std::getenv("PATH");
    terminal_bash shell(bash, rc,
                        {"HOME=" + (scratch.path() / "home").string(),
                         "PATH=" + (scratch.path() / "bin").string() + ":" +
                             (path != nullptr ? path : "/usr/bin:/bin"),
                         "TERM=dumb", "INPUTRC=/dev/null", "HISTFILE=/dev/null",
                         "ARGOT_TEST_RECEIVED=" + received.string()});
    ASSERT_TRUE(shell.started()) << "no pseudo-terminal for bash";
    ASSERT_TRUE(shell.wait_for_prompt()) << shell.last_output();
    for (const insertion_case& c : cases) {
        SCOPED_TRACE(c.typed);
        fs::remove(received);
        ASSERT_TRUE(shell.type(run.name + " " + c.typed + "\t\r")) << shell.last_output();
        std::ifstream file(received, std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(file, argument, '\0');) {
            arguments.push_back(argument);
        }
        EXPECT_EQ(arguments, c.received) << shell.last_output();
        for (const std::string& text : run.never_shown) {
            EXPECT_EQ(shell.last_output().find(text), std::string::npos) << shell.last_output();
        }
    }
    EXPECT_FALSE(fs::exists(work / "x")) << "a reply ran as a command";
}

TEST_P(BashInsertion, TheProgramReceivesTheCompletedWord) {
    std::ostringstream script;
    po::write_completion(script, po::shell::bash, "hostile", hostile_declarations());
    expect_insertions(script.str(), insertion_cases, GetParam());
}

std::string insertion_setup_name(const ::testing::TestParamInfo<insertion_setup>& info) {
    return info.param.name;
}

// The script sourced, found by bash-completion's loader, and sourced where "=" does not end a
// word for readline.
INSTANTIATE_TEST_SUITE_P(
    Setups, BashInsertion,
    ::testing::Values(insertion_setup{"sourced", "source \"$SCRIPT\""},
                      insertion_setup{"completion_loader",
                                      "export BASH_COMPLETION_USER_DIR\n"
                                      "source /usr/share/bash-completion/bash_completion"},
                      insertion_setup{"equals_in_words",
                                      "source \"$SCRIPT\"\nCOMP_WORDBREAKS=${COMP_WORDBREAKS//=}"}),
    insertion_setup_name);

// ---- completion of a tree of commands ------------------------------------------------------

// "vcs": a tool with commands two levels deep. The program has global options, one of them with
// a value only after "=", and commands with odd names that the shells would read as syntax;
// "remote" (alias "rem") has global options of its own and the commands "add" (alias "new",
// with two positions), "remove" (alias "rm") and the hidden "prune-all"; "commit" takes file
// names; "debug" is hidden.
std::unique_ptr<po::command> vcs_tree() {
    auto root = std::make_unique<po::command>("vcs", "a version control tool");
    po::options_description global;
    global.add_options()("verbose,v", "say more")(
        "config,c", po::value<std::string>()->value_name("FILE"), "read settings from FILE")(
        "color", po::value<std::string>()->choices({"auto", "never"})->implicit_value("auto"),
        "when to colour");
    root->global_options(global);
    root->options().add_options()("version", "print the version");
    root->add_command("it's", "a name with a quote").options().add_options()("plain", "plain");
    root->add_command("$(z)", "a name that would expand");
    po::command& remote = root->add_command("remote", "manage the remotes").alias("rem");
    remote.options().add_options()("prune", "prune as well");
    po::options_description transport;
    transport.add_options()("protocol", po::value<std::string>()->choices({"https", "ssh"}),
                            "how to connect");
    remote.global_options(transport);
    po::command& add = remote.add_command("add", "add a remote").alias("new");
    add.options().add_options()("fetch,f", "fetch it at once")(
        "mirror", po::value<std::string>()->choices({"fetch", "push"}), "mirror it")(
        "name", po::value<std::string>(), "")("url", po::value<std::string>(), "");
    add.positional().add("name", 1);
    add.positional().add("url", 1);
    remote.add_command("remove", "remove a remote")
        .alias("rm")
        .options()
        .add_options()("force", "even if in use");
    remote.add_command("prune-all", "prune every remote")
        .hidden()
        .options()
        .add_options()("dry-run", "say what would go");
    po::command& commit = root->add_command("commit", "record changes");
    commit.options().add_options()("message,m", po::value<std::string>()->value_name("MSG"),
                                   "the message")(
        "cleanup", po::value<std::string>()->choices({"strip", "verbatim"}), "how to clean")(
        "depth", po::value<unsigned>(), "how deep")("paths", po::value<std::vector<std::string>>(),
                                                    "");
    commit.positional().add("paths", -1);
    root->add_command("debug", "inspect the store")
        .hidden()
        .options()
        .add_options()("dump-dir", po::value<std::string>()->value_name("DIR"), "where to dump");
    return root;
}

const std::vector<std::string> vcs_globals = {"--verbose", "-v", "--config", "-c", "--color"};

// with: `names` and then `more`.
std::vector<std::string> with(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::vector<completion_case> command_completion_cases() {
    const std::vector<std::string> remote_options = with({"--prune", "--protocol"}, vcs_globals);
    const std::vector<std::string> add_options =
        with({"--fetch", "-f", "--mirror", "--name", "--url", "--protocol"}, vcs_globals);
    return {
        // The commands that are not hidden, by their names, never by their aliases.
        {"vcs ", {"$(z)", "commit", "it's", "remote"}},
        {"vcs r", {"remote"}},
        {"vcs remote ", {"add", "remove"}},
        {"vcs remote r", {"remove"}},
        {"vcs rem ", {"add", "remove"}},
        // The options of the chosen command and the global options above it, no others.
        {"vcs -", with({"--version"}, vcs_globals)},
        {"vcs remote -", remote_options},
        {"vcs rem --p", {"--protocol", "--prune"}},
        {"vcs remote add --",
         {"--color", "--config", "--fetch", "--mirror", "--name", "--protocol", "--url",
          "--verbose"}},
        {"vcs -v remote new -", with(add_options, {"-notes.txt"})},
        {"vcs remote --prune a", {"add"}},
        {"vcs remote add -f --p", {"--protocol"}},
        // A hidden command, once named, completes as any other.
        {"vcs remote prune-all -", with({"--dry-run", "--protocol"}, vcs_globals)},
        {"vcs remote prune-all a", {}},
        {"vcs debug --dump-dir ", {"bin", "build"}},
        // Values after "=" and in the next word, at the level that declares them and below.
        {"vcs remote add --mirror ", {"fetch", "push"}},
        {"vcs remote add --mirror=p", {"push"}},
        {"vcs remote add --protocol=", {"https", "ssh"}},
        {"vcs remote rm --protocol s", {"ssh"}},
        {"vcs --config ", every_file},
        {"vcs remote add --config=an", {"another.log"}},
        {"vcs -vc ", every_file},
        {"vcs commit --cleanup ", {"strip", "verbatim"}},
        {"vcs commit -m an", {}},
        // A number is no file name.
        {"vcs commit --depth ", {}},
        {"vcs commit --depth=a", {}},
        {"vcs --color=n", {"never"}},
        // The value of an option is no command; one that takes its value only after "=" leaves
        // the next word to name one.
        {"vcs --config remote ", {"$(z)", "commit", "it's", "remote"}},
        {"vcs -c remote --", {"--color", "--config", "--verbose", "--version"}},
        {"vcs --color remote ", {"add", "remove"}},
        // Positional arguments.
        {"vcs remote add a", {"alpha.txt", "another.log"}},
        {"vcs remote add origin b", {"bin", "build"}},
        {"vcs commit ", every_file},
        // After "--" no word names a command, and no option is offered.
        {"vcs -- ", {}},
        {"vcs -- remote ", {}},
        {"vcs remote add -- -", {"-notes.txt"}},
        {"vcs commit -- --c", {}},
        // Names that each shell's quoting must carry through unchanged, offered and typed.
        {"vcs i", {"it's"}},
        {"vcs \\$", {"$(z)"}},
        {"vcs it\\'s -", with({"--plain"}, vcs_globals)},
        {"vcs \"it's\" --p", {"--plain"}},
    };
}

// complete_with: what the harness of `setup` prints for `line` with the script of its program
// written by `write`, run in `work`.
command_result complete_with(const completion_setup& setup, const scratch_directory& scratch,
                             const std::string& script, const std::string& line,
                             const fs::path& work) {
    const std::string program = line.substr(0, line.find(' '));
    const fs::path file = scratch.write(
        std::string(setup.directory) + "/" + setup.before + program + setup.after, script);
    return scratch.run(std::string(setup.invocation) + " " +
                           sh_quoted(data_dir + "/completion/" + setup.harness) + " " + setup.mode +
                           " " + sh_quoted(file.string()) + " " + sh_quoted(line),
                       work);
}

TEST_P(Completion, OffersTheCommandsOfATree) {
    const completion_setup& setup = GetParam();
    ARGOT_NEED(installed(setup.program),
               setup.program << " is not installed (apt-get install " << setup.program << ")");
    const scratch_directory scratch;
    std::ostringstream script;
    po::write_completion(script, setup.shell, *vcs_tree());
    const fs::path work = scratch.path() / "work";
    for (const char* file :
         {"alpha.txt", "another.log", "-notes.txt", "bin/.keep", "build/.keep"}) {
        scratch.write(std::string("work/") + file, "");
    }
    for (const completion_case& c : command_completion_cases()) {
        SCOPED_TRACE(c.line);
        const command_result completed = complete_with(setup, scratch, script.str(), c.line, work);
        ARGOT_NEED(completed.status != 77,
                   setup.name << ": " << completed.errors << " (the harness lacks what it needs)");
        ASSERT_EQ(completed.status, 0) << completed.errors;
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(completed.output, c.line), expected) << completed.errors;
    }
    if (setup.shell == po::shell::fish) {
        // fish shows the summaries beside the names of commands.
        const command_result completed =
            complete_with(setup, scratch, script.str(), "vcs remote a", work);
        EXPECT_EQ(completed.output, "add\tadd a remote\n") << completed.errors;
    }
}

// hostile_tree: commands whose names, summaries and options the shells would read as syntax
// unless quoted, one of them hidden, below a program with options of the same kind.
std::unique_ptr<po::command> hostile_tree() {
    auto root = std::make_unique<po::command>("hostile", odd_help);
    root->options().add(hostile_declarations());
    for (const char* name :
         {"$(touch${IFS}x)", "it's", "back\\slash", "*", "~home", "a!b", "dq\"x"}) {
        po::command& child = root->add_command(name, odd_help);
        child.alias(std::string(name) + "`");
        child.global_options(hostile_declarations());
        child.add_command("hidden", odd_help).hidden().positional().add("file", -1);
    }
    return root;
}

TEST(CompletionScripts, TreeScriptsPassTheirCheckers) {
    const scratch_directory scratch;
    const struct {
        const char* name;
        std::unique_ptr<po::command> root;
    } declared[] = {{"vcs", vcs_tree()},
                    {"hostile", hostile_tree()},
                    {"empty", std::make_unique<po::command>("empty")}};
    for (const script_checker& checker : script_checkers) {
        ARGOT_NEED(installed(checker.program), checker.program << " is not installed");
        for (const auto& d : declared) {
            SCOPED_TRACE(std::string(checker.program) + " on " + d.name);
            std::ostringstream script;
            po::write_completion(script, checker.shell, *d.root);
            const fs::path file = scratch.write(d.name, script.str());
            const command_result checked =
                scratch.run(checker.command + sh_quoted(file.string()), scratch.path());
            EXPECT_EQ(checked.status, 0);
            EXPECT_EQ(checked.output + checked.errors, "");
        }
    }
}

// The templates of the scripts for a tree as they lie in the source tree, with plain values for
// their placeholders, for the checkers of their shells.
TEST(CompletionScripts, TreeTemplatesPassTheirCheckers) {
    const scratch_directory scratch;
    const fs::path templates = fs::path(data_dir) / ".." / ".." / "src" / "generate" / "completion";
    const auto source = [&](const char* name) {
        std::ifstream file(templates / name, std::ios::binary);
        EXPECT_TRUE(file) << (templates / name);
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    };
    const std::map<std::string, std::string> call_values = {
        {"CALL_LEVELS", "1|2"}, {"REQUEST", "__complete"}, {"TIME_LIMIT", "0.5"}};
    const std::map<po::shell, std::map<std::string, std::string>> plain_values = {
        {po::shell::bash,
         {{"QUOTING", source("argot_quoting.bash.in")},
          {"CALL", source("argot_call.bash.in")},
          {"CALL_CASE", "        call) _argot_tool_call \"$1\" \"$2\" ;;"},
          {"POSITIONAL_CALL", "    _argot_tool_positional \"$level\""},
          {"OPTION_CASES", "        '0 --out') kind=file next=1 ;;"},
          {"LEVELS", "        0) names=('--out') commands=('run') positional=1 ;;"},
          {"COMMANDS", "        '0 run') level=1 ;;"}}},
        {po::shell::zsh,
         {{"CALL", source("argot_call.zsh.in")},
          {"CALL_WORDS", "    local -a argot_sent=(\"${(@)words[1,CURRENT-1]}\" \"$PREFIX\")"},
          {"OPTION_CASES", "        '0 --out') kind=file next=1 ;;"},
          {"LEVELS", "        0) argot_specs=('--out=:FILE:_files') argot_commands=('run') ;;"},
          {"COMMANDS", "        '0 run') argot_level=1 ;;"}}},
        {po::shell::fish,
         {{"CALL", source("argot_call.fish.in")},
          {"VALUES", " '0 --out'"},
          {"NEXT", " '0 --out'"},
          {"COMMAND_NAMES", " '0 run'"},
          {"COMMAND_LEVELS", " 1"},
          {"POSITIONAL_LEVELS", " 0"},
          {"LINES", "complete -c tool -n '_argot_tool_at 0' -l 'out' -r -F"}}}};
    for (const script_checker& checker : script_checkers) {
        ARGOT_NEED(installed(checker.program), checker.program << " is not installed");
        const std::string name = "argot_commands" + std::string(checker.template_name).substr(5);
        SCOPED_TRACE(name);
        std::string text = source(name.c_str());
        std::map<std::string, std::string> values = plain_values.at(checker.shell);
        values.insert({{"PROGRAM", "tool"}, {"FUNCTION", "_argot_tool"}});
        values.insert(call_values.begin(), call_values.end());
        // QUOTING first: its text holds placeholders of its own.
        for (const bool quoting_pass : {true, false}) {
            for (const auto& [placeholder, value] : values) {
                if ((placeholder == "QUOTING") != quoting_pass) {
                    continue;
                }
                const std::string marked = "@" + placeholder + "@";
                for (std::size_t at; (at = text.find(marked)) != std::string::npos;) {
                    text.replace(at, marked.size(), value);
                }
            }
        }
        EXPECT_EQ(first_placeholder(text), "") << "a placeholder without a plain value";
        const fs::path checked_file = scratch.write(name, text);
        const command_result checked =
            scratch.run(checker.command + sh_quoted(checked_file.string()), scratch.path());
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.output + checked.errors, "");
    }
}

// What the user types after "hostile " of hostile_tree, before a tab, and what the program
// receives: the names of commands are quoted as the values are.
const std::vector<insertion_case> command_insertion_cases = {
    {"\\$", {"$(touch${IFS}x)"}},
    {"i", {"it's"}},
    {"'i", {"it's"}},
    {"\"i", {"it's"}},
    {"b", {"back\\slash"}},
    {"\\*", {"*"}},
    {"~", {"~home"}},
    {"\"a", {"a!b"}},
    {"d", {"dq\"x"}},
    // A command named as typed, in quotes or by an alias, and what completes there.
    {"it\\'s --pick i", {"it's", "--pick", "it's"}},
    {"'a!b' --pick=tw", {"a!b", "--pick=two words"}},
    {"dq\\\"x --f", {"dq\"x", "--file"}},
    {"it\\'s\\` --pick \\$", {"it's`", "--pick", "$(touch x)"}},
    {"it\\'s hidden tw", {"it's", "hidden", "two words"}},
};

TEST_P(BashInsertion, TheProgramReceivesTheCompletedCommand) {
    std::ostringstream script;
    po::write_completion(script, po::shell::bash, *hostile_tree());
    expect_insertions(script.str(), command_insertion_cases, GetParam());
}

}  // namespace

// ---- the pages and the document of a command tree ------------------------------------------

// Every page of the tree formats without a warning, and each name in its SEE ALSO section is a
// page that was written.
TEST(CommandManPages, GroffAndMandocReadEveryPageAndItsLinksResolve) {
    ARGOT_NEED(installed("groff"), "groff is not installed (apt-get install groff)");
    ARGOT_NEED(installed("mandoc"), "mandoc is not installed (apt-get install mandoc)");
    const argot_test::mygit_tree mygit;
    const scratch_directory scratch;
    po::man_page page;
    page.date = "2024-05-01";
    page.version = "2.0";
    page.environment_prefix = "MYGIT_";
    const std::vector<std::string> files =
        po::write_man_pages(scratch.path().string(), page, mygit.root);
    ASSERT_EQ(files.size(), 5u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string path = sh_quoted((scratch.path() / file).string());
        const command_result groff =
            scratch.run("groff -man -Tutf8 -ww -z " + path, scratch.path());
        EXPECT_EQ(groff.status, 0);
        EXPECT_EQ(groff.errors, "");
        const command_result lint = scratch.run("mandoc -Tlint -W warning " + path, scratch.path());
        EXPECT_EQ(lint.status, 0);
        EXPECT_EQ(lint.output + lint.errors, "");
        const command_result shown =
            scratch.run("mandoc -Tutf8 -Owidth=250 " + path, scratch.path());
        ASSERT_EQ(shown.status, 0) << shown.errors;
        const std::string text = plain_text(shown.output);
        const std::string::size_type see_also = text.find("SEE ALSO ");
        ASSERT_NE(see_also, std::string::npos) << text;
        std::istringstream links(text.substr(see_also + 9));
        std::size_t resolved = 0;
        for (std::string link; links >> link && link.find("(1)") != std::string::npos;) {
            const std::string target = link.substr(0, link.find("(1)")) + ".1";
            EXPECT_TRUE(fs::exists(scratch.path() / target)) << target;
            EXPECT_NE(std::find(files.begin(), files.end(), target), files.end()) << target;
            ++resolved;
        }
        EXPECT_GT(resolved, 0u) << text;
    }
}

// Every link of the table of contents and of the tables of children points at a heading of the
// document, as GitHub names its anchors.
TEST(CommandMarkdown, CmarkGfmRendersEveryCommandAndTheLinksBetweenThem) {
    ARGOT_NEED(installed("cmark-gfm"), "cmark-gfm is not installed (apt-get install cmark-gfm)");
    const argot_test::mygit_tree mygit;
    std::ostringstream markdown;
    po::write_markdown(markdown, mygit.root);
    const scratch_directory scratch;
    const fs::path file = scratch.write("mygit.md", markdown.str());
    const command_result html =
        scratch.run("cmark-gfm -e autolink -e table " + sh_quoted(file.string()), scratch.path());
    ASSERT_EQ(html.status, 0) << html.errors;
    EXPECT_NE(html.output.find("<h1>mygit</h1>"), std::string::npos) << html.output;
    for (const char* heading : {"<h2>mygit remote</h2>", "<h2>mygit remote add</h2>",
                                "<h2>mygit remote remove</h2>", "<h2>mygit commit</h2>"}) {
        EXPECT_EQ(occurrences(html.output, heading), 1u) << heading << "\n" << html.output;
    }
    EXPECT_EQ(occurrences(html.output, "<h2>"), 4u);
    EXPECT_EQ(html.output.find("debug-dump"), std::string::npos);
    EXPECT_EQ(html.output.find("prune-all"), std::string::npos);
    std::vector<std::string> links = attribute_values(html.output, "href");
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"#mygit", "#mygit-commit", "#mygit-remote",
                                               "#mygit-remote-add", "#mygit-remote-remove"}));
}

namespace {

// ---- groups of options and hidden ones in completion ----------------------------------------

// An archiver whose modes are one of four, whose compressions exclude each other, with a user
// and a password that go together and a hidden group.
po::options_description grouped_declarations() {
    po::options_description modes("Modes");
    modes.add_options()("create,c", "create")("extract,x", "extract")("list,t", "list")("delete",
                                                                                        "delete");
    modes.one_of({"create", "extract", "list", "delete"});
    po::options_description compression("Compression");
    compression.add_options()("gzip,z", "gzip")("bzip2,j", "bzip2");
    compression.exclusive({"gzip", "bzip2"});
    po::options_description debugging("Debugging");
    debugging.add_options()("trace", po::value<int>(), "trace")("dump-state", "dump");
    debugging.hidden();
    po::options_description desc;
    desc.add_options()("user", po::value<std::string>(), "user")("password",
                                                                 po::value<std::string>(), "pw");
    desc.together({"user", "password"});
    desc.add(modes).add(compression).add(debugging);
    return desc;
}

class GroupCompletion : public ::testing::TestWithParam<completion_setup> {};

TEST_P(GroupCompletion, LeavesOutTheOthersOfAGroupAndHiddenOptions) {
    const completion_setup& setup = GetParam();
    ARGOT_NEED(installed(setup.program),
               setup.program << " is not installed (apt-get install " << setup.program << ")");
    const scratch_directory scratch;
    std::ostringstream script;
    po::write_completion(script, setup.shell, "tar", grouped_declarations());
    const fs::path file = scratch.write(
        std::string(setup.directory) + "/" + setup.before + "tar" + setup.after, script.str());
    const fs::path work = scratch.path() / "work";
    scratch.write("work/archive.tar", "");
    const completion_case cases[] = {
        {"tar --ex", {"--extract"}},
        {"tar --d", {"--delete"}},
        {"tar --tr", {}},
        {"tar -c --e", {}},
        {"tar -c --d", {}},
        {"tar -c --g", {"--gzip"}},
        {"tar --create --l", {}},
        {"tar --delete --c", {}},
        {"tar -t --u", {"--user"}},
        {"tar -j --gz", {}},
        {"tar -jc --e", {}},
        {"tar -jc --g", {}},
        {"tar --user ann -x --p", {"--password"}},
        {"tar --user=ann -x --l", {}},
    };
    for (const completion_case& c : cases) {
        SCOPED_TRACE(c.line);
        const command_result completed =
            scratch.run(std::string(setup.invocation) + " " +
                            sh_quoted(data_dir + "/completion/" + setup.harness) + " " +
                            setup.mode + " " + sh_quoted(file.string()) + " " + sh_quoted(c.line),
                        work);
        ARGOT_NEED(completed.status != 77,
                   setup.name << ": " << completed.errors << " (the harness lacks what it needs)");
        ASSERT_EQ(completed.status, 0) << completed.errors;
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(completed.output, c.line), expected) << completed.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shells, GroupCompletion,
    ::testing::Values(completion_setup{"bash_sourced", po::shell::bash, "bash",
                                       "bash --norc --noprofile", "bash_complete.bash", "source",
                                       "scripts", "", ".bash"},
                      completion_setup{"zsh_sourced", po::shell::zsh, "zsh", "zsh -f",
                                       "zsh_complete.zsh", "source", "scripts", "", ".zsh"},
                      completion_setup{"fish_sourced", po::shell::fish, "fish", "fish --no-config",
                                       "fish_complete.fish", "source", "scripts", "", ".fish"}),
    setup_name);

}  // namespace

namespace {

// ---- several long names, negation and deprecation, completed by each shell ---------------------

// An archiver's options: two and three long names, a negatable switch, a deprecated alias, an
// option whose only name is deprecated, and a retired name.
po::options_description archiver_declarations() {
    po::options_description desc;
    desc.add_options()("catenate|concatenate,A", "append archives")(
        "gzip|gunzip|ungzip,z", po::bool_switch(), "filter through gzip")(
        "verbose,v", po::bool_switch()->negatable(), "list the files")(
        "oldgnu-format", "write the old GNU format")("file,f", po::value<std::string>(),
                                                     "the archive");
    desc.deprecate("ungzip", "use --gunzip").deprecate("oldgnu-format", "use --format");
    desc.retire("old-archive", "use --format=v7");
    return desc;
}

TEST_P(Completion, OffersEveryNameAndTheNegationButNoDeprecatedOne) {
    const completion_setup& setup = GetParam();
    ARGOT_NEED(installed(setup.program),
               setup.program << " is not installed (apt-get install " << setup.program << ")");
    const scratch_directory scratch;
    std::ostringstream script;
    po::write_completion(script, setup.shell, "tar", archiver_declarations());
    const fs::path path = scratch.write(
        std::string(setup.directory) + "/" + setup.before + "tar" + setup.after, script.str());
    const fs::path work = scratch.path() / "work";
    scratch.write("work/a.tar", "");
    const completion_case cases[] = {
        {"tar --con", {"--concatenate"}},
        {"tar --cat", {"--catenate"}},
        {"tar --g", {"--gunzip", "--gzip"}},
        {"tar --u", {}},
        {"tar --no", {"--no-verbose"}},
        {"tar --v", {"--verbose"}},
        {"tar --o", {}},
        {"tar --",
         {"--catenate", "--concatenate", "--file", "--gunzip", "--gzip", "--no-verbose",
          "--verbose"}},
        {"tar --file ", {"a.tar"}},
    };
    for (const completion_case& c : cases) {
        SCOPED_TRACE(c.line);
        const command_result completed =
            scratch.run(std::string(setup.invocation) + " " +
                            sh_quoted(data_dir + "/completion/" + setup.harness) + " " +
                            setup.mode + " " + sh_quoted(path.string()) + " " + sh_quoted(c.line),
                        work);
        ARGOT_NEED(completed.status != 77,
                   setup.name << ": " << completed.errors << " (the harness lacks what it needs)");
        ASSERT_EQ(completed.status, 0) << completed.errors;
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(completed.output, c.line), expected) << completed.errors;
    }
}

// ---- completion that asks the program ---------------------------------------------------------

// The program of completer_declarations.hpp, as "mygit" and as "mytool", and what its
// completers read in the directory the shells complete in.
const std::string completion_program = ARGOT_TEST_COMPLETION_PROGRAM;

const std::map<std::string, std::string> repository_files = {
    {"branches", "main\nmaint\trelease line\nfeature\n"},
    {"mygit.conf",
     "remote.origin = https://example.com/origin\nremote.upstream = https://example.com/up\n"},
    {"other/branches", "trunk\n"},
    {"other/mygit.conf", "remote.fork = https://example.com/fork\n"},
    {"alpha.txt", ""},
    {"another.log", ""}};

std::vector<completion_case> computed_completion_cases() {
    return {
        // An option's value, in the next word and after "=", from a file the program reads.
        {"mygit checkout --branch ", {"feature", "main", "maint"}},
        {"mygit checkout --branch ma", {"main", "maint"}},
        {"mygit checkout --branch=mai", {"main", "maint"}},
        {"mygit checkout -b f", {"feature"}},
        // The completer reads the --repo given before.
        {"mygit --repo other checkout --branch ", {"trunk"}},
        {"mygit --repo=other checkout -b ", {"trunk"}},
        {"mygit checkout --repo other -b ", {"trunk"}},
        // Positional arguments of a command: its own completer, its option's, and none.
        {"mygit remote remove ", {"origin", "upstream"}},
        {"mygit remote remove u", {"upstream"}},
        {"mygit --repo other remote remove ", {"fork"}},
        {"mygit remote rename ", {"origin", "upstream"}},
        {"mygit remote rename origin a", {"alpha.txt", "another.log"}},
        // What has no completer stays as it was.
        {"mygit remote ", {"add", "remove", "rename"}},
        {"mygit remote remove --f", {"--force"}},
        {"mygit remote add a", {"alpha.txt", "another.log"}},
        {"mygit --repo ", {"other"}},
        // Values that each shell's quoting must carry through unchanged.
        {"mygit odd --pick ", argot_test::hostile_values()},
        {"mygit odd --pick it", {"it's"}},
        {"mygit odd --pick=two", {"two words", "two words more"}},
        // A completer that throws, prints to standard output or takes too long: nothing.
        {"mygit fault --throws ", {}},
        {"mygit fault --prints ", {}},
        {"mygit fault --slow ", {}},
        // One description: an option's value and the first positional argument are computed,
        // the second is a file name.
        {"mytool --branch ", {"feature", "main", "maint"}},
        {"mytool --repo other -b ", {"trunk"}},
        {"mytool ", {"origin", "upstream"}},
        {"mytool --repo=other f", {"fork"}},
        {"mytool origin a", {"alpha.txt", "another.log"}},
        {"mytool --re", {"--remote", "--repo"}},
    };
}

// computed_scripts: the scripts of "mygit" and "mytool" for `s`, as the program's settings
// give them.
std::map<std::string, std::string> computed_scripts(po::shell s) {
    std::ostringstream mygit;
    po::write_completion(mygit, s, *argot_test::mygit_with_completers(),
                         argot_test::completer_settings());
    const argot_test::mytool_declarations mytool;
    std::ostringstream tool;
    po::write_completion(tool, s, "mytool", mytool.desc, &mytool.positional,
                         argot_test::completer_settings());
    return {{"mygit", mygit.str()}, {"mytool", tool.str()}};
}

TEST_P(Completion, AsksTheProgramForComputedValues) {
    const completion_setup& setup = GetParam();
    ARGOT_NEED(installed(setup.program),
               setup.program << " is not installed (apt-get install " << setup.program << ")");
    const scratch_directory scratch;
    fs::create_directories(scratch.path() / "bin");
    for (const char* name : {"mygit", "mytool"}) {
        fs::create_symlink(completion_program, scratch.path() / "bin" / name);
    }
    const fs::path work = scratch.path() / "work";
    for (const auto& [file, text] : repository_files) {
        scratch.write("work/" + file, text);
    }
    const std::map<std::string, std::string> scripts = computed_scripts(setup.shell);
    const std::string path = "PATH=" + sh_quoted((scratch.path() / "bin").string()) + ":\"$PATH\"";
    const auto complete = [&](const std::string& line) {
        const std::string program = line.substr(0, line.find(' '));
        const fs::path file =
            scratch.write(std::string(setup.directory) + "/" + setup.before + program + setup.after,
                          scripts.at(program));
        return scratch.run(path + " " + setup.invocation + " " +
                               sh_quoted(data_dir + "/completion/" + setup.harness) + " " +
                               setup.mode + " " + sh_quoted(file.string()) + " " + sh_quoted(line),
                           work);
    };
    for (const completion_case& c : computed_completion_cases()) {
        SCOPED_TRACE(c.line);
        const command_result completed = complete(c.line);
        ARGOT_NEED(completed.status != 77,
                   setup.name << ": " << completed.errors << " (the harness lacks what it needs)");
        ASSERT_EQ(completed.status, 0) << completed.errors;
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered(completed.output, c.line), expected) << completed.errors;
        if (c.offered.empty()) {
            // Nothing of what the program printed, or of its errors, reaches the shell.
            EXPECT_EQ(completed.output + completed.errors, "");
        }
    }
    if (setup.shell == po::shell::fish) {
        // fish shows the descriptions that the program answers.
        EXPECT_EQ(complete("mygit remote remove o").output, "origin\thttps://example.com/origin\n");
        EXPECT_EQ(complete("mygit checkout -b mai").output,
                  "main\tthe branch\nmaint\trelease line\n");
    }
    EXPECT_FALSE(fs::exists(work / "x")) << "a value ran as a command";
}

// What the user types after "mygit ", before a tab, and what the program receives: the values
// it computed, quoted as choices are; a line left as it was where a completer fails.
const std::vector<insertion_case> computed_insertion_cases = {
    {"odd --pick \\$", {"odd", "--pick", "$(touch x)"}},
    {"odd --pick i", {"odd", "--pick", "it's"}},
    {"odd --pick 'i", {"odd", "--pick", "it's"}},
    {"odd --pick \"d", {"odd", "--pick", "dq\"x"}},
    {"odd --pick b", {"odd", "--pick", "back\\slash"}},
    {"odd --pick a", {"odd", "--pick", "a!b"}},
    {"odd --pick \\*", {"odd", "--pick", "*"}},
    {"odd --pick tw", {"odd", "--pick", "two words"}},
    {"odd --pick 'two words m", {"odd", "--pick", "two words more"}},
    {"odd --pick=i", {"odd", "--pick=it's"}},
    {"--repo other checkout -b t", {"--repo", "other", "checkout", "-b", "trunk"}},
    {"remote remove u", {"remote", "remove", "upstream"}},
    // Each of these completers would offer "xylophone".
    {"fault --throws x", {"fault", "--throws", "x"}},
    {"fault --prints x", {"fault", "--prints", "x"}},
    {"fault --slow x", {"fault", "--slow", "x"}},
};

TEST_P(BashInsertion, TheProgramReceivesTheValueItComputed) {
    insertion_program mygit;
    mygit.name = "mygit";
    mygit.executable = completion_program;
    mygit.files = repository_files;
    mygit.never_shown = {"printed", "no candidates", "xylophone"};
    expect_insertions(computed_scripts(po::shell::bash).at("mygit"), computed_insertion_cases,
                      GetParam(), mygit);
}

// The scripts that call the program back, for the checkers of their shells.
TEST(CompletionScripts, CallingScriptsPassTheirCheckers) {
    const scratch_directory scratch;
    for (const script_checker& checker : script_checkers) {
        ARGOT_NEED(installed(checker.program), checker.program << " is not installed");
        for (const auto& [program, script] : computed_scripts(checker.shell)) {
            SCOPED_TRACE(std::string(checker.program) + " on " + program);
            const fs::path file = scratch.write(program, script);
            const command_result checked =
                scratch.run(checker.command + sh_quoted(file.string()), scratch.path());
            EXPECT_EQ(checked.status, 0);
            EXPECT_EQ(checked.output + checked.errors, "");
        }
    }
}

}  // namespace
