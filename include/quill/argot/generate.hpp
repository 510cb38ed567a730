// Texts generated from the declarations: the usage line, a manual page, Markdown, shell
// completion scripts for bash, zsh and fish, a configuration file that reads back, and a
// report of where every value came from; the text of --version; and the terminal's width for
// help laid out to fit.
// Not included by <quill/argot.hpp>: a program that generates none of these pays nothing for
// them when it compiles.
#ifndef QUILL_ARGOT_GENERATE_HPP
#define QUILL_ARGOT_GENERATE_HPP

#include <quill/argot/export.hpp>

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

struct help_style;
class options_description;
class positional_options_description;
class variables_map;

// write_usage: writes "Usage: PROGRAM [options] REQUIRED... POSITIONAL..." and a newline. The
// options of `desc` that are not required and name no position stand together as
// "[options]"; each required one follows as "--name ARG" (its placeholder, "[=ARG]" when the
// value may be left out; "-x ARG" for an option with only a short name). Each one_of group
// follows as "{-c|-x|-t}" and each exclusive group as "[-c|-x|-t]" (its options by their short
// names where they have them, else "--name"), in the order they were declared; their options
// do not make "[options]". Hidden options are left out. The positions of
// `positional` follow in order as their names upper-cased, "NAME..." for the unlimited one,
// each in brackets unless its option is required. Words are never cut: the line breaks
// between them so that, as in help, lines stay shorter than the line length of `desc` (a
// longer word stands on a line of its own); continuation lines start below the first word
// after the program name, or four blanks in when that leaves fewer than 20 columns.
QUILL_ARGOT_API void write_usage(std::ostream& os, const std::string& program,
                                 const options_description& desc,
                                 const positional_options_description* positional = nullptr);
// write_usage: the same line in `style`: with gnu names a required option's value follows
// "=" ("--file=ARCHIVE", "--level[=N]"); in colour the option names are bold and the
// placeholders and positions underlined, the line broken as the text without escapes is.
QUILL_ARGOT_API void write_usage(std::ostream& os, const std::string& program,
                                 const options_description& desc,
                                 const positional_options_description* positional,
                                 const help_style& style);

// terminal_width: the number of columns to lay help out in: the COLUMNS environment variable
// when it holds a decimal number from 1 to 99999, else the width of the terminal on standard
// output (POSIX systems) or of the console window on the standard output handle (Windows),
// else `fallback`; in each case clamped to [40, 300], since narrower help is unreadable and
// wider lines are hard to follow.
QUILL_ARGOT_API unsigned terminal_width(unsigned fallback = 80);

// man_page: what a manual page says beyond the declarations. `name` is the program's name,
// `section` the manual section, `date` and `version` go into the page's footer as they are
// written. Give the date as "2026-12-01" (YYYY-MM-DD) or "December 1, 2026": groff shows any
// text, but mandoc warns about a page without a date and about one in any other form (such
// as "December 2026"). `summary` is the one line of the NAME section, `description`
// the DESCRIPTION section (an empty line starts a new paragraph). With `environment_prefix`,
// an ENVIRONMENT section lists the variable of every option as environment_name_mapper(desc,
// prefix) reads it. `sections` are further sections, title and text, after all others.
struct man_page {
    std::string name;
    std::string section = "1";
    std::string date;
    std::string version;
    std::string summary;
    std::string description;
    std::string environment_prefix;
    std::vector<std::pair<std::string, std::string>> sections;
};

// write_man_page: writes `page` in roff with the man(7) macros: NAME, SYNOPSIS (the usage
// line of write_usage), DESCRIPTION, OPTIONS (every option of `desc` with its names,
// placeholder, choices, default and help text; the options of nested groups under their
// captions, after the groups of exclusive(), one_of() and together() in words: "Exactly one
// of --create, --extract, --list must be given.", "At most one of ... may be given.", "All or
// none of ... must be given."), ENVIRONMENT, then the extra sections. Hidden options are left
// out, also of the groups' sentences. All text is escaped for roff, characters
// outside ASCII as \[uXXXX], so that groff and mandoc read the page without warnings.
QUILL_ARGOT_API void write_man_page(std::ostream& os, const man_page& page,
                                    const options_description& desc,
                                    const positional_options_description* positional = nullptr);

