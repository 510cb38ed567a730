#include <quill/argot/convert.hpp>
#include <quill/argot/detail/config_file.hpp>
#include <quill/argot/environment_iterator.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>

#include "encoding/utf8_decoding.hpp"
#include "model/model_access.hpp"
#include "parse/settle_names.hpp"
#include "text/strings.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ios>
#include <istream>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <stdlib.h>
#else
// The process environment; POSIX leaves its declaration to the program.
extern "C" char** environ;
#endif

namespace quill {

environment_iterator::environment_iterator(const char* const* environment)
    : m_environment(environment) {
    get();
}

environment_iterator::environment_iterator() {
    found_eof();
}

void environment_iterator::get() {
    for (;;) {
        const char* entry = *m_environment++;
        if (entry == nullptr) {
            found_eof();
            return;
        }
        const char* equals = std::strchr(entry, '=');
        if (equals != nullptr) {
            value().first.assign(entry, equals);
            value().second.assign(equals + 1);
            return;
        }
    }
}

}  // namespace quill

namespace quill::argot {

namespace {

// prefix_name_mapper: maps a variable name that begins with `prefix` (case-sensitive) to the
// rest of the name, lower-cased; any other name, and the prefix alone, to "" (skipped).
class prefix_name_mapper {
public:
    explicit prefix_name_mapper(const std::string& prefix) : m_prefix(prefix) {}

    std::string operator()(const std::string& s) const {
        std::string result;
        if (s.size() > m_prefix.size() && s.compare(0, m_prefix.size(), m_prefix) == 0) {
            result.reserve(s.size() - m_prefix.size());
            for (std::string::size_type i = m_prefix.size(); i < s.size(); ++i) {
                result += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            }
        }
        return result;
    }

private:
    std::string m_prefix;
};

#if defined(_WIN32)
// process_environment: the environment as UTF-8. Windows keeps it in UTF-16; its narrow copy is
// in the ANSI code page, which loses every character outside it.
class process_environment {
public:
    process_environment() {
        // A program started through main has no wide copy until a wide call asks for one.
        if (_wenviron == nullptr) {
            static_cast<void>(_wgetenv(L"PATH"));
        }
        for (wchar_t** entry = _wenviron; entry != nullptr && *entry != nullptr; ++entry) {
            m_entries.push_back(to_utf8(*entry));
        }
        m_pointers.reserve(m_entries.size() + 1);
        for (const std::string& entry : m_entries) {
            m_pointers.push_back(entry.c_str());
        }
        m_pointers.push_back(nullptr);
    }

    const char* const* data() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<const char*> m_pointers;
};
#else
class process_environment {
public:
    const char* const* data() const { return environ; }
};
#endif

woption woption_from_option(const option& opt) {
    woption result;
    result.string_key = opt.string_key;
    result.position_key = opt.position_key;
    result.unregistered = opt.unregistered;
    result.origin = opt.origin;
    try {
        result.value.reserve(opt.value.size());
        for (const std::string& token : opt.value) {
            result.value.push_back(from_utf8(token));
        }
        result.original_tokens.reserve(opt.original_tokens.size());
        for (const std::string& token : opt.original_tokens) {
            result.original_tokens.push_back(from_utf8(token));
        }
    } catch (conversion_error& e) {
        e.set_option_name(opt.string_key);
        e.set_origin(opt.origin);
        throw;
    }
    return result;
}

// file_octets: the octets of a file read through stdio, whose error indicator outlasts the
// read, up to a limit. A read error, and an octet past the limit, throw from read(), so that
// the stream reading through a buffer over it answers with badbit and the parse with
// reading_error.
class file_octets {
public:
    file_octets(const char* filename, std::uintmax_t max_bytes)
        : m_file(std::fopen(filename, "rb")), m_max_bytes(max_bytes) {}
    file_octets(const file_octets&) = delete;
    file_octets& operator=(const file_octets&) = delete;
    ~file_octets() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }

    bool is_open() const { return m_file != nullptr; }
    // over_limit: whether the file turned out to hold more octets than the limit.
    bool over_limit() const { return m_over_limit; }

