// One group of options that a description declares to be given apart or together, as the
// description and the variables map both keep it. Internal.
#ifndef QUILL_ARGOT_DETAIL_OPTION_GROUP_HPP
#define QUILL_ARGOT_DETAIL_OPTION_GROUP_HPP

#include <string>
#include <vector>

namespace quill::argot::detail {

// option_group: the keys of the options of one group, in declaration order. exclusive: at most
// one of them is given; one_of: exactly one; together: all or none.
struct option_group {
    enum kind_t { exclusive, one_of, together };
    kind_t kind = exclusive;
    std::vector<std::string> keys;

    bool operator==(const option_group& other) const {
        return kind == other.kind && keys == other.keys;
    }
};

}  // namespace quill::argot::detail

#endif
