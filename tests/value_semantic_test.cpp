#include <quill/argot/value_semantic.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

using tokens = std::vector<std::string>;

// Parses through the public interface, as store() does.
void parse(const po::value_semantic& s, std::any& v, const tokens& t) {
    s.parse(v, t, false);
}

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
    parse(one, w, {"\xff raw bytes"});
    EXPECT_EQ(std::any_cast<std::string>(w), "\xff raw bytes");
    std::any none;
    EXPECT_FALSE(one.apply_default(none));
    EXPECT_FALSE(none.has_value());
}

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
    EXPECT_EQ(configured.default_value(3)->composing()->multitoken(), &configured);
    EXPECT_EQ(configured.name(), "arg (=3)");
    EXPECT_TRUE(configured.is_composing());
    EXPECT_EQ(configured.min_tokens(), 1u);
    EXPECT_EQ(configured.max_tokens(), 32000u);
    configured.zero_tokens();
    EXPECT_EQ(configured.min_tokens(), 0u);
    EXPECT_EQ(configured.max_tokens(), 32000u);
    ASSERT_TRUE(configured.apply_default(v));
    EXPECT_EQ(std::any_cast<int>(v), 3);

    po::typed_value<int> no_tokens(nullptr);
    no_tokens.zero_tokens();
    EXPECT_EQ(no_tokens.max_tokens(), 0u);
}

TEST(TypedValue, DefaultTexts) {
    po::typed_value<int> silent(nullptr);
    silent.default_value(5, "");
    EXPECT_EQ(silent.name(), "arg");
    std::any v;
    EXPECT_TRUE(silent.apply_default(v));

    po::typed_value<std::string> named(nullptr);
    named.default_value("x", "the usual");
    EXPECT_EQ(named.name(), "arg (=the usual)");

    po::typed_value<bool> yes(nullptr);
    yes.default_value(true);
    EXPECT_EQ(yes.name(), "arg (=1)");
    EXPECT_EQ(std::unique_ptr<po::typed_value<bool>>(po::bool_switch())->name(), "arg (=0)");
}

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

    po::typed_value<int> nothing(nullptr);
    nothing.notify(std::any(1));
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
    std::any given;
    parse(*s, given, {});
    EXPECT_TRUE(std::any_cast<bool>(given));
    s->notify(given);
    EXPECT_TRUE(flag);
}

TEST(Validators, GetSingleString) {
    using po::validators::get_single_string;
    EXPECT_EQ(get_single_string(tokens{"x"}, false), "x");
    EXPECT_EQ(&get_single_string(tokens{}, true), &get_single_string(tokens{}, true));
    EXPECT_EQ(get_single_string(tokens{}, true), "");
    EXPECT_THROW_WHAT(get_single_string(tokens{}, false), po::validation_error,
                      "at least one value required");
    EXPECT_THROW_WHAT(get_single_string(tokens{"a", "b"}, true), po::validation_error,
                      "multiple values not allowed");
    EXPECT_THROW_WHAT(po::validators::check_first_occurrence(std::any(1)), po::multiple_occurrences,
                      "multiple_occurrences");
}

TEST(Validators, BoolWords) {
    const struct {
        tokens input;
        bool expected;
    } accepted[] = {
        {{}, true},       {{""}, true},     {{"on"}, true},  {{"YES"}, true}, {{"1"}, true},
        {{"True"}, true}, {{"off"}, false}, {{"No"}, false}, {{"0"}, false},  {{"FALSE"}, false},
    };
    for (const auto& row : accepted) {
        SCOPED_TRACE(row.input.empty() ? "(none)" : row.input.front());
        std::any v;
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
    v = std::string("first");
    EXPECT_THROW_WHAT(po::validate(v, tokens{"x"}, static_cast<std::string*>(nullptr), 0),
                      po::multiple_occurrences, "multiple_occurrences");
}

// A client type read with operator>>.
struct point {
    int x = 0;
    int y = 0;
};

std::istream& operator>>(std::istream& is, point& p) {
    char comma = 0;
    is >> p.x >> comma >> p.y;
    if (comma != ',') {
        is.setstate(std::ios::failbit);
    }
    return is;
}

template <class T>
T converted(const tokens& input) {
    po::typed_value<T> value(nullptr);
    std::any v;
    parse(value, v, input);
    return std::any_cast<T>(v);
}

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

    for (const char* token : {"12x", "", " 1", "1 ", "+", "0x10", "99999999999", "1.5"}) {
        expect_refused<int>(token);
    }
    for (const char* token : {"-1", "-0", "4294967296"}) {
        expect_refused<unsigned>(token);
    }
    for (const char* token : {"1e999", "", "abc", "1.5.2", "1,5"}) {
        expect_refused<double>(token);
    }
    expect_refused<long long>("9223372036854775808");
}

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

TEST(TypedConversions, VectorsAppendEveryToken) {
    po::typed_value<std::vector<int>> numbers(nullptr);
    std::any v;
    parse(numbers, v, {"1", "2"});
    parse(numbers, v, {"3"});
    parse(numbers, v, {});
    EXPECT_EQ(std::any_cast<std::vector<int>>(v), (std::vector<int>{1, 2, 3}));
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
    std::vector<T> values = {limits::min(), limits::max(), T(0), T(1), T(7), T(10), T(99)};
    if constexpr (std::is_signed_v<T>) {
        values.insert(values.end(), {T(-1), T(-10), T(limits::min() + 1)});
    }
    return values;
}

template <class T>
std::vector<T> floating_samples() {
    using limits = std::numeric_limits<T>;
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
        const std::string text = shown.substr(6, shown.size() - 7);
        EXPECT_EQ(converted<T>({text}), v);
    }
}

TEST(TypedConversions, CharacterTypesReadWhatHelpShows) {
    expect_default_text_reads_back<char>({'x', 'A', '0', '7', ' ', '-', '\xe9'});
    expect_default_text_reads_back<signed char>({0, 1, -1, 65, SCHAR_MIN, SCHAR_MAX});
    expect_default_text_reads_back<unsigned char>({0, 7, 65, 200, UCHAR_MAX});
    expect_default_text_reads_back(integer_samples<short>());
    expect_default_text_reads_back(integer_samples<unsigned long long>());
    expect_default_text_reads_back(integer_samples<long long>());

    po::typed_value<std::int8_t> small(nullptr);
    small.default_value(65);
    EXPECT_EQ(small.name(), "arg (=65)");
    EXPECT_EQ(converted<std::uint8_t>({"200"}), 200);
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
    std::string do_grouping() const override { return "\3"; }
};

TEST(DefaultText, NumbersFollowTheGlobalLocaleAsAStringStreamDoes) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new grouping_numpunct));
    expect_streamed_default_text<bool>({false, true});
    expect_streamed_default_text<char>({'a', '\0'});
    expect_streamed_default_text(integer_samples<int>());
    expect_streamed_default_text(integer_samples<unsigned long long>());
    expect_streamed_default_text(floating_samples<double>());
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
    for (const char* token : {"1..", "1..2..", "1.2", "1..2 "}) {
        expect_refused<range>(token);
    }
    EXPECT_EQ(converted<std::vector<range>>({"1..2", "3..4"}).back().high, 4);
}

// A client type with a validate overload of its own, found by argument-dependent lookup, also
// for each element of a list of it.
enum class level { low, high };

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
    EXPECT_THROW_WHAT(parse(levels, v, {"low", "middle"}), po::invalid_option_value,
                      "invalid option value 'level middle'");
}

TEST(TypedConversions, ListsOfCommonTypesConvertEachTokenAsTheElementType) {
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

}  // namespace
