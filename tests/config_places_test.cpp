/*
 * The tests build small configuration trees below a scratch directory, point the environment
 * variables of the search at them, and compare what config_file_candidates returns. The fixture
 * saves and clears those variables first, so that a test starts from settings it fully controls,
 * and puts them back afterwards. Within a test, place() creates a directory that the search can
 * find and candidate() spells the path expected for it. Whole lists are compared, so a missing
 * path, an extra one and a wrong order fail alike. Apart from the refused names, the cases differ
 * by platform.
 */
#include <quill/argot/parsers.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <quill/argot/convert.hpp>
#endif

namespace po = quill::argot;
namespace fs = std::filesystem;

namespace {

// A name no system directory holds, so that /etc and /etc/xdg add nothing to the results.
const std::string program = "argot-places-test-" + std::to_string(::getpid());
const std::string file_name = "settings.ini";

#if defined(_WIN32)
// The fixture saves, clears and restores just these names, and the table test clears them again
// before each row. A variable that the search reads but this list lacks would let the tester's own
// settings into the results.
const std::vector<std::string> place_variables = {"APPDATA", "PROGRAMDATA"};
#else
// HOME belongs here because the user's default place, .config, is looked up below it when
// XDG_CONFIG_HOME gives no place.
const std::vector<std::string> place_variables = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
#endif

// text: a path as the library gives paths, UTF-8 with the platform's separators.
std::string text(const fs::path& path) {
#if defined(_WIN32)
    // path::string() would go through the narrow code page, which may lack characters of the path,
    // so the wide form is encoded instead.
    return quill::to_utf8(path.wstring());
#else
    return path.string();
#endif
}

// Keeps an unset variable (nullopt) apart from one set to an empty string, so that TearDown can
// restore either state. The value is copied at once, since a later change of the environment may
// invalidate the pointer.
std::optional<std::string> current_value(const std::string& name) {
#if defined(_WIN32)
    const wchar_t* value = _wgetenv(quill::from_utf8(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(quill::to_utf8(value));
#else
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
#endif
}

// One scratch directory as the places of the search, with the variables of the search and the
// working directory restored when the test ends. The working directory is the scratch
// directory, so that a relative place that is wrongly taken would find the files below it.
class ConfigPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests of one process
        // reuse the name, hence the removal of leftovers before the directory is created.
        m_root = fs::temp_directory_path() / ("argot_places_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        for (const std::string& name : place_variables) {
            // The value must be read before the variable is unset, or TearDown would find nullopt
            // for it and leave it unset.
            m_saved.emplace_back(name, current_value(name));
            argot_test::unset_variable(name);
        }
        m_working_directory = fs::current_path();
        fs::current_path(m_root);
    }

    void TearDown() override {
        // Leaves the scratch directory before it is removed, since Windows refuses to delete the
        // current directory of a process.
        fs::current_path(m_working_directory);
        for (const auto& [name, value] : m_saved) {
            if (value) {
                argot_test::set_variable(name, *value);
            } else {
                argot_test::unset_variable(name);
            }
        }
        // With an error code, a failed removal does not throw, so leftovers in the temporary
        // directory do not fail the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // place: the scratch directory `name`, holding PROGRAM/FILE as a file.
    std::string place(const std::string& name) {
        // The names are written with forward slashes; make_preferred turns one such as
        // "home/.config" into the platform's form, so that it matches the paths the search
        // returns.
        const fs::path directory = m_root / fs::path(name).make_preferred() / program;
        fs::create_directories(directory);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a search can look for it.
        std::ofstream(directory / file_name) << "level = 1\n";
        // Returns the place without the program directory, because that is what the variables
        // hold; the search appends the program and file names itself.
        return text(m_root / fs::path(name).make_preferred());
    }

    // candidate: the path the search gives for the place `name`.
    std::string candidate(const std::string& name) const {
        // Creates nothing, so the file exists only if place() or the test has made it.
        return text(m_root / fs::path(name).make_preferred() / program / file_name);
    }

    // Test bodies are classes derived from the fixture and cannot reach its private members, so
    // they read the directory through this.
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
    fs::path m_working_directory;
    // The name and former value of each place variable; nullopt marks one that was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(ConfigPlaces, RefusesNamesThatAreNoSingleComponent) {
    // Each bad name is tried once as the program and once as the file, since both become
    // components of the path. The last one needs its explicit length 3: without it the string
    // would end at the null character and be the harmless "a".
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("/etc"), std::string("a\\b"), std::string("..\\x"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(po::config_file_candidates(bad, file_name), std::invalid_argument);
        EXPECT_THROW(po::config_file_candidates(program, bad), std::invalid_argument);
    }
    // Dots are refused only when they make up the whole name. "..a" and "a..b" would fail under a
    // check that merely searched for "..".
    for (const char* good : {".hidden", "..a", "a..b", "a.", "name with blanks"}) {
        SCOPED_TRACE(good);
        EXPECT_NO_THROW(po::config_file_candidates(program, good));
        EXPECT_NO_THROW(po::config_file_candidates(good, file_name));
    }
}

#if !defined(_WIN32)

TEST_F(ConfigPlaces, FollowsTheXdgRulesInOrderOfPrecedence) {
    // This also puts a file directly below HOME, which no row expects, so a search that forgot the
    // .config level would be noticed.
    const std::string home = place("home");
    place("home/.config");
    const std::string config_home = place("config_home");
    const std::string first = place("first");
    const std::string second = place("second");
    // An existing directory without a program directory in it, unlike a place that is missing
    // altogether.
    const std::string empty = text(root() / "empty");
    fs::create_directories(empty);

    struct case_t {
        const char* label;
        // A variable that a row does not name stays unset. Every row gives a value for those it
        // does name, which the dereference in the loop relies on.
        std::vector<std::pair<std::string, std::optional<std::string>>> variables;
        std::vector<std::string> expected;
    };
    // Relative entries name directories that do exist below the working directory, so taking one
    // by mistake adds a path instead of passing unseen. In the row of skipped entries the list
    // splits into "", first, "", "second", empty, second and "", of which two count. In the row of
    // duplicates, "first/", "first//" and "first" are one place, kept at the position of
    // XDG_CONFIG_HOME.
    const std::vector<case_t> cases = {
        {"all three places",
         {{"HOME", home},
          {"XDG_CONFIG_HOME", config_home},
          {"XDG_CONFIG_DIRS", first + ":" + second}},
         {candidate("config_home"), candidate("first"), candidate("second")}},
        {"the user's default under HOME",
         {{"HOME", home}, {"XDG_CONFIG_DIRS", first}},
         {candidate("home/.config"), candidate("first")}},
        {"an empty XDG_CONFIG_HOME is unset",
         {{"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_CONFIG_DIRS", first}},
         {candidate("home/.config"), candidate("first")}},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"HOME", home}, {"XDG_CONFIG_HOME", "config_home"}, {"XDG_CONFIG_DIRS", first}},
         {candidate("home/.config"), candidate("first")}},
        {"no HOME: no user place", {{"XDG_CONFIG_DIRS", first}}, {candidate("first")}},
        {"an empty HOME: no user place",
         {{"HOME", ""}, {"XDG_CONFIG_DIRS", first}},
         {candidate("first")}},
        {"a relative HOME: no user place",
         {{"HOME", "home"}, {"XDG_CONFIG_DIRS", first}},
         {candidate("first")}},
        {"XDG_CONFIG_HOME needs no HOME",
         {{"XDG_CONFIG_HOME", config_home}},
         {candidate("config_home")}},
        {"empty and relative entries of XDG_CONFIG_DIRS are skipped",
         {{"XDG_CONFIG_DIRS", ":" + first + "::second:" + empty + ":" + second + ":"}},
         {candidate("first"), candidate("second")}},
        {"a path given twice is listed at its first place",
         {{"XDG_CONFIG_HOME", first + "/"},
          {"XDG_CONFIG_DIRS", first + "//:" + second + ":" + first}},
         {candidate("first"), candidate("second")}},
        {"no file anywhere", {{"HOME", empty}, {"XDG_CONFIG_DIRS", empty}}, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the XDG_CONFIG_HOME of the first row would still be set in the second,
        // which expects the default under HOME.
        for (const std::string& name : place_variables) {
            argot_test::unset_variable(name);
        }
        for (const auto& [name, value] : c.variables) {
            argot_test::set_variable(name, *value);
        }
        EXPECT_EQ(po::config_file_candidates(program, file_name), c.expected);
    }
}

