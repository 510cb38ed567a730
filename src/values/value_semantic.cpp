#include <quill/argot/convert.hpp>
#include <quill/argot/value_semantic.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace quill::argot {

std::string arg("arg");

value_semantic::~value_semantic() = default;

bool value_semantic::is_required() const {
    return false;
}

bool value_semantic::adjacent_tokens_only() const {
    return false;
}

value_facts value_semantic::facts() const {
    value_facts facts;
    facts.placeholder = name();
    return facts;
}

bool value_semantic::value_text(const std::any&, std::vector<std::string>& texts) const {
    texts.clear();
    return false;
}

bool value_semantic::takes_last() const {
    return false;
}

bool value_semantic::is_negatable() const {
    return false;
}

value_semantic_codecvt_helper<char>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<char>::parse(std::any& value_store,
                                                const std::vector<std::string>& new_tokens,
                                                bool utf8) const {
    if (!utf8) {
        xparse(value_store, new_tokens);
        return;
    }
    std::vector<std::string> local_tokens;
    local_tokens.reserve(new_tokens.size());
    for (const std::string& token : new_tokens) {
        local_tokens.push_back(to_local_8_bit(from_utf8(token)));
    }
    xparse(value_store, local_tokens);
}

value_semantic_codecvt_helper<wchar_t>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<wchar_t>::parse(std::any& value_store,
                                                   const std::vector<std::string>& new_tokens,
                                                   bool utf8) const {
    std::vector<std::wstring> wide_tokens;
    wide_tokens.reserve(new_tokens.size());
    for (const std::string& token : new_tokens) {
        wide_tokens.push_back(utf8 ? from_utf8(token) : from_local_8_bit(token));
    }
    xparse(value_store, wide_tokens);
}

untyped_value::~untyped_value() = default;

std::string untyped_value::name() const {
    return arg;
}

unsigned untyped_value::min_tokens() const {
    return m_zero_tokens ? 0 : 1;
}

unsigned untyped_value::max_tokens() const {
    return m_zero_tokens ? 0 : 1;
}

bool untyped_value::is_composing() const {
    return false;
}

bool untyped_value::apply_default(std::any&) const {
    return false;
}

void untyped_value::notify(const std::any&) const {}

bool untyped_value::value_text(const std::any& value, std::vector<std::string>& texts) const {
    texts.clear();
    const std::string* token = std::any_cast<std::string>(&value);
    if (token == nullptr) {
        return false;
    }
    texts.push_back(*token);
    return true;
}

void untyped_value::xparse(std::any& value_store,
                           const std::vector<std::string>& new_tokens) const {
    if (value_store.has_value()) {
        throw multiple_occurrences("multiple_occurrences");
    }
    if (new_tokens.size() > 1) {
        throw multiple_values("multiple_values");
    }
    value_store = new_tokens.empty() ? std::string() : new_tokens.front();
}

typed_value<bool>* bool_switch() {
    return bool_switch(nullptr);
}

typed_value<bool>* bool_switch(bool* v) {
    auto* r = new typed_value<bool>(v);
    r->default_value(false);
    r->zero_tokens();
    return r;
}

typed_value<unsigned>* counter(unsigned* v) {
    auto* r = new typed_value<unsigned>(v);
    r->default_value(0);
    r->zero_tokens();
    r->m_counting = true;
    return r;
}

std::string detail::choices_text(const std::vector<std::string>& choices) {
    std::string text = "{";
    for (const std::string& choice : choices) {
        text += text.size() == 1 ? "" : "|";
        text += choice;
    }
    return text + "}";
}

void detail::check_choice(const std::string& token, const std::vector<std::string>& choices) {
    if (std::find(choices.begin(), choices.end(), token) == choices.end()) {
        invalid_option_value refused(token);
        refused.set_choices(choices);
        throw refused;
    }
}

void detail::check_choice(const std::wstring& token, const std::vector<std::string>& choices) {
    bool convertible = true;
    std::string text;
    try {
        text = to_utf8(token);
    } catch (const std::logic_error&) {
        convertible = false;
    }
    if (!convertible || std::find(choices.begin(), choices.end(), text) == choices.end()) {
        invalid_option_value refused(token);
        refused.set_choices(choices);
        throw refused;
    }
}

