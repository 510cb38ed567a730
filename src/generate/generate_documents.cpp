#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "generate/command_documents.hpp"
#include "generate/generate_support.hpp"
#include "model/plain_switch.hpp"
#include "text/escape.hpp"
#include "text/help_lines.hpp"
#include "text/strings.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quill::argot {

namespace {

// paragraphs: the paragraphs of a text, each a list of its non-empty lines; an empty line (or
// one of blanks) ends a paragraph.
std::vector<std::vector<std::string>> paragraphs(const std::string& text) {
    std::vector<std::vector<std::string>> result(1);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            if (!result.back().empty()) {
                result.emplace_back();
            }
            continue;
        }
        result.back().push_back(line);
    }
    if (result.back().empty()) {
        result.pop_back();
    }
    return result;
}

// The sentences that follow an option's help text: what it holds when given without a value,
// its choices unless the placeholder shows them, its default.
struct value_notes {
    std::string implicit_text;
    std::vector<std::string> choices;
    std::string default_text;
};

value_notes notes_of(const detail::declared_option& d) {
    value_notes notes;
    if (!d.takes_value) {
        return notes;
    }
    if (d.facts.has_implicit) {
        notes.implicit_text = d.facts.implicit_text;
    }
    if (!d.facts.choices.empty() && d.facts.placeholder != detail::choices_text(d.facts.choices)) {
        notes.choices = d.facts.choices;
    }
    if (d.facts.has_default) {
        notes.default_text = d.facts.default_text;
    }
    return notes;
}

// ---- roff ----------------------------------------------------------------------------------

std::string roff_code_point(char32_t code_point) {
    std::string hex;
    // Four digits, or as many as a code point above U+FFFF needs, without leading zeros.
    int shift = 12;
    while (shift < 20 && (code_point >> (shift + 4)) != 0) {
        shift += 4;
    }
    for (; shift >= 0; shift -= 4) {
        hex += detail::upper_hex_digits[(code_point >> shift) & 0xF];
    }
    return "\\[u" + hex + "]";
}

// roff_text: `text` for the middle of a roff text line: backslashes as \e, characters outside
// ASCII as \[uXXXX] (bytes that are not UTF-8 as the replacement character), tabs and other
// control characters as blanks, and `dashes` written as \- (the minus that option names need,
// which a formatter would otherwise turn into a hyphen).
std::string roff_text(std::string_view text, bool dashes = false) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 0x80) {
            const auto* const octets = reinterpret_cast<const unsigned char*>(text.data());
            const detail::utf8::decoded_scalar character =
                detail::utf8::decode_well_formed(octets + i, octets + text.size());
            out += roff_code_point(character.value == detail::utf8::not_a_scalar ? U'\uFFFD'
                                                                                 : character.value);
            i += character.length;
            continue;
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && dashes) {
            out += "\\-";
        } else if (detail::is_control_octet(octet)) {
            out += ' ';
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

// roff_line: a text line: trimmed, and guarded with \& when it would start with a control
// character ("." or "'") or be read as a blank line.
std::string roff_line(const std::string& escaped) {
    const std::string::size_type first = escaped.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "\\&";
    }
    std::string line = escaped.substr(first, escaped.find_last_not_of(' ') - first + 1);
    if (line.front() == '.' || line.front() == '\'') {
        line.insert(0, "\\&");
    }
    return line;
}

// roff_argument: `text` as one quoted macro argument.
std::string roff_argument(const std::string& text) {
    std::string argument = "\"";
    for (const char c : roff_text(text)) {
        if (c == '"') {
            argument += "\\(dq";
        } else {
            argument += c;
        }
    }
    return argument + "\"";
}

std::string roff_bold(const std::string& escaped) {
    return "\\fB" + escaped + "\\fR";
}

std::string roff_italic(const std::string& escaped) {
    return "\\fI" + escaped + "\\fR";
}

void write_roff_paragraphs(std::ostream& os, const std::string& text) {
    bool first = true;
    for (const std::vector<std::string>& paragraph : paragraphs(text)) {
        if (!first) {
            os << ".PP\n";
        }
        first = false;
        for (const std::string& line : paragraph) {
            os << roff_line(roff_text(line)) << '\n';
        }
    }
}

