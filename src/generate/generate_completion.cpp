#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "generate/completion_templates.hpp"
#include "generate/generate_support.hpp"
#include "text/help_lines.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

// What the value of an option, or a positional argument, completes to; `call`: what the
// program answers when the script calls it back.
enum class value_kind { none, files, directories, choices, call };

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
    // excluded: the names ("--long", "-s") of the options that an exclusive or one_of group
    // leaves out once this one is typed.
    std::vector<std::string> excluded;
    // call: the script's function that calls the program back, for the kind `call`.
    std::string call;
};

// kind_of: what the program computes where the value has a completer; otherwise file names
// for a path, and for text or a value the semantic says nothing of unless a placeholder of its
// own (a value_name) names something else than a file or a directory; for a number, a duration
// or an enumeration none: an empty list of choices, a value with nothing to offer.
value_kind kind_of(const detail::declared_option& d) {
    if (!d.takes_value) {
        return value_kind::none;
    }
    if (d.facts.completer) {
        return value_kind::call;
    }
    switch (detail::static_completion_of(d)) {
        case detail::static_completion::offered:
            return value_kind::choices;
        case detail::static_completion::directories:
            return value_kind::directories;
        case detail::static_completion::files:
            break;
    }
    return value_kind::files;
}

// names_of: the names of `option` as typed.
std::vector<std::string> names_of(const option_description& option) {
    std::vector<std::string> names;
    for (const std::string& long_name : option.long_names()) {
        names.push_back("--" + long_name);
    }
    const std::string& short_name = detail::option_access::short_name(option);
    if (!short_name.empty()) {
        names.push_back(short_name);
    }
    return names;
}

