// A command of a tree as its help, usage line, manual page and Markdown show it: its path, the
// options that apply there in the sections they are shown in, and its visible children.
// Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_COMMAND_VIEW_HPP
#define QUILL_ARGOT_SRC_GENERATE_COMMAND_VIEW_HPP

#include "generate/generate_support.hpp"

#include <quill/argot/command.hpp>
#include <quill/argot/options_description.hpp>

#include <string>
#include <vector>

namespace quill::argot::detail {

// command_view: one command and the commands above it.
struct command_view {
    // path: the root first, then each command down to this one.
    std::vector<const command*> path;

    const command& target() const { return *path.back(); }
    // program: the names of path joined by blanks ("mygit remote add").
    std::string program() const;
    // page_name: the names of path joined by dashes ("mygit-remote-add").
    std::string page_name() const;
};

// command_at: the command at `names` below `root`, each a name or an alias of a child of the
// one before. A name that none has raises std::invalid_argument("unknown command 'NAME' for
// 'PATH'"), PATH the command names before it, the root's included.
command_view command_at(const command& root, const std::vector<std::string>& names);

// view_of: the view of `c` in its tree.
command_view view_of(const command& c);

// visible_children: the children of `c` that are not hidden, in order.
std::vector<const command*> visible_children(const command& c);

// name_and_aliases: the name of `c`, then each of its aliases, separated by ", ".
std::string name_and_aliases(const command& c);

// with_caption: the options and groups of `desc` in a description with `caption`.
options_description with_caption(const options_description& desc, const std::string& caption);

// global_sections: the global options that apply at the command of `view`, those of the root
// first: the ones declared without a caption together under "Global options", then each
// description declared with a caption as its own section. Empty sections are left out.
std::vector<options_description> global_sections(const command_view& view);

// command_usage_words: the usage words of the command of `view`: its options and the global
// options as "[options]", its required options and positions, then "COMMAND" when it has
// visible children ("[COMMAND]" unless it requires one).
std::vector<usage_word> command_usage_words(const command_view& view);

}  // namespace quill::argot::detail

#endif
