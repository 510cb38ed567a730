// The texts generated from declarations, compared with golden outputs: the usage line, the
// manual page, Markdown, the completion scripts, the configuration dump and the configuration
// report; the terminal width; and the dump read back on randomized maps. The programs that
// read these texts check them in generate_consumers_test.cpp.
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "relay_declarations.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace po = quill::argot;

namespace {

// ---- the usage line ------------------------------------------------------------------------

struct usage_case {
    // Shown by SCOPED_TRACE when the case fails; the table loop has one EXPECT_EQ for all cases,
    // so this label is what tells them apart.
    const char* what;
    // Fills two descriptions that the loop has just made, so no declaration leaks from one case
    // into the next. Both are passed in every case; a lambda that declares no positions takes the
    // second as an unnamed `auto&`.
    std::function<void(po::options_description&, po::positional_options_description&)> declare;
    std::string program;
    // Given to the constructor of the options description, not to write_usage: the usage line is
    // wrapped at the width that the description itself carries.
    unsigned line_length;
    std::string expected;
};

// Checks the layout rules of the usage line: what is folded into "[options]", how required options
// and positions are spelled, and where the line breaks. The whole output is compared, including
// the final newline, so a change in spacing or wrapping shows here first.
TEST(Usage, Lines) {
    const usage_case cases[] = {
        {"nothing declared", [](auto&, auto&) {}, "prog", 80, "Usage: prog\n"},
        {"options that may be left out stand together",
         [](po::options_description& d, auto&) {
             // Neither option is required: one is declared without a value, the other has a
             // default. Both therefore disappear into the single word "[options]", and the default
             // does not show.
             d.add_options()("verbose,v", "")("level", po::value<int>()->default_value(1), "");
         },
         "prog", 80, "Usage: prog [options]\n"},
        {"required options one by one, with their placeholders",
         [](po::options_description& d, auto&) {
             // One option for each form of placeholder. `help` is not required and is what
             // "[options]" stands for. `name` has no value_name and gets "arg"; the switch takes
             // no value and gets nothing; the implicit value puts WHEN into "[=...]", since it may
             // be left out; ",x" has only a short name; the choices themselves stand for the value
             // of `mode`.
             d.add_options()("help", "")("name", po::value<std::string>()->required(), "")(
                 "yes", po::bool_switch()->required(), "")(
                 "color",
                 po::value<std::string>()->implicit_value("auto")->value_name("WHEN")->required(),
                 "")(",x", po::value<int>()->value_name("N")->required(), "")(
                 "mode", po::value<std::string>()->choices({"a", "b"})->required(), "");
         },
         "prog", 80, "Usage: prog [options] --name arg --yes --color[=WHEN] -x N --mode {a|b}\n"},
        {"positions in order, the unlimited one last, the optional ones in brackets",
         [](po::options_description& d, po::positional_options_description& p) {
             // Both options are taken by positions, so nothing is left for "[options]" and that
             // word is missing from the expected line. Whether a position stands in brackets
             // follows from the option of the same name: `pair` is required, `input-file` is not.
             d.add_options()("pair", po::value<std::vector<std::string>>()->required(), "")(
                 "input-file", po::value<std::vector<std::string>>(), "");
             // A count of 2 repeats the name, "PAIR PAIR", while -1 means without limit and gives
             // one name with an ellipsis. The names are shown in capitals, with the hyphen of
             // `input-file` kept.
             p.add("pair", 2);
             p.add("input-file", -1);
         },
         "prog", 80, "Usage: prog PAIR PAIR [INPUT-FILE...]\n"},
        {"a position that no option declares",
         [](po::options_description& d, po::positional_options_description& p) {
             // `extra` is a position without an option of that name, so nothing says that it is
             // required: it is shown in brackets. `verbose` is there to show that "[options]"
             // comes before the positions.
             d.add_options()("verbose", "");
             p.add("extra", 1);
         },
         "prog", 80, "Usage: prog [options] [EXTRA]\n"},
        {"wrapped below the first word after the program name",
         [](po::options_description& d, po::positional_options_description& p) {
             // At 40 columns the first line holds "Usage: prog --alpha arg --beta arg", 34
             // columns; " --gamma arg" would make it 46. The next lines start at column 12, the
             // width of "Usage: prog ". The second one ends at 35, and " [FILES...]" would again
             // reach 46.
             d.add_options()("alpha", po::value<int>()->required(), "")(
                 "beta", po::value<int>()->required(), "")(
                 "gamma", po::value<int>()->required(), "")("delta", po::value<int>()->required(),
                                                            "")("files", po::value<int>(), "");
             p.add("files", -1);
         },
         "prog", 40,
         "Usage: prog --alpha arg --beta arg\n"
         "            --gamma arg --delta arg\n"
         "            [FILES...]\n"},
        {"wrapped by four blanks when the program name leaves too little room",
         [](po::options_description& d, auto&) {
             // "Usage: " and the 26 letters of the program name take 33 columns. Indenting below
             // the first word would leave 6 of the 40, less than "--alpha arg" needs, so the words
             // start on a line of their own behind four blanks.
             d.add_options()("alpha", po::value<int>()->required(), "")(
                 "beta", po::value<int>()->required(), "");
         },
         "a-program-with-a-long-name", 40,
         "Usage: a-program-with-a-long-name\n"
         "    --alpha arg --beta arg\n"},
        {"a word longer than the line stays whole",
         [](po::options_description& d, auto&) {
             // The option and its placeholder make 52 columns, more than the 30 allowed even on an
             // otherwise empty line. The expected text runs past the limit instead of breaking
             // inside the word or between the name and its value.
             d.add_options()("a-very-long-option-name",
                             po::value<int>()->value_name("AN_EVEN_LONGER_PLACEHOLDER")->required(),
                             "");
         },
         "prog", 30,
         "Usage: prog\n"
         "    --a-very-long-option-name AN_EVEN_LONGER_PLACEHOLDER\n"},
        {"measured in columns, not bytes",
         [](po::options_description& d, auto&) {
             // The placeholders are the letter U+00DC, two bytes but one column each. The line is
             // 26 columns wide and fits into 27; counted in bytes it would be 31 and would wrap. A
             // length taken from std::string::size would fail here.
             d.add_options()(
                 "a", po::value<int>()->value_name("\xC3\x9C\xC3\x9C\xC3\x9C")->required(), "")(
                 "b", po::value<int>()->value_name("\xC3\x9C\xC3\x9C")->required(), "");
         },
         "prog", 27, "Usage: prog --a \xC3\x9C\xC3\x9C\xC3\x9C --b \xC3\x9C\xC3\x9C\n"},
    };
    // The cases share no state: descriptions and stream are made anew in each round, and EXPECT_EQ
    // lets the remaining cases run after a failure.
    for (const usage_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc(c.line_length);
        po::positional_options_description positional;
        c.declare(desc, positional);
        std::ostringstream os;
        // The positions are passed even where a case declares none, so the first cases also check
        // that an empty positional description reads like no positions at all.
        po::write_usage(os, c.program, desc, &positional);
        EXPECT_EQ(os.str(), c.expected);
    }
}

// The same declarations are written twice, and only the presence of the positional description
// differs. This pins that an option changes its form, from TARGET to --target, through that
// argument alone.
TEST(Usage, RelayWithAndWithoutPositions) {
    const argot_test::relay_declarations relay;
    std::ostringstream with;
    po::write_usage(with, "relay", relay.all, &relay.positional);
    EXPECT_EQ(with.str(), "Usage: relay [options] --mode {copy|move} TARGET [SOURCE...]\n");
    // Without the positions, their options are options like the others.
    std::ostringstream without;
    // `target` is required and so moves from a position to "--target arg" among the required
    // options; `source` is not required and vanishes into "[options]".
    po::write_usage(without, "relay", relay.all);
    EXPECT_EQ(without.str(), "Usage: relay [options] --mode {copy|move} --target arg\n");
}

// ---- the terminal width --------------------------------------------------------------------

// Sets or removes an environment variable for the test's duration.
class scoped_variable {
public:
    // An empty optional removes the variable, which is not the same as setting it to an empty
    // string; the width test below uses both. The object changes the environment of the whole
    // process, so its lifetime should span just the call under test.
    scoped_variable(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied into a string before `set` runs. The pointer that getenv returns
        // belongs to the environment and may no longer hold once the variable is changed, so
        // saving the pointer alone or saving after `set` would lose the value.
        if (const char* old = std::getenv(name)) {
            m_saved = old;
        }
        set(value);
    }
    // Goes through the same `set` as the constructor: when the variable did not exist before,
    // m_saved is still empty and the variable is removed again, not left behind as an empty one.
    ~scoped_variable() { set(m_saved); }
    // A copy would put the old value back a second time when it is destroyed, possibly in the
    // middle of another test.
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    // Const because it changes the environment and not this object; the constructor calls it with
    // the new value, the destructor with the saved one.
    void set(const std::optional<std::string>& value) const {
        if (value) {
            argot_test::set_variable(m_name, *value);
        } else {
            argot_test::unset_variable(m_name);
        }
    }

    // Not owned: the destructor still reads it, so the name must outlive the object. The tests
    // pass string literals.
    const char* m_name;
    // Empty when the variable was not set at the start; an existing variable with no text is kept
    // as an empty string, so the two states are told apart on restoring.
    std::optional<std::string> m_saved;
};

#if defined(_WIN32)
using output_handle = HANDLE;
#else
using output_handle = int;
#endif

// Runs `call` with standard output on `output`, so that terminal_width sees that file.
unsigned width_with_stdout(output_handle output, const std::function<unsigned()>& call) {
#if defined(_WIN32)
    // Replaces the entry that GetStdHandle answers from and puts the old handle back afterwards.
    // No handle is duplicated or closed here: `output` still belongs to the caller.
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    const unsigned width = call();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
#else
    // Text that the test framework has printed may still be in the buffer of stdout. It must go
    // out before the descriptor is exchanged, or it would later be written to `output` and be
    // missing from the test log.
    std::fflush(stdout);
    // Keeps the original output open under a second descriptor. The dup2 that follows closes
    // STDOUT_FILENO as it reuses the number, so without this copy there would be nothing to
    // restore.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(output, STDOUT_FILENO);
    // Runs while descriptor 1 refers to `output`. The second flush, before the switch back, sends
    // what the call may have printed to `output` and not to the real standard output.
    const unsigned width = call();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
#endif
    return width;
}

// The null device, open for writing: an output that is no terminal.
class null_output {
public:
#if defined(_WIN32)
    // Opens the existing device; OPEN_EXISTING creates nothing. A failure is not reported from the
    // constructor: the handle stays invalid, and the test asks is_open before it uses it.
    null_output()
        : m_handle(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr)) {}
    ~null_output() {
        if (is_open()) {
            CloseHandle(m_handle);
        }
    }
    bool is_open() const {
        // CreateFileW reports a failure as INVALID_HANDLE_VALUE, not as a null handle, so a test
        // against nullptr would take a failed open for a success.
        return m_handle != INVALID_HANDLE_VALUE;
    }
#else
    // As on the other platform, a failed open leaves a value that is_open recognises, here -1, and
    // the destructor then closes nothing.
    null_output() : m_handle(::open("/dev/null", O_WRONLY)) {}
    ~null_output() {
        if (is_open()) {
            ::close(m_handle);
        }
    }
    bool is_open() const {
        // 0 is a valid descriptor, which open returns when standard input is closed; comparing
        // with > 0 would leak it.
        return m_handle >= 0;
    }
#endif
    // Both copies would close the same handle, and the second close could hit a file opened in the
    // meantime under the same number.
    null_output(const null_output&) = delete;
    null_output& operator=(const null_output&) = delete;