    // read: up to `size` further octets into `into`; 0 at the end of the file.
    std::size_t read(char* into, std::size_t size) {
        if (m_failed) {
            throw std::ios_base::failure("configuration file could not be read");
        }
        const std::size_t read = std::fread(into, 1, size, m_file);
        m_octets_read += read;
        m_over_limit = m_octets_read > m_max_bytes;
        m_failed = m_over_limit || std::ferror(m_file) != 0;
        if (m_failed) {
            throw std::ios_base::failure("configuration file could not be read");
        }
        return read;
    }

private:
    std::FILE* m_file;
    std::uintmax_t m_max_bytes;
    std::uintmax_t m_octets_read = 0;
    bool m_over_limit = false;
    bool m_failed = false;
};

// octet_file_buffer: the octets of a file, for the narrow form of parse_config_file that takes
// a name.
class octet_file_buffer : public std::streambuf {
public:
    explicit octet_file_buffer(file_octets& file) : m_file(file) {}

protected:
    int_type underflow() override {
        const std::size_t read = m_file.read(m_octets, sizeof m_octets);
        if (read == 0) {
            return traits_type::eof();
        }
        setg(m_octets, m_octets, m_octets + read);
        return traits_type::to_int_type(*gptr());
    }

private:
    file_octets& m_file;
    char m_octets[65536];
};

// utf8_file_buffer: the characters of a UTF-8 file, decoded by the facet's rules, for the
// wide form of parse_config_file that takes a name. It stands in for a std::wifstream because
// libc++'s file buffer takes a read error, and a sequence cut off by the end of the file, for
// the end of the file, which would end the records there without a word, and because there the
// facet fails the read at an undecodable octet before the characters decoded with it are
// handed out. Here all three throw from underflow(), after the characters decoded before them,
// and the reading stream answers with badbit, as with libstdc++.
class utf8_file_buffer : public std::wstreambuf {
public:
    explicit utf8_file_buffer(file_octets& file) : m_file(file) {}

protected:
    int_type underflow() override {
        for (;;) {
            if (m_failed) {
                throw std::ios_base::failure("configuration file could not be decoded");
            }
            const std::size_t read =
                m_file.read(m_octets + m_octet_count, sizeof m_octets - m_octet_count);
            m_octet_count += read;
            if (m_octet_count == 0) {
                return traits_type::eof();
            }
            const char* octets_next = nullptr;
            wchar_t* characters_next = nullptr;
            const std::codecvt_base::result result =
                detail::utf8::decode(m_octets, m_octets + m_octet_count, octets_next, m_characters,
                                     m_characters + std::size(m_characters), characters_next);
            m_octet_count -= static_cast<std::size_t>(octets_next - m_octets);
            std::memmove(m_octets, octets_next, m_octet_count);
            // Nothing decoded at the end of the file: a sequence that never completes.
            m_failed = result == std::codecvt_base::error ||
                       (read == 0 && characters_next == m_characters);
            if (characters_next != m_characters) {
                setg(m_characters, m_characters, characters_next);
                return traits_type::to_int_type(*gptr());
            }
        }
    }

private:
    file_octets& m_file;
    bool m_failed = false;
    char m_octets[4096];
    std::size_t m_octet_count = 0;
    wchar_t m_characters[4096];
};

// file_error: reading_error `text` about the configuration file `filename` as a whole.
reading_error file_error(const std::string& text, const char* filename) {
    reading_error e(text);
    option_origin origin;
    origin.kind = option_origin::config_file;
    origin.source = std::make_shared<const std::string>(filename);
    e.set_origin(origin);
    return e;
}

// record_reader: the configuration file iterator, with the current record given away.
template <class Char>
class record_reader : public detail::basic_config_file_iterator<Char> {
public:
    using detail::basic_config_file_iterator<Char>::basic_config_file_iterator;
    record_reader() = default;

    // current: the current record, to be moved out; the next increment fills it anew.
    option& current() { return this->value(); }
};

}  // namespace

basic_parsed_options<char>::basic_parsed_options(const options_description* description)
    : description(description) {}
basic_parsed_options<char>::basic_parsed_options(const basic_parsed_options&) = default;
basic_parsed_options<char>::basic_parsed_options(basic_parsed_options&&) noexcept = default;
basic_parsed_options<char>& basic_parsed_options<char>::operator=(const basic_parsed_options&) =
    default;