std::string roff_usage_word(const detail::usage_word& word) {
    switch (word.kind) {
        case detail::usage_word::options:
            return "[" + roff_italic("options") + "]";
        case detail::usage_word::option: {
            std::string text = roff_bold(roff_text(word.name, true));
            if (!word.placeholder.empty()) {
                const std::string placeholder = roff_italic(roff_text(word.placeholder));
                text += word.value_optional ? "[=" + placeholder + "]" : " " + placeholder;
            }
            return text;
        }
        case detail::usage_word::position: {
            std::string text = roff_italic(roff_text(word.name));
            if (word.unlimited) {
                text += "...";
            }
            return word.optional ? "[" + text + "]" : text;
        }
        case detail::usage_word::alternatives: {
            std::string text;
            for (const std::string& name : word.names) {
                text += (text.empty() ? "" : "|") + roff_bold(roff_text(name, true));
            }
            return word.one_required ? "{" + text + "}" : "[" + text + "]";
        }
    }
    return std::string();
}

std::string roff_option_tag(const detail::declared_option& d) {
    std::string tag;
    if (!d.short_name.empty()) {
        tag = roff_bold(roff_text(d.short_name, true));
    }
    for (const std::string& long_name : d.long_names) {
        const std::string name = (d.negatable ? "--[no-]" : "--") + long_name;
        tag += (tag.empty() ? "" : ", ") + roff_bold(roff_text(name, true));
    }
    if (d.takes_value) {
        const std::string placeholder = roff_italic(roff_text(d.facts.placeholder));
        tag += d.value_optional ? "[=" + placeholder + "]" : " " + placeholder;
    }
    return tag;
}

void write_roff_option(std::ostream& os, const option_description& option) {
    const detail::declared_option d = detail::declared(option);
    os << ".TP\n" << roff_line(roff_option_tag(d)) << '\n';
    bool any = false;
    for (const std::string& line : detail::help_text_lines(option.description())) {
        if (any) {
            os << ".br\n";
        }
        os << roff_line(roff_text(line)) << '\n';
        any = true;
    }
    const value_notes notes = notes_of(d);
    std::vector<std::string> sentences;
    if (!notes.implicit_text.empty()) {
        sentences.push_back("Without a value: " + roff_bold(roff_text(notes.implicit_text)) + ".");
    }
    if (!notes.choices.empty()) {
        std::string sentence = "One of:";
        for (std::size_t i = 0; i < notes.choices.size(); ++i) {
            sentence += (i == 0 ? " " : ", ") + roff_bold(roff_text(notes.choices[i]));
        }
        sentences.push_back(sentence + ".");
    }
    if (!notes.default_text.empty()) {
        sentences.push_back("Default: " + roff_bold(roff_text(notes.default_text)) + ".");
    }
    for (const std::string& sentence : sentences) {
        if (any) {
            os << ".br\n";
        }
        os << sentence << '\n';
        any = true;
    }
    if (!any) {
        // A tag without a body would make the next paragraph its body.
        os << "\\&\n";
    }
}

std::string roff_bold_name(const std::string& name) {
    return roff_bold(roff_text(name, true));
}

// write_roff_groups: a paragraph for each group of `desc` that says what it asks.
void write_roff_groups(std::ostream& os, const options_description& desc) {
    for (const detail::option_group& group : detail::description_access::option_groups(desc)) {
        const std::vector<std::string> names = detail::group_names(desc, group, false);
        if (names.size() > 1) {
            os << ".PP\n"
               << roff_line(detail::group_sentence(group, names, roff_bold_name)) << '\n';
        }
    }
}

// write_roff_options: the options of `desc`, then, at the top, the groups (before the sections
// of nested descriptions, which would otherwise seem to hold them).
void write_roff_options(std::ostream& os, const options_description& desc, bool top) {
    if (!top && !detail::description_access::caption(desc).empty()) {
        os << ".SS " << roff_argument(detail::description_access::caption(desc)) << '\n';
    }
    for (const option_description* option : detail::description_access::own_options(desc)) {
        write_roff_option(os, *option);
    }
    if (top) {
        write_roff_groups(os, desc);
    }
    for (const options_description* group : detail::description_access::visible_groups(desc)) {
        write_roff_options(os, *group, false);
    }
}

