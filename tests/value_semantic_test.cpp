/*
 * Checks how option values are parsed, defaulted, stored and turned back into text. Tokens go
 * through parse() into a std::any, the tests read the result with any_cast, and that std::any also
 * carries state between calls, because one that already holds a value counts as an earlier
 * occurrence. Defaults enter the same std::any through apply_default(), and notify() carries a
 * value on to the caller's variable and callback. Text travels the other way through name(),
 * value_text() and facts(), and several tests feed it back to the parser. The tests that change
 * po::arg, the C locale or the C++ global locale put the old setting back themselves, so their
 * last steps must be reached.
 */
#include <quill/argot/value_semantic.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <locale>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

using tokens = std::vector<std::string>;

// Parses through the public interface, as store() does.
void parse(const po::value_semantic& s, std::any& v, const tokens& t) {
    // The std::any is the caller's and is not reset here, so a second call with the same one acts
    // as a second occurrence of the option.
    s.parse(v, t, false);
}

// A value built with true takes no tokens yet still stores an empty string, so whether the option
// was given shows in has_value() and not in the text.
TEST(UntypedValue, TokenCountsAndStoredText) {
    po::untyped_value switch_value(true);
    EXPECT_EQ(switch_value.min_tokens(), 0u);
    EXPECT_EQ(switch_value.max_tokens(), 0u);
    std::any v;
    parse(switch_value, v, {});
    EXPECT_EQ(std::any_cast<std::string>(v), "");

    po::untyped_value one;
    EXPECT_EQ(one.min_tokens(), 1u);
    EXPECT_EQ(one.max_tokens(), 1u);
    EXPECT_FALSE(one.is_composing());
    std::any w;
    // The space ends the hex escape, giving the single byte 0xFF, which is not valid UTF-8. The
    // value must keep it byte for byte.
    parse(one, w, {"\xff raw bytes"});
    EXPECT_EQ(std::any_cast<std::string>(w), "\xff raw bytes");
    std::any none;
    EXPECT_FALSE(one.apply_default(none));
    EXPECT_FALSE(none.has_value());
}

// The same token count gives two different errors. With v empty, two tokens are multiple_values;
// once v holds "a", two more are multiple_occurrences, which is possible only if the occurrence is
// looked at first. Neither failure changes v.
TEST(UntypedValue, OccurrenceIsCheckedBeforeTokenCount) {
    po::untyped_value value;
    std::any v;
    EXPECT_THROW_WHAT(parse(value, v, {"a", "b"}), po::multiple_values, "multiple_values");
    EXPECT_FALSE(v.has_value());
    parse(value, v, {"a"});
    EXPECT_THROW_WHAT(parse(value, v, {"b", "c"}), po::multiple_occurrences,
                      "multiple_occurrences");
    EXPECT_EQ(std::any_cast<std::string>(v), "a");
}

// po::arg is shared by the whole process, so it is restored before the last check. The
// expectations are the non-fatal kind, so a mismatch on "VALUE" does not skip the restore and
// disturb later tests.
TEST(UntypedValue, NameFollowsTheGlobalArg) {
    const std::string saved = po::arg;
    po::arg = "VALUE";
    EXPECT_EQ(po::untyped_value().name(), "VALUE");
    po::arg = saved;
    EXPECT_EQ(po::untyped_value().name(), "arg");
}

TEST(TypedValue, ConfigurationAndTokenCounts) {
    int n = 0;
    po::typed_value<int> plain(&n);
    EXPECT_EQ(plain.name(), "arg");
    EXPECT_EQ(plain.min_tokens(), 1u);
    EXPECT_EQ(plain.max_tokens(), 1u);
    std::any v;
    EXPECT_FALSE(plain.apply_default(v));

    po::typed_value<int> configured(&n);
    // The setters return the object they were called on, which is what allows the chain; comparing
    // with the address of configured proves that no copy is made on the way.
    EXPECT_EQ(configured.default_value(3)->composing()->multitoken(), &configured);
    EXPECT_EQ(configured.name(), "arg (=3)");
    EXPECT_TRUE(configured.is_composing());
    EXPECT_EQ(configured.min_tokens(), 1u);
    EXPECT_EQ(configured.max_tokens(), 32000u);
    // zero_tokens() lowers the minimum to 0 but leaves the multitoken maximum at 32000. Without
    // multitoken(), as for no_tokens below, the maximum becomes 0 as well.
    configured.zero_tokens();
    EXPECT_EQ(configured.min_tokens(), 0u);
    EXPECT_EQ(configured.max_tokens(), 32000u);
    ASSERT_TRUE(configured.apply_default(v));
    EXPECT_EQ(std::any_cast<int>(v), 3);

    po::typed_value<int> no_tokens(nullptr);
    no_tokens.zero_tokens();
    EXPECT_EQ(no_tokens.max_tokens(), 0u);
}

// The target pointer and the notifier are part of the configuration, so the copies write to the
// same n and notified as the original does.
TEST(TypedValue, CopiesAndMovesKeepTheConfiguration) {
    int n = 0;
    int notified = 0;
    po::typed_value<int> original(&n);
    original.default_value(3)->multitoken()->notifier([&](const int& v) { notified = v; });
    po::typed_value<int> copied(original);
    po::typed_value<int> assigned(nullptr);
    assigned = original;
    po::typed_value<int> moved(std::move(copied));
    po::typed_value<int> move_assigned(nullptr);
    move_assigned = po::typed_value<int>(original);
    // The value goes up by one for each object, 1 to 4, so an object that lost its pointer or
    // notifier would leave the previous number behind and be noticed. The object named copied is
    // left out because it has been moved from.
    int value = 0;
    for (const po::typed_value<int>* v : {&original, &assigned, &moved, &move_assigned}) {
        EXPECT_EQ(v->name(), "arg (=3)");
        EXPECT_EQ(v->max_tokens(), 32000u);
        v->notify(std::any(++value));
        EXPECT_EQ(n, value);
        EXPECT_EQ(notified, value);
    }
}

