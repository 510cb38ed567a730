/*
 * Finds the options that a name denotes, in full or as an abbreviation, and answers with at most
 * two positions, enough to tell no match, one match and an ambiguous name apart. Adding a name
 * fills a hash table of entries, and a long name also goes into sorted runs and leaves a mark for
 * each of its beginnings. A lookup tries the table first and searches the runs only for an
 * abbreviation that has no entry of its own; wildcards are compared last. The marks spare a new
 * entry a search of the runs when no long name begins with it.
 */
#include "model/option_index.hpp"

#include <algorithm>

namespace quill::argot::detail {

// Keeps the two lowest distinct positions, in order: 5, then 2, then 3 leaves 2 and 3. Ignoring a
// repeated position keeps an option that matches in two ways from looking ambiguous.
void option_index::first_two::consider(std::size_t position) {
    if (position == npos || position == first || position == second) {
        return;
    }
    if (position < first) {
        second = first;
        first = position;
    } else if (position < second) {
        second = position;
    }
}

void option_index::first_two::consider(const first_two& other) {
    consider(other.first);
    consider(other.second);
}

option_index::sorted_name::sorted_name(std::string_view name, std::size_t position)
    : leading(0), name(name), position(position) {
    // Packs the first eight bytes with the first one highest and zeros after a short name, so that
    // comparing the numbers orders names by their leading bytes: "ab" gives 0x6162000000000000.
    // The cast keeps a negative char from setting the higher bits.
    for (std::size_t i = 0; i < 8; ++i) {
        leading <<= 8;
        if (i < name.size()) {
            leading |= static_cast<unsigned char>(name[i]);
        }
    }
}

option_index::option_index(std::size_t options) {
    const std::size_t room = 2 * std::max(options, threshold);
    m_entries.reserve(2 * room);
    m_long_name_runs.reserve(room);
    std::size_t size = 16;
    // The size is a power of two because probing masks the hash with size - 1. A room of 20 asks
    // for 80 slots and gets 128, so the 40 entries reserved fit without a rehash.
    while (size < 4 * room) {
        size <<= 1;
    }
    m_slots.assign(size, empty_slot);
    m_beginnings = hash_marks(size * 8);
}

void option_index::add(std::string_view long_name, std::string_view short_name,
                       std::size_t position) {
    if (!long_name.empty()) {
        add_long_name(long_name, position);
    }
    if (!short_name.empty()) {
        name_entry& entry = entry_for(short_name);
        entry.short_names.consider(position);
        // `named` joins long and short names, for lookups that accept no abbreviation.
        entry.named.consider(position);
    }
}

void option_index::add_long_name(std::string_view long_name, std::size_t position) {
    // Made before the loop below, which then finds this entry and counts the name among those it
    // begins.
    name_entry& own = entry_for(long_name);
    own.long_names.consider(position);
    own.named.consider(position);
    if (long_name.size() >= 2 && long_name[0] == '-' &&
        static_cast<unsigned char>(long_name[1]) < dash_names) {
        m_dash_long_names.set(static_cast<unsigned char>(long_name[1]));
    }
    // Every name that begins this one, itself included, now begins one more.
    std::uint64_t state = fnv_basis;
    for (std::size_t length = 1; length <= long_name.size(); ++length) {
        // Extending one state by a character hashes every beginning in a single pass. The result
        // has to equal hash_of() of the same text, or find() would miss the entries.
        state = fnv_step(state, long_name[length - 1]);
        const std::size_t hash = spread(state);
        if (name_entry* entry = find(long_name.substr(0, length), hash)) {
            entry->long_names_beginning.consider(position);
        }
        m_beginnings.mark(hash);
    }
    add_long_name_run_entry(sorted_name(long_name, position));
    m_beginnings_marked += long_name.size();
    // Keeps at least eight bits per mark after ordinary growth: 1024 bits are enough for 128
    // marks, and the 129th doubles them. The name must already be in the runs, because the marks
    // are made again from there.
    if (8 * m_beginnings_marked > m_beginnings.bits()) {
        remark_beginnings();
    }
    if (long_name.back() == '*') {
        const std::string_view stem = long_name.substr(0, long_name.size() - 1);
        m_wildcard_stems.push_back({stem, position});
        // "*" and "-*" match every name that begins with a dash, which no single character can
        // record. A narrower wildcard such as "-D*" has already set the bit of its "D" above.
        if (stem.empty() || stem == "-") {
            m_wildcard_matches_dash_names = true;
        }
    }
}

// searched_matches: first_two_matches for the names that the short names' table leaves to a
// search.
std::pair<std::size_t, std::size_t> option_index::searched_matches(std::string_view name,
                                                                   bool approx) const {
    first_two best;
    if (const name_entry* entry = find(name, hash_of(name))) {
        // A name that is some option's whole long name denotes that option, not the longer
        // names it abbreviates; a name ending in "*" only ever equals a wildcard.
        const bool exact = entry->long_names.first != npos && name.back() != '*';
        // With "verbose" at 3 and "version" at 5, an approximate "ver" gives both, while "version"
        // gives only 5 because it is a whole long name.
        if (approx && !exact) {
            best = entry->long_names_beginning;
            best.consider(entry->short_names);
        } else {
            best = entry->named;
        }
    } else if (approx) {
        best = long_names_beginning(name);
    }
    // Wildcards count in either mode and beside an exact match, so "Wall" at 2 and "W*" at 4 both
    // answer to "Wall". A name shorter than the stem cannot equal it.
    for (const named_position& stem : m_wildcard_stems) {
        if (name.substr(0, stem.name.size()) == stem.name) {
            best.consider(stem.position);
        }
    }
    return {best.first, best.second};
}

// Inline: it is the inner step of every add and lookup.
inline const option_index::name_entry* option_index::find(std::string_view name,
                                                          std::size_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    // Ends at an empty slot, which exists because entry_for() grows the table before it is more
    // than half full.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::size_t number = m_slots[i];
        if (number == empty_slot) {
            return nullptr;
        }
        const name_entry& entry = m_entries[number];
        if (entry.hash == hash && entry.name == name) {
            return &entry;
        }
    }
}

