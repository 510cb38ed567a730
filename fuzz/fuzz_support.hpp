// Shared helpers of the argot fuzz targets: how a target reports a broken property, the
// check that an operation ends with a result or with one of the library's documented errors,
// each of which describe() puts in one line, and the check that store() of records it may
// move from ends as store() of records it copies.
#ifndef ARGOT_FUZZ_FUZZ_SUPPORT_HPP
#define ARGOT_FUZZ_FUZZ_SUPPORT_HPP

#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/variables_map.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace argot_fuzz {

// fail: a broken property; libFuzzer records the input that led here as a crash.
// Control octets but the line end are written as \xNN, so that a NUL does not cut the message.
[[noreturn]] inline void fail(const std::string& what) {
    std::string shown;
    for (const char c : what) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x20 && c != '\n') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", octet);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    std::fprintf(stderr, "argot fuzz: property broken: %s\n", shown.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void require(bool condition, const std::string& what) {
    if (!condition) {
        fail(what);
    }
}

// require_one_line_description: describe() gives one line, without throwing, for every error
// the library raises.
inline void require_one_line_description(const quill::argot::error& e) {
    std::string line;
    try {
        line = quill::argot::describe(e);
    } catch (...) {
        fail(std::string("describe() threw for '") + e.what() + "'");
    }
    require(!line.empty() && line.find('\n') == std::string::npos,
            "describe() gave no line or more than one: '" + line + "'");
}

// The outcome of an operation run through documented().
enum class outcome { completed, argot_error, conversion_failed };

// documented: runs `operation` and classifies how it ended. An argot::error (with a non-empty
// text) and the conversion error ("character conversion failed") are documented; any other
// exception breaks the property "no exception outside the documented types".
template <class Operation>
outcome documented(Operation&& operation) {
    try {
        operation();
        return outcome::completed;
    } catch (const quill::argot::conversion_error& e) {
        require_one_line_description(e);
        return outcome::conversion_failed;
    } catch (const quill::argot::error& e) {
        require(e.what() != nullptr && *e.what() != '\0', "an argot::error with an empty text");
        require_one_line_description(e);
        return outcome::argot_error;
    } catch (const std::logic_error& e) {
        if (std::string(e.what()) != "character conversion failed") {
            fail(std::string("undocumented std::logic_error: ") + e.what());
        }
        return outcome::conversion_failed;
    } catch (const std::exception& e) {
        fail(std::string("undocumented exception: ") + e.what());
    } catch (...) {
        fail("an exception of a type that is not a std::exception");
    }
}

// origin_text: an origin as one text, for comparisons.
inline std::string origin_text(const quill::argot::option_origin& origin) {
    return std::to_string(origin.kind) + " " + std::to_string(origin.position) + " '" +
           origin.token + "' '" + origin.source_name() + "'";
}

// store_outcome: how a store() call ended: an empty text, or the error's type, text and origin.
template <class Store>
std::string store_outcome(Store&& store) {
    try {
        store();
        return std::string();
    } catch (const quill::argot::error& e) {
        return std::string(typeid(e).name()) + ": " + e.what() + " from " + origin_text(e.origin());
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    }
}

// require_same_stores: store() of `parsed` into one map and of a copy of it, moved, into
// another end alike: with the same error, or none, and the same entries (their values as
// their semantics write them, their defaulted flags and origins), also after an error.
inline void require_same_stores(const quill::argot::parsed_options& parsed, bool utf8) {
    namespace po = quill::argot;
    po::variables_map copied;
    po::variables_map moved;
    po::parsed_options copy = parsed;
    const std::string copied_outcome = store_outcome([&] { po::store(parsed, copied, utf8); });
    const std::string moved_outcome =
        store_outcome([&] { po::store(std::move(copy), moved, utf8); });
    require(copied_outcome == moved_outcome, "store() of the records ended '" + copied_outcome +
                                                 "', of the moved records '" + moved_outcome + "'");
    require(copied.size() == moved.size(), "store() of the moved records made another map");
    auto other = moved.begin();
    for (const auto& entry : copied) {
        const std::string& key = entry.first;
        const po::variable_value& value = entry.second;
        const po::variable_value& moved_value = other->second;
        require(key == other->first, "store() of the moved records made '" + other->first +
                                         "' where the copy made '" + key + "'");
        ++other;
        require(value.defaulted() == moved_value.defaulted() &&
                    value.empty() == moved_value.empty() &&
                    origin_text(value.origin()) == origin_text(moved_value.origin()),
                "store() of the moved records made another entry for '" + key + "'");
        const po::option_description* declared = nullptr;
        store_outcome([&] { declared = parsed.description->find_nothrow(key, false); });
        if (declared != nullptr) {
            std::vector<std::string> texts;
            std::vector<std::string> moved_texts;
            const bool written = declared->semantic()->value_text(value.value(), texts);
            const bool moved_written =
                declared->semantic()->value_text(moved_value.value(), moved_texts);
            require(written == moved_written && texts == moved_texts,
                    "store() of the moved records made another value for '" + key + "'");
        }
    }
}

// byte_reader: hands out the fuzz input from the front, byte by byte, with zeros once it is
// used up, so that a target can draw its choices without bounds checks of its own.
class byte_reader {
public:
    byte_reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_position == m_size; }
    std::uint8_t next() { return empty() ? 0 : m_data[m_position++]; }
    // rest: the unread bytes, which are then used up.
    std::string rest() {
        std::string result(reinterpret_cast<const char*>(m_data) + m_position, m_size - m_position);
        m_position = m_size;
        return result;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

}  // namespace argot_fuzz

#endif
