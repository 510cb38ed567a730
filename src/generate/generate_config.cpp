#include <quill/argot/detail/config_file.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/variables_map.hpp>

#include "model/model_access.hpp"
#include "text/display_width.hpp"
#include "text/escape.hpp"
#include "text/help_lines.hpp"
#include "text/origin_words.hpp"

#include <algorithm>
#include <any>
#include <cstddef>
#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

// stored_entry: one value of the map and the option that declares its name.
struct stored_entry {
    std::size_t order = 0;
    const std::string* key = nullptr;
    const variable_value* value = nullptr;
    const option_description* option = nullptr;
    // Why the name cannot be matched to one option; empty when it can.
    std::string trouble;
};

// stored_entries: the non-empty values of `vm`, each with its option, in the declaration order
// of the options and, for a wildcard's names, in key order. Names that no single option
// declares come last, with their trouble.
std::vector<stored_entry> stored_entries(const variables_map& vm, const options_description& desc) {
    std::map<const option_description*, std::size_t> order;
    for (const auto& option : desc.options()) {
        order.emplace(option.get(), order.size());
    }
    std::vector<stored_entry> entries;
    for (const auto& [key, value] : vm) {
        if (value.empty()) {
            continue;
        }
        stored_entry entry;
        entry.key = &key;
        entry.value = &value;
        entry.order = order.size();
        try {
            entry.option = desc.find_nothrow(key, false);
            if (entry.option == nullptr) {
                entry.trouble = "no option of the description declares it";
            } else {
                entry.order = order.at(entry.option);
            }
        } catch (const ambiguous_option&) {
            entry.trouble = "more than one option of the description matches it";
        }
        entries.push_back(std::move(entry));
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const stored_entry& a, const stored_entry& b) { return a.order < b.order; });
    return entries;
}

// help_comment: the help text of `option` as comment lines.
std::string help_comment(const option_description& option) {
    std::string comment;
    const std::string& help = option.description();
    if (help.empty()) {
        return comment;
    }
    for (const std::string& line : detail::help_lines(help)) {
        comment += line.empty() ? "#\n" : "# " + line + "\n";
    }
    return comment;
}

// reads_back: whether the configuration reader, admitting the option named `allowed` as
// parse_config_file would, makes of the line `name = token` under the header of `section`
// (none when empty) exactly one record `key` with the value `token`.
bool reads_back(const std::string& section, const std::string& name, const std::string& token,
                const std::string& key, const std::string& allowed) {
    std::string text;
    if (!section.empty()) {
        text = "[" + section + "]\n";
    }
    text += name + " = " + token + "\n";
    std::istringstream is(text);
    try {
        detail::basic_config_file_iterator<char> records(is, {allowed});
        const detail::basic_config_file_iterator<char> end;
        if (records == end || records->string_key != key || records->value.size() != 1 ||
            records->value.front() != token) {
            return false;
        }
        ++records;
        return records == end;
    } catch (const error&) {
        return false;
    }
}

// semantic_reads_back: whether `semantic` parses `token` into a value whose text form is
// `text` alone, as store() would parse the line.
bool semantic_reads_back(const value_semantic& semantic, const std::string& token,
                         const std::string& text) {
    std::any value;
    std::vector<std::string> texts;
    try {
        semantic.parse(value, {token}, false);
    } catch (const std::exception&) {
        return false;
    }
    return semantic.value_text(value, texts) && texts.size() == 1 && texts.front() == text;
}

// written_line: one line of the dump, or the comment written instead of it.
struct written_line {
    std::string token;
    // Why the text cannot be written; empty when `token` reads back.
    std::string trouble;
};

// text_trouble: why neither `text` nor `text` in quotes reads back. A line break never does; a
// '#' does only inside the quotes that open the value, which a quote of the text's own may close
// before it.
std::string text_trouble(const std::string& text) {
    if (text.find('\n') != std::string::npos) {
        return "it holds a line break, which ends a line of a configuration file";
    }
    if (text.find('#') != std::string::npos) {
        return "it holds a '#', which starts a comment in a configuration file";
    }
    return "its text does not read back from a configuration file";
}