inline option_index::name_entry* option_index::find(std::string_view name, std::size_t hash) {
    // The cast is valid because this overload runs on an index that is not const.
    return const_cast<name_entry*>(std::as_const(*this).find(name, hash));
}

// entry_for: the entry of `name`, made when it is new; a new one starts with the long names
// indexed so far that it begins.
option_index::name_entry& option_index::entry_for(std::string_view name) {
    const std::size_t hash = hash_of(name);
    if (name_entry* entry = find(name, hash)) {
        return *entry;
    }
    // With 128 slots the 65th entry doubles the table. The mask is computed afterwards, since it
    // depends on the new size.
    if (2 * (m_entries.size() + 1) > m_slots.size()) {
        rehash(2 * m_slots.size());
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i] != empty_slot) {
        i = (i + 1) & mask;
    }
    name_entry& entry = m_entries.emplace_back();
    entry.name = name;
    entry.hash = hash;
    // An unmarked hash proves that no long name indexed so far begins with `name`. A mark may come
    // from another text with the same hash, and then the search simply finds nothing.
    if (m_beginnings.may_be_marked(hash)) {
        entry.long_names_beginning = long_names_beginning(name);
    }
    m_slots[i] = m_entries.size() - 1;
    note_dash_name(name, m_slots[i]);
    // The reference holds only until the next new entry, which may move the others.
    return entry;
}

// note_dash_name: keeps the entry number of a new entry whose name is a dash and one ASCII
// character.
void option_index::note_dash_name(std::string_view name, std::size_t number) {
    if (name.size() == 2 && name[0] == '-' && static_cast<unsigned char>(name[1]) < dash_names) {
        // Stored one higher, so 0 is never the number of an entry; a number too large for the
        // field becomes `uncached` instead of being cut short.
        m_dash_entries[static_cast<unsigned char>(name[1])] =
            number + 1 < uncached ? static_cast<std::uint16_t>(number + 1) : uncached;
    }
}

