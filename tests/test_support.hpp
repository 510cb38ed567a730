// Shared helpers of the argot tests.
#ifndef ARGOT_TESTS_TEST_SUPPORT_HPP
#define ARGOT_TESTS_TEST_SUPPORT_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

namespace argot_test {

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

}  // namespace argot_test

#endif