// placement: where a name goes in the dump: under the header of `section` (none when empty)
// as `name`.
struct placement {
    std::string section;
    std::string name;
};

// written_line_for: the token that reads back as `text` for `key` of the option named
// `allowed` at `place`: the text itself, or the text in double quotes, which validate for
// strings removes and in which a '#' is no comment; the trouble when neither reads back.
written_line written_line_for(const value_semantic& semantic, const placement& place,
                              const std::string& key, const std::string& allowed,
                              const std::string& text) {
    for (const std::string& token : {text, "\"" + text + "\""}) {
        if (reads_back(place.section, place.name, token, key, allowed) &&
            semantic_reads_back(semantic, token, text)) {
            return {token, std::string()};
        }
    }
    return {std::string(), text_trouble(text)};
}

// key_reads_back: whether `key` of the option named `allowed` reads back at `place` with a
// plain value.
bool key_reads_back(const placement& place, const std::string& key, const std::string& allowed) {
    return reads_back(place.section, place.name, "1", key, allowed);
}

// placements: where `key` may go, in the order of preference. A dotted name goes under the
// header of what comes before its last dot, unless the reader would not give it back from
// there; then at the top; then before an earlier dot; then under a header that keeps the dot
// itself. The reader adds a dot only to a header that lacks one, so such a header gives back
// names with empty parts, names that end in a dot and even an empty name; and a header may
// hold what a name at the top may not, such as '='.
std::vector<placement> placements(const std::string& key) {
    std::vector<std::string::size_type> dots;  // from the last to the first
    for (std::string::size_type i = key.size(); i-- > 0;) {
        if (key[i] == '.') {
            dots.push_back(i);
        }
    }
    std::vector<placement> places;
    const auto before = [&key, &places](std::string::size_type dot) {
        if (dot != 0 && dot + 1 != key.size()) {
            places.push_back({key.substr(0, dot), key.substr(dot + 1)});
        }
    };
    if (!dots.empty()) {
        before(dots.front());
    }
    places.push_back({std::string(), key});
    for (std::size_t i = 1; i < dots.size(); ++i) {
        before(dots[i]);
    }
    for (const std::string::size_type dot : dots) {
        places.push_back({key.substr(0, dot + 1), key.substr(dot + 1)});
    }
    return places;
}

// shown: a text of the report as a reader sees it: in double quotes, with C escapes, when it
// is empty, has blanks at either end, holds control characters or quotes, or, in a list,
// commas.
std::string shown(const std::string& text, bool in_list) {
    const bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ' &&
                       std::none_of(text.begin(), text.end(), [in_list](char c) {
                           const auto octet = static_cast<unsigned char>(c);
                           return detail::is_control_octet(octet) || c == '"' || c == '\\' ||
                                  (in_list && c == ',');
                       });
    if (plain) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        const auto octet = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default:
                if (detail::is_control_octet(octet)) {
                    detail::append_hex_escape(quoted, octet);
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

// comment: the comment line "# NAME: text", with a name that holds control characters, which
// could break the line, shown in double quotes with C escapes.
std::string comment(const std::string& name, const std::string& text) {
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        const auto octet = static_cast<unsigned char>(c);
        return detail::is_control_octet(octet);
    });
    return "# " + (plain ? name : shown(name, false)) + ": " + text;
}

// A block: the lines of one option in one section, after its help text.
struct block {
    const option_description* option = nullptr;
    std::vector<std::string> lines;
};

struct section_blocks {
    std::string section;
    std::vector<block> blocks;
};

class dump {
public:
    // dump: the options in `unexplained` get no help text.
    dump(bool include_defaults, std::set<const option_description*> unexplained)
        : m_include_defaults(include_defaults), m_unexplained(std::move(unexplained)) {
        m_sections.push_back({std::string(), {}});
        m_section_index.emplace(std::string(), 0);
    }