    // Lends the handle without giving it away; it is valid as long as this object lives and must
    // not be closed by the caller.
    output_handle handle() const {
        return m_handle;
    }

private:
    output_handle m_handle;
};

// Pins how terminal_width chooses when the output is no terminal: a usable COLUMNS wins, otherwise
// the fallback counts, and the result is held between 40 and 300 either way. The fallback is
// clamped too: 20 gives 40 and 500 gives 300.
TEST(TerminalWidth, ColumnsVariableThenFallbackClamped) {
    struct width_case {
        // nullopt runs the case with COLUMNS removed, so that a value inherited from the shell
        // that starts the tests cannot decide the result.
        std::optional<std::string> columns;
        unsigned fallback;
        unsigned expected;
    };
    // COLUMNS counts only if the whole text is a number: "abc", "-5", " 90" and "90 " give the
    // fallback, while "00100" is read as 100. Zero is refused and gives the fallback of 100.
    // "1000" is read and clamped to 300, but "123456" is not read at all and gives 80, so a far
    // too long number is not the same as a large one.
    const width_case cases[] = {
        {std::nullopt, 80, 80},          {std::string("120"), 80, 120},
        {std::string("40"), 80, 40},     {std::string("300"), 80, 300},
        {std::string("20"), 80, 40},     {std::string("1000"), 80, 300},
        {std::string("abc"), 80, 80},    {std::string(""), 80, 80},
        {std::string("0"), 100, 100},    {std::string("-5"), 80, 80},
        {std::string(" 90"), 80, 80},    {std::string("90 "), 80, 80},
        {std::string("123456"), 80, 80}, {std::string("00100"), 80, 100},
        {std::nullopt, 20, 40},          {std::nullopt, 500, 300},
    };
    // Not a terminal: the width comes from COLUMNS or the fallback.
    const null_output null;
    // Stops the test here if the device could not be opened; an invalid handle would leave the
    // real standard output in place, and the result would depend on where the tests run.
    ASSERT_TRUE(null.is_open());
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.columns ? "COLUMNS=" + *c.columns : std::string("COLUMNS unset"));
        // Lives for one round of the loop, so the variable is back to its old state before the
        // next case sets it.
        const scoped_variable columns("COLUMNS", c.columns);
        EXPECT_EQ(width_with_stdout(null.handle(), [&c] { return po::terminal_width(c.fallback); }),
                  c.expected);
    }
}

#if defined(_WIN32)

// A console screen buffer of `buffer_columns` whose window shows `window_columns` of them; the
// window shrinks first, since a buffer may not be narrower than its window.
void set_console_columns(HANDLE console, SHORT buffer_columns, SHORT window_columns) {
    // The edges of a SMALL_RECT are inclusive, so four zeros mean a window of one cell. Any buffer
    // size asked for next is then at least as large as the window, whatever the previous case left
    // behind.
    const SMALL_RECT smallest{0, 0, 0, 0};
    // ASSERT_NE leaves only this function, which is why it returns void and why the caller wraps
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(SetConsoleWindowInfo(console, TRUE, &smallest), 0);
    ASSERT_NE(SetConsoleScreenBufferSize(console, COORD{buffer_columns, 50}), 0);
    // The right edge is the last visible column: 100 columns need 99, hence the subtraction. The
    // bottom edge 24 gives 25 rows, which fit into the 50 of the buffer.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(window_columns - 1), 24};
    ASSERT_NE(SetConsoleWindowInfo(console, TRUE, &window), 0);
}

// A run whose standard streams are pipes has no console; CTest runs this test once more on a
// pseudo-terminal, where Wine gives the program one, with ARGOT_TEST_CONSOLE set so that the
// test fails rather than skips there.
TEST(TerminalWidth, TheConsoleOnStandardOutput) {
    // A screen buffer of the test's own can be resized freely without touching the window in which
    // the tests run; it is handed to terminal_width by making it the standard output for the call.
    const HANDLE console =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    // unique_ptr skips its deleter for nullptr only. The failure value of the console call is not
    // null, so it is turned into nullptr here; otherwise CloseHandle would be called on it, and
    // `!owned` below would not notice the failure.
    const std::unique_ptr<void, decltype(&CloseHandle)> owned(
        console == INVALID_HANDLE_VALUE ? nullptr : console, &CloseHandle);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // A handle alone is not enough: the buffer must also answer the query for its size. The
    // contents of `info` are not used afterwards.
    if (!owned || GetConsoleScreenBufferInfo(console, &info) == 0) {
        if (std::getenv("ARGOT_TEST_CONSOLE") != nullptr) {
            FAIL() << "no console, though the run was to have one";
        }
        GTEST_SKIP() << "no console to stand for a terminal";
    }
    struct console_case {
        SHORT buffer_columns;
        SHORT window_columns;
        std::optional<std::string> variable;
        unsigned expected;
    };
    // The window counts, not the buffer: 100 visible columns of 200 give 100. COLUMNS goes before
    // the console, 100 against 132, unless it is no number, as "wide" is. A console of 10 columns
    // is raised to the minimum of 40.
    const console_case cases[] = {
        {132, 132, std::nullopt, 132},        {132, 132, std::string("100"), 100},
        {132, 132, std::string("wide"), 132}, {200, 100, std::nullopt, 100},
        {10, 10, std::nullopt, 40},
    };
    for (const console_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window_columns) + " of " + std::to_string(c.buffer_columns) +
                     " columns");
        // Ends the test when the size could not be set. Without this the failure inside the helper
        // would be recorded, but the loop would go on and measure the size of the previous case.
        ASSERT_NO_FATAL_FAILURE(set_console_columns(console, c.buffer_columns, c.window_columns));
        const scoped_variable columns("COLUMNS", c.variable);
        // Called without a fallback, since the width is to come from the console or from COLUMNS;
        // the clamping applies to both.
        EXPECT_EQ(width_with_stdout(console, [] { return po::terminal_width(); }), c.expected);
    }
}

#else

// Makes a pseudo-terminal, gives it a known size and makes it the standard output, so the test
// does not depend on being started from a terminal.
TEST(TerminalWidth, TheTerminalOnStandardOutput) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process,
    // whose signals would then hang on it. The other side can be opened only after grantpt and
    // unlockpt have succeeded, and a system that offers none of this skips the test.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal to stand for a terminal";
    }
    // Opens the side that a program sees as its terminal. It serves both as the target of the size
    // request and as standard output; the master has to stay open for as long as this side is
    // used.
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    struct terminal_case {
        // The type of winsize::ws_col, so that the value is stored without a conversion.
        unsigned short columns;
        std::optional<std::string> variable;
        unsigned expected;
    };
    // COLUMNS goes before the terminal, 100 against 132, and a text that is no number is passed
    // over. 10 columns are raised to 40. A terminal that reports 0 columns does not know its size:
    // the result is the default fallback of 80, not the 40 that clamping a zero would give.
    const terminal_case cases[] = {
        {132, std::nullopt, 132}, {132, std::string("100"), 100}, {132, std::string("wide"), 132},
        {10, std::nullopt, 40},   {0, std::nullopt, 80},
    };
    for (const terminal_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        // Zeroes the pixel sizes too, which the request passes on along with rows and columns.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = c.columns;
        // Must come before the width is asked for; the size stays with the terminal, so every case
        // sets its own and none inherits the one before.
        ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
        const scoped_variable columns("COLUMNS", c.variable);
        EXPECT_EQ(width_with_stdout(terminal, [] { return po::terminal_width(); }), c.expected);
    }
    ::close(terminal);
    ::close(master);
}

#endif

// ---- the manual page -----------------------------------------------------------------------

po::man_page relay_page() {
    // Fills the page fields that the declarations cannot supply. The manual section is left at its
    // default, which the golden text shows as "1" in the .TH line.
    po::man_page page;
    page.name = "relay";
    page.date = "2024-05-01";
    page.version = "1.2";
    page.summary = "copy or move files to a server";
    // The empty line inside the text separates two paragraphs, which the page writes as .PP; the
    // single line of source code break in the literal has no effect on the text.
    page.description =
        "relay copies or moves the sources to the target.\n\nIt reads RELAY_ "
        "variables too.";
    // Its presence brings in the ENVIRONMENT section. A variable is this prefix followed by the
    // option name in capitals, with hyphens and dots turned into underscores: `out-dir` becomes
    // RELAY_OUT_DIR and `server.host` becomes RELAY_SERVER_HOST.
    page.environment_prefix = "RELAY_";
    // A section of free text, placed after the generated ones. Its hyphen in "-m" stays a plain
    // one, unlike those of option names in the generated sections.
    page.sections = {{"EXAMPLES", "relay -m copy backup a.txt"}};
    return page;
}

TEST(ManPage, Relay) {
    const argot_test::relay_declarations relay;
    std::ostringstream os;
    po::write_man_page(os, relay_page(), relay.all, &relay.positional);
    // Compares the page as a whole, so the order of sections, groups and variables is pinned as
    // well. Hyphens in option names are written as \- so that they print as minus signs that can
    // be copied. `plugin.*` is listed among the options but not under ENVIRONMENT, since a
    // wildcard gives no single variable name.
    EXPECT_EQ(os.str(), R"(.\" Generated by argot from the option declarations of relay.
.TH "RELAY" "1" "2024-05-01" "relay 1.2"
.SH NAME
relay \- copy or move files to a server
.SH SYNOPSIS
\fBrelay\fR
[\fIoptions\fR]
\fB\-\-mode\fR \fI{copy|move}\fR
\fITARGET\fR
[\fISOURCE\fR...]
.SH DESCRIPTION
relay copies or moves the sources to the target.
.PP
It reads RELAY_ variables too.
.SH OPTIONS
.SS "General"
.TP
\fB\-h\fR, \fB\-\-help\fR
print this help text and exit
.TP
\fB\-c\fR, \fB\-\-config\fR \fIFILE\fR
read further settings from FILE
.TP
\fB\-m\fR, \fB\-\-mode\fR \fI{copy|move}\fR
what to do with the sources
.TP
\fB\-p\fR, \fB\-\-port\fR \fIarg\fR
the port to listen on
.br
Default: \fB8080\fR.
.TP
\fB\-l\fR, \fB\-\-level\fR \fI{debug|info|warn}\fR
how much to log
.br
Default: \fBinfo\fR.
.TP
\fB\-\-color\fR[=\fIWHEN\fR]
when to colour the output
.br
Without a value: \fBauto\fR.
.br
One of: \fBauto\fR, \fBalways\fR, \fBnever\fR.
.TP
\fB\-o\fR, \fB\-\-out\-dir\fR \fIDIR\fR
where to write the results
.TP
\fB\-v\fR, \fB\-\-verbose\fR
say more; twice to say even more
.TP
\fB\-\-dry\-run\fR
show what would be done
.br
and do nothing
.SS "Advanced"
.TP
\fB\-I\fR, \fB\-\-include\fR \fIDIR\fR
a directory to search; give it for each
.TP
\fB\-\-server.host\fR \fIarg\fR
the host to connect to
.br
Default: \fBlocalhost\fR.
.TP
\fB\-\-server.timeout\fR \fIarg\fR
seconds to wait
.br
Default: \fB2.5\fR.
.TP
\fB\-\-plugin.*\fR \fIarg\fR
a setting of a plugin
.TP
\fB\-\-target\fR \fIarg\fR
where the sources go
.TP
\fB\-\-source\fR \fIarg\fR
a file to copy or move
.SH ENVIRONMENT
.TP
\fBRELAY_HELP\fR
Any value turns on \fB\-\-help\fR, but no, off, false and 0 are refused.
.TP
\fBRELAY_CONFIG\fR
Sets \fB\-\-config\fR.
.TP
\fBRELAY_MODE\fR
Sets \fB\-\-mode\fR.
.TP
\fBRELAY_PORT\fR
Sets \fB\-\-port\fR.
.TP
\fBRELAY_LEVEL\fR
Sets \fB\-\-level\fR.
.TP
\fBRELAY_COLOR\fR
Sets \fB\-\-color\fR.
.TP
\fBRELAY_OUT_DIR\fR
Sets \fB\-\-out\-dir\fR.
.TP
\fBRELAY_VERBOSE\fR
Sets \fB\-\-verbose\fR.
.TP
\fBRELAY_DRY_RUN\fR
Sets \fB\-\-dry\-run\fR.
.TP
\fBRELAY_INCLUDE\fR
Sets \fB\-\-include\fR.
.TP
\fBRELAY_SERVER_HOST\fR
Sets \fB\-\-server.host\fR.
.TP
\fBRELAY_SERVER_TIMEOUT\fR
Sets \fB\-\-server.timeout\fR.
.TP
\fBRELAY_TARGET\fR
Sets \fB\-\-target\fR.
.TP
\fBRELAY_SOURCE\fR
Sets \fB\-\-source\fR.
.SH "EXAMPLES"
relay -m copy backup a.txt
)");
}