basic_parsed_options<char>& basic_parsed_options<char>::operator=(basic_parsed_options&&) noexcept =
    default;
basic_parsed_options<char>::~basic_parsed_options() = default;

basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options<char>& po)
    : description(po.description), utf8_encoded_options(po), deprecations(po.deprecations) {
    options.reserve(po.options.size());
    for (const option& opt : po.options) {
        options.push_back(woption_from_option(opt));
    }
}

basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options&) = default;
basic_parsed_options<wchar_t>::basic_parsed_options(basic_parsed_options&&) noexcept = default;
basic_parsed_options<wchar_t>& basic_parsed_options<wchar_t>::operator=(
    const basic_parsed_options&) = default;
basic_parsed_options<wchar_t>& basic_parsed_options<wchar_t>::operator=(
    basic_parsed_options&&) noexcept = default;
basic_parsed_options<wchar_t>::~basic_parsed_options() = default;

template <class Char>
basic_parsed_options<Char> parse_config_file(std::basic_istream<Char>& is,
                                             const options_description& desc,
                                             bool allow_unregistered,
                                             const std::string& source_name) {
    std::set<std::string> allowed_options;
    std::set<std::string> empty_value_names;
    for (const auto& option_desc : desc.options()) {
        const std::string& name = option_desc->long_name();
        if (name.empty()) {
            // what() stays as it was; the token names the option.
            error missing_long_name("long name required for config file");
            option_origin origin;
            origin.kind = option_origin::config_file;
            origin.token = detail::option_access::short_name(*option_desc);
            missing_long_name.set_origin(origin);
            throw missing_long_name;
        }
        const std::vector<std::string>& names = option_desc->long_names();
        allowed_options.insert(names.begin(), names.end());
        // An option whose value may be left out takes an empty one in a file.
        if (detail::option_access::semantic(*option_desc).adjacent_tokens_only()) {
            empty_value_names.insert(names.begin(), names.end());
        }
    }
    // A retired name is read, so that its record can say it was removed.
    for (const auto& retired : detail::description_access::retired(desc)) {
        allowed_options.insert(retired.first);
    }

    parsed_options result(&desc);
    // One name for every record of this parse.
    const std::shared_ptr<const std::string> source =
        source_name.empty() ? nullptr : std::make_shared<const std::string>(source_name);
    try {
        // Each record is moved out before the next get() refills it.
        const record_reader<Char> end;
        for (record_reader<Char> records(is, allowed_options, allow_unregistered, source,
                                         std::move(empty_value_names));
             records != end; ++records) {
            result.options.push_back(std::move(records.current()));
        }
    } catch (unknown_option& e) {
        e.set_suggestions(suggest(desc, e.option_token()));
        throw;
    }
    if (detail::names_need_settling(desc)) {
        detail::settle_names(result);
    }
    if constexpr (std::is_same_v<Char, char>) {
        return result;
    } else {
        return basic_parsed_options<Char>(result);
    }
}

template <class Char>
basic_parsed_options<Char> parse_config_file(const char* filename, const options_description& desc,
                                             bool allow_unregistered, std::uintmax_t max_bytes) {
    file_octets file(filename, max_bytes);
    if (!file.is_open()) {
        throw file_error("can not read options configuration file '" + std::string(filename) + "'",
                         filename);
    }
    using buffer =
        std::conditional_t<std::is_same_v<Char, char>, octet_file_buffer, utf8_file_buffer>;
    try {
        buffer octets(file);
        std::basic_istream<Char> is(&octets);
        return parse_config_file(is, desc, allow_unregistered, filename);
    } catch (const reading_error&) {
        if (!file.over_limit()) {
            throw;
        }
        throw file_error("options configuration file '" + std::string(filename) +
                             "' is larger than " + std::to_string(max_bytes) + " bytes",
                         filename);
    }
}

template <class Char>
basic_parsed_options<Char> parse_config_file(const char* filename, const options_description& desc,
                                             bool allow_unregistered) {
    return parse_config_file<Char>(filename, desc, allow_unregistered, default_config_file_limit);
}

template QUILL_ARGOT_API parsed_options parse_config_file<char>(std::istream& is,
                                                                const options_description& desc,
                                                                bool allow_unregistered,
                                                                const std::string& source_name);
