// Implementation of the typed_value template and of the validate templates for the types a
// client commonly declares: arithmetic types (std::from_chars, whole token, range checked),
// std::vector<T> (every token appended) and any other type readable with operator>>.
// Included by <quill/argot/value_semantic.hpp>; not meant to be included on its own. The
// validate templates are part of the interface (a client's own validate overload for its type
// is preferred over them); the names in namespace detail are internal.
#ifndef QUILL_ARGOT_DETAIL_VALUE_SEMANTIC_HPP
#define QUILL_ARGOT_DETAIL_VALUE_SEMANTIC_HPP

#include <quill/argot/value_semantic.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quill::argot {

/// @cond internal
namespace detail {

template <class T, class = void>
struct is_ostreamable : std::false_type {};
template <class T>
struct is_ostreamable<
    T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <class T, class Char, class = void>
struct is_istreamable : std::false_type {};
template <class T, class Char>
struct is_istreamable<
    T, Char, std::void_t<decltype(std::declval<std::basic_istream<Char>&>() >> std::declval<T&>())>>
    : std::true_type {};

// is_path: a path type in the shape of std::filesystem::path, told by its members, so that
// this header need not include <filesystem>: its value is the whole token as it is.
template <class T, class = void>
struct is_path : std::false_type {};
template <class T>
struct is_path<
    T, std::void_t<typename T::string_type, typename T::value_type,
                   decltype(T::preferred_separator), decltype(std::declval<const T&>().filename()),
                   decltype(std::declval<const T&>().native())>>
    : std::bool_constant<std::is_same_v<decltype(std::declval<const T&>().native()),
                                        const typename T::string_type&>> {};

// is_duration: a duration type in the shape of std::chrono::duration (a count of ticks of
// period::num / period::den seconds), told by its members, so that this header need not
// include <chrono>.
template <class T, class = void>
struct is_duration : std::false_type {};
template <class T>
struct is_duration<T,
                   std::void_t<typename T::rep, decltype(T::period::num), decltype(T::period::den),
                               decltype(std::declval<const T&>().count()), decltype(T::zero())>>
    : std::bool_constant<std::is_arithmetic_v<typename T::rep>> {};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// The string streams live in the library, behind these functions, so that a client's
// translation unit does not compile them.

// The arithmetic types that the library formats and reads itself, bool aside: the one list
// that their declarations here and their definitions in the library are made from.
// Kept as written: clang-format 14 lays this list out anew on every run.
// clang-format off
#define QUILL_ARGOT_NUMBER_TYPES(X) \
    X(char) X(signed char) X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned) \
    X(long) X(unsigned long) X(long long) X(unsigned long long) X(float) X(double) \
    X(long double)
// clang-format on

// format_default: what a std::ostringstream with default formatting writes for `v` of this
// very type (bool as "1" / "0", a char as itself), except that signed char and unsigned char
// are written as the numbers they hold, the form in which they read back.
// exact_text: the shortest text that read_number reads back as exactly `v`, whatever the
// global locale (a char as itself, signed char and unsigned char as numbers).
// read_number: whether std::from_chars reads all of [first, last) as a value of this type in
// range, which it then stores in `result`.
#define QUILL_ARGOT_DECLARE_NUMBER_TEXT(T)                                            \
    QUILL_ARGOT_API std::string format_default(T v);                                  \
    QUILL_ARGOT_API std::string exact_text(T v);                                      \
    QUILL_ARGOT_API bool read_number(const char* first, const char* last, T& result); \
    template <>                                                                       \
    inline constexpr bool is_number_type<T> = true;

template <class T>
inline constexpr bool is_number_type = false;

QUILL_ARGOT_API std::string format_default(bool v);
QUILL_ARGOT_NUMBER_TYPES(QUILL_ARGOT_DECLARE_NUMBER_TEXT)
#undef QUILL_ARGOT_DECLARE_NUMBER_TEXT

// is_bounded: the element types that range, at_least and at_most take: numbers (but a char,
// which is read as a character) and durations.
template <class T>
constexpr bool is_bounded =
    (is_number_type<T> && !std::is_same_v<T, char>) || is_duration<T>::value;

