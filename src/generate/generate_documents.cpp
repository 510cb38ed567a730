#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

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

void write_roff_options(std::ostream& os, const options_description& desc, bool top) {
    if (!top && !detail::description_access::caption(desc).empty()) {
        os << ".SS " << roff_argument(detail::description_access::caption(desc)) << '\n';
    }
    for (const option_description* option : detail::description_access::own_options(desc)) {
        write_roff_option(os, *option);
    }
    for (const auto& group : detail::description_access::groups(desc)) {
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

void write_markdown_options(std::ostream& os, const options_description& desc) {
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
    for (const auto& group : detail::description_access::groups(desc)) {
        write_markdown_options(os, *group);
    }
}

}  // namespace

void write_man_page(std::ostream& os, const man_page& page, const options_description& desc,
                    const positional_options_description* positional) {
    os << ".\\\" Generated by argot from the option declarations of " << roff_text(page.name)
       << ".\n"
       << ".TH " << roff_argument(detail::ascii_upper(page.name)) << ' '
       << roff_argument(page.section) << ' ' << roff_argument(page.date) << ' '
       << roff_argument(page.version.empty() ? page.name : page.name + " " + page.version) << '\n';
    os << ".SH NAME\n"
       << roff_line(roff_text(page.name) + (page.summary.empty() ? "" : " \\- ") +
                    roff_text(page.summary))
       << '\n';
    os << ".SH SYNOPSIS\n" << roff_line(roff_bold(roff_text(page.name))) << '\n';
    for (const detail::usage_word& word : detail::usage_words(desc, positional)) {
        os << roff_line(roff_usage_word(word)) << '\n';
    }
    if (!paragraphs(page.description).empty()) {
        os << ".SH DESCRIPTION\n";
        write_roff_paragraphs(os, page.description);
    }
    if (!desc.options().empty()) {
        os << ".SH OPTIONS\n";
        write_roff_options(os, desc, true);
    }
    if (!page.environment_prefix.empty()) {
        std::vector<std::string> entries;
        for (const auto& option : desc.options()) {
            const detail::declared_option d = detail::declared(*option);
            if (d.long_name.empty() || d.wildcard || d.deprecated_only) {
                continue;
            }
            const std::string name = roff_bold(roff_text("--" + d.long_name, true));
            // A plain switch is on whatever value its variable has, but for the words refused.
            const std::string effect =
                detail::plain_switch(detail::option_access::semantic(*option))
                    ? "Any value turns on " + name + ", but no, off, false and 0 are refused."
                    : "Sets " + name + ".";
            entries.push_back(".TP\n" +
                              roff_line(roff_bold(roff_text(detail::environment_variable(
                                  page.environment_prefix, d.long_name)))) +
                              "\n" + effect + "\n");
        }
        if (!entries.empty()) {
            os << ".SH ENVIRONMENT\n";
            for (const std::string& entry : entries) {
                os << entry;
            }
        }
    }
    for (const auto& [title, text] : page.sections) {
        os << ".SH " << roff_argument(title) << '\n';
        write_roff_paragraphs(os, text);
    }
}

void write_markdown(std::ostream& os, const std::string& program, const options_description& desc,
                    const positional_options_description* positional) {
    std::ostringstream usage;
    write_usage(usage, program, desc, positional);
    const std::string text = usage.str();
    const std::string fence(std::max<std::size_t>(3, longest_run(text, '`') + 1), '`');
    os << fence << "text\n" << text << fence << '\n';
    write_markdown_options(os, desc);
}

}  // namespace quill::argot
