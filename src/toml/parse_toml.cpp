/*
 * Turns TOML text from a stream or a named file into parsed_options. The input is read whole into
 * one string, parsed into a tree and flattened into records in file order; each record is then
 * checked against the description and becomes one option. One shared source name goes along with
 * every step, so the options and the errors raised here can say where they came from. Failures
 * leave as exceptions, so a caller never receives a partial result.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/toml.hpp>

#include "text/origin_words.hpp"
#include "toml/toml_records.hpp"
#include "toml/toml_text.hpp"

#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quill::argot {

namespace {

// line_at: the line `line` (from 1) of `text`, without its line break.
std::string line_at(std::string_view text, std::size_t line) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < line && start != std::string_view::npos; ++i) {
        start = text.find('\n', start);
        start = start == std::string_view::npos ? start : start + 1;
    }
    if (start == std::string_view::npos || start > text.size()) {
        return std::string();
    }
    std::string_view rest = text.substr(start);
    rest = rest.substr(0, rest.find('\n'));
    // A file is opened in binary mode, so CR LF line ends reach this point untranslated.
    if (!rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
    }
    return std::string(rest);
}

toml::table parsed_tree(const std::string& text, const std::shared_ptr<const std::string>& source) {
    try {
        return detail::parse_toml_text(text);
    } catch (const toml::parse_error& e) {
        const toml::source_position& at = e.source().begin;
        invalid_syntax syntax(line_at(text, at.line), std::string(e.description()));
        option_origin origin = detail::file_origin(at.line, std::string(), source);
        // file_origin takes only a line, so the column is added separately.
        origin.column = at.column;
        syntax.set_origin(origin);
        throw syntax;
    }
}

// read_all: the text of `is` to its end; reading_error when the stream fails first.
std::string read_all(std::istream& is, const std::shared_ptr<const std::string>& source) {
    std::string text;
    char chunk[65536];
    // A short last read fails yet still delivers octets, hence the test of gcount. For 70000
    // octets the reads give 65536, then 4464 with the stream failed, then 0, which ends the loop.
    while (is.read(chunk, sizeof chunk) || is.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(is.gcount()));
    }
    // Stopping without end of file means the stream failed for another reason, for instance before
    // the first read.
    if (is.bad() || !is.eof()) {
        reading_error failed("configuration stream could not be read");
        failed.set_origin(detail::file_origin(0, std::string(), source));
        throw failed;
    }
    return text;
}

}  // namespace

parsed_options parse_toml(std::istream& is, const options_description& desc,
                          bool allow_unregistered, const char* source_name) {
    // A null name stays a null pointer, which origin_words shows as an unnamed stream.
    const std::shared_ptr<const std::string> source =
        source_name == nullptr ? nullptr : std::make_shared<const std::string>(source_name);
    const toml::table tree = parsed_tree(read_all(is, source), source);
    parsed_options result(&desc);
    for (detail::toml_record& record : detail::toml_records(tree)) {
        option_origin origin = detail::file_origin(record.line, std::string(), source);
        const bool known = [&] {
            try {
                return detail::registered(desc, record.name);
            } catch (error& e) {
                // The bare rethrow keeps the exception's own type while adding the place to it.
                e.set_origin(detail::file_origin(record.line, record.name, source));
                throw;
            }
        }();
        if (!known && !allow_unregistered) {
            unknown_option unknown(record.name);
            unknown.set_origin(detail::file_origin(record.line, record.name, source));
            unknown.set_suggestions(suggest(desc, record.name));
            throw unknown;
        }
        if (known) {
            // Another long name of an option is stored under its key.
            const std::string& key = desc.find(record.name, false).key(record.name);
            if (key != record.name) {
                record.name = key;
            }
        }
        option& added = result.options.emplace_back();
        // These copies must come before the moves below, which empty the record. An unregistered
        // `b = [1, 2]` in table `a` keeps "a.b", "1", "2".
        if (!known) {
            added.original_tokens.push_back(record.name);
            added.original_tokens.insert(added.original_tokens.end(), record.tokens.begin(),
                                         record.tokens.end());
        }
        added.string_key = std::move(record.name);
        added.value = std::move(record.tokens);
        added.unregistered = !known;
        added.origin = std::move(origin);
    }
    return result;
}

parsed_options parse_toml_file(const char* filename, const options_description& desc,
                               bool allow_unregistered) {
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        reading_error unreadable("can not read options configuration file '" +
                                 std::string(filename) + "'");
        option_origin origin;
        origin.kind = option_origin::config_file;
        origin.source = std::make_shared<const std::string>(filename);
        unreadable.set_origin(origin);
        throw unreadable;
    }
    return parse_toml(file, desc, allow_unregistered, filename);
}

}  // namespace quill::argot
