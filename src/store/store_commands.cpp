#include <quill/argot/command.hpp>
#include <quill/argot/variables_map.hpp>

#include <vector>

namespace quill::argot {

namespace detail {

struct command_store {
    static void store(const std::vector<const parsed_options*>& levels, variables_map& m,
                      bool utf8) {
        m.store_levels(levels, utf8);
    }
};

}  // namespace detail

void store(const parsed_commands& commands, variables_map& m, bool utf8) {
    std::vector<const parsed_options*> levels;
    levels.reserve(commands.levels.size());
    for (const parsed_options& level : commands.levels) {
        levels.push_back(&level);
    }
    detail::command_store::store(levels, m, utf8);
}

void store(const wparsed_commands& commands, variables_map& m) {
    std::vector<const parsed_options*> levels;
    levels.reserve(commands.levels.size());
    for (const wparsed_options& level : commands.levels) {
        levels.push_back(&level.utf8_encoded_options);
    }
    detail::command_store::store(levels, m, true);
}

}  // namespace quill::argot
