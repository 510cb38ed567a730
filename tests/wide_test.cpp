/*
 * Exercises the wide-character side of the option library: validators given wide tokens, stored
 * values converted between UTF-8, the local encoding and wchar_t, the wide form of parsed options,
 * and configuration read from wide streams. The storing tests build their options by hand with
 * record, so no parser takes part, then store them and read the map back. The last argument of
 * store tells whether narrow tokens are UTF-8 (true) or in the local encoding (false). Local
 * conversions follow the global locale, so those tests use the WideLocale fixture, and some change
 * to a UTF-8 locale midway.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <locale>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

using wide_tokens = std::vector<std::wstring>;

// Expects `conversion` to fail with the conversion error, which handlers of std::logic_error
// catch too.
void expect_conversion_failure(const std::function<void()>& conversion) {
    // The handler for conversion_error has to come first, since the one for std::exception would
    // take it too and report a wrong type.
    try {
        conversion();
        ADD_FAILURE() << "the conversion succeeded";
    } catch (const po::conversion_error& e) {
        EXPECT_STREQ(e.what(), "character conversion failed");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised another exception: " << e.what();
    }
}

// The default position_key of -1 is for an option given by name; the bundle test passes 0 and 1
// for positional ones.
po::option record(const std::string& key, const std::vector<std::string>& values,
                  int position_key = -1, bool unregistered = false) {
    po::option o(key, values);
    o.position_key = position_key;
    o.unregistered = unregistered;
    return o;
}

// Tests that set the global locale; it is restored afterwards.
class WideLocale : public argot_test::global_locale_test {
protected:
    // Starts each test in the classic locale whatever was set before, so that conversions made
    // ahead of use_utf8_locale run in a known encoding.
    void SetUp() override { std::locale::global(std::locale::classic()); }
};

TEST(WideValidate, BoolTokens) {
    struct bool_case {
        const char* label;
        wide_tokens tokens;
        std::optional<bool> expected;  // none: "invalid bool value"
    };
    // Words match in either case but as whole tokens, so "tru" and "yes " are refused. An empty
    // token and no token at all both mean true, as for an option that is given without a value.
    const std::vector<bool_case> cases = {
        {"YES", {L"YES"}, true},
        {"On", {L"On"}, true},
        {"TRUE", {L"TRUE"}, true},
        {"1", {L"1"}, true},
        {"empty token", {L""}, true},
        {"no token", {}, true},
        {"0", {L"0"}, false},
        {"No", {L"No"}, false},
        {"FALSE", {L"FALSE"}, false},
        {"oFf", {L"oFf"}, false},
        {"2", {L"2"}, std::nullopt},
        {"trailing space", {L"yes "}, std::nullopt},
        {"prefix of a word", {L"tru"}, std::nullopt},
        {"word with a wide character", {L"ye\u0160"}, std::nullopt},
    };
    for (const bool_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::any v;
        if (c.expected) {
            // The null pointer carries the target type, which picks the overload of validate. It
            // points to no object, so the result is read from v.
            po::validate(v, c.tokens, static_cast<bool*>(nullptr), 0);
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(std::any_cast<bool>(v), *c.expected);
        } else {
            EXPECT_THROW_WHAT(po::validate(v, c.tokens, static_cast<bool*>(nullptr), 0),
                              po::validation_error, "invalid bool value");
            // A refused token has to leave v empty, because a value in it would make the next call
            // a second occurrence.
            EXPECT_FALSE(v.has_value());
        }
    }
}

// The order of calls matters. The call with two tokens fails while v is empty and leaves it so,
// which lets L"no" be accepted as the first occurrence. The next call then meets a filled v and is
// refused whatever its token, with the stored false still in place.
TEST(WideValidate, BoolRefusesSecondOccurrenceAndSeveralTokens) {
    std::any v;
    EXPECT_THROW_WHAT(po::validate(v, wide_tokens{L"yes", L"no"}, static_cast<bool*>(nullptr), 0),
                      po::validation_error, "multiple values not allowed");
    po::validate(v, wide_tokens{L"no"}, static_cast<bool*>(nullptr), 0);
    EXPECT_THROW_WHAT(po::validate(v, wide_tokens{L"yes"}, static_cast<bool*>(nullptr), 0),
                      po::multiple_occurrences, "multiple_occurrences");
    EXPECT_FALSE(std::any_cast<bool>(v));
}

TEST(WideValidate, StringQuotes) {
    struct string_case {
        const char* label;
        std::wstring token;
        std::wstring expected;
    };
    // Equal quotes at both ends are removed once, so ''abc'' keeps its inner pair, and quotes that
    // differ or stand at one end stay. A lone quote is the first and the last character at once
    // and gives an empty string.
    const std::vector<string_case> cases = {
        {"single quotes", L"'abc'", L"abc"},
        {"double quotes", L"\"abc\"", L"abc"},
        {"mixed quotes", L"'abc\"", L"'abc\""},
        {"quote at one end", L"'abc", L"'abc"},
        {"lone single quote", L"'", L""},
        {"lone double quote", L"\"", L""},
        {"only quotes", L"''", L""},
        {"one pair removed", L"''abc''", L"'abc'"},
        {"empty", L"", L""},
        {"wide characters kept", L"'\u00E9\u20AC'", L"\u00E9\u20AC"},
    };
    for (const string_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::any v;
        po::validate(v, wide_tokens{c.token}, static_cast<std::wstring*>(nullptr), 0);
        EXPECT_EQ(std::any_cast<std::wstring>(v), c.expected);
    }
}

// Unlike bool, which takes no token as true, a string needs exactly one. Both refusals leave v
// empty, so L"a" is still a first occurrence and L"b" the second.
TEST(WideValidate, StringTokenCount) {
    std::any v;
    EXPECT_THROW_WHAT(po::validate(v, wide_tokens{}, static_cast<std::wstring*>(nullptr), 0),
                      po::validation_error, "at least one value required");
    EXPECT_THROW_WHAT(
        po::validate(v, wide_tokens{L"a", L"b"}, static_cast<std::wstring*>(nullptr), 0),
        po::validation_error, "multiple values not allowed");
    po::validate(v, wide_tokens{L"a"}, static_cast<std::wstring*>(nullptr), 0);
    EXPECT_THROW_WHAT(po::validate(v, wide_tokens{L"b"}, static_cast<std::wstring*>(nullptr), 0),
                      po::multiple_occurrences, "multiple_occurrences");
}

TEST(WideValidate, SingleString) {
    const wide_tokens none;
    const std::wstring& empty = po::validators::get_single_string(none, true);
    EXPECT_EQ(empty, L"");
    // This call passes a temporary vector, so an equal address shows that the empty string belongs
    // to the library and not to the argument. That is why the reference taken above stays usable.
    EXPECT_EQ(&po::validators::get_single_string(wide_tokens{}, true), &empty);
    const wide_tokens one{L"x"};
    // With a token present the result refers to the caller's own element and is valid no longer
    // than that element.
    EXPECT_EQ(&po::validators::get_single_string(one), &one.front());
}

TEST_F(WideLocale, WideValueReceivesUtf8TokensDecoded) {
    std::wstring target;
    po::options_description desc;
    // The second template argument makes the value take wide tokens, so store has to decode the
    // narrow token before validation.
    desc.add_options()("name", new po::typed_value<std::wstring, wchar_t>(&target));
    po::parsed_options parsed(&desc);
    parsed.options.push_back(record("name", {"caf\xC3\xA9 \xF0\x9F\x98\x80"}));

    po::variables_map vm;
    po::store(parsed, vm, true);
    // U+1F600 is one element where wchar_t has 32 bits and a surrogate pair where it has 16, so
    // the octets F0 9F 98 80 may become one or two elements.
    const std::wstring expected = L"caf\u00E9 " + argot_test::wide_text(0x1F600);
    EXPECT_EQ(vm["name"].as<std::wstring>(), expected);
    po::notify(vm);
    EXPECT_EQ(target, expected);
}

TEST_F(WideLocale, WideValueReceivesLocalTokensDecoded) {
    po::options_description desc;
    desc.add_options()("name", new po::typed_value<std::wstring, wchar_t>(nullptr));
    po::parsed_options parsed(&desc);
    parsed.options.push_back(record("name", {"\xC3\xA9"}));

    po::variables_map in_c;
    if (argot_test::windows) {
        // Every octet is a character in the C locale there (see test_support.hpp).
        po::store(parsed, in_c, false);
        EXPECT_EQ(in_c["name"].as<std::wstring>(), L"\u00C3\u00A9");
    } else {
        // Outside Windows the classic locale has no wide character for octets above 7F, so
        // decoding stops at C3.
        expect_conversion_failure([&] { po::store(parsed, in_c, false); });
    }

    // The change of locale has to follow the classic checks, as it holds for the rest of the test.
    // Where the locale is missing, the checks above have still been made.
    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    po::variables_map in_utf8;
    po::store(parsed, in_utf8, false);
    // The two octets now form one character: C3 gives 3 and A9 gives 29 hex, and 3 * 64 + 41 is
    // 233, or E9.
    EXPECT_EQ(in_utf8["name"].as<std::wstring>(), L"\u00E9");
}

TEST_F(WideLocale, InvalidUtf8TokenFailsTheWideValue) {
    po::options_description desc;
    desc.add_options()("name", new po::typed_value<std::wstring, wchar_t>(nullptr));
    po::parsed_options parsed(&desc);
    // FF occurs nowhere in valid UTF-8, so the readable start of the token does not save it.
    parsed.options.push_back(record("name", {"ok\xFF"}));
    po::variables_map vm;
    expect_conversion_failure([&] { po::store(parsed, vm, true); });
}

TEST(WideParsedOptions, BuiltFromNarrowBundle) {
    po::options_description desc;
    po::parsed_options narrow(&desc);
    // The records differ in what the wide copy could lose: several values with an empty one among
    // them, a position with a key, a position without one, and the unregistered mark.
    narrow.options.push_back(record("name", {"a", "\xC3\xA9", ""}));
    narrow.options.push_back(record("input", {"f\xE2\x82\xAC"}, 0));
    narrow.options.push_back(record("", {"bare"}, 1));
    narrow.options.push_back(record("other", {"x"}, -1, true));

    const po::wparsed_options wide(narrow);
    EXPECT_EQ(wide.description, &desc);
    // A wrong size ends the test here, because the loop indexes wide.options unchecked. The kept
    // narrow records are read with at(), as their count is compared after the loop.
    ASSERT_EQ(wide.options.size(), 4u);
    const std::vector<std::vector<std::wstring>> values = {
        {L"a", L"\u00E9", L""}, {L"f\u20AC"}, {L"bare"}, {L"x"}};
    for (std::size_t i = 0; i < narrow.options.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wide.options[i].string_key, narrow.options[i].string_key);
        EXPECT_EQ(wide.options[i].position_key, narrow.options[i].position_key);
        EXPECT_EQ(wide.options[i].unregistered, narrow.options[i].unregistered);
        EXPECT_EQ(wide.options[i].value, values[i]);

        // The wide bundle also carries the narrow records unchanged, which lets it be stored later
        // from its UTF-8 form.
        const po::option& kept = wide.utf8_encoded_options.options.at(i);
        EXPECT_EQ(kept.string_key, narrow.options[i].string_key);
        EXPECT_EQ(kept.position_key, narrow.options[i].position_key);
        EXPECT_EQ(kept.unregistered, narrow.options[i].unregistered);
        EXPECT_EQ(kept.value, narrow.options[i].value);
    }
    EXPECT_EQ(wide.utf8_encoded_options.options.size(), 4u);
    EXPECT_EQ(wide.utf8_encoded_options.description, &desc);
}

TEST(WideParsedOptions, InvalidUtf8ValueFailsTheConstruction) {
    po::options_description desc;
    // Three ways to be invalid: FF starts no sequence, E2 82 ends before its third octet, and 41
    // after C3 is not a continuation octet, which would lie between 80 and BF.
    for (const char* bad : {"\xFF", "abc\xE2\x82", "\xC3\x41"}) {
        SCOPED_TRACE(bad);
        po::parsed_options narrow(&desc);
        narrow.options.push_back(record("name", {"fine"}));
        // The bad value comes last in the second record, so the conversion has to go past the
        // valid ones to find it.
        narrow.options.push_back(record("name", {"fine", bad}));
        expect_conversion_failure([&narrow] { po::wparsed_options wide(narrow); });
    }
}

// The contents of a map as comparable text: key, defaulted flag and value of each entry.
std::vector<std::string> contents(const po::variables_map& vm) {
    std::vector<std::string> result;
    // Seen as a std::map, the entries come in key order, so the result does not depend on the
    // order in which options were stored.
    for (const auto& [key, value] :
         static_cast<const std::map<std::string, po::variable_value>&>(vm)) {
        std::string text = key + (value.defaulted() ? " (default)" : "") + " = ";
        const std::any& v = value.value();
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // types can be tried in turn.
        if (const auto* w = std::any_cast<std::wstring>(&v)) {
            for (wchar_t c : *w) {
                // The code is written in decimal, not the usual hexadecimal: U+00E9 becomes "U+233
                // ". The text stays ASCII and can be compared and printed in whatever locale is
                // set.
                text += "U+" + std::to_string(static_cast<long>(c)) + " ";
            }
        } else if (const auto* s = std::any_cast<std::string>(&v)) {
            text += "'" + *s + "'";
        } else if (const auto* i = std::any_cast<int>(&v)) {
            text += std::to_string(*i);
        } else if (const auto* b = std::any_cast<bool>(&v)) {
            text += *b ? "true" : "false";
        } else if (!v.has_value()) {
            text += "(empty)";
        } else {
            text += "(other type)";
        }
        result.push_back(text);
    }
    return result;
}

TEST_F(WideLocale, StoringWideBundleIsStoringItsUtf8Form) {
    po::options_description desc;
    // The options cover a wide string, a wide bool, an int with a default that no record sets, a
    // narrow string and a switch without a value type of its own.
    desc.add_options()("title", new po::typed_value<std::wstring, wchar_t>(nullptr))(
        "flag", new po::typed_value<bool, wchar_t>(nullptr))(
        "count", (new po::typed_value<int>(nullptr))->default_value(7))(
        "plain", new po::typed_value<std::string>(nullptr))("raw", "a switch");
    po::parsed_options narrow(&desc);
    narrow.options.push_back(record("title", {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"}));
    narrow.options.push_back(record("flag", {"On"}));
    // This value has to stay ASCII. It is narrow, so storing converts it to the local encoding,
    // and outside Windows the classic locale cannot hold other characters.
    narrow.options.push_back(record("plain", {"ascii"}));
    narrow.options.push_back(record("raw", {}));
    const po::wparsed_options wide(narrow);

    // Separate maps, since entries left by the first store could hide a difference in the second.
    po::variables_map from_wide;
    po::store(wide, from_wide);
    po::variables_map from_utf8;
    po::store(wide.utf8_encoded_options, from_utf8, true);

    // count appears although no record names it, and raw holds an empty string although it had no
    // token. In title, E2 82 AC gives 2 * 4096 + 2 * 64 + 44 = 8364.
    const std::vector<std::string> expected = {
        "count (default) = 7",
        "flag = true",
        "plain = 'ascii'",
        "raw = ''",
        "title = U+233 U+116 U+233 U+32 U+8364 ",
    };
    EXPECT_EQ(contents(from_wide), expected);
    EXPECT_EQ(contents(from_utf8), expected);
}

TEST_F(WideLocale, InvalidOptionValueFromWideString) {
    // The message needs the text in the local encoding. Where that conversion fails a fixed
    // placeholder takes its place, so that building one error does not raise another.
    EXPECT_STREQ(po::invalid_option_value(std::wstring(L"abc")).what(),
                 "invalid option value 'abc'");
    // U+00E9 has an octet in the C locale of Windows, U+20AC in none (see test_support.hpp).
    EXPECT_STREQ(
        po::invalid_option_value(std::wstring(argot_test::windows ? L"\u20AC" : L"\u00E9")).what(),
        "invalid option value '<unrepresentable unicode string>'");
    // Minus five is no code point where wchar_t is signed, and becomes 65531 where it is an
    // unsigned 16-bit type. Both have to end in the placeholder.
    const po::invalid_option_value negative(std::wstring(1, static_cast<wchar_t>(-5)));
    EXPECT_STREQ(negative.what(), "invalid option value '<unrepresentable unicode string>'");
    // Binding the temporary to a const reference keeps it alive to the end of the scope, so what()
    // can be called through the base on the next line.
    const po::validation_error& as_base = po::invalid_option_value(std::wstring(L"x"));
    EXPECT_STREQ(as_base.what(), "invalid option value 'x'");

    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // The same character that gave the placeholder outside Windows is now spelled out, as the
    // local encoding can hold it.
    EXPECT_STREQ(po::invalid_option_value(std::wstring(L"\u00E9")).what(),
                 "invalid option value '\xC3\xA9'");
}

TEST_F(WideLocale, NarrowValueReceivesUtf8InTheLocalEncoding) {
    po::options_description desc;
    desc.add_options()("name", new po::typed_value<std::string>(nullptr));
    po::parsed_options parsed(&desc);
    parsed.options.push_back(record("name", {"\xC3\xA9"}));

    po::variables_map unchanged;
    // With false the octets count as local text already, so a narrow value takes them without
    // conversion.
    po::store(parsed, unchanged, false);
    EXPECT_EQ(unchanged["name"].as<std::string>(), "\xC3\xA9");

    po::variables_map in_c;
    if (argot_test::windows) {
        // U+00E9 is the octet E9 in the C locale there (see test_support.hpp).
        po::store(parsed, in_c, true);
        EXPECT_EQ(in_c["name"].as<std::string>(), "\xE9");
    } else {
        // With true the text has to be converted to the local encoding, and the classic locale
        // outside Windows has no octet for U+00E9.
        expect_conversion_failure([&] { po::store(parsed, in_c, true); });
    }

    if (!use_utf8_locale()) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    po::variables_map in_utf8;
    po::store(parsed, in_utf8, true);
    EXPECT_EQ(in_utf8["name"].as<std::string>(), "\xC3\xA9");

    // Equal input and output above could also come from passing the octets through. FF tells the
    // two apart even when the local encoding is UTF-8: it is refused with true and kept with
    // false.
    po::parsed_options invalid(&desc);
    invalid.options.push_back(record("name", {"\xFF"}));
    po::variables_map refused;
    expect_conversion_failure([&] { po::store(invalid, refused, true); });
    po::variables_map raw;
    po::store(invalid, raw, false);
    EXPECT_EQ(raw["name"].as<std::string>(), "\xFF");
}

// Wide configuration streams through argot's UTF-8 facet: a file, and standard input.

// The records of a configuration stream as a count, or how reading it failed.
std::string config_outcome(std::wistream& in, const po::options_description& desc) {
    // Success and failure become one string, so the file test and the child process can compare
    // against the same table. The handler for reading_error stands first, ahead of the general one
    // that would also take it.
    try {
        return std::to_string(po::parse_config_file(in, desc).options.size()) + " records";
    } catch (const po::reading_error&) {
        return "reading_error";
    } catch (const std::exception& e) {
        return std::string("another error: ") + e.what();
    }
}

po::options_description setting_a() {
    po::options_description desc;
    // The streams give a up to three times. Parsing returns a record for each, since a repeat is
    // not refused at that stage.
    desc.add_options()("a", new po::typed_value<std::wstring, wchar_t>(nullptr));
    return desc;
}

struct wide_stream_case {
    const char* label;
    std::string octets;
    const char* outcome;
};

// Small files, which a file buffer reads whole at its first refill, so that it meets the bad
// octet with no more to read.
std::vector<wide_stream_case> wide_stream_cases() {
    // Each failing case also has valid lines, so a stream that merely ended at the bad octet would
    // give a count. For "a=1\na=\xFF\na=3\n" a quiet end could look like a shorter, complete file,
    // which is why reading_error is demanded.
    return {
        {"valid", "a=1\na=\xC3\xA9\na=3\n", "3 records"},
        {"invalid lead", "a=1\na=\xFF\na=3\n", "reading_error"},
        {"invalid lead first", "\xFF=1\na=2\n", "reading_error"},
        {"invalid continuation", "a=1\na=\xC3\x41\na=3\n", "reading_error"},
        {"invalid lead as the last octet", "a=1\na=2\n\xFF", "reading_error"},
    };
}

void write_file(const argot_test::temporary_file& file, const std::string& octets) {
    // Binary mode keeps the octets as given, and truncation lets one file serve all cases. The
    // unnamed stream is destroyed at the end of the statement, which flushes and closes the file
    // before a reader opens it.
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << octets;
}

TEST(WideConfigStream, FileThroughTheFacetFailsAtAnUndecodableOctet) {
    const po::options_description desc = setting_a();
    argot_test::temporary_file file;
    for (const wide_stream_case& c : wide_stream_cases()) {
        SCOPED_TRACE(c.label);
        write_file(file, c.octets);
        std::wifstream in;
        // The facet is set before the file is opened, so that decoding goes through it from the
        // first octet; a file buffer may not accept another encoding once reading has begun.
        in.imbue(std::locale(std::locale::classic(), new po::detail::utf8_codecvt_facet));
        in.open(file.path());
        ASSERT_TRUE(in.is_open());
        EXPECT_EQ(config_outcome(in, desc), c.outcome);
    }
}

#if GTEST_HAS_DEATH_TEST
// std::wcin reads the file as standard input in a child process, which exits with 0 when the
// outcome is the expected one. libstdc++'s std::wcin uses the facet only when it is not
// synchronised with C's stdin.
void read_standard_input(const std::filesystem::path& path, const std::string& expected) {
    if (std::freopen(path.string().c_str(), "rb", stdin) == nullptr) {
        // Status 2 marks a failed redirection and 1 a wrong outcome, and neither is the 0 that the
        // parent expects.
        std::exit(2);
    }
    // This has to come before the first input from std::wcin, as its effect after input or output
    // is left to the implementation.
    std::ios::sync_with_stdio(false);
    std::wcin.imbue(std::locale(std::locale::classic(), new po::detail::utf8_codecvt_facet));
    const std::string outcome = config_outcome(std::wcin, setting_a());
    std::fprintf(stderr, "outcome: %s\n", outcome.c_str());
    // The child has to end by exiting; EXPECT_EXIT counts a plain return as a failure.
    std::exit(outcome == expected ? 0 : 1);
}

TEST(WideConfigStream, StandardInputThroughTheFacetFailsAtAnUndecodableOctet) {
    argot_test::temporary_file file;
    for (const wide_stream_case& c : wide_stream_cases()) {
        SCOPED_TRACE(c.label);
        write_file(file, c.octets);
        // A child for each case keeps the redirected stdin and the state of std::wcin, which a
        // failed read would spoil, from reaching the next case. The file is written before the
        // child starts, and the exit status brings the verdict back.
        EXPECT_EXIT(read_standard_input(file.path(), c.outcome), ::testing::ExitedWithCode(0), "");
    }
}
#endif

}  // namespace
