/*
 * Writes the help text and the usage line of one command in a tree of commands. Both public
 * functions first resolve the names to a path through command_at, so an unknown name throws before
 * anything reaches the stream. For help, sections_of then gathers the option sections, the visible
 * children and the column widths into one command_help, and write_help prints from it: usage,
 * summary, description, options, commands, hint about the children's help, footer. The widths have
 * to be settled before printing starts, because a shared column depends on the options and the
 * children together.
 */
#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>

#include "diagnostics/filled_template.hpp"
#include "generate/command_view.hpp"
#include "generate/generate_support.hpp"
#include "generate/help_color.hpp"
#include "generate/help_layout.hpp"
#include "generate/help_names.hpp"
#include "model/model_access.hpp"
#include "text/display_width.hpp"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace quill::argot {

namespace {

// child_column: the first column of a child's entry: its name and aliases, the names bold in
// colour.
detail::first_column child_column(const command& child, bool color) {
    detail::first_column column;
    column.plain = "  " + detail::name_and_aliases(child);
    // The width is measured on the plain text, as colour sequences take up no columns on the
    // screen. A child "add" with the alias "a" gives "  add, a", which is 8 columns with or
    // without colour.
    column.columns = detail::text_columns(column.plain);
    if (color) {
        column.shown = "  " + detail::sgr(detail::bold_sgr, child.name(), true);
        for (const std::string& alias : child.aliases()) {
            column.shown += ", " + detail::sgr(detail::bold_sgr, alias, true);
        }
    }
    return column;
}

// command_help: the sections of one command's help and the column they share.
struct command_help {
    // Both references are borrowed, so the view and the layout must outlive this object;
    // write_help keeps them as locals beside it.
    const detail::command_view& view;
    const detail::help_layout& how;
    unsigned line_length;
    options_description options;
    std::vector<const command*> children;
    unsigned children_width = 0;
    // Zero means that no common column was set; write_children then falls back to children_width.
    unsigned shared = 0;
};

// Collects the sections in the order they are printed, the command's own options before the global
// ones, and computes the widths from them. The two widths stay at zero until the sections are
// complete.
command_help sections_of(const detail::command_view& view, const detail::help_layout& how) {
    const command& target = view.target();
    const unsigned line_length = detail::description_access::line_length(target.options());
    command_help help{view, how, line_length, options_description(line_length),
                      detail::visible_children(target)};
    // A command whose own options are all hidden gets no section for them, so no caption stands
    // over an empty list. A description without a caption is shown as "Options".
    if (!detail::description_access::visible_options(target.options()).empty()) {
        const std::string& caption = detail::description_access::caption(target.options());
        help.options.add(
            detail::with_caption(target.options(), caption.empty() ? "Options" : caption));
    }
    for (const options_description& section : detail::global_sections(view)) {
        help.options.add(section);
    }
    std::size_t widest = 0;
    for (const command* child : help.children) {
        widest = std::max(widest, child_column(*child, false).columns);
    }
    help.children_width = detail::column_width_for(widest);
    if (how.style.column == column_layout::shared) {
        help.shared = detail::shared_width(help.options, how);
        // The commands widen the common column only where their width leaves room in the line.
        // With 20 for the options and 26 for the commands, both use 26 if it fits; otherwise the
        // options keep their 20.
        if (!help.children.empty() && detail::leaves_room(line_length, help.children_width)) {
            help.shared = std::max(help.shared, help.children_width);
        }
    }
    return help;
}

// write_text_block: an empty line, then `text` wrapped to the line length as a description
// is, from the first column.
void write_text_block(std::ostream& os, const std::string& text, const command_help& help) {
    // An empty text writes nothing at all, not even the separating line, so callers can pass a
    // missing summary, description or footer unchecked.
    if (text.empty()) {
        return;
    }
    os.put('\n');
    detail::format_description(os, text, 0, help.line_length, help.how.style.break_words);
    os.put('\n');
}

void write_children(std::ostream& os, const command_help& help) {
    if (help.children.empty()) {
        return;
    }
    os << '\n' << detail::sgr(help.how.style.caption_sgr, "Commands:", help.how.color) << '\n';
    // A nonzero shared width wins even when the children did not take part in computing it, which
    // keeps their summaries aligned with those of the options.
    const unsigned width = help.shared != 0 ? help.shared : help.children_width;
    for (const command* child : help.children) {
        detail::write_entry(os, child_column(*child, help.how.color), child->summary(), width,
                            help.line_length, help.how);
        os.put('\n');
    }
}

void write_help(std::ostream& os, const detail::command_view& view, const help_style& style,
                const std::string& child_help) {
    const detail::help_layout how{style, detail::wants_color(style)};
    const command_help help = sections_of(view, how);
    detail::write_usage_line(os, view.program(), detail::command_usage_words(view),
                             help.line_length, style);
    write_text_block(os, view.target().summary(), help);
    write_text_block(os, view.target().description(), help);
    // The sections begin with the empty line that separates them.
    detail::print_section(os, help.options, how, help.shared);
    write_children(os, help);
    if (!help.children.empty()) {
        std::string child;
        // The loop starts at 1 because the root's name fills "program" separately. For the path
        // mygit, remote the child text is "remote COMMAND"; at the root the loop does not run and
        // it is just "COMMAND".
        for (std::size_t i = 1; i < view.path.size(); ++i) {
            child += view.path[i]->name() + " ";
        }
        child += "COMMAND";
        write_text_block(
            os,
            detail::filled(child_help, {{"program", view.path.front()->name()}, {"child", child}}),
            help);
    }
    write_text_block(os, style.footer, help);
}

}  // namespace

void write_command_help(std::ostream& os, const command& root,
                        const std::vector<std::string>& names, const std::string& child_help) {
    write_command_help(os, root, names, help_style(), child_help);
}

void write_command_help(std::ostream& os, const command& root,
                        const std::vector<std::string>& names, const help_style& style,
                        const std::string& child_help) {
    const detail::command_view view = detail::command_at(root, names);
    // The lambda has to write to the stream it is handed, not to `os`, or its output would bypass
    // the trimming.
    detail::write_trimmed(os, style.trim_trailing_blanks,
                          [&](std::ostream& out) { write_help(out, view, style, child_help); });
}

void write_usage(std::ostream& os, const command& root, const std::vector<std::string>& names) {
    write_usage(os, root, names, help_style());
}

void write_usage(std::ostream& os, const command& root, const std::vector<std::string>& names,
                 const help_style& style) {
    const detail::command_view view = detail::command_at(root, names);
    detail::write_usage_line(os, view.program(), detail::command_usage_words(view),
                             detail::description_access::line_length(view.target().options()),
                             style);
}

}  // namespace quill::argot
