#include <quill/argot/options_description.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quill::argot {

option_description::option_description() = default;

option_description::option_description(const char* name, const value_semantic* s)
    : m_value_semantic(s) {
    set_name(name);
}

option_description::option_description(const char* name, const value_semantic* s,
                                       const char* description)
    : m_description(description), m_value_semantic(s) {
    set_name(name);
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
    const std::string_view declaration(name);
    const std::string_view::size_type comma = declaration.find(',');
    if (comma == std::string_view::npos) {
        m_long_name.assign(declaration);
        return *this;
    }
    if (comma + 2 != declaration.size()) {
        throw std::invalid_argument("malformed option declaration '" + std::string(declaration) +
                                    "': a comma must be followed by exactly one character");
    }
    m_long_name.assign(declaration.substr(0, comma));
    m_short_name = {'-', declaration[comma + 1]};
    return *this;
}

namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool option_description::match(const std::string& option, bool approx) const {
    if (!m_long_name.empty()) {
        const std::string_view long_name(m_long_name);
        if (long_name.back() == '*' &&
            starts_with(option, long_name.substr(0, long_name.size() - 1))) {
            return true;
        }
        if (approx ? starts_with(long_name, option) : long_name == option) {
            return true;
        }
    }
    return m_short_name == option;
}

const std::string& option_description::key(const std::string& option) const {
    if (m_long_name.empty()) {
        return m_short_name;
    }
    // A search in place: long names are short, and a call to find costs more than the loop.
    if (std::find(m_long_name.begin(), m_long_name.end(), '*') != m_long_name.end()) {
        return option;
    }
    return m_long_name;
}

const std::string& option_description::long_name() const {
    return m_long_name;
}

const std::string& option_description::description() const {
    return m_description;
}

std::shared_ptr<const value_semantic> option_description::semantic() const {
    return m_value_semantic;
}

std::string option_description::format_name() const {
    if (!m_short_name.empty()) {
        return m_short_name + " [ --" + m_long_name + " ]";
    }
    return "--" + m_long_name;
}

std::string option_description::format_parameter() const {
    if (m_value_semantic->max_tokens() != 0) {
        return m_value_semantic->name();
    }
    return std::string();
}

options_description_easy_init::options_description_easy_init(options_description* xowner)
    : owner(xowner) {}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const char* description) {
    return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const value_semantic* s) {
    owner->add(std::make_shared<option_description>(name, s));
    return *this;
}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const value_semantic* s,
                                                                         const char* description) {
    owner->add(std::make_shared<option_description>(name, s, description));
    return *this;
}

namespace detail {

// The options of a container by name, so that a lookup examines only the options whose names
// can match instead of every option. The names are views of the option descriptions' own
// strings, which never change once constructed and live as long as the container holds the
// descriptions. Lookups only read, so several threads may look up in one container at once.
struct option_index {
    // Below this many options a plain scan is as fast as the index.
    static constexpr std::size_t threshold = 8;
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    // The positions of the first two options of one kind, in declaration order; npos where
    // there are fewer.
    struct first_two {
        std::size_t first = npos;
        std::size_t second = npos;

        void consider(std::size_t position) {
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
        void consider(const first_two& other) {
            consider(other.first);
            consider(other.second);
        }
    };

    // One name (long or short) with the options whose long name it is, those whose long name
    // begins with it (itself included) and those whose short name it is.
    struct name_entry {
        std::string_view name;
        std::size_t hash;
        first_two long_names;
        first_two long_names_beginning;
        first_two short_names;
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

        explicit sorted_name(std::string_view xname = {}, std::size_t xposition = 0)
            : leading(0), name(xname), position(xposition) {
            for (std::size_t i = 0; i < 8; ++i) {
                leading <<= 8;
                if (i < name.size()) {
                    leading |= static_cast<unsigned char>(name[i]);
                }
            }
        }

        bool operator<(const sorted_name& other) const {
            return leading != other.leading ? leading < other.leading : name < other.name;
        }
    };

    static constexpr std::size_t empty_slot = npos;