TEST(TypedValue, DefaultTexts) {
    po::typed_value<int> silent(nullptr);
    // An empty text hides the default from name() but does not remove it: apply_default() still
    // succeeds.
    silent.default_value(5, "");
    EXPECT_EQ(silent.name(), "arg");
    std::any v;
    EXPECT_TRUE(silent.apply_default(v));

    po::typed_value<std::string> named(nullptr);
    named.default_value("x", "the usual");
    EXPECT_EQ(named.name(), "arg (=the usual)");

    // A bool default is shown as a stream writes it, 1 or 0, while value_text() gives the words
    // true and false.
    po::typed_value<bool> yes(nullptr);
    yes.default_value(true);
    EXPECT_EQ(yes.name(), "arg (=1)");
    // bool_switch() returns a raw pointer that the caller owns, hence the unique_ptr around the
    // temporary.
    EXPECT_EQ(std::unique_ptr<po::typed_value<bool>>(po::bool_switch())->name(), "arg (=0)");
}

// The notifier reads target itself, so seen_in_variable would still be 0 if the callback ran
// before the assignment. The -1 start values tell a callback that never ran from one that saw 0.
TEST(TypedValue, NotifyWritesTheVariableBeforeTheNotifier) {
    int target = 0;
    int seen_in_variable = -1;
    int seen_by_notifier = -1;
    po::typed_value<int> value(&target);
    value.notifier([&](const int& v) {
        seen_in_variable = target;
        seen_by_notifier = v;
    });
    value.notify(std::any(42));
    EXPECT_EQ(target, 42);
    EXPECT_EQ(seen_in_variable, 42);
    EXPECT_EQ(seen_by_notifier, 42);

    // With neither a variable nor a notifier, notify() has nothing to do and must not follow the
    // null pointer.
    po::typed_value<int> nothing(nullptr);
    nothing.notify(std::any(1));
    // A std::any holding another type is passed over without an exception, and target keeps the 42
    // from before.
    value.notify(std::any(std::string("not an int")));
    EXPECT_EQ(target, 42);
}

TEST(BoolSwitch, IsAZeroTokenFlagDefaultingToFalse) {
    bool flag = true;
    std::unique_ptr<po::typed_value<bool>> s(po::bool_switch(&flag));
    EXPECT_EQ(s->min_tokens(), 0u);
    EXPECT_EQ(s->max_tokens(), 0u);
    std::any v;
    ASSERT_TRUE(s->apply_default(v));
    EXPECT_FALSE(std::any_cast<bool>(v));
    // Given without tokens, the switch reads as true, while the default above is false. That
    // difference is how a program tells a present flag from an absent one.
    std::any given;
    parse(*s, given, {});
    EXPECT_TRUE(std::any_cast<bool>(given));
    s->notify(given);
    EXPECT_TRUE(flag);
}

TEST(Validators, GetSingleString) {
    using po::validators::get_single_string;
    EXPECT_EQ(get_single_string(tokens{"x"}, false), "x");
    // The function returns a reference, so the empty case needs a string that outlives the call.
    // Equal addresses from two calls show that both refer to the same lasting object. In the first
    // check the reference is used before the temporary token list dies at the end of the
    // expression.
    EXPECT_EQ(&get_single_string(tokens{}, true), &get_single_string(tokens{}, true));
    EXPECT_EQ(get_single_string(tokens{}, true), "");
    EXPECT_THROW_WHAT(get_single_string(tokens{}, false), po::validation_error,
                      "at least one value required");
    EXPECT_THROW_WHAT(get_single_string(tokens{"a", "b"}, true), po::validation_error,
                      "multiple values not allowed");
    // The check asks just whether the std::any holds something, not what type it is, so an int is
    // enough to trigger it.
    EXPECT_THROW_WHAT(po::validators::check_first_occurrence(std::any(1)), po::multiple_occurrences,
                      "multiple_occurrences");
}

// Words match without regard to case, and both no token and an empty token mean true. The refused
// rows show that spaces are not trimmed and that the message quotes the word in lower case:
// "Maybe" is reported as 'maybe'.
TEST(Validators, BoolWords) {
    const struct {
        tokens input;
        bool expected;
    } accepted[] = {
        {{}, true},       {{""}, true},     {{"on"}, true},  {{"YES"}, true}, {{"1"}, true},
        {{"True"}, true}, {{"off"}, false}, {{"No"}, false}, {{"0"}, false},  {{"FALSE"}, false},
    };
    for (const auto& row : accepted) {
        // front() on an empty vector is undefined, so the row without tokens needs its own label.
        SCOPED_TRACE(row.input.empty() ? "(none)" : row.input.front());
        std::any v;
        // The null pointer carries no data; its static type selects the validate overload for
        // bool.
        po::validate(v, row.input, static_cast<bool*>(nullptr), 0);
        EXPECT_EQ(std::any_cast<bool>(v), row.expected);
    }
    const struct {
        const char* input;
        const char* text;
    } refused[] = {
        {" yes", "' yes' doesn't look like a bool value."},
        {"Maybe", "'maybe' doesn't look like a bool value."},
        {"2", "'2' doesn't look like a bool value."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.input);
        std::any v;
        EXPECT_THROW_WHAT(po::validate(v, tokens{row.input}, static_cast<bool*>(nullptr), 0),
                          po::validation_error, row.text);
        EXPECT_FALSE(v.has_value());
    }
    std::any v;
    EXPECT_THROW_WHAT(po::validate(v, tokens{"a", "b"}, static_cast<bool*>(nullptr), 0),
                      po::validation_error, "multiple values not allowed");
}

