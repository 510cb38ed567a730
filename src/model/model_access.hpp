// The private members of the declarations that the parsers and the generators read: the
// groups, captions and line length of a description, and the names of the positions. Private to
// the library.
#ifndef QUILL_ARGOT_SRC_MODEL_MODEL_ACCESS_HPP
#define QUILL_ARGOT_SRC_MODEL_MODEL_ACCESS_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quill::argot::detail {

struct description_access {
    static const std::string& caption(const options_description& desc) { return desc.m_caption; }
    static unsigned line_length(const options_description& desc) { return desc.m_line_length; }
    // own_options: the options that `desc` declared itself, not through a nested group; help
    // prints them before the groups.
    static std::vector<const option_description*> own_options(const options_description& desc) {
        std::vector<const option_description*> own;
        for (std::size_t i = 0; i < desc.m_options.size(); ++i) {
            if (!desc.m_belong_to_group[i]) {
                own.push_back(desc.m_options[i].get());
            }
        }
        return own;
    }
    static const std::vector<std::shared_ptr<options_description>>& groups(
        const options_description& desc) {
        return desc.m_groups;
    }
    // forget_required: store() of records parsed against `desc` no longer requires its
    // required options, as for the description of a whole command tree, whose commands are
    // checked only when they are chosen.
    static void forget_required(options_description& desc) { desc.m_required.clear(); }
    // add_unindexed: add() without the name index that add() builds from a few options on,
    // for a description made for one parse, where building the index costs more than the few
    // lookups it would speed up. Its lookups scan its options; a later add() indexes them all.
    static void add_unindexed(options_description& desc,
                              std::shared_ptr<option_description> option);
    // reserve: room for `count` options, for a description whose size is known beforehand.
    static void reserve(options_description& desc, std::size_t count) {
        desc.m_options.reserve(count);
        desc.m_belong_to_group.reserve(count);
    }
};

struct positional_access {
    // counted: one name per counted position, in order.
    static const std::vector<std::string>& counted(const positional_options_description& p) {
        return p.m_names;
    }
    // trailing: the name of every further position, or "" for none.
    static const std::string& trailing(const positional_options_description& p) {
        return p.m_trailing;
    }
};

}  // namespace quill::argot::detail

#endif