TEST_F(ConfigPlaces, TakesRegularFilesOnly) {
    const std::string first = place("first");
    const fs::path links = root() / "links" / program;
    fs::create_directories(links);
    fs::create_symlink(candidate("first"), links / file_name);
    const fs::path dangling = root() / "dangling" / program;
    fs::create_directories(dangling);
    // The target "nowhere" is not created, so the link exists but leads to no file.
    fs::create_symlink(root() / "nowhere", dangling / file_name);
    // Here the directory bears the file name itself, so a test for mere existence would accept it.
    const fs::path directory = root() / "directory" / program / file_name;
    fs::create_directories(directory);

    // The two unusable places come first in the search, which shows that it goes on past them to
    // the link and the plain file.
    argot_test::set_variable("XDG_CONFIG_HOME", text(root() / "directory"));
    argot_test::set_variable(
        "XDG_CONFIG_DIRS", text(root() / "dangling") + ":" + text(root() / "links") + ":" + first);
    // A link to a file is the file, under the name that the place gives it.
    EXPECT_EQ(po::config_file_candidates(program, file_name),
              (std::vector<std::string>{candidate("links"), candidate("first")}));
}

// real_entry: a program directory below `directory` of this machine and a file in it.
std::optional<std::pair<std::string, std::string>> real_entry(const fs::path& directory) {
    std::error_code ignored;
    for (const fs::directory_entry& program_directory : fs::directory_iterator(
             directory, fs::directory_options::skip_permission_denied, ignored)) {
        // An entry that is no directory, or cannot be read, gives an end iterator through the
        // error code, so the loop moves on to the next entry.
        for (const fs::directory_entry& file :
             fs::directory_iterator(program_directory.path(),
                                    fs::directory_options::skip_permission_denied, ignored)) {
            if (file.is_regular_file(ignored)) {
                // Only the two names are returned, ready to be passed as the program and the file;
                // the caller works out which directories hold them.
                return std::pair(program_directory.path().filename().string(),
                                 file.path().filename().string());
            }
        }
    }
    return std::nullopt;
}

