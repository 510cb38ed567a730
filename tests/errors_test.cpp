/*
 * Builds the exception classes of quill::argot directly, with no parser involved, and checks the
 * texts of what(), the public fields, the table of syntax kinds and what a copy keeps. An option
 * name set later becomes part of the text of a validation_error, while a conversion_error stores
 * it and leaves its text alone. The closing template throws samples of the classes to show that
 * handlers for po::error and for std::logic_error both catch them.
 */
#include <quill/argot/errors.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace po = quill::argot;

namespace {

// Exposes the protected error_message for the kind table.
struct syntax_error_texts : po::invalid_command_line_syntax {
    using invalid_command_line_syntax::error_message;
};

TEST(Errors, TextsComposedFromArguments) {
    EXPECT_STREQ(po::error("plain").what(), "plain");
    EXPECT_STREQ(po::unknown_option("--foo").what(), "unknown option --foo");
    // An empty name gets no wording of its own: the prefix stays, with its trailing blank.
    EXPECT_STREQ(po::unknown_option("").what(), "unknown option ");
    // This class takes its whole message from the caller, unlike unknown_option, which puts a
    // prefix before its argument.
    EXPECT_STREQ(po::multiple_values("multiple_values").what(), "multiple_values");
    EXPECT_STREQ(po::multiple_occurrences("multiple_occurrences").what(), "multiple_occurrences");
    EXPECT_STREQ(po::too_many_positional_options_error("too many positional options").what(),
                 "too many positional options");
    EXPECT_STREQ(po::invalid_command_line_style("bad style").what(), "bad style");
}

TEST(Errors, AmbiguousOptionKeepsAlternativesOutOfItsText) {
    po::ambiguous_option e("ver", {"verbose", "version"});
    EXPECT_STREQ(e.what(), "ambiguous option ver");
    // The candidates can be read from this field alone, so a handler that wants to show them must
    // look beyond what().
    EXPECT_EQ(e.alternatives, (std::vector<std::string>{"verbose", "version"}));
}

TEST(Errors, InvalidSyntaxStoresTokensAndMessage) {
    // The tokens are quoted exactly as given, trailing blank included: msg, then " in '", the
    // tokens and a closing quote.
    po::invalid_syntax e("a = ", "no value given");
    EXPECT_EQ(e.tokens, "a = ");
    EXPECT_EQ(e.msg, "no value given");
    EXPECT_STREQ(e.what(), "no value given in 'a = '");
}

TEST(Errors, CommandLineSyntaxKinds) {
    using k = po::invalid_command_line_syntax;
    po::invalid_command_line_syntax e("level", k::missing_parameter);
    EXPECT_STREQ(e.what(), "required parameter is missing in 'level'");
    EXPECT_EQ(e.msg, "required parameter is missing");
    EXPECT_EQ(e.tokens, "level");
    // The literal pins the number behind missing_parameter, so inserting or reordering enumerators
    // makes the test fail.
    EXPECT_EQ(e.kind(), 34);

    // The rows 29 and 36 lie just outside the named kinds and must reach the fallback text. Even
    // if kind_t has no fixed underlying type, an enumerator of 34 makes 0 to 63 representable, so
    // these casts stay defined.
    const struct {
        int kind;
        const char* text;
    } table[] = {
        {29, "unknown error"},
        {30, "long options are not allowed"},
        {31, "parameters adjacent to long options not allowed"},
        {32, "parameters adjust to short options are not allowed"},
        {33, "adjacent parameter is empty"},
        {34, "required parameter is missing"},
        {35, "extra parameter"},
        {36, "unknown error"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(syntax_error_texts::error_message(static_cast<k::kind_t>(row.kind)), row.text);
    }
}

TEST(Errors, ValidationErrorNamesItsOptionOnceKnown) {
    po::validation_error e("at least one value required");
    EXPECT_STREQ(e.what(), "at least one value required");
    e.set_option_name("level");
    EXPECT_STREQ(e.what(), "in option 'level': at least one value required");
    // Clearing the name takes the prefix away again, so the text is composed from the current name
    // and nothing is left over from "level".
    e.set_option_name("");
    EXPECT_STREQ(e.what(), "at least one value required");

    po::invalid_option_value v("abc");
    EXPECT_STREQ(v.what(), "invalid option value 'abc'");
    v.set_option_name("n");
    EXPECT_STREQ(v.what(), "in option 'n': invalid option value 'abc'");
}

// what() only reads: the text it gave stays where it was for as long as the object is not
// changed, however often what() is called, on the object or on a copy.
TEST(Errors, ValidationErrorTextOutlivesFurtherCalls) {
    po::invalid_option_value e("a value long enough to live on the heap");
    e.set_option_name("level");
    const char* const first = e.what();
    const char* const second = e.what();
    // Compares addresses, not characters: a what() that rebuilt its text on each call could move
    // it and leave the caller with a dangling pointer.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first,
                 "in option 'level': invalid option value 'a value long enough to live on "
                 "the heap'");
    const po::invalid_option_value copy = e;
    const char* const copied = copy.what();
    EXPECT_EQ(copy.what(), copied);
    // Reading first here also shows that copying the object and asking the copy for its text left
    // the original's text in place.
    EXPECT_STREQ(copied, first);
}

TEST(Errors, ConversionErrorKeepsItsTextAndNamesTheOption) {
    po::conversion_error e;
    EXPECT_STREQ(e.what(), "character conversion failed");
    EXPECT_EQ(e.option_name(), "");
    e.set_option_name("title");
    EXPECT_EQ(e.option_name(), "title");
    EXPECT_STREQ(e.what(), "character conversion failed") << "naming the option leaves what()";
    const po::conversion_error copy = e;
    EXPECT_EQ(copy.option_name(), "title");
}

TEST(Errors, CopiesKeepEveryField) {
    po::validation_error named("bad");
    named.set_option_name("x");
    po::validation_error copy = named;
    EXPECT_STREQ(copy.what(), "in option 'x': bad");

    po::invalid_command_line_syntax syntax("o", po::invalid_command_line_syntax::extra_parameter);
    po::invalid_command_line_syntax syntax_copy = syntax;
    EXPECT_EQ(syntax_copy.kind(), po::invalid_command_line_syntax::extra_parameter);
    EXPECT_EQ(syntax_copy.tokens, "o");
}

// A throw expression copies e with its static type E. A parameter of type const po::error& would
// slice the argument to po::error, and the test would say nothing about the derived class.
template <class E>
void expect_caught_as_error_and_logic_error(const E& e) {
    EXPECT_THROW(throw e, po::error);
    EXPECT_THROW(throw e, std::logic_error);
}

TEST(Errors, EveryClassIsAnErrorAndALogicError) {
    expect_caught_as_error_and_logic_error(po::error("x"));
    expect_caught_as_error_and_logic_error(po::invalid_syntax("t", "m"));
    expect_caught_as_error_and_logic_error(
        po::invalid_command_line_syntax("t", po::invalid_command_line_syntax::missing_parameter));
    expect_caught_as_error_and_logic_error(po::unknown_option("x"));
    expect_caught_as_error_and_logic_error(po::ambiguous_option("x", {}));
    expect_caught_as_error_and_logic_error(po::multiple_values("x"));
    expect_caught_as_error_and_logic_error(po::multiple_occurrences("x"));
    expect_caught_as_error_and_logic_error(po::validation_error("x"));
    expect_caught_as_error_and_logic_error(po::invalid_option_value("x"));
    expect_caught_as_error_and_logic_error(po::too_many_positional_options_error("x"));
    expect_caught_as_error_and_logic_error(po::invalid_command_line_style("x"));
    expect_caught_as_error_and_logic_error(po::conversion_error());
    // The intermediate bases count too: a handler for validation_error or invalid_syntax must also
    // receive the more specific class.
    EXPECT_THROW(throw po::invalid_option_value("x"), po::validation_error);
    EXPECT_THROW(throw po::invalid_command_line_syntax(
                     "t", po::invalid_command_line_syntax::missing_parameter),
                 po::invalid_syntax);
}

}  // namespace
