// Small string helpers that several sources share.
#ifndef QUILL_ARGOT_SRC_STRINGS_HPP
#define QUILL_ARGOT_SRC_STRINGS_HPP

#include <cctype>
#include <string>
#include <string_view>

namespace quill::argot::detail {

inline bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// environment_variable: the variable that stands for the option `long_name` under `prefix`:
// the name upper-cased, with "-" and "." turned into "_" (APP_ and max-count give
// APP_MAX_COUNT).
inline std::string environment_variable(std::string_view prefix, std::string_view long_name) {
    std::string variable(prefix);
    for (const char c : long_name) {
        variable += c == '-' || c == '.'
                        ? '_'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return variable;
}

// shown_key: an option's key as a message shows it: "--name", or "-x" for a short-only one.
inline std::string shown_key(const std::string& key) {
    return key.size() == 2 && key[0] == '-' ? key : "--" + key;
}

}  // namespace quill::argot::detail

#endif
