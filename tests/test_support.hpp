// Shared helpers of the argot tests.
#ifndef ARGOT_TESTS_TEST_SUPPORT_HPP
#define ARGOT_TESTS_TEST_SUPPORT_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <locale>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

// Expects `statement` to throw exactly `type` (or a subclass) whose what() equals `text`.
#define EXPECT_THROW_WHAT(statement, type, text)                                \
    do {                                                                        \
        bool argot_thrown = false;                                              \
        try {                                                                   \
            statement;                                                          \
        } catch (const type& argot_error) {                                     \
            argot_thrown = true;                                                \
            EXPECT_EQ(std::string(argot_error.what()), std::string(text));      \
        }                                                                       \
        EXPECT_TRUE(argot_thrown) << "expected " #statement " to throw " #type; \
    } while (false)

#if defined(_WIN32)
#include <quill/argot/convert.hpp>

#include <stdlib.h>
#else
extern "C" char** environ;
#endif

namespace argot_test {

// A wchar_t is a UTF-16 code unit on Windows and holds a whole value elsewhere; the tests of
// values that UTF-16 cannot hold, or holds as a pair, expect according to it.
inline constexpr bool utf16_wide = sizeof(wchar_t) == 2;

#if defined(_WIN32)
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

// libc++'s basic_filebuf takes a failed read for the end of the file: a std::wifstream of a
// directory reads as an empty file; libstdc++'s fails the read. It takes a failed conversion
// for the end as well, so argot's facet throws at the error there, and the lines decoded with
// it are lost: only libstdc++ reports the exact line of a file that cannot be decoded.
#if defined(_LIBCPP_VERSION)
inline constexpr bool file_buffer_reports_failures = false;
#else
inline constexpr bool file_buffer_reports_failures = true;
#endif

// The "C" locale of the Windows C runtime takes the octets 80..FF for U+0080..U+00FF, one to
// one, where that of Linux knows ASCII alone; a character above U+00FF has an octet in neither.

// wide_text: the wide string of one value: one wchar_t, or in UTF-16 a surrogate pair for a
// value above 0xFFFF.
inline std::wstring wide_text(unsigned long value) {
    if (utf16_wide && value > 0xFFFF) {
        value -= 0x10000;
        return {static_cast<wchar_t>(0xD800 + (value >> 10)),
                static_cast<wchar_t>(0xDC00 + (value & 0x3FF))};
    }
    return std::wstring(1, static_cast<wchar_t>(value));
}

// set_variable / unset_variable: the process environment, through the C runtime of the
// platform (Windows has neither setenv nor unsetenv).
// Names and values are UTF-8; Windows gets them through its wide environment.
inline bool set_variable(const std::string& name, const std::string& value) {
#if defined(_WIN32)
    return _wputenv_s(quill::from_utf8(name).c_str(), quill::from_utf8(value).c_str()) == 0;
#else
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
#endif
}

inline void unset_variable(const std::string& name) {
#if defined(_WIN32)
    // An empty value removes the variable on Windows.
    _wputenv_s(quill::from_utf8(name).c_str(), L"");
#else
    ::unsetenv(name.c_str());
#endif
}

// (name, value) pairs of records that hold one value each.
using records = std::vector<std::pair<std::string, std::string>>;

// The records of a configuration file or environment bundle, checking what those parsers
// promise of every record: no position, registered, exactly one value.
inline records single_value_records(const quill::argot::parsed_options& parsed) {
    records result;
    for (const quill::argot::option& opt : parsed.options) {
        EXPECT_EQ(opt.position_key, -1);
        EXPECT_FALSE(opt.unregistered);
        EXPECT_EQ(opt.value.size(), 1u) << opt.string_key;
        result.emplace_back(opt.string_key, opt.value.empty() ? "" : opt.value.front());
    }
    return result;
}

// A description whose options take one raw token each.
inline quill::argot::options_description described(std::initializer_list<const char*> names) {
    quill::argot::options_description desc;
    for (const char* name : names) {
        desc.add_options()(name, new quill::argot::untyped_value());
    }
    return desc;
}

// A scratch file removed when the test ends.
class temporary_file {
public:
    temporary_file()
        : m_path(std::filesystem::temp_directory_path() /
                 ("argot_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
    ~temporary_file() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Restores the global locale a test changes.
class global_locale_test : public ::testing::Test {
protected:
    void TearDown() override { std::locale::global(m_saved); }

    // Makes C.UTF-8 global; false when the platform lacks it.
    static bool use_utf8_locale() {
        try {
            std::locale::global(std::locale("C.UTF-8"));
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }

private:
    std::locale m_saved;
};

// Expects every standard way of taking a whole range [first(), Iterator()) to see all of its
// elements, `expected` as seen through `project`: an input iterator is walked once, while a
// forward one would be measured through a copy first. `first` makes a fresh iterator each time.
template <class Iterator, class Projected, class Project>
void expect_every_element_seen(const std::function<Iterator()>& first,
                               const std::vector<Projected>& expected, Project project) {
    using element = typename std::iterator_traits<Iterator>::value_type;
    EXPECT_TRUE((std::is_same_v<typename std::iterator_traits<Iterator>::iterator_category,
                                std::input_iterator_tag>));

    const std::vector<
        std::pair<const char*, std::function<void(std::vector<element>&, Iterator, Iterator)>>>
        fills = {
            {"range constructor", [](std::vector<element>& v, Iterator f,
                                     Iterator l) { v = std::vector<element>(f, l); }},
            {"assign", [](std::vector<element>& v, Iterator f, Iterator l) { v.assign(f, l); }},
            {"insert",
             [](std::vector<element>& v, Iterator f, Iterator l) { v.insert(v.end(), f, l); }},
        };
    for (const auto& [label, fill] : fills) {
        SCOPED_TRACE(label);
        std::vector<element> elements;
        fill(elements, first(), Iterator());
        std::vector<Projected> seen;
        for (const element& e : elements) {
            seen.push_back(project(e));
        }
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(std::distance(first(), Iterator()), static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::count_if(first(), Iterator(), [](const element&) { return true; }),
              static_cast<std::ptrdiff_t>(expected.size()));
}

// Holds an environment array of the platform's layout, ended by a null pointer.
class environment_array {
public:
    explicit environment_array(std::vector<std::string> entries) : m_entries(std::move(entries)) {
        for (std::string& e : m_entries) {
            m_pointers.push_back(e.data());
        }
        m_pointers.push_back(nullptr);
    }

    char** data() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

// Puts an environment array in place of the process environment for the test's duration, so
// that parse_environment reads exactly the entries the test chose, in their order. On Windows
// that is the wide environment, which parse_environment reads; the entries are UTF-8.
class replaced_environment {
public:
#if defined(_WIN32)
    explicit replaced_environment(std::vector<std::string> entries) {
        for (const std::string& entry : entries) {
            m_entries.push_back(quill::from_utf8(entry));
        }
        for (std::wstring& entry : m_entries) {
            m_pointers.push_back(entry.data());
        }
        m_pointers.push_back(nullptr);
        // The wide copy exists only once a wide call has asked for it.
        static_cast<void>(_wgetenv(L"PATH"));
        m_saved = _wenviron;
        _wenviron = m_pointers.data();
    }
    ~replaced_environment() {
        _wenviron = m_saved;
    }
#else
    explicit replaced_environment(std::vector<std::string> entries)
        : m_array(std::move(entries)), m_saved(environ) {
        environ = m_array.data();
    }
    ~replaced_environment() {
        environ = m_saved;
    }
#endif
    replaced_environment(const replaced_environment&) = delete;
    replaced_environment& operator=(const replaced_environment&) = delete;

private:
#if defined(_WIN32)
    std::vector<std::wstring> m_entries;
    std::vector<wchar_t*> m_pointers;
    wchar_t** m_saved = nullptr;
#else
    environment_array m_array;
    char** m_saved;
#endif
};

}  // namespace argot_test

#endif
