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

struct completion_options;
struct help_style;
class command;
class options_description;
class positional_options_description;
class variables_map;

/// write_usage: writes "Usage: PROGRAM [options] REQUIRED... POSITIONAL..." and a newline. The
/// options of `desc` that are not required and name no position stand together as
/// "[options]"; each required one follows as "--name ARG" (its placeholder, "[=ARG]" when the
/// value may be left out; "-x ARG" for an option with only a short name). Each one_of group
/// follows as "{-c|-x|-t}" and each exclusive group as "[-c|-x|-t]" (its options by their short
/// names where they have them, else "--name"), in the order they were declared; their options
/// do not make "[options]". Hidden options are left out. The positions of
/// `positional` follow in order as their names upper-cased, "NAME..." for the unlimited one,
/// each in brackets unless its option is required. Words are never cut: the line breaks
/// between them so that, as in help, lines stay shorter than the line length of `desc` (a
/// longer word stands on a line of its own); continuation lines start below the first word
/// after the program name, or four blanks in when that leaves fewer than 20 columns.
QUILL_ARGOT_API void write_usage(std::ostream& os, const std::string& program,
                                 const options_description& desc,
                                 const positional_options_description* positional = nullptr);
/// write_usage: the same line in `style`: with gnu names a required option's value follows
/// "=" ("--file=ARCHIVE", "--level[=N]"); in colour the option names are bold and the
/// placeholders and positions underlined, the line broken as the text without escapes is.
QUILL_ARGOT_API void write_usage(std::ostream& os, const std::string& program,
                                 const options_description& desc,
                                 const positional_options_description* positional,
                                 const help_style& style);

///@{
/// write_usage: the usage line of the command of `root` at `names` (empty: the root itself; each
/// name a name or an alias of a child of the command before it): "Usage: " and the names of
/// the commands from the root down ("mygit remote add"), then its options and the global
/// options that apply there as write_usage writes those of one description, its positions,
/// and "COMMAND" when it has children that are not hidden ("[COMMAND]" unless it requires
/// one). A name that no child has raises std::invalid_argument("unknown command 'NAME' for
/// 'PATH'"), PATH the names before it, the root's included.
QUILL_ARGOT_API void write_usage(std::ostream& os, const command& root,
                                 const std::vector<std::string>& names);
QUILL_ARGOT_API void write_usage(std::ostream& os, const command& root,
                                 const std::vector<std::string>& names, const help_style& style);
///@}

///@{
/// write_command_help: the help of the command of `root` at `names`, found as write_usage finds
/// it (a hidden command too, when named): its usage line; after an empty line each, its summary
/// and its description (each line of them a paragraph, wrapped to the line length of the
/// command's options); its options under their caption ("Options" when they have none); the
/// global options that apply there, those of the root first, under "Global options" or the
/// caption they were declared with; "Commands:" and its children that are not hidden, each
/// with its aliases and summary; and `child_help`, in which "{program}" stands for the root's
/// name and "{child}" for the names below the root followed by "COMMAND" ("remote COMMAND"),
/// so that a program with a help command passes "Run '{program} help {child}' for help on a
/// command." (nothing when empty or the command has no visible children). The sections are laid
/// out as help is, in `style`: with a shared column the children share it too; its footer comes
/// last.
QUILL_ARGOT_API void write_command_help(
    std::ostream& os, const command& root, const std::vector<std::string>& names,
    const std::string& child_help = "Run '{program} {child} --help' for help on a command.");
QUILL_ARGOT_API void write_command_help(
    std::ostream& os, const command& root, const std::vector<std::string>& names,
    const help_style& style,
    const std::string& child_help = "Run '{program} {child} --help' for help on a command.");
///@}

/// terminal_width: the number of columns to lay help out in: the COLUMNS environment variable
/// when it holds a decimal number from 1 to 99999, else the width of the terminal on standard
/// output (POSIX systems) or of the console window on the standard output handle (Windows),
/// else `fallback`; in each case clamped to [40, 300], since narrower help is unreadable and
/// wider lines are hard to follow.
QUILL_ARGOT_API unsigned terminal_width(unsigned fallback = 80);

/// man_page: what a manual page says beyond the declarations.
struct man_page {
    /// `name` is the program's name.
    std::string name;
    /// `section` the manual section.
    std::string section = "1";
    ///@{
    /// `date` and `version` go into the page's footer as they are written. Give the date as
    /// "2026-12-01" (YYYY-MM-DD) or "December 1, 2026": groff shows any text, but mandoc warns
    /// about a page without a date and about one in any other form (such as "December 2026").
    std::string date;
    std::string version;
    ///@}
    /// `summary` is the one line of the NAME section.
    std::string summary;
    /// `description` the DESCRIPTION section (an empty line starts a new paragraph).
    std::string description;
    /// With `environment_prefix`, an ENVIRONMENT section lists the variable of every option as
    /// environment_name_mapper(desc, prefix) reads it.
    std::string environment_prefix;
    /// `sections` are further sections, title and text, after all others.
    std::vector<std::pair<std::string, std::string>> sections;
};