// ---- Markdown ------------------------------------------------------------------------------

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_alphanumeric(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9');
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// host_length: the length of the host that begins `text` as GitHub's autolinks read it:
// letters, digits, '-', '_', '.' and characters outside ASCII.
std::size_t host_length(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() &&
           (is_ascii_alphanumeric(text[end]) || text[end] == '-' || text[end] == '_' ||
            text[end] == '.' || static_cast<unsigned char>(text[end]) >= 0x80)) {
        ++end;
    }
    return end;
}

// underscore_in_last_two_labels: whether `host` has an underscore in its last two labels,
// for which GitHub's autolinks do not link it.
bool underscore_in_last_two_labels(std::string_view host) {
    const std::size_t last_dot = host.rfind('.');
    const std::size_t dot_before = last_dot == std::string_view::npos || last_dot == 0
                                       ? std::string_view::npos
                                       : host.rfind('.', last_dot - 1);
    const std::string_view last_two_labels =
        dot_before == std::string_view::npos ? host : host.substr(dot_before + 1);
    return last_two_labels.find('_') != std::string_view::npos;
}

// unescaped_url_length: the length of the URL at the start of `text` that must be written
// unescaped, or 0: "http://", "https://" or "ftp://" in any case, or "www.", then a host, up
// to the next blank or '<', which GitHub links as it stands, so that an escape would become
// part of the address. Of a URL with an underscore in the last two labels of its host, which
// GitHub does not link, only the scheme and the host: it would read an escape there as a host
// character and link them after all. A host that begins with '-', '_' or '.' is never linked.
// `before` is the character written before `text`: a letter there makes the scheme the end of a
// word, and "www." starts a link only after a blank, '*', '_', '~' or '('.
std::size_t unescaped_url_length(std::string_view text, char before) {
    std::size_t host_begin = std::string_view::npos;
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (starts_with_ignoring_case(text, scheme) && !is_ascii_letter(before)) {
            host_begin = scheme.size();
        }
    }
    if (host_begin == std::string_view::npos && detail::starts_with(text, "www.") &&
        std::string_view(" \t\n*_~(").find(before) != std::string_view::npos) {
        host_begin = 0;
    }
    if (host_begin == std::string_view::npos) {
        return 0;
    }
    const std::size_t host_end = host_begin + host_length(text.substr(host_begin));
    const std::string_view host = text.substr(host_begin, host_end - host_begin);
    if (host.empty() || host[0] == '-' || host[0] == '_' || host[0] == '.') {
        // Linked by no escape.
        return 0;
    }
    if (underscore_in_last_two_labels(host)) {
        return host_end;
    }
    return std::min(text.find_first_of(" \t\r\n<", host_end), text.size());
}

// bracketed_autolink_length: the length of the autolink "<scheme:address>" that begins
// `text` (a scheme of 2 to 32 letters, digits, '+', '.' and '-' that begins with a letter; an
// address without blanks, control characters, '<' or '>'), or 0.
std::size_t bracketed_autolink_length(std::string_view text) {
    if (text.size() < 4 || text[0] != '<' || !is_ascii_letter(text[1])) {
        return 0;
    }
    std::size_t i = 2;
    while (i < text.size() &&
           (is_ascii_alphanumeric(text[i]) || text[i] == '+' || text[i] == '.' || text[i] == '-')) {
        ++i;
    }
    const std::size_t scheme_length = i - 1;
    if (scheme_length < 2 || scheme_length > 32 || i == text.size() || text[i] != ':') {
        return 0;
    }
    for (++i; i < text.size(); ++i) {
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet == '>') {
            return i + 1;
        }
        if (octet <= 0x20 || octet == 0x7F || octet == '<') {
            return 0;
        }
    }
    return 0;
}

