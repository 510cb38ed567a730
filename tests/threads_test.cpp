// Concurrent readers of shared library objects: lookups, command-line parsing against a
// description, storing into separate maps, configuration and environment parsing and help
// printing only read the description, and the library-wide shared empty values are created
// once however many threads ask for them first. Meant to run under ThreadSanitizer (the tsan
// preset), where a data race fails the test; without it the test checks that every thread
// gets the results a single thread gets.
#include <quill/argot.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace po = quill::argot;

namespace {

constexpr int thread_count = 8;

// Runs body(thread number) on thread_count threads that are released together, so that their
// first steps overlap as much as the scheduler lets them.
template <class Body>
void run_together(Body body) {
    std::atomic<int> not_started{thread_count};
    std::vector<std::thread> threads;
    threads.reserve(thread_count);
    for (int i = 0; i < thread_count; ++i) {
        threads.emplace_back([&not_started, &body, i] {
            not_started.fetch_sub(1);
            while (not_started.load() > 0) {
                std::this_thread::yield();
            }
            body(i);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// This test must stay the first of the file: each shared empty value is made on its first
// use, and here that first use happens on all threads at once.
TEST(SharedEmptyValues, FirstUseFromSeveralThreadsGivesOneEmptyValue) {
    std::vector<const po::variable_value*> misses(thread_count);
    std::vector<const std::string*> narrow_empties(thread_count);
    std::vector<const std::wstring*> wide_empties(thread_count);
    run_together([&](int i) {
        const po::variables_map vm;
        misses[i] = &vm["absent"];
        narrow_empties[i] = &po::validators::get_single_string(std::vector<std::string>{}, true);
        wide_empties[i] = &po::validators::get_single_string(std::vector<std::wstring>{}, true);
    });
    for (int i = 0; i < thread_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(misses[i]->empty());
        EXPECT_FALSE(misses[i]->defaulted());
        EXPECT_TRUE(narrow_empties[i]->empty());
        EXPECT_TRUE(wide_empties[i]->empty());
        EXPECT_EQ(misses[i], misses[0]);
        EXPECT_EQ(narrow_empties[i], narrow_empties[0]);
        EXPECT_EQ(wide_empties[i], wide_empties[0]);
    }
}

// One description for all threads: enough options for the large-container lookup, a nested
// group, a wildcard, switches, typed, multitoken and wide values and defaults.
struct shared_description {
    po::options_description desc{"Shared"};
    po::positional_options_description positional;

    shared_description() {
        desc.add_options()("help,h", "print help")("verbose,v", po::bool_switch(), "say more")(
            "level,l", (new po::typed_value<int>(nullptr))->default_value(1), "the level")(
            "lever", new po::typed_value<unsigned>(nullptr), "a name sharing a prefix")(
            "include,I",
            (new po::typed_value<std::vector<std::string>>(nullptr))->multitoken()->composing(),
            "directories,\tone after the other, searched in the order they were given")(
            "define*", new po::typed_value<std::string>(nullptr), "any define")(
            "title", new po::typed_value<std::wstring, wchar_t>(nullptr), "a wide title")(
            "input", new po::typed_value<std::vector<std::string>>(nullptr), "input files");
        po::options_description more("More");
        for (int i = 0; i < 40; ++i) {
            const std::string name = "option" + std::to_string(i);
            more.add_options()(name.c_str(), new po::typed_value<int>(nullptr),
                               "one of many options that make the lookups use the index");
        }
        desc.add(more);
        positional.add("input", -1);
    }
};

// What one thread computes against the shared description, compared with the same work done
// on one thread.
struct results {
    std::vector<std::string> keys;
    int level = 0;
    std::vector<std::string> includes;
    std::wstring title;
    std::vector<int> numbers;
    std::string help;
    std::string first_error;

    bool operator==(const results& other) const {
        return keys == other.keys && level == other.level && includes == other.includes &&
               title == other.title && numbers == other.numbers && help == other.help &&
               first_error == other.first_error;
    }
};

results work(const shared_description& shared, int n) {
    results r;
    const std::string level = std::to_string(n);
    const std::vector<std::string> args = {
        "-v", "--level=" + level, "--defineX=1", "in.txt", "--option7", "7", "--incl", "a", "b"};
    po::detail::cmdline engine(args);
    engine.set_options_description(shared.desc);
    engine.set_positional_options(shared.positional);
    po::parsed_options command_line(&shared.desc);
    command_line.options = engine.run();
    for (const po::option& record : command_line.options) {
        r.keys.push_back(record.string_key);
    }

    po::variables_map vm;
    store(command_line, vm);
    std::istringstream config("include = c\n[define]\nY = 2\n");
    store(po::parse_config_file(config, shared.desc), vm);
    std::istringstream utf8_config("title = caf\xC3\xA9\n");
    store(po::wparsed_options(po::parse_config_file(utf8_config, shared.desc)), vm);
    std::wistringstream wide_config(L"option3 = 3\n");
    store(po::parse_config_file(wide_config, shared.desc), vm);
    store(po::parse_environment(shared.desc, "ARGOT_THREADS_TEST_"), vm);
    notify(vm);
    r.level = vm["level"].as<int>();
    r.includes = vm["include"].as<std::vector<std::string>>();
    r.title = vm["title"].as<std::wstring>();
    for (const char* name : {"option3", "option5", "option7"}) {
        r.numbers.push_back(vm[name].as<int>());
    }

    std::ostringstream help;
    help << shared.desc;
    r.help = help.str();

    try {
        shared.desc.find("o", true);
    } catch (const po::error& e) {
        r.first_error = e.what();
    }
    return r;
}

TEST(SharedDescription, ParseStoreLookUpAndPrintFromEightThreads) {
    ASSERT_TRUE(argot_test::set_variable("ARGOT_THREADS_TEST_OPTION5", "5"));
    const shared_description shared;
    std::vector<results> expected;
    expected.reserve(thread_count);
    for (int i = 0; i < thread_count; ++i) {
        expected.push_back(work(shared, i));
    }
    ASSERT_EQ(expected[3].level, 3);
    ASSERT_EQ(expected[0].keys, (std::vector<std::string>{"verbose", "level", "defineX", "input",
                                                          "option7", "include"}));
    ASSERT_EQ(expected[0].includes, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(expected[0].title, L"caf\u00E9");
    ASSERT_EQ(expected[0].numbers, (std::vector<int>{3, 5, 7}));
    ASSERT_EQ(expected[0].first_error, "ambiguous option o");

    constexpr int rounds = 10;
    std::vector<int> mismatches(thread_count, 0);
    run_together([&](int i) {
        for (int round = 0; round < rounds; ++round) {
            if (!(work(shared, i) == expected[i])) {
                ++mismatches[i];
            }
        }
    });
    for (int i = 0; i < thread_count; ++i) {
        EXPECT_EQ(mismatches[i], 0) << "thread " << i;
    }
    argot_test::unset_variable("ARGOT_THREADS_TEST_OPTION5");
}

// One exception handed to several threads, as std::exception_ptr lets a program do: each
// reads what() of the same object at once.
TEST(SharedException, WhatFromEightThreads) {
    std::exception_ptr shared;
    try {
        po::invalid_option_value refused("lots");
        refused.set_option_name("level");
        throw refused;
    } catch (...) {
        shared = std::current_exception();
    }
    std::vector<std::string> texts(thread_count);
    run_together([&](int i) {
        try {
            std::rethrow_exception(shared);
        } catch (const po::error& e) {
            for (int round = 0; round < 100; ++round) {
                texts[i] = e.what();
            }
        }
    });
    for (const std::string& text : texts) {
        EXPECT_EQ(text, "in option 'level': invalid option value 'lots'");
    }
}

}  // namespace
