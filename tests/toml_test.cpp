/*
 * Checks the reading of TOML into option records and the writing of a variables map back to TOML.
 * The reading tests feed small documents to the parser and compare names, value tokens, source
 * lines and error texts with tables of expected results. The dump tests bypass the parser and
 * plant values straight into a map, then look at the written text or parse it again. The last part
 * builds random maps from numbered seeds, dumps and re-reads each one, and works out independently
 * which entries can survive the trip. Values are compared there as text together with their
 * defaulted flag, because std::any has no equality and a NaN differs from itself.
 */
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/toml.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include <gtest/gtest.h>

#include <any>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <map>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace po = quill::argot;

namespace {

// A description that admits every name, so that a document's records show as they are.
po::options_description any_name() {
    po::options_description desc;
    // The value is multitoken because an array becomes one record with several tokens. Nothing is
    // stored through this description, so the declared type does not limit what a document may
    // hold.
    desc.add_options()("*", po::value<std::vector<std::string>>()->multitoken(), "");
    return desc;
}

struct record {
    std::string name;
    std::vector<std::string> tokens;
    // Counted from 1. It is the line of the key, even where the value begins or ends further down.
    std::size_t line;
};

// Found by EXPECT_EQ when it compares whole vectors of records, so the order of the records counts
// too.
bool operator==(const record& a, const record& b) {
    return a.name == b.name && a.tokens == b.tokens && a.line == b.line;
}

// Used by GoogleTest to print a mismatch. The brackets keep token borders visible: one empty token
// prints as " []", while an empty array prints nothing after the "=".
std::ostream& operator<<(std::ostream& os, const record& r) {
    os << r.name << " (line " << r.line << ") =";
    for (const std::string& token : r.tokens) {
        os << " [" << token << "]";
    }
    return os;
}

std::vector<record> records_of(const std::string& document) {
    const po::options_description desc = any_name();
    std::istringstream is(document);
    std::vector<record> records;
    // The loop names a member of the returned temporary directly, which keeps the whole parse
    // result alive until the loop ends.
    for (const po::option& opt : po::parse_toml(is, desc).options) {
        records.push_back({opt.string_key, opt.value, opt.origin.position});
    }
    return records;
}

TEST(Toml, EveryValueKindAndTableForm) {
    struct document_case {
        const char* what;
        const char* document;
        std::vector<record> expected;
    };
    const document_case cases[] = {
        {"basic, literal and multi-line strings, escapes kept as their characters",
         "a = \"x y\"\nb = 'C:\\dir'\nc = \"\"\"\nl1\nl2\"\"\"\nd = \"tab\\there \\u00fc\"\n",
         {{"a", {"x y"}, 1},
          {"b", {"C:\\dir"}, 2},
          {"c", {"l1\nl2"}, 3},
          {"d", {"tab\there \xC3\xBC"}, 6}}},
        {"strings that would lose their quotes, and the empty string, in double quotes",
         "a = '\"x\"'\nb = \"'y'\"\nc = \"\"\nd = '\"'\ne = 'a\"'\n",
         {{"a", {"\"\"x\"\""}, 1},
          {"b", {"\"'y'\""}, 2},
          {"c", {"\"\""}, 3},
          {"d", {"\"\"\""}, 4},
          {"e", {"a\""}, 5}}},
        {"integers in decimal whatever their base",
         "a = 42\nb = -17\nc = 0xFF\nd = 0o17\ne = 0b101\nf = 1_000\ng = 9223372036854775807\n",
         {{"a", {"42"}, 1},
          {"b", {"-17"}, 2},
          {"c", {"255"}, 3},
          {"d", {"15"}, 4},
          {"e", {"5"}, 5},
          {"f", {"1000"}, 6},
          {"g", {"9223372036854775807"}, 7}}},
        {"floats in their shortest form",
         "a = 1.5\nb = 1e3\nc = 0.1\nd = 1.0\ne = -0.0\nf = inf\ng = -inf\nh = nan\ni = 6.02e-23\n",
         {{"a", {"1.5"}, 1},
          {"b", {"1000"}, 2},
          {"c", {"0.1"}, 3},
          {"d", {"1"}, 4},
          {"e", {"-0"}, 5},
          {"f", {"inf"}, 6},
          {"g", {"-inf"}, 7},
          {"h", {"nan"}, 8},
          {"i", {"6.02e-23"}, 9}}},
        {"booleans", "a = true\nb = false\n", {{"a", {"true"}, 1}, {"b", {"false"}, 2}}},
        {"dates and times in TOML syntax",
         "a = 1979-05-27T07:32:00Z\nb = 1979-05-27T00:32:00-07:00\nc = 1979-05-27T07:32:00\n"
         "d = 1979-05-27\ne = 07:32:00\n",
         {{"a", {"1979-05-27T07:32:00Z"}, 1},
          {"b", {"1979-05-27T00:32:00-07:00"}, 2},
          {"c", {"1979-05-27T07:32:00"}, 3},
          {"d", {"1979-05-27"}, 4},
          {"e", {"07:32:00"}, 5}}},
        {"an array of values is one record, mixed kinds and empty too",
         "hosts = [\"a\", \"b\"]\nmixed = [1, 'x', true]\nnone = []\n",
         {{"hosts", {"a", "b"}, 1}, {"mixed", {"1", "x", "true"}, 2}, {"none", {}, 3}}},
        {"tables, nested tables, dotted keys and inline tables alike",
         "[server]\nport = 8080\n[a.b]\nc = 1\n[d]\ne.f = 2\ng = {h = 3, i.j = 4}\n",
         {{"server.port", {"8080"}, 2},
          {"a.b.c", {"1"}, 4},
          {"d.e.f", {"2"}, 6},
          {"d.g.h", {"3"}, 7},
          {"d.g.i.j", {"4"}, 7}}},
        {"arrays of tables numbered from 0, inline or not",
         "[[mirror]]\nurl = 'a'\n[[mirror]]\nurl = 'b'\nweight = 2\nm = [{u = 1}, {u = 2}]\n",
         {{"mirror.0.url", {"a"}, 2},
          {"mirror.1.url", {"b"}, 4},
          {"mirror.1.weight", {"2"}, 5},
          {"mirror.1.m.0.u", {"1"}, 6},
          {"mirror.1.m.1.u", {"2"}, 6}}},
        {"an array of arrays numbers its elements",
         "n = [[1, 2], [3], 'x']\n",
         {{"n.0", {"1", "2"}, 1}, {"n.1", {"3"}, 1}, {"n.2", {"x"}, 1}}},
        {"the order of the text, not of the keys",
         "b = 1\na = 2\n[t]\nz = 3\ny = 4\n",
         {{"b", {"1"}, 1}, {"a", {"2"}, 2}, {"t.z", {"3"}, 4}, {"t.y", {"4"}, 5}}},
        {"quoted keys, comments, CRLF and a byte order mark",
         "\xEF\xBB\xBF# note\r\n\"a b\" = 1 # more\r\n'c.d' = 2\r\n",
         {{"a b", {"1"}, 2}, {"c.d", {"2"}, 3}}},
        {"nothing at all", "", {}},
    };
    for (const document_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(records_of(c.document), c.expected);
    }
}

// Takes the tokens on through store() and notify(), which is when the bound variables are written.
TEST(Toml, StoresTypedValues) {
    int port = 0;
    double ratio = 0;
    bool verbose = false;
    std::vector<int> sizes;
    std::string name;
    po::options_description desc;
    desc.add_options()("server.port", po::value<int>(&port), "")(
        "ratio", po::value<double>(&ratio), "")("verbose", po::bool_switch(&verbose), "")(
        "sizes", po::value<std::vector<int>>(&sizes)->multitoken(), "")(
        "name", po::value<std::string>(&name), "");
    // The top-level keys must come before [server], or they would belong to that table. 0x1F90
    // reaches the int option as the decimal token "8080", and the name arrives with an added outer
    // pair of quotes that storing removes, leaving the document's own quotes in place.
    std::istringstream is(
        "ratio = 0.25\nverbose = true\nsizes = [1, 2, 3]\nname = '\"quoted\"'\n"
        "[server]\nport = 0x1F90\n");
    po::variables_map vm;
    po::store(po::parse_toml(is, desc), vm);
    po::notify(vm);
    EXPECT_EQ(port, 8080);
    // 0.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(ratio, 0.25);
    EXPECT_TRUE(verbose);
    EXPECT_EQ(sizes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(name, "\"quoted\"");
}

// Every long name of an option is read, and stored under its key.
TEST(Toml, ReadsEveryLongNameUnderTheKey) {
    bool gzip = false;
    po::options_description desc;
    desc.add_options()("gzip|gunzip", po::bool_switch(&gzip), "")("level", po::value<int>(), "");
    std::istringstream is("gunzip = true\n");
    po::variables_map vm;
    po::store(po::parse_toml(is, desc), vm);
    po::notify(vm);
    EXPECT_TRUE(gzip);
    // The other long name must not get an entry of its own beside "gzip".
    EXPECT_EQ(vm.count("gunzip"), 0u);
}

// A scratch file that is removed at the end of the test.
class scratch_file {
public:
    // The random number in the name keeps test processes that run side by side from writing to the
    // same file.
    explicit scratch_file(const std::string& text)
        : m_path(std::filesystem::temp_directory_path() /
                 ("argot_toml_test_" + std::to_string(std::random_device()()) + ".toml")) {
        // The stream is a temporary, so the text is flushed and the file closed before the
        // constructor returns and a parser opens it. Binary mode keeps the line breaks as given on
        // platforms that would translate them.
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~scratch_file() { std::filesystem::remove(m_path); }
    std::string name() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

TEST(Toml, OriginsNameTheFileAndTheLineOfTheKey) {
    po::options_description desc;
    desc.add_options()("server.port", po::value<int>(), "")(
        "hosts", po::value<std::vector<std::string>>(), "");
    const scratch_file file("# top\n\n[server]\nport = 1\nhosts = [\n  'a',\n  'b',\n]\n");
    // hosts is not in the server table: it is server.hosts, which no option declares.
    EXPECT_THROW(po::parse_toml_file(file.name().c_str(), desc), po::unknown_option);
    const scratch_file good("# top\n\n[server]\nport = 1\n\n[other]\n");
    const po::parsed_options parsed = po::parse_toml_file(good.name().c_str(), desc);
    ASSERT_EQ(parsed.options.size(), 1U);
    const po::option_origin& origin = parsed.options[0].origin;
    EXPECT_EQ(origin.kind, po::option_origin::config_file);
    EXPECT_EQ(origin.position, 4U);
    EXPECT_EQ(origin.source_name(), good.name());
    EXPECT_TRUE(origin.token.empty());
    EXPECT_FALSE(parsed.options[0].unregistered);
    EXPECT_TRUE(parsed.options[0].original_tokens.empty());
    // A stream without a name has none in its origins.
    std::istringstream is("hosts = ['a', 'b']\n");
    const po::parsed_options unnamed = po::parse_toml(is, desc);
    // A missing name is a null source, not a pointer to an empty string, so code that reads the
    // source directly has to test for null.
    EXPECT_EQ(unnamed.options.at(0).origin.source, nullptr);
    po::variables_map vm;
    po::store(unnamed, vm);
    EXPECT_EQ(vm["hosts"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
}

TEST(Toml, SyntaxErrorsNameTheLineAndTheColumn) {
    struct syntax_case {
        const char* document;
        std::size_t line;
        const char* tokens;
    };
    const syntax_case cases[] = {
        {"a = 1\nb = \n", 2, "b = "},
        {"a = 1\na = 2\n", 2, "a = 2"},
        {"[t]\nx = 1\n[t]\n", 3, "[t]"},
        {"s = \"open\n", 1, "s = \"open"},
        {"a = 1\r\nb = 1 2\r\n", 2, "b = 1 2"},
        {"n = 08\n", 1, "n = 08"},
        {"a = 1\nb = \"\xFF\"\n", 2, "b = \"\xFF\""},
    };
    const po::options_description desc = any_name();
    for (const syntax_case& c : cases) {
        SCOPED_TRACE(c.document);
        std::istringstream is(c.document);
        try {
            po::parse_toml(is, desc, false, "app.toml");
            // Reached when the parser accepts the document. Without it a missing exception would
            // let the case pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const po::invalid_syntax& e) {
            EXPECT_EQ(e.tokens, c.tokens);
            EXPECT_FALSE(e.msg.empty());
            EXPECT_EQ(e.origin().kind, po::option_origin::config_file);
            EXPECT_EQ(e.origin().position, c.line);
            // Just the presence of a column is required here. The exact number is read back from
            // the exception to build the text expected from describe().
            EXPECT_GT(e.origin().column, 0U);
            EXPECT_EQ(e.origin().source_name(), "app.toml");
            const std::string column = ", column " + std::to_string(e.origin().column);
            EXPECT_NE(
                po::describe(e).find("in 'app.toml' at line " + std::to_string(c.line) + column),
                std::string::npos)
                << po::describe(e);
        }
    }
}

// Covers where a string or comment really ends, since that decides whether a character beyond
// ASCII is allowed. In 'ü\' the backslash is plain text and the next quote closes the string. In
// '''é'''' the first of the four closing quotes belongs to the value. After a line-ending
// backslash, TOML skips spaces, tabs and line breaks but not U+3000, which therefore stays in the
// expected value.
TEST(Toml, CharactersBeyondAsciiReadExactlyInStringsAndComments) {
    struct beyond_case {
        const char* what;
        const char* document;
        std::vector<record> expected;
    };
    const beyond_case cases[] = {
        {"in basic and literal strings, a '#' in them, and in comments",
         "a = \"\xC3\xA9 # \xC3\xBC\" # \xC3\xB6 [=]\nb = '\xC3\xBC\\'\n",
         {{"a", {"\xC3\xA9 # \xC3\xBC"}, 1}, {"b", {"\xC3\xBC\\"}, 2}}},
        {"in multi-line strings with quotes of their own",
         "s = \"\"\"\n\xC3\xA9\"\" \\\"\"\"\"\nt = '''\xC3\xA9''''\n",
         {{"s", {"\xC3\xA9\"\" \""}, 1}, {"t", {"\xC3\xA9'"}, 3}}},
        {"after a line-ending backslash, beyond ASCII blanks and the end of the BMP",
         "s = \"\"\"a \\\n   \xC3\xA9 "
         "b\\\n\n\t\xE3\x80\x80\\\n\xEF\xAC\xB0\\\n\xF0\x9F\x98\x80\"\"\"\n",
         {{"s", {"a \xC3\xA9 b\xE3\x80\x80\xEF\xAC\xB0\xF0\x9F\x98\x80"}, 1}}},
        {"in quoted keys and table headers",
         "\"k\xC3\xBC\" = 1\n1.'\xC3\xB6' = 2\n[ \"\xC3\xBC\" ]\nb = 3\n",
         {{"k\xC3\xBC", {"1"}, 1}, {"1.\xC3\xB6", {"2"}, 2}, {"\xC3\xBC.b", {"3"}, 4}}},
        {"after a byte order mark, and arrays of arrays that start lines",
         "\xEF\xBB\xBFx = [\n[1], [\n2]]\n",
         {{"x.0", {"1"}, 1}, {"x.1", {"2"}, 1}}},
    };
    for (const beyond_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(records_of(c.document), c.expected);
    }
}

// Pins the exact line and column of each refusal. Columns count characters, not bytes: in the last
// case the second line is a space, a two-byte é, three quotes, a space and x, so x is column 7 and
// would be 8 in bytes. A date followed by something that is no time is reported at the start of
// the date, so "d = 1979-05-27 1" gives column 5.
TEST(Toml, TextsThatWouldMisleadTomlPlusPlusAreSyntaxErrors) {
    struct refused_case {
        const char* document;
        std::size_t line;
        std::size_t column;
        const char* msg;  // nullptr: toml++'s own
    };
    const char* const beyond = "characters beyond ASCII are allowed only in strings and comments";
    const char* const header = "expected a key in the table header";
    // Several cases end a string just before the bad character, to show that the scan finds the
    // right closing quote. In "a = "#" é" the "#" is inside the string, so no comment has begun
    // and é in column 9 is refused. The two quotes inside """x""y""" do not close it, and the
    // quote after -E0 does not open a string.
    const refused_case cases[] = {
        {"a = 1\n\xC3\xA9 = 2\n", 2, 1, beyond},
        {"a = 1\xC3\xA9\n", 1, 6, beyond},
        {"\xEF\xBB\xBF# \xC3\xBC\nb = \xEF\xAC\xB0\n", 2, 5, beyond},
        {"a = \"\\\\\" \xC3\xA9\n", 1, 10, beyond},
        {"a = \"\\\"\" \xC3\xA9\n", 1, 10, beyond},
        {"a = \"#\" \xC3\xA9\n", 1, 9, beyond},
        {"a = \"\"\"x\"\"y\"\"\" \xC3\xA9\n", 1, 16, beyond},
        {"a = '''x''''' \xC3\xA9\n", 1, 15, beyond},
        {"a = 'x\\' \xC3\xA9\n", 1, 10, beyond},
        {"a = -E0'\xC2\xA4'\n", 1, 9, beyond},
        {"a = [1.'\xC3\xA9']\n", 1, 9, beyond},
        {"s = '''\n\xC3\xA9\n'''\nt = \xC3\xBC\n", 4, 5, beyond},
        {"s = \"\"\"x\\\xC3\xA9\"\"\"\n", 1, 10, "unknown escape sequence"},
        {"s = \"\"\"x\\ \xC3\xA9\n\"\"\"\n", 1, 11,
         "line-ending backslashes must be the last non-whitespace character on the line"},
        {"[\n", 1, 2, header},
        {"[[ =]]\n", 1, 4, header},
        {"x = [\n  1,\n]\n[.a]\n", 4, 2, header},
        {"d = 1979-05-27 1\n", 1, 5, "expected a time after the date"},
        {"d = [1979-05-2_7 1]\n", 1, 6, "expected a time after the date"},
        {"d = 1980-05->1 1\n", 1, 5, "expected a time after the date"},
        {"n = [[1, 2], # c\n }\n", 2, 2, "expected a value before '}'"},
        {"n = [}\n", 1, 6, "expected a value before '}'"},
        {"d = 1979-05-27T[7:32:00\n", 1, 5, "expected a time after the date"},
        {"d = {e = 1979-05-27t,}\n", 1, 10, "expected a time after the date"},
        {"s = \"\"\"\\\n \xC3\xA9\"\"\" x\n", 2, 7, nullptr},
    };
    const po::options_description desc = any_name();
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.document);
        std::istringstream is(c.document);
        try {
            po::parse_toml(is, desc);
            ADD_FAILURE() << "no error";
        } catch (const po::invalid_syntax& e) {
            if (c.msg != nullptr) {
                EXPECT_EQ(e.msg, c.msg);
            }
            EXPECT_EQ(e.origin().position, c.line);
            EXPECT_EQ(e.origin().column, c.column);
        }
    }
}

// Runs the same mistake through the TOML reader and the configuration file reader and requires
// equal names, suggestions and descriptions.
TEST(Toml, UnknownNamesAsTheConfigurationReaderRaisesThem) {
    po::options_description desc;
    desc.add_options()("server.port", po::value<int>(), "")("verbose", po::bool_switch(), "")(
        "plugin.*", po::value<std::string>(), "")("v,x", po::value<int>(), "");
    struct unknown_case {
        const char* toml;
        const char* ini;
        const char* name;
    };
    // Both texts of a pair put the name on the same line, since the descriptions are compared
    // whole and include the position. In the last pair a table stands where the int option
    // server.port is declared, so the name beneath it is what is unknown.
    const unknown_case cases[] = {
        {"[server]\nprot = 1\n", "[server]\nprot = 1\n", "server.prot"},
        {"verbsoe = true\n", "verbsoe = true\n", "verbsoe"},
        {"plugin = 1\n", "plugin = 1\n", "plugin"},
        {"server = {port = {deep = 1}}\n", "server.port.deep = 1\n", "server.port.deep"},
    };
    for (const unknown_case& c : cases) {
        SCOPED_TRACE(c.toml);
        std::istringstream toml(c.toml);
        std::istringstream ini(c.ini);
        // Both start with an empty name and outlive the try blocks so that they can be compared.
        // If a parser throws nothing, the empty name stays and the comparison with c.name fails.
        po::unknown_option from_toml("");
        po::unknown_option from_ini("");
        try {
            po::parse_toml(toml, desc, false, "app.conf");
        } catch (const po::unknown_option& e) {
            from_toml = e;
        }
        try {
            po::parse_config_file(ini, desc, false, "app.conf");
        } catch (const po::unknown_option& e) {
            from_ini = e;
        }
        EXPECT_EQ(std::string(from_toml.what()), std::string("unknown option ") + c.name);
        EXPECT_EQ(from_toml.suggestions(), from_ini.suggestions());
        EXPECT_EQ(from_toml.option_token(), c.name);
        EXPECT_EQ(po::describe(from_toml), po::describe(from_ini));
    }
    // A short name is no key of a file, as it is none of the configuration reader's.
    std::istringstream short_name("-x = 1\n");
    EXPECT_THROW(po::parse_toml(short_name, desc), po::unknown_option);
    // The stem of a wildcard is no name either; what follows it is.
    std::istringstream plugins("plugin.zip = 'fast'\n");
    EXPECT_EQ(po::parse_toml(plugins, desc).options.at(0).string_key, "plugin.zip");
}

TEST(Toml, UnregisteredRecordsKeepTheirTokens) {
    po::options_description desc;
    desc.add_options()("known", po::value<int>(), "");
    std::istringstream is("known = 1\nother = [1, 'two']\n");
    // The last argument lets unknown names through as records marked unregistered. Their original
    // tokens are the name followed by the values, which collect_unrecognized() then hands back in
    // that order.
    const po::parsed_options parsed = po::parse_toml(is, desc, true);
    ASSERT_EQ(parsed.options.size(), 2U);
    EXPECT_FALSE(parsed.options[0].unregistered);
    EXPECT_TRUE(parsed.options[1].unregistered);
    EXPECT_EQ(parsed.options[1].original_tokens, (std::vector<std::string>{"other", "1", "two"}));
    EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
              (std::vector<std::string>{"other", "1", "two"}));
}

// A stream buffer whose every read fails.
class failing_buffer : public std::streambuf {
protected:
    // The input functions of an istream catch such an exception and set badbit. A reader that
    // looked just for the end of the data could take this broken source for an empty document, and
    // an empty document is valid TOML.
    int_type underflow() override { throw std::ios_base::failure("broken"); }
};

TEST(Toml, UnreadableSourcesAreReadingErrors) {
    const po::options_description desc = any_name();
    try {
        po::parse_toml_file("/nonexistent/argot.toml", desc);
        ADD_FAILURE() << "no error";
    } catch (const po::reading_error& e) {
        EXPECT_STREQ(e.what(), "can not read options configuration file '/nonexistent/argot.toml'");
        EXPECT_EQ(e.origin().source_name(), "/nonexistent/argot.toml");
    }
    // The stream does not own its buffer, so the buffer is declared first and outlives it.
    failing_buffer broken;
    std::istream is(&broken);
    EXPECT_THROW(po::parse_toml(is, desc), po::reading_error);
}

// ---- the dump ------------------------------------------------------------------------------

void put(po::variables_map& vm, const std::string& key, std::any value, bool defaulted = false) {
    static_cast<std::map<std::string, po::variable_value>&>(vm)[key] =
        po::variable_value(std::move(value), defaulted);
}

// Pins the dump character for character. The defaulted port is written as a comment, and each line
// of its description gets its own "#". In hosts, 1 and true need no quotes because they read back
// as the same tokens, while 'q' has to be quoted to keep its own.
TEST(Toml, HowTheDumpWritesEachValue) {
    po::options_description desc;
    desc.add_options()("port", po::value<int>()->default_value(80), "The port.\nIts second line.")(
        "name", po::value<std::string>(), "")("hosts", po::value<std::vector<std::string>>(), "")(
        "when", po::value<std::string>(), "")("a", po::value<int>(), "")(
        "a.*", po::value<int>(), "")("plugin.*", po::value<std::string>(), "")(
        ",s", po::value<int>(), "");
    po::variables_map vm;
    put(vm, "port", 80, true);
    put(vm, "name", std::string("say \"hi\"\n\t#1\x01"));
    put(vm, "hosts", std::vector<std::string>{"a", "1", "true", "'q'"});
    put(vm, "when", std::string("1979-05-27"));
    put(vm, "a", 1);
    // From here on come entries that a dump has to explain instead of writing: a name under the
    // plain value a, a text that is not UTF-8, an option with just a short name, and a key that no
    // option declares.
    put(vm, "a.b", 2);
    put(vm, "plugin.x y.z", std::string("\xFF"));
    put(vm, "-s", 3);
    put(vm, "nobody", 4);
    std::ostringstream os;
    po::write_toml_file(os, vm, desc);
    // The output follows the order of the description, not the key order of the map, where "-s"
    // would come first. The undeclared key comes last.
    EXPECT_EQ(os.str(), R"(# The port.
# Its second line.
# port = 80

name = "say \"hi\"\n\t#1\u0001"

hosts = ["a", 1, true, "'q'"]

when = 1979-05-27

a = 1

# a.b: not written: a TOML file cannot hold it beside a name it shares a table with

# plugin."x y".z: not written: its text does not read back from a TOML file
# -s: not written: an option without a long name cannot be set in a configuration file
# nobody: not written: no option of the description declares it
)");
}

TEST(Toml, DumpOfTextsThatLookLikeTomlReadsBack) {
    po::options_description desc;
    desc.add_options()("name", po::value<std::string>(), "");
    // Each text would be misread if it were written bare or cut at the wrong place. "1979-05-27 1"
    // is one: unquoted it is a date followed by something that is no time, which the parser
    // refuses.
    for (const std::string text : {" inf\n[", "1\n[=]", "x\n[[ #]]", "\xC3\xA9", "1 \xC3\xA9",
                                   "a\\\n \xC3\xA9", "\"\"\"\n\xC3\xA9", "1979-05-27 1"}) {
        SCOPED_TRACE(text);
        po::variables_map vm;
        put(vm, "name", text);
        std::ostringstream os;
        po::write_toml_file(os, vm, desc);
        std::istringstream is(os.str());
        po::variables_map back;
        po::store(po::parse_toml(is, desc), back);
        ASSERT_EQ(back.count("name"), 1U) << os.str();
        EXPECT_EQ(back["name"].as<std::string>(), text);
    }
}

// ---- the round trip on random maps ---------------------------------------------------------

po::options_description every_type() {
    po::options_description desc;
    desc.add_options()("string", po::value<std::string>(), "A string.")(
        "int", po::value<int>()->default_value(7), "")("unsigned", po::value<unsigned>(), "")(
        "long", po::value<long long>(), "")("double", po::value<double>(), "")(
        "float", po::value<float>(), "")("bool", po::value<bool>(), "")(
        "switch", po::bool_switch(), "")("strings", po::value<std::vector<std::string>>(), "")(
        "ints", po::value<std::vector<int>>(), "")("section.text",
                                                   po::value<std::string>()->default_value("d e f"),
                                                   "")("plugin.*", po::value<std::string>(), "");
    return desc;
}

// Makes variables maps from a seed, so that a failing seed can be run again by itself. The draws
// come from one generator in sequence, so adding or reordering a draw changes the maps that follow
// from the same seed.
class random_map {
public:
    explicit random_map(unsigned seed) : m_random(seed) {}

    po::variables_map make(const po::options_description& desc) {
        po::variables_map vm;
        for (const auto& option : desc.options()) {
            const std::string& name = option->long_name();
            if (name == "plugin.*") {
                // The wildcard gets zero to three names. Two equal names replace one another, so
                // fewer entries may result.
                for (std::size_t i = below(4); i > 0; --i) {
                    put(vm, "plugin." + key_name(), text());
                }
            } else if (below(3) != 0) {
                put(vm, name, value_for(name));
            }
        }
        // Storing a parse without options adds the defaults of options that have none yet, marked
        // as defaulted. It comes after the loop so that the loop's choices stand and the map holds
        // both kinds of entry.
        po::store(po::parsed_options(&desc), vm);
        return vm;
    }

private:
    std::size_t below(std::size_t n) {
        // The distribution includes both ends, so below(4) gives 0 to 3. n must be at least 1: for
        // 0 the upper end would wrap to the largest std::size_t.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    template <class T>
    T number() {
        // Random bytes instead of a random distribution also reach infinities, NaN, subnormals and
        // the extremes of the exponent. memcpy moves them into the value without breaking the
        // aliasing rules.
        if constexpr (std::is_floating_point_v<T>) {
            T value;
            unsigned char bytes[sizeof(T)];
            for (unsigned char& b : bytes) {
                b = static_cast<unsigned char>(m_random());
            }
            std::memcpy(&value, bytes, sizeof value);
            return value;
        } else {
            return static_cast<T>(m_random());
        }
    }

    // A text of what TOML finds hard: quotes, backslashes, control characters, "#", line
    // breaks, texts that look like numbers, booleans or dates, UTF-8 and octets that are not.
    std::string text() {
        // Up to four pieces are joined, and the joins matter as much as the pieces: "1" and "e5"
        // make "1e5", which written bare would be a float and read back as "100000". With no piece
        // at all the text is empty.
        static const char* const pieces[] = {
            "a",    "z",    "0",  "1",   "-",   ".",   " ",          "\t",       "\"",
            "'",    "\\",   "=",  "[",   "]",   "#",   "\n",         "\r",       "\x01",
            "\x7F", "true", "e5", "inf", "nan", ":00", "1979-05-27", "\xC3\xBC", "\xF0\x9F\x98\x80",
            "\xFF"};
        std::string made;
        for (std::size_t i = below(5); i > 0; --i) {
            made += pieces[below(std::size(pieces))];
        }
        return made;
    }

    std::string key_name() {
        static const char* const pieces[] = {"a", "1", "-", "_", " ", "\"", ".", "\xC3\xBC", "#"};
        // The leading "k" keeps the name from being empty. Dots among the pieces can put one name
        // under another, such as "k" and "k.a", which a TOML file cannot hold together.
        std::string made = "k";
        for (std::size_t i = below(5); i > 0; --i) {
            made += pieces[below(std::size(pieces))];
        }
        return made;
    }

    std::any value_for(const std::string& name) {
        // A bool has to be returned as bool, not as a number, since the result's type is what the
        // std::any records.
        if (name == "bool" || name == "switch") {
            return below(2) == 1;
        }
        if (name == "int") {
            return number<int>();
        }
        if (name == "unsigned") {
            return number<unsigned>();
        }
        if (name == "long") {
            return static_cast<long long>(number<unsigned long long>());
        }
        if (name == "double") {
            return number<double>();
        }
        if (name == "float") {
            return number<float>();
        }
        if (name == "strings") {
            std::vector<std::string> strings;
            // Zero rounds give an empty vector, an entry that the dump is expected to leave out.
            for (std::size_t i = below(4); i > 0; --i) {
                strings.push_back(text());
            }
            return strings;
        }
        if (name == "ints") {
            std::vector<int> ints;
            for (std::size_t i = below(4); i > 0; --i) {
                ints.push_back(number<int>());
            }
            return ints;
        }
        // Serves "string", "section.text" and a name that no branch above knows.
        return text();
    }

    std::mt19937 m_random;
};

using map_texts = std::map<std::string, std::pair<std::vector<std::string>, bool>>;

// Turns a map into something comparable by asking each option's semantic for the texts of its
// value.
map_texts texts_of(const po::variables_map& vm, const po::options_description& desc) {
    map_texts texts;
    for (const auto& [key, value] : vm) {
        std::vector<std::string> text;
        // The lookup does not accept abbreviations, so a key has to match a declared name or the
        // wildcard. A value without a text form is reported with its key.
        EXPECT_TRUE(desc.find(key, false).semantic()->value_text(value.value(), text)) << key;
        texts[key] = {text, value.defaulted()};
    }
    return texts;
}

// valid_utf8: whether TOML can hold `text`, which must be UTF-8.
bool valid_utf8(const std::string& text) {
    // Looking for this one octet is enough because the other pieces that text() and key_name()
    // join are whole UTF-8 sequences. A new malformed piece there would need a real check here.
    return text.find('\xFF') == std::string::npos;
}

// Predicts the result of the trip from the original map and compares it with what comes back. An
// entry that cannot be written falls back to its option's default, or is absent if there is none:
// a section.text with a bad octet returns as "d e f", defaulted.
TEST(Toml, DumpReadsBackOnRandomMaps) {
    const po::options_description desc = every_type();
    po::variables_map only_defaults;
    po::store(po::parsed_options(&desc), only_defaults);
    // The fallback values, taken from a map that received nothing but defaults.
    const map_texts defaults = texts_of(only_defaults, desc);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const po::variables_map vm = random_map(seed).make(desc);
        const map_texts written = texts_of(vm, desc);
        for (const bool include_defaults : {false, true}) {
            std::ostringstream dump;
            po::write_toml_file(dump, vm, desc, include_defaults);
            SCOPED_TRACE(dump.str());
            po::variables_map back;
            std::istringstream is(dump.str());
            ASSERT_NO_THROW(po::store(po::parse_toml(is, desc), back));
            map_texts expected;
            std::vector<std::string> kept_keys;
            for (const auto& [key, entry] : written) {
                // An entry without texts is an empty vector and is not written. One empty text is
                // different: it is written as an empty string and comes back.
                bool held = valid_utf8(key) && !entry.first.empty();
                for (const std::string& text : entry.first) {
                    held = held && valid_utf8(text);
                }
                // A name under another one, which comes first in key order, is a table of
                // that one's value, which TOML cannot hold.
                for (const std::string& kept : kept_keys) {
                    held = held && key.compare(0, kept.size() + 1, kept + ".") != 0;
                }
                if (held) {
                    kept_keys.push_back(key);
                }
                if (held) {
                    // With include_defaults a default is written as an ordinary value, so it comes
                    // back as given. Without it the default is just a comment in the dump, and
                    // storing supplies it afresh, still marked as defaulted.
                    expected[key] = {entry.first, entry.second && !include_defaults};
                } else if (defaults.count(key) != 0) {
                    expected[key] = defaults.at(key);
                }
            }
            EXPECT_EQ(texts_of(back, desc), expected);
        }
    }
}

}  // namespace