// markdown_text: `text` inside a table cell (`in_table`) or a caption, written after the
// character `before`, with every character escaped that could start emphasis, code, a link,
// HTML, an entity, strikethrough, math or a new cell, and line breaks as <br>. Block structure
// (headings, lists) cannot start inside them. A URL that GitHub links is written as it is but
// for the pipes of a table cell, since an escape inside it would become part of its address.
std::string markdown_text(std::string_view text, bool in_table, char before) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        const std::size_t link =
            rest.front() == '<' ? bracketed_autolink_length(rest)
                                : unescaped_url_length(rest, out.empty() ? before : out.back());
        for (const char c : rest.substr(0, link)) {
            out += c == '|' && in_table ? "\\|" : std::string(1, c);
        }
        i += link;
        if (link != 0) {
            continue;
        }
        const char c = text[i++];
        if (c == '\n') {
            out += "<br>";
        } else if (c == '\t' || c == '\r') {
            continue;
        } else if (std::string_view("\\`*_[]<>|~&$").find(c) != std::string_view::npos) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// longest_run: the longest run of `c` in `text`.
std::size_t longest_run(std::string_view text, char c) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char t : text) {
        run = t == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// markdown_code: `text` as a code span inside a table cell: fenced by more backticks than it
// holds in a row, padded when it begins or ends with one, its pipes escaped as tables need.
std::string markdown_code(std::string_view text) {
    const std::string fence(longest_run(text, '`') + 1, '`');
    const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
    std::string code;
    for (const char c : text) {
        if (c == '|') {
            code += "\\|";
        } else if (c == '\n' || c == '\t' || c == '\r') {
            code += ' ';
        } else {
            code += c;
        }
    }
    return fence + (pad ? " " : "") + code + (pad ? " " : "") + fence;
}

std::string markdown_option_cell(const detail::declared_option& d) {
    std::string cell;
    if (!d.short_name.empty()) {
        cell = markdown_code(d.short_name);
    }
    for (const std::string& long_name : d.long_names) {
        cell += (cell.empty() ? "" : ", ") +
                markdown_code((d.negatable ? "--[no-]" : "--") + long_name);
    }
    if (d.takes_value) {
        cell += " " + markdown_code(d.value_optional ? "[=" + d.facts.placeholder + "]"
                                                     : d.facts.placeholder);
    }
    return cell;
}

std::string markdown_description_cell(const option_description& option,
                                      const detail::declared_option& d) {
    std::string cell;
    const std::vector<std::string> lines = detail::help_text_lines(option.description());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cell += (i == 0 ? "" : "<br>") + markdown_text(lines[i], true, i == 0 ? ' ' : '>');
    }
    const value_notes notes = notes_of(d);
    const auto sentence = [&cell](const std::string& text) {
        cell += (cell.empty() ? "" : "<br>") + text;
    };
    if (!notes.implicit_text.empty()) {
        sentence("Without a value: " + markdown_code(notes.implicit_text) + ".");
    }
    if (!notes.choices.empty()) {
        std::string text = "One of:";
        for (std::size_t i = 0; i < notes.choices.size(); ++i) {
            text += (i == 0 ? " " : ", ") + markdown_code(notes.choices[i]);
        }
        sentence(text + ".");
    }
    if (!notes.default_text.empty()) {
        sentence("Default: " + markdown_code(notes.default_text) + ".");
    }
    return cell;
}

std::string markdown_name(const std::string& name) {
    return markdown_code(name);
}

// write_markdown_groups: a paragraph for each group of `desc` that says what it asks.
void write_markdown_groups(std::ostream& os, const options_description& desc) {
    for (const detail::option_group& group : detail::description_access::option_groups(desc)) {
        const std::vector<std::string> names = detail::group_names(desc, group, false);
        if (names.size() > 1) {
            os << '\n' << detail::group_sentence(group, names, markdown_name) << '\n';
        }
    }
}

// write_markdown_options: the tables of `desc` and its nested descriptions; after the top one
// the groups.
void write_markdown_options(std::ostream& os, const options_description& desc, bool top) {
    const std::string& caption = detail::description_access::caption(desc);
    const std::vector<const option_description*> own =
        detail::description_access::own_options(desc);
    if (!caption.empty()) {
        os << "\n**" << markdown_text(caption, false, '*') << "**\n";
    }
    if (!own.empty()) {
        os << "\n| Option | Description |\n| --- | --- |\n";
        for (const option_description* option : own) {
            const detail::declared_option d = detail::declared(*option);
            os << "| " << markdown_option_cell(d) << " | " << markdown_description_cell(*option, d)
               << " |\n";
        }
    }
    if (top) {
        write_markdown_groups(os, desc);
    }
    for (const options_description* group : detail::description_access::visible_groups(desc)) {
        write_markdown_options(os, *group, false);
    }
}