// One pair of quotes is removed when the first and last characters are the same quote character. A
// lone quote is both first and last, so it becomes empty; mismatched quotes stay; ''x'' loses just
// its outer layer and becomes 'x'.
TEST(Validators, StringQuotes) {
    const struct {
        const char* input;
        const char* stored;
    } table[] = {
        {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'abc\"", "'abc\""}, {"'", ""},
        {"\"", ""},       {"", ""},           {"a'b'c", "a'b'c"},   {"''x''", "'x'"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.input);
        std::any v;
        po::validate(v, tokens{row.input}, static_cast<std::string*>(nullptr), 0);
        EXPECT_EQ(std::any_cast<std::string>(v), row.stored);
    }
    std::any v;
    EXPECT_THROW_WHAT(po::validate(v, tokens{}, static_cast<std::string*>(nullptr), 0),
                      po::validation_error, "at least one value required");
    EXPECT_THROW_WHAT(po::validate(v, tokens{"a", "b"}, static_cast<std::string*>(nullptr), 0),
                      po::validation_error, "multiple values not allowed");
    // Filling v by hand stands for an earlier occurrence, so the single valid token is refused.
    v = std::string("first");
    EXPECT_THROW_WHAT(po::validate(v, tokens{"x"}, static_cast<std::string*>(nullptr), 0),
                      po::multiple_occurrences, "multiple_occurrences");
}

// A client type read with operator>>.
struct point {
    int x = 0;
    int y = 0;
};

// A failed read leaves comma at '\0', so "3" fails here. The explicit test is needed because "3;4"
// would otherwise read without a stream error. Text after the second number is not looked at:
// "3,4," succeeds in this operator, and it is the conversion that refuses the leftover comma.
std::istream& operator>>(std::istream& is, point& p) {
    char comma = 0;
    is >> p.x >> comma >> p.y;
    if (comma != ',') {
        is.setstate(std::ios::failbit);
    }
    return is;
}

// Each call uses a new semantic and an empty std::any, so conversions can't disturb one another
// through the occurrence check. any_cast throws if the stored type is not exactly T, which fails
// the test.
template <class T>
T converted(const tokens& input) {
    po::typed_value<T> value(nullptr);
    std::any v;
    parse(value, v, input);
    return std::any_cast<T>(v);
}

// Besides the exception type, this fixes the exact message with the token quoted unchanged, and
// requires that v stays empty, so a failed conversion may not leave a partial value.
template <class T>
void expect_refused(const std::string& token) {
    SCOPED_TRACE(token);
    po::typed_value<T> value(nullptr);
    std::any v;
    EXPECT_THROW_WHAT(parse(value, v, {token}), po::invalid_option_value,
                      "invalid option value '" + token + "'");
    EXPECT_FALSE(v.has_value());
}

TEST(TypedConversions, Arithmetic) {
    EXPECT_EQ(converted<int>({"-42"}), -42);
    EXPECT_EQ(converted<int>({"2147483647"}), INT_MAX);
    EXPECT_EQ(converted<unsigned>({"4294967295"}), 4294967295u);
    EXPECT_EQ(converted<long long>({"-9223372036854775808"}), LLONG_MIN);
    EXPECT_DOUBLE_EQ(converted<double>({"2.5e3"}), 2500.0);
    EXPECT_DOUBLE_EQ(converted<double>({"-0.125"}), -0.125);
    EXPECT_FLOAT_EQ(converted<float>({"1.5"}), 1.5f);
    // A subnormal value is in range, though the C library reports a range error for it.
    EXPECT_EQ(converted<float>({"1.1431972e-38"}), 1.1431972e-38f);
    EXPECT_EQ(converted<double>({"4e-320"}), 4e-320);

    // The whole token must be a decimal number: reading "12x" or "0x10" up to the first odd
    // character is not enough, and surrounding spaces count as odd characters. 99999999999 is well
    // formed but too large for a 32-bit int.
    for (const char* token : {"12x", "", " 1", "1 ", "+", "0x10", "99999999999", "1.5"}) {
        expect_refused<int>(token);
    }
    // A minus sign is refused for unsigned types even in "-0", so a negative number can't wrap to
    // a large one. 4294967296 is one more than the 32-bit maximum.
    for (const char* token : {"-1", "-0", "4294967296"}) {
        expect_refused<unsigned>(token);
    }
    // 1e-999 is refused because it is too small to represent, not rounded to zero, whereas the
    // subnormal 4e-320 above is accepted. A leading plus sign and the hexadecimal form are refused
    // as well.
    for (const char* token : {"1e999", "1e-999", "", "abc", "1.5.2", "1,5", " 1", "+1", "0x1p3"}) {
        expect_refused<double>(token);
    }
    expect_refused<long long>("9223372036854775808");
}