TEST_F(ConfigPlaces, TheSystemPlacesAreEtcXdgAndEtcByDefault) {
    // The machine's own files, since a test cannot write below /etc.
    std::vector<std::pair<std::string, std::string>> entries;
    // Gives at most one entry for each directory; with two, both defaults are exercised even if
    // they share no program.
    for (const char* directory : {"/etc/xdg", "/etc"}) {
        if (const auto entry = real_entry(directory)) {
            entries.push_back(*entry);
        }
    }
    if (entries.empty()) {
        GTEST_SKIP() << "no configuration file below /etc/xdg or /etc";
    }
    for (const auto& [real_program, real_file] : entries) {
        SCOPED_TRACE(real_program + "/" + real_file);
        std::vector<std::string> expected;
        for (const std::string directory : {"/etc/xdg/", "/etc/"}) {
            // A program may have the same file in both directories, whichever one the entry came
            // from. Then both paths are expected, /etc/xdg first.
            if (fs::is_regular_file(directory + real_program + "/" + real_file)) {
                expected.push_back(directory + real_program + "/" + real_file);
            }
        }
        EXPECT_EQ(po::config_file_candidates(real_program, real_file), expected);
        // An empty XDG_CONFIG_DIRS is the default too.
        argot_test::set_variable("XDG_CONFIG_DIRS", "");
        EXPECT_EQ(po::config_file_candidates(real_program, real_file), expected);
        // The next entry's first check needs the variable unset again, not empty.
        argot_test::unset_variable("XDG_CONFIG_DIRS");
    }
}

#else

TEST_F(ConfigPlaces, LooksInAppDataThenProgramData) {
    const std::string appdata = place("appdata");
    const std::string programdata = place("programdata");
    const std::string empty = text(root() / "empty");
    fs::create_directories(empty);
    // Creates a directory under the name of the file, for the row in which a directory must not
    // count.
    fs::create_directories(root() / "directory" / program / file_name);

    struct case_t {
        const char* label;
        std::vector<std::pair<std::string, std::string>> variables;
        std::vector<std::string> expected;
    };
    // The expected paths come from candidate(), so a trailing separator in a variable must not
    // show up as a doubled one in the result. When both variables name one place, its path is
    // listed once.
    const std::vector<case_t> cases = {
        {"both places",
         {{"APPDATA", appdata}, {"PROGRAMDATA", programdata}},
         {candidate("appdata"), candidate("programdata")}},
        {"no APPDATA", {{"PROGRAMDATA", programdata}}, {candidate("programdata")}},
        {"a relative APPDATA is ignored",
         {{"APPDATA", "appdata"}, {"PROGRAMDATA", programdata}},
         {candidate("programdata")}},
        {"a trailing separator",
         {{"APPDATA", appdata + "\\"}, {"PROGRAMDATA", programdata + "/"}},
         {candidate("appdata"), candidate("programdata")}},
        {"the same place twice",
         {{"APPDATA", appdata}, {"PROGRAMDATA", appdata}},
         {candidate("appdata")}},
        {"a directory is no file",
         {{"APPDATA", text(root() / "directory")}, {"PROGRAMDATA", empty}},
         {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : place_variables) {
            argot_test::unset_variable(name);
        }
        for (const auto& [name, value] : c.variables) {
            argot_test::set_variable(name, value);
        }
        EXPECT_EQ(po::config_file_candidates(program, file_name), c.expected);
    }
}

#endif

}  // namespace