// ---- the parts of a manual page ------------------------------------------------------------

// write_roff_head: the page of `title` of `program`, whose name and version its footer shows.
void write_roff_head(std::ostream& os, const man_page& page, const std::string& title,
                     const std::string& program) {
    os << ".\\\" Generated by argot from the option declarations of " << roff_text(title) << ".\n"
       << ".TH " << roff_argument(detail::ascii_upper(title)) << ' ' << roff_argument(page.section)
       << ' ' << roff_argument(page.date) << ' '
       << roff_argument(page.version.empty() ? program : program + " " + page.version) << '\n';
}

void write_roff_name(std::ostream& os, const std::string& title, const std::string& summary) {
    os << ".SH NAME\n"
       << roff_line(roff_text(title) + (summary.empty() ? "" : " \\- ") + roff_text(summary))
       << '\n';
}

void write_roff_synopsis(std::ostream& os, const std::string& program,
                         const std::vector<detail::usage_word>& words) {
    os << ".SH SYNOPSIS\n" << roff_line(roff_bold(roff_text(program))) << '\n';
    for (const detail::usage_word& word : words) {
        os << roff_line(roff_usage_word(word)) << '\n';
    }
}

void write_roff_description(std::ostream& os, const std::string& description) {
    if (!paragraphs(description).empty()) {
        os << ".SH DESCRIPTION\n";
        write_roff_paragraphs(os, description);
    }
}

void write_roff_options_section(std::ostream& os, const options_description& desc) {
    if (!detail::description_access::visible_options(desc).empty()) {
        os << ".SH OPTIONS\n";
        write_roff_options(os, desc, true);
    }
}

void write_roff_environment(std::ostream& os, const std::string& prefix,
                            const std::vector<detail::environment_entry>& entries) {
    bool any = false;
    for (const detail::environment_entry& entry : entries) {
        const detail::declared_option d = detail::declared(*entry.option);
        if (prefix.empty() || d.long_name.empty() || d.wildcard || d.deprecated_only) {
            continue;
        }
        const std::string name = roff_bold(roff_text("--" + d.long_name, true));
        // A plain switch is on whatever value its variable has, but for the words refused.
        const std::string effect =
            detail::plain_switch(detail::option_access::semantic(*entry.option))
                ? "Any value turns on " + name + ", but no, off, false and 0 are refused."
                : "Sets " + name + ".";
        os << (any ? "" : ".SH ENVIRONMENT\n") << ".TP\n"
           << roff_line(roff_bold(roff_text(detail::environment_variable(prefix, entry.key))))
           << '\n'
           << effect << '\n';
        any = true;
    }
}

void write_roff_sections(std::ostream& os, const man_page& page) {
    for (const auto& [title, text] : page.sections) {
        os << ".SH " << roff_argument(title) << '\n';
        write_roff_paragraphs(os, text);
    }
}

void write_roff_commands(std::ostream& os, const std::vector<const command*>& children) {
    if (children.empty()) {
        return;
    }
    os << ".SH COMMANDS\n";
    for (const command* child : children) {
        std::string tag = roff_bold(roff_text(child->name(), true));
        for (const std::string& alias : child->aliases()) {
            tag += ", " + roff_bold(roff_text(alias, true));
        }
        os << ".TP\n" << roff_line(tag) << '\n' << roff_line(roff_text(child->summary())) << '\n';
    }
}

void write_roff_see_also(std::ostream& os, const std::vector<std::string>& pages,
                         const std::string& section) {
    if (pages.empty()) {
        return;
    }
    os << ".SH \"SEE ALSO\"\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        os << roff_line(roff_bold(roff_text(pages[i], true)) + "(" + roff_text(section) + ")" +
                        (i + 1 < pages.size() ? "," : ""))
           << '\n';
    }
}

// ---- the parts of Markdown -----------------------------------------------------------------

void write_usage_fence(std::ostream& os, const std::string& usage) {
    const std::string fence(std::max<std::size_t>(3, longest_run(usage, '`') + 1), '`');
    os << fence << "text\n" << usage << fence << '\n';
}