    // Every long and short name, in a hash table of entry numbers (open addressing, linear
    // probing, a power-of-two size at most half full).
    std::vector<name_entry> entries;
    std::vector<std::size_t> slots;
    // The long names for the lookups of names that no option has, which can still begin
    // long names: sorted runs whose sizes are the one bits of the count, largest first.
    // Adding one entry merges the runs that end the list while the last two have equal sizes,
    // so each add costs O(log n) amortized and a search looks into at most log2(n) + 1 runs.
    std::vector<sorted_name> long_name_runs;
    // The stems of wildcard long names ("stem*").
    std::vector<named_position> wildcard_stems;
    // One bit per hash of every beginning of every long name (at most one bit in eight set),
    // so that a new name that begins none of them, the usual case, is told apart without a
    // search of the runs.
    std::vector<std::uint64_t> beginning_marks;
    std::size_t beginnings_marked = 0;

    // option_index: an empty index with room for `options` options and as many again without
    // growing.
    explicit option_index(std::size_t options) {
        const std::size_t room = 2 * std::max(options, threshold);
        entries.reserve(2 * room);
        long_name_runs.reserve(room);
        std::size_t size = 16;
        while (size < 4 * room) {
            size <<= 1;
        }
        slots.assign(size, empty_slot);
        beginning_marks.assign(size / 8, 0);
    }

    // add: indexes `option` at `position`, which follows every position indexed so far.
    void add(const option_description& option, std::size_t position) {
        const std::string_view long_name = option.m_long_name;
        if (!long_name.empty()) {
            entry_for(long_name).long_names.consider(position);
            // Every name that begins this one, itself included, now begins one more.
            std::uint64_t state = fnv_basis;
            for (std::size_t length = 1; length <= long_name.size(); ++length) {
                state = fnv_step(state, long_name[length - 1]);
                const std::size_t hash = mixed(state);
                if (name_entry* entry = find(long_name.substr(0, length), hash)) {
                    entry->long_names_beginning.consider(position);
                }
                mark_beginning(hash);
            }
            add_long_name_run_entry(sorted_name(long_name, position));
            beginnings_marked += long_name.size();
            if (8 * beginnings_marked > 64 * beginning_marks.size()) {
                remark_beginnings();
            }
            if (long_name.back() == '*') {
                wildcard_stems.push_back({long_name.substr(0, long_name.size() - 1), position});
            }
        }
        if (!option.m_short_name.empty()) {
            entry_for(option.m_short_name).short_names.consider(position);
        }
    }

    // The positions of the first two options that match `name`, in declaration order;
    // npos where there are fewer. `name` must not be empty: the empty name matches every
    // option without a short name, which the index does not keep.
    std::pair<std::size_t, std::size_t> first_two_matches(std::string_view name,
                                                          bool approx) const {
        first_two best;
        if (const name_entry* entry = find(name, hash_of(name))) {
            best.consider(approx ? entry->long_names_beginning : entry->long_names);
            best.consider(entry->short_names);
        } else if (approx) {
            best = long_names_beginning(name);
        }
        for (const named_position& stem : wildcard_stems) {
            if (name.substr(0, stem.name.size()) == stem.name) {
                best.consider(stem.position);
            }
        }
        return {best.first, best.second};
    }

private:
    static constexpr std::uint64_t fnv_basis = 14695981039346656037ull;

    static std::uint64_t fnv_step(std::uint64_t state, char c) {
        return (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }

    // FNV-1a, then a multiplication that spreads it over the bits the table uses.
    static std::size_t mixed(std::uint64_t state) {
        state *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(state ^ (state >> 32));
    }

    static std::size_t hash_of(std::string_view name) {
        std::uint64_t state = fnv_basis;
        for (const char c : name) {
            state = fnv_step(state, c);
        }
        return mixed(state);
    }

    const name_entry* find(std::string_view name, std::size_t hash) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::size_t number = slots[i];
            if (number == empty_slot) {
                return nullptr;
            }
            const name_entry& entry = entries[number];
            if (entry.hash == hash && entry.name == name) {
                return &entry;
            }
        }
    }

    name_entry* find(std::string_view name, std::size_t hash) {
        return const_cast<name_entry*>(std::as_const(*this).find(name, hash));
    }