// A long double is read at its own precision and in its own range, not as a double, and
// whatever decimal point the C library's locale has, which a program may set.
TEST(TypedConversions, LongDoubleAtItsOwnPrecision) {
    // Kept in a lambda so that the very same checks run under the starting locale and again under
    // one with a decimal comma.
    const auto expect_long_doubles = [] {
        EXPECT_EQ(converted<long double>({"0.1"}), 0.1L);
        EXPECT_EQ(converted<long double>({"-2.5e-3"}), -2.5e-3L);
        // Where long double has no more range than double, 1e400 can't be represented, so this
        // part applies just to the wider formats.
        if (std::numeric_limits<long double>::max_exponent10 > 400) {
            const long double big = converted<long double>({"1e400"});
            EXPECT_TRUE(std::isfinite(big));
            EXPECT_GT(big, std::numeric_limits<double>::max());
        }
        // "1,5" is the telling entry: in a comma locale a C library reader would take it for one
        // and a half, but the option syntax must not change with the locale.
        for (const char* token : {"", " 1", "+1", "0x10", "1.5.2", "1,5", "1e", "1e99999", "abc"}) {
            expect_refused<long double>(token);
        }
    };
    expect_long_doubles();
    // setlocale() returns a pointer into storage that a later call may overwrite, so the name is
    // copied into a string before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Locale names differ between platforms, so the first one that can be set is used. If none is
    // installed, the second round does not take place and the test still passes.
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            SCOPED_TRACE(name);
            expect_long_doubles();
            break;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// A typed value reports a wrong token count as validation_error, unlike the untyped one. Both
// refusals leave v empty, otherwise the good parse after them would count as a second occurrence;
// the refused repeat then keeps the 1.
TEST(TypedConversions, ArithmeticOccurrenceAndTokenChecks) {
    po::typed_value<int> value(nullptr);
    std::any v;
    EXPECT_THROW_WHAT(parse(value, v, {}), po::validation_error, "at least one value required");
    EXPECT_THROW_WHAT(parse(value, v, {"1", "2"}), po::validation_error,
                      "multiple values not allowed");
    parse(value, v, {"1"});
    EXPECT_THROW_WHAT(parse(value, v, {"2"}), po::multiple_occurrences, "multiple_occurrences");
    EXPECT_EQ(std::any_cast<int>(v), 1);
}

TEST(TypedConversions, StringsAndStreamedTypes) {
    EXPECT_EQ(converted<std::string>({"'quoted'"}), "quoted");
    const point p = converted<point>({"3,4"});
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    for (const char* token : {"3", "3,4,", "x,y", ""}) {
        expect_refused<point>(token);
    }
}

// For a vector a repeated occurrence is not an error: its tokens are added at the end, and an
// occurrence without tokens adds nothing.
TEST(TypedConversions, VectorsAppendEveryToken) {
    po::typed_value<std::vector<int>> numbers(nullptr);
    std::any v;
    parse(numbers, v, {"1", "2"});
    parse(numbers, v, {"3"});
    parse(numbers, v, {});
    EXPECT_EQ(std::any_cast<std::vector<int>>(v), (std::vector<int>{1, 2, 3}));
    // "4" converts before "x" fails, yet the list stays 1, 2, 3, so an occurrence is taken over as
    // a whole or not at all.
    EXPECT_THROW_WHAT(parse(numbers, v, {"4", "x"}), po::invalid_option_value,
                      "invalid option value 'x'");
    EXPECT_EQ(std::any_cast<std::vector<int>>(v), (std::vector<int>{1, 2, 3}))
        << "a refused token leaves the earlier values as they were";

    EXPECT_EQ(converted<std::vector<std::string>>({"'a'", "b"}),
              (std::vector<std::string>{"a", "b"}));
}

// The text shown for a default, for values of every arithmetic type, against what a
// std::ostringstream writes for the same value of the same type.
template <class T>
void expect_streamed_default_text(const std::vector<T>& values) {
    // The expected text comes from a stream made on the spot, which picks up the global locale in
    // force at that moment. This lets the locale test reuse the helper.
    for (const T& v : values) {
        std::ostringstream expected;
        expected << v;
        SCOPED_TRACE(::testing::Message() << "'" << expected.str() << "'");
        po::typed_value<T> value(nullptr);
        value.default_value(v);
        EXPECT_EQ(value.name(), "arg (=" + expected.str() + ")");
    }
}

template <class T>
std::vector<T> integer_samples() {
    using limits = std::numeric_limits<T>;
    // The limits have the most digits and the other values cover zero and one or two digits. For
    // unsigned types min() is simply 0 again.
    std::vector<T> values = {limits::min(), limits::max(), T(0), T(1), T(7), T(10), T(99)};
    if constexpr (std::is_signed_v<T>) {
        // min() has no positive counterpart in T, so code that negates before printing digits
        // would overflow on it; min() + 1 is the nearest value that does have one.
        values.insert(values.end(), {T(-1), T(-10), T(limits::min() + 1)});
    }
    return values;
}

template <class T>
std::vector<T> floating_samples() {
    using limits = std::numeric_limits<T>;
    // Several values sit where the default six-digit stream format changes: 123456 is written in
    // full but 1234567 becomes 1.23457e+06, and 1e-4 is 0.0001 while 1e-5 becomes 1e-05. NaN can
    // be included because the helper compares texts, not numbers.
    return {T(0),
            -T(0),
            T(1),
            T(-1),
            T(0.1),
            T(0.5),
            T(2.5),
            T(1) / T(3),
            T(123456),
            T(1234567),
            T(1e6),
            T(1e-5),
            T(1e-4),
            T(-1e20),
            T(3.14159265358979),
            limits::max(),
            limits::lowest(),
            limits::min(),
            limits::denorm_min(),
            limits::epsilon(),
            limits::infinity(),
            -limits::infinity(),
            limits::quiet_NaN()};
}

TEST(DefaultText, ArithmeticTypesAsAStringStreamWritesThem) {
    expect_streamed_default_text<bool>({false, true});
    // The NUL character is a real byte inside the shown text, so the comparison works only with
    // std::string lengths, not with C strings.
    expect_streamed_default_text<char>({'a', 'Z', '0', ' ', '\0', '\x7f', '\x80', '\xff'});
    expect_streamed_default_text(integer_samples<short>());
    expect_streamed_default_text(integer_samples<unsigned short>());
    expect_streamed_default_text(integer_samples<int>());
    expect_streamed_default_text(integer_samples<unsigned>());
    expect_streamed_default_text(integer_samples<long>());
    expect_streamed_default_text(integer_samples<unsigned long>());
    expect_streamed_default_text(integer_samples<long long>());
    expect_streamed_default_text(integer_samples<unsigned long long>());
    expect_streamed_default_text(floating_samples<float>());
    expect_streamed_default_text(floating_samples<double>());
    expect_streamed_default_text(floating_samples<long double>());
}

// Whatever help shows for a default reads back as the same value: a char is the character
// itself, signed char and unsigned char (std::int8_t, std::uint8_t) are numbers both ways.
template <class T>
void expect_default_text_reads_back(const std::vector<T>& values) {
    for (const T& v : values) {
        po::typed_value<T> value(nullptr);
        value.default_value(v);
        const std::string shown = value.name();
        SCOPED_TRACE(shown);
        // Cuts the value out of "arg (=...)": six characters in front and one behind. For "arg
        // (=65)" the size is 9, so substr(6, 2) gives "65".
        const std::string text = shown.substr(6, shown.size() - 7);
        EXPECT_EQ(converted<T>({text}), v);
    }
}

TEST(TypedConversions, CharacterTypesReadWhatHelpShows) {
    // The space and the minus sign are valid char values, so a single character must be taken as
    // it is, with no trimming and no reading as a sign.
    expect_default_text_reads_back<char>({'x', 'A', '0', '7', ' ', '-', '\xe9'});
    expect_default_text_reads_back<signed char>({0, 1, -1, 65, SCHAR_MIN, SCHAR_MAX});
    expect_default_text_reads_back<unsigned char>({0, 7, 65, 200, UCHAR_MAX});
    expect_default_text_reads_back(integer_samples<short>());
    expect_default_text_reads_back(integer_samples<unsigned long long>());
    expect_default_text_reads_back(integer_samples<long long>());

    // A plain stream would write this value as the letter A, since std::int8_t is a character type
    // to it; the number has to be asked for.
    po::typed_value<std::int8_t> small(nullptr);
    small.default_value(65);
    EXPECT_EQ(small.name(), "arg (=65)");
    EXPECT_EQ(converted<std::uint8_t>({"200"}), 200);
    // A char takes exactly one character, so "65" is refused here though the same token is a valid
    // signed or unsigned char.
    for (const char* token : {"", "xy", "65"}) {
        expect_refused<char>(token);
    }
    for (const char* token : {"x", "256", "-1"}) {
        expect_refused<unsigned char>(token);
    }
    expect_refused<signed char>("128");
    EXPECT_EQ(converted<std::vector<char>>({"a", "b"}), (std::vector<char>{'a', 'b'}));
}

// A global locale that groups thousands and writes a comma for the decimal point.
struct grouping_numpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The escape is a character with the value 3, meaning groups of three digits, and the last
    // group size repeats. The digit character '3' would have the value 51 in ASCII and in practice
    // turn grouping off.
    std::string do_grouping() const override { return "\3"; }
};