// excluded_by: the names of the options that share an exclusive or one_of group of `desc`
// with `option` and are not hidden.
std::vector<std::string> excluded_by(const options_description& desc,
                                     const option_description& option,
                                     const std::vector<const option_description*>& visible) {
    std::vector<std::string> excluded;
    const std::string& key = option.key(std::string());
    for (const detail::option_group& group : detail::description_access::option_groups(desc)) {
        if (group.kind == detail::option_group::together ||
            std::find(group.keys.begin(), group.keys.end(), key) == group.keys.end()) {
            continue;
        }
        for (const option_description* other : visible) {
            const std::string& other_key = other->key(std::string());
            if (other_key == key ||
                std::find(group.keys.begin(), group.keys.end(), other_key) == group.keys.end()) {
                continue;
            }
            for (const std::string& name : names_of(*other)) {
                if (std::find(excluded.begin(), excluded.end(), name) == excluded.end()) {
                    excluded.push_back(name);
                }
            }
        }
    }
    return excluded;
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

// completed_options: the options of `desc`; `call` names the function that calls the program
// back for the values that have a completer.
std::vector<completed_option> completed_options(const options_description& desc,
                                                const std::string& call) {
    std::vector<completed_option> options;
    const std::vector<const option_description*> visible =
        detail::description_access::visible_options(desc);
    for (const option_description* option : visible) {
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
        c.excluded = excluded_by(desc, *option, visible);
        c.call = c.kind == value_kind::call ? call : std::string();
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

// completed_position: a positional argument of a completion script; `call`: its values are
// what the program answers.
struct completed_position {
    std::string name;
    bool unlimited = false;
    bool call = false;
};

// completed_positions: the positions of `positional`, each with whether its values come from a
// completer: one that `at` gives for it, or that of the value of its option among `own`.
std::vector<completed_position> completed_positions(
    const positional_options_description* positional, const options_description& own,
    const command* at = nullptr) {
    std::vector<completed_position> positions;
    for (const detail::position_name& position : detail::positions(positional)) {
        bool call = at != nullptr && at->positional_completer(position.name) != nullptr;
        if (const option_description* option = own.find_nothrow(position.name, false)) {
            call = call || static_cast<bool>(detail::declared(*option).facts.completer);
        }
        positions.push_back({position.name, position.unlimited, call});
    }
    return positions;
}

bool calls_any(const std::vector<completed_position>& positions) {
    for (const completed_position& position : positions) {
        if (position.call) {
            return true;
        }
    }
    return false;
}

bool calls_any(const std::vector<completed_option>& options) {
    for (const completed_option& option : options) {
        if (option.kind == value_kind::call) {
            return true;
        }
    }
    return false;
}

void check_completion_options(const completion_options& options) {
    const std::string& request = options.request;
    const bool plain = !request.empty() && request.front() != '-' &&
                       request.find_first_not_of(
                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                           "0123456789_-") == std::string::npos;
    if (!plain) {
        throw std::invalid_argument("write_completion: the request '" + request +
                                    "' is not a plain word (letters, digits, _ and -, not "
                                    "beginning with -)");
    }
    if (options.time_limit_ms < 1 || options.time_limit_ms > 600000) {
        throw std::invalid_argument("write_completion: the time limit " +
                                    std::to_string(options.time_limit_ms) +
                                    " ms is not from 1 to 600000 ms");
    }
}

// seconds_text: a number of milliseconds as seconds in decimal, as sleep(1) reads them ("2",
// "0.25").
std::string seconds_text(unsigned milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? text : text + "." + fraction;
}

// call_setup: what the functions of a script that call the program back are filled with.
struct call_setup {
    std::string function;
    std::string request;
    std::string time_limit;
};

call_setup call_setup_of(const std::string& program, const completion_options& options) {
    check_completion_options(options);
    return {"_argot_" + identifier(program), options.request, seconds_text(options.time_limit_ms)};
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
        case value_kind::call:
            return "call";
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

// bash_option_cases: the branches of the bash function that tells what an option takes and
// what it leaves out, one line for each option that takes a value or leaves others out; each
// pattern is the name after `key_prefix`.
std::string bash_option_cases(const std::vector<completed_option>& options,
                              const std::string& key_prefix = {}) {
    std::string cases;
    for (const completed_option& option : options) {
        if (option.kind == value_kind::none && option.excluded.empty()) {
            continue;
        }
        cases += "        ";
        if (!option.long_name.empty()) {
            cases += single_quoted(key_prefix + "--" + option.long_name);
        }
        if (!option.short_name.empty()) {
            cases += (option.long_name.empty() ? "" : "|") +
                     single_quoted(key_prefix + option.short_name);
        }
        cases += ")";
        if (option.kind != value_kind::none) {
            cases += " kind=" + std::string(kind_word(option.kind)) +
                     " next=" + (option.adjacent_only ? "0" : "1");
        }
        if (option.kind == value_kind::choices) {
            cases += " choices=(";
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                cases += (i == 0 ? "" : " ") + single_quoted(option.choices[i]);
            }
            cases += ")";
        }
        if (!option.excluded.empty()) {
            cases += " gone+=(";
            for (std::size_t i = 0; i < option.excluded.size(); ++i) {
                cases += (i == 0 ? "" : " ") + single_quoted(option.excluded[i]);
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

// bash_quoting: the functions of a bash script that read and quote what the user typed, with
// those that call the program back where `calls`: for the values of kind `call`, and for the
// positional arguments of the levels `call_levels` (a case pattern).
std::string bash_quoting(const call_setup& setup, bool calls, const std::string& call_levels) {
    std::string call;
    std::string call_case;
    if (calls) {
        call = filled(detail::bash_call_template(),
                      {{"FUNCTION", setup.function},
                       {"REQUEST", setup.request},
                       {"TIME_LIMIT", setup.time_limit},
                       {"CALL_LEVELS", call_levels.empty() ? "none" : call_levels}});
        call_case = "        call) " + setup.function + "_call \"$1\" \"$2\" ;;\n";
    }
    return filled(detail::bash_quoting_template(),
                  {{"FUNCTION", setup.function}, {"CALL", call}, {"CALL_CASE", call_case}});
}

void write_bash(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options,
                const std::vector<completed_position>& positions, const call_setup& setup) {
    const std::string& function = setup.function;
    const std::string cases = bash_option_cases(options);
    const std::string names = bash_names(options);
    // Positional arguments that the program answers are not file names, which readline would
    // quote by itself.
    const bool positional_call = calls_any(positions);
    const std::string quoting =
        bash_quoting(setup, positional_call || calls_any(options), positional_call ? "0" : "");
    const char* positional = positional_call || positions.empty() ? "0" : "1";
    os << filled(
        detail::bash_completion_template(),
        {{"PROGRAM", program},
         {"FUNCTION", function},
         {"OPTION_CASES", cases},
         {"QUOTING", quoting},
         {"NAMES", names},
         {"POSITIONAL", positional},
         {"POSITIONAL_CALL", positional_call ? "    " + function + "_positional 0\n" : ""}});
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

std::string zsh_action(const completed_option& option) {
    const std::vector<std::string>& choices = option.choices;
    switch (option.kind) {
        case value_kind::call:
            return option.call;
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
                zsh_action(option);
    }
    const std::string explanation = zsh_explanation(option.help);
    // The names that _arguments stops offering once this option is on the line.
    std::string excluded;
    for (const std::string& name : option.excluded) {
        excluded += (excluded.empty() ? "(" : " ") + backslashed(name);
    }
    if (!excluded.empty()) {
        excluded += ")";
    }
    std::string specs;
    if (!option.short_name.empty()) {
        std::string name = backslashed(option.short_name);
        if (option.kind != value_kind::none) {
            name += option.adjacent_only ? "-" : "+";
        }
        specs += " \\\n        " + single_quoted(excluded + name + explanation + value);
    }
    if (!option.long_name.empty()) {
        std::string name = "--" + backslashed(option.long_name);
        if (option.kind != value_kind::none) {
            name += option.adjacent_only ? "=-" : "=";
        }
        specs += " \\\n        " + single_quoted(excluded + name + explanation + value);
    }
    return specs;
}

// zsh_position_spec: the _arguments specification of the position at `index`, completed by
// `action`, on a line of its own after a backslash.
std::string zsh_position_spec(std::size_t index, const completed_position& position,
                              const std::string& action) {
    std::string spec = position.unlimited ? "*" : std::to_string(index + 1);
    spec += ":";
    spec += zsh_message(detail::ascii_upper(position.name));
    spec += ":" + action;
    return " \\\n        " + single_quoted(spec);
}

// zsh_call: the values of the placeholders of a zsh script for calling the program back:
// CALL_WORDS keeps the words typed before _arguments changes them, CALL the function that
// calls; both empty unless `calls`.
placeholder_values zsh_call(const call_setup& setup, bool calls, std::string& call) {
    if (!calls) {
        return {{"CALL_WORDS", ""}, {"CALL", ""}};
    }
    call = filled(detail::zsh_call_template(), {{"FUNCTION", setup.function},
                                                {"REQUEST", setup.request},
                                                {"TIME_LIMIT", setup.time_limit}});
    return {{"CALL_WORDS", "    local -a argot_sent=(\"${(@)words[1,CURRENT-1]}\" \"$PREFIX\")\n"},
            {"CALL", call}};
}

void write_zsh(std::ostream& os, const std::string& program,
               const std::vector<completed_option>& options,
               const std::vector<completed_position>& positions, const call_setup& setup) {
    std::string specs;
    for (const completed_option& option : options) {
        specs += zsh_option_specs(option);
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        specs += zsh_position_spec(i, positions[i],
                                   positions[i].call ? setup.function + "_call" : "_files");
    }
    std::string call;
    placeholder_values values = zsh_call(setup, calls_any(options) || calls_any(positions), call);
    values.insert(values.end(), {{"PROGRAM", program}, {"SPECS", specs}});
    os << filled(detail::zsh_completion_template(), values);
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
        case value_kind::call:
            return takes + " -a " + fish_quoted("(" + option.call + ")");
        case value_kind::none:
            break;
    }
    return std::string();
}

// fish_exclusion: the condition that offers `option` only while none of the options it
// excludes is on the line; empty when it excludes none.
std::string fish_exclusion(const completed_option& option) {
    if (option.excluded.empty()) {
        return std::string();
    }
    std::string seen = "not __fish_seen_argument";
    for (const std::string& name : option.excluded) {
        seen += name.size() == 2 ? " -s " + fish_quoted(name.substr(1))
                                 : " -l " + fish_quoted(name.substr(2));
    }
    return seen;
}

// fish_option_line: the complete command of one option, which applies where `condition` holds
// when one is given, and while none of the options it excludes is on the line.
std::string fish_option_line(const std::string& program, const completed_option& option,
                             const std::string& condition = {}) {
    std::string line = "complete -c " + program;
    if (!condition.empty()) {
        line += " -n " + fish_quoted(condition);
    }
    if (!option.short_name.empty()) {
        line += " -s " + fish_quoted(option.short_name.substr(1));
    }
    if (!option.long_name.empty()) {
        line += " -l " + fish_quoted(option.long_name);
    }
    line += fish_value(option);
    const std::string exclusion = fish_exclusion(option);
    if (!exclusion.empty()) {
        line += " -n " + fish_quoted(exclusion);
    }
    if (!option.help.empty()) {
        line += " -d " + fish_quoted(option.help);
    }
    return line + "\n";
}

// fish_call: the function of a fish script that calls the program back; empty unless `calls`.
std::string fish_call(const call_setup& setup, bool calls) {
    if (!calls) {
        return std::string();
    }
    return filled(detail::fish_call_template(), {{"FUNCTION", setup.function},
                                                 {"REQUEST", setup.request},
                                                 {"TIME_LIMIT", setup.time_limit}});
}

// fish_positional_call: the complete command that asks the program for the positional
// arguments where `condition` holds (as well as where the word typed is no option).
std::string fish_positional_call(const std::string& program, const call_setup& setup,
                                 const std::string& condition) {
    return "complete -c " + program + " -n " +
           fish_quoted(condition + "not string match -q -- '-*' (commandline -ct)") + " -a " +
           fish_quoted("(" + setup.function + "_call)") + "\n";
}

void write_fish(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options,
                const std::vector<completed_position>& positions, const call_setup& setup) {
    const bool positional_call = calls_any(positions);
    std::string no_files;
    if (positions.empty()) {
        no_files = "# No positional arguments: no file names but for the values that are files.\n";
        no_files += "complete -c " + program + " -f\n";
    } else if (positional_call) {
        no_files = "# The positional arguments are what the program answers.\n";
        no_files += "complete -c " + program + " -f\n";
        no_files += fish_positional_call(program, setup, "");
    }
    std::string lines;
    for (const completed_option& option : options) {
        lines += fish_option_line(program, option);
    }
    const std::string call = fish_call(setup, positional_call || calls_any(options));
    os << filled(
        detail::fish_completion_template(),
        {{"PROGRAM", program}, {"NO_FILES", no_files}, {"OPTIONS", lines}, {"CALL", call}});
}

// ---- a tree of commands ----------------------------------------------------------------------

// completed_command: a command as the level above it names it.
struct completed_command {
    std::string name;
    std::vector<std::string> aliases;
    std::string summary;
    bool hidden = false;
    // The number of its level.
    std::size_t level = 0;
};

constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

// completed_level: one command of the tree. The levels are numbered in preorder from 0 for the
// root, so that the levels below one follow it, up to its `end`. Hidden commands are levels
// too: not offered, but completed as any other once the user named them.
struct completed_level {
    std::size_t parent = no_parent;
    std::size_t end = 0;
    std::vector<completed_option> own;
    std::vector<completed_option> globals;
    std::vector<completed_command> commands;
    std::vector<completed_position> positions;
    // accepted: what the level accepts: its own options, then the global options of it and of
    // each command above it, the nearest first.
    std::vector<completed_option> accepted;
};

void add_levels(std::vector<completed_level>& levels, const command& declared, std::size_t parent,
                const std::string& call) {
    const std::size_t index = levels.size();
    levels.emplace_back();
    levels[index].parent = parent;
    levels[index].own = completed_options(declared.options(), call);
    levels[index].globals = completed_options(declared.global_options(), call);
    levels[index].positions =
        completed_positions(&declared.positional(), declared.options(), &declared);
    levels[index].accepted = levels[index].own;
    for (std::size_t at = index; at != no_parent; at = levels[at].parent) {
        levels[index].accepted.insert(levels[index].accepted.end(), levels[at].globals.begin(),
                                      levels[at].globals.end());
    }
    for (const std::shared_ptr<command>& child : declared.commands()) {
        levels[index].commands.push_back({child->name(), child->aliases(),
                                          detail::first_help_line(child->summary()),
                                          child->is_hidden(), levels.size()});
        add_levels(levels, *child, index, call);
    }
    levels[index].end = levels.size();
}

std::vector<completed_level> completed_levels(const command& root, const std::string& call) {
    std::vector<completed_level> levels;
    add_levels(levels, root, no_parent, call);
    return levels;
}

// level_key: what the entries of the level numbered `index` begin with in a script's tables.
std::string level_key(std::size_t index) {
    return std::to_string(index) + " ";
}

// command_cases: the branches of the function of bash or zsh that finds the command a word
// selects: for each command, its name and aliases after the key of the level above it; the
// branch sets `variable` to the command's level.
std::string command_cases(const std::vector<completed_level>& levels, const char* variable) {
    std::string cases;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (const completed_command& child : levels[i].commands) {
            cases += "        " + single_quoted(level_key(i) + child.name);
            for (const std::string& alias : child.aliases) {
                cases += "|" + single_quoted(level_key(i) + alias);
            }
            cases += ") " + std::string(variable) + "=" + std::to_string(child.level) + " ;;\n";
        }
    }
    return cases;
}

// option_cases: the branches of the function of bash or zsh that tells what an option takes at
// a level.
std::string option_cases(const std::vector<completed_level>& levels) {
    std::string cases;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        cases += bash_option_cases(levels[i].accepted, level_key(i));
    }
    return cases;
}

void write_bash_tree(std::ostream& os, const std::string& program,
                     const std::vector<completed_level>& levels, const call_setup& setup) {
    const std::string& function = setup.function;
    std::string level_cases;
    std::string call_levels;
    bool calls = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const bool positional_call = calls_any(levels[i].positions);
        calls = calls || positional_call || calls_any(levels[i].accepted);
        if (positional_call) {
            call_levels += (call_levels.empty() ? "" : "|") + std::to_string(i);
        }
        std::string commands;
        for (const completed_command& child : levels[i].commands) {
            if (!child.hidden) {
                commands += (commands.empty() ? "" : " ") + single_quoted(child.name);
            }
        }
        level_cases +=
            "        " + std::to_string(i) + ") names=(" + bash_names(levels[i].accepted) +
            ") commands=(" + commands +
            ") positional=" + (positional_call || levels[i].positions.empty() ? "0" : "1") +
            " ;;\n";
    }
    os << filled(detail::bash_commands_completion_template(),
                 {{"PROGRAM", program},
                  {"FUNCTION", function},
                  {"OPTION_CASES", option_cases(levels)},
                  {"LEVELS", level_cases},
                  {"COMMANDS", command_cases(levels, "level")},
                  {"QUOTING", bash_quoting(setup, calls, call_levels)},
                  {"POSITIONAL_CALL",
                   call_levels.empty() ? "" : "    " + function + "_positional \"$level\"\n"}});
}

// zsh_level_specs: the _arguments specifications of a level, each on a line of its own after a
// backslash. Where the level has commands below it, each positional argument may name one as
// well, and so may any argument after the positions.
std::string zsh_level_specs(const completed_level& level, const std::string& function) {
    std::string specs;
    for (const completed_option& option : level.accepted) {
        specs += zsh_option_specs(option);
    }
    const std::string commands = function + "_commands";
    const bool named = !level.commands.empty();
    for (std::size_t i = 0; i < level.positions.size(); ++i) {
        std::string action = named ? commands + " " : std::string();
        action += level.positions[i].call ? function + "_call" : "_files";
        specs += zsh_position_spec(i, level.positions[i], action);
    }
    if (named && (level.positions.empty() || !level.positions.back().unlimited)) {
        specs += " \\\n        " + single_quoted("*:command:" + commands);
    }
    return specs;
}

void write_zsh_tree(std::ostream& os, const std::string& program,
                    const std::vector<completed_level>& levels, const call_setup& setup) {
    const std::string& function = setup.function;
    std::string level_cases;
    bool calls = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        calls = calls || calls_any(levels[i].positions) || calls_any(levels[i].accepted);
        std::string commands;
        for (const completed_command& child : levels[i].commands) {
            if (!child.hidden) {
                commands += (commands.empty() ? "" : " ") +
                            single_quoted(zsh_message(child.name) +
                                          (child.summary.empty() ? "" : ":" + child.summary));
            }
        }
        level_cases += "        " + std::to_string(i) + ") argot_specs=(" +
                       zsh_level_specs(levels[i], function) + ")\n            argot_commands=(" +
                       commands + ") ;;\n";
    }
    std::string call;
    placeholder_values values = zsh_call(setup, calls, call);
    const std::string cases = option_cases(levels);
    const std::string commands = command_cases(levels, "argot_level");
    values.insert(values.end(), {{"PROGRAM", program},
                                 {"FUNCTION", function},
                                 {"OPTION_CASES", cases},
                                 {"LEVELS", level_cases},
                                 {"COMMANDS", commands}});
    os << filled(detail::zsh_commands_completion_template(), values);
}

// fish_tables: the words of the fish script's tables, each after a blank: the options that take
// a value at a level, those whose value may be the next word, the names and aliases of the
// commands below a level and the level of each, and the levels with positional arguments.
struct fish_tables {
    std::string values;
    std::string next;
    std::string command_names;
    std::string command_levels;
    std::string positional_levels;
};

fish_tables fish_tables_of(const std::vector<completed_level>& levels) {
    fish_tables tables;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (const completed_option& option : levels[i].accepted) {
            if (option.kind == value_kind::none) {
                continue;
            }
            for (const std::string& name :
                 {option.long_name.empty() ? std::string() : "--" + option.long_name,
                  option.short_name}) {
                if (!name.empty()) {
                    tables.values += " " + fish_quoted(level_key(i) + name);
                    tables.next +=
                        option.adjacent_only ? "" : " " + fish_quoted(level_key(i) + name);
                }
            }
        }
        for (const completed_command& child : levels[i].commands) {
            tables.command_names += " " + fish_quoted(level_key(i) + child.name);
            tables.command_levels += " " + std::to_string(child.level);
            for (const std::string& alias : child.aliases) {
                tables.command_names += " " + fish_quoted(level_key(i) + alias);
                tables.command_levels += " " + std::to_string(child.level);
            }
        }
        // The positional arguments that the program answers are no file names.
        if (!levels[i].positions.empty() && !calls_any(levels[i].positions)) {
            tables.positional_levels += " " + std::to_string(i);
        }
    }
    return tables;
}

// fish_level_lines: the complete commands of the level numbered `index`: its commands, offered
// where they may be named, its own options there, and its global options there and below.
std::string fish_level_lines(const std::string& program, const std::string& function,
                             const std::vector<completed_level>& levels, std::size_t index) {
    const completed_level& level = levels[index];
    std::string lines;
    for (const completed_command& child : level.commands) {
        if (child.hidden) {
            continue;
        }
        lines += "complete -c " + program + " -n " +
                 fish_quoted(function + "_commands " + std::to_string(index)) + " -a " +
                 fish_quoted(backslashed(child.name));
        lines += child.summary.empty() ? "\n" : " -d " + fish_quoted(child.summary) + "\n";
    }
    const std::string here = function + "_at " + std::to_string(index);
    for (const completed_option& option : level.own) {
        lines += fish_option_line(program, option, here);
    }
    std::string below = here;
    for (std::size_t i = index + 1; i < level.end; ++i) {
        below += " " + std::to_string(i);
    }
    for (const completed_option& option : level.globals) {
        lines += fish_option_line(program, option, below);
    }
    return lines;
}

void write_fish_tree(std::ostream& os, const std::string& program,
                     const std::vector<completed_level>& levels, const call_setup& setup) {
    const std::string& function = setup.function;
    const fish_tables tables = fish_tables_of(levels);
    std::string lines;
    bool calls = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        lines += fish_level_lines(program, function, levels, i);
        if (calls_any(levels[i].positions)) {
            lines += fish_positional_call(program, setup,
                                          function + "_at " + std::to_string(i) + "; and ");
            calls = true;
        }
        calls = calls || calls_any(levels[i].accepted);
    }
    const std::string call = fish_call(setup, calls);
    os << filled(detail::fish_commands_completion_template(),
                 {{"PROGRAM", program},
                  {"FUNCTION", function},
                  {"VALUES", tables.values},
                  {"NEXT", tables.next},
                  {"COMMAND_NAMES", tables.command_names},
                  {"COMMAND_LEVELS", tables.command_levels},
                  {"POSITIONAL_LEVELS", tables.positional_levels},
                  {"LINES", lines},
                  {"CALL", call}});
}

}  // namespace

