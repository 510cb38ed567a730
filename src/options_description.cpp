#include <quill/argot/options_description.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quill::argot {

error::error(const std::string& what) : std::logic_error(what) {}
error::~error() = default;

unknown_option::unknown_option(const std::string& name) : error("unknown option " + name) {}
unknown_option::~unknown_option() = default;

ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& xalternatives)
    : error("ambiguous option " + name), alternatives(xalternatives) {}
ambiguous_option::~ambiguous_option() = default;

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
    const std::string declaration(name);
    const std::string::size_type comma = declaration.find(',');
    if (comma == std::string::npos) {
        m_long_name = declaration;
        return *this;
    }
    if (comma + 2 != declaration.size()) {
        throw std::invalid_argument("malformed option declaration '" + declaration +
                                    "': a comma must be followed by exactly one character");
    }
    m_long_name = declaration.substr(0, comma);
    m_short_name = std::string("-") + declaration[comma + 1];
    return *this;
}

namespace {

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool option_description::match(const std::string& option, bool approx) const {
    bool result = false;
    if (!m_long_name.empty()) {
        if (m_long_name.back() == '*') {
            const std::string stem(m_long_name, 0, m_long_name.size() - 1);
            if (starts_with(option, stem)) {
                result = true;
            }
        }
        if (approx ? starts_with(m_long_name, option) : m_long_name == option) {
            result = true;
        }
    }
    if (m_short_name == option) {
        result = true;
    }
    return result;
}

const std::string& option_description::key(const std::string& option) const {
    if (m_long_name.empty()) {
        return m_short_name;
    }
    if (m_long_name.find('*') != std::string::npos) {
        return option;
    }
    return m_long_name;
}

const std::string& option_description::long_name() const { return m_long_name; }

const std::string& option_description::description() const { return m_description; }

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

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const char* description) {
    return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s) {
    owner->add(std::make_shared<option_description>(name, s));
    return *this;
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s, const char* description) {
    owner->add(std::make_shared<option_description>(name, s, description));
    return *this;
}

namespace detail {

// The options of a container by long name, by short name and by wildcard stem, so that a
// lookup examines only the options whose names can match instead of every option. The names
// are views of the option descriptions' own strings, which never change once constructed and
// live as long as the container holds the descriptions.
struct option_index {
    // Below this many options a plain scan is as fast as the index.
    static constexpr std::size_t threshold = 32;

    std::multimap<std::string_view, std::size_t> by_long_name;
    std::multimap<std::string_view, std::size_t> by_short_name;
    std::vector<std::pair<std::string_view, std::size_t>> wildcard_stems;

    void add(const option_description& option, std::size_t position) {
        const std::string& long_name = option.m_long_name;
        if (!long_name.empty()) {
            by_long_name.emplace(long_name, position);
            if (long_name.back() == '*') {
                wildcard_stems.emplace_back(
                    std::string_view(long_name).substr(0, long_name.size() - 1), position);
            }
        }
        if (!option.m_short_name.empty()) {
            by_short_name.emplace(option.m_short_name, position);
        }
    }

    // The positions of the first two options that match `name`, in declaration order;
    // npos where there are fewer. `name` must not be empty: the empty name matches every
    // option without a short name, which the index does not keep.
    std::pair<std::size_t, std::size_t> first_two_matches(std::string_view name,
                                                          bool approx) const {
        std::pair<std::size_t, std::size_t> best(npos, npos);
        auto consider = [&best](std::size_t position) {
            if (position == best.first || position == best.second) {
                return;
            }
            if (position < best.first) {
                best.second = best.first;
                best.first = position;
            } else if (position < best.second) {
                best.second = position;
            }
        };
        if (approx) {
            for (auto i = by_long_name.lower_bound(name);
                 i != by_long_name.end() && i->first.substr(0, name.size()) == name; ++i) {
                consider(i->second);
            }
        } else {
            const auto [first, last] = by_long_name.equal_range(name);
            for (auto i = first; i != last; ++i) {
                consider(i->second);
            }
        }
        const auto [first, last] = by_short_name.equal_range(name);
        for (auto i = first; i != last; ++i) {
            consider(i->second);
        }
        for (const auto& [stem, position] : wildcard_stems) {
            if (name.substr(0, stem.size()) == stem) {
                consider(position);
            }
        }
        return best;
    }

    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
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

options_description& options_description::operator=(options_description&& other) noexcept =
    default;

options_description::~options_description() = default;

void options_description::add(std::shared_ptr<option_description> desc) {
    m_options.push_back(std::move(desc));
    belong_to_group.push_back(false);
    if (m_index) {
        m_index->add(*m_options.back(), m_options.size() - 1);
    } else if (m_options.size() >= detail::option_index::threshold) {
        m_index = std::make_unique<detail::option_index>();
        for (std::size_t i = 0; i < m_options.size(); ++i) {
            m_index->add(*m_options[i], i);
        }
    }
}

options_description& options_description::add(const options_description& desc) {
    // The snapshot is taken first and walked, so that adding a container to itself walks
    // only the options it had before the call.
    auto group = std::make_shared<options_description>(desc);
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