    // entry_for: the entry of `name`, made when it is new; a new one starts with the long
    // names indexed so far that it begins.
    name_entry& entry_for(std::string_view name) {
        const std::size_t hash = hash_of(name);
        if (name_entry* entry = find(name, hash)) {
            return *entry;
        }
        if (2 * (entries.size() + 1) > slots.size()) {
            rehash(2 * slots.size());
        }
        const std::size_t mask = slots.size() - 1;
        std::size_t i = hash & mask;
        while (slots[i] != empty_slot) {
            i = (i + 1) & mask;
        }
        name_entry& entry = entries.emplace_back();
        entry.name = name;
        entry.hash = hash;
        if (may_begin_a_long_name(hash)) {
            entry.long_names_beginning = long_names_beginning(name);
        }
        slots[i] = entries.size() - 1;
        return entry;
    }

    void mark_beginning(std::size_t hash) {
        const std::size_t bit = hash & (64 * beginning_marks.size() - 1);
        beginning_marks[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }

    bool may_begin_a_long_name(std::size_t hash) const {
        const std::size_t bit = hash & (64 * beginning_marks.size() - 1);
        return (beginning_marks[bit / 64] >> (bit % 64) & 1) != 0;
    }

    // remark_beginnings: the marks again, in twice the room.
    void remark_beginnings() {
        beginning_marks.assign(2 * beginning_marks.size(), 0);
        for (const sorted_name& entry : long_name_runs) {
            std::uint64_t state = fnv_basis;
            for (const char c : entry.name) {
                state = fnv_step(state, c);
                mark_beginning(mixed(state));
            }
        }
    }

    void rehash(std::size_t size) {
        slots.assign(size, empty_slot);
        const std::size_t mask = size - 1;
        for (std::size_t number = 0; number < entries.size(); ++number) {
            std::size_t i = entries[number].hash & mask;
            while (slots[i] != empty_slot) {
                i = (i + 1) & mask;
            }
            slots[i] = number;
        }
    }

    // The first two long names that begin with `name`, from the sorted runs.
    first_two long_names_beginning(std::string_view name) const {
        first_two found;
        const std::size_t count = long_name_runs.size();
        std::size_t run = 1;
        while (run <= count / 2) {
            run <<= 1;
        }
        const sorted_name wanted(name);
        const sorted_name* first = long_name_runs.data();
        for (; run != 0; run >>= 1) {
            if ((count & run) == 0) {
                continue;
            }
            const sorted_name* last = first + run;
            const sorted_name* i = std::lower_bound(first, last, wanted);
            for (; i != last && i->name.substr(0, name.size()) == name; ++i) {
                found.consider(i->position);
            }
            first = last;
        }
        return found;
    }

    void add_long_name_run_entry(const sorted_name& entry) {
        const std::size_t count = long_name_runs.size();
        long_name_runs.push_back(entry);
        for (std::size_t run = 1; (count & run) != 0; run <<= 1) {
            sorted_name* const last = long_name_runs.data() + long_name_runs.size();
            sorted_name* const middle = last - run;
            if (*middle < *(middle - 1)) {
                merge_runs(middle - run, run);
            }
        }
    }

    // Merges the sorted runs [first, first + run) and [first + run, first + 2 run) in place,
    // through a copy of the first run (on the stack while it is small).
    static void merge_runs(sorted_name* first, std::size_t run) {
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
        while (left != left_end) {
            if (right != right_end && *right < *left) {
                *out++ = *right++;
            } else {
                *out++ = *left++;
            }
        }
    }
};

}  // namespace detail

const unsigned options_description::m_default_line_length = 80;

options_description::options_description(unsigned line_length) : m_line_length(line_length) {}

options_description::options_description(const std::string& caption, unsigned line_length)
    : m_caption(caption), m_line_length(line_length) {}

options_description::options_description(const options_description& other)
    : m_caption(other.m_caption),
      m_line_length(other.m_line_length),
      m_options(other.m_options),
      belong_to_group(other.belong_to_group),
      groups(other.groups),
      m_index(other.m_index ? std::make_unique<detail::option_index>(*other.m_index) : nullptr) {}

options_description::options_description(options_description&& other) noexcept = default;

options_description& options_description::operator=(const options_description& other) {
    if (this != &other) {
        options_description copy(other);
        *this = std::move(copy);
    }
    return *this;
}

options_description& options_description::operator=(options_description&& other) noexcept = default;

options_description::~options_description() = default;

void options_description::add(std::shared_ptr<option_description> desc) {
    m_options.push_back(std::move(desc));
    belong_to_group.push_back(false);
    try {
        if (m_index) {
            m_index->add(*m_options.back(), m_options.size() - 1);
        } else if (m_options.size() >= detail::option_index::threshold) {
            auto index = std::make_unique<detail::option_index>(m_options.size());
            for (std::size_t i = 0; i < m_options.size(); ++i) {
                index->add(*m_options[i], i);
            }
            m_index = std::move(index);
        }
    } catch (...) {
        // An index left half updated would give wrong answers; the plain scan gives the right
        // ones, and the next add builds a new index.
        m_index.reset();
        throw;
    }
}

options_description& options_description::add(const options_description& desc) {
    // The snapshot is taken first and walked, so that adding a container to itself walks
    // only the options it had before the call. It is only printed, never searched, so it
    // goes without an index.
    auto group = std::make_shared<options_description>(desc.m_caption, desc.m_line_length);
    group->m_options = desc.m_options;
    group->belong_to_group = desc.belong_to_group;
    group->groups = desc.groups;
    groups.push_back(group);
    for (const std::shared_ptr<option_description>& option : group->m_options) {
        add(option);
        belong_to_group.back() = true;
    }
    return *this;
}

options_description_easy_init options_description::add_options() {
    return options_description_easy_init(this);
}

const std::vector<std::shared_ptr<option_description>>& options_description::options() const {
    return m_options;
}

const option_description& options_description::find(const std::string& name, bool approx) const {
    const option_description* found = find_nothrow(name, approx);
    if (found == nullptr) {
        throw unknown_option(name);
    }
    return *found;
}

const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool approx) const {
    if (m_index && !name.empty()) {
        const auto [first, second] = m_index->first_two_matches(name, approx);
        if (first == detail::option_index::npos) {
            return nullptr;
        }
        if (second != detail::option_index::npos) {
            throw ambiguous_option(name,
                                   {m_options[first]->key(name), m_options[second]->key(name)});
        }
        return m_options[first].get();
    }
    const option_description* found = nullptr;
    for (const std::shared_ptr<option_description>& option : m_options) {
        if (!option->match(name, approx)) {
            continue;
        }
        if (found != nullptr) {
            throw ambiguous_option(name, {found->key(name), option->key(name)});
        }
        found = option.get();
    }
    return found;
}

