// The private members of the declarations that the parsers and the generators read: the
// groups, captions and line length of a description, and the names of the positions. Private to
// the library.
#ifndef QUILL_ARGOT_SRC_MODEL_MODEL_ACCESS_HPP
#define QUILL_ARGOT_SRC_MODEL_MODEL_ACCESS_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot::detail {

struct description_access {
    static const std::string& caption(const options_description& desc) { return desc.m_caption; }
    static unsigned line_length(const options_description& desc) { return desc.m_line_length; }
    // own_options: the options that `desc` declared itself, not through a nested group; help
    // prints them before the groups. None of a hidden description; an option whose every long
    // name is deprecated is left out: it still works, but no generated text teaches it.
    static std::vector<const option_description*> own_options(const options_description& desc) {
        std::vector<const option_description*> own;
        for (std::size_t i = 0; i < desc.m_options.size() && !desc.m_hidden; ++i) {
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
    // visible_groups: the nested groups of `desc` that are not hidden.
    static std::vector<const options_description*> visible_groups(const options_description& desc) {
        std::vector<const options_description*> visible;
        for (const std::shared_ptr<options_description>& group : desc.m_groups) {
            if (!group->m_hidden) {
                visible.push_back(group.get());
            }
        }
        return visible;
    }
    // hidden: whether the option at `position` of `desc` is left out of what the generators
    // write.
    static bool hidden(const options_description& desc, std::size_t position) {
        return desc.m_hidden || desc.m_hidden_options[position];
    }
    // visible_options: the options() of `desc` that generated texts show: not hidden, and with
    // a long name that is not deprecated (or none at all), in their order.
    static std::vector<const option_description*> visible_options(const options_description& desc) {
        std::vector<const option_description*> visible;
        for (std::size_t i = 0; i < desc.m_options.size(); ++i) {
            if (!hidden(desc, i) && !option_access::deprecated_only(*desc.m_options[i])) {
                visible.push_back(desc.m_options[i].get());
            }
        }
        return visible;
    }
    // option_groups: every group of exclusive(), one_of() and together() of `desc`.
    static const std::vector<option_group>& option_groups(const options_description& desc) {
        return desc.m_option_groups;
    }
    // add: appends `option`, hidden or not, without the checks of exclusive() and the others
    // for `groups`, whose keys the caller has made the keys of options it added.
    static void add(options_description& desc, std::shared_ptr<option_description> option,
                    bool hide) {
        desc.add(std::move(option));
        desc.m_hidden_options.back() = hide;
    }
    static void add_group(options_description& desc, option_group group) {
        desc.m_option_groups.push_back(std::move(group));
    }
    // forget_required: store() of records parsed against `desc` no longer requires its
    // required options, as for the description of a whole command tree, whose commands are
    // checked only when they are chosen. So its groups require nothing either: a one_of group
    // keeps only its "at most one", a together group goes.
    static void forget_required(options_description& desc) {
        desc.m_required.clear();
        std::vector<option_group>& groups = desc.m_option_groups;
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [](const option_group& group) {
                                        return group.kind == option_group::together;
                                    }),
                     groups.end());
        for (option_group& group : groups) {
            group.kind = option_group::exclusive;
        }
    }
    // add_unindexed: add() without the name index that add() builds from a few options on,
    // for a description made for one parse, where building the index costs more than the few
    // lookups it would speed up. Its lookups scan its options; a later add() indexes them all.
    static void add_unindexed(options_description& desc,
                              std::shared_ptr<option_description> option);
    // reserve: room for `count` options, for a description whose size is known beforehand.
    static void reserve(options_description& desc, std::size_t count) {
        desc.m_options.reserve(count);
        desc.m_belong_to_group.reserve(count);
        desc.m_hidden_options.reserve(count);
    }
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