// type_of: what value_facts::type says of a T.
template <class T>
constexpr value_facts::value_type type_of() {
    using element = element_type_t<T>;
    using type = value_facts::value_type;
    if constexpr (std::is_enum_v<element>) {
        return type::enumeration;
    } else if constexpr (is_duration<element>::value) {
        return type::duration;
    } else if constexpr (is_path<element>::value) {
        return type::path;
    } else if constexpr (is_number_type<element> && !std::is_same_v<element, char>) {
        return type::number;
    } else if constexpr (std::is_same_v<element, std::string> ||
                         std::is_same_v<element, std::wstring>) {
        return type::text;
    } else {
        return type::unknown;
    }
}

// Durations as text: one or more parts, each a number (digits, possibly with a fraction)
// followed by a unit, the units in the order of duration_units() and each at most once
// ("1h30m", "1.5s", "250ms"); or a bare number, in the duration's own unit. No sign: a
// duration is never negative.
// duration_units: the units, the longest first: "d", "h", "m", "s", "ms", "us", "ns".
QUILL_ARGOT_API const std::vector<std::string>& duration_units();
// read_duration: the count of ticks of num / den seconds that `text` stands for, which for an
// integral count must be whole and at most `max_ticks`; false for any other text.
QUILL_ARGOT_API bool read_duration(const std::string& text, std::intmax_t num, std::intmax_t den,
                                   std::uintmax_t max_ticks, std::uintmax_t& ticks);
QUILL_ARGOT_API bool read_duration(const std::string& text, std::intmax_t num, std::intmax_t den,
                                   long double& ticks);
// duration_text: the shortest text with units that read_duration reads back as exactly
// `ticks` (a floating count read back as long double and converted to its own type), or the
// bare number where no text with units does; empty for a negative count, a NaN or an infinity.
QUILL_ARGOT_API std::string duration_text(std::uintmax_t ticks, std::intmax_t num,
                                          std::intmax_t den);
QUILL_ARGOT_API std::string duration_text(float ticks, std::intmax_t num, std::intmax_t den);
QUILL_ARGOT_API std::string duration_text(double ticks, std::intmax_t num, std::intmax_t den);
QUILL_ARGOT_API std::string duration_text(long double ticks, std::intmax_t num, std::intmax_t den);

// text_of_duration: `v` as duration_text writes it; a negative one with a "-" before it,
// which no token reads back.
template <class D>
std::string text_of_duration(const D& v) {
    using rep = typename D::rep;
    constexpr auto num = static_cast<std::intmax_t>(D::period::num);
    constexpr auto den = static_cast<std::intmax_t>(D::period::den);
    const rep count = v.count();
    if constexpr (std::is_floating_point_v<rep>) {
        return count < 0 ? "-" + duration_text(-count, num, den) : duration_text(count, num, den);
    } else if constexpr (std::is_signed_v<rep>) {
        // The magnitude of the most negative count, which has no positive counterpart.
        const auto magnitude = count < 0 ? std::uintmax_t(0) - static_cast<std::uintmax_t>(count)
                                         : static_cast<std::uintmax_t>(count);
        return (count < 0 ? "-" : "") + duration_text(magnitude, num, den);
    } else {
        return duration_text(static_cast<std::uintmax_t>(count), num, den);
    }
}

// format_streamed: what `write` writes for the value at `value` to a std::ostringstream.
QUILL_ARGOT_API std::string format_streamed(const void* value,
                                            void (*write)(std::ostream&, const void*));

// read_streamed: reads the value at `value` with `read` from a string stream over `token`;
// true when the stream did not fail and `read` consumed the whole token.
QUILL_ARGOT_API bool read_streamed(const std::string& token, void* value,
                                   void (*read)(std::istream&, void*));
QUILL_ARGOT_API bool read_streamed(const std::wstring& token, void* value,
                                   void (*read)(std::wistream&, void*));

template <class T>
void write_value(std::ostream& os, const void* value) {
    os << *static_cast<const T*>(value);
}

template <class T, class Char>
void read_value(std::basic_istream<Char>& is, void* value) {
    is >> *static_cast<T*>(value);
}

template <class T>
constexpr bool has_format_default = std::is_same_v<T, bool> || is_number_type<T>;

