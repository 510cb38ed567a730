#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "generate/completion_templates.hpp"
#include "generate/generate_support.hpp"
#include "text/help_lines.hpp"

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

// What the value of an option, or a positional argument, completes to.
enum class value_kind { none, files, directories, choices };

// completed_option: one option of a completion script, wildcards left out (their names are
// not known in advance).
struct completed_option {
    std::string long_name;
    std::string short_name;
    std::string help;
    std::string placeholder;
    value_kind kind = value_kind::none;
    std::vector<std::string> choices;
    bool value_optional = false;
    bool adjacent_only = false;
};

value_kind kind_of(const detail::declared_option& d) {
    if (!d.takes_value) {
        return value_kind::none;
    }
    if (!d.facts.choices.empty()) {
        return value_kind::choices;
    }
    return detail::says_directory(d.facts.placeholder) ? value_kind::directories
                                                       : value_kind::files;
}

// completed_option_names: `c` under each name of `d`: its first long name with the short
// name, then each further long name and each "no-" form (which takes no value) on its own.
void add_completed_names(std::vector<completed_option>& options, const completed_option& c,
                         const detail::declared_option& d) {
    const std::vector<std::string> long_names =
        d.long_names.empty() ? std::vector<std::string>{std::string()} : d.long_names;
    for (std::size_t i = 0; i < long_names.size(); ++i) {
        completed_option& named = options.emplace_back(c);
        named.long_name = long_names[i];
        named.short_name = i == 0 ? c.short_name : std::string();
    }
    if (d.negatable) {
        for (const std::string& long_name : long_names) {
            completed_option& negated = options.emplace_back(c);
            negated.long_name = "no-" + long_name;
            negated.short_name.clear();
            negated.kind = value_kind::none;
        }
    }
}

std::vector<completed_option> completed_options(const options_description& desc) {
    std::vector<completed_option> options;
    for (const auto& option : desc.options()) {
        const detail::declared_option d = detail::declared(*option);
        if (d.wildcard || d.deprecated_only || (d.long_name.empty() && d.short_name.empty())) {
            continue;
        }
        completed_option c;
        c.short_name = d.short_name;
        c.help = detail::first_help_line(option->description());
        c.placeholder = d.facts.placeholder.empty() ? "arg" : d.facts.placeholder;
        c.kind = kind_of(d);
        c.choices = d.facts.choices;
        c.value_optional = d.value_optional;
        c.adjacent_only = d.adjacent_only;
        add_completed_names(options, c, d);
    }
    return options;
}

void check_program(const std::string& program) {
    const bool usable = !program.empty() &&
                        program.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            "0123456789._+-") == std::string::npos &&
                        program.front() != '-';
    if (!usable) {
        throw std::invalid_argument("write_completion: the program name '" + program +
                                    "' is not a plain command name (letters, digits and ._+-)");
    }
}

// identifier: `program` with every character that a shell function name could not hold
// replaced by "_".
std::string identifier(const std::string& program) {
    std::string name = program;
    for (char& c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return name;
}

// single_quoted: `text` as one single-quoted word of bash or zsh.
std::string single_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// fish_quoted: `text` as one single-quoted word of fish, where a backslash escapes a quote
// and itself.
std::string fish_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

// backslashed: `text` with a backslash before every character that is not a letter, a digit,
// an octet above ASCII or one of "-_./,@%", so that no shell reads it as syntax.
std::string backslashed(std::string_view text, std::string_view also_plain = "") {
    std::string escaped;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80 ||
                           std::string_view("-_./,@%").find(c) != std::string_view::npos ||
                           also_plain.find(c) != std::string_view::npos;
        if (!plain) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// placeholder_values: the value of each placeholder of a script template, by name.
using placeholder_values = std::vector<std::pair<std::string_view, std::string_view>>;

const char* kind_word(value_kind kind) {
    switch (kind) {
        case value_kind::files:
            return "file";
        case value_kind::directories:
            return "dir";
        case value_kind::choices:
            return "choice";
        case value_kind::none:
            break;
    }
    return "";
}

// placeholder_value: the value of the template placeholder "@NAME@" among `values`.
std::string_view placeholder_value(std::string_view name, const placeholder_values& values) {
    for (const auto& [placeholder, value] : values) {
        if (placeholder == name) {
            return value;
        }
    }
    throw std::logic_error("completion template: no value for @" + std::string(name) + "@");
}

// filled: `text` with each placeholder "@NAME@" replaced by its value. A placeholder alone on
// its line stands for whole lines, each ending in a newline, and takes its own line's end with
// it, so that a value of no lines leaves no line behind.
std::string filled(std::string_view text, const placeholder_values& values) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        const std::size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end == std::string_view::npos || end == at + 1 || text[end] != '@') {
            continue;
        }
        result.append(text.substr(done, at - done));
        result.append(placeholder_value(text.substr(at + 1, end - at - 1), values));
        const bool alone =
            (at == 0 || text[at - 1] == '\n') && end + 1 < text.size() && text[end + 1] == '\n';
        done = alone ? end + 2 : end + 1;
        at = end;
    }
    result.append(text.substr(done));
    return result;
}

