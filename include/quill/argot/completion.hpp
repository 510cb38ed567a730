// Completion that asks the program: values that only the running program knows (branches,
// remotes, hosts), computed when the user presses tab. The scripts of write_completion call the
// program back with a hidden request for each option or positional argument that declares a
// completer; answer_completion, called first thing in main, answers it.
#ifndef QUILL_ARGOT_COMPLETION_HPP
#define QUILL_ARGOT_COMPLETION_HPP

#include <quill/argot/export.hpp>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quill::argot {

class command;
class options_description;
class positional_options_description;
class variables_map;

/// completion_item: one candidate.
struct completion_item {
    /// The value the shell inserts. A value holding a line break, a tab or a NUL is left out of
    /// the answer: the shells could not insert it as it is.
    std::string value;
    /// A description that zsh and fish show beside it (bash shows none).
    std::string description;
};

/// completion_request: what the program is asked to complete.
struct completion_request {
    /// `prefix` its text before the cursor, after the "=" of "--name=".
    std::string prefix;
    /// `words` is the command line up to the cursor, the program name dropped, each word as the
    /// command would receive it.
    std::vector<std::string> words;
    /// `current` the index in `words` of the word being completed.
    std::size_t current = 0;
    /// `values` is what the words before it give when parsed and stored (not notified): a
    /// completer of --branch reads there the --repo given earlier. Where those words do not
    /// parse, it is an empty map; it is never null while a completer runs.
    const variables_map* values = nullptr;
};

/// completer_function: computes the candidates of a value; the shell offers those that begin
/// with the prefix.
using completer_function = std::function<std::vector<completion_item>(const completion_request&)>;

/// completion_options: how the scripts call the program back. write_completion raises
/// std::invalid_argument for options outside these bounds.
struct completion_options {
    /// `request` is the argument the request begins with ("PROGRAM __complete SHELL CURRENT --
    /// WORDS..."): a word that no user gives the program, of letters, digits, "_" and "-", not
    /// beginning with "-".
    std::string request = "__complete";
    /// `time_limit_ms` is how long the script waits for the answer before it offers nothing,
    /// from 1 to 600000.
    unsigned time_limit_ms = 2000;
};

///@{
/// answer_completion: when argv holds the request the generated scripts send, "PROGRAM
/// REQUEST SHELL CURRENT -- WORDS..." (SHELL one of bash, zsh, fish; CURRENT the index of the
/// word being completed among WORDS), writes the answer to `out` and returns true; the program
/// then exits with status 0 without doing its work. Otherwise returns false and writes nothing.
/// The answer is a first line ":argot-completion", one line per candidate (its value, then a
/// tab and its description when it has one), and a last line ":argot-end", followed by " files"
/// or " dirs" where the shell is to complete file or directory names itself. It is written at
/// once, after every completer has run, so that a script can tell it from whatever a completer
/// printed. A malformed request (no "--", CURRENT not a word's index, a word that is not UTF-8)
/// and a completer that throws give an answer without candidates; nothing is thrown.
QUILL_ARGOT_API bool answer_completion(int argc, const char* const argv[], const command& root,
                                       std::ostream& out, const completion_options& options = {});
QUILL_ARGOT_API bool answer_completion(int argc, const char* const argv[],
                                       const options_description& desc,
                                       const positional_options_description* positional,
                                       std::ostream& out, const completion_options& options = {});
///@}

}  // namespace quill::argot

#endif
