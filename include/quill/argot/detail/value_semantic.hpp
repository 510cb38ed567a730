// Implementation of the typed_value template and of the validate templates for the types a
// client commonly declares: arithmetic types (std::from_chars, whole token, range checked),
// std::vector<T> (every token appended) and any other type readable with operator>>.
// Included by <quill/argot/value_semantic.hpp>; not meant to be included on its own. The
// validate templates are part of the interface (a client's own validate overload for its type
// is preferred over them); the names in namespace detail are internal.
#ifndef QUILL_ARGOT_DETAIL_VALUE_SEMANTIC_HPP
#define QUILL_ARGOT_DETAIL_VALUE_SEMANTIC_HPP

#include <quill/argot/value_semantic.hpp>

#include <charconv>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>

namespace quill::argot {

namespace detail {

template <class T, class = void>
struct is_ostreamable : std::false_type {};
template <class T>
struct is_ostreamable<T, std::void_t<decltype(std::declval<std::ostream&>()
                                              << std::declval<const T&>())>> : std::true_type {};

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
    std::string text;
    T result{};
    bool ok = narrow_ascii(token, text) && !text.empty();
    if (ok && std::is_unsigned_v<T> && text.front() == '-') {
        ok = false;
    }
    if (ok) {
        const char* first = text.data();
        const char* last = first + text.size();
        auto [end, ec] = std::from_chars(first, last, result);
        ok = ec == std::errc() && end == last;
    }
    if (!ok) {
        throw invalid_option_value(token);
    }
    return result;
}

// Converts one token to T with operator>>, which must consume the whole token.
template <class T, class Char>
T parse_streamed(const std::basic_string<Char>& token) {
    std::basic_istringstream<Char> is(token);
    T result{};
    if (!(is >> result) || is.peek() != std::char_traits<Char>::eof()) {
        throw invalid_option_value(token);
    }
    return result;
}

template <class T, class Char>
T parse_one(const std::basic_string<Char>& token) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return parse_arithmetic<T>(token);
    } else {
        return parse_streamed<T>(token);
    }
}

}  // namespace detail

// validate for any T without an overload of its own: one token, converted with std::from_chars
// for arithmetic types and with operator>> otherwise. Refused text raises
// invalid_option_value(token); a second occurrence raises multiple_occurrences.
template <class T, class Char>
void validate(std::any& v, const std::vector<std::basic_string<Char>>& xs, T*, long) {
    validators::check_first_occurrence(v);
    const std::basic_string<Char>& token = validators::get_single_string(xs);
    v = std::any(detail::parse_one<T>(token));
}

// validate for std::vector<T>: every token of every occurrence is converted as a T and
// appended, so repeated occurrences, multitoken() and composing() accumulate.
template <class T, class Char>
void validate(std::any& v, const std::vector<std::basic_string<Char>>& xs, std::vector<T>*, int) {
    if (!v.has_value()) {
        v = std::any(std::vector<T>());
    }
    std::vector<T>* values = std::any_cast<std::vector<T>>(&v);
    if (values == nullptr) {
        throw multiple_occurrences("multiple_occurrences");
    }
    std::vector<T> converted;
    converted.reserve(xs.size());
    for (const std::basic_string<Char>& token : xs) {
        std::any one;
        validate(one, std::vector<std::basic_string<Char>>{token}, static_cast<T*>(nullptr), 0);
        converted.push_back(std::any_cast<T&&>(std::move(one)));
    }
    values->insert(values->end(), std::make_move_iterator(converted.begin()),
                   std::make_move_iterator(converted.end()));
}

template <class T, class Char>
typed_value<T, Char>* typed_value<T, Char>::default_value(const T& v) {
    static_assert(detail::is_ostreamable<T>::value,
                  "this type cannot be written to a stream: use default_value(v, text)");
    std::ostringstream text;
    text << v;
    return default_value(v, text.str());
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
std::string typed_value<T, Char>::name() const {
    if (m_default_value.has_value() && !m_default_value_as_text.empty()) {
        return arg + " (=" + m_default_value_as_text + ")";
    }
    return arg;
}

template <class T, class Char>
unsigned typed_value<T, Char>::min_tokens() const {
    return m_zero_tokens ? 0 : 1;
}

template <class T, class Char>
unsigned typed_value<T, Char>::max_tokens() const {
    if (m_multitoken) {
        return 32000;
    }
    return m_zero_tokens ? 0 : 1;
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
    validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
}

}  // namespace quill::argot

#endif
