// The interface floors: what argot's interface obliges a parse + store to build, built by the
// cheapest code the benchmarks could write, with none of the checks argot must make, as a
// lower bound for argot's time and allocations. Parsing yields one record per option
// occurrence (its key and a std::vector<std::string> of its value tokens) from the arguments
// in a std::vector<std::string> or from the lines of a stream; storing yields a
// std::map<std::string, entry> whose entry holds, as variable_value does, a std::any of the
// converted value, the defaulted flag and a shared pointer to the option's semantic. With
// `origins`, the records and entries also carry what the interface added later: each record's
// option_origin and, for positional arguments, their original tokens; each entry the origin of
// its first record. Without, the floor is the records of argot 0.1, so that the difference of
// the two is what the added fields cost.
#ifndef ARGOT_BENCH_FLOOR_HPP
#define ARGOT_BENCH_FLOOR_HPP

#include <quill/argot/option.hpp>

#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench::interface_floor {

struct bare_record {
    std::string string_key;
    int position_key = -1;
    std::vector<std::string> value;
    bool unregistered = false;
};

struct bare_entry {
    std::any value;
    bool defaulted = false;
    std::shared_ptr<const void> semantic;
};

struct origin_entry : bare_entry {
    quill::argot::option_origin origin;
};

template <bool origins>
using record = std::conditional_t<origins, quill::argot::option, bare_record>;

template <bool origins>
using entry = std::conditional_t<origins, origin_entry, bare_entry>;

template <bool origins>
using map = std::map<std::string, entry<origins>>;

// set_origin: the record's origin, when the floor carries origins.
template <class Record>
void set_origin(Record& r, quill::argot::option_origin::kind_t kind, std::size_t position,
                std::string_view token) {
    if constexpr (std::is_same_v<Record, quill::argot::option>) {
        r.origin.kind = kind;
        r.origin.position = position;
        r.origin.token.assign(token);
    }
}

// keep_original: a positional record's original token, when the floor carries origins.
template <class Record>
void keep_original(Record& r, const std::string& token) {
    if constexpr (std::is_same_v<Record, quill::argot::option>) {
        r.original_tokens.push_back(token);
    }
}

// first_value: fills the entry that `r` creates: its semantic and, with origins, its origin.
template <class Entry, class Record>
void first_value(Entry& e, const Record& r, const std::shared_ptr<const void>& semantic) {
    e.semantic = semantic;
    if constexpr (std::is_same_v<Entry, origin_entry>) {
        e.origin = r.origin;
    }
}

// default_origin: a defaulted entry's origin, when the floor carries origins.
template <class Entry>
void default_origin(Entry& e) {
    if constexpr (std::is_same_v<Entry, origin_entry>) {
        e.origin.kind = quill::argot::option_origin::default_value;
    }
}

}  // namespace bench::interface_floor

#endif
