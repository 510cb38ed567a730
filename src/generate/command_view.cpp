/*
 * Finds a command in its tree and works out what is shown for it. A command_view is a path of
 * plain pointers from the root to the command, built downwards from names by command_at or upwards
 * through the parents by view_of. The other functions read that path: the global options are
 * gathered from each command on it, and the usage words combine them with the options and
 * positions of the last one. The views own nothing, so the tree must outlive them.
 */
#include "generate/command_view.hpp"

#include "model/model_access.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quill::argot::detail {

namespace {

std::string joined_names(const std::vector<const command*>& path, const char* separator) {
    std::string text;
    for (const command* c : path) {
        text += (text.empty() ? "" : separator) + c->name();
    }
    return text;
}

// add_contents: adds the options that `desc` declared itself and its groups to `to`.
void add_contents(options_description& to, const options_description& desc) {
    // own_options yields plain pointers while the options are added as shared_ptr, so this map
    // leads from each pointer back to its owner. Making a new shared_ptr from the plain pointer
    // would delete the option twice. An own option absent from options() would make at() throw
    // std::out_of_range.
    std::map<const option_description*, std::shared_ptr<option_description>> shared;
    for (const std::shared_ptr<option_description>& option : desc.options()) {
        shared.emplace(option.get(), option);
    }
    for (const option_description* option : description_access::own_options(desc)) {
        to.add(shared.at(option));
    }
    for (const auto& group : description_access::groups(desc)) {
        to.add(*group);
    }
}

}  // namespace

std::string command_view::program() const {
    return joined_names(path, " ");
}

std::string command_view::page_name() const {
    return joined_names(path, "-");
}

command_view command_at(const command& root, const std::vector<std::string>& names) {
    command_view view;
    // The root goes in first, so target() has an element to return even when `names` is empty; the
    // view is then that of the root.
    view.path.push_back(&root);
    for (const std::string& name : names) {
        const command* child = view.target().find_command(name);
        if (child == nullptr) {
            throw std::invalid_argument("unknown command '" + name + "' for '" + view.program() +
                                        "'");
        }
        // The child is appended only after the check, so the error message above names the path as
        // far as it was found.
        view.path.push_back(child);
    }
    return view;
}

command_view view_of(const command& c) {
    command_view view;
    for (const command* at = &c; at != nullptr; at = at->parent()) {
        view.path.push_back(at);
    }
    // The walk collected the command first and the root last, but target() reads the back of the
    // path and the names are joined from the front.
    std::reverse(view.path.begin(), view.path.end());
    return view;
}

std::vector<const command*> visible_children(const command& c) {
    std::vector<const command*> visible;
    for (const std::shared_ptr<command>& child : c.commands()) {
        if (!child->is_hidden()) {
            visible.push_back(child.get());
        }
    }
    return visible;
}

std::string name_and_aliases(const command& c) {
    std::string text = c.name();
    for (const std::string& alias : c.aliases()) {
        text += ", " + alias;
    }
    return text;
}

options_description with_caption(const options_description& desc, const std::string& caption) {
    options_description copy(caption, description_access::line_length(desc));
    add_contents(copy, desc);
    return copy;
}

std::vector<options_description> global_sections(const command_view& view) {
    const unsigned line_length = description_access::line_length(view.target().options());
    // The section for groups without a caption is created before the loop and stays at the front,
    // since captioned ones are only appended behind it. It may remain empty and is then removed at
    // the end.
    std::vector<options_description> sections(1,
                                              options_description("Global options", line_length));
    for (const command* c : view.path) {
        for (const auto& declared : description_access::groups(c->global_options())) {
            if (description_access::caption(*declared).empty()) {
                // The contents are added rather than the group itself, so options from several
                // uncaptioned groups end up together in one section.
                add_contents(sections.front(), *declared);
            } else {
                sections.push_back(*declared);
            }
        }
    }
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const options_description& section) {
                                      return section.options().empty();
                                  }),
                   sections.end());
    return sections;
}

std::vector<usage_word> command_usage_words(const command_view& view) {
    const command& target = view.target();
    // The command's own and global options are merged into one description, so that usage_words
    // treats them in a single pass instead of producing words for each section.
    options_description applying;
    applying.add(target.options());
    for (const options_description& section : global_sections(view)) {
        applying.add(section);
    }
    std::vector<usage_word> words = usage_words(applying, &target.positional());
    // The word comes last, after the options and positions. A command whose children are all
    // hidden gets none, so the usage line does not hint at them.
    if (!visible_children(target).empty()) {
        usage_word word;
        word.kind = usage_word::position;
        word.name = "COMMAND";
        word.optional = !target.command_required();
        words.push_back(word);
    }
    return words;
}

}  // namespace quill::argot::detail