// bash_option_cases: the branches of the bash function that tells what an option takes, one
// line for each option that takes a value.
std::string bash_option_cases(const std::vector<completed_option>& options) {
    std::string cases;
    for (const completed_option& option : options) {
        if (option.kind == value_kind::none) {
            continue;
        }
        cases += "        ";
        if (!option.long_name.empty()) {
            cases += single_quoted("--" + option.long_name);
        }
        if (!option.short_name.empty()) {
            cases += (option.long_name.empty() ? "" : "|") + single_quoted(option.short_name);
        }
        cases += ") kind=" + std::string(kind_word(option.kind)) +
                 " next=" + (option.adjacent_only ? "0" : "1");
        if (option.kind == value_kind::choices) {
            cases += " choices=(";
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                cases += (i == 0 ? "" : " ") + single_quoted(option.choices[i]);
            }
            cases += ")";
        }
        cases += " ;;\n";
    }
    return cases;
}

// bash_names: every option name as typed, each a single-quoted word.
std::string bash_names(const std::vector<completed_option>& options) {
    std::string names;
    for (const completed_option& option : options) {
        for (const std::string& name :
             {option.long_name.empty() ? std::string() : "--" + option.long_name,
              option.short_name}) {
            if (!name.empty()) {
                names += (names.empty() ? "" : " ") + single_quoted(name);
            }
        }
    }
    return names;
}

void write_bash(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options, bool positional) {
    const std::string function = "_argot_" + identifier(program);
    const std::string cases = bash_option_cases(options);
    const std::string names = bash_names(options);
    os << filled(detail::bash_completion_template(), {{"PROGRAM", program},
                                                      {"FUNCTION", function},
                                                      {"OPTION_CASES", cases},
                                                      {"NAMES", names},
                                                      {"POSITIONAL", positional ? "1" : "0"}});
}

// zsh_explanation: a help text as the explanation of an _arguments option, in brackets; none
// for an empty one.
std::string zsh_explanation(const std::string& help) {
    if (help.empty()) {
        return std::string();
    }
    return "[" + backslashed(help, " !#$&*()+=:;<>?{}|~'\"`^") + "]";
}