namespace validators {

void check_first_occurrence(const std::any& value) {
    if (value.has_value()) {
        throw multiple_occurrences("multiple_occurrences");
    }
}

template <class Char>
const std::basic_string<Char>& get_single_string(const std::vector<std::basic_string<Char>>& v,
                                                 bool allow_empty) {
    static const std::basic_string<Char> empty;
    if (v.size() > 1) {
        throw validation_error("multiple values not allowed");
    }
    if (v.size() == 1) {
        return v.front();
    }
    if (!allow_empty) {
        throw validation_error("at least one value required");
    }
    return empty;
}

template QUILL_ARGOT_API const std::string& get_single_string<char>(const std::vector<std::string>&,
                                                                    bool);
template QUILL_ARGOT_API const std::wstring& get_single_string<wchar_t>(
    const std::vector<std::wstring>&, bool);

}  // namespace validators

namespace {

int lower(char c) {
    return std::tolower(static_cast<unsigned char>(c));
}

// Lower-cases with the single-byte tolower of the current locale; characters outside the
// single-byte range stay as they are.
wchar_t lower(wchar_t c) {
    // Through the unsigned bits: wchar_t is signed on Linux and unsigned on Windows.
    if (static_cast<std::make_unsigned_t<wchar_t>>(c) > 0xFF) {
        return c;
    }
    return static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
}

// The bool value a lower-cased token names: 1 true, 0 false, -1 neither.
template <class Char>
int bool_word(const std::basic_string<Char>& s) {
    static const char* const true_words[] = {"", "on", "yes", "1", "true"};
    static const char* const false_words[] = {"off", "no", "0", "false"};
    auto equals = [&s](const char* word) {
        std::size_t i = 0;
        for (; word[i] != '\0'; ++i) {
            if (i >= s.size() || s[i] != static_cast<Char>(word[i])) {
                return false;
            }
        }
        return i == s.size();
    };
    for (const char* word : true_words) {
        if (equals(word)) {
            return 1;
        }
    }
    for (const char* word : false_words) {
        if (equals(word)) {
            return 0;
        }
    }
    return -1;
}

template <class Char>
std::basic_string<Char> lowered(std::basic_string<Char> s) {
    for (Char& c : s) {
        c = static_cast<Char>(lower(c));
    }
    return s;
}

// Removes one pair of enclosing quotes of the same kind; a lone quote gives "".
template <class Char>
std::basic_string<Char> without_quotes(const std::basic_string<Char>& s) {
    if (!s.empty()) {
        const Char first = s.front();
        const Char last = s.back();
        if ((first == Char('\'') && last == Char('\'')) ||
            (first == Char('"') && last == Char('"'))) {
            return s.size() < 2 ? std::basic_string<Char>() : s.substr(1, s.size() - 2);
        }
    }
    return s;
}

}  // namespace

// The validate overloads below find `v` empty once check_first_occurrence passes, so they build
// the value in it in place, without a std::any to move from.
void validate(std::any& v, const std::vector<std::string>& xs, bool*, int) {
    validators::check_first_occurrence(v);
    // No token is the empty word, which is true: a switch given, the common case.
    if (xs.empty()) {
        v.emplace<bool>(true);
        return;
    }
    const std::string s = lowered(validators::get_single_string(xs, true));
    const int word = bool_word(s);
    if (word < 0) {
        throw validation_error("'" + s + "' doesn't look like a bool value.");
    }
    v.emplace<bool>(word == 1);
}

void validate(std::any& v, const std::vector<std::wstring>& xs, bool*, int) {
    validators::check_first_occurrence(v);
    if (xs.empty()) {
        v.emplace<bool>(true);
        return;
    }
    const std::wstring s = lowered(validators::get_single_string(xs, true));
    const int word = bool_word(s);
    if (word < 0) {
        throw validation_error("invalid bool value");
    }
    v.emplace<bool>(word == 1);
}

