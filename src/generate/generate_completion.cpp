#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "generate/generate_support.hpp"

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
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

std::vector<completed_option> completed_options(const options_description& desc) {
    std::vector<completed_option> options;
    for (const auto& option : desc.options()) {
        const detail::declared_option d = detail::declared(*option);
        if (d.wildcard || (d.long_name.empty() && d.short_name.empty())) {
            continue;
        }
        completed_option c;
        c.long_name = d.long_name;
        c.short_name = d.short_name;
        c.help = detail::first_line(option->description());
        c.placeholder = d.facts.placeholder.empty() ? "arg" : d.facts.placeholder;
        c.kind = kind_of(d);
        c.choices = d.facts.choices;
        c.value_optional = d.value_optional;
        c.adjacent_only = d.adjacent_only;
        options.push_back(std::move(c));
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

void write_bash(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options, bool positional) {
    const std::string function = "_argot_" + identifier(program);
    os << "# bash completion for " << program
       << ", generated by argot from its option declarations.\n"
          "# Source it, or install it as completions/"
       << program << " of bash-completion.\n\n";

    os << "# " << function
       << "_option NAME: what the option NAME takes: sets kind to \"\" (no value), \"file\",\n"
          "# \"dir\" or \"choice\" (the choices in choices), and next to 1 when the value may be "
          "the\n# next word.\n"
       << function << "_option()\n{\n    kind= next=0 choices=()\n    case $1 in\n";
    for (const completed_option& option : options) {
        if (option.kind == value_kind::none) {
            continue;
        }
        os << "        ";
        if (!option.long_name.empty()) {
            os << single_quoted("--" + option.long_name);
        }
        if (!option.short_name.empty()) {
            os << (option.long_name.empty() ? "" : "|") << single_quoted(option.short_name);
        }
        os << ") kind=" << kind_word(option.kind) << " next=" << (option.adjacent_only ? 0 : 1);
        if (option.kind == value_kind::choices) {
            os << " choices=(";
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                os << (i == 0 ? "" : " ") << single_quoted(option.choices[i]);
            }
            os << ")";
        }
        os << " ;;\n";
    }
    os << "    esac\n}\n\n";

    os << "# " << function
       << "_value PREFIX TEXT: adds the values of kind that begin with TEXT, each after PREFIX.\n"
       << function
       << "_value()\n"
          "{\n"
          "    local item\n"
          "    local -a found\n"
          "    case $kind in\n"
          "        choice)\n"
          "            for item in \"${choices[@]}\"; do\n"
          "                [[ $item == \"$2\"* ]] && COMPREPLY+=(\"$1$item\")\n"
          "            done ;;\n"
          "        dir | file)\n"
          "            compopt -o filenames 2>/dev/null\n"
          "            if [[ $kind == dir ]]; then\n"
          "                mapfile -t found < <(compgen -d -- \"$2\")\n"
          "            else\n"
          "                mapfile -t found < <(compgen -f -- \"$2\")\n"
          "            fi\n"
          "            for item in \"${found[@]}\"; do\n"
          "                COMPREPLY+=(\"$1$item\")\n"
          "            done ;;\n"
          "    esac\n"
          "}\n\n";

    os << function << "()\n{\n    local -a names=(";
    bool first = true;
    for (const completed_option& option : options) {
        for (const std::string& name :
             {option.long_name.empty() ? std::string() : "--" + option.long_name,
              option.short_name}) {
            if (!name.empty()) {
                os << (first ? "" : " ") << single_quoted(name);
                first = false;
            }
        }
    }
    os << ")\n"
          "    local -a words=()\n"
          "    local kind next choices word cur expecting= item\n"
          "    local -i i j split=-1 dashdash=0 positional="
       << (positional ? 1 : 0)
       << "\n"
          "    COMPREPLY=()\n"
          "    # bash splits \"--name=value\" at the \"=\"; here it is one word again.\n"
          "    for ((i = 1; i <= COMP_CWORD; i++)); do\n"
          "        word=${COMP_WORDS[i]}\n"
          "        if [[ $word == = && ${#words[@]} -gt 0 && ${words[-1]} == -* &&\n"
          "            ${words[-1]} != *=* ]]; then\n"
          "            words[-1]+==\n"
          "            split=i\n"
          "        elif ((split >= 0 && split == i - 1)); then\n"
          "            words[-1]+=$word\n"
          "        else\n"
          "            words+=(\"$word\")\n"
          "        fi\n"
          "    done\n"
          "    cur=${words[-1]}\n"
          "    # The words before the current one: where \"--\" ends the options, and whether "
          "the\n"
          "    # last of them is an option that waits for its value.\n"
          "    for ((i = 0; i < ${#words[@]} - 1; i++)); do\n"
          "        word=${words[i]}\n"
          "        if [[ -n $expecting ]]; then\n"
          "            expecting=\n"
          "            continue\n"
          "        fi\n"
          "        ((dashdash)) && continue\n"
          "        case $word in\n"
          "            --) dashdash=1 ;;\n"
          "            --*=*) ;;\n"
          "            --?*)\n"
          "                "
       << function
       << "_option \"$word\"\n"
          "                [[ -n $kind ]] && ((next)) && expecting=$word ;;\n"
          "            -?*)\n"
          "                # A group of short names ends at the first one that takes a value.\n"
          "                for ((j = 1; j < ${#word}; j++)); do\n"
          "                    "
       << function
       << "_option \"-${word:j:1}\"\n"
          "                    if [[ -n $kind ]]; then\n"
          "                        ((j == ${#word} - 1 && next)) && expecting=-${word:j:1}\n"
          "                        break\n"
          "                    fi\n"
          "                done ;;\n"
          "        esac\n"
          "    done\n"
          "    if [[ -n $expecting ]]; then\n"
          "        "
       << function << "_option \"$expecting\"\n        " << function
       << "_value '' \"$cur\"\n"
          "        return 0\n"
          "    fi\n"
          "    if ((!dashdash)); then\n"
          "        if [[ $cur == -*=* ]]; then\n"
          "            "
       << function
       << "_option \"${cur%%=*}\"\n"
          "            # After a split \"=\", bash replaces only the text that follows it.\n"
          "            if ((split >= COMP_CWORD - 1)); then\n"
          "                "
       << function
       << "_value '' \"${cur#*=}\"\n"
          "            else\n"
          "                "
       << function
       << "_value \"${cur%%=*}=\" \"${cur#*=}\"\n"
          "            fi\n"
          "            return 0\n"
          "        fi\n"
          "        if [[ $cur == -* ]]; then\n"
          "            for item in \"${names[@]}\"; do\n"
          "                [[ $item == \"$cur\"* ]] && COMPREPLY+=(\"$item\")\n"
          "            done\n"
          "        fi\n"
          "    fi\n"
          "    if ((positional)); then\n"
          "        kind=file\n"
          "        "
       << function
       << "_value '' \"$cur\"\n"
          "    fi\n"
          "    return 0\n"
          "}\n\n"
          "complete -F "
       << function << " " << program << "\n";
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

void write_zsh(std::ostream& os, const std::string& program,
               const std::vector<completed_option>& options,
               const std::vector<detail::position_name>& positions) {
    const std::string function = "_" + program;
    os << "#compdef " << program << "\n# zsh completion for " << program
       << ", generated by argot from its option declarations.\n"
          "# Put it on fpath as "
       << function << " before compinit runs, or source it after compinit.\n\n"
       << function << "() {\n    _arguments -s -S";
    for (const completed_option& option : options) {
        std::string value;
        if (option.kind != value_kind::none) {
            value = (option.value_optional ? "::" : ":") + zsh_message(option.placeholder) + ":" +
                    zsh_action(option.kind, option.choices);
        }
        const std::string explanation = zsh_explanation(option.help);
        if (!option.short_name.empty()) {
            std::string name = backslashed(option.short_name);
            if (option.kind != value_kind::none) {
                name += option.adjacent_only ? "-" : "+";
            }
            name += explanation;
            name += value;
            os << " \\\n        " << single_quoted(name);
        }
        if (!option.long_name.empty()) {
            std::string name = "--" + backslashed(option.long_name);
            if (option.kind != value_kind::none) {
                name += option.adjacent_only ? "=-" : "=";
            }
            name += explanation;
            name += value;
            os << " \\\n        " << single_quoted(name);
        }
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::string spec = positions[i].unlimited ? "*" : std::to_string(i + 1);
        spec += ":";
        spec += zsh_message(detail::ascii_upper(positions[i].name));
        spec += ":_files";
        os << " \\\n        " << single_quoted(spec);
    }
    os << "\n}\n\n"
          "# Autoloaded from fpath, the file is the body of "
       << function << "; sourced, it registers it.\n"
       << "if [[ $funcstack[1] == " << function << " ]]; then\n    " << function
       << " \"$@\"\nelse\n    compdef " << function << " " << program << "\nfi\n";
}

void write_fish(std::ostream& os, const std::string& program,
                const std::vector<completed_option>& options, bool positional) {
    os << "# fish completion for " << program
       << ", generated by argot from its option declarations.\n"
          "# Source it, or install it as completions/"
       << program << ".fish.\n\n"
       << "complete -c " << program << " -e\n";
    if (!positional) {
        os << "# No positional arguments: no file names but for the values that are files.\n"
           << "complete -c " << program << " -f\n";
    }
    for (const completed_option& option : options) {
        os << "complete -c " << program;
        if (!option.short_name.empty()) {
            os << " -s " << fish_quoted(option.short_name.substr(1));
        }
        if (!option.long_name.empty()) {
            os << " -l " << fish_quoted(option.long_name);
        }
        // fish knows no value that may be left out: such a value is offered only after "=".
        const char* takes = option.value_optional ? " -f" : " -x";
        switch (option.kind) {
            case value_kind::files:
                os << (option.value_optional ? " -F" : " -r -F");
                break;
            case value_kind::directories:
                // The token of "--name=DIR" holds the option too, which the directories
                // do not begin with.
                os << takes << " -a "
                   << fish_quoted("(__fish_complete_directories (string replace -- " +
                                  fish_quoted("--" + option.long_name + "=") +
                                  " '' (commandline -ct)))");
                break;
            case value_kind::choices: {
                std::string choices;
                for (std::size_t i = 0; i < option.choices.size(); ++i) {
                    choices += (i == 0 ? "" : " ") + backslashed(option.choices[i]);
                }
                os << takes << " -a " << fish_quoted(choices);
                break;
            }
            case value_kind::none:
                break;
        }
        if (!option.help.empty()) {
            os << " -d " << fish_quoted(option.help);
        }
        os << "\n";
    }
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