// write_markdown: writes the usage line of write_usage in a fenced code block, then a table
// with one row per option of `desc` (names and placeholder, help text with choices and
// default), the groups' sentences as the manual page says them, then the options of nested
// groups in tables of their own under their captions in bold; hidden options left out.
// Help texts are escaped so that no character of theirs (|, *, _, `, <, [ ...) changes the
// document's structure.
QUILL_ARGOT_API void write_markdown(std::ostream& os, const std::string& program,
                                    const options_description& desc,
                                    const positional_options_description* positional = nullptr);

// shell: the shells write_completion writes for.
enum class shell { bash, zsh, fish };

// write_completion: writes a completion script for `program` in the language of `s`. It completes
// the long and short names of the options of `desc` (not wildcards), the choices of an option that
// declares them, directories for a value whose placeholder ends in DIR or DIRECTORY, file names for
// any other value and for positional arguments when `positional` has positions, and no option names
// after "--"; hidden options are never offered, and once an option of an exclusive or one_of group
// is typed the others are no longer offered (bash and fish know it by its whole names, not by
// abbreviations). A value comes after "--name=", or in the next word unless the option takes its
// value only from its own argument (an implicit value). bash: source the script, or install it as
// completions/PROGRAM of bash-completion; zsh: source it after compinit, or put it on fpath as
// _PROGRAM; fish: source it, or install it as completions/PROGRAM.fish. Raises
// std::invalid_argument for a program name that is empty, begins with "-" or holds a character
// other than letters, digits and "._+-", which could not be named in every shell.
QUILL_ARGOT_API void write_completion(std::ostream& os, shell s, const std::string& program,
                                      const options_description& desc,
                                      const positional_options_description* positional = nullptr);

// write_config_file: writes the values of `vm` in the format parse_config_file reads: for each
// option of `desc` in declaration order, its help text as comment lines, then one "name = value"
// line per value, one per element of a list, a wildcard's values under their own names (a hidden
// option's values without its help text); dotted names grouped under "[section]" headers after the
// names without a section. A defaulted value is written as a comment, "# name = value", unless
// `include_defaults`. Reading the text back with parse_config_file and store gives the same values:
// every line is read back through the configuration reader and the option's semantic (its parse(),
// never a notifier) before it is written. A text is written in double quotes when that is what
// reads it back (a string with blanks at either end, an empty one, one in quotes); a value that
// cannot be written so (a type without a text form, a text with "#" or a line break, which the
// format cannot hold, an option without a long name, a name no option of `desc` declares) is
// written as a comment that says so.
QUILL_ARGOT_API void write_config_file(std::ostream& os, const variables_map& vm,
                                       const options_description& desc,
                                       bool include_defaults = false);

// write_configuration_report: writes one line per option of `desc`, in declaration order (one
// per stored name for a wildcard): "name = value  (origin)", the names aligned, where origin
// is "command line argument N", "FILE line N" ("configuration file line N" for a stream read
// without a name), "environment variable NAME", "default" or "set by the program"; a list
// shows its elements separated by commas, with the origin of its first. An option without a
// value shows "(not set)" where the value would be, one without a text form "(no text
// form)". A text that would be hard to read (empty, blanks at either end, quotes, backslashes,
// control characters, or commas in a list) is shown in double quotes with C escapes.
QUILL_ARGOT_API void write_configuration_report(std::ostream& os, const variables_map& vm,
                                                const options_description& desc);

// write_version: writes the text of --version in the GNU form: "PROGRAM VERSION" on the first
// line, which tools read the version from after its last blank, then `copyright` and then
// `license`, each as given with every line of it ended (a final line break is not doubled;
// an empty text writes nothing). `program` may hold blanks ("GNU tar"); a `program` or
// `version` that is empty or holds a line break would break the first line's form, and
// raises std::invalid_argument.
QUILL_ARGOT_API void write_version(std::ostream& os, const std::string& program,
                                   const std::string& version, const std::string& copyright = {},
                                   const std::string& license = {});

}  // namespace quill::argot

#endif
