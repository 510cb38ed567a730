// Fuzz target: parse_toml on any text, against a description that admits every name.
//
// The tree comes from the component's own entry to toml++, the scan that keeps out what toml++
// 3.3 must not see (toml++ is built here with its assertions, which abort on what it assumes).
// Properties: the records equal a reference walk of toml++'s own tree, written here apart
// from the component's walk (as a set of names, each with its tokens: strings as they are,
// or quoted where the semantic for strings would strip quotes of their own; integers in
// decimal; floats as a text that reads back as the same number; booleans; dates and times as
// toml++ prints them); each record's line is at most the text's number of lines; text that
// toml++ or the scan refuses raises invalid_syntax with its description, line and column, and
// describe() gives it one line; and the map that store() makes of the records, written with
// write_toml_file and read back, gives every value with the same text form.
#include "fuzz_support.hpp"

#include <quill/argot.hpp>
#include <quill/argot/toml.hpp>

#include "toml/toml_text.hpp"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace po = quill::argot;
using argot_fuzz::fail;
using argot_fuzz::require;

namespace {

using record_map = std::map<std::string, std::vector<std::string>>;

bool same_float(const std::string& token, double value) {
    double read = 0;
    const std::from_chars_result result =
        std::from_chars(token.data(), token.data() + token.size(), read);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
        return false;
    }
    return std::isnan(value) ? std::isnan(read)
                             : read == value && std::signbit(read) == std::signbit(value);
}

// matches: whether `token` is the token of `value`, a TOML value that is no table or array.
bool matches(const std::string& token, const toml::node& value) {
    std::ostringstream printed;
    if (const auto* text = value.as_string()) {
        const std::string& s = text->get();
        const bool quoted =
            s.empty() ||
            (s.size() >= 1 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front());
        return token == (quoted ? "\"" + s + "\"" : s);
    }
    if (const auto* number = value.as_integer()) {
        return token == std::to_string(number->get());
    }
    if (const auto* number = value.as_floating_point()) {
        return same_float(token, number->get());
    }
    if (const auto* flag = value.as_boolean()) {
        return token == (flag->get() ? "true" : "false");
    }
    value.visit([&printed](const auto& node) {
        if constexpr (toml::is_date<decltype(node)> || toml::is_time<decltype(node)> ||
                      toml::is_date_time<decltype(node)>) {
            printed << node.get();
        }
    });
    return token == printed.str();
}

// A name may come twice: "a.b" = 1 beside a.b = 2.
using reference_map = std::multimap<std::string, std::vector<const toml::node*>>;

void walk(const toml::node& node, const std::string& name, reference_map& out);

void walk_table(const toml::table& table, const std::string& prefix, reference_map& out) {
    for (const auto& [key, child] : table) {
        walk(child, prefix + std::string(key.str()), out);
    }
}

// walk: the names of the tree's values with the values they hold, an array of values as its
// elements, any other array as its elements numbered.
void walk(const toml::node& node, const std::string& name, reference_map& out) {
    if (const auto* table = node.as_table()) {
        walk_table(*table, name + ".", out);
        return;
    }
    const auto* array = node.as_array();
    if (array == nullptr) {
        out.emplace(name, std::vector<const toml::node*>{&node});
        return;
    }
    bool nested = false;
    for (const toml::node& element : *array) {
        nested = nested || element.is_table() || element.is_array();
    }
    if (!nested) {
        std::vector<const toml::node*>& values =
            out.emplace(name, std::vector<const toml::node*>())->second;
        for (const toml::node& element : *array) {
            values.push_back(&element);
        }
        return;
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        walk(*array->get(i), name + "." + std::to_string(i), out);
    }
}

// same_tokens: whether `tokens` are those of `values`.
bool same_tokens(const std::vector<std::string>& tokens,
                 const std::vector<const toml::node*>& values) {
    if (tokens.size() != values.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!matches(tokens[i], *values[i])) {
            return false;
        }
    }
    return true;
}

void check_records(const po::parsed_options& parsed, const toml::table& tree, std::size_t lines) {
    reference_map expected;
    walk_table(tree, "", expected);
    require(parsed.options.size() == expected.size(), "not one record per value of the tree");
    for (const po::option& record : parsed.options) {
        auto found = expected.lower_bound(record.string_key);
        while (found != expected.end() && found->first == record.string_key &&
               !same_tokens(record.value, found->second)) {
            ++found;
        }
        require(found != expected.end() && found->first == record.string_key,
                "a record the tree has no such value for: " + record.string_key);
        require(record.origin.kind == po::option_origin::config_file &&
                    record.origin.position >= 1 && record.origin.position <= lines,
                "the line of " + record.string_key);
        expected.erase(found);
    }
}

// check_dump: the map of `parsed`, written and read back, gives the same texts.
void check_dump(const po::parsed_options& parsed, const po::options_description& desc) {
    po::variables_map vm;
    po::store(parsed, vm);
    std::ostringstream dump;
    po::write_toml_file(dump, vm, desc);
    std::istringstream is(dump.str());
    po::variables_map back;
    try {
        po::store(po::parse_toml(is, desc), back);
    } catch (const po::error& e) {
        fail(std::string("the dump does not read back: ") + e.what() + "\n" + dump.str());
    }
    for (const auto& [key, value] : vm) {
        std::vector<std::string> texts;
        std::vector<std::string> back_texts;
        desc.find(key, false).semantic()->value_text(value.value(), texts);
        if (back.count(key) != 0) {
            desc.find(key, false).semantic()->value_text(back[key].value(), back_texts);
        }
        // Only a name that is a table of an earlier one stays out: a quoted key with a dot
        // gives such a name ("a" = 1 beside "a.b" = 2), which the dump writes as a comment.
        bool under_earlier = false;
        for (const auto& [earlier, unused] : vm) {
            under_earlier = under_earlier || (earlier < key && key.compare(0, earlier.size() + 1,
                                                                           earlier + ".") == 0);
        }
        require(texts == back_texts || (under_earlier && back.count(key) == 0),
                "the dump changed " + key + "\n" + dump.str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    po::options_description desc;
    desc.add_options()("*", po::value<std::vector<std::string>>()->multitoken(), "");
    std::size_t lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    toml::table tree;
    std::string refused;
    toml::source_position at{};
    try {
        tree = po::detail::parse_toml_text(text);
    } catch (const toml::parse_error& e) {
        refused = std::string(e.description());
        at = e.source().begin;
    }
    std::istringstream is(text);
    try {
        const po::parsed_options parsed = po::parse_toml(is, desc);
        require(refused.empty(), "parse_toml took what toml++ refuses: " + refused);
        check_records(parsed, tree, lines);
        check_dump(parsed, desc);
    } catch (const po::invalid_syntax& e) {
        require(!refused.empty(), std::string("parse_toml refused what toml++ takes: ") + e.what());
        require(
            e.msg == refused && e.origin().position == at.line && e.origin().column == at.column,
            "the error is not toml++'s");
        argot_fuzz::require_one_line_description(e);
    } catch (const po::unknown_option& e) {
        // "*" admits every name but the empty one, which a quoted key gives.
        require(refused.empty() && std::string(e.what()) == "unknown option ",
                std::string("an unknown name: ") + e.what());
    }
    return 0;
}
