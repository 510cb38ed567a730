/*
 * Checks how names with counts are laid out over argument positions, and that copies and moves
 * keep the layout. Counted names take positions in the order of the add calls, and a name with
 * count -1 takes all positions after them. Asking for a position beyond the total is an error.
 */
#include <quill/argot/positional_options.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace po = quill::argot;

namespace {

// The total reported once a trailing name exists; the largest position tried is therefore one
// less.
constexpr unsigned unlimited = 4294967295u;

TEST(PositionalOptions, CountedNamesThenTrailing) {
    po::positional_options_description p;
    EXPECT_EQ(p.max_total_count(), 0u);
    p.add("input", 2);
    p.add("output", 1);
    EXPECT_EQ(p.max_total_count(), 3u);
    EXPECT_EQ(p.name_for_position(0), "input");
    EXPECT_EQ(p.name_for_position(1), "input");
    EXPECT_EQ(p.name_for_position(2), "output");
    p.add("file", -1);
    EXPECT_EQ(p.max_total_count(), unlimited);
    for (unsigned position : {3u, 4u, 1000u, unlimited - 1}) {
        EXPECT_EQ(p.name_for_position(position), "file");
    }
}

// A trailing name stays last even when added first, and a count of 0 occupies no position.
TEST(PositionalOptions, CountedNameAddedAfterTrailingComesFirst) {
    po::positional_options_description p;
    p.add("file", -1);
    p.add("input", 1);
    p.add("none", 0);
    EXPECT_EQ(p.name_for_position(0), "input");
    EXPECT_EQ(p.name_for_position(1), "file");
}

TEST(PositionalOptions, CopiesAndMovesKeepEveryName) {
    po::positional_options_description p;
    p.add("input", 1);
    p.add("file", -1);
    po::positional_options_description copied(p);
    po::positional_options_description assigned;
    assigned = p;
    po::positional_options_description moved(std::move(copied));
    po::positional_options_description move_assigned;
    move_assigned = po::positional_options_description(p);
    for (const po::positional_options_description* d : {&p, &assigned, &moved, &move_assigned}) {
        EXPECT_EQ(d->max_total_count(), unlimited);
        EXPECT_EQ(d->name_for_position(0), "input");
        EXPECT_EQ(d->name_for_position(7), "file");
    }
}

// Refused are a position past the end, a count below -1 and a second trailing name.
TEST(PositionalOptions, BrokenPreconditionsAreLogicErrors) {
    po::positional_options_description p;
    p.add("input", 1);
    EXPECT_THROW(p.name_for_position(1), std::logic_error);
    EXPECT_THROW(p.add("bad", -2), std::logic_error);
    p.add("rest", -1);
    EXPECT_THROW(p.add("again", -1), std::logic_error);
    EXPECT_EQ(p.name_for_position(5), "rest") << "a refused add changes nothing";
}

}  // namespace