namespace {

template <class T>
std::string streamed_text(const T& v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

// A string stream writes numbers through the global locale; under the classic one it writes
// exactly what std::to_chars writes (for floating-point values, as "%.6g" does), without the
// cost of a stream.
bool global_locale_is_classic() {
    return std::locale() == std::locale::classic();
}

// libc++ writes a long double through std::to_chars as the double it converts to, out of range
// and less precise where long double is wider than double.
#if defined(_LIBCPP_VERSION)
constexpr bool exact_long_double_to_chars = sizeof(long double) == sizeof(double);
#else
constexpr bool exact_long_double_to_chars = true;
#endif

template <class T>
std::string number_text(T v) {
    // A char is shown as the character it is, the form in which it reads back; signed and
    // unsigned char (std::int8_t, std::uint8_t) hold small numbers, shown and read as numbers.
    if constexpr (std::is_same_v<T, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
        return number_text(static_cast<int>(v));
    }
    if (!global_locale_is_classic() ||
        (std::is_same_v<T, long double> && !exact_long_double_to_chars)) {
        return streamed_text(v);
    }
    char text[64];
    std::to_chars_result written;
    if constexpr (std::is_same_v<T, bool>) {
        written = std::to_chars(text, text + sizeof text, static_cast<int>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        // The stream writes a float as the double it converts to, in the default precision.
        using written_type = std::conditional_t<std::is_same_v<T, float>, double, T>;
        written = std::to_chars(text, text + sizeof text, static_cast<written_type>(v),
                                std::chars_format::general, 6);
    } else {
        written = std::to_chars(text, text + sizeof text, v);
    }
    if (written.ec != std::errc()) {
        return streamed_text(v);
    }
    return std::string(text, written.ptr);
}

template <class Char>
bool read_whole(const std::basic_string<Char>& token, void* value,
                void (*read)(std::basic_istream<Char>&, void*)) {
    std::basic_istringstream<Char> is(token);
    read(is, value);
    return !is.fail() && is.peek() == std::char_traits<Char>::eof();
}

// libc++ before 20 has no std::from_chars for floating-point types.
#if defined(__cpp_lib_to_chars)
constexpr bool has_floating_from_chars = true;
#else
constexpr bool has_floating_from_chars = false;
#endif

// MinGW-w64's libstdc++ reads a long double through std::from_chars as a double: rounded to
// its precision, and out of range beyond it, where long double is the wider x87 format.
#if defined(__GLIBCXX__) && defined(_WIN32)
constexpr bool exact_long_double_from_chars = LDBL_MANT_DIG == DBL_MANT_DIG;
#else
constexpr bool exact_long_double_from_chars = true;
#endif

template <class T>
constexpr bool from_chars_reads_exactly =
    !std::is_floating_point_v<T> ||
    (has_floating_from_chars && (!std::is_same_v<T, long double> || exact_long_double_from_chars));

// read_whole_c_number: through strtof, strtod or strtold, where std::from_chars cannot read T
// exactly. The C library reads the decimal point of its locale, so the text gets that one in
// place of its '.' (a second '.' stops the read, as it stops from_chars). A value beyond the
// range of T is refused, as from_chars refuses it; a subnormal one, for which the C library
// may report a range error too, is taken.
template <class T>
bool read_whole_c_number(const char* first, const char* last, T& result) {
    // The forms that the C library reads but from_chars refuses: an empty text, leading space,
    // '+' and hexadecimal.
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) != 0 || *first == '+' ||
        std::find_if(first, last, [](char c) { return c == 'x' || c == 'X'; }) != last) {
        return false;
    }
    std::string text(first, last);
    // The point as the C library writes it, which is the one it reads; localeconv() would
    // tell it too, but may fill a structure that other threads share.
    char probe[16];
    const int probe_length = std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    const std::string point = probe_length > 2 && probe_length < static_cast<int>(sizeof probe)
                                  ? std::string(probe + 1, probe + probe_length - 1)
                                  : std::string(".");
    if (point != ".") {
        // The locale's own point is no part of a text that from_chars reads.
        if (text.find(point) != std::string::npos) {
            return false;
        }
        const std::string::size_type dot = text.find('.');
        if (dot != std::string::npos) {
            text.replace(dot, 1, point);
        }
    }
    char* end = nullptr;
    errno = 0;
    T value;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(text.c_str(), &end);
    } else if constexpr (std::is_same_v<T, double>) {
        value = std::strtod(text.c_str(), &end);
    } else {
        value = std::strtold(text.c_str(), &end);
    }
    if (end != text.c_str() + text.size() ||
        (errno == ERANGE && (std::isinf(value) || value == T(0)))) {
        return false;
    }
    result = value;
    return true;
}

template <class T>
bool read_whole_number(const char* first, const char* last, T& result) {
    if constexpr (from_chars_reads_exactly<T>) {
        const std::from_chars_result read = std::from_chars(first, last, result);
        return read.ec == std::errc() && read.ptr == last;
    } else {
        return read_whole_c_number(first, last, result);
    }
}