// remark_beginnings: the marks again, in twice the room.
void option_index::remark_beginnings() {
    m_beginnings = hash_marks(2 * m_beginnings.bits());
    // The hashes of the beginnings are not kept, so they are computed again from the stored names.
    for (const sorted_name& entry : m_long_name_runs) {
        std::uint64_t state = fnv_basis;
        for (const char c : entry.name) {
            state = fnv_step(state, c);
            m_beginnings.mark(spread(state));
        }
    }
}

// `size` must be a power of two above the number of entries. Entries keep their numbers and stored
// hashes, so the numbers kept for dash names remain right.
void option_index::rehash(std::size_t size) {
    m_slots.assign(size, empty_slot);
    const std::size_t mask = size - 1;
    for (std::size_t number = 0; number < m_entries.size(); ++number) {
        std::size_t i = m_entries[number].hash & mask;
        while (m_slots[i] != empty_slot) {
            i = (i + 1) & mask;
        }
        m_slots[i] = number;
    }
}

// long_names_beginning: the first two long names that begin with `name`, from the sorted runs.
option_index::first_two option_index::long_names_beginning(std::string_view name) const {
    first_two found;
    const std::size_t count = m_long_name_runs.size();
    std::size_t run = 1;
    // Finds the largest power of two within the count. The set bits of the count are the run
    // lengths, longest first: 13 names lie in runs of 8, 4 and 1. With no names, the loop below
    // finds nothing to search.
    while (run <= count / 2) {
        run <<= 1;
    }
    const sorted_name wanted(name);
    const sorted_name* first = m_long_name_runs.data();
    for (; run != 0; run >>= 1) {
        if ((count & run) == 0) {
            continue;
        }
        const sorted_name* last = first + run;
        const sorted_name* i = std::lower_bound(first, last, wanted);
        // Names with this beginning are adjacent in a run, but ordered by name rather than
        // position, so the walk cannot stop after two.
        for (; i != last && i->name.substr(0, name.size()) == name; ++i) {
            found.consider(i->position);
        }
        first = last;
    }
    return found;
}

void option_index::add_long_name_run_entry(const sorted_name& entry) {
    const std::size_t count = m_long_name_runs.size();
    m_long_name_runs.push_back(entry);
    // Works like adding one to a binary number: each trailing set bit of the old count is a run to
    // merge. With 3 names in runs of 2 and 1, the fourth merges with the 1, then with the 2,
    // leaving one run of 4.
    for (std::size_t run = 1; (count & run) != 0; run <<= 1) {
        sorted_name* const last = m_long_name_runs.data() + m_long_name_runs.size();
        sorted_name* const middle = last - run;
        // Runs that already follow each other in order need no merge, so names added in sorted
        // order are never copied here.
        if (*middle < *(middle - 1)) {
            merge_runs(middle - run, run);
        }
    }
}

// merge_runs: merges the sorted runs [first, first + run) and [first + run, first + 2 run) in
// place, through a copy of the first run (on the stack while it is small).
void option_index::merge_runs(sorted_name* first, std::size_t run) {
    constexpr std::size_t small_run = 16;
    sorted_name small_copy[small_run];
    std::vector<sorted_name> large_copy;
    sorted_name* copy = small_copy;
    if (run > small_run) {
        large_copy.assign(first, first + run);
        copy = large_copy.data();
    } else {
        std::copy(first, first + run, copy);
    }
    const sorted_name* left = copy;
    const sorted_name* const left_end = copy + run;
    const sorted_name* right = first + run;
    const sorted_name* const right_end = first + 2 * run;
    sorted_name* out = first;
    // Writing cannot overtake reading on the right, because the output is ahead of it only once
    // the whole left copy is used. When the copy runs out, the rest of the right run is already in
    // place.
    while (left != left_end) {
        if (right != right_end && *right < *left) {
            *out++ = *right++;
        } else {
            *out++ = *left++;
        }
    }
}

}  // namespace quill::argot::detail