// zsh_message: a placeholder as the message of an _arguments value, where ":" would end it.
std::string zsh_message(const std::string& placeholder) {
    std::string message;
    for (const char c : placeholder) {
        if (c == ':' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    return message;
}

std::string zsh_action(value_kind kind, const std::vector<std::string>& choices) {
    switch (kind) {
        case value_kind::choices: {
            std::string action = "(";
            for (std::size_t i = 0; i < choices.size(); ++i) {
                action += (i == 0 ? "" : " ") + backslashed(choices[i]);
            }
            return action + ")";
        }
        case value_kind::directories:
            return "_files -/";
        case value_kind::files:
        case value_kind::none:
            break;
    }
    return "_files";
}

// zsh_option_specs: the _arguments specifications of one option, one for each of its names,
// each on a line of its own after a backslash.
std::string zsh_option_specs(const completed_option& option) {
    std::string value;
    if (option.kind != value_kind::none) {
        value = (option.value_optional ? "::" : ":") + zsh_message(option.placeholder) + ":" +
                zsh_action(option.kind, option.choices);
    }
    const std::string explanation = zsh_explanation(option.help);
    std::string specs;
    if (!option.short_name.empty()) {
        std::string name = backslashed(option.short_name);
        if (option.kind != value_kind::none) {
            name += option.adjacent_only ? "-" : "+";
        }
        specs += " \\\n        " + single_quoted(name + explanation + value);
    }
    if (!option.long_name.empty()) {
        std::string name = "--" + backslashed(option.long_name);
        if (option.kind != value_kind::none) {
            name += option.adjacent_only ? "=-" : "=";
        }
        specs += " \\\n        " + single_quoted(name + explanation + value);
    }
    return specs;
}

void write_zsh(std::ostream& os, const std::string& program,
               const std::vector<completed_option>& options,
               const std::vector<detail::position_name>& positions) {
    std::string specs;
    for (const completed_option& option : options) {
        specs += zsh_option_specs(option);
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::string spec = positions[i].unlimited ? "*" : std::to_string(i + 1);
        spec += ":";
        spec += zsh_message(detail::ascii_upper(positions[i].name));
        spec += ":_files";
        specs += " \\\n        " + single_quoted(spec);
    }
    os << filled(detail::zsh_completion_template(), {{"PROGRAM", program}, {"SPECS", specs}});
}

// fish_value: the arguments of fish's complete that say what the option's value completes to.
std::string fish_value(const completed_option& option) {
    // fish knows no value that may be left out: such a value is offered only after "=".
    const std::string takes = option.value_optional ? " -f" : " -x";
    switch (option.kind) {
        case value_kind::files:
            return option.value_optional ? " -F" : " -r -F";
        case value_kind::directories:
            // The token of "--name=DIR" holds the option too, which the directories do not
            // begin with.
            return takes + " -a " +
                   fish_quoted("(__fish_complete_directories (string replace -- " +
                               fish_quoted("--" + option.long_name + "=") +
                               " '' (commandline -ct)))");
        case value_kind::choices: {
            std::string choices;
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                choices += (i == 0 ? "" : " ") + backslashed(option.choices[i]);
            }
            return takes + " -a " + fish_quoted(choices);
        }
        case value_kind::none:
            break;
    }
    return std::string();
}

void write_fish(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options, bool positional) {
    std::string no_files;
    if (!positional) {
        no_files = "# No positional arguments: no file names but for the values that are files.\n";
        no_files += "complete -c " + program + " -f\n";
    }
    std::string lines;
    for (const completed_option& option : options) {
        lines += "complete -c " + program;
        if (!option.short_name.empty()) {
            lines += " -s " + fish_quoted(option.short_name.substr(1));
        }
        if (!option.long_name.empty()) {
            lines += " -l " + fish_quoted(option.long_name);
        }
        lines += fish_value(option);
        if (!option.help.empty()) {
            lines += " -d " + fish_quoted(option.help);
        }
        lines += "\n";
    }
    os << filled(detail::fish_completion_template(),
                 {{"PROGRAM", program}, {"NO_FILES", no_files}, {"OPTIONS", lines}});
}

}  // namespace

void write_completion(std::ostream& os, shell s, const std::string& program,
                      const options_description& desc,
                      const positional_options_description* positional) {
    check_program(program);
    const std::vector<completed_option> options = completed_options(desc);
    const std::vector<detail::position_name> positions = detail::positions(positional);
    switch (s) {
        case shell::bash:
            write_bash(os, program, options, !positions.empty());
            break;
        case shell::zsh:
            write_zsh(os, program, options, positions);
            break;
        case shell::fish:
            write_fish(os, program, options, !positions.empty());
            break;
    }
}

}  // namespace quill::argot