TEST(DefaultText, NumbersFollowTheGlobalLocaleAsAStringStreamDoes) {
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    // locale::global() returns the locale it replaces, which is needed to restore it at the end.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new grouping_numpunct));
    expect_streamed_default_text<bool>({false, true});
    expect_streamed_default_text<char>({'a', '\0'});
    expect_streamed_default_text(integer_samples<int>());
    expect_streamed_default_text(integer_samples<unsigned long long>());
    expect_streamed_default_text(floating_samples<double>());
    // Guards against an empty success: if the locale had not taken effect, both sides of the
    // comparisons above would agree in the classic format.
    std::ostringstream sample;
    sample << 1234567;
    EXPECT_EQ(sample.str(), "1.234.567") << "the locale is in force";
    std::locale::global(previous);
}

// A client type written with its own operator<< and read with its own operator>>.
struct range {
    int low = 0;
    int high = 0;
};

std::ostream& operator<<(std::ostream& os, const range& r) {
    return os << r.low << ".." << r.high;
}

// For "2..5" the integer read stops at the first dot, the two characters take the dots and 5
// remains for high. In "1.2" the second character is '2', so the read fails; start values of 0
// make a missing dot fail too.
std::istream& operator>>(std::istream& is, range& r) {
    char first = 0;
    char second = 0;
    is >> r.low >> first >> second >> r.high;
    if (first != '.' || second != '.') {
        is.setstate(std::ios::failbit);
    }
    return is;
}

