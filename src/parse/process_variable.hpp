// The value of one variable of the process environment, as the parse layer reads it.
#ifndef QUILL_ARGOT_SRC_PROCESS_VARIABLE_HPP
#define QUILL_ARGOT_SRC_PROCESS_VARIABLE_HPP

#include <cstdlib>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <quill/argot/convert.hpp>

#include <stdlib.h>
#endif

namespace quill::argot::detail {

// process_variable: the value of the environment variable `name` as UTF-8, or none when it is
// unset. On Windows it comes from the wide environment, since the narrow one holds the ANSI
// code page.
inline std::optional<std::string> process_variable(const std::string& name) {
#if defined(_WIN32)
    const wchar_t* value = _wgetenv(from_utf8(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return to_utf8(value);
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
#endif
}

}  // namespace quill::argot::detail

#endif
