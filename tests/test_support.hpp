// Shared helpers of the argot tests.
#ifndef ARGOT_TESTS_TEST_SUPPORT_HPP
#define ARGOT_TESTS_TEST_SUPPORT_HPP

#include <gtest/gtest.h>

#include <string>

// Expects `statement` to throw exactly `type` (or a subclass) whose what() equals `text`.
#define EXPECT_THROW_WHAT(statement, type, text)                                        \
    do {                                                                                \
        bool argot_thrown = false;                                                      \
        try {                                                                           \
            statement;                                                                  \
        } catch (const type& argot_error) {                                             \
            argot_thrown = true;                                                        \
            EXPECT_EQ(std::string(argot_error.what()), std::string(text));              \
        }                                                                               \
        EXPECT_TRUE(argot_thrown) << "expected " #statement " to throw " #type;         \
    } while (false)

#endif
