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
    // prints them before the groups. An option whose every long name is deprecated is left
    // out: it still works, but no generated text teaches it.
    static std::vector<const option_description*> own_options(const options_description& desc) {
        std::vector<const option_description*> own;
        for (std::size_t i = 0; i < desc.m_options.size(); ++i) {
            if (!desc.m_belong_to_group[i] && !option_access::deprecated_only(*desc.m_options[i])) {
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
    // retired_message: the message of the retired long name `name`, or null.
    static const std::string* retired_message(const options_description& desc,
                                              const std::string& name) {
        for (const auto& retired : desc.m_retired) {
            if (retired.first == name) {
                return &retired.second;
            }
        }
        return nullptr;
    }
    static bool has_retired(const options_description& desc) { return !desc.m_retired.empty(); }
    // retired: every retired long name with its message.
    static const std::vector<std::pair<std::string, std::string>>& retired(
        const options_description& desc) {
        return desc.m_retired;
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
