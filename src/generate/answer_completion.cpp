#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/variables_map.hpp>

#include "generate/generate_support.hpp"
#include "text/display_width.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

// What the scripts read: the answer lies between these lines, so that a script can tell it from
// text that a completer printed to standard output, or from an answer cut short.
constexpr std::string_view answer_header = ":argot-completion";
constexpr std::string_view answer_end = ":argot-end";

// The declarations a request is answered from: a tree of commands, or one description with
// its positions.
struct declarations {
    const command* root = nullptr;
    const options_description* desc = nullptr;
    const positional_options_description* positional = nullptr;
};

// request_words: WORDS and CURRENT of a well-formed request.
struct request_words {
    std::vector<std::string> words;
    std::size_t current = 0;
};

bool read_index(std::string_view text, std::size_t& index) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, index);
    return !text.empty() && error == std::errc() && stop == end;
}

// read_request: the words of the request after REQUEST; false where it is malformed.
bool read_request(int argc, const char* const argv[], request_words& request) {
    if (argc < 5 || argv[2] == nullptr || argv[3] == nullptr || argv[4] == nullptr) {
        return false;
    }
    const std::string_view shell = argv[2];
    if ((shell != "bash" && shell != "zsh" && shell != "fish") ||
        !read_index(argv[3], request.current) || std::string_view(argv[4]) != "--") {
        return false;
    }
    for (int i = 5; i < argc; ++i) {
        if (argv[i] == nullptr || !detail::is_valid_utf8(argv[i])) {
            return false;
        }
        request.words.emplace_back(argv[i]);
    }
    return request.current < request.words.size();
}

// completion_level: where the words typed so far lead: the command (null for one description),
// the options accepted there and its positions.
struct completion_level {
    const command* at = nullptr;
    std::vector<detail::declared_option> accepted;
    const positional_options_description* positional = nullptr;
};

void add_accepted(completion_level& level, const options_description& desc) {
    for (const auto& option : desc.options()) {
        detail::declared_option d = detail::declared(*option);
        if (!d.wildcard) {
            level.accepted.push_back(std::move(d));
        }
    }
}

completion_level level_of(const command& at) {
    completion_level level;
    level.at = &at;
    add_accepted(level, at.options());
    for (const command* above = &at; above != nullptr; above = above->parent()) {
        add_accepted(level, above->global_options());
    }
    level.positional = &at.positional();
    return level;
}

completion_level first_level(const declarations& declared) {
    if (declared.root != nullptr) {
        return level_of(*declared.root);
    }
    completion_level level;
    add_accepted(level, *declared.desc);
    level.positional = declared.positional;
    return level;
}

// named: the option accepted at `level` that `name` ("--name", "-x") names exactly, or null.
const detail::declared_option* named(const completion_level& level, std::string_view name) {
    for (const detail::declared_option& d : level.accepted) {
        if ((!d.long_name.empty() && name.size() == d.long_name.size() + 2 &&
             name.substr(0, 2) == "--" && name.substr(2) == d.long_name) ||
            (!d.short_name.empty() && name == d.short_name)) {
            return &d;
        }
    }
    return nullptr;
}

// word_scan: the words before the current one, read as the parser reads them.
struct word_scan {
    completion_level level;
    // expecting: the option whose value the next word is.
    const detail::declared_option* expecting = nullptr;
    bool dashdash = false;
    // positions: the positional arguments of the level so far.
    unsigned positions = 0;
};

bool takes_next(const detail::declared_option* option) {
    return option != nullptr && option->takes_value && !option->adjacent_only;
}

void read_word(word_scan& scan, const std::string& word) {
    if (scan.expecting != nullptr) {
        scan.expecting = nullptr;
        return;
    }
    // After "--" every word is a positional argument, and none names a command.
    const bool option = !scan.dashdash && word.size() > 1 && word.front() == '-';
    const command* child = option || scan.dashdash || scan.level.at == nullptr
                               ? nullptr
                               : scan.level.at->find_command(word);
    if (option && word == "--") {
        scan.dashdash = true;
    } else if (option && word[1] == '-') {
        const detail::declared_option* named_option = named(scan.level, word);
        scan.expecting = takes_next(named_option) ? named_option : nullptr;
    } else if (option) {
        // A group of short names ends at the first one that takes a value.
        for (std::size_t j = 1; j < word.size(); ++j) {
            const detail::declared_option* short_option =
                named(scan.level, std::string{'-', word[j]});
            if (short_option != nullptr && short_option->takes_value) {
                scan.expecting =
                    j + 1 == word.size() && takes_next(short_option) ? short_option : nullptr;
                break;
            }
        }
    } else if (child != nullptr) {
        scan.level = level_of(*child);
        scan.positions = 0;
    } else {
        ++scan.positions;
    }
}

// completion_target: what the current word is: the value of `option`, or the positional
// argument numbered `position` of the level; and how many words from the first are parsed for
// completion_request::values.
struct completion_target {
    const detail::declared_option* option = nullptr;
    bool positional = false;
    unsigned position = 0;
    std::string prefix;
    std::size_t parsed_words = 0;
};

completion_target target_of(const word_scan& scan, const request_words& request) {
    completion_target target;
    const std::string& word = request.words[request.current];
    target.parsed_words = request.current;
    if (scan.expecting != nullptr) {
        // The option waits for the value: parsed without it, it would be an error.
        target.option = scan.expecting;
        target.prefix = word;
        target.parsed_words = request.current - 1;
    } else if (!scan.dashdash && word.size() > 1 && word.front() == '-') {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            target.option = named(scan.level, std::string_view(word).substr(0, equals));
            target.prefix = word.substr(equals + 1);
        }
    } else {
        target.positional = true;
        target.position = scan.positions;
        target.prefix = word;
    }
    return target;
}