// ---- Help text ----------------------------------------------------------------------------

namespace {

const char option_indent[] = "  ";
// A first column is never laid out narrower than this many characters of text.
const std::size_t smallest_first_column_text = 23;
// When a section's first column leaves no room for a second column, each description starts
// on the line below its names, indented by this many blanks (none on lines too short to
// spare them).
const unsigned own_line_indent = 4;

void write_text(std::ostream& os, std::string_view text) {
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write_blanks(std::ostream& os, std::size_t count) {
    constexpr std::string_view blanks = "                                ";
    while (count > blanks.size()) {
        write_text(os, blanks);
        count -= blanks.size();
    }
    write_text(os, blanks.substr(0, count));
}

// usable_length: the longest help line for `line_length`: one less, so that text never
// reaches the last column, and at least one, so that wrapping always makes progress.
unsigned usable_length(unsigned line_length) {
    return line_length > 1 ? line_length - 1 : 1;
}

std::string first_column_text(const option_description& opt) {
    return option_indent + opt.format_name() + " " + opt.format_parameter();
}

// format_paragraph: writes `par` from the current position in the second column, wrapped
// so that no line exceeds `line_length` (the usable length, greater than
// `first_column_width`). A tab marks the indentation of the continuation lines and is
// removed; a second tab raises error("Only one tab per paragraph is allowed").
std::ostream& format_paragraph(std::ostream& os, std::string par, unsigned first_column_width,
                               unsigned line_length) {
    const unsigned first_line_width = line_length - first_column_width;

    unsigned par_indent = 0;
    const std::string::size_type tab = par.find('\t');
    if (tab != std::string::npos) {
        if (par.find('\t', tab + 1) != std::string::npos) {
            throw error("Only one tab per paragraph is allowed");
        }
        par.erase(tab, 1);
        if (tab < first_line_width) {
            par_indent = static_cast<unsigned>(tab);
        }
    }

    if (par.size() < first_line_width) {
        write_text(os, par);
        return os;
    }

    const std::string_view text(par);
    const std::size_t end = text.size();
    std::size_t line_begin = 0;
    unsigned indent = first_column_width;
    bool first_line = true;
    while (line_begin < end) {
        // One blank between words is dropped at a line break; longer runs are kept.
        if (!first_line && text[line_begin] == ' ' && line_begin + 1 < end &&
            text[line_begin + 1] != ' ') {
            ++line_begin;
        }

        const unsigned available = line_length - indent;
        std::size_t line_end = line_begin + std::min<std::size_t>(available, end - line_begin);

        const bool cuts_word = text[line_end - 1] != ' ' && line_end < end && text[line_end] != ' ';
        if (cuts_word) {
            // Only the line itself is searched, so that a text without blanks stays linear.
            const std::size_t last_blank =
                text.substr(line_begin, line_end - 1 - line_begin).rfind(' ');
            if (last_blank != std::string_view::npos &&
                line_end - (line_begin + last_blank + 1) < available / 2) {
                line_end = line_begin + last_blank + 1;
            }
        }

        write_text(os, text.substr(line_begin, line_end - line_begin));

        if (first_line) {
            indent = first_column_width + par_indent;
            first_line = false;
        }
        if (line_end != end) {
            os.put('\n');
            write_blanks(os, indent);
        }
        line_begin = line_end;
    }
    return os;
}

// format_description: writes `desc` into the second column, one paragraph per line of the
// text; the usable length of `line_length` must exceed `first_column_width`.
std::ostream& format_description(std::ostream& os, const std::string& desc,
                                 unsigned first_column_width, unsigned line_length) {
    const unsigned usable = usable_length(line_length);
    std::string::size_type par_begin = 0;
    for (;;) {
        const std::string::size_type par_end = desc.find('\n', par_begin);
        if (par_end == std::string::npos) {
            return format_paragraph(os, desc.substr(par_begin), first_column_width, usable);
        }
        format_paragraph(os, desc.substr(par_begin, par_end - par_begin), first_column_width,
                         usable);
        os.put('\n');
        write_blanks(os, first_column_width);
        par_begin = par_end + 1;
    }
}

// format_one: writes one option entry, without its final newline. The description goes in
// the second column when the line has room for one, otherwise on the lines below the names.
std::ostream& format_one(std::ostream& os, const option_description& opt,
                         unsigned first_column_width, unsigned line_length) {
    const std::string text = first_column_text(opt);
    write_text(os, text);
    const std::string& description = opt.description();
    if (description.empty()) {
        return os;
    }

    const unsigned usable = usable_length(line_length);
    if (usable > first_column_width) {
        write_blanks(os, text.size() < first_column_width ? first_column_width - text.size() : 1);
        return format_description(os, description, first_column_width, line_length);
    }
    const unsigned indent = usable > 2 * own_line_indent ? own_line_indent : 0;
    os.put('\n');
    write_blanks(os, indent);
    return format_description(os, description, indent, line_length);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const options_description& desc) {
    desc.print(os);
    return os;
}

void options_description::print(std::ostream& os) const {
    if (!m_caption.empty()) {
        write_text(os, m_caption);
        write_text(os, ":\n");
    }

    // Options of nested groups count here too, although only their group prints them.
    std::size_t longest = smallest_first_column_text;
    for (const std::shared_ptr<option_description>& option : m_options) {
        longest = std::max(longest, first_column_text(*option).size());
    }
    const unsigned width = static_cast<unsigned>(std::min<std::size_t>(
                               longest, std::numeric_limits<unsigned>::max() - 1)) +
                           1;

    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (!belong_to_group[i]) {
            format_one(os, *m_options[i], width, m_line_length);
            os.put('\n');
        }
    }

    for (const std::shared_ptr<options_description>& group : groups) {
        os.put('\n');
        os << *group;
    }
}

}  // namespace quill::argot