// shortest_long_double_text: for a std::to_chars that writes a long double as a double, the
// text with the fewest digits that a stream in the classic locale writes for `v` and that
// reads back as exactly `v`.
[[maybe_unused]] std::string shortest_long_double_text(long double v) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (int digits = 1;; ++digits) {
        text.str(std::string());
        text.precision(digits);
        text << v;
        std::string written = text.str();
        long double back = 0;
        if (digits >= std::numeric_limits<long double>::max_digits10 ||
            (read_whole_number(written.data(), written.data() + written.size(), back) &&
             back == v)) {
            return written;
        }
    }
}

// exact_number_text: the shortest text that read_whole_number reads back as exactly `v`: what
// std::to_chars writes for it, neither of them asking the locale, but for a NaN and for a
// long double that std::to_chars cannot write.
template <class T>
std::string exact_number_text(T v) {
    if constexpr (std::is_same_v<T, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
        return exact_number_text(static_cast<int>(v));
    } else {
        if constexpr (std::is_floating_point_v<T>) {
            // A NaN reads back as a quiet one, whatever payload its text names (libc++ writes a
            // signalling one as "nan(snan)"), so every NaN is written as the text that reads
            // back as one.
            if (std::isnan(v)) {
                return std::signbit(v) ? "-nan" : "nan";
            }
        }
        if constexpr (std::is_same_v<T, long double> && !exact_long_double_to_chars) {
            return shortest_long_double_text(v);
        }
        // Enough for the longest shortest form of any of these types, long double included.
        char text[128];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
        return std::string(text, written.ptr);
    }
}

}  // namespace

// bool goes out as a number ("1" / "0"), whatever the locale.
std::string detail::format_default(bool v) {
    return number_text(v);
}

#define QUILL_ARGOT_DEFINE_NUMBER_TEXT(T)                                      \
    std::string detail::format_default(T v) {                                  \
        return number_text(v);                                                 \
    }                                                                          \
    std::string detail::exact_text(T v) {                                      \
        return exact_number_text(v);                                           \
    }                                                                          \
    bool detail::read_number(const char* first, const char* last, T& result) { \
        return read_whole_number(first, last, result);                         \
    }
QUILL_ARGOT_NUMBER_TYPES(QUILL_ARGOT_DEFINE_NUMBER_TEXT)
#undef QUILL_ARGOT_DEFINE_NUMBER_TEXT

std::string detail::format_streamed(const void* value, void (*write)(std::ostream&, const void*)) {
    std::ostringstream text;
    write(text, value);
    return text.str();
}

bool detail::read_streamed(const std::string& token, void* value,
                           void (*read)(std::istream&, void*)) {
    return read_whole(token, value, read);
}

bool detail::read_streamed(const std::wstring& token, void* value,
                           void (*read)(std::wistream&, void*)) {
    return read_whole(token, value, read);
}

bool detail::local_text(const std::wstring& v, std::string& text) {
    try {
        text = to_local_8_bit(v);
    } catch (const std::logic_error&) {
        return false;
    }
    return true;
}

std::string detail::unquoted(const std::string& token) {
    return without_quotes(token);
}

std::wstring detail::unquoted(const std::wstring& token) {
    return without_quotes(token);
}

void validate(std::any& v, const std::vector<std::string>& xs, std::string*, int) {
    validators::check_first_occurrence(v);
    v.emplace<std::string>(without_quotes(validators::get_single_string(xs)));
}

void validate(std::any& v, const std::vector<std::wstring>& xs, std::wstring*, int) {
    validators::check_first_occurrence(v);
    v.emplace<std::wstring>(without_quotes(validators::get_single_string(xs)));
}

// The instantiations declared extern in the header; their visibility comes from there.
#define QUILL_ARGOT_INSTANTIATE_TYPED_VALUE(T) template class typed_value<T>;
#define QUILL_ARGOT_INSTANTIATE_TYPED_VALUE_VIRTUALS(T, Char) \
    QUILL_ARGOT_TYPED_VALUE_VIRTUALS(template, T, Char)
QUILL_ARGOT_TYPED_VALUES(QUILL_ARGOT_INSTANTIATE_TYPED_VALUE)
QUILL_ARGOT_TYPED_VALUE_VIRTUALS_ONLY(QUILL_ARGOT_INSTANTIATE_TYPED_VALUE_VIRTUALS)
#undef QUILL_ARGOT_INSTANTIATE_TYPED_VALUE
#undef QUILL_ARGOT_INSTANTIATE_TYPED_VALUE_VIRTUALS

}  // namespace quill::argot
