#include <quill/argot/options_description.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace quill::argot {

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
        if (!m_belong_to_group[i]) {
            format_one(os, *m_options[i], width, m_line_length);
            os.put('\n');
        }
    }

    for (const std::shared_ptr<options_description>& group : m_groups) {
        os.put('\n');
        os << *group;
    }
}

}  // namespace quill::argot
