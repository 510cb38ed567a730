// option_index: the options of a container by name, so that a lookup examines only the
// options whose names can match instead of every option. It knows names and positions, not
// option descriptions: the container adds each option's long and short name with its position
// and turns the positions it gets back into options.
#ifndef QUILL_ARGOT_SRC_OPTION_INDEX_HPP
#define QUILL_ARGOT_SRC_OPTION_INDEX_HPP

#include "text/speedups.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot::detail {

// The names are views of strings that the caller keeps unchanged and alive as long as the
// index (the option descriptions' own names). Lookups only read, so several threads may look
// up in one index at once.
class option_index {
public:
    // Below this many options a plain scan is as fast as the index.
    static constexpr std::size_t threshold = 8;
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    // option_index: an empty index with room for `options` options and as many again without
    // growing.
    explicit option_index(std::size_t options);

    // add: indexes an option's names at `position`, which follows every position indexed so
    // far; either name may be empty.
    void add(std::string_view long_name, std::string_view short_name, std::size_t position);

    // first_two_matches: the positions of the first two options that `name` denotes (as
    // option_description::match has it, a whole long name winning over the longer names it
    // abbreviates), in declaration order; npos where there are fewer. `name`
    // must not be empty: the empty name matches every option without a short name, which the index
    // does not keep.
    std::pair<std::size_t, std::size_t> first_two_matches(std::string_view name,
                                                          bool approx) const {
        // A short name that no long name begins with and no wildcard covers denotes its own
        // options alone, abbreviations allowed or not. Inline, as most lookups end here or
        // take the search below.
        if (name.size() == 2 && name[0] == '-' && !m_wildcard_matches_dash_names) {
            const auto c = static_cast<unsigned char>(name[1]);
            if (c < dash_names && !m_dash_long_names[c] && m_dash_entries[c] != uncached) {
                if (m_dash_entries[c] == 0) {
                    return {npos, npos};
                }
                const first_two& shorts = m_entries[m_dash_entries[c] - 1].short_names;
                return {shorts.first, shorts.second};
            }
        }
        return searched_matches(name, approx);
    }

private:
    // The positions of the first two options of one kind, in declaration order; npos where
    // there are fewer.
    struct first_two {
        std::size_t first = npos;
        std::size_t second = npos;

        void consider(std::size_t position);
        void consider(const first_two& other);
    };

    // One name (long or short) with the options whose long name it is, those whose long name
    // begins with it (itself included), those whose short name it is, and those whose long or
    // short name it is (the answer to most lookups).
    struct name_entry {
        std::string_view name;
        std::size_t hash;
        first_two long_names;
        first_two long_names_beginning;
        first_two short_names;
        first_two named;
    };

    struct named_position {
        std::string_view name;
        std::size_t position;
    };

    // A long name in the sorted runs, with its first eight characters packed big-endian
    // (zeros after its end), so that most comparisons are one comparison of integers: the
    // integers are ordered as the names' beginnings are, and equal ones leave the names to
    // decide.
    struct sorted_name {
        std::uint64_t leading;
        std::string_view name;
        std::size_t position;

        explicit sorted_name(std::string_view name = {}, std::size_t position = 0);
        bool operator<(const sorted_name& other) const {
            return leading != other.leading ? leading < other.leading : name < other.name;
        }
    };

    static constexpr std::size_t empty_slot = npos;

    std::pair<std::size_t, std::size_t> searched_matches(std::string_view name, bool approx) const;

    const name_entry* find(std::string_view name, std::size_t hash) const;
    name_entry* find(std::string_view name, std::size_t hash);
    name_entry& entry_for(std::string_view name);
    void add_long_name(std::string_view long_name, std::size_t position);
    void note_dash_name(std::string_view name, std::size_t number);
    void rehash(std::size_t size);
    void remark_beginnings();
    first_two long_names_beginning(std::string_view name) const;
    void add_long_name_run_entry(const sorted_name& entry);
    static void merge_runs(sorted_name* first, std::size_t run);

    // Every long and short name, in a hash table of entry numbers (open addressing, linear
    // probing, a power-of-two size at most half full).
    std::vector<name_entry> m_entries;
    std::vector<std::size_t> m_slots;
    // The long names for the lookups of names that no option has, which can still begin
    // long names: sorted runs whose sizes are the one bits of the count, largest first.
    // Adding one entry merges the runs that end the list while the last two have equal sizes,
    // so each add costs O(log n) amortized and a search looks into at most log2(n) + 1 runs.
    std::vector<sorted_name> m_long_name_runs;
    // The stems of wildcard long names ("stem*").
    std::vector<named_position> m_wildcard_stems;
    // A mark for the hash of every beginning of every long name (at most one bit in eight
    // set), so that a new name that begins none of them, the usual case, is told apart
    // without a search of the runs.
    hash_marks m_beginnings;
    std::size_t m_beginnings_marked = 0;
    // The names "-c" of a dash and one ASCII character, the short names, answered without a
    // hash: the number of each one's entry plus one (0 for none, `uncached` for a number too
    // large to keep here), and the characters c for which that entry's short names need not be
    // the answer: a long name begins with "-c" (so an abbreviation, a whole long name or a
    // wildcard may match too). A wildcard "*" or "-*" may match every such name. Small, so
    // that the index stays a small allocation.
    static constexpr std::size_t dash_names = 128;
    static constexpr std::uint16_t uncached = std::numeric_limits<std::uint16_t>::max();
    std::array<std::uint16_t, dash_names> m_dash_entries{};
    std::bitset<dash_names> m_dash_long_names;
    bool m_wildcard_matches_dash_names = false;
};

}  // namespace quill::argot::detail

#endif