// completion_source: where the candidates of the target come from: a completer, choices, or
// the file or directory names that the shell completes.
struct completion_source {
    completer_function completer;
    std::vector<std::string> choices;
    std::string_view directive;
};

completion_source source_of_value(const detail::declared_option& option) {
    completion_source source;
    if (!option.takes_value) {
        return source;
    }
    if (option.facts.completer) {
        source.completer = option.facts.completer;
        return source;
    }
    switch (detail::static_completion_of(option)) {
        case detail::static_completion::offered:
            source.choices = option.facts.choices;
            break;
        case detail::static_completion::directories:
            source.directive = "dirs";
            break;
        case detail::static_completion::files:
            source.directive = "files";
            break;
    }
    return source;
}

completion_source source_of(const completion_level& level, const completion_target& target,
                            const declarations& declared) {
    if (target.option != nullptr) {
        return source_of_value(*target.option);
    }
    const positional_options_description* positional = level.positional;
    if (!target.positional || positional == nullptr ||
        target.position >= positional->max_total_count()) {
        return {};
    }
    const std::string& name = positional->name_for_position(target.position);
    if (level.at != nullptr) {
        if (const completer_function* completer = level.at->positional_completer(name)) {
            completion_source source;
            source.completer = *completer;
            return source;
        }
    }
    const options_description& own = level.at != nullptr ? level.at->options() : *declared.desc;
    if (const option_description* option = own.find_nothrow(name, false)) {
        return source_of_value(detail::declared(*option));
    }
    completion_source source;
    source.directive = "files";
    return source;
}

// drop_unregistered: `records` without the options that no declaration names, which store()
// would refuse: a word the user mistyped leaves the others their values.
void drop_unregistered(parsed_options& records) {
    std::vector<option>& options = records.options;
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [](const option& record) { return record.unregistered; }),
                  options.end());
}

// values_before: the first `count` words parsed and stored; an empty map where they do not
// parse.
variables_map values_before(const request_words& request, std::size_t count,
                            const declarations& declared) {
    variables_map values;
    const std::vector<std::string> words(
        request.words.begin(), request.words.begin() + static_cast<std::ptrdiff_t>(count));
    try {
        command_line_parser parser(words);
        parser.allow_unregistered();
        if (declared.root != nullptr) {
            parsed_commands parsed = parser.commands(*declared.root).run_commands();
            for (parsed_options& level : parsed.levels) {
                drop_unregistered(level);
            }
            store(parsed, values);
        } else {
            parser.options(*declared.desc);
            if (declared.positional != nullptr) {
                parser.positional(*declared.positional);
            }
            parsed_options parsed = parser.run();
            drop_unregistered(parsed);
            store(parsed, values);
        }
    } catch (...) {
        values = variables_map();
    }
    return values;
}

// one_line: `text` up to its first line break, each tab a blank.
std::string one_line(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    for (char& c : line) {
        if (c == '\t') {
            c = ' ';
        }
    }
    return line;
}

std::string answer_text(const std::vector<completion_item>& items, std::string_view directive) {
    std::string text(answer_header);
    text += '\n';
    for (const completion_item& item : items) {
        if (item.value.empty() ||
            item.value.find_first_of(std::string_view("\n\r\t\0", 4)) != std::string::npos) {
            continue;
        }
        const std::string description = one_line(item.description);
        text += item.value;
        text += description.empty() ? "" : "\t" + description;
        text += '\n';
    }
    text += answer_end;
    if (!directive.empty()) {
        text += ' ';
        text += directive;
    }
    return text + "\n";
}

// candidates: the answer to a well-formed request. A completer that throws gives none.
std::string candidates(const request_words& request, const declarations& declared) {
    word_scan scan;
    scan.level = first_level(declared);
    for (std::size_t i = 0; i < request.current; ++i) {
        read_word(scan, request.words[i]);
    }
    const completion_target target = target_of(scan, request);
    const completion_source source = source_of(scan.level, target, declared);
    std::vector<completion_item> items;
    for (const std::string& choice : source.choices) {
        items.push_back({choice, std::string()});
    }
    if (source.completer) {
        try {
            const variables_map values = values_before(request, target.parsed_words, declared);
            const completion_request asked{target.prefix, request.words, request.current, &values};
            items = source.completer(asked);
        } catch (...) {
            items.clear();
        }
    }
    return answer_text(items, source.directive);
}

bool answer(int argc, const char* const argv[], const declarations& declared, std::ostream& out,
            const completion_options& options) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || options.request != argv[1]) {
        return false;
    }
    request_words request;
    const std::string text = read_request(argc, argv, request)
                                 ? candidates(request, declared)
                                 : answer_text({}, std::string_view());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return true;
}

}  // namespace

bool answer_completion(int argc, const char* const argv[], const command& root, std::ostream& out,
                       const completion_options& options) {
    declarations declared;
    declared.root = &root;
    return answer(argc, argv, declared, out, options);
}

bool answer_completion(int argc, const char* const argv[], const options_description& desc,
                       const positional_options_description* positional, std::ostream& out,
                       const completion_options& options) {
    declarations declared;
    declared.desc = &desc;
    declared.positional = positional;
    return answer(argc, argv, declared, out, options);
}

}  // namespace quill::argot