/// write_man_page: writes `page` in roff with the man(7) macros: NAME, SYNOPSIS (the usage
/// line of write_usage), DESCRIPTION, OPTIONS (every option of `desc` with its names,
/// placeholder, choices, default and help text; the options of nested groups under their
/// captions, after the groups of exclusive(), one_of() and together() in words: "Exactly one
/// of --create, --extract, --list must be given.", "At most one of ... may be given.", "All or
/// none of ... must be given."), ENVIRONMENT, then the extra sections. Hidden options are left
/// out, also of the groups' sentences. All text is escaped for roff, characters
/// outside ASCII as \[uXXXX], so that groff and mandoc read the page without warnings.
QUILL_ARGOT_API void write_man_page(std::ostream& os, const man_page& page,
                                    const options_description& desc,
                                    const positional_options_description* positional = nullptr);

/// write_man_pages: writes a manual page for every command of the tree of `root` that is not
/// hidden (nor below a hidden one) into `directory` (which must exist; "" is the current
/// directory), each named after the names of its commands joined by "-" and the section
/// ("mygit.1", "mygit-remote.1", "mygit-remote-add.1"), and returns those file names, the root's
/// first and each command's before its children's. Each page is written as write_man_page
/// writes one: NAME (the page's name and the command's summary), SYNOPSIS (the usage line of
/// write_usage for the command), DESCRIPTION (each line of the command's description a
/// paragraph), OPTIONS (its own, then the global options that apply there under their captions
/// as write_command_help shows them), COMMANDS (its visible children with their aliases and
/// summaries) where it has children, ENVIRONMENT (when `page` has an environment_prefix: the
/// variable of each option the command declares, its own and its global options, under its key
/// in root.all_options(), as parse_environment with that prefix reads it), and SEE ALSO (the
/// pages of its parent and its children). `page` gives the section, the date and the version
/// of every page, and for the root's page its summary and description in place of the root's
/// own when they are not empty, and the further sections, before SEE ALSO; its name is the
/// root's. A file that cannot be written raises std::system_error("can not write manual page
/// 'FILE'") with the error of the system, after the pages before it were written; a command name
/// with a slash, which cannot name a file, raises std::invalid_argument.
QUILL_ARGOT_API std::vector<std::string> write_man_pages(const std::string& directory,
                                                         const man_page& page, const command& root);

/// write_markdown: writes the usage line of write_usage in a fenced code block, then a table
/// with one row per option of `desc` (names and placeholder, help text with choices and
/// default), the groups' sentences as the manual page says them, then the options of nested
/// groups in tables of their own under their captions in bold; hidden options left out.
/// Help texts are escaped so that no character of theirs (|, *, _, `, <, [ ...) changes the
/// document's structure.
QUILL_ARGOT_API void write_markdown(std::ostream& os, const std::string& program,
                                    const options_description& desc,
                                    const positional_options_description* positional = nullptr);

/// write_markdown: writes one document for the tree of `root`: a section for every command that
/// is not hidden (nor below a hidden one), the root's under a heading of level 1 followed by a
/// list of links to every section (nested as the commands are), each other one under a heading
/// of level 2 that holds its command's names ("mygit remote add"), in the order of
/// write_man_pages. Each section holds the command's summary and description (each line a
/// paragraph), its usage line and its options as write_markdown writes those of one description
/// (the global options that apply there in tables under their captions), and a table of its
/// visible children, each name linked to its section, with their aliases and summaries. The links
/// are the anchors GitHub gives the headings.
QUILL_ARGOT_API void write_markdown(std::ostream& os, const command& root);

/// shell: the shells write_completion writes for.
enum class shell { bash, zsh, fish };

/// write_completion: writes a completion script for `program` in the language of `s`. It
/// completes the long and short names of the options of `desc` (not wildcards), the choices of
/// an option that declares them, directories for a value whose placeholder ends in DIR or
/// DIRECTORY, nothing for a number, a duration, an enumeration or a string whose value_name
/// says no file (value_facts::type), file names for any other value and for positional
/// arguments when `positional` has positions, and no option names after "--"; hidden options
/// are never offered, and once an option of an exclusive or one_of group is typed the others
/// are no longer offered (bash and fish know it by its whole names, not by abbreviations).
/// A value comes after "--name=", or in the next word unless the option takes its value only
/// from its own argument (an implicit value). bash: source the script, or install it as
/// completions/PROGRAM of bash-completion; zsh: source it after compinit, or put it on fpath as
/// `_PROGRAM`; fish: source it, or install it as completions/PROGRAM.fish. Raises
/// std::invalid_argument for a program name that is empty, begins with "-" or holds a character
/// other than letters, digits and "._+-", which could not be named in every shell.
QUILL_ARGOT_API void write_completion(std::ostream& os, shell s, const std::string& program,
                                      const options_description& desc,
                                      const positional_options_description* positional = nullptr);
