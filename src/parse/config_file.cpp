#include <quill/argot/convert.hpp>
#include <quill/argot/detail/config_file.hpp>
#include <quill/argot/errors.hpp>

#include "text/origin_words.hpp"
#include "text/strings.hpp"

#include <cstddef>
#include <istream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quill::argot::detail {

namespace {

// trim_ws: `s` without its leading and trailing blanks, tabs, carriage returns and line
// feeds; a view into the same characters, so a line is never copied to be trimmed.
std::string_view trim_ws(std::string_view s) {
    constexpr std::string_view whitespace = " \t\r\n";
    const std::string_view::size_type first = s.find_first_not_of(whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::string_view::size_type last = s.find_last_not_of(whitespace);
    return s.substr(first, last - first + 1);
}

// comment_start: where the comment of `line` begins, npos when it has none: at its first '#',
// unless that '#' lies in the double quotes that open the value of an option line (the first
// character after the first '=' and blanks); then at the first '#' after the closing quote. A
// quote that never closes protects nothing, so such a line is cut at its first '#'. Every line
// without a '"' before its first '#' is cut there, as the format has always been read.
std::string_view::size_type comment_start(std::string_view line) {
    constexpr std::string_view::size_type none = std::string_view::npos;
    const std::string_view::size_type hash = line.find('#');
    const std::string_view::size_type equals = line.find('=');
    if (hash == none || equals == none || equals > hash) {
        return hash;
    }
    const std::string_view::size_type value = line.find_first_not_of(" \t\r\n", equals + 1);
    if (value == hash || line[value] != '"') {
        return hash;
    }
    const std::string_view::size_type closing = line.find('"', value + 1);
    if (closing == none) {
        return hash;
    }
    return line.find('#', closing + 1);
}

}  // namespace

common_config_file_iterator::common_config_file_iterator() {
    found_eof();
}

common_config_file_iterator::common_config_file_iterator(
    const std::set<std::string>& allowed_options, bool allow_unregistered,
    std::shared_ptr<const std::string> source, std::set<std::string> empty_value_names)
    : m_allowed_options(allowed_options),
      m_allow_unregistered(allow_unregistered),
      m_source(std::move(source)),
      m_empty_value_names(std::move(empty_value_names)) {
    for (const std::string& name : allowed_options) {
        add_option(name.c_str());
    }
}

common_config_file_iterator::common_config_file_iterator(const common_config_file_iterator&) =
    default;
common_config_file_iterator::common_config_file_iterator(common_config_file_iterator&&) noexcept =
    default;
common_config_file_iterator& common_config_file_iterator::operator=(
    const common_config_file_iterator&) = default;
common_config_file_iterator& common_config_file_iterator::operator=(
    common_config_file_iterator&&) noexcept = default;
common_config_file_iterator::~common_config_file_iterator() = default;

bool common_config_file_iterator::getline(std::string&) {
    return false;
}

void common_config_file_iterator::add_option(const char* name) {
    std::string s(name);
    if (s.empty()) {
        throw std::logic_error("an allowed configuration file option name must not be empty");
    }
    if (s.back() != '*') {
        return;
    }
    s.pop_back();

    // No stem may be a prefix of another: allowed_option relies on it to test one stem only.
    bool conflict = false;
    const auto next = m_allowed_prefixes.lower_bound(s);
    if (next != m_allowed_prefixes.end() && starts_with(*next, s)) {
        conflict = true;
    }
    if (next != m_allowed_prefixes.begin() && starts_with(s, *std::prev(next))) {
        conflict = true;
    }
    if (conflict) {
        throw error("bad prefixes");
    }
    m_allowed_prefixes.insert(std::move(s));
}

bool common_config_file_iterator::allowed_option(const std::string& s) const {
    if (m_allowed_options.find(s) != m_allowed_options.end()) {
        return true;
    }
    // The only stem that can begin s is the one just before it in sort order; a stem equal to
    // s sorts at s itself, so the stem alone is refused.
    const auto next = m_allowed_prefixes.lower_bound(s);
    if (next == m_allowed_prefixes.begin()) {
        return false;
    }
    return starts_with(s, *std::prev(next));
}

void reading_failed(std::size_t lines_read) {
    throw reading_error("configuration stream could not be read after line " +
                        std::to_string(lines_read));
}

namespace {

// check_end: after a read that got no line, raises reading_error unless the read met the end
// of the stream. std::getline sets eofbit with failbit at the end; it sets badbit when the
// stream buffer fails (a read error, a facet's conversion failure, an exception from the
// buffer), and failbit alone when the stream had failed before the read.
template <class Char>
void check_end(const std::basic_istream<Char>& is, std::size_t lines_read) {
    if (is.bad() || !is.eof()) {
        reading_failed(lines_read);
    }
}

}  // namespace

bool read_line(std::istream& is, std::string& line, std::size_t lines_read) {
    if (!std::getline(is, line)) {
        check_end(is, lines_read);
        return false;
    }
    return true;
}

bool read_line(std::wistream& is, std::string& line, std::size_t lines_read) {
    std::wstring stream_line;
    if (!std::getline(is, stream_line)) {
        check_end(is, lines_read);
        return false;
    }
    line = to_internal(stream_line);
    return true;
}

bool common_config_file_iterator::takes_empty_value(const std::string& name) const {
    if (m_empty_value_names.empty()) {
        return false;
    }
    if (m_empty_value_names.count(name) != 0) {
        return true;
    }
    for (const std::string& allowed : m_empty_value_names) {
        if (!allowed.empty() && allowed.back() == '*' &&
            starts_with(name, std::string_view(allowed).substr(0, allowed.size() - 1))) {
            return true;
        }
    }
    return false;
}

bool common_config_file_iterator::next_line() {
    try {
        if (!getline(m_line)) {
            return false;
        }
    } catch (error& e) {
        e.set_origin(detail::file_origin(m_lines_read + 1, std::string(), m_source));
        throw;
    }
    ++m_lines_read;
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (m_lines_read == 1 && starts_with(m_line, byte_order_mark)) {
        m_line.erase(0, byte_order_mark.size());
    }
    return true;
}

void common_config_file_iterator::get() {
    while (next_line()) {
        std::string_view text(m_line);
        text = trim_ws(text.substr(0, comment_start(text)));
        if (text.empty()) {
            continue;
        }

        if (text.front() == '[' && text.back() == ']') {
            // An empty header "[]" leads back to the unprefixed top level.
            m_prefix.assign(text.substr(1, text.size() - 2));
            if (!m_prefix.empty() && m_prefix.back() != '.') {
                m_prefix += '.';
            }
            continue;
        }

        const std::string_view::size_type equals = text.find('=');
        if (equals == std::string_view::npos) {
            invalid_syntax unrecognized(std::string(text), "unrecognized line");
            unrecognized.set_origin(detail::file_origin(m_lines_read, std::string(), m_source));
            throw unrecognized;
        }
        std::string name = m_prefix;
        name += trim_ws(text.substr(0, equals));
        const std::string_view option_value = trim_ws(text.substr(equals + 1));
        const bool registered = allowed_option(name);
        if (!registered && !m_allow_unregistered) {
            unknown_option unknown(name);
            unknown.set_origin(detail::file_origin(m_lines_read, name, m_source));
            throw unknown;
        }
        if (option_value.empty() && !takes_empty_value(name)) {
            invalid_syntax no_value(std::string(text), "no value given");
            no_value.set_origin(detail::file_origin(m_lines_read, name, m_source));
            throw no_value;
        }
        fill_record(std::move(name), option_value, registered);
        return;
    }
    found_eof();
}

// fill_record: makes `name` = `value` of the line just read the current record.
void common_config_file_iterator::fill_record(std::string name, std::string_view value,
                                              bool registered) {
    basic_option<char>& record = this->value();
    record.value.clear();
    record.value.emplace_back(value);
    record.unregistered = !registered;
    record.original_tokens.clear();
    if (!registered) {
        record.original_tokens.push_back(name);
        record.original_tokens.emplace_back(value);
    }
    // Field by field, so that the strings keep the storage they have. The token stays empty:
    // the record's string_key is the name as written, and a copy of it would cost an
    // allocation per record for every name longer than a short string holds; errors about the
    // record carry the name as their token.
    record.origin.kind = option_origin::config_file;
    record.origin.position = m_lines_read;
    record.origin.token.clear();
    record.origin.source = m_source;
    record.string_key = std::move(name);
}

}  // namespace quill::argot::detail