// The lines of the entry of the one option of `desc` after its tag line.
std::string option_body(const po::options_description& desc) {
    // No description, environment prefix or extra section is set, so the options are the last
    // thing on the page and the text after the tag line is the body and nothing else. That holds
    // only for a description with a single option.
    po::man_page page;
    page.name = "x";
    std::ostringstream os;
    po::write_man_page(os, page, desc);
    const std::string text = os.str();
    // The first .TP belongs to the option, as the sections before it have no entries of that kind.
    // Adding 4 steps over ".TP" and its newline to the tag line; the next newline ends that line,
    // and the body begins one character later.
    const std::string::size_type tag = text.find(".TP\n");
    const std::string::size_type body = text.find('\n', tag + 4) + 1;
    return text.substr(body);
}

// roff takes a dot or an apostrophe at the start of a line for a request and a backslash for an
// escape wherever it stands. These cases check that help text is printed as written and never run
// as roff.
TEST(ManPage, TextIsEscapedForRoff) {
    struct escape_case {
        const char* what;
        std::string help;
        std::string body;
    };
    // \& is a character of no width that moves a dot away from the line start; a dot inside a line
    // needs none. \e prints a backslash. An empty line becomes \& between two .br. Octets that are
    // no UTF-8 give U+FFFD one by one, including the cut-off sequence at the end. The literals are
    // split after a hexadecimal escape because a following "c" or "b" would be read as another
    // digit of it.
    const escape_case cases[] = {
        {"a leading dot", ".hidden request", "\\&.hidden request\n"},
        {"a leading apostrophe", "'quoted", "\\&'quoted\n"},
        {"a dot inside", "a . b", "a . b\n"},
        {"a dot after a line break", "one\n.two", "one\n.br\n\\&.two\n"},
        {"backslashes", "a\\b \\fB", "a\\eb \\efB\n"},
        {"blanks around a line", "  padded  ", "padded\n"},
        {"an empty line", "one\n\ntwo", "one\n.br\n\\&\n.br\ntwo\n"},
        {"a tab and a control character",
         "a\tb\x01"
         "c",
         "ab c\n"},
        {"characters outside ASCII", "\xC3\xBC \xE2\x9C\x93 \xF0\x9F\x98\x80",
         "\\[u00FC] \\[u2713] \\[u1F600]\n"},
        {"octets that are not UTF-8",
         "a\xFF"
         "b\xC3",
         "a\\[uFFFD]b\\[uFFFD]\n"},
        {"plain hyphens in help stay hyphens", "--not-an-option", "--not-an-option\n"},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc;
        desc.add_options()("o", c.help.c_str());
        EXPECT_EQ(option_body(desc), c.body);
    }
}

// Covers the places outside help text where quotes and backslashes can stand, and the fields left
// empty: without date and version the .TH line keeps its positions, and no DESCRIPTION or
// ENVIRONMENT section is written.
TEST(ManPage, NamesArgumentsAndSections) {
    // The caption of the outermost description does not appear on the page; it has no options of
    // its own, and the group below supplies the only heading.
    po::options_description desc("Caption \"quoted\"");
    po::options_description group("Group");
    // The backslash of the placeholder must come out as \e inside the italic text, and the empty
    // help text still needs a body line, \&, so that the entry is complete.
    group.add_options()("with-dash,w", po::value<std::string>()->value_name("A\\B"), "");
    desc.add(group);
    po::man_page page;
    page.name = "odd.tool";
    page.section = "8";
    page.summary = "does \"odd\" things";
    // A quote in a heading is written as \(dq because the heading itself stands in quotes; in the
    // summary, which does not, quotes stay as they are. Three line breaks in a row make one
    // paragraph break, and the apostrophe after them is at a line start again.
    page.sections = {{"SEE \"ALSO\"", "one\n\n\n'two"}};
    std::ostringstream os;
    po::write_man_page(os, page, desc);
    EXPECT_EQ(os.str(), R"(.\" Generated by argot from the option declarations of odd.tool.
.TH "ODD.TOOL" "8" "" "odd.tool"
.SH NAME
odd.tool \- does "odd" things
.SH SYNOPSIS
\fBodd.tool\fR
[\fIoptions\fR]
.SH OPTIONS
.SS "Group"
.TP
\fB\-w\fR, \fB\-\-with\-dash\fR \fIA\eB\fR
\&
.SH "SEE \(dqALSO\(dq"
one
.PP
\&'two
)");
}

// ---- Markdown ------------------------------------------------------------------------------

