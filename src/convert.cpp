#include <quill/argot/detail/convert.hpp>
#include <quill/argot/detail/utf8_codecvt_facet.hpp>

#include <cwchar>
#include <stdexcept>
#include <type_traits>

namespace quill {

namespace detail {

// convert: runs the facet operation `step` (in or out) over `s` in chunks of 32 target
// characters, appending each chunk to the result. The state lasts across the chunks. A chunk
// that fails, or that produces nothing (such as a sequence cut off at the end of `s`), raises
// std::logic_error("character conversion failed"), and so does a decoded source that ends inside a
// sequence that the facet holds in the state.
template <class ToChar, class FromChar, class Step>
std::basic_string<ToChar> convert(const std::basic_string<FromChar>& s, Step step) {
    constexpr std::size_t chunk_size = 32;
    std::basic_string<ToChar> result;
    std::mbstate_t state{};
    const FromChar* from = s.data();
    const FromChar* const from_end = from + s.size();
    while (from != from_end) {
        ToChar buffer[chunk_size];
        ToChar* to_next = buffer;
        const std::codecvt_base::result r =
            step(state, from, from_end, from, buffer, buffer + chunk_size, to_next);
        if (r == std::codecvt_base::error || to_next == buffer) {
            throw std::logic_error("character conversion failed");
        }
        result.append(buffer, to_next);
    }
    // A facet may take the start of a cut sequence into the state and report it as consumed;
    // a decoded source must not end inside such a sequence.
    if constexpr (std::is_same_v<ToChar, wchar_t>) {
        if (!std::mbsinit(&state)) {
            throw std::logic_error("character conversion failed");
        }
    }
    return result;
}

}  // namespace detail

namespace {

using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// The library's one UTF-8 facet. It is never installed in a locale, so its reference count of 0
// never makes a locale delete it.
const argot::detail::utf8_codecvt_facet utf8_facet(0);

}  // namespace

std::wstring from_8_bit(const std::string& s, const wide_codecvt& cvt) {
    return detail::convert<wchar_t>(s, [&cvt](auto&&... args) { return cvt.in(args...); });
}

std::string to_8_bit(const std::wstring& s, const wide_codecvt& cvt) {
    return detail::convert<char>(s, [&cvt](auto&&... args) { return cvt.out(args...); });
}

std::wstring from_utf8(const std::string& s) {
    return from_8_bit(s, utf8_facet);
}

std::string to_utf8(const std::wstring& s) {
    return to_8_bit(s, utf8_facet);
}

std::wstring from_local_8_bit(const std::string& s) {
    const std::locale loc;
    return from_8_bit(s, std::use_facet<wide_codecvt>(loc));
}

std::string to_local_8_bit(const std::wstring& s) {
    const std::locale loc;
    return to_8_bit(s, std::use_facet<wide_codecvt>(loc));
}

namespace argot {

std::string to_internal(const std::string& s) {
    return s;
}

std::string to_internal(const std::wstring& s) {
    return to_utf8(s);
}

}  // namespace argot

}  // namespace quill
