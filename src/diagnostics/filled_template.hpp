// Filling the fields of a message template. Private to the library.
#ifndef QUILL_ARGOT_SRC_DIAGNOSTICS_FILLED_TEMPLATE_HPP
#define QUILL_ARGOT_SRC_DIAGNOSTICS_FILLED_TEMPLATE_HPP

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quill::argot::detail {

struct template_field {
    std::string_view name;
    std::string_view value;
};

// filled: `text` with every `{name}` of `fields` replaced by its value. The text is read once
// from left to right and a value is never read again, so user text inside a value cannot name a
// field. `{{` writes `{`; a `{name}` that is no field stays as it is written.
inline std::string filled(std::string_view text, std::initializer_list<template_field> fields) {
    std::string out;
    out.reserve(text.size() + 64);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = std::min(text.find('{', i), text.size());
        out.append(text.substr(i, open - i));
        i = open;
        if (i == text.size()) {
            break;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        const std::string_view name = close == std::string_view::npos
                                          ? std::string_view()
                                          : text.substr(i + 1, close - i - 1);
        const auto* const field = std::find_if(
            fields.begin(), fields.end(), [&](const template_field& f) { return f.name == name; });
        if (close == std::string_view::npos || field == fields.end()) {
            out += '{';
            ++i;
            continue;
        }
        out.append(field->value);
        i = close + 1;
    }
    return out;
}

}  // namespace quill::argot::detail

#endif
