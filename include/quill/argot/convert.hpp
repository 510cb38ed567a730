// Whole-string conversions between wide strings and narrow encodings: UTF-8, the local 8-bit
// encoding of the global locale, or any std::codecvt<wchar_t, char, std::mbstate_t> facet.
// Every failure raises argot::conversion_error ("character conversion failed", a std::logic_error
// too), without an origin.
#ifndef QUILL_ARGOT_CONVERT_HPP
#define QUILL_ARGOT_CONVERT_HPP

#include <quill/argot/export.hpp>

#include <cwchar>
#include <locale>
#include <string>

namespace quill {

///@{
/// from_8_bit / to_8_bit: decode / encode with `cvt` (its in() / out()), in chunks of 32 target
/// characters.
QUILL_ARGOT_API std::wstring from_8_bit(const std::string& s,
                                        const std::codecvt<wchar_t, char, std::mbstate_t>& cvt);
QUILL_ARGOT_API std::string to_8_bit(const std::wstring& s,
                                     const std::codecvt<wchar_t, char, std::mbstate_t>& cvt);
///@}

///@{
/// from_utf8 / to_utf8: with the library's UTF-8 facet (sequences of up to six octets).
QUILL_ARGOT_API std::wstring from_utf8(const std::string& s);
QUILL_ARGOT_API std::string to_utf8(const std::wstring& s);
///@}

///@{
/// from_local_8_bit / to_local_8_bit: with the conversion facet of the global locale.
QUILL_ARGOT_API std::wstring from_local_8_bit(const std::string& s);
QUILL_ARGOT_API std::string to_local_8_bit(const std::wstring& s);
///@}

namespace argot {

///@{
/// to_internal: the library's internal narrow form: a narrow string unchanged, a wide string
/// as UTF-8.
QUILL_ARGOT_API std::string to_internal(const std::string& s);
QUILL_ARGOT_API std::string to_internal(const std::wstring& s);
///@}

}  // namespace argot

}  // namespace quill

#endif