/// write_completion: the same script, which also completes the values that the program
/// computes: where an option's value or a positional argument has a completer (of its value,
/// or command::positional_completer), the script calls the program back as `options` says
/// ("PROGRAM __complete SHELL CURRENT -- WORDS...", the words typed so far, as the program would
/// receive them), which answer_completion answers (<quill/argot/completion.hpp>), and offers
/// the values of the answer quoted as choices are, with their descriptions in zsh and fish.
/// An answer that does not come within the time limit, is cut short or holds what a completer
/// printed offers nothing. Everything without a completer is completed as above, and a program
/// without completers gets the same script. Raises std::invalid_argument also for `options`
/// outside the bounds completion_options gives.
QUILL_ARGOT_API void write_completion(std::ostream& os, shell s, const std::string& program,
                                      const options_description& desc,
                                      const positional_options_description* positional,
                                      const completion_options& options);

/// write_completion: writes a completion script for the tree of commands of `root`, the program
/// named root.name(). The words typed before the cursor choose a command as the parser does:
/// the first argument that is not an option nor an option's value and is exactly the name or an
/// alias of a command below the one reached so far selects it; after "--" none does. There it
/// completes the names of the commands below the chosen one that are not hidden (never their
/// aliases), its own options and the global options of it and of the commands above it, their
/// values and its positional arguments as the form above does for one description. A hidden
/// command is not offered, but once named it completes as any other. Raises
/// std::invalid_argument for a program name as the form above does.
QUILL_ARGOT_API void write_completion(std::ostream& os, shell s, const command& root);
/// write_completion: the script of the tree that calls the program back for the values of
/// completers, as the form for one description with `options` does.
QUILL_ARGOT_API void write_completion(std::ostream& os, shell s, const command& root,
                                      const completion_options& options);

/// write_config_file: writes the values of `vm` in the format parse_config_file reads: for each
/// option of `desc` in declaration order, its help text as comment lines, then one "name = value"
/// line per value, one per element of a list, a wildcard's values under their own names (a hidden
/// option's values without its help text); dotted names grouped under "[section]" headers after the
/// names without a section. A defaulted value is written as a comment, "# name = value", unless
/// `include_defaults`. Reading the text back with parse_config_file and store gives the same
/// values: every line is read back through the configuration reader and the option's semantic (its
/// parse(), never a notifier) before it is written. A text is written in double quotes when that is
/// what reads it back (a string with blanks at either end, an empty one, one in quotes); a value
/// that cannot be written so (a type without a text form, a text with "#" or a line break, which
/// the format cannot hold, an option without a long name, a name no option of `desc` declares) is
/// written as a comment that says so.
QUILL_ARGOT_API void write_config_file(std::ostream& os, const variables_map& vm,
                                       const options_description& desc,
                                       bool include_defaults = false);

/// write_configuration_report: writes one line per option of `desc`, in declaration order (one
/// per stored name for a wildcard): "name = value  (origin)", the names aligned, where origin
/// is "command line argument N", "FILE line N" ("configuration file line N" for a stream read
/// without a name), "environment variable NAME", "default" or "set by the program"; a list
/// shows its elements separated by commas, with the origin of its first. An option without a
/// value shows "(not set)" where the value would be, one without a text form "(no text
/// form)". A text that would be hard to read (empty, blanks at either end, quotes, backslashes,
/// control characters, or commas in a list) is shown in double quotes with C escapes.
QUILL_ARGOT_API void write_configuration_report(std::ostream& os, const variables_map& vm,
                                                const options_description& desc);

/// write_version: writes the text of --version in the GNU form: "PROGRAM VERSION" on the first
/// line, which tools read the version from after its last blank, then `copyright` and then
/// `license`, each as given with every line of it ended (a final line break is not doubled;
/// an empty text writes nothing). `program` may hold blanks ("GNU tar"); a `program` or
/// `version` that is empty or holds a line break would break the first line's form, and
/// raises std::invalid_argument.
QUILL_ARGOT_API void write_version(std::ostream& os, const std::string& program,
                                   const std::string& version, const std::string& copyright = {},
                                   const std::string& license = {});

}  // namespace quill::argot

#endif
