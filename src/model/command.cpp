/*
 * Builds a tree of commands and flattens the options of its levels into one description whose keys
 * carry the path to their command. A child's key prefix is its parent's prefix, its own name and a
 * dot, and the keyed functions put such a prefix before option, group and position names, so that
 * two commands can declare the same option under different keys. Names are checked before a
 * command or alias is stored, because both lookup and prefixes rely on their form. Each command
 * owns its children and points back to its parent.
 */
#include <quill/argot/command.hpp>

#include "model/command_keys.hpp"
#include "model/model_access.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

namespace detail {

std::shared_ptr<option_description> keyed_option(const std::shared_ptr<option_description>& option,
                                                 const std::string& prefix) {
    if (prefix.empty()) {
        return option;
    }
    // Under "remote." an option with the long name "url" becomes "remote.url", and one with only
    // the short name "-v" becomes "remote.-v".
    const std::string& long_name = option->long_name();
    return option_access::renamed(
        *option, prefix + (long_name.empty() ? option_access::short_name(*option) : long_name));
}

void add_keyed(options_description& into, const options_description& desc,
               const std::string& prefix, bool long_names_only) {
    const std::string no_option_text;
    std::vector<std::string> added;
    const std::vector<std::shared_ptr<option_description>>& options = desc.options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (long_names_only && options[i]->long_name().empty()) {
            continue;
        }
        description_access::add(into, keyed_option(options[i], prefix),
                                description_access::hidden(desc, i));
        // Recorded without the prefix, because the groups of `desc` name their keys that way.
        added.push_back(options[i]->key(no_option_text));
    }
    for (const option_group& group : description_access::option_groups(desc)) {
        option_group keyed{group.kind, {}};
        for (const std::string& key : group.keys) {
            // A key whose option was skipped above is dropped: under "run." with
            // `long_names_only`, a group of "color" and "-q" keeps just "run.color".
            if (std::find(added.begin(), added.end(), key) != added.end()) {
                keyed.keys.push_back(prefix + key);
            }
        }
        description_access::add_group(into, std::move(keyed));
    }
}

positional_options_description keyed_positional(const positional_options_description& positional,
                                                const std::string& prefix) {
    positional_options_description keyed;
    const std::vector<std::string>& counted = positional_access::counted(positional);
    // Each run of equal names becomes one add() with its length: "src", "src", "dst" under "cp."
    // are added as "cp.src" twice over and "cp.dst" once.
    for (std::size_t first = 0; first < counted.size();) {
        std::size_t end = first + 1;
        while (end < counted.size() && counted[end] == counted[first]) {
            ++end;
        }
        keyed.add((prefix + counted[first]).c_str(), static_cast<int>(end - first));
        first = end;
    }
    const std::string& trailing = positional_access::trailing(positional);
    if (!trailing.empty()) {
        keyed.add((prefix + trailing).c_str(), -1);
    }
    return keyed;
}

}  // namespace detail

namespace {

// check_command_name: a name the command line can select and a key prefix can hold.
void check_command_name(const std::string& name) {
    const bool valid =
        !name.empty() && name.front() != '-' && std::none_of(name.begin(), name.end(), [](char c) {
            // Where char is signed, the bytes of a non-ASCII name would be negative and count as
            // control characters without this cast. A dot is refused because it separates the
            // levels of a key prefix.
            const auto byte = static_cast<unsigned char>(c);
            return byte <= ' ' || byte == 0x7f || c == '.';
        });
    if (!valid) {
        throw std::invalid_argument("invalid command name '" + name +
                                    "': it must be non-empty, not begin with '-', and hold no "
                                    "blank, dot or control character");
    }
}

// Goes depth first, each level before its children. Passing true leaves out options without a long
// name, at every level.
void add_tree(options_description& all, const command& level) {
    detail::add_keyed(all, level.options(), level.key_prefix(), true);
    detail::add_keyed(all, level.global_options(), level.key_prefix(), true);
    for (const std::shared_ptr<command>& child : level.commands()) {
        add_tree(all, *child);
    }
}

}  // namespace

command::command(std::string name, std::string summary)
    : m_name(std::move(name)), m_summary(std::move(summary)) {
    // Checks the member, since `name` has been moved from by now.
    check_command_name(m_name);
}

command::command(command* parent, std::string name, std::string summary)
    : command(std::move(name), std::move(summary)) {
    // A plain pointer that alias() follows later, so the parent must stay at its address while
    // this command is in use.
    m_parent = parent;
    m_key_prefix = parent->m_key_prefix + m_name + '.';
}

command::~command() = default;

command& command::description(std::string text) {
    m_description = std::move(text);
    return *this;
}

void command::check_new_name(const std::string& name) const {
    check_command_name(name);
    if (find_command(name) != nullptr) {
        throw std::invalid_argument("the command '" + m_name + "' already has a command '" + name +
                                    "'");
    }
}

command& command::add_command(std::string name, std::string summary) {
    // Comes before `name` is moved, and throws before the list of commands has changed.
    check_new_name(name);
    // The constructor is private, so make_shared cannot reach it.
    m_commands.push_back(
        std::shared_ptr<command>(new command(this, std::move(name), std::move(summary))));
    // The reference survives later additions: growing the list moves the shared pointers, not the
    // commands they hold.
    return *m_commands.back();
}

command& command::alias(std::string name) {
    // An alias shares one set of names with the siblings, so the parent checks it. That search
    // includes this command, so repeating its own name or an earlier alias throws too. Without a
    // parent there are no siblings, and only the form is checked.
    if (m_parent != nullptr) {
        m_parent->check_new_name(name);
    } else {
        check_command_name(name);
    }
    m_aliases.push_back(std::move(name));
    return *this;
}

command& command::hidden(bool hide) {
    m_hidden = hide;
    return *this;
}

command& command::global_options(const options_description& desc) {
    m_global_options.add(desc);
    return *this;
}

command& command::positional_completer(const std::string& name, completer_function f) {
    // A second completer for the same position replaces the first.
    for (auto& [position, completer] : m_positional_completers) {
        if (position == name) {
            completer = std::move(f);
            return *this;
        }
    }
    m_positional_completers.emplace_back(name, std::move(f));
    return *this;
}

const completer_function* command::positional_completer(const std::string& name) const {
    for (const auto& [position, completer] : m_positional_completers) {
        if (position == name) {
            // Points into this command's own list, so it should not be kept across a later
            // registration.
            return &completer;
        }
    }
    return nullptr;
}

command& command::require_command(bool required) {
    m_command_required = required;
    return *this;
}

const command* command::find_command(const std::string& name) const {
    // Looks at direct children only; a deeper command is reached by one call per level.
    for (const std::shared_ptr<command>& child : m_commands) {
        if (child->m_name == name || std::find(child->m_aliases.begin(), child->m_aliases.end(),
                                               name) != child->m_aliases.end()) {
            return child.get();
        }
    }
    return nullptr;
}

options_description command::all_options() const {
    options_description all;
    add_tree(all, *this);
    // Must follow the walk: it changes only the requirements and groups already in `all`.
    detail::description_access::forget_required(all);
    return all;
}

}  // namespace quill::argot