template QUILL_ARGOT_API wparsed_options parse_config_file<wchar_t>(std::wistream& is,
                                                                    const options_description& desc,
                                                                    bool allow_unregistered,
                                                                    const std::string& source_name);
template QUILL_ARGOT_API parsed_options parse_config_file<char>(const char* filename,
                                                                const options_description& desc,
                                                                bool allow_unregistered);
template QUILL_ARGOT_API wparsed_options parse_config_file<wchar_t>(const char* filename,
                                                                    const options_description& desc,
                                                                    bool allow_unregistered);
template QUILL_ARGOT_API parsed_options parse_config_file<char>(const char* filename,
                                                                const options_description& desc,
                                                                bool allow_unregistered,
                                                                std::uintmax_t max_bytes);
template QUILL_ARGOT_API wparsed_options parse_config_file<wchar_t>(const char* filename,
                                                                    const options_description& desc,
                                                                    bool allow_unregistered,
                                                                    std::uintmax_t max_bytes);

parsed_options parse_environment(const options_description& desc,
                                 const std::function<std::string(std::string)>& name_mapper) {
    parsed_options result(&desc);
    const process_environment environment;
    for (environment_iterator entry(environment.data()), end; entry != end; ++entry) {
        std::string option_name;
        try {
            option_name = name_mapper(entry->first);
        } catch (error& e) {
            // A mapper that refuses a variable refuses it where it is.
            if (e.origin().kind == option_origin::none) {
                option_origin origin;
                origin.kind = option_origin::environment;
                origin.token = entry->first;
                e.set_origin(origin);
            }
            throw;
        }
        if (!option_name.empty()) {
            option& record = result.options.emplace_back(std::move(option_name),
                                                         std::vector<std::string>{entry->second});
            record.origin.kind = option_origin::environment;
            record.origin.token = entry->first;
        }
    }
    if (detail::names_need_settling(desc)) {
        detail::settle_names(result);
    }
    return result;
}

std::function<std::string(std::string)> environment_name_mapper(const options_description& desc,
                                                                const std::string& prefix) {
    return environment_name_mapper(desc, prefix, {});
}

std::function<std::string(std::string)> environment_name_mapper(const options_description& desc,
                                                                const std::string& prefix,
                                                                std::vector<std::string> ignored) {
    auto options = std::make_shared<std::map<std::string, std::string>>();
    for (const auto& option : desc.options()) {
        const std::string& long_name = option->long_name();
        if (!long_name.empty() && long_name.back() != '*') {
            // Each long name as itself, which parse_environment settles to the key.
            for (const std::string& name : option->long_names()) {
                options->emplace(detail::environment_variable(prefix, name), name);
            }
        }
    }
    for (const auto& retired : detail::description_access::retired(desc)) {
        options->emplace(detail::environment_variable(prefix, retired.first), retired.first);
    }
    auto skipped = std::make_shared<const std::set<std::string>>(ignored.begin(), ignored.end());
    return [options, skipped, prefix, &desc](const std::string& variable) {
        if (variable.size() <= prefix.size() || variable.compare(0, prefix.size(), prefix) != 0 ||
            skipped->count(variable) != 0) {
            return std::string();
        }
        const auto found = options->find(variable);
        if (found != options->end()) {
            return found->second;
        }
        // The name the variable would stand for, in the form of option names.
        std::string name;
        for (std::size_t i = prefix.size(); i < variable.size(); ++i) {
            const char c = variable[i];
            name += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Only names that a variable can stand for are worth suggesting; a wildcard has none.
        std::vector<std::string> suggestions = suggest(desc, name);
        suggestions.erase(std::remove_if(suggestions.begin(), suggestions.end(),
                                         [&](const std::string& suggestion) {
                                             return options->count(detail::environment_variable(
                                                        prefix, suggestion)) == 0;
                                         }),
                          suggestions.end());
        unknown_option unknown(name);
        unknown.set_suggestions(std::move(suggestions));
        throw unknown;
    };
}

parsed_options parse_environment(const options_description& desc, const std::string& prefix) {
    return parse_environment(desc, prefix_name_mapper(prefix));
}

parsed_options parse_environment(const options_description& desc, const char* prefix) {
    return parse_environment(desc, std::string(prefix));
}

}  // namespace quill::argot