TEST(Markdown, Relay) {
    // Uses the same declarations as the manual page, so both formats are checked against one set
    // of options: defaults, an implicit value, choices, groups and positions.
    const argot_test::relay_declarations relay;
    std::ostringstream os;
    po::write_markdown(os, "relay", relay.all, &relay.positional);
    // A "|" inside a table cell is written as "\|" even within a code span, because the cells are
    // split before code spans are read; in the fenced usage block it stays plain. Options that
    // belong to no captioned group get a table of their own without a heading. The line break in
    // the help of `dry-run` becomes <br>, as a table row cannot span lines.
    EXPECT_EQ(os.str(), R"(```text
Usage: relay [options] --mode {copy|move} TARGET [SOURCE...]
```

**General**

| Option | Description |
| --- | --- |
| `-h`, `--help` | print this help text and exit |
| `-c`, `--config` `FILE` | read further settings from FILE |
| `-m`, `--mode` `{copy\|move}` | what to do with the sources |
| `-p`, `--port` `arg` | the port to listen on<br>Default: `8080`. |
| `-l`, `--level` `{debug\|info\|warn}` | how much to log<br>Default: `info`. |
| `--color` `[=WHEN]` | when to colour the output<br>Without a value: `auto`.<br>One of: `auto`, `always`, `never`. |
| `-o`, `--out-dir` `DIR` | where to write the results |
| `-v`, `--verbose` | say more; twice to say even more |
| `--dry-run` | show what would be done<br>and do nothing |

**Advanced**

| Option | Description |
| --- | --- |
| `-I`, `--include` `DIR` | a directory to search; give it for each |
| `--server.host` `arg` | the host to connect to<br>Default: `localhost`. |
| `--server.timeout` `arg` | seconds to wait<br>Default: `2.5`. |
| `--plugin.*` `arg` | a setting of a plugin |

| Option | Description |
| --- | --- |
| `--target` `arg` | where the sources go |
| `--source` `arg` | a file to copy or move |
)");
}

// Help text must come out literally: no character in it may start markup, HTML, an entity, math or
// another cell. The cases also show what is left alone, such as parentheses and the exclamation
// mark of an image.
TEST(Markdown, HelpTextsCannotBreakTheTable) {
    struct escape_case {
        const char* what;
        std::string name;
        std::string help;
        std::string row;
    };
    // A backslash is doubled first in effect: "a\*b" becomes three backslashes before the
    // asterisk, two for the backslash itself and one for the asterisk. The tab in the line break
    // case leaves no trace at the places where blanks are dropped in this text, and the break
    // becomes <br>.
    const escape_case cases[] = {
        {"a pipe", "o", "a | b", "| `--o` | a \\| b |"},
        {"emphasis", "o", "*bold* and _it_ and __x__",
         "| `--o` | \\*bold\\* and \\_it\\_ and \\_\\_x\\_\\_ |"},
        {"backticks", "o", "use `rm`", "| `--o` | use \\`rm\\` |"},
        {"links, images and HTML", "o", "![i](u) [l](u) <b>",
         "| `--o` | !\\[i\\](u) \\[l\\](u) \\<b\\> |"},
        {"entities, strikethrough, math", "o", "&amp; ~~x~~ $y$",
         "| `--o` | \\&amp; \\~\\~x\\~\\~ \\$y\\$ |"},
        {"backslashes", "o", "a\\*b", "| `--o` | a\\\\\\*b |"},
        {"line breaks and tabs", "o", "one\ntw\to", "| `--o` | one<br>two |"},
        // "|" separates long names; the backtick still takes a longer fence.
        {"a name with a backtick beside another name", "a`b|c", "", "| ``--a`b``, `--c` |  |"},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc;
        desc.add_options()(c.name.c_str(), c.help.c_str());
        std::ostringstream os;
        po::write_markdown(os, "x", desc);
        const std::string text = os.str();
        // Each description has one option, so its row is the last line that begins with "| ",
        // after the heading and the rule. Taking the rest of the text from there also checks that
        // nothing follows the row.
        const std::string::size_type row = text.rfind("\n| ");
        EXPECT_EQ(text.substr(row + 1), c.row + "\n");
    }
    // A pipe in a code span, here the choices that stand for the value.
    po::options_description desc;
    // In this form the pipe comes from the generator, which joins the choices to "{a|b}", and not
    // from the help text. It needs the same escape, or the cell would end in the middle of the
    // braces.
    desc.add_options()("o", po::value<std::string>()->choices({"a", "b"}), "");
    std::ostringstream os;
    po::write_markdown(os, "x", desc);
    EXPECT_NE(os.str().find("| `--o` `{a\\|b}` |  |\n"), std::string::npos) << os.str();
}

// GitHub links a URL as it stands in the text, so an escape inside one would become part of
// its address; everything around it is escaped as before.
TEST(Markdown, UrlsAreWrittenAsGitHubLinksThem) {
    // The two halves of the rule need each other: an underscore stays plain inside a link and is
    // escaped outside. The cases mark where a link begins and ends by looking at which characters
    // got a backslash.
    struct url_case {
        const char* what;
        std::string help;
        std::string cell;
    };
    const url_case cases[] = {
        {"https", "see https://example.com/a_b", "see https://example.com/a_b"},
        {"http, with escapes around it", "*a* http://x.org/*b*_c_ [d]",
         "\\*a\\* http://x.org/*b*_c_ \\[d\\]"},
        {"ftp and capitals", "FTP://x.org/a_b HTTPS://X.ORG/_c",
         "FTP://x.org/a_b HTTPS://X.ORG/_c"},
        {"trailing punctuation", "at https://x.org/a_b.", "at https://x.org/a_b."},
        {"a pipe inside", "https://x.org/a|b_c", "https://x.org/a\\|b_c"},
        {"ended by a line break", "https://x.org/a_b\n*c*", "https://x.org/a_b<br>\\*c\\*"},
        {"ended by '<'", "https://x.org/a_b<i>", "https://x.org/a_b\\<i\\>"},
        {"in brackets", "<https://x.org/a_b> <mailto:a_b@x.org>",
         "<https://x.org/a_b> <mailto:a_b@x.org>"},
        {"www", "www.x.org/a_b (www.x.org/c_d)", "www.x.org/a_b (www.x.org/c_d)"},
        {"www after a letter", "awww.x.org/a_b", "awww.x.org/a\\_b"},
        {"a scheme that ends a word", "xhttps://x.org/a_b", "xhttps://x.org/a\\_b"},
        {"after a digit", "1https://x.org/a_b", "1https://x.org/a_b"},
        {"no host", "https:// *a*", "https:// \\*a\\*"},
        {"a host that no escape links", "https://_a_.org/*b*", "https://\\_a\\_.org/\\*b\\*"},
        {"an underscore in the host's last labels", "https://a_b.org/*c*",
         "https://a_b.org/\\*c\\*"},
        {"brackets that are no link", "<a_b> <x y:z> <h:>", "\\<a\\_b\\> \\<x y:z\\> \\<h:\\>"},
    };
    for (const url_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc;
        desc.add_options()("o", c.help.c_str());
        std::ostringstream os;
        po::write_markdown(os, "x", desc);
        const std::string text = os.str();
        // As above, the one option's row is the last line that begins with "| ", so the cell can
        // be compared whole, with its closing bar.
        const std::string::size_type row = text.rfind("\n| ");
        EXPECT_EQ(text.substr(row + 1), "| `--o` | " + c.cell + " |\n");
    }
    // Outside a table a pipe needs no escape, and "www." may follow the bold caption's '*'.
    po::options_description captioned("See www.x.org/a_b or https://x.org/a|b_c");
    std::ostringstream os;
    po::write_markdown(os, "x", captioned);
    EXPECT_NE(os.str().find("\n**See www.x.org/a_b or https://x.org/a|b_c**\n"), std::string::npos)
        << os.str();
}

TEST(Markdown, CodeSpansAndTheUsageFenceOutlastTheirBackticks) {
    po::options_description desc;
    // The placeholder holds runs of two backticks, so its code span needs a fence of three. It
    // also begins and ends with a backtick, which is why a blank stands between the fence and the
    // text; Markdown drops that blank again when it shows the span.
    desc.add_options()("o", po::value<std::string>()->value_name("``A``")->required(), "");
    std::ostringstream os;
    po::write_markdown(os, "x", desc);
    // The fence of the usage block also has three backticks, enough to outlast the runs of two
    // within it. `o` is required, since otherwise the placeholder would be hidden behind
    // "[options]".
    EXPECT_EQ(os.str(),
              "```text\nUsage: x --o ``A``\n```\n\n| Option | Description |\n| --- "
              "| --- |\n| `--o` ``` ``A`` ``` |  |\n");
}

// ---- groups ------------------------------------------------------------------------------

TEST(Documents, GroupsInTheOrderHelpPrintsThem) {
    // Three levels of nesting, with options declared before and after a group is added. The
    // expected order is a description's own options first and then its groups from the outside in,
    // in both formats.
    po::options_description inner("Inner");
    inner.add_options()("deep", "in the inner group");
    po::options_description outer("Outer");
    outer.add_options()("middle", "in the outer group");
    outer.add(inner);
    po::options_description root("Root");
    root.add_options()("top", "declared at the top");
    root.add(outer);
    // Declared after the group, yet printed directly behind `top`: if the writers followed the
    // order of the calls, `late` would end up under "Outer" or "Inner" and seem to belong there.
    root.add_options()("late", "declared after the group");

    po::man_page page;
    page.name = "n";
    std::ostringstream man;
    po::write_man_page(man, page, root);
    const std::string roff = man.str();
    // Cuts off the sections before the options, which are checked elsewhere. Nested groups have
    // the same heading level, .SS, and the caption "Root" is not written, while the Markdown below
    // does print it.
    EXPECT_EQ(roff.substr(roff.find(".SH OPTIONS")), R"(.SH OPTIONS
.TP
\fB\-\-top\fR
declared at the top
.TP
\fB\-\-late\fR
declared after the group
.SS "Outer"
.TP
\fB\-\-middle\fR
in the outer group
.SS "Inner"
.TP
\fB\-\-deep\fR
in the inner group
)");

    std::ostringstream markdown;
    po::write_markdown(markdown, "n", root);
    EXPECT_EQ(markdown.str(), R"(```text
Usage: n [options]
```

**Root**

| Option | Description |
| --- | --- |
| `--top` | declared at the top |
| `--late` | declared after the group |

**Outer**

| Option | Description |
| --- | --- |
| `--middle` | in the outer group |

**Inner**

| Option | Description |
| --- | --- |
| `--deep` | in the inner group |
)");
}

// ---- completion scripts --------------------------------------------------------------------

struct small_declarations {
    // One option for each way in which a completion script can treat a value: none, a fixed list,
    // a directory, an optional one and a wildcard. The scripts of the three shells are generated
    // from these same declarations.
    po::options_description desc;
    po::positional_options_description positional;

    small_declarations() {
        // `level` offers its choices. The placeholder DIR of `out` makes the scripts complete
        // directories, where other values get file names. `color` has an implicit value, so a
        // separate next word is not its value and completion works only behind "=". `plugin.*` has
        // no fixed spelling and appears in none of the scripts.
        desc.add_options()("help,h", "print help")(
            "level,l", po::value<std::string>()->choices({"low", "high"}), "how much")(
            "out", po::value<std::string>()->value_name("DIR"), "where to write")(
            "color", po::value<std::string>()->implicit_value("auto"), "when")(
            "plugin.*", po::value<std::string>(), "not completed");
        // No option is called `input`, so nothing is known about its values and bare words
        // complete as file names, without a limit on their number.
        positional.add("input", -1);
    }
};

// Makes its declarations anew on each call, so the result depends on the shell and the program
// name alone. An exception for a bad name passes through to the caller, which the test of program
// names relies on.
std::string completion(po::shell s, const std::string& program = "tool") {
    const small_declarations small;
    std::ostringstream os;
    po::write_completion(os, s, program, small.desc, &small.positional);
    return os.str();
}

TEST(Completion, Bash) {
    // The program name is part of each function's name, so that the scripts of several programs
    // can be loaded into one shell. The table in _argot_tool_option has no line for `help`, as it
    // takes no value; `color` has next=0, since its value must be attached, and the other two have
    // next=1. The names offered leave out the wildcard.
    EXPECT_EQ(completion(po::shell::bash),
              R"(# bash completion for tool, generated by argot from its option declarations.
# Source it, or install it as completions/tool of bash-completion.

# _argot_tool_option NAME: what the option NAME takes: sets kind to "" (no value), "file",
# "dir" or "choice" (the choices in choices), and next to 1 when the value may be the
# next word; adds to gone the names of the options that NAME leaves out.
_argot_tool_option()
{
    kind= next=0 choices=()
    case $1 in
        '--level'|'-l') kind=choice next=1 choices=('low' 'high') ;;
        '--out') kind=dir next=1 ;;
        '--color') kind=file next=0 ;;
    esac
}

# _argot_tool_unquote WORD: sets unquoted to the text that the typed WORD stands for, open to
# the quote that it leaves open ("'", '"' or none) and kept to the length of the text before
# that quote. Fails for a word that expands ("$", "`"): its text is known only once it runs.
_argot_tool_unquote()
{
    local c
    local -i i escaped=0
    unquoted='' open='' kept=0
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        if ((escaped)); then
            escaped=0
            # In double quotes, a backslash escapes only what is special there.
            [[ $open == '"' && $c != [\"\$\`\\] ]] && unquoted+=\\
            unquoted+=$c
        elif [[ $open == "'" ]]; then
            if [[ $c == "'" ]]; then open=''; else unquoted+=$c; fi
        else
            case $c in
                \\) escaped=1 ;;
                [\$\`]) return 1 ;;
                \") if [[ -n $open ]]; then open=''; else open=$c kept=${#unquoted}; fi ;;
                \') if [[ -n $open ]]; then unquoted+=$c; else open=$c kept=${#unquoted}; fi ;;
                *) unquoted+=$c ;;
            esac
        fi
    done
    return 0
}

# _argot_tool_quote TEXT: sets quoted to TEXT as bash reads it back inside the quote open, or
# outside quotes when none is open (as printf %q writes it). Each character is quoted on its
# own, so that what readline inserts as the common beginning of several replies is quoted too.
_argot_tool_quote()
{
    local c
    local -i i
    quoted=''
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        case $open in
            "'") [[ $c == "'" ]] && c="'\\''" ;;
            '"')
                case $c in
                    [\"\$\`\\]) c=\\$c ;;
                    # History expansion reads "!" even in double quotes.
                    !) c='"\!"' ;;
                esac ;;
            *) printf -v c %q "$c" ;;
        esac
        quoted+=$c
    done
}

# _argot_tool_offer PREFIX TEXT CANDIDATE...: adds each CANDIDATE that begins with what the
# typed TEXT stands for, after PREFIX, quoted so that the command receives it as it is. A
# quote that TEXT leaves open stays open: readline replaces the word from that quote on.
_argot_tool_offer()
{
    local prefix=$1 unquoted open quoted item
    local -i kept
    _argot_tool_unquote "$2" || return 0
    shift 2
    for item; do
        [[ $item == "$unquoted"* ]] || continue
        if ((literal)); then
            COMPREPLY+=("$prefix$item")
        elif [[ -n $open ]]; then
            _argot_tool_quote "${item:kept}"
            COMPREPLY+=("$open$quoted")
        else
            _argot_tool_quote "$prefix$item"
            COMPREPLY+=("$quoted")
        fi
    done
}

# _argot_tool_value PREFIX TEXT: adds the values of kind that begin with TEXT, each after PREFIX.
_argot_tool_value()
{
    local item
    local -a found
    case $kind in
        choice)
            _argot_tool_offer "$1" "$2" "${choices[@]}" ;;
        dir | file)
            compopt -o filenames 2>/dev/null
            if [[ $kind == dir ]]; then
                mapfile -t found < <(compgen -d -- "$2")
            else
                mapfile -t found < <(compgen -f -- "$2")
            fi
            for item in "${found[@]}"; do
                COMPREPLY+=("$1$item")
            done ;;
    esac
}

_argot_tool()
{
    local -a names=('--help' '-h' '--level' '-l' '--out' '--color')
    local -a words=() gone=() offered=()
    local kind next choices word cur expecting=
    local -i i j split=-1 dashdash=0 literal=0 positional=1
    COMPREPLY=()
    # bash splits "--name=value" at the "="; here it is one word again.
    for ((i = 1; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == = && ${#words[@]} -gt 0 && ${words[-1]} == -* &&
            ${words[-1]} != *=* ]]; then
            words[-1]+==
            split=i
        elif ((split >= 0 && split == i - 1)); then
            words[-1]+=$word
        else
            words+=("$word")
        fi
    done
    cur=${words[-1]}
    # The words before the current one: where "--" ends the options, and whether the
    # last of them is an option that waits for its value.
    for ((i = 0; i < ${#words[@]} - 1; i++)); do
        word=${words[i]}
        if [[ -n $expecting ]]; then
            expecting=
            continue
        fi
        ((dashdash)) && continue
        case $word in
            --) dashdash=1 ;;
            --*=*) _argot_tool_option "${word%%=*}" ;;
            --?*)
                _argot_tool_option "$word"
                [[ -n $kind ]] && ((next)) && expecting=$word ;;
            -?*)
                # A group of short names ends at the first one that takes a value.
                for ((j = 1; j < ${#word}; j++)); do
                    _argot_tool_option "-${word:j:1}"
                    if [[ -n $kind ]]; then
                        ((j == ${#word} - 1 && next)) && expecting=-${word:j:1}
                        break
                    fi
                done ;;
        esac
    done
    if [[ -n $expecting ]]; then
        _argot_tool_option "$expecting"
        _argot_tool_value '' "$cur"
        return 0
    fi
    if ((!dashdash)); then
        if [[ $cur == -*=* ]]; then
            _argot_tool_option "${cur%%=*}"
            # After a split "=", bash replaces only the text that follows it.
            if ((split >= COMP_CWORD - 1)); then
                _argot_tool_value '' "${cur#*=}"
            else
                _argot_tool_value "${cur%%=*}=" "${cur#*=}"
            fi
            return 0
        fi
        if [[ $cur == -* ]]; then
            # Offered with the file names below, the names are quoted by readline as they are.
            ((literal = positional))
            for word in "${names[@]}"; do
                for i in "${!gone[@]}"; do
                    [[ $word == "${gone[i]}" ]] && continue 2
                done
                offered+=("$word")
            done
            _argot_tool_offer '' "$cur" "${offered[@]}"
        fi
    fi
    if ((positional)); then
        kind=file
        _argot_tool_value '' "$cur"
    fi
    return 0
}

complete -F _argot_tool tool
)");
}

TEST(Completion, Zsh) {
    // "-l+" and "--level=" accept the value attached or as the next word; "--color=-" accepts it
    // only attached, and the double colon marks it as optional. "_files -/" limits `out` to
    // directories. The short and the long name have separate lines, and the test at the end makes
    // the same text work both from fpath and when sourced.
    EXPECT_EQ(completion(po::shell::zsh), R"(#compdef tool
# zsh completion for tool, generated by argot from its option declarations.
# Put it on fpath as _tool before compinit runs, or source it after compinit.

_tool() {
    _arguments -s -S \
        '-h[print help]' \
        '--help[print help]' \
        '-l+[how much]:{low|high}:(low high)' \
        '--level=[how much]:{low|high}:(low high)' \
        '--out=[where to write]:DIR:_files -/' \
        '--color=-[when]::arg:_files' \
        '*:INPUT:_files'
}

# Autoloaded from fpath, the file is the body of _tool; sourced, it registers it.
if [[ $funcstack[1] == _tool ]]; then
    _tool "$@"
else
    compdef _tool tool
fi
)");
}

TEST(Completion, Fish) {
    // The script first erases what an earlier load registered, so loading it twice does not double
    // the entries. -x stands for a value that must follow and is no file name unless listed, as
    // for `level` and `out`; `color` gets -F, which offers files but does not demand a value.
    EXPECT_EQ(completion(po::shell::fish),
              R"(# fish completion for tool, generated by argot from its option declarations.
# Source it, or install it as completions/tool.fish.

complete -c tool -e
complete -c tool -s 'h' -l 'help' -d 'print help'
complete -c tool -s 'l' -l 'level' -x -a 'low high' -d 'how much'
complete -c tool -l 'out' -x -a '(__fish_complete_directories (string replace -- \'--out=\' \'\' (commandline -ct)))' -d 'where to write'
complete -c tool -l 'color' -F -d 'when'
)");
}

// With no positional description passed, a bare word takes no argument, and each shell has to be
// told so in its own way: a flag in bash, a missing line in zsh and an extra line in fish.
TEST(Completion, WithoutPositionsNoFileNamesForBareWords) {
    po::options_description desc;
    desc.add_options()("help", "print help");
    std::ostringstream bash;
    po::write_completion(bash, po::shell::bash, "tool", desc);
    // Only the fragments that depend on the positions are looked for; the full scripts are
    // compared in the tests above.
    EXPECT_NE(bash.str().find("positional=0\n"), std::string::npos);
    // No option takes a value: the table of what each takes has no line, not an empty one.
    EXPECT_NE(bash.str().find("    case $1 in\n    esac\n"), std::string::npos);
    std::ostringstream zsh;
    po::write_completion(zsh, po::shell::zsh, "tool", desc);
    // The line for the remaining arguments begins with '*: in zsh. Here it has to be absent, so
    // the search must fail, in contrast to the checks for the other two shells.
    EXPECT_EQ(zsh.str().find("'*:"), std::string::npos);
    std::ostringstream fish;
    po::write_completion(fish, po::shell::fish, "tool", desc);
    // fish offers file names unless told otherwise, so this line has to be there to turn them off.
    EXPECT_NE(fish.str().find("\ncomplete -c tool -f\n"), std::string::npos);
}

// The name is written unquoted into functions, comments and commands of three shells, so it is
// limited to characters that are plain in each of them, and the same names are accepted and
// refused for all three.
TEST(Completion, ProgramNamesEveryShellCanName) {
    for (const char* program : {"tool", "tool-2", "a.b", "g++", "x_y"}) {
        SCOPED_TRACE(program);
        for (po::shell s : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
            EXPECT_NO_THROW(completion(s, program));
        }
    }
    // A function name cannot hold every character that a command name can: hyphen and dot become
    // underscores in the function, while the command that is being completed keeps its real name.
    EXPECT_NE(completion(po::shell::bash, "tool-2.x").find("complete -F _argot_tool_2_x tool-2.x"),
              std::string::npos);
    // Covers the empty name, a blank, a path, a quote, an expansion and a letter outside ASCII.
    // "-tool" is refused although a hyphen is allowed further on, because a leading one would be
    // read as an option.
    for (const char* program : {"", "two words", "a/b", "-tool", "it's", "$x", "t\xC3\xBC"}) {
        SCOPED_TRACE(program);
        for (po::shell s : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
            // Compares the text of the exception as well, which quotes the name as it was given;
            // for the empty name the quotes stand next to each other.
            EXPECT_THROW_WHAT(completion(s, program), std::invalid_argument,
                              "write_completion: the program name '" + std::string(program) +
                                  "' is not a plain command name (letters, digits and ._+-)");
        }
    }
}

// ---- the configuration dump ----------------------------------------------------------------

// The relay map of a command line, with a configuration file and defaults after it.
po::variables_map relay_map(const argot_test::relay_declarations& relay,
                            std::vector<std::string> args) {
    // Two sources are stored into one map, each with its own origin, which the report prints. The
    // result holds no environment values; the report test adds those itself. A required option has
    // to be among `args`, as the callers see to.
    po::variables_map vm;
    po::store(po::command_line_parser(args).options(relay.all).positional(relay.positional).run(),
              vm);
    std::istringstream file("[plugin]\nzip = fast\n");
    // The last argument names the source for messages and origins; no such file is opened, as the
    // text comes from the stream.
    po::store(po::parse_config_file(file, relay.all, false, "relay.ini"), vm);
    return vm;
}

// Shared by the dump and the report. The report prints positions in this list, counted from 1:
// "-m" is 1, "-vvv" is 4, the first "-I" is 5, "--server.host" is 9 and "backup" is 13. Inserting
// or removing a word shifts the numbers in the golden report. The odd values, with blanks at the
// ends or a "#", are there for the quoting rules.
const std::vector<std::string> relay_args = {"-m",
                                             "move",
                                             "--color=never",
                                             "-vvv",
                                             "-I",
                                             "/usr/include",
                                             "-I",
                                             "/opt/my include",
                                             "--server.host",
                                             " spaced ",
                                             "--plugin.gzip.level",
                                             "9",
                                             "backup",
                                             "a.txt",
                                             "b#c.txt"};

// Checks the dump with defaults left as comments. A reader of the file sees which settings exist
// and what they are, but only those that were given take effect when it is read back.
TEST(ConfigFile, Relay) {
    const argot_test::relay_declarations relay;
    const po::variables_map vm = relay_map(relay, relay_args);
    std::ostringstream os;
    po::write_config_file(os, vm, relay.all);
    // Names without a section come first, because a header applies to the lines below it until the
    // next one; `target` and `source` therefore stand before [server], though declared later. A
    // repeated option has one line per value. Options without a value, such as `config` and
    // `out-dir`, are left out, and "b#c.txt" is quoted so that its "#" starts no comment.
    EXPECT_EQ(os.str(), R"(# what to do with the sources
mode = move

# the port to listen on
# port = 8080

# how much to log
# level = info

# when to colour the output
color = never

# say more; twice to say even more
verbose = 3

# show what would be done
# and do nothing
# dry-run = false

# a directory to search; give it for each
include = /usr/include
include = /opt/my include

# where the sources go
target = backup

# a file to copy or move
source = a.txt
source = "b#c.txt"

[server]
# the host to connect to
host = " spaced "

# seconds to wait
# timeout = 2.5

[plugin.gzip]
# a setting of a plugin
level = 9

[plugin]
# a setting of a plugin
zip = fast
)");
}

// The last argument turns the commented defaults into real lines, so that the file fixes them even
// if the program's defaults change later. Options with neither a value nor a default, such as
// `color`, are still left out.
TEST(ConfigFile, DefaultsWrittenOnRequest) {
    const argot_test::relay_declarations relay;
    const po::variables_map vm = relay_map(relay, {"-m", "copy", "backup"});
    std::ostringstream os;
    po::write_config_file(os, vm, relay.all, true);
    EXPECT_EQ(os.str(), R"(# what to do with the sources
mode = copy

# the port to listen on
port = 8080

# how much to log
level = info

# say more; twice to say even more
verbose = 0

# show what would be done
# and do nothing
dry-run = false

# where the sources go
target = backup

[server]
# the host to connect to
host = localhost

# seconds to wait
timeout = 2.5

[plugin]
# a setting of a plugin
zip = fast
)");
}

// A client type that can be read but not written.
struct sealed {
    // Can be declared as an option because it has an operator>>, but has no operator<<, so the
    // writers have no way to get a text from it.
    int value = 0;
};

// Needed for po::value<sealed>() to parse a token; leaving out its counterpart for output is the
// point of the type.
std::istream& operator>>(std::istream& is, sealed& s) {
    return is >> s.value;
}

// A client type whose text does not read back as it is written.
struct lossy {
    // Has both operators, so a text can be made, but the two do not agree; the dump has to find
    // that out by reading the text again.
    int value = 0;
};

std::ostream& operator<<(std::ostream& os, const lossy& l) {
    // 3 is written as "value 3". Reading it back asks for a number at the letter "v" and fails, so
    // the dump must not write that line.
    return os << "value " << l.value;
}

std::istream& operator>>(std::istream& is, lossy& l) {
    return is >> l.value;
}

// put: stores `value` under `key` as a client would, past the parsers; `defaulted` marks it as
// a default.
void put(po::variables_map& vm, const std::string& key, std::any value, bool defaulted = false) {
    // The cast reaches the std::map underneath, whose operator[] inserts the key or gives the
    // existing entry to overwrite. Nothing checks the value against the option's type, which the
    // tests use to store a string under an int option. The entry has no origin, so the report says
    // "set by the program".
    static_cast<std::map<std::string, po::variable_value>&>(vm)[key] =
        po::variable_value(std::move(value), defaulted);
}

// Runs through the decisions of the dump one at a time: whether a value is written plain or in
// quotes, when it is replaced by a comment that gives the reason, and where a dotted name is split
// into section and key.
TEST(ConfigFile, HowEachValueIsWritten) {
    struct dump_case {
        const char* what;
        std::function<void(po::options_description&)> declare;
        // Puts the values in by hand, so a case can hold texts and names that the parsers would
        // have refused or changed.
        std::function<void(po::variables_map&)> fill;
        std::string dump;
    };
    // The expected texts follow from how the reader works: it trims blanks, strips one pair of
    // quotes around a string and takes "#" for a comment unless double quotes at the start of the
    // value hold it. So " two " and "'x'" need a pair of quotes, while a"#b fits neither form: in
    // quotes, its own quote would close before the "#". Untyped values are raw tokens whose quotes
    // are not stripped, and therefore cannot be given any.
    const dump_case cases[] = {
        {"a plain string as it is",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a = b 'c")); }, "s = a = b 'c\n"},
        {"blanks at either end in quotes",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("\t two  ")); }, "s = \"\t two  \"\n"},
        {"an empty string in quotes",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string()); }, "s = \"\"\n"},
        {"a string in quotes in one more pair",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("'x'")); }, "s = \"'x'\"\n"},
        {"a lone quote in quotes",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("\"")); }, "s = \"\"\"\n"},
        {"a raw token of an untyped value as it is, quotes and all",
         [](auto& d) { d.add_options()("u", new po::untyped_value(), ""); },
         [](auto& vm) { put(vm, "u", std::string("\"q\"")); }, "u = \"q\"\n"},
        {"a raw token with blanks at either end cannot be written",
         [](auto& d) { d.add_options()("u", new po::untyped_value(), ""); },
         [](auto& vm) { put(vm, "u", std::string(" q")); },
         "# u: not written: its text does not read back from a configuration file\n"},
        {"a '#' in quotes", [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a#b")); }, "s = \"a#b\"\n"},
        {"a '#' and backslashes in quotes",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("C:\\tmp\\#1 \\")); }, "s = \"C:\\tmp\\#1 \\\"\n"},
        {"a '#' before a quote in quotes",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a#\"b")); }, "s = \"a#\"b\"\n"},
        {"a '#' after a quote that opens and closes the text, as it is",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("\"#\"x")); }, "s = \"#\"x\n"},
        {"a '#' after a quote of its own cannot be written",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a\"#b")); },
         "# s: not written: it holds a '#', which starts a comment in a configuration file\n"},
        {"a '#' in a raw token of an untyped value cannot be quoted",
         [](auto& d) { d.add_options()("u", new po::untyped_value(), ""); },
         [](auto& vm) { put(vm, "u", std::string("a#b")); },
         "# u: not written: it holds a '#', which starts a comment in a configuration file\n"},
        {"a raw token that quotes its own '#', as it is",
         [](auto& d) { d.add_options()("u", new po::untyped_value(), ""); },
         [](auto& vm) { put(vm, "u", std::string("\"a#b\"")); }, "u = \"a#b\"\n"},
        {"a '#' and a line break, for the line break",
         [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a#\nb")); },
         "# s: not written: it holds a line break, which ends a line of a configuration "
         "file\n"},
        {"a line break", [](auto& d) { d.add_options()("s", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "s", std::string("a\nb")); },
         "# s: not written: it holds a line break, which ends a line of a configuration "
         "file\n"},
        {"a type without operator<<",
         [](auto& d) { d.add_options()("t", po::value<sealed>(), ""); },
         [](auto& vm) { put(vm, "t", sealed{3}); },
         "# t: not written: its value has no text form\n"},
        {"a type whose text does not read back",
         [](auto& d) { d.add_options()("t", po::value<lossy>(), ""); },
         [](auto& vm) { put(vm, "t", lossy{3}); },
         "# t: not written: its text does not read back from a configuration file\n"},
        {"a value of another type than the option's",
         [](auto& d) { d.add_options()("n", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "n", std::string("3")); },
         "# n: not written: its value has no text form\n"},
        {"a choice is never quoted",
         [](auto& d) {
             // Choices are compared with the token as it stands in the file, quotes included.
             // Writing "b" in quotes would make it a token that is not in the list.
             d.add_options()("c", po::value<std::string>()->choices({"'a'", "b"}), "");
         },
         [](auto& vm) { put(vm, "c", std::string("b")); }, "c = b\n"},
        {"a choice that reads back only with its quotes cannot be written",
         [](auto& d) {
             // The stored value is a without quotes, but the list holds only 'a' with them. A line
             // "c = a" would be refused on reading, so a comment takes its place.
             d.add_options()("c", po::value<std::string>()->choices({"'a'", "b"}), "");
         },
         [](auto& vm) { put(vm, "c", std::string("a")); },
         "# c: not written: its text does not read back from a configuration file\n"},
        {"an option without a long name",
         [](auto& d) { d.add_options()(",x", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "-x", 4); },
         "# -x: not written: an option without a long name cannot be set in a configuration "
         "file\n"},
        {"a name no option declares", [](auto& d) { d.add_options()("n", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "other", 4); },
         "# other: not written: no option of the description declares it\n"},
        {"an empty list has no line",
         [](auto& d) { d.add_options()("l", po::value<std::vector<int>>(), "the list"); },
         [](auto& vm) { put(vm, "l", std::vector<int>{}); }, "# the list\n"},
        {"a list line by line, quoted as each element needs",
         [](auto& d) { d.add_options()("l", po::value<std::vector<std::string>>(), ""); },
         [](auto& vm) {
             // Each element is judged alone, and one that cannot be written does not stop the
             // rest. The fourth, a quote followed by "#", becomes a comment that counts from 1,
             // "value 4 of 5". In quotes its own quote would close before the "#", and as it
             // stands its quote never closes. The empty last element still gets a line, as "".
             put(vm, "l", std::vector<std::string>{"a", " b", "c#", "\"#", ""});
         },
         "l = a\nl = \" b\"\nl = \"c#\"\n# l: value 4 of 5 not written: it holds a '#', which "
         "starts a comment in a configuration file\nl = \"\"\n"},
        {"a defaulted value with a '#' in quotes, as a comment",
         [](auto& d) { d.add_options()("s", po::value<std::string>()->default_value("#"), ""); },
         [](auto& vm) { put(vm, "s", std::string("#"), true); }, "# s = \"#\"\n"},
        {"a defaulted value that cannot be written says so",
         [](auto& d) { d.add_options()("s", po::value<std::string>()->default_value("\"#"), ""); },
         [](auto& vm) { put(vm, "s", std::string("\"#"), true); },
         "# s: default not written: it holds a '#', which starts a comment in a configuration "
         "file\n"},
        {"a dotted name whose section would not read back stays at the top",
         [](auto& d) { d.add_options()("a..b", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "a..b", 1); }, "a..b = 1\n"},
        {"a name that ends in a dot goes under the header before an earlier dot",
         [](auto& d) { d.add_options()("s*", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "s=t.n.", 1); }, "[s=t]\nn. = 1\n"},
        {"an empty name under a header that keeps its dot",
         [](auto& d) { d.add_options()("s*", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "s=t.", 1); }, "[s=t.]\n = 1\n"},
        {"a name at the top that would read as a section header under its own",
         [](auto& d) { d.add_options()("[x.y", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "[x.y", std::string("z]")); }, "[[x]\ny = z]\n"},
        {"a wildcard's bare stem, which the reader refuses, as a comment",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.", std::string("v")); },
         "# sec.: not written: its name does not read back from a configuration file\n"},
        {"a '#' in what would be the section, as a comment at the top",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.a#b.c", std::string("v#")); },
         "# sec.a#b.c: not written: its name does not read back from a configuration file\n"},
        {"a line break in a name, as a comment on one line",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.a\nb", std::string("v")); },
         "# \"sec.a\\nb\": not written: its name does not read back from a configuration "
         "file\n"},
        {"a defaulted value under a name that does not read back",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.", std::string("v"), true); },
         "# sec.: default not written: its name does not read back from a configuration file\n"},
        {"a line break in a name no option declares, as a comment on one line",
         [](auto& d) { d.add_options()("n", po::value<int>(), ""); },
         [](auto& vm) { put(vm, "o\r\np", 4); },
         "# \"o\\r\\np\": not written: no option of the description declares it\n"},
        {"an '=' after the last dot cannot be written",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.a=b", std::string("v")); },
         "# sec.a=b: not written: its name does not read back from a configuration file\n"},
        {"an '=' before the last dot goes into the header",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.a=b.c", std::string("v")); }, "[sec.a=b]\nc = v\n"},
        {"a value that cannot be written under a name that can, where the name reads back",
         [](auto& d) { d.add_options()("sec.*", po::value<std::string>(), ""); },
         [](auto& vm) { put(vm, "sec.x.y", std::string("a\"#b")); },
         "[sec.x]\n# y: not written: it holds a '#', which starts a comment in a configuration "
         "file\n"},
        {"help text lines as comments",
         [](auto& d) { d.add_options()("n", po::value<int>(), "one\n\ntwo\tthree"); },
         [](auto& vm) { put(vm, "n", 1); }, "# one\n#\n# twothree\nn = 1\n"},
    };
    for (const dump_case& c : cases) {
        SCOPED_TRACE(c.what);
        po::options_description desc;
        c.declare(desc);
        // Nothing is stored from the description, so the map holds exactly what `fill` puts in. A
        // declared default does not appear by itself; the cases about defaults put the value in
        // with the mark set.
        po::variables_map vm;
        c.fill(vm);
        std::ostringstream os;
        po::write_config_file(os, vm, desc);
        EXPECT_EQ(os.str(), c.dump);
    }
}

// ---- reading the dump back -----------------------------------------------------------------

// An option of every value type the library ships, dotted names and a wildcard among them.
po::options_description every_type() {
    // The names are keys for random_map::value_for, which picks the type of the random value by
    // them, so an option added here needs a branch there unless it holds a string. The default of
    // `server.name` has blanks at both ends, so that defaults need quoting too. Names under
    // `odd.*` are checked by looser rules than those under `plugin.*`.
    po::options_description desc;
    // clang-format off
    desc.add_options()
        ("switch", po::bool_switch(), "a switch")
        ("count", po::counter(), "a counter")
        ("flag", po::value<bool>(), "a bool")
        ("int", po::value<int>()->default_value(-3), "an int")
        ("unsigned", po::value<unsigned>(), "an unsigned")
        ("long", po::value<long long>(), "a long long")
        ("double", po::value<double>()->default_value(0.5), "a double")
        ("float", po::value<float>(), "a float")
        ("char", po::value<char>(), "a char")
        ("string", po::value<std::string>(), "a string")
        ("server.name", po::value<std::string>()->default_value(" default "), "a dotted name")
        ("server.tls.key", po::value<std::string>(), "a name two sections deep")
        ("choice", po::value<std::string>()->choices({"auto", "always", "never"}), "a choice")
        ("color", po::value<std::string>()->implicit_value("auto"), "an implicit value")
        ("strings", po::value<std::vector<std::string>>()->composing(), "a list of strings")
        ("ints", po::value<std::vector<int>>(), "a list of ints")
        ("raw", new po::untyped_value(), "an untyped value")
        ("plugin.*", po::value<std::string>(), "a wildcard")
        ("odd.*", po::value<std::string>(), "a wildcard given odd names");
    // clang-format on
    return desc;
}

class random_map {
public:
    // The seed fixes the sequence, so a failure can be repeated from the number in the trace. That
    // holds for one build: the standard leaves the algorithm of uniform_int_distribution to each
    // library.
    explicit random_map(unsigned seed) : m_random(seed) {}

    // Walks through the options in the order of their declaration and draws from one generator, so
    // a new option changes the values of those after it for the same seed.
    po::variables_map make(const po::options_description& desc) {
        po::variables_map vm;
        for (const auto& option : desc.options()) {
            const std::string& name = option->long_name();
            if (name == "plugin.*") {
                // Between none and three names. The bound is drawn once, at the start of the loop.
                // Two equal names can come up, and then the later text replaces the earlier one.
                for (std::size_t i = below(4); i > 0; --i) {
                    put(vm, "plugin." + key_name(), text());
                }
            } else if (name == "odd.*") {
                for (std::size_t i = below(4); i > 0; --i) {
                    put(vm, "odd." + odd_key_name(), text());
                }
            } else if (below(3) != 0) {
                // Two options in three get a value; the rest are left for the defaults, or for no
                // entry at all, so that both kinds appear in the same dump.
                put(vm, name, value_for(name));
            }
        }
        // The defaults of the options that got nothing, as store() gives them.
        po::store(po::parsed_options(&desc), vm);
        return vm;
    }

private:
    // below: a number from 0 to n - 1. The distribution includes both ends, so n must be at least
    // 1; with 0 the upper end would wrap around to the largest value.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    template <class T>
    T number() {
        // A floating-point number is made from random bytes and not from a range, so that tiny,
        // huge and negative values turn up, and also infinities and values that are no number. The
        // test compares the texts of values for this reason too: a NaN is not equal to itself, but
        // its text is.
        if constexpr (std::is_floating_point_v<T>) {
            T value;
            unsigned char bytes[sizeof(T)];
            for (unsigned char& b : bytes) {
                b = static_cast<unsigned char>(m_random());
            }
            // memcpy is the permitted way to give a number the bits of a byte array; reading the
            // array through a pointer to T would break the aliasing rules.
            std::memcpy(&value, bytes, sizeof value);
            return value;
        } else {
            // The generator gives 32 bits. As an int, the upper half of that range becomes
            // negative; as a long long, the value stays between 0 and 4294967295.
            return static_cast<T>(m_random());
        }
    }

    // A text of the pieces a configuration file finds hard: blanks at either end, quotes of
    // both kinds, "=", brackets, "#", line breaks, characters outside ASCII.
    std::string text() {
        // Characters outside ASCII are whole pieces, so a text can be cut between them but never
        // within one and stays valid UTF-8.
        static const char* const pieces[] = {"a",
                                             "b",
                                             "z",
                                             "0",
                                             "-",
                                             ".",
                                             " ",
                                             "  ",
                                             "\t",
                                             "\"",
                                             "'",
                                             "=",
                                             "[",
                                             "]",
                                             "#",
                                             "\n",
                                             "\r",
                                             "\xC3\xBC",
                                             "\xE2\x9C\x93",
                                             "\xF0\x9F\x98\x80",
                                             "\xE6\xBC\xA2"};
        std::string made;
        // None to six pieces, so that the empty text, which has to be written as "", comes up
        // often.
        for (std::size_t i = below(7); i > 0; --i) {
            made += pieces[below(std::size(pieces))];
        }
        return made;
    }

    std::string key_name() {
        // None of these characters stops a name from being read back; "=", "#", blanks and line
        // breaks are left to odd_key_name. Dots can stand side by side, which gives sections with
        // an empty part.
        static const char* const pieces[] = {"a", "b", "x", "1", "-", "_", "\xC3\xBC", "."};
        std::string made = "k";
        for (std::size_t i = below(5); i > 0; --i) {
            made += pieces[below(std::size(pieces))];
        }
        // The fixed first and last letters keep the name from being the bare stem and from
        // beginning or ending with a dot, so names of this kind must come back without exception.
        return made + "e";
    }

    // odd_key_name: the rest of a name that a command line gives a wildcard but a file may not:
    // nothing at all (the bare stem), "#", line breaks, "=", blanks, brackets, dots.
    std::string odd_key_name() {
        // With no piece drawn, the name is just "odd.", the bare stem. No letters are added around
        // the pieces, so that names can begin and end with a blank, a dot or a line break.
        static const char* const pieces[] = {"a", "#", "\n", "\r", "=", " ", "\t", "[", "]", "."};
        std::string made;
        for (std::size_t i = below(5); i > 0; --i) {
            made += pieces[below(std::size(pieces))];
        }
        return made;
    }

    // The type inside the std::any must be exactly that of the option: an int under an `unsigned`
    // option would have no text form and make texts_of fail.
    std::any value_for(const std::string& name) {
        if (name == "switch" || name == "flag") {
            return below(2) == 1;
        }
        if (name == "count" || name == "unsigned") {
            return number<unsigned>();
        }
        if (name == "int") {
            return number<int>();
        }
        if (name == "long") {
            return number<long long>();
        }
        if (name == "double") {
            return number<double>();
        }
        if (name == "float") {
            return number<float>();
        }
        if (name == "char") {
            // From 0x21 to 0x7E, the printable ASCII characters without the blank. A single blank
            // would be trimmed away by the reader, and a char cannot be quoted to keep it. "#" is
            // in the range and is sorted out by `held`.
            return static_cast<char>(0x21 + below(0x5E));
        }
        if (name == "choice") {
            // Must be the choices that every_type declares; another string would be refused when
            // the dump is read.
            static const char* const choices[] = {"auto", "always", "never"};
            return std::string(choices[below(3)]);
        }
        if (name == "strings") {
            std::vector<std::string> strings;
            // The list can come out empty; it then has an entry in the map but no line in the
            // dump, and expected_back accounts for that.
            for (std::size_t i = below(5); i > 0; --i) {
                strings.push_back(text());
            }
            return strings;
        }
        if (name == "ints") {
            std::vector<int> ints;
            for (std::size_t i = below(5); i > 0; --i) {
                ints.push_back(number<int>());
            }
            return ints;
        }
        // The options that hold a string and the untyped one share this branch, along with any
        // name not listed above.
        return text();
    }

    // One engine for all draws of the object; a second call of `make` would go on from where the
    // first stopped and give another map.
    std::mt19937 m_random;
};

using map_texts = std::map<std::string, std::pair<std::vector<std::string>, bool>>;

// The value of every entry as its text form, with whether it is a default.
map_texts texts_of(const po::variables_map& vm, const po::options_description& desc) {
    map_texts texts;
    for (const auto& [key, value] : vm) {
        std::vector<std::string> text;
        // The semantic of the option turns the value into one text for each element, so a list
        // gives several and a single value gives one. The names of a wildcard are found under its
        // one option. Since EXPECT_TRUE does not stop the function, a failure names the key and
        // the other entries are still collected.
        EXPECT_TRUE(desc.find(key, false).semantic()->value_text(value.value(), text)) << key;
        texts[key] = {text, value.defaulted()};
    }
    return texts;
}

// quotes_keep_hashes: whether the reader keeps every "#" of the value `token`: it has none, or
// it opens with a double quote that closes after its last "#".
bool quotes_keep_hashes(const std::string& token) {
    // The last "#" decides: if it is inside the opening quotes, the ones before it are too. In
    // `"a#b"` it is at 2 and the closing quote at 4, so it is kept; in `"a"#` the quote closes at
    // 2, before the "#" at 3.
    const std::string::size_type last_hash = token.rfind('#');
    if (last_hash == std::string::npos) {
        return true;
    }
    // The search starts at 1 to step over an opening quote. There is at least one character to
    // look at, since a token without "#" has already returned, and that also makes front() valid
    // below.
    const std::string::size_type closing = token.find('"', 1);
    return token.front() == '"' && closing != std::string::npos && closing > last_hash;
}

// held: whether a configuration file can hold `text` as the value of `key`: no line holds a
// line break, and a "#" starts a comment unless the quotes that open the value hold it. The raw
// token of an untyped value and a char cannot be quoted, so that they must be a token the reader
// keeps as it is: not empty, no blanks at either end. A string may be written in quotes, which
// its semantic strips, or as it is where it opens with a quote but does not end in one.
bool held(const std::string& key, const std::string& text) {
    // Only "\n" ends a line. A "\r" within a text survives, and one at either end counts as a
    // blank, which quotes can protect.
    if (text.find('\n') != std::string::npos) {
        return false;
    }
    const std::string blanks = " \t\r";
    // The test for an empty text comes before front() and back(), which need at least one
    // character.
    const bool as_it_is = quotes_keep_hashes(text) && !text.empty() &&
                          blanks.find(text.front()) == std::string::npos &&
                          blanks.find(text.back()) == std::string::npos;
    if (key == "raw" || key == "char") {
        return as_it_is;
    }
    // Two ways to write a string. `"#"x` fails in quotes, as the second quote would close before
    // the "#", but passes as it is. `"#"` fails in both: as it is the "#" would be kept, but the
    // reader would strip the quotes and give back # alone.
    return quotes_keep_hashes("\"" + text + "\"") || (as_it_is && text.back() != '"');
}

// What reading the dump of `written` back must give: every text that a configuration file can
// hold, and the default (or nothing) where none was left.
map_texts expected_back(const map_texts& written, const map_texts& defaults,
                        bool include_defaults) {
    // Built without looking at the dump, from `held` and the defaults alone, so the writer and the
    // reader are compared with an independent statement of the rules.
    map_texts expected;
    for (const auto& [key, entry] : written) {
        std::vector<std::string> kept;
        for (const std::string& text : entry.first) {
            if (held(key, text)) {
                kept.push_back(text);
            }
        }
        // A default that is written out as a real line comes back as a value from the file. Left
        // as a comment, it is set again by store() and keeps its mark.
        const bool defaulted = entry.second && !include_defaults;
        if (!kept.empty()) {
            // A list with some elements that cannot be held is expected with the others, in their
            // order.
            expected[key] = {kept, defaulted};
        } else if (defaults.count(key) != 0) {
            // No line was written, so reading the dump gives the declared default. A key without
            // one, such as an empty list, has no entry at all.
            expected[key] = defaults.at(key);
        }
    }
    return expected;
}

// odd: whether `key` is one of the odd names of random_map, which the next test checks apart.
bool odd(const std::string& key) {
    // Four characters include the dot, so the bare stem "odd." counts as odd, while an option
    // whose name merely begins with these letters does not.
    return key.compare(0, 4, "odd.") == 0;
}

// shown_in_comment: `key` as a comment of the dump names it: in double quotes with C escapes
// when it holds a control character (of those odd names give).
std::string shown_in_comment(const std::string& key) {
    // A name without these characters is shown bare, even with blanks or quotes in it. With a line
    // break inside, the bare name would spread the comment over two lines, the second of which
    // would be read as a setting.
    if (key.find_first_of("\n\r\t") == std::string::npos) {
        return key;
    }
    std::string shown = "\"";
    for (const char c : key) {
        shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : std::string(1, c);
    }
    return shown + "\"";
}

// check_odd_names: each odd name of `vm` reads back from the dump with its value, or the dump
// names it in a comment. A name that is the bare stem or holds a "#" or a line break cannot be
// written, nor one that ends in a blank, which the reader trims; one without "=" (which may go
// into a header) can be, unless its value cannot.
void check_odd_names(const map_texts& written, const map_texts& back, const std::string& dump,
                     bool include_defaults) {
    // Sorts names into three kinds: those that must come back, those that must not, and those with
    // an "=", where either result is accepted. "odd.a=b" cannot be written, but "odd.a=b.c" can,
    // because there the "=" goes into the header.
    for (const auto& [key, entry] : written) {
        if (!odd(key)) {
            continue;
        }
        SCOPED_TRACE(shown_in_comment(key));
        // Wildcard values are plain strings here, so there is exactly one text in the list.
        const std::string& text = entry.first.front();
        // A "\r" is refused only at the end of the name, where it is trimmed like a blank; inside,
        // it does no harm. The key is never empty, as it begins with "odd.", so back() is valid.
        const bool unwritable = key == "odd." || key.find_first_of("#\n") != std::string::npos ||
                                std::string(" \t\r").find(key.back()) != std::string::npos;
        // Depends on the value as well: under a perfectly good name, a text with a line break
        // still leaves no line to read back.
        const bool writable = !unwritable && key.find('=') == std::string::npos && held(key, text);
        const auto read = back.find(key);
        if (read != back.end()) {
            EXPECT_FALSE(unwritable);
            // Coming back is not enough: the text must be the same, and the default mark must
            // follow the same rule as in expected_back.
            EXPECT_EQ(read->second, (std::pair<std::vector<std::string>, bool>(
                                        entry.first, entry.second && !include_defaults)));
        } else {
            EXPECT_FALSE(writable);
            // A value that cannot be written is named where its name reads back.
            if (held(key, text)) {
                // Skipped for a value that cannot be held: its comment stands below the section
                // header and names just the last part of the key, so the full name would not be
                // found in the dump.
                EXPECT_NE(dump.find("# " + shown_in_comment(key) + ": "), std::string::npos);
            }
        }
    }
}

// Writes random maps and reads them back, to find combinations of names and values that the listed
// cases do not cover. The property is that nothing changes silently: what a file can hold comes
// back the same, and the rest is as if it had never been set.
TEST(ConfigFile, ReadsBackOnRandomMaps) {
    const po::options_description desc = every_type();
    po::variables_map only_defaults;
    // Storing an empty parse result leaves just the defaults. They are the same for all seeds and
    // are worked out once.
    po::store(po::parsed_options(&desc), only_defaults);
    const map_texts defaults = texts_of(only_defaults, desc);
    // The number of a failing seed is in the trace; running that seed alone gives the same map
    // again, as the generator is made anew for each.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_map maker(seed);
        const po::variables_map vm = maker.make(desc);
        const map_texts written = texts_of(vm, desc);
        // Both forms of the dump are made from the same map, since they differ in how defaults are
        // written and marked when read.
        for (const bool include_defaults : {false, true}) {
            std::ostringstream dump;
            po::write_config_file(dump, vm, desc, include_defaults);
            // Prints the dump with a failure, so the line at fault can be seen without running the
            // writer again.
            SCOPED_TRACE(dump.str());
            po::variables_map back;
            std::istringstream is(dump.str());
            // The dump must be readable as a whole, even with odd names and comments in it. ASSERT
            // ends the test on an exception, as `back` would then be incomplete and the
            // comparisons below would only repeat the failure.
            ASSERT_NO_THROW(po::store(po::parse_config_file(is, desc), back));
            map_texts read = texts_of(back, desc);
            // Must come before the odd names are removed from `read`, which is where it looks them
            // up.
            check_odd_names(written, read, dump.str(), include_defaults);
            map_texts expected = expected_back(written, defaults, include_defaults);
            // Odd names are taken out of both maps, since expected_back knows nothing of names
            // that cannot be written and would demand them all. What remains has to be equal entry
            // by entry.
            for (map_texts* texts : {&read, &expected}) {
                for (auto i = texts->begin(); i != texts->end();) {
                    // erase returns the iterator after the removed entry; going on with the old
                    // one would use an iterator that is no longer valid.
                    i = odd(i->first) ? texts->erase(i) : std::next(i);
                }
            }
            EXPECT_EQ(read, expected);
        }
    }
}

// ---- the configuration report --------------------------------------------------------------

TEST(ConfigurationReport, Relay) {
    const argot_test::relay_declarations relay;
    // Not const, unlike in the dump tests, as two more sources are added below.
    po::variables_map vm = relay_map(relay, relay_args);
    {
        // The block keeps the replaced environment alive just while parse_environment reads it. By
        // then `port` holds its default, and the value 9000 takes the place of 8080 along with its
        // origin.
        const argot_test::replaced_environment environment({"RELAY_PORT=9000"});
        po::store(
            po::parse_environment(relay.all, po::environment_name_mapper(relay.all, "RELAY_")), vm);
    }
    // Stored without a parser, to show an entry that has no origin and a text with quotes and a
    // line break.
    put(vm, "config", std::string("set, by \"the\" program\n"));
    std::ostringstream os;
    po::write_configuration_report(os, vm, relay.all);
    // One line per option, in the order of declaration, with the names padded to the longest, the
    // 17 characters of `plugin.gzip.level`. Unlike in the dump, unset options are listed, and
    // "b#c.txt" has no quotes, because "#" means nothing here. For a value built from several
    // arguments, the first is named: `include` shows 5, not 7.
    EXPECT_EQ(os.str(), R"(help                (not set)
config            = "set, by \"the\" program\n"  (set by the program)
mode              = move  (command line argument 1)
port              = 9000  (environment variable RELAY_PORT)
level             = info  (default)
color             = never  (command line argument 3)
out-dir             (not set)
verbose           = 3  (command line argument 4)
dry-run           = false  (default)
include           = /usr/include, /opt/my include  (command line argument 5)
server.host       = " spaced "  (command line argument 9)
server.timeout    = 2.5  (default)
plugin.gzip.level = 9  (command line argument 11)
plugin.zip        = fast  (relay.ini line 2)
target            = backup  (command line argument 13)
source            = a.txt, b#c.txt  (command line argument 14)
)");
}

TEST(ConfigurationReport, OriginsAndTexts) {
    // Covers what the relay declarations do not: a value without a text form, an option with a
    // short name only, which is stored and shown as "-s", and list elements that hold the
    // separator.
    po::options_description desc;
    desc.add_options()("n", po::value<int>(), "")("t", po::value<sealed>(), "")(
        ",s", po::value<std::string>(), "")("l", po::value<std::vector<std::string>>(), "");
    // A configuration file has no place for the short-only option: it is read against the
    // option it sets alone.
    po::options_description in_file;
    in_file.add_options()("n", po::value<int>(), "");
    po::variables_map vm;
    std::istringstream file("n = 1\n");
    // No source name is passed, so the origin reads "configuration file" in place of a file name.
    po::store(po::parse_config_file(file, in_file), vm);
    put(vm, "t", sealed{1});
    // An empty text is shown as "", so that it cannot be mistaken for an option without a value.
    put(vm, "-s", std::string(""));
    // Elements are joined by a comma and a blank, so the element "a,b" is put in quotes; otherwise
    // the list would seem to have three elements.
    put(vm, "l", std::vector<std::string>{"a,b", "c"});
    std::ostringstream os;
    po::write_configuration_report(os, vm, desc);
    EXPECT_EQ(os.str(), R"(n  = 1  (configuration file line 1)
t  = (no text form)  (set by the program)
-s = ""  (set by the program)
l  = "a,b", c  (set by the program)
)");
}

// A wide value above U+FFFF, which is a surrogate pair where wchar_t has 16 bits, is written
// as the one four-octet UTF-8 sequence of its value where the local encoding is UTF-8, and
// reads back as the same wide string; where the local encoding cannot hold it, the dump and
// the report say so rather than write other characters.
class WideValues : public argot_test::global_locale_test {};

TEST_F(WideValues, ACharacterAboveTheBasicPlaneIsOne) {
    // The description and the map are made before either locale is set and used under both. The
    // same value then gives different texts, so the locale that counts is the global one at the
    // time of writing.
    po::options_description desc;
    desc.add_options()("name", po::wvalue<std::wstring>(), "");
    // The ASCII letters on either side show that the conversion goes on correctly after the long
    // character, and that a surrogate pair does not swallow its neighbour.
    const std::wstring value = L"a" + argot_test::wide_text(0x1F600) + L"b";
    po::variables_map vm;
    put(vm, "name", value);

    // The locale owns the facet and deletes it with its last copy, so the bare `new` needs no
    // delete. From here on, wide strings are converted to and from UTF-8.
    std::locale::global(std::locale(std::locale::classic(), new po::detail::utf8_codecvt_facet));
    std::ostringstream dump;
    po::write_config_file(dump, vm, desc);
    // The literal is split before the "b", which is a hexadecimal digit and would otherwise be
    // read as part of the escape before it.
    EXPECT_EQ(dump.str(),
              "name = a\xF0\x9F\x98\x80"
              "b\n");
    // Reading has to happen while the UTF-8 locale is still global, since the octets of the dump
    // are turned back into wide characters by the same facet.
    std::istringstream in(dump.str());
    po::variables_map back;
    po::store(po::parse_config_file(in, desc), back);
    EXPECT_EQ(back["name"].as<std::wstring>(), value);
    std::ostringstream report;
    po::write_configuration_report(report, vm, desc);
    // The report shares the conversion but not the layout: the same octets appear, without quotes,
    // followed by the origin.
    EXPECT_EQ(report.str(),
              "name = a\xF0\x9F\x98\x80"
              "b  (set by the program)\n");

    // The classic locale has no form for a character outside ASCII. Both writers must then give up
    // the whole value, not just that character: a text with a replacement in it would look valid
    // and read back as something else.
    std::locale::global(std::locale::classic());
    std::ostringstream unwritten;
    po::write_config_file(unwritten, vm, desc);
    EXPECT_EQ(unwritten.str(), "# name: not written: its value has no text form\n");
    std::ostringstream unshown;
    po::write_configuration_report(unshown, vm, desc);
    // The option is still listed as set, with a note in place of the value; "(not set)" would be
    // wrong here.
    EXPECT_EQ(unshown.str(), "name = (no text form)  (set by the program)\n");
}

}  // namespace
