/*
 * Stores the parse result of a command line with nested commands into a variables_map. Both public
 * overloads, narrow and wide, reduce their levels to a list of parsed_options pointers and hand it
 * to one shared template. That template first records in the map what later error messages need,
 * then lets store_levels store all the levels together.
 */
#include <quill/argot/command.hpp>
#include <quill/argot/variables_map.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

namespace detail {

struct command_store {
    template <class Char>
    static void store(const basic_parsed_commands<Char>& commands,
                      const std::vector<const parsed_options*>& levels, variables_map& m,
                      bool utf8) {
        if (!commands.missing_command_path.empty() && !commands.path.empty()) {
            // The front element is the command path and the rest are the visible choices, the
            // layout that check_missing_command takes apart.
            std::vector<std::string> missing{commands.missing_command_path};
            for (const std::shared_ptr<command>& child : commands.path.back()->commands()) {
                if (!child->is_hidden()) {
                    missing.push_back(child->name());
                }
            }
            m.m_missing_command = std::move(missing);
        }
        // Must come before store_levels, whose note_required_arguments reads m_typed_names to name
        // a missing positional argument.
        note_typed_names(commands, m);
        m.store_levels(levels, utf8);
    }

    // note_typed_names: the names the user types for the required options of the levels below
    // the root, whose keys begin with the key prefix of the command that declares them.
    template <class Char>
    static void note_typed_names(const basic_parsed_commands<Char>& commands, variables_map& m) {
        for (const std::shared_ptr<const options_description>& level : commands.level_options) {
            for (const std::shared_ptr<option_description>& option : level->options()) {
                const std::string& key = option->long_name();
                if (!detail::option_access::semantic(*option).is_required()) {
                    continue;
                }
                // The longest matching prefix wins: with prefixes "a." and "a.b.", the key
                // "a.b.url" gives 4 and is recorded as "url". An empty prefix never matches, so 0
                // means no entry.
                std::size_t prefix = 0;
                for (const command* declaring : commands.path) {
                    const std::string& candidate = declaring->key_prefix();
                    if (candidate.size() > prefix &&
                        key.compare(0, candidate.size(), candidate) == 0) {
                        prefix = candidate.size();
                    }
                }
                if (prefix != 0) {
                    m.m_typed_names[key] = key.substr(prefix);
                }
            }
        }
    }
};

}  // namespace detail

void store(const parsed_commands& commands, variables_map& m, bool utf8) {
    std::vector<const parsed_options*> levels;
    levels.reserve(commands.levels.size());
    for (const parsed_options& level : commands.levels) {
        // The pointers refer into commands, which outlives this call.
        levels.push_back(&level);
    }
    detail::command_store::store(commands, levels, m, utf8);
}

void store(const wparsed_commands& commands, variables_map& m) {
    std::vector<const parsed_options*> levels;
    levels.reserve(commands.levels.size());
    for (const wparsed_options& level : commands.levels) {
        levels.push_back(&level.utf8_encoded_options);
    }
    // The flag is true because the levels passed are the UTF-8 encoded options.
    detail::command_store::store(commands, levels, m, true);
}

}  // namespace quill::argot