TEST(DefaultText, ClientTypesAndStringsThroughTheirOperators) {
    po::typed_value<range> value(nullptr);
    value.default_value(range{2, 5});
    EXPECT_EQ(value.name(), "arg (=2..5)");
    po::typed_value<std::string> text(nullptr);
    text.default_value("two words");
    EXPECT_EQ(text.name(), "arg (=two words)");

    const range r = converted<range>({"-1..8"});
    EXPECT_EQ(r.low, -1);
    EXPECT_EQ(r.high, 8);
    // The second and fourth tokens begin with a complete range, so the operator alone accepts
    // them; they are refused for the characters left over, even a single space.
    for (const char* token : {"1..", "1..2..", "1.2", "1..2 "}) {
        expect_refused<range>(token);
    }
    EXPECT_EQ(converted<std::vector<range>>({"1..2", "3..4"}).back().high, 4);
}

// A client type with a validate overload of its own, found by argument-dependent lookup, also
// for each element of a list of it.
enum class level { low, high };

// The pointer is an unnamed tag for overload selection. Because the occurrence check comes first,
// a list can use this overload only if each element is given an empty std::any of its own;
// otherwise the second element would be refused.
void validate(std::any& v, const std::vector<std::string>& xs, level*, int) {
    po::validators::check_first_occurrence(v);
    const std::string& word = po::validators::get_single_string(xs);
    if (word != "low" && word != "high") {
        throw po::invalid_option_value("level " + word);
    }
    v = word == "low" ? level::low : level::high;
}

TEST(TypedConversions, ClientValidateOverloadsAlsoForListElements) {
    EXPECT_EQ(converted<level>({"high"}), level::high);
    EXPECT_EQ(converted<std::vector<level>>({"low", "high", "low"}),
              (std::vector<level>{level::low, level::high, level::low}));
    po::typed_value<std::vector<level>> levels(nullptr);
    std::any v;
    // The client's own text survives: the exception thrown for the element reaches the caller with
    // 'level middle' in it, not replaced by one that quotes the bare token.
    EXPECT_THROW_WHAT(parse(levels, v, {"low", "middle"}), po::invalid_option_value,
                      "invalid option value 'level middle'");
}

TEST(TypedConversions, ListsOfCommonTypesConvertEachTokenAsTheElementType) {
    // Quotes are handled per element just as for a single string, so a lone quote and an empty
    // pair both become empty strings, and the unclosed 'half keeps its quote.
    EXPECT_EQ(converted<std::vector<std::string>>({"\"a b\"", "'", "''", "plain", "'half"}),
              (std::vector<std::string>{"a b", "", "", "plain", "'half"}));
    EXPECT_EQ(converted<std::vector<unsigned>>({"0", "4294967295"}),
              (std::vector<unsigned>{0, 4294967295u}));
    EXPECT_EQ(converted<std::vector<double>>({"-0.5", "1e3"}), (std::vector<double>{-0.5, 1e3}));
    // The last one is the octet 0xFF followed by '1'.
    for (const char* token : {"-1", "1e3", "", "+", "\3771"}) {
        SCOPED_TRACE(token);
        po::typed_value<std::vector<unsigned>> value(nullptr);
        std::any v;
        EXPECT_THROW_WHAT(parse(value, v, {"1", token}), po::invalid_option_value,
                          "invalid option value '" + std::string(token) + "'");
        EXPECT_FALSE(v.has_value()) << "a refused first occurrence leaves no value behind";
    }
    EXPECT_EQ(converted<std::vector<std::string>>({"\xff", ""}),
              (std::vector<std::string>{"\xff", ""}));
}

// ---- text forms and facts ------------------------------------------------------------------

std::vector<std::string> texts_of(const po::value_semantic& semantic, const std::any& value) {
    // The list starts with unrelated content, so an implementation that appends instead of
    // replacing would be noticed in the callers' comparisons.
    std::vector<std::string> texts{"left over"};
    EXPECT_TRUE(semantic.value_text(value, texts));
    return texts;
}

// Every text of a value of T is the token that parse() reads back as that value, bit for bit.
template <class T>
void expect_texts_read_back(const std::vector<T>& samples) {
    po::typed_value<T> semantic(nullptr);
    for (const T& sample : samples) {
        const std::vector<std::string> texts = texts_of(semantic, std::any(sample));
        // This one is fatal because front() on an empty vector just below would be undefined.
        ASSERT_EQ(texts.size(), 1u);
        SCOPED_TRACE(texts.front());
        std::any read;
        parse(semantic, read, {texts.front()});
        const T back = std::any_cast<T>(read);
        if constexpr (std::is_floating_point_v<T>) {
            // NaN is unequal to itself, so the general comparison can't be used; it is enough that
            // NaN comes back as NaN.
            if (std::isnan(sample)) {
                EXPECT_TRUE(std::isnan(back));
                continue;
            }
            // Negative and positive zero compare equal, so a lost minus sign would pass the
            // comparison below without this check.
            EXPECT_EQ(std::signbit(back), std::signbit(sample));
        }
        EXPECT_EQ(back, sample);
    }
}

