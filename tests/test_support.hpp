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

extern "C" char** environ;

namespace argot_test {

// libc++'s basic_filebuf takes a failed conversion, and a failed read, for the end of the file:
// a std::wifstream through a facet then ends without badbit, and one of a directory reads as
// an empty file; libstdc++'s fails the read.
#if defined(_LIBCPP_VERSION)
inline constexpr bool file_buffer_reports_failures = false;
#else
inline constexpr bool file_buffer_reports_failures = true;
#endif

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
// that parse_environment reads exactly the entries the test chose, in their order.
class replaced_environment {
public:
    explicit replaced_environment(std::vector<std::string> entries)
        : m_array(std::move(entries)), m_saved(environ) {
        environ = m_array.data();
    }
    ~replaced_environment() { environ = m_saved; }
    replaced_environment(const replaced_environment&) = delete;
    replaced_environment& operator=(const replaced_environment&) = delete;

private:
    environment_array m_array;
    char** m_saved;
};

}  // namespace argot_test

#endif