// local_text: `v` in the local 8-bit encoding, the form in which a wide semantic reads its
// tokens back; false when that encoding cannot hold it.
QUILL_ARGOT_API bool local_text(const std::wstring& v, std::string& text);

// path_text: the native text of a path in the local 8-bit encoding, the form in which it
// reads back; false when that encoding cannot hold it.
template <class P>
bool path_text(const P& v, std::string& text) {
    if constexpr (std::is_same_v<typename P::value_type, char>) {
        text = v.native();
        return true;
    } else {
        return local_text(std::wstring(v.native().begin(), v.native().end()), text);
    }
}

// default_text: `v` as a std::ostringstream writes it; a duration, a path and an optional as
// their values read back (an empty optional as "").
template <class T>
std::string default_text(const T& v) {
    if constexpr (has_format_default<T>) {
        return format_default(v);
    } else if constexpr (is_duration<T>::value) {
        return text_of_duration(v);
    } else if constexpr (is_path<T>::value) {
        std::string text;
        path_text(v, text);
        return text;
    } else if constexpr (is_optional<T>::value) {
        return v.has_value() ? default_text(*v) : std::string();
    } else {
        static_assert(is_ostreamable<T>::value,
                      "this type cannot be written to a stream: use default_value(v, text)");
        return format_streamed(&v, &write_value<T>);
    }
}

template <class T>
struct is_vector : std::false_type {};
template <class T, class Allocator>
struct is_vector<std::vector<T, Allocator>> : std::true_type {};

