/*
 * Builds the left column of a help entry: an option's names and its parameter. first_column_of
 * picks the GNU form, a plain string joined from the option's own formatted texts, or the
 * bracketed form put together piece by piece. When no choices are added, the last two must yield
 * the same visible text, because widths are measured without colour and lines may be printed with
 * it. Pieces pass through column_builder, which keeps a copy free of escapes to measure.
 */
#include "generate/help_names.hpp"

#include "generate/help_color.hpp"
#include "model/model_access.hpp"
#include "text/display_width.hpp"

#include <quill/argot/value_semantic.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::argot::detail {

namespace {

// Builds the plain and the shown text side by side.
class column_builder {
public:
    explicit column_builder(bool color) : m_color(color) {}

    // Escapes go into the shown text alone. With colour off sgr returns the text unchanged, so
    // both copies stay equal.
    void add(std::string_view text, std::string_view parameters = {}) {
        m_column.plain.append(text);
        if (parameters.empty()) {
            m_column.shown.append(text);
        } else {
            m_column.shown += sgr(parameters, text, m_color);
        }
    }

    // Call this once, after the last add: it measures the plain text and then moves the column out
    // of the builder.
    first_column done() {
        m_column.columns = text_columns(m_column.plain);
        return std::move(m_column);
    }

private:
    bool m_color;
    first_column m_column;
};

std::string choices_text(const std::vector<std::string>& choices) {
    std::string text = "{";
    for (const std::string& choice : choices) {
        // A size of 1 means that only the brace is there, so "a" and "b" give "{a|b}" without a
        // leading bar.
        text += text.size() == 1 ? "" : "|";
        text += choice;
    }
    return text + "}";
}

// choices_beside: " {a|b}" when the style shows choices beside a value_name, otherwise "".
std::string choices_beside(const value_facts& facts, const help_style& style) {
    if (!style.show_choices_with_name || facts.choices.empty()) {
        return std::string();
    }
    const std::string choices = choices_text(facts.choices);
    // A placeholder that already is the choices text would otherwise show the same list twice.
    return facts.placeholder == choices ? std::string() : " " + choices;
}

// The parameter as the semantic names it, with its placeholder underlined and the choices
// after the placeholder.
void add_bracketed_parameter(column_builder& column, const option_description& option,
                             const help_style& style) {
    const std::string parameter = option.format_parameter();
    const value_semantic& semantic = option_access::semantic(option);
    if (parameter.empty()) {
        return;
    }
    const value_facts facts = semantic.facts();
    const std::string::size_type at =
        facts.placeholder.empty() ? std::string::npos : parameter.find(facts.placeholder);
    // Without a placeholder to find in the parameter, the whole parameter is underlined and the
    // choices follow it.
    if (at == std::string::npos) {
        column.add(parameter, underline_sgr);
        column.add(choices_beside(facts, style));
        return;
    }
    const std::string_view text(parameter);
    const std::size_t end = at + facts.placeholder.size();
    // With the parameter "[=arg(=3)]" and the placeholder "arg", at is 2 and end is 5: "[=" stays
    // plain, "arg" is underlined, and "(=3)]" comes after the choices.
    column.add(text.substr(0, at));
    column.add(text.substr(at, facts.placeholder.size()), underline_sgr);
    column.add(choices_beside(facts, style));
    column.add(text.substr(end));
}

// add_long_names: each long name to show, "--[no-]name" for a negatable option, with
// `separator` between them; "--" alone for none.
void add_long_names(column_builder& column, const option_description& option,
                    std::string_view separator) {
    const std::vector<std::string> long_names = option_access::shown_long_names(option);
    const char* const dashes = option_access::negated_names(option).empty() ? "--" : "--[no-]";
    if (long_names.empty()) {
        column.add("--", bold_sgr);
    }
    for (std::size_t i = 0; i < long_names.size(); ++i) {
        column.add(i == 0 ? "" : separator);
        column.add(dashes + long_names[i], bold_sgr);
    }
}

first_column bracketed(const option_description& option, const help_style& style, bool color) {
    column_builder column(color);
    column.add("  ");
    const std::string& short_name = option_access::short_name(option);
    if (short_name.empty()) {
        add_long_names(column, option, " | ");
    } else {
        column.add(short_name, bold_sgr);
        column.add(" [ ");
        add_long_names(column, option, " | ");
        column.add(" ]");
    }
    // Added even when no parameter follows, as in the plain string of first_column_of, so that
    // colour does not change the width.
    column.add(" ");
    add_bracketed_parameter(column, option, style);
    return column.done();
}

// "=ARG", "[=ARG]" after a long name; " ARG", "[ARG]" after a short one; then the choices and
// the default's text.
void add_gnu_parameter(column_builder& column, const option_description& option,
                       const help_style& style) {
    const value_semantic& semantic = option_access::semantic(option);
    // An option that takes no value shows no choices or default either.
    if (semantic.max_tokens() == 0) {
        return;
    }
    const value_facts facts = semantic.facts();
    const bool after_long = !option.long_name().empty();
    const bool optional = semantic.min_tokens() == 0;
    // For the placeholder "N" and the default text "3", a required value after a long name gives
    // "=N (=3)" and an optional one "[=N] (=3)".
    column.add(optional ? (after_long ? "[=" : "[") : (after_long ? "=" : " "));
    column.add(facts.placeholder, underline_sgr);
    column.add(optional ? "]" : "");
    column.add(choices_beside(facts, style));
    if (facts.has_default && !facts.default_text.empty()) {
        column.add(" (=" + facts.default_text + ")");
    }
}

first_column gnu(const option_description& option, const help_style& style, bool color) {
    column_builder column(color);
    const std::string& short_name = option_access::short_name(option);
    const std::string& long_name = option.long_name();
    column.add("  ");
    if (short_name.empty()) {
        // Four blanks take the place of a two-column short name and its ", ", so that long names
        // line up.
        column.add("    ");
    } else {
        column.add(short_name, bold_sgr);
        column.add(long_name.empty() ? "" : ", ");
    }
    // Skipped without a long name, since add_long_names could write a bare "--" after the short
    // name.
    if (!long_name.empty()) {
        add_long_names(column, option, ", ");
    }
    add_gnu_parameter(column, option, style);
    return column.done();
}

}  // namespace

first_column first_column_of(const option_description& option, const help_style& style,
                             bool color) {
    if (style.names == name_layout::gnu) {
        return gnu(option, style, color);
    }
    // Only the plain text is filled here, as there are no escapes to keep apart. A change to this
    // string needs the same change in bracketed, or coloured descriptions would no longer line up
    // with the width that own_width measured.
    if (!color && !style.show_choices_with_name) {
        first_column column;
        column.plain = "  " + option.format_name() + " " + option.format_parameter();
        column.columns = text_columns(column.plain);
        return column;
    }
    return bracketed(option, style, color);
}

}  // namespace quill::argot::detail