// markdown_paragraph: one line of text as a paragraph of its own: escaped as a caption is,
// and guarded where its start would begin a heading, a list, a quote or a code block.
std::string markdown_paragraph(const std::string& line) {
    const std::string::size_type first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    std::string text = markdown_text(line.substr(first), false, ' ');
    const std::string::size_type digits = text.find_first_not_of("0123456789");
    if (!text.empty() && std::string_view("#-+=").find(text.front()) != std::string_view::npos) {
        text.insert(0, "\\");
    } else if (digits != 0 && digits != std::string::npos &&
               (text[digits] == '.' || text[digits] == ')')) {
        text.insert(digits, "\\");
    }
    return text;
}

void write_markdown_paragraphs(std::ostream& os, const std::string& text) {
    for (const std::string& line : detail::help_text_lines(text)) {
        const std::string paragraph = markdown_paragraph(line);
        if (!paragraph.empty()) {
            os << '\n' << paragraph << '\n';
        }
    }
}

// markdown_heading_text: `text` for a heading, where a '#' could also close it.
std::string markdown_heading_text(const std::string& text) {
    std::string heading;
    for (const char c : markdown_text(text, false, ' ')) {
        heading += c == '#' ? std::string("\\#") : std::string(1, c);
    }
    return heading;
}

void write_markdown_children(std::ostream& os, const detail::command_document& document) {
    if (document.children.empty()) {
        return;
    }
    os << "\n**Commands**\n\n| Command | Description |\n| --- | --- |\n";
    for (std::size_t i = 0; i < document.children.size(); ++i) {
        const command& child = *document.children[i];
        os << "| [" << markdown_code(child.name()) << "](#" << document.child_anchors[i] << ")";
        for (const std::string& alias : child.aliases()) {
            os << ", " << markdown_code(alias);
        }
        os << " | " << markdown_text(child.summary(), true, ' ') << " |\n";
    }
}

}  // namespace

namespace detail {

void write_command_man_page(std::ostream& os, const man_page& page,
                            const command_document& document) {
    write_roff_head(os, page, document.page_name, document.root_name);
    write_roff_name(os, document.page_name, document.summary);
    write_roff_synopsis(os, document.program, document.usage);
    write_roff_description(os, document.description);
    write_roff_options_section(os, document.options);
    write_roff_commands(os, document.children);
    write_roff_environment(os, page.environment_prefix, document.environment);
    if (document.extra_sections) {
        write_roff_sections(os, page);
    }
    write_roff_see_also(os, document.see_also, page.section);
}

void write_command_markdown(std::ostream& os, const command_document& document,
                            const std::string& heading,
                            const std::vector<command_document>* contents) {
    os << heading << ' ' << markdown_heading_text(document.program) << '\n';
    if (contents != nullptr) {
        os << '\n';
        for (const command_document& entry : *contents) {
            os << std::string(2 * entry.depth, ' ') << "- ["
               << markdown_text(entry.program, false, '[') << "](#" << entry.anchor << ")\n";
        }
    }
    write_markdown_paragraphs(os, document.summary);
    write_markdown_paragraphs(os, document.description);
    os << '\n';
    write_usage_fence(os, document.usage_line);
    write_markdown_options(os, document.options, true);
    write_markdown_children(os, document);
}

}  // namespace detail

void write_man_page(std::ostream& os, const man_page& page, const options_description& desc,
                    const positional_options_description* positional) {
    write_roff_head(os, page, page.name, page.name);
    write_roff_name(os, page.name, page.summary);
    write_roff_synopsis(os, page.name, detail::usage_words(desc, positional));
    write_roff_description(os, page.description);
    write_roff_options_section(os, desc);
    std::vector<detail::environment_entry> entries;
    for (const option_description* option : detail::description_access::visible_options(desc)) {
        entries.push_back({option, option->long_name()});
    }
    write_roff_environment(os, page.environment_prefix, entries);
    write_roff_sections(os, page);
}

void write_markdown(std::ostream& os, const std::string& program, const options_description& desc,
                    const positional_options_description* positional) {
    std::ostringstream usage;
    write_usage(usage, program, desc, positional);
    write_usage_fence(os, usage.str());
    write_markdown_options(os, desc, true);
}

}  // namespace quill::argot