// append_text: appends the text form of `v` (see typed_value::value_text) to `texts`; false
// when `v`, or an element of it, has none.
template <class T>
bool append_text(const T& v, std::vector<std::string>& texts) {
    if constexpr (std::is_same_v<T, bool>) {
        texts.emplace_back(v ? "true" : "false");
    } else if constexpr (is_number_type<T>) {
        texts.push_back(exact_text(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        texts.push_back(v);
    } else if constexpr (std::is_same_v<T, std::wstring>) {
        std::string text;
        if (!local_text(v, text)) {
            return false;
        }
        texts.push_back(std::move(text));
    } else if constexpr (is_duration<T>::value) {
        if (v.count() < 0) {
            return false;
        }
        texts.push_back(text_of_duration(v));
    } else if constexpr (is_path<T>::value) {
        std::string text;
        if (!path_text(v, text)) {
            return false;
        }
        texts.push_back(std::move(text));
    } else if constexpr (is_optional<T>::value) {
        return !v.has_value() || append_text(*v, texts);
    } else if constexpr (is_vector<T>::value) {
        for (const typename T::value_type& element : v) {
            if (!append_text(element, texts)) {
                return false;
            }
        }
    } else if constexpr (is_ostreamable<T>::value) {
        texts.push_back(format_streamed(&v, &write_value<T>));
    } else {
        return false;
    }
    return true;
}

// Narrows a token whose characters are all 7-bit ASCII; false for any other character, which
// no number can contain.
template <class Char>
bool narrow_ascii(const std::basic_string<Char>& token, std::string& out) {
    out.clear();
    out.reserve(token.size());
    for (Char c : token) {
        if (c < 0 || c > 0x7F) {
            return false;
        }
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Converts one token to an arithmetic T with std::from_chars: the whole token must be consumed,
// the value must be in range and a minus sign is refused for unsigned types.
template <class T, class Char>
T parse_arithmetic(const std::basic_string<Char>& token) {
    // A narrow token is read in place: a character outside 7-bit ASCII is never part of a
    // number, so from_chars stops before it just as the narrowing would have refused it.
    std::string narrowed;
    const std::string* text = nullptr;
    if constexpr (std::is_same_v<Char, char>) {
        text = &token;
    } else if (narrow_ascii(token, narrowed)) {
        text = &narrowed;
    }
    T result{};
    bool ok = text != nullptr && !text->empty();
    if (ok && std::is_unsigned_v<T> && text->front() == '-') {
        ok = false;
    }
    if (ok) {
        const char* first = text->data();
        const char* last = first + text->size();
        ok = read_number(first, last, result);
    }
    if (!ok) {
        throw invalid_option_value(token);
    }
    return result;
}

// Converts one token to a duration D (see read_duration). Refused text raises
// invalid_option_value(token), which names the units.
template <class D, class Char>
D parse_duration(const std::basic_string<Char>& token) {
    using rep = typename D::rep;
    constexpr auto num = static_cast<std::intmax_t>(D::period::num);
    constexpr auto den = static_cast<std::intmax_t>(D::period::den);
    std::string text;
    bool ok = narrow_ascii(token, text);
    D result = D::zero();
    if constexpr (std::is_floating_point_v<rep>) {
        long double ticks = 0;
        ok = ok && read_duration(text, num, den, ticks) &&
             ticks <= static_cast<long double>(std::numeric_limits<rep>::max());
        result = D(static_cast<rep>(ticks));
    } else {
        std::uintmax_t ticks = 0;
        const auto max_ticks = static_cast<std::uintmax_t>(std::numeric_limits<rep>::max());
        ok = ok && read_duration(text, num, den, max_ticks, ticks);
        result = D(static_cast<rep>(ticks));
    }
    if (!ok) {
        invalid_option_value refused(token);
        refused.set_units(duration_units());
        throw refused;
    }
    return result;
}

// Converts one token to T with operator>>, which must consume the whole token.
template <class T, class Char>
T parse_streamed(const std::basic_string<Char>& token) {
    T result{};
    if (!read_streamed(token, &result, &read_value<T, Char>)) {
        throw invalid_option_value(token);
    }
    return result;
}

// choices_text: the placeholder help shows for a list of choices, "{auto|always|never}".
QUILL_ARGOT_API std::string choices_text(const std::vector<std::string>& choices);

// check_choice: raises invalid_option_value(token), listing `choices`, unless `token` is one of
// them.
QUILL_ARGOT_API void check_choice(const std::string& token,
                                  const std::vector<std::string>& choices);
QUILL_ARGOT_API void check_choice(const std::wstring& token,
                                  const std::vector<std::string>& choices);

// unquoted: a string token as validate for strings stores it, with one pair of enclosing
// quotes (' or ") removed.
QUILL_ARGOT_API std::string unquoted(const std::string& token);
QUILL_ARGOT_API std::wstring unquoted(const std::wstring& token);

// Converts one token to a char: the token is the character itself, as help shows a char
// default; a wide token must be one 7-bit ASCII character.
template <class Char>
char parse_character(const std::basic_string<Char>& token) {
    if (token.size() != 1 || (!std::is_same_v<Char, char> && (token[0] < 0 || token[0] > 0x7F))) {
        throw invalid_option_value(token);
    }
    return static_cast<char>(token[0]);
}

// Converts one token as validate does for a T without an overload of its own: a char as
// itself, other arithmetic types (signed and unsigned char included) as numbers, a duration
// with its units, a path as the whole token, any other type with operator>>.
template <class T, class Char>
T parse_one(const std::basic_string<Char>& token) {
    if constexpr (std::is_same_v<T, char>) {
        return parse_character(token);
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return parse_arithmetic<T>(token);
    } else if constexpr (is_duration<T>::value) {
        return parse_duration<T>(token);
    } else if constexpr (is_path<T>::value) {
        // The whole token, blanks and quotes and all: a path may hold any of them.
        return T(token);
    } else if constexpr (std::is_enum_v<T> && !is_istreamable<T, Char>::value) {
        // An enumeration without operator>> is read only by the names enum_value gives it.
        throw invalid_option_value(token);
    } else {
        return parse_streamed<T>(token);
    }
}

}  // namespace detail
/// @endcond

/// validate for any T without an overload of its own: one token, converted with std::from_chars
/// for arithmetic types and with operator>> otherwise. Refused text raises
/// invalid_option_value(token); a second occurrence raises multiple_occurrences.
template <class T, class Char>
void validate(std::any& v, const std::vector<std::basic_string<Char>>& xs, T*, long) {
    validators::check_first_occurrence(v);
    const std::basic_string<Char>& token = validators::get_single_string(xs);
    v = std::any(detail::parse_one<T>(token));
}

/// validate for std::vector<T>: every token of every occurrence is converted as a T and
/// appended, so repeated occurrences, multitoken() and composing() accumulate. A refused token
/// leaves `v` as it was: without a value, or with the elements of the earlier occurrences.
template <class T, class Char>
void validate(std::any& v, const std::vector<std::basic_string<Char>>& xs, std::vector<T>*, int) {
    std::vector<T> first_values;
    std::vector<T>* values = &first_values;
    if (v.has_value()) {
        values = std::any_cast<std::vector<T>>(&v);
        if (values == nullptr) {
            throw multiple_occurrences("multiple_occurrences");
        }
    }
    constexpr bool arithmetic = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
    constexpr bool is_string = std::is_same_v<T, std::basic_string<Char>>;
    const std::size_t old_size = values->size();
    std::vector<std::basic_string<Char>> single;
    try {
        for (const std::basic_string<Char>& token : xs) {
            if constexpr (arithmetic) {
                // What validate for T does with one token (no other overload can be chosen
                // for these types), without a list and a std::any for each.
                values->push_back(detail::parse_one<T>(token));
            } else if constexpr (is_string) {
                values->push_back(detail::unquoted(token));
            } else {
                // Each token goes to the validate overload for T on its own, in a list of one
                // whose storage serves every token.
                single.assign(1, token);
                std::any one;
                validate(one, single, static_cast<T*>(nullptr), 0);
                values->push_back(std::any_cast<T&&>(std::move(one)));
            }
        }
    } catch (...) {
        values->erase(values->begin() + static_cast<std::ptrdiff_t>(old_size), values->end());
        throw;
    }
    if (values == &first_values) {
        v = std::any(std::move(first_values));
    }
}

/// validate for std::optional<T>: the one value of T that validate for T reads, held; a second
/// occurrence raises multiple_occurrences.
template <class T, class Char>
void validate(std::any& v, const std::vector<std::basic_string<Char>>& xs, std::optional<T>*, int) {
    validators::check_first_occurrence(v);
    std::any one;
    validate(one, xs, static_cast<T*>(nullptr), 0);
    v = std::any(std::optional<T>(std::any_cast<T&&>(std::move(one))));
}

/// The constructor and the destructor are not defined in the class, so that the library
/// compiles them once for the types below. The destructor is written out: g++ refuses an
/// explicit instantiation declaration of one defaulted outside its class.
template <class T, class Char>
typed_value<T, Char>::typed_value(T* store_to) noexcept : m_store_to(store_to) {}

template <class T, class Char>
typed_value<T, Char>::~typed_value() {}

template <class T, class Char>
std::string typed_value<T, Char>::text_of(const T& v) const {
    if constexpr (std::is_enum_v<T>) {
        for (const auto& [name, named] : m_names) {
            if (named == v) {
                return name;
            }
        }
        // A value without a name is shown as its number, which check_declarations finds among
        // no choices.
        return detail::default_text(static_cast<std::underlying_type_t<T>>(v));
    } else {
        return detail::default_text(v);
    }
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::default_value(const T& v) {
    return default_value(v, text_of(v));
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::default_value(const T& v, const std::string& text) {
    m_default_value = std::any(v);
    m_default_value_as_text = text;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::notifier(std::function<void(const T&)> f) {
    m_notifier = std::move(f);
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::composing() {
    m_composing = true;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::multitoken() {
    m_multitoken = true;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::zero_tokens() {
    m_zero_tokens = true;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::required() {
    m_required = true;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::implicit_value(const T& v) {
    return implicit_value(v, text_of(v));
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::implicit_value(const T& v, const std::string& text) {
    m_implicit_value = std::any(v);
    m_implicit_value_as_text = text;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::value_name(const std::string& name) {
    m_value_name = name;
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::choices(std::vector<std::string> allowed) {
    m_choices = std::move(allowed);
    return this;
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::take_last() {
    m_take_last = true;
    return this;
}

/// @cond internal
template <class T, class Char>
template <class U>
typed_value<T, Char>* typed_value<T, Char>::range(const detail::element_type_t<U>& least,
                                                  const detail::element_type_t<U>& greatest) {
    at_least<U>(least);
    return at_most<U>(greatest);
}

template <class T, class Char>
template <class U>
typed_value<T, Char>* typed_value<T, Char>::at_least(const detail::element_type_t<U>& least) {
    static_assert(detail::is_bounded<detail::element_type_t<U>>,
                  "range, at_least and at_most are for numbers and durations");
    m_least = std::any(least);
    m_least_text = detail::default_text(least);
    return this;
}

template <class T, class Char>
template <class U>
typed_value<T, Char>* typed_value<T, Char>::at_most(const detail::element_type_t<U>& greatest) {
    static_assert(detail::is_bounded<detail::element_type_t<U>>,
                  "range, at_least and at_most are for numbers and durations");
    m_greatest = std::any(greatest);
    m_greatest_text = detail::default_text(greatest);
    return this;
}
/// @endcond

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::completer(completer_function f) {
    m_completer = std::move(f);
    return this;
}

template <class T, class Char>
std::string typed_value<T, Char>::placeholder() const {
    if (!m_value_name.empty()) {
        return m_value_name;
    }
    if (!m_choices.empty()) {
        return detail::choices_text(m_choices);
    }
    if (m_least.has_value() || m_greatest.has_value()) {
        return m_least_text + ".." + m_greatest_text;
    }
    return arg;
}

template <class T, class Char>
std::string typed_value<T, Char>::name() const {
    std::string text = placeholder();
    if (m_implicit_value.has_value()) {
        text = "[=" + text +
               (m_implicit_value_as_text.empty() ? "" : "(=" + m_implicit_value_as_text + ")") +
               "]";
    }
    if (m_default_value.has_value() && !m_default_value_as_text.empty()) {
        text += " (=" + m_default_value_as_text + ")";
    }
    return text;
}

template <class T, class Char>
unsigned typed_value<T, Char>::min_tokens() const {
    return m_zero_tokens || m_implicit_value.has_value() ? 0 : 1;
}

template <class T, class Char>
unsigned typed_value<T, Char>::max_tokens() const {
    if (m_multitoken) {
        return 32000;
    }
    return m_zero_tokens ? 0 : 1;
}

template <class T, class Char>
bool typed_value<T, Char>::is_required() const {
    return m_required;
}

template <class T, class Char>
bool typed_value<T, Char>::adjacent_tokens_only() const {
    return m_implicit_value.has_value();
}

template <class T, class Char>
bool typed_value<T, Char>::takes_last() const {
    return m_take_last && !m_counting;
}

template <class T, class Char>
bool typed_value<T, Char>::is_negatable() const {
    return m_negatable;
}

template <class T, class Char>
value_facts typed_value<T, Char>::facts() const {
    value_facts facts;
    facts.placeholder = placeholder();
    facts.choices = m_choices;
    facts.has_default = m_default_value.has_value();
    facts.default_text = m_default_value_as_text;
    facts.has_implicit = m_implicit_value.has_value();
    facts.implicit_text = m_implicit_value_as_text;
    facts.type = detail::type_of<T>();
    facts.least = m_least_text;
    facts.greatest = m_greatest_text;
    facts.completer = m_completer;
    return facts;
}

template <class T, class Char>
bool typed_value<T, Char>::value_text(const std::any& value,
                                      std::vector<std::string>& texts) const {
    texts.clear();
    const T* typed = std::any_cast<T>(&value);
    if constexpr (std::is_enum_v<T>) {
        if (typed != nullptr && !m_names.empty()) {
            texts.push_back(text_of(*typed));
            return true;
        }
    }
    if (typed != nullptr && detail::append_text(*typed, texts)) {
        return true;
    }
    texts.clear();
    return false;
}

template <class T, class Char>
bool typed_value<T, Char>::is_composing() const {
    return m_composing;
}

template <class T, class Char>
bool typed_value<T, Char>::apply_default(std::any& value_store) const {
    if (!m_default_value.has_value()) {
        return false;
    }
    value_store = m_default_value;
    return true;
}

template <class T, class Char>
void typed_value<T, Char>::notify(const std::any& value_store) const {
    // Only values this semantic produced reach here through store(); anything else that a
    // client put into the map is left alone rather than misread.
    const T* value = std::any_cast<T>(&value_store);
    if (value == nullptr) {
        return;
    }
    if (m_store_to != nullptr) {
        *m_store_to = *value;
    }
    if (m_notifier) {
        m_notifier(*value);
    }
}

template <class T, class Char>
void typed_value<T, Char>::xparse(std::any& value_store,
                                  const std::vector<std::basic_string<Char>>& new_tokens) const {
    if (m_counting) {
        count_occurrence(value_store, new_tokens);
    } else if (m_take_last && value_store.has_value()) {
        // The earlier value gives way, unless the new one is refused.
        std::any earlier;
        earlier.swap(value_store);
        try {
            parse_occurrence(value_store, new_tokens);
        } catch (...) {
            value_store.swap(earlier);
            throw;
        }
    } else {
        parse_occurrence(value_store, new_tokens);
    }
}

template <class T, class Char>
void typed_value<T, Char>::parse_occurrence(
    std::any& value_store, const std::vector<std::basic_string<Char>>& new_tokens) const {
    const bool no_value =
        new_tokens.empty() || (new_tokens.size() == 1 && new_tokens.front().empty());
    if (no_value && m_implicit_value.has_value()) {
        validators::check_first_occurrence(value_store);
        value_store = m_implicit_value;
        return;
    }
    if (!m_choices.empty()) {
        for (const std::basic_string<Char>& token : new_tokens) {
            // A string value is compared as it is stored, without its enclosing quotes.
            if constexpr (std::is_same_v<T, std::basic_string<Char>>) {
                detail::check_choice(detail::unquoted(token), m_choices);
            } else {
                detail::check_choice(token, m_choices);
            }
        }
    }
    if constexpr (std::is_enum_v<T>) {
        if (!m_names.empty()) {
            // The token is one of the names: the choices said so.
            validators::check_first_occurrence(value_store);
            const std::basic_string<Char>& token = validators::get_single_string(new_tokens);
            for (const auto& [name, named] : m_names) {
                if (std::equal(name.begin(), name.end(), token.begin(), token.end(),
                               [](char a, Char b) { return Char(a) == b; })) {
                    value_store = std::any(named);
                    return;
                }
            }
        }
    }
    std::size_t old_size = 0;
    if constexpr (detail::is_vector<T>::value) {
        if (const T* earlier = std::any_cast<T>(&value_store)) {
            old_size = earlier->size();
        }
    }
    validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
    if constexpr (detail::is_bounded<detail::element_type_t<T>>) {
        if (m_least.has_value() || m_greatest.has_value()) {
            check_bounds(value_store, new_tokens, old_size);
        }
    }
}

template <class T, class Char>
void typed_value<T, Char>::check_bounds(std::any& value_store,
                                        const std::vector<std::basic_string<Char>>& new_tokens,
                                        std::size_t old_size) const {
    using element = detail::element_type_t<T>;
    const element* least = std::any_cast<element>(&m_least);
    const element* greatest = std::any_cast<element>(&m_greatest);
    const auto outside = [&](const element& v) {
        return (least != nullptr && v < *least) || (greatest != nullptr && *greatest < v);
    };
    // The token refused, by its place among new_tokens; the value given before stays.
    std::size_t refused = new_tokens.size();
    T& value = *std::any_cast<T>(&value_store);
    if constexpr (detail::is_vector<T>::value) {
        for (std::size_t i = old_size; i < value.size() && refused == new_tokens.size(); ++i) {
            if (outside(value[i])) {
                refused = i - old_size;
            }
        }
        if (refused != new_tokens.size()) {
            value.erase(value.begin() + static_cast<std::ptrdiff_t>(old_size), value.end());
        }
    } else if constexpr (detail::is_optional<T>::value) {
        refused = value.has_value() && outside(*value) ? 0 : refused;
    } else {
        refused = outside(value) ? 0 : refused;
    }
    if (refused == new_tokens.size()) {
        return;
    }
    if constexpr (!detail::is_vector<T>::value) {
        value_store.reset();
    }
    invalid_option_value e(new_tokens[refused]);
    e.set_bounds(m_least_text, m_greatest_text);
    throw e;
}

template <class T, class Char>
void typed_value<T, Char>::count_occurrence(
    std::any& value_store, const std::vector<std::basic_string<Char>>& new_tokens) const {
    if constexpr (std::is_same_v<T, unsigned>) {
        // An occurrence without a value counts one more; a value sets the count.
        if (new_tokens.empty()) {
            const unsigned* count = std::any_cast<unsigned>(&value_store);
            value_store = std::any((count != nullptr ? *count : 0u) + 1);
        } else {
            const unsigned count =
                detail::parse_arithmetic<unsigned>(validators::get_single_string(new_tokens));
            value_store = std::any(count);
        }
    }
}

// The instantiations that most programs declare are compiled once, into the library: every
// member of the types in QUILL_ARGOT_TYPED_VALUES; of the types in
// QUILL_ARGOT_TYPED_VALUE_VIRTUALS_ONLY, which cannot be written to a narrow stream and whose
// default_value(v) must stay refused at compile time, the virtual functions with the
// constructor and the destructor (QUILL_ARGOT_TYPED_VALUE_VIRTUALS): what every client of such
// a type compiles.
#define QUILL_ARGOT_TYPED_VALUES(X) \
    X(bool) X(int) X(unsigned) X(long) X(long long) X(double) X(std::string)
#define QUILL_ARGOT_TYPED_VALUE_VIRTUALS_ONLY(X) \
    X(std::vector<std::string>, char) X(std::vector<int>, char) X(std::wstring, wchar_t)

#define QUILL_ARGOT_TYPED_VALUE_VIRTUALS(DECLARE, T, Char)                                    \
    DECLARE typed_value<T, Char>::typed_value(T*) noexcept;                                   \
    DECLARE typed_value<T, Char>::~typed_value();                                             \
    DECLARE std::string typed_value<T, Char>::name() const;                                   \
    DECLARE unsigned typed_value<T, Char>::min_tokens() const;                                \
    DECLARE unsigned typed_value<T, Char>::max_tokens() const;                                \
    DECLARE bool typed_value<T, Char>::is_composing() const;                                  \
    DECLARE bool typed_value<T, Char>::apply_default(std::any&) const;                        \
    DECLARE void typed_value<T, Char>::notify(const std::any&) const;                         \
    DECLARE bool typed_value<T, Char>::is_required() const;                                   \
    DECLARE bool typed_value<T, Char>::adjacent_tokens_only() const;                          \
    DECLARE value_facts typed_value<T, Char>::facts() const;                                  \
    DECLARE bool typed_value<T, Char>::value_text(const std::any&, std::vector<std::string>&) \
        const;                                                                                \
    DECLARE bool typed_value<T, Char>::takes_last() const;                                    \
    DECLARE bool typed_value<T, Char>::is_negatable() const;                                  \
    DECLARE void typed_value<T, Char>::xparse(std::any&,                                      \
                                              const std::vector<std::basic_string<Char>>&) const;

#if defined(_WIN32) && !defined(QUILL_ARGOT_STATIC)
// g++ for Windows leaves the members defined inside the class out of a DLL's explicit
// instantiation, while its clients would take them from the DLL; so a DLL exports what
// QUILL_ARGOT_TYPED_VALUE_VIRTUALS names of these types, as for the types above, and its
// clients compile the rest.
#define QUILL_ARGOT_EXTERN_TYPED_VALUE(T) QUILL_ARGOT_EXTERN_TYPED_VALUE_VIRTUALS(T, char)
#else
#define QUILL_ARGOT_EXTERN_TYPED_VALUE(T) extern template class QUILL_ARGOT_API typed_value<T>;
#endif
#define QUILL_ARGOT_EXTERN_TYPED_VALUE_VIRTUALS(T, Char) \
    QUILL_ARGOT_TYPED_VALUE_VIRTUALS(extern template QUILL_ARGOT_API, T, Char)
QUILL_ARGOT_TYPED_VALUES(QUILL_ARGOT_EXTERN_TYPED_VALUE)
QUILL_ARGOT_TYPED_VALUE_VIRTUALS_ONLY(QUILL_ARGOT_EXTERN_TYPED_VALUE_VIRTUALS)
#undef QUILL_ARGOT_EXTERN_TYPED_VALUE
#undef QUILL_ARGOT_EXTERN_TYPED_VALUE_VIRTUALS

}  // namespace quill::argot

#endif
