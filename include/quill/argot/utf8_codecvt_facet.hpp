// utf8_codecvt_facet: a std::codecvt<wchar_t, char, std::mbstate_t> that converts between wide
// characters and UTF-8 in its original six-octet form (RFC 2279: values 0 to 0x7FFFFFFF).
// It can be used on its own or installed in a std::locale, for example to read a UTF-8 file
// through a std::wifstream:
//     in.imbue(std::locale(std::locale::classic(), new utf8_codecvt_facet));
// The facet is part of the interface, although it lives in namespace quill::argot::detail.
#ifndef QUILL_ARGOT_UTF8_CODECVT_FACET_HPP
#define QUILL_ARGOT_UTF8_CODECVT_FACET_HPP

#include <quill/argot/export.hpp>

#include <cstddef>
#include <cwchar>
#include <locale>

/// quill::argot::detail: the command-line engine, the configuration iterators and the UTF-8
/// facet, and the library's internal machinery, which the reference leaves out.
namespace quill::argot::detail {

/// utf8_codecvt_facet: UTF-8 conversion that keeps no octets in the state. Where wchar_t has 32
/// bits (Linux), overlong forms, surrogate values and values above 0x10FFFF are encoded and
/// decoded like any other value. Where it has 16 bits (Windows), wide text is UTF-16: out()
/// encodes a surrogate pair as one four-octet sequence and in() decodes a value above 0xFFFF
/// into a pair; a surrogate outside a pair in wide input, and a decoded surrogate value or value
/// above 0x10FFFF, are errors.
/// - in(): error on an invalid lead octet (80..BF, FE, FF; from_next at it) or an invalid
///   continuation octet (from_next at that octet); partial, with from_next at the lead octet,
///   for a sequence cut off at the end of the input; partial when the output is full (in
///   UTF-16 also when a pair finds one place left, with from_next at its lead octet).
///   An error marks the state as failed, and in() with a failed state converts nothing: it
///   throws conversion_error("character conversion failed"). So a stream reading through the
///   facet fails at the first undecodable octet (the stream sets badbit, or rethrows where its
///   exceptions() ask for badbit) instead of resuming after it. With libstdc++ in() reports
///   error, as above, and the file buffer fails the read itself or calls in() again. With
///   every other standard library, whose file buffers take error for the end of the file
///   (libc++'s does), in() throws at the error itself, so error never reaches its caller and
///   the characters it decoded before the error in the same call are not handed out.
///   libc++'s file buffer never shows the facet a sequence that the end of the file cuts off:
///   such a file reads as if it ended before that sequence. libstdc++'s std::wcin uses the
///   facet only after std::ios::sync_with_stdio(false). parse_config_file of a file by name
///   reads through a buffer of its own, which fails the read after the lines before the octet
///   on every standard library. A failed state stays failed until the caller starts again
///   with a fresh one (std::mbstate_t{}).
/// - out(): error for a negative wide value, or in UTF-16 for a surrogate outside a pair
///   (from_next at it, to_next where its encoding would start); partial, with the character
///   handed back whole, when its octets do not fit. In UTF-16 a high surrogate that ends the
///   input is consumed and kept in the state until the next call brings its low half; unshift()
///   with one kept is an error.
/// - length(): octets of at most `max` whole sequences, judged by their lead octets alone; in
///   UTF-16 a four-octet sequence counts for the two characters of its pair.
/// - encoding() 0, always_noconv() false, max_length() 6; in() reads and writes the state only
///   for the failure mark, out() and unshift() only for a kept high surrogate.
class QUILL_ARGOT_API utf8_codecvt_facet : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    /// utf8_codecvt_facet: no_locale_manage is the facet's reference count; with 0 the last
    /// locale holding the facet deletes it, otherwise the owner of the object manages it.
    explicit utf8_codecvt_facet(std::size_t no_locale_manage = 0);
    /// ~utf8_codecvt_facet: defined in the library.
    ~utf8_codecvt_facet() override;

protected:
    ///@{
    /// The conversions of std::codecvt, as in(), out(), unshift(), length(), encoding(),
    /// always_noconv() and max_length() are described above.
    result do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override;
    result do_unshift(std::mbstate_t& state, char* to, char* to_end, char*& to_next) const override;
    result do_in(std::mbstate_t& state, const char* from, const char* from_end,
                 const char*& from_next, wchar_t* to, wchar_t* to_end,
                 wchar_t*& to_next) const override;
    int do_encoding() const noexcept override;
    bool do_always_noconv() const noexcept override;
    int do_length(std::mbstate_t& state, const char* from, const char* from_end,
                  std::size_t max) const override;
    int do_max_length() const noexcept override;
    ///@}
};

}  // namespace quill::argot::detail

#endif