// The generator is taken by reference so that its state moves on from call to call; a copy would
// give each type the same sequence.
template <class T>
std::vector<T> random_numbers(std::mt19937_64& random, std::size_t count) {
    std::vector<T> samples = {std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(), T(0),
                              T(1)};
    // The shortest text of the smallest normal long double reads back as a subnormal on some
    // machines (s390x's 128-bit long double), which from_chars refuses as below.
    if (!std::is_same_v<T, long double>) {
        samples.push_back(std::numeric_limits<T>::min());
    }
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
            // Random bit patterns reach every exponent, subnormals and infinities included.
            T value;
            // Going through bytes and memcpy is the defined way to give a floating value an
            // arbitrary bit pattern. Converting random integers would never yield fractions, tiny
            // values or NaN.
            unsigned char bytes[sizeof(T)] = {};
            for (unsigned char& b : bytes) {
                b = static_cast<unsigned char>(random());
            }
            std::memcpy(&value, bytes, sizeof value);
            // std::from_chars of libstdc++ reports a subnormal long double as out of range,
            // so that the reading side refuses what the text form writes.
            if (!std::is_same_v<T, long double> || std::fpclassify(value) != FP_SUBNORMAL) {
                samples.push_back(value);
            }
        } else {
            // The cast keeps the low bits of the 64-bit number, which spreads the samples over the
            // whole range of T, negative values included for signed types.
            samples.push_back(static_cast<T>(random()));
        }
    }
    if constexpr (std::is_floating_point_v<T>) {
        samples.push_back(-T(0));
        samples.push_back(std::numeric_limits<T>::infinity());
        samples.push_back(-std::numeric_limits<T>::infinity());
        if (!std::is_same_v<T, long double>) {
            samples.push_back(std::numeric_limits<T>::denorm_min());
        }
        samples.push_back(T(0.1));
    }
    return samples;
}

TEST(ValueText, NumbersReadBackExactly) {
    // The seed is fixed and the standard prescribes the sequence of this engine, so a failing
    // sample turns up again on the next run.
    std::mt19937_64 random(18);
    expect_texts_read_back(random_numbers<signed char>(random, 50));
    expect_texts_read_back(random_numbers<unsigned char>(random, 50));
    expect_texts_read_back(random_numbers<short>(random, 100));
    expect_texts_read_back(random_numbers<unsigned short>(random, 100));
    expect_texts_read_back(random_numbers<int>(random, 200));
    expect_texts_read_back(random_numbers<unsigned>(random, 200));
    expect_texts_read_back(random_numbers<long>(random, 200));
    expect_texts_read_back(random_numbers<unsigned long>(random, 200));
    expect_texts_read_back(random_numbers<long long>(random, 200));
    expect_texts_read_back(random_numbers<unsigned long long>(random, 200));
    expect_texts_read_back(random_numbers<float>(random, 500));
    expect_texts_read_back(random_numbers<double>(random, 500));
    expect_texts_read_back(random_numbers<long double>(random, 500));
    // The type is spelled out because a template argument can't be deduced from a braced list
    // passed as a vector.
    expect_texts_read_back<char>({'a', '0', '-', '\x7F', '\xC3'});
    expect_texts_read_back<bool>({false, true});
}

TEST(ValueText, TextsOfCommonValues) {
    struct text_case {
        const char* what;
        // Holding the base class lets semantics of different types share one table. The shared_ptr
        // also takes over the raw pointers returned by bool_switch() and counter().
        std::shared_ptr<const po::value_semantic> semantic;
        std::any value;
        std::vector<std::string> texts;
    };
    // Strings come out exactly as stored, without added quotes or escapes, and a list gives one
    // text per element. An empty list therefore gives no texts but still counts as a success,
    // unlike a value without a text form. 1234567.125 keeps all its digits where the default text
    // would show 1.23457e+06.
    const text_case cases[] = {
        {"bool as the words the library reads",
         std::make_shared<po::typed_value<bool>>(nullptr),
         std::any(true),
         {"true"}},
        {"a switch",
         std::shared_ptr<po::typed_value<bool>>(po::bool_switch()),
         std::any(false),
         {"false"}},
        {"a counter",
         std::shared_ptr<po::typed_value<unsigned>>(po::counter()),
         std::any(3u),
         {"3"}},
        {"the shortest double",
         std::make_shared<po::typed_value<double>>(nullptr),
         std::any(0.1),
         {"0.1"}},
        {"a double the default text rounds",
         std::make_shared<po::typed_value<double>>(nullptr),
         std::any(1234567.125),
         {"1234567.125"}},
        {"the shortest long double",
         std::make_shared<po::typed_value<long double>>(nullptr),
         std::any(0.1L),
         {"0.1"}},
        {"a signalling NaN as the quiet one it reads back as",
         std::make_shared<po::typed_value<double>>(nullptr),
         std::any(std::numeric_limits<double>::signaling_NaN()),
         {"nan"}},
        {"a NaN with its sign",
         std::make_shared<po::typed_value<float>>(nullptr),
         std::any(std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f)),
         {"-nan"}},
        {"a string as it is",
         std::make_shared<po::typed_value<std::string>>(nullptr),
         std::any(std::string(" \"a\" # b ")),
         {" \"a\" # b "}},
        {"one text per element",
         std::make_shared<po::typed_value<std::vector<std::string>>>(nullptr),
         std::any(std::vector<std::string>{"a", "", "c d"}),
         {"a", "", "c d"}},
        {"an empty list",
         std::make_shared<po::typed_value<std::vector<int>>>(nullptr),
         std::any(std::vector<int>{}),
         {}},
        {"a list of numbers",
         std::make_shared<po::typed_value<std::vector<int>>>(nullptr),
         std::any(std::vector<int>{-1, 20}),
         {"-1", "20"}},
        {"a client type through its operator<<",
         std::make_shared<po::typed_value<range>>(nullptr),
         std::any(range{2, 5}),
         {"2..5"}},
        {"a wide string of ASCII",
         std::make_shared<po::typed_value<std::wstring, wchar_t>>(nullptr),
         std::any(std::wstring(L"plain")),
         {"plain"}},
        {"the raw token of an untyped value",
         std::make_shared<po::untyped_value>(),
         std::any(std::string("'raw'")),
         {"'raw'"}},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texts_of(*c.semantic, c.value), c.texts);
    }
}