    void add(const stored_entry& entry);
    void write(std::ostream& os) const;

private:
    // value_lines: the lines of `texts`, the value of `entry`, when each reads back at
    // `place`; none otherwise.
    std::vector<std::string> value_lines(const stored_entry& entry, const placement& place,
                                         const std::vector<std::string>& texts) const;
    // some_value_lines: the lines of `texts` at `place`, where the key reads back, with
    // comments for the texts that do not.
    std::vector<std::string> some_value_lines(const stored_entry& entry, const placement& place,
                                              const std::vector<std::string>& texts) const;
    void add_values(const stored_entry& entry, const std::vector<std::string>& texts);
    void add_lines(const std::string& section, const option_description* option,
                   std::vector<std::string> lines);
    // commented: whether the value of `entry` is written as a comment.
    bool commented(const stored_entry& entry) const {
        return entry.value->defaulted() && !m_include_defaults;
    }
    // what: "default " for a value written as a comment, "" otherwise.
    std::string what(const stored_entry& entry) const { return commented(entry) ? "default " : ""; }

    bool m_include_defaults;
    std::set<const option_description*> m_unexplained;
    std::vector<section_blocks> m_sections;
    std::map<std::string, std::size_t> m_section_index;
};

void dump::add(const stored_entry& entry) {
    const std::string& key = *entry.key;
    if (!entry.trouble.empty()) {
        add_lines(std::string(), nullptr, {comment(key, "not written: " + entry.trouble)});
        return;
    }
    if (entry.option->long_name().empty()) {
        add_lines(std::string(), entry.option,
                  {comment(key,
                           "not written: an option without a long name cannot be set in a "
                           "configuration file")});
        return;
    }
    std::vector<std::string> texts;
    if (!detail::option_access::semantic(*entry.option).value_text(entry.value->value(), texts)) {
        add_lines(std::string(), entry.option,
                  {comment(key, what(entry) + "not written: its value has no text form")});
        return;
    }
    add_values(entry, texts);
}

// add_values: the lines of `texts` at the first place that reads every one back; or, at the
// first place that reads the key back, those that do and comments for the rest; or a comment
// at the top when no place reads the key back.
void dump::add_values(const stored_entry& entry, const std::vector<std::string>& texts) {
    const std::string& key = *entry.key;
    const std::vector<placement> places = placements(key);
    for (const placement& place : places) {
        std::vector<std::string> lines = value_lines(entry, place, texts);
        if (!lines.empty() || texts.empty()) {
            add_lines(place.section, entry.option, std::move(lines));
            return;
        }
    }
    for (const placement& place : places) {
        if (key_reads_back(place, key, entry.option->long_name())) {
            add_lines(place.section, entry.option, some_value_lines(entry, place, texts));
            return;
        }
    }
    add_lines(
        std::string(), entry.option,
        {comment(key, what(entry) + "not written: its name does not read back from a configuration "
                                    "file")});
}

std::vector<std::string> dump::value_lines(const stored_entry& entry, const placement& place,
                                           const std::vector<std::string>& texts) const {
    const value_semantic& semantic = detail::option_access::semantic(*entry.option);
    std::vector<std::string> lines;
    lines.reserve(texts.size());
    for (const std::string& text : texts) {
        const written_line line =
            written_line_for(semantic, place, *entry.key, entry.option->long_name(), text);
        if (!line.trouble.empty()) {
            return {};
        }
        lines.push_back((commented(entry) ? "# " : "") + place.name + " = " + line.token);
    }
    return lines;
}

std::vector<std::string> dump::some_value_lines(const stored_entry& entry, const placement& place,
                                                const std::vector<std::string>& texts) const {
    const value_semantic& semantic = detail::option_access::semantic(*entry.option);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const written_line line =
            written_line_for(semantic, place, *entry.key, entry.option->long_name(), texts[i]);
        if (line.trouble.empty()) {
            lines.push_back((commented(entry) ? "# " : "") + place.name + " = " + line.token);
        } else if (texts.size() == 1) {
            lines.push_back(comment(place.name, what(entry) + "not written: " + line.trouble));
        } else {
            lines.push_back(comment(place.name, what(entry) + "value " + std::to_string(i + 1) +
                                                    " of " + std::to_string(texts.size()) +
                                                    " not written: " + line.trouble));
        }
    }
    return lines;
}