void write_completion(std::ostream& os, shell s, const std::string& program,
                      const options_description& desc,
                      const positional_options_description* positional) {
    write_completion(os, s, program, desc, positional, completion_options());
}

void write_completion(std::ostream& os, shell s, const std::string& program,
                      const options_description& desc,
                      const positional_options_description* positional,
                      const completion_options& options) {
    check_program(program);
    const call_setup setup = call_setup_of(program, options);
    const std::vector<completed_option> completed =
        completed_options(desc, setup.function + "_call");
    const std::vector<completed_position> positions = completed_positions(positional, desc);
    switch (s) {
        case shell::bash:
            write_bash(os, program, completed, positions, setup);
            break;
        case shell::zsh:
            write_zsh(os, program, completed, positions, setup);
            break;
        case shell::fish:
            write_fish(os, program, completed, positions, setup);
            break;
    }
}

void write_completion(std::ostream& os, shell s, const command& root) {
    write_completion(os, s, root, completion_options());
}

void write_completion(std::ostream& os, shell s, const command& root,
                      const completion_options& options) {
    check_program(root.name());
    const call_setup setup = call_setup_of(root.name(), options);
    const std::vector<completed_level> levels = completed_levels(root, setup.function + "_call");
    switch (s) {
        case shell::bash:
            write_bash_tree(os, root.name(), levels, setup);
            break;
        case shell::zsh:
            write_zsh_tree(os, root.name(), levels, setup);
            break;
        case shell::fish:
            write_fish_tree(os, root.name(), levels, setup);
            break;
    }
}

}  // namespace quill::argot
