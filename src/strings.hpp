// Small string helpers that several sources share.
#ifndef QUILL_ARGOT_SRC_STRINGS_HPP
#define QUILL_ARGOT_SRC_STRINGS_HPP

#include <string_view>

namespace quill::argot::detail {

inline bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace quill::argot::detail

#endif