void dump::add_lines(const std::string& section, const option_description* option,
                     std::vector<std::string> lines) {
    const auto found = m_section_index.emplace(section, m_sections.size());
    if (found.second) {
        m_sections.push_back({section, {}});
    }
    std::vector<block>& blocks = m_sections[found.first->second].blocks;
    if (option != nullptr && !blocks.empty() && blocks.back().option == option) {
        blocks.back().lines.insert(blocks.back().lines.end(), lines.begin(), lines.end());
        return;
    }
    blocks.push_back({option, std::move(lines)});
}

void dump::write(std::ostream& os) const {
    bool first = true;
    for (const section_blocks& section : m_sections) {
        if (section.blocks.empty()) {
            continue;
        }
        if (!section.section.empty()) {
            os << (first ? "" : "\n") << "[" << section.section << "]\n";
            first = true;
        }
        for (const block& b : section.blocks) {
            os << (first ? "" : "\n");
            first = false;
            if (b.option != nullptr && m_unexplained.count(b.option) == 0) {
                os << help_comment(*b.option);
            }
            for (const std::string& line : b.lines) {
                os << line << '\n';
            }
        }
    }
}

std::string as_written(std::string_view text) {
    return std::string(text);
}

std::string origin_text(const option_origin& origin) {
    static constexpr detail::origin_phrases phrases{"command line",
                                                    " argument ",
                                                    "",
                                                    "configuration file",
                                                    " line ",
                                                    "environment variable ",
                                                    "default",
                                                    "set by the program",
                                                    as_written,
                                                    as_written};
    return detail::origin_words(origin, phrases);
}

}  // namespace

namespace {

// hidden_options: the options of `desc` that are hidden wherever it holds them.
std::set<const option_description*> hidden_options(const options_description& desc) {
    std::set<const option_description*> hidden;
    for (std::size_t i = 0; i < desc.options().size(); ++i) {
        if (detail::description_access::hidden(desc, i)) {
            hidden.insert(desc.options()[i].get());
        }
    }
    for (const option_description* option : detail::description_access::visible_options(desc)) {
        hidden.erase(option);
    }
    return hidden;
}

}  // namespace

void write_config_file(std::ostream& os, const variables_map& vm, const options_description& desc,
                       bool include_defaults) {
    dump d(include_defaults, hidden_options(desc));
    for (const stored_entry& entry : stored_entries(vm, desc)) {
        d.add(entry);
    }
    d.write(os);
}

void write_configuration_report(std::ostream& os, const variables_map& vm,
                                const options_description& desc) {
    const std::vector<stored_entry> entries = stored_entries(vm, desc);
    // name, value and origin of every line; the value empty for an option without one.
    struct report_line {
        std::string name;
        bool set = false;
        std::string value;
        std::string origin;
    };
    std::vector<report_line> lines;
    std::size_t next = 0;
    std::set<const option_description*> seen;
    for (const auto& option : desc.options()) {
        if (!seen.insert(option.get()).second) {
            continue;
        }
        bool any = false;
        for (; next < entries.size() && entries[next].option == option.get(); ++next) {
            const stored_entry& entry = entries[next];
            std::vector<std::string> texts;
            std::string value;
            if (!detail::option_access::semantic(*option).value_text(entry.value->value(), texts)) {
                value = "(no text form)";
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                value += (i == 0 ? "" : ", ") + shown(texts[i], texts.size() > 1);
            }
            lines.push_back({*entry.key, true, value, origin_text(entry.value->origin())});
            any = true;
        }
        if (!any) {
            const std::string& long_name = option->long_name();
            lines.push_back(
                {long_name.empty() ? detail::option_access::short_name(*option) : long_name, false,
                 std::string(), std::string()});
        }
    }
    std::size_t width = 0;
    for (const report_line& line : lines) {
        width = std::max(width, detail::text_columns(line.name));
    }
    for (const report_line& line : lines) {
        os << line.name << std::string(width - detail::text_columns(line.name), ' ');
        if (!line.set) {
            os << "   (not set)\n";
        } else {
            os << " = " << line.value << "  (" << line.origin << ")\n";
        }
    }
}

}  // namespace quill::argot
