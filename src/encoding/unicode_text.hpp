// Conversions for text that must be Unicode, as a program's wide arguments are, where the
// public conversions take every value that UTF-8 in its original form can hold.
#ifndef QUILL_ARGOT_SRC_UNICODE_TEXT_HPP
#define QUILL_ARGOT_SRC_UNICODE_TEXT_HPP

#include <string>

namespace quill::argot::detail {

// unicode_to_utf8: to_utf8 of `s`, which must be UTF-32 (UTF-16 where wchar_t has 16 bits);
// a value above U+10FFFF or a surrogate outside a UTF-16 pair raises conversion_error.
std::string unicode_to_utf8(const std::wstring& s);

}  // namespace quill::argot::detail

#endif
