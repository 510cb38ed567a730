/*
 * Writes the stored values of a variables map as TOML lines, with help text as comments, and
 * proves each value by reading it back before it goes out. The entries are first paired with their
 * options and sorted into the description's order, then one dump object handles them in turn. That
 * object carries the last option and the keys already taken from entry to entry, so the order of
 * the entries decides both the grouping and which of two clashing keys is kept. What cannot be
 * written becomes a comment with the reason.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/toml.hpp>
#include <quill/argot/variables_map.hpp>

#include "text/help_lines.hpp"
#include "toml/toml_records.hpp"
#include "toml/toml_text.hpp"

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quill::argot {

namespace {

// basic_string_literal: `text` as a TOML basic string, with escapes for what it cannot hold.
std::string basic_string_literal(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        // A plain char may be signed, so an octet such as 0xC3 could compare below 0x20 and be
        // escaped as a control character. As unsigned it reaches the last branch and UTF-8 passes
        // through unchanged.
        const auto octet = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else if (c == '\t') {
            literal += "\\t";
        } else if (octet < 0x20 || octet == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(octet));
            literal += escape;
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

bool is_bare_key(const std::string& part) {
    // all_of holds for an empty range, so the empty part needs its own test; TOML accepts it only
    // in quotes.
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::vector<std::string> key_parts(const std::string& key) {
    // Starting with one empty part keeps back() valid and makes an empty key one empty part. Empty
    // parts are kept: "a..b" gives "a", "" and "b".
    std::vector<std::string> parts(1);
    for (const char c : key) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// dotted_key: `key` as a TOML dotted key that reads back as it, each part bare where it can be.
std::string dotted_key(const std::string& key) {
    std::string written;
    for (const std::string& part : key_parts(key)) {
        // Even an empty part adds two quotes, so `written` is empty only before the first part and
        // no dot is lost. The key "net.my host" becomes net."my host".
        written +=
            (written.empty() ? "" : ".") + (is_bare_key(part) ? part : basic_string_literal(part));
    }
    return written;
}

// reads_back: whether the line `key = literal` reads as the one record `key` with the one
// token `token`, admitted by `desc`.
bool reads_back(const options_description& desc, const std::string& key, const std::string& literal,
                const std::string& token) {
    try {
        const toml::table tree = detail::parse_toml_text(dotted_key(key) + " = " + literal + "\n");
        const std::vector<detail::toml_record> records = detail::toml_records(tree);
        // The count matters because `literal` may be raw text: "1\nb = 2" parses without error,
        // but as two records. A literal that TOML refuses ends in the handler and counts as not
        // reading back.
        return records.size() == 1 && records.front().name == key &&
               records.front().tokens == std::vector<std::string>{token} &&
               detail::registered(desc, key);
    } catch (const std::exception&) {
        return false;
    }
}

// semantic_reads_back: whether `semantic` parses `token` into a value whose text form is
// `text` alone, as store() would parse the record.
bool semantic_reads_back(const value_semantic& semantic, const std::string& token,
                         const std::string& text) {
    std::any value;
    std::vector<std::string> texts;
    try {
        semantic.parse(value, {token}, false);
    } catch (const std::exception&) {
        return false;
    }
    // The comparison is exact, so a token that parses but prints in another form is refused, as is
    // one that yields several texts.
    return semantic.value_text(value, texts) && texts.size() == 1 && texts.front() == text;
}

// literal_for: the TOML value that reads back as `text` for `key`: the text itself where TOML
// reads it as a value with that token (a number, a boolean, a date), else a string; empty
// when neither does.
std::string literal_for(const options_description& desc, const value_semantic& semantic,
                        const std::string& key, const std::string& text) {
    if (reads_back(desc, key, text, text) && semantic_reads_back(semantic, text, text)) {
        return text;
    }
    std::string literal = basic_string_literal(text);
    toml::value<std::string> as_string(text);
    // The expected token comes from the same function that the reader uses, so the comparison
    // takes in whatever form it gives to strings.
    const std::string token = detail::value_token(as_string);
    if (reads_back(desc, key, literal, token) && semantic_reads_back(semantic, token, text)) {
        return literal;
    }
    return std::string();
}

// key_space: the keys written so far, and the tables their dots make, which no later key may
// be nor lie under.
class key_space {
public:
    bool takes(const std::string& key) {
        if (m_values.count(key) != 0 || m_tables.count(key) != 0) {
            return false;
        }
        // The prefixes are gathered first and stored only once the key is accepted, so a refused
        // key leaves no tables behind. After "a.b" is taken, "a" is refused as a table and "a.b.c"
        // because its prefix "a.b" holds a value, while "a.c" is still free.
        std::vector<std::string> prefixes;
        for (std::size_t dot = key.find('.'); dot != std::string::npos;
             dot = key.find('.', dot + 1)) {
            prefixes.push_back(key.substr(0, dot));
            if (m_values.count(prefixes.back()) != 0) {
                return false;
            }
        }
        m_values.insert(key);
        m_tables.insert(prefixes.begin(), prefixes.end());
        return true;
    }

private:
    std::set<std::string> m_values;
    std::set<std::string> m_tables;
};

// One value of the map with its place in the output. The pointers refer into the map and the
// description, which must outlive the entry. Where `trouble` is set, `option` may be null, so
// `trouble` has to be tested first.
struct stored_entry {
    std::size_t order = 0;
    const std::string* key = nullptr;
    const variable_value* value = nullptr;
    const option_description* option = nullptr;
    std::string trouble;
};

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
        // Declared options have positions from 0 to size - 1, so an entry that starts at size and
        // never finds its option sorts after all of them.
        stored_entry entry{order.size(), &key, &value, nullptr, std::string()};
        try {
            entry.option = desc.find_nothrow(key, false);
            if (entry.option == nullptr) {
                entry.trouble = "no option of the description declares it";
            } else if (entry.option->long_name().empty()) {
                entry.trouble =
                    "an option without a long name cannot be set in a configuration file";
            } else {
                entry.order = order.at(entry.option);
            }
        } catch (const ambiguous_option&) {
            entry.trouble = "more than one option of the description matches it";
        }
        entries.push_back(std::move(entry));
    }
    // Several keys can belong to one option and share its position; a stable sort leaves them in
    // the map's order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const stored_entry& a, const stored_entry& b) { return a.order < b.order; });
    return entries;
}

class toml_dump {
public:
    toml_dump(std::ostream& os, const options_description& desc, bool include_defaults)
        : m_os(os), m_desc(desc), m_include_defaults(include_defaults) {}

    void add(const stored_entry& entry);

private:
    void comment(const std::string& key, const std::string& text) {
        // The key goes through dotted_key here too, so a line break in it is escaped and cannot
        // end the comment early.
        m_os << "# " << dotted_key(key) << ": " << text << '\n';
    }
    void help(const option_description& option);
    // value_literal: the TOML value of `texts`, a list as an array; empty, with `trouble`
    // set, when one of them does not read back.
    std::string value_literal(const stored_entry& entry, const std::vector<std::string>& texts,
                              std::string& trouble) const;

    std::ostream& m_os;
    const options_description& m_desc;
    bool m_include_defaults;
    const option_description* m_last_option = nullptr;
    key_space m_keys;
};

void toml_dump::help(const option_description& option) {
    // Keys of one option stand next to each other after the sort, so remembering the last option
    // is enough to write its help once. A blank line separates it from the option before.
    if (m_last_option == &option) {
        return;
    }
    if (m_last_option != nullptr) {
        m_os << '\n';
    }
    m_last_option = &option;
    if (option.description().empty()) {
        return;
    }
    for (const std::string& line : detail::help_lines(option.description())) {
        m_os << (line.empty() ? "#" : "# " + line) << '\n';
    }
}

std::string toml_dump::value_literal(const stored_entry& entry,
                                     const std::vector<std::string>& texts,
                                     std::string& trouble) const {
    const value_semantic& semantic = *entry.option->semantic();
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        literals.push_back(literal_for(m_desc, semantic, *entry.key, texts[i]));
        if (literals.back().empty()) {
            trouble = texts.size() == 1 ? "its text"
                                        : "value " + std::to_string(i + 1) + " of " +
                                              std::to_string(texts.size());
            trouble += " does not read back from a TOML file";
            return std::string();
        }
    }
    // A single value is written bare, not as an array of one. No empty list arrives here, since
    // add() returns before that.
    if (literals.size() == 1) {
        return literals.front();
    }
    std::string array = "[";
    for (std::size_t i = 0; i < literals.size(); ++i) {
        array += (i == 0 ? "" : ", ") + literals[i];
    }
    return array + "]";
}

void toml_dump::add(const stored_entry& entry) {
    const std::string& key = *entry.key;
    if (!entry.trouble.empty()) {
        comment(key, "not written: " + entry.trouble);
        return;
    }
    help(*entry.option);
    const bool defaulted = entry.value->defaulted() && !m_include_defaults;
    const std::string what = defaulted ? "default " : "";
    std::vector<std::string> texts;
    // By now the help is written, so an option whose value has no text form, or no texts at all,
    // still shows its description.
    if (!entry.option->semantic()->value_text(entry.value->value(), texts)) {
        comment(key, what + "not written: its value has no text form");
        return;
    }
    if (texts.empty()) {
        return;
    }
    std::string trouble;
    const std::string literal = value_literal(entry, texts, trouble);
    // Empty can stand for failure because no usable literal is empty: a string has at least its
    // quotes, and a key with nothing after '=' is not TOML.
    if (literal.empty()) {
        comment(key, what + "not written: " + trouble);
        return;
    }
    // A default that is commented out claims no key, as it cannot clash with a real line; the test
    // order keeps takes() from recording it.
    if (!defaulted && !m_keys.takes(key)) {
        comment(key,
                "not written: a TOML file cannot hold it beside a name it shares a table with");
        return;
    }
    m_os << (defaulted ? "# " : "") << dotted_key(key) << " = " << literal << '\n';
}

}  // namespace

void write_toml_file(std::ostream& os, const variables_map& vm, const options_description& desc,
                     bool include_defaults) {
    toml_dump dump(os, desc, include_defaults);
    for (const stored_entry& entry : stored_entries(vm, desc)) {
        dump.add(entry);
    }
}

}  // namespace quill::argot