// In contrast to the default text in name(), value_text() is meant for the parser, which wants a
// point and no grouping. A stream under this locale would write 1,23457e+06, which does not read
// back.
TEST(ValueText, NumbersIgnoreTheGlobalLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new grouping_numpunct));
    const po::typed_value<double> semantic(nullptr);
    EXPECT_EQ(texts_of(semantic, std::any(1234567.5)), std::vector<std::string>{"1234567.5"});
    std::locale::global(previous);
}

// A semantic of the client's own, which says nothing of a text form.
struct own_semantic : po::untyped_value {
    std::string name() const override { return "OWN (=x)"; }
    // Calls the base class directly and so passes over the untyped_value version, which would
    // return the stored string. The tests below expect the base to report failure.
    bool value_text(const std::any& value, std::vector<std::string>& texts) const override {
        return po::value_semantic::value_text(value, texts);
    }
};

// A client type without operator<<.
struct opaque {
    int secret = 0;
};

std::istream& operator>>(std::istream& is, opaque& o) {
    return is >> o.secret;
}

TEST(ValueText, ValuesWithoutATextForm) {
    // Failure means both a false result and an emptied list, so a caller who ignores the result
    // does not go on with old texts.
    const auto refused = [](const po::value_semantic& semantic, const std::any& value) {
        std::vector<std::string> texts{"left over"};
        EXPECT_FALSE(semantic.value_text(value, texts));
        EXPECT_TRUE(texts.empty());
    };
    {
        SCOPED_TRACE("a type without operator<<");
        // Lacking an output operator must not stop the type from being used as an option value; it
        // shows at run time as a false result, for a single value and for a list of it.
        refused(po::typed_value<opaque>(nullptr), std::any(opaque{4}));
        refused(po::typed_value<std::vector<opaque>>(nullptr),
                std::any(std::vector<opaque>{opaque{1}}));
    }
    {
        SCOPED_TRACE("a value of another type, or none");
        // The stored type must match exactly: the string "4" is not converted for an int semantic,
        // and an empty std::any is refused, not an exception. The untyped value in turn accepts no
        // int.
        refused(po::typed_value<int>(nullptr), std::any(std::string("4")));
        refused(po::typed_value<int>(nullptr), std::any());
        refused(po::untyped_value(), std::any(4));
    }
    {
        SCOPED_TRACE("a semantic that says nothing");
        refused(own_semantic(), std::any(std::string("x")));
    }
}

class WideValueText : public argot_test::global_locale_test {};

// U+00FC becomes the two bytes C3 BC in UTF-8. The expected bytes hold just for that encoding, so
// the test is skipped when the locale can't be set, and parsing the text must give the same wide
// character back.
TEST_F(WideValueText, WideStringsInTheLocalEncoding) {
    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    const po::typed_value<std::wstring, wchar_t> semantic(nullptr);
    const std::vector<std::string> texts = texts_of(semantic, std::any(std::wstring(L"\u00FC")));
    EXPECT_EQ(texts, std::vector<std::string>{"\xC3\xBC"});
    std::any read;
    parse(semantic, read, texts);
    EXPECT_EQ(std::any_cast<std::wstring>(read), L"\u00FC");
}

// Facts report default and implicit values separately from their texts. With choices set, the
// placeholder is built from them in the given order as {auto|never}; otherwise it is "arg" or the
// name given to value_name().
TEST(Facts, WhatTypedValuesDeclare) {
    po::typed_value<std::string> plain(nullptr);
    po::value_facts facts = plain.facts();
    EXPECT_EQ(facts.placeholder, "arg");
    EXPECT_TRUE(facts.choices.empty());
    EXPECT_FALSE(facts.has_default);
    EXPECT_FALSE(facts.has_implicit);

    po::typed_value<std::string> chosen(nullptr);
    chosen.choices({"auto", "never"})->implicit_value("auto")->default_value("never");
    facts = chosen.facts();
    EXPECT_EQ(facts.placeholder, "{auto|never}");
    EXPECT_EQ(facts.choices, (std::vector<std::string>{"auto", "never"}));
    EXPECT_TRUE(facts.has_default);
    EXPECT_EQ(facts.default_text, "never");
    EXPECT_TRUE(facts.has_implicit);
    EXPECT_EQ(facts.implicit_text, "auto");

    po::typed_value<int> named(nullptr);
    named.value_name("PORT")->default_value(8080, "");
    // An empty default text does not mean that there is no default, so callers have to look at
    // has_default before they judge default_text.
    facts = named.facts();
    EXPECT_EQ(facts.placeholder, "PORT");
    EXPECT_TRUE(facts.has_default);
    EXPECT_EQ(facts.default_text, "");
}

// A semantic that supplies no facts of its own gets its whole name() as placeholder. The "(=x)" in
// it is plain text and is not taken apart into a default, so has_default stays false.
TEST(Facts, OtherSemanticsShowTheirName) {
    EXPECT_EQ(po::untyped_value().facts().placeholder, "arg");
    const po::value_facts facts = own_semantic().facts();
    EXPECT_EQ(facts.placeholder, "OWN (=x)");
    EXPECT_TRUE(facts.choices.empty());
    EXPECT_FALSE(facts.has_default);
}

}  // namespace
