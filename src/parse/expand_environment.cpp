/*
 * Replaces each ${NAME} in the values of parsed options with what a lookup gives for NAME,
 * changing the bundle in place. Each value is scanned once, and an unterminated, badly named or
 * undefined variable throws an error carrying the origin of its record. Only the values change;
 * keys and origins stay as parsed.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/parsers.hpp>

#include "parse/process_variable.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_variable_name(std::string_view text) {
    // A leading digit is accepted, but an empty name is not, so "${}" is an error.
    return !text.empty() && std::all_of(text.begin(), text.end(), is_name_character);
}

// record_error: `text` about the value of `record`, from where the record came.
error record_error(const std::string& text, const option& record) {
    error e(text + (record.string_key.empty() ? " in a positional argument"
                                              : " in the value of '" + record.string_key + "'"));
    e.set_origin(record.origin);
    return e;
}

// expanded: `token` with its variables replaced, scanned once from left to right, so that
// the text a variable gives is never scanned again.
std::string expanded(const std::string& token, const option& record,
                     const environment_lookup& lookup) {
    std::string result;
    result.reserve(token.size());
    std::size_t at = 0;
    for (std::size_t dollar = token.find('$'); dollar != std::string::npos;
         dollar = token.find('$', at)) {
        result.append(token, at, dollar - at);
        const std::string_view rest = std::string_view(token).substr(dollar);
        // The escape for a literal "${": "$${A}" comes out as "${A}", because the scan resumes
        // after the brace and finds no further dollar.
        if (rest.substr(0, 3) == "$${") {
            result += "${";
            at = dollar + 3;
        } else if (rest.substr(0, 2) == "${") {
            // The first closing brace ends the name, so variables do not nest: "${A${B}}" yields
            // the name "A${B", which is refused.
            const std::size_t close = token.find('}', dollar + 2);
            if (close == std::string::npos) {
                throw record_error("unterminated variable", record);
            }
            // In "x${AB}y" dollar is 1 and close is 5, so two characters are taken from index 3.
            const std::string name = token.substr(dollar + 2, close - dollar - 2);
            if (!is_variable_name(name)) {
                throw record_error("invalid variable name '" + name + "'", record);
            }
            const std::optional<std::string> value = lookup(name);
            // A variable that is set but empty passes and adds nothing.
            if (!value) {
                throw record_error("undefined variable '" + name + "'", record);
            }
            result += *value;
            at = close + 1;
        } else {
            // Any other dollar stands for itself, as in "$HOME". Stepping by one lets the next
            // dollar still open a variable or an escape.
            result += '$';
            at = dollar + 1;
        }
    }
    result.append(token, at, std::string::npos);
    return result;
}

}  // namespace

void expand_environment(parsed_options& parsed, environment_lookup lookup) {
    // An empty function selects the process environment.
    if (!lookup) {
        lookup = detail::process_variable;
    }
    // Every value is expanded before any is replaced, so that an error leaves the bundle whole.
    std::vector<std::vector<std::string>> values;
    values.reserve(parsed.options.size());
    for (const option& record : parsed.options) {
        std::vector<std::string>& tokens = values.emplace_back();
        tokens.reserve(record.value.size());
        for (const std::string& token : record.value) {
            tokens.push_back(
                token.find('$') == std::string::npos ? token : expanded(token, record, lookup));
        }
    }
    // Entry i belongs to record i, as the loop above made one entry per record in order.
    for (std::size_t i = 0; i < values.size(); ++i) {
        parsed.options[i].value = std::move(values[i]);
    }
}

}  // namespace quill::argot
