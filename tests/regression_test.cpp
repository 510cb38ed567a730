// Faults that fuzzing found, each kept as a test of the path it took, so that it stays fixed.
// The inputs that found them are in fuzz/corpus/<target>/.
//
// The tag characters U+E0000..U+E007F: glibc drops them when it converts to a charset without
// them, such as that of the classic "C" locale these tests run in, and its wcsnrtombs then read
// the octet before the output and aborted the process when that octet was NUL. Every
// conversion to the local encoding could reach it: to_local_8_bit itself, a narrow value read
// from UTF-8 (a wide configuration file, or store() with utf8 set), and the text of an
// invalid_option_value made from a wide token.
#include <quill/argot.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// U+E0001 LANGUAGE TAG in UTF-8.
const std::string tag_utf8 = "\xF3\xA0\x80\x81";

TEST(TagCharacters, ToLocal8BitRefusesTextOfTagCharactersOnly) {
    const std::vector<std::wstring> texts = {
        L"\U000E0001",
        L"\U000E0000\U000E007F",
        std::wstring(L"\0\U000E0001", 2),
        std::wstring(L"\0\0\U000E0041", 3),
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(text.size());
        EXPECT_THROW_WHAT(quill::to_local_8_bit(text), std::logic_error,
                          "character conversion failed");
    }
}

// `count` times the wide text of `value`.
std::wstring repeated(unsigned long value, std::size_t count) {
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i) {
        text += argot_test::wide_text(value);
    }
    return text;
}

TEST(TagCharacters, ToLocal8BitEndsWithAResultOrTheConversionError) {
    const std::vector<std::wstring> texts = {
        argot_test::wide_text(0xE0007) + L'\0',
        L"a\U000E0001",
        argot_test::wide_text(0xE0001) + L'\0' + L'a' + L'\0' + argot_test::wide_text(0xE0002),
        repeated(0xE0001, 33) + L"z",
        L"abc" + repeated(0xE0020, 40),
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(text.size());
        try {
            quill::to_local_8_bit(text);
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "character conversion failed");
        }
    }
}

TEST(TagCharacters, NarrowValueFromTheCommandLineInUtf8) {
    po::options_description desc;
    desc.add_options()("name", new po::typed_value<std::string>(nullptr));
    po::detail::cmdline engine(std::vector<std::string>{"--name=" + tag_utf8});
    engine.set_options_description(desc);
    po::parsed_options parsed(&desc);
    parsed.options = engine.run();
    po::variables_map vm;
    EXPECT_THROW_WHAT(store(parsed, vm, true), std::logic_error, "character conversion failed");
}

TEST(TagCharacters, NarrowValueFromAWideConfigurationFile) {
    po::options_description desc;
    desc.add_options()("name", new po::typed_value<std::string>(nullptr));
    std::wistringstream file(std::wstring(L"name = \0\U000E0001\n", 10));
    po::variables_map vm;
    EXPECT_THROW_WHAT(store(po::parse_config_file(file, desc), vm), std::logic_error,
                      "character conversion failed");
}

TEST(TagCharacters, RefusedWideValueIsShownAsUnrepresentable) {
    po::options_description desc;
    desc.add_options()("count", new po::typed_value<int, wchar_t>(nullptr));
    std::istringstream file("count = " + tag_utf8 + "\n");
    po::variables_map vm;
    EXPECT_THROW_WHAT(store(po::wparsed_options(po::parse_config_file(file, desc)), vm),
                      po::invalid_option_value,
                      "in option 'count': invalid option value '<unrepresentable unicode string>'");
}

}  // namespace
