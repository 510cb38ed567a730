/*
 * Checks the rules that tie several options together: exclusive() allows at most one, one_of()
 * demands exactly one, and together() demands all or none. Values go into a variables_map source
 * by source through store(), where the earlier source decides an exclusive choice, and notify()
 * then checks the groups before it writes any variable. The helpers command_line() and config()
 * build the sources, and run() turns the resulting error into strings that tables can compare.
 * Later tests follow the same groups through nested descriptions, copies, command trees, generated
 * texts and hidden options.
 */
#include <quill/argot/command.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace po = quill::argot;

namespace {

// Puts the program name at index 0, so the first word is argument 1 in the messages. The array
// holds pointers into words, which therefore has to live until the parse returns; a braced list in
// the call does.
po::parsed_options command_line(const std::vector<std::string>& words,
                                const po::options_description& desc) {
    std::vector<const char*> argv{"tar"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    return po::parse_command_line(static_cast<int>(argv.size()), argv.data(), desc);
}

// Lines are counted from 1 within this text, section headers included, and the expected messages
// depend on that.
po::parsed_options config(const std::string& text, const po::options_description& desc) {
    std::istringstream in(text);
    return po::parse_config_file(in, desc);
}

// What a store and notify of several sources ended in: the error's type and describe() of it,
// or "" for none.
struct outcome {
    std::string error;
    std::string text;
};

// Returns two empty strings when sources runs through. Only po::error is caught, so any other
// exception escapes and fails the test that called this.
outcome run(const std::function<void()>& sources) {
    try {
        sources();
    } catch (const po::error& e) {
        // The reference is to the base class, but typeid gives the type actually thrown. A type
        // outside the three known ones comes back under its implementation name, so it fails the
        // comparison instead of passing as "no error".
        const std::type_info& type = typeid(e);
        const std::string name = type == typeid(po::option_conflict)    ? "option_conflict"
                                 : type == typeid(po::missing_one_of)   ? "missing_one_of"
                                 : type == typeid(po::missing_together) ? "missing_together"
                                                                        : type.name();
        return {name, po::describe(e)};
    }
    return {};
}

// The three modes of an archiver: one of them must be given. The level is a bystander whose
// variable shows whether notify() wrote anything.
struct archiver {
    po::options_description desc;
    // The constructor gives the addresses of level and user to the description, and notify()
    // writes through them. That is why even the const store() can change them, and why an archiver
    // is built in place: the description in a copy would still point at the first object's
    // members.
    int level = 0;
    std::string user;

    archiver() {
        desc.add_options()("create,c", "create an archive")("extract,x", "extract files")(
            "list,t", "list the contents")("level", po::value<int>(&level), "compression level")(
            "user", po::value<std::string>(&user), "the user")(
            "password", po::value<std::string>(), "the password")("host", po::value<std::string>(),
                                                                  "the host");
        // The groups come after the options because a group may only name keys that are already
        // declared; see RefusedDeclarations.
        desc.one_of({"create", "extract", "list"});
        desc.together({"user", "password", "host"});
    }

    // store: the command line, then the file, then notify().
    void store(const std::vector<std::string>& words, const std::string& file,
               po::variables_map& vm) const {
        // The order sets the precedence: with "-c" here and "extract=yes" in the file, create
        // stays and extract is left out. Swapping the two stores would let the file choose the
        // mode.
        po::store(command_line(words, desc), vm);
        po::store(config(file, desc), vm);
        po::notify(vm);
    }
};

TEST(OptionGroups, SourcesAndPrecedence) {
    // A conflict puts the place on the member that stands later in the group's list, not the one
    // typed later: "-tc" reports '-t' against '--create' because create is listed first. A broken
    // together() group is reported on its first member present, again in list order: with
    // "--password=p" and "user=ann" in the file it is '--user' that lacks '--host'. Members from
    // different sources add up there, so "--user=ann" on the command line is completed by password
    // and host from the file.
    const struct {
        std::vector<std::string> words;
        std::string file;
        std::string error;
        std::string text;
        // The modes in the map afterwards, when there was no error.
        std::vector<std::string> modes;
    } cases[] = {
        {{"-c"}, "", "", "", {"create"}},
        {{"-x"}, "extract=yes\n", "", "", {"extract"}},
        // The command line decides the group; what the file says of the others is left out.
        {{"-c"}, "extract=yes\nlist=yes\n", "", "", {"create"}},
        {{}, "list=yes\n", "", "", {"list"}},
        {{"-c", "-x"},
         "",
         "option_conflict",
         "the option '-x' on the command line at argument 2 cannot be used together with "
         "'--create'",
         {}},
        {{"-tc"},
         "",
         "option_conflict",
         "the option '-t' on the command line at argument 1 cannot be used together with "
         "'--create'",
         {}},
        {{},
         "extract=yes\nlist=yes\n",
         "option_conflict",
         "the options '--extract' and '--list' cannot be used together in the configuration at "
         "line 2",
         {}},
        {{},
         "",
         "missing_one_of",
         "one of the options '--create', '--extract', '--list' is required",
         {}},
        {{"--level=3"},
         "",
         "missing_one_of",
         "one of the options '--create', '--extract', '--list' is required",
         {}},
        // Two sources make the group complete.
        {{"-c", "--user=ann"}, "password=secret\nhost=h\n", "", "", {"create"}},
        {{"-c", "--user=ann"},
         "",
         "missing_together",
         "the option '--user' on the command line at argument 2 needs '--password' and '--host'",
         {}},
        {{"-c"},
         "host=h\n",
         "missing_together",
         "the option '--host' in the configuration at line 1 needs '--user' and '--password'",
         {}},
        {{"-c", "--password=p"},
         "user=ann\n",
         "missing_together",
         "the option '--user' in the configuration at line 1 needs '--host'",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words) + " / " + c.file);
        // A new archiver and map for each case, so that level starts at 0 and no stored value
        // carries over.
        archiver tar;
        po::variables_map vm;
        // The level line is appended after the case's own text so that it does not shift the line
        // numbers in the expected messages. A file text that is not empty must therefore end in a
        // newline.
        const outcome result = run([&] { tar.store(c.words, c.file + "level=7\n", vm); });
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.text, c.text);
        if (c.error.empty()) {
            std::vector<std::string> modes;
            for (const char* mode : {"create", "extract", "list"}) {
                // Reads the map rather than the error, because a mode that gives way to an earlier
                // source raises nothing; it is just absent here.
                if (vm.count(mode) != 0) {
                    modes.push_back(mode);
                }
            }
            EXPECT_EQ(modes, c.modes);
            EXPECT_EQ(tar.level, 7);
        } else {
            // The groups are checked before anything is written.
            EXPECT_EQ(tar.level, 0);
        }
    }
}

TEST(OptionGroups, ExclusiveCountsNeitherDefaultsNorLaterSources) {
    po::options_description desc;
    desc.add_options()("fast", po::value<int>()->default_value(1), "fast")(
        "best", po::value<int>()->default_value(9), "best")("other", po::value<int>(), "other");
    desc.exclusive({"fast", "best"});
    {
        // Both options have a value in this map, 1 and 9, but only as defaults, and a default does
        // not count as given.
        po::variables_map vm;
        po::store(command_line({}, desc), vm);
        EXPECT_NO_THROW(po::notify(vm));
    }
    {
        // The file's best gives way to the command line's fast, and best keeps its default.
        po::variables_map vm;
        po::store(command_line({"--fast=2"}, desc), vm);
        // Only the member of the decided group is dropped from the file; "other" is read as usual.
        po::store(config("best=5\nother=4\n", desc), vm);
        EXPECT_NO_THROW(po::notify(vm));
        EXPECT_EQ(vm["fast"].as<int>(), 2);
        EXPECT_TRUE(vm["best"].defaulted());
        EXPECT_EQ(vm["best"].as<int>(), 9);
        EXPECT_EQ(vm["other"].as<int>(), 4);
    }
    {
        // A third source is left out as well, and a second source may repeat the first's.
        po::variables_map vm;
        po::store(config("best=5\n", desc), vm);
        // best=6 does not replace the 5 already stored, and fast=3 loses because best has decided
        // the group. Neither does fast=4 in the third source get in, so fast ends at its default
        // of 1.
        po::store(config("best=6\nfast=3\n", desc), vm);
        po::store(config("fast=4\n", desc), vm);
        EXPECT_NO_THROW(po::notify(vm));
        EXPECT_EQ(vm["best"].as<int>(), 5);
        EXPECT_EQ(vm["fast"].as<int>(), 1);
    }
}

TEST(OptionGroups, KeysAndTextsOfTheErrors) {
    // The messages here come from what(), which names the options but not the place, unlike the
    // describe() texts in the other tests.
    const struct {
        std::vector<std::string> keys;
        std::vector<std::string> words;
        std::string error;
        std::string what;
    } cases[] = {
        {{"a", "b"}, {"--a=1"}, "missing_together", "the option '--a' needs '--b'"},
        {{"a", "b", "c"}, {"--b=1"}, "missing_together", "the option '--b' needs '--a' and '--c'"},
        {{"a", "b", "c", "d"},
         {"--a=1"},
         "missing_together",
         "the option '--a' needs '--b', '--c' and '--d'"},
        {{"-x", "a", "d"}, {"--d=1"}, "missing_together", "the option '--d' needs '-x' and '--a'"},
        {{"-x", "-y"}, {}, "missing_one_of", "one of the options '-x', '-y' is required"},
        {{"d", "-x", "b"},
         {"--b=1", "-x"},
         "option_conflict",
         "the options '-x' and '--b' cannot be used together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // ",x" and ",y" declare options with a short name only, whose keys include the dash:
        // groups must call them "-x" and "-y".
        po::options_description desc;
        desc.add_options()("a", po::value<int>(), "")("b", po::value<int>(), "")(
            "c", po::value<int>(), "")("d", po::value<int>(), "")(",x", "")(",y", "");
        // The expected error also picks the declaration. Both missing_one_of and option_conflict
        // come from one_of(), the first with no member given and the second with two.
        if (c.error == "missing_together") {
            desc.together(c.keys);
        } else {
            desc.one_of(c.keys);
        }
        po::variables_map vm;
        po::store(command_line(c.words, desc), vm);
        // Uses its own handlers instead of run(), because key() and keys() exist on the concrete
        // error types and would be lost in the strings. Each handler checks the expected name too,
        // so an error of the wrong kind fails.
        try {
            po::notify(vm);
            ADD_FAILURE() << "no error";
        } catch (const po::missing_together& e) {
            EXPECT_EQ(c.error, "missing_together");
            EXPECT_EQ(e.what(), c.what);
            // The key comes without dashes: "--b=1" gives "b". This works only because each name
            // in those cases is one letter long.
            EXPECT_EQ(e.key(), c.words.front().substr(2, 1));
        } catch (const po::missing_one_of& e) {
            EXPECT_EQ(c.error, "missing_one_of");
            EXPECT_EQ(e.what(), c.what);
            EXPECT_EQ(e.keys(), c.keys);
        } catch (const po::option_conflict& e) {
            EXPECT_EQ(c.error, "option_conflict");
            EXPECT_EQ(e.what(), c.what);
        }
    }
}

TEST(OptionGroups, DescribedInEachLanguageWithExitStatus) {
    archiver tar;
    // Returns the error itself, since the test needs both its text and its exit status. The
    // exception_ptr keeps the object alive after the handler ends, and it is null when nothing was
    // thrown. One archiver serves all cases because each is expected to fail before a variable is
    // written.
    const auto error_of = [&tar](const std::vector<std::string>& words, const std::string& file) {
        po::variables_map vm;
        try {
            tar.store(words, file, vm);
        } catch (const po::error&) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    // The status follows the place of the error: 78 for one in the configuration, 64 for one on
    // the command line and for a missing mode, which has no place. In the third case "--host" is
    // argument 2 and its value "h" argument 3, so "--password=p" is argument 4; password is
    // reported because it is listed before host.
    const struct {
        std::vector<std::string> words;
        std::string file;
        std::string german;
        int status;
    } cases[] = {
        {{}, "", "eine der Optionen '--create', '--extract', '--list' ist erforderlich", 64},
        {{"-x"},
         "user=u\n",
         "die Option '--user' in der Konfiguration in Zeile 1 setzt '--password' und '--host' "
         "voraus",
         78},
        {{"-x", "--host", "h", "--password=p"},
         "",
         "die Option '--password' in der Befehlszeile bei Argument 4 setzt '--user' voraus",
         64},
        {{"-x", "-c"},
         "",
         "die Option '-x' in der Befehlszeile bei Argument 1 kann nicht zusammen mit "
         "'--create' verwendet werden",
         64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.german);
        const std::exception_ptr failure = error_of(c.words, c.file);
        // Must stop the test, not just record a failure, because rethrowing a null exception_ptr
        // is undefined.
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            EXPECT_EQ(po::describe(e, po::message_templates::german()), c.german);
            EXPECT_EQ(po::exit_status(e), c.status);
        }
    }
}

TEST(OptionGroups, RefusedDeclarations) {
    const struct {
        std::vector<std::string> keys;
        std::string what;
    } cases[] = {
        {{"a", "nothing"},
         "the option group names 'nothing', which no declared option has as its key"},
        {{"a", "plugin.x"},
         "the option group names 'plugin.x', which no declared option has as its key"},
        {{"a", "plugin.*"},
         "the option group names 'plugin.*', which no declared option has as its key"},
        {{"a", "x"}, "the option group names 'x', which no declared option has as its key"},
        {{"a", "b", "a"}, "the option group names 'a' twice"},
        {{"a"}, "an option group needs at least two options"},
        {{}, "an option group needs at least two options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three kinds of group share the same checks, so each list of keys is tried with all
        // of them.
        for (const auto& declare : std::vector<std::function<void(po::options_description&)>>{
                 [&c](po::options_description& d) { d.exclusive(c.keys); },
                 [&c](po::options_description& d) { d.one_of(c.keys); },
                 [&c](po::options_description& d) { d.together(c.keys); }}) {
            // Starts afresh for each declaration, so that no attempt depends on an earlier one.
            po::options_description desc;
            // These declarations give each refusal its cause. The short-only option has the key
            // "-x", so "x" is unknown. "plugin.*" accepts names by pattern, but neither a name it
            // would match nor the pattern itself can join a group.
            desc.add_options()("a", "")("b", "")(",x", "")("plugin.*", po::value<int>(), "");
            EXPECT_THROW_WHAT(declare(desc), std::invalid_argument, c.what);
        }
    }
}

TEST(OptionGroups, HoldInNestedGroupsAndCopies) {
    po::options_description modes("Modes");
    modes.add_options()("create,c", "")("extract,x", "");
    modes.one_of({"create", "extract"});
    po::options_description other("Other");
    other.add_options()("verbose,v", "");
    // The group over the modes now lies two levels down, in modes within other within outer. It
    // has to be found from the top for the checks below to fail as expected.
    other.add(modes);
    po::options_description outer;
    outer.add(other);
    // A group over options of two nested groups, declared on the outer description.
    outer.exclusive({"verbose", "extract"});
    // Copied after all groups are declared, so both the copy and the assigned description have to
    // carry the nested one_of() and the outer exclusive().
    const po::options_description copy = outer;
    po::options_description assigned;
    assigned = outer;
    for (const po::options_description* desc :
         std::vector<const po::options_description*>{&outer, &copy, &assigned}) {
        // With nothing given, the one_of() declared on the innermost description must still demand
        // a mode.
        EXPECT_EQ(run([desc] {
                      po::variables_map vm;
                      po::store(command_line({}, *desc), vm);
                      po::notify(vm);
                  }).error,
                  "missing_one_of");
        // "-vx" satisfies the one_of() with extract and breaks only the outer group. Both letters
        // share one word, so the place is argument 1.
        EXPECT_EQ(run([desc] {
                      po::variables_map vm;
                      po::store(command_line({"-vx"}, *desc), vm);
                      po::notify(vm);
                  }).text,
                  "the option '-x' on the command line at argument 1 cannot be used together "
                  "with '--verbose'");
        // The counterpart: create satisfies the nested group and is not in the outer one, so "-vc"
        // passes. It shows that the failure above comes from the pair, not from verbose itself.
        EXPECT_EQ(run([desc] {
                      po::variables_map vm;
                      po::store(command_line({"-vc"}, *desc), vm);
                      po::notify(vm);
                  }).error,
                  "");
    }
}

TEST(OptionGroups, KeyedUnderTheCommandInTheWholeTree) {
    po::command tool("tool");
    po::command& archive = tool.add_command("archive");
    // Declared under plain keys here. In the description of the whole tree they become
    // "archive.create" and so on, and the groups have to follow the renaming.
    archive.options().add_options()("create,c", "")("extract,x", "")("user", po::value<int>(), "")(
        "password", po::value<int>(), "");
    archive.options().one_of({"create", "extract"});
    archive.options().together({"user", "password"});
    tool.options().add_options()("quiet", "")("loud", "");
    tool.options().exclusive({"quiet", "loud"});
    // Taken only after the options and groups of both commands are declared. In this description
    // one_of() and together() keep no demand: user without password passes, and so does an empty
    // file. The ban on two modes at once remains.
    const po::options_description all = tool.all_options();
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        // The tree's description requires nothing: the command may not be chosen.
        {"", ""},
        {"[archive]\nuser=1\n", ""},
        {"[archive]\ncreate=yes\nextract=yes\n",
         "the options '--archive.create' and '--archive.extract' cannot be used together in the "
         "configuration at line 3"},
        {"quiet=yes\nloud=yes\n",
         "the options '--quiet' and '--loud' cannot be used together in the configuration at "
         "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run([&] {
                      po::variables_map vm;
                      po::store(config(c.file, all), vm);
                      po::notify(vm);
                  }).text,
                  c.text);
    }
    // The root's options keep their keys, so a command line stored against them decides for
    // the file.
    po::variables_map vm;
    // The two stores use different descriptions but one map. This works because "loud" has the
    // same key in both; an option of archive would be "create" in one and "archive.create" in the
    // other.
    po::store(command_line({"--loud"}, tool.options()), vm);
    po::store(config("quiet=yes\n", all), vm);
    EXPECT_NO_THROW(po::notify(vm));
    // quiet was left out when the file was stored, which is also why notify() found no conflict.
    EXPECT_EQ(vm.count("quiet"), 0U);
}

// tar's nine modes: one one_of() instead of a check of every pair and a check of none.
TEST(OptionGroups, TarModesAreOneGroup) {
    const std::vector<std::string> modes{"catenate", "create",  "diff",   "append",    "list",
                                         "update",   "extract", "delete", "test-label"};
    po::options_description desc;
    for (const std::string& mode : modes) {
        desc.add_options()(mode.c_str(), "");
    }
    desc.one_of(modes);
    std::string all;
    for (const std::string& mode : modes) {
        // Builds the list in the order of the declaration, as the message has it: '--catenate',
        // '--create' and so on, with a comma before every name but the first.
        all += (all.empty() ? "'--" : ", '--") + mode + "'";
    }
    std::size_t pairs = 0;
    for (std::size_t first = 0; first < modes.size(); ++first) {
        po::variables_map alone;
        po::store(command_line({"--" + modes[first]}, desc), alone);
        EXPECT_NO_THROW(po::notify(alone));
        for (std::size_t second = first + 1; second < modes.size(); ++second) {
            ++pairs;
            // Each pair needs an empty map. In a map that already held a mode from an earlier
            // store, the new modes would be left out silently and the conflict would not show.
            po::variables_map vm;
            // The later mode is given first on purpose: the message still names the earlier one
            // first, so its order comes from the group and not from the command line.
            po::store(command_line({"--" + modes[second], "--" + modes[first]}, desc), vm);
            EXPECT_THROW_WHAT(po::notify(vm), po::option_conflict,
                              "the options '--" + modes[first] + "' and '--" + modes[second] +
                                  "' cannot be used together");
        }
    }
    // Nine modes make 9 * 8 / 2 = 36 pairs, which proves that the loops visited each pair once.
    EXPECT_EQ(pairs, 36U);
    po::variables_map none;
    po::store(command_line({}, desc), none);
    EXPECT_THROW_WHAT(po::notify(none), po::missing_one_of,
                      "one of the options " + all + " is required");
}

// An archiver's declarations: its modes one of four, its compressions exclusive, a user and a
// password together, and a hidden group of debugging options, one of which is also in a
// group with a visible option.
struct documented {
    po::options_description desc;

    documented() {
        po::options_description modes("Modes");
        modes.add_options()("create,c", "create an archive")("extract,x", "extract files")(
            "list,t", "list the contents")("delete", "delete from the archive");
        modes.one_of({"create", "extract", "list", "delete"});
        po::options_description compression("Compression");
        compression.add_options()("gzip,z", "filter through gzip")("bzip2,j",
                                                                   "filter through bzip2");
        compression.exclusive({"gzip", "bzip2"});
        po::options_description debugging("Debugging");
        debugging.add_options()("trace-internals", po::value<int>(), "trace the internals")(
            "dump-state", "dump the state");
        // Has to come before the description is added below, because add() takes a copy and a
        // later hidden() would not reach it.
        debugging.hidden();
        desc.add_options()("user", po::value<std::string>(), "user name")(
            "password", po::value<std::string>(), "password");
        desc.together({"user", "password"});
        desc.add(modes).add(compression).add(debugging);
        // Comes after the add() calls since "dump-state" is a key of desc only once the debugging
        // group is in it. It joins a visible and a hidden option, so a generator that writes about
        // this group could give the hidden name away.
        desc.exclusive({"user", "dump-state"});
    }
};

// Collects what a writer puts on a stream, so that generators with different parameters fit one
// table as plain strings.
std::string generated(const std::function<void(std::ostream&)>& write) {
    std::ostringstream out;
    write(out);
    return out.str();
}

TEST(OptionGroups, GeneratorsShowTheGroupsAndNothingHidden) {
    const documented tar;
    const po::options_description& desc = tar.desc;
    po::man_page page;
    page.name = "tar";
    page.date = "2026-12-01";
    // Gives each option a variable name in the page; the table looks for "TAR_USER", made from
    // this prefix and "user".
    page.environment_prefix = "TAR_";
    // All texts are generated while the table is built, and only fragments are compared, so
    // unrelated parts of the output may change. Usage lines put a required choice in braces and an
    // optional one in brackets, with the short name where there is one: delete has none and
    // appears as "--delete". The completions go further and withdraw the other members, under both
    // names, once one is given: after "-z" bash no longer offers "--bzip2" or "-j".
    const struct {
        const char* generator;
        std::string text;
        // What the text must hold, and the groups in its words.
        std::vector<std::string> held;
    } cases[] = {
        {"usage",
         generated([&](std::ostream& os) { po::write_usage(os, "tar", desc); }),
         {"Usage: tar [options] {-c|-x|-t|--delete} [-z|-j]\n"}},
        {"usage, gnu",
         generated([&](std::ostream& os) {
             po::write_usage(os, "tar", desc, nullptr, po::help_style::gnu());
         }),
         {"Usage: tar [options] {-c|-x|-t|--delete} [-z|-j]\n"}},
        {"help", generated([&](std::ostream& os) { os << desc; }), {"Modes:", "--bzip2"}},
        {"man page",
         generated([&](std::ostream& os) { po::write_man_page(os, page, desc); }),
         {"{\\fB\\-c\\fR|\\fB\\-x\\fR|\\fB\\-t\\fR|\\fB\\-\\-delete\\fR}",
          ".PP\nAll or none of \\fB\\-\\-user\\fR, \\fB\\-\\-password\\fR must be given.\n",
          ".PP\nExactly one of \\fB\\-\\-create\\fR, \\fB\\-\\-extract\\fR, "
          "\\fB\\-\\-list\\fR, \\fB\\-\\-delete\\fR must be given.\n",
          ".PP\nAt most one of \\fB\\-\\-gzip\\fR, \\fB\\-\\-bzip2\\fR may be given.\n.SS "
          "\"Modes\"\n",
          "TAR_USER"}},
        {"markdown",
         generated([&](std::ostream& os) { po::write_markdown(os, "tar", desc); }),
         {"tar [options] {-c|-x|-t|--delete} [-z|-j]",
          "\nAll or none of `--user`, `--password` must be given.\n",
          "\nExactly one of `--create`, `--extract`, `--list`, `--delete` must be given.\n",
          "\nAt most one of `--gzip`, `--bzip2` may be given.\n\n**Modes**\n"}},
        {"bash",
         generated(
             [&](std::ostream& os) { po::write_completion(os, po::shell::bash, "tar", desc); }),
         {"'--create'|'-c') gone+=('--extract' '-x' '--list' '-t' '--delete') ;;",
          "'--delete') gone+=('--create' '-c' '--extract' '-x' '--list' '-t') ;;",
          "'--gzip'|'-z') gone+=('--bzip2' '-j') ;;"}},
        {"zsh",
         generated(
             [&](std::ostream& os) { po::write_completion(os, po::shell::zsh, "tar", desc); }),
         {"'(--extract -x --list -t --delete)-c[create an archive]'",
          "'(--extract -x --list -t --delete)--create[create an archive]'",
          "'(--bzip2 -j)--gzip[filter through gzip]'"}},
        {"fish",
         generated(
             [&](std::ostream& os) { po::write_completion(os, po::shell::fish, "tar", desc); }),
         {"complete -c tar -s 'c' -l 'create' -n 'not __fish_seen_argument -l \\'extract\\' -s "
          "\\'x\\' -l \\'list\\' -s \\'t\\' -l \\'delete\\'' -d 'create an archive'\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.generator) + ":\n" + c.text);
        for (const std::string& held : c.held) {
            EXPECT_NE(c.text.find(held), std::string::npos) << held;
        }
        // "trace" covers both the option's name and its description. The caption is searched for
        // as well, since a heading without options would also betray the hidden group.
        for (const char* hidden : {"trace", "dump-state", "Debugging", "dump the state"}) {
            EXPECT_EQ(c.text.find(hidden), std::string::npos) << hidden;
        }
    }
}

TEST(OptionGroups, HiddenOptionsParseAndTheDumpWritesTheirValues) {
    const documented tar;
    po::variables_map vm;
    // "-c" is there to satisfy the one_of() over the modes; "--dump-state" alone does not break
    // its group, because user is absent.
    po::store(command_line({"-c", "--trace-internals=3", "--dump-state"}, tar.desc), vm);
    EXPECT_NO_THROW(po::notify(vm));
    EXPECT_EQ(vm["trace-internals"].as<int>(), 3);
    const std::string dump =
        generated([&](std::ostream& os) { po::write_config_file(os, vm, tar.desc); });
    // A visible option brings its description into the dump as a comment. The hidden ones keep
    // their lines but must not bring theirs, which the two searches for npos check. The leading
    // newline in the patterns ties a match to the start of a line.
    EXPECT_NE(dump.find("# create an archive\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n# dump-state: not written"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\ntrace-internals = 3\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("trace the internals"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("dump the state"), std::string::npos) << dump;
    // A hidden option is still one of its group.
    po::variables_map both;
    // The mode and the password are given so that the other groups hold and only the pair of user
    // and dump-state can fail. Hiding affects what is shown, not what is checked, so the message
    // names the hidden option.
    po::store(command_line({"-c", "--user=u", "--password=p", "--dump-state"}, tar.desc), both);
    EXPECT_THROW_WHAT(po::notify(both), po::option_conflict,
                      "the options '--user' and '--dump-state' cannot be used together");
}

TEST(OptionGroups, HiddenHoldsInTheOuterDescriptionAndItsCopies) {
    po::options_description inner("Inner");
    inner.add_options()("secret", "a secret");
    po::options_description hidden_outer("Hidden outer");
    hidden_outer.add_options()("internal", "internal");
    hidden_outer.add(inner);
    // Hides everything the description holds, including the nested "Inner", which was never hidden
    // itself. It is called before top takes its copy.
    hidden_outer.hidden();
    po::options_description top;
    top.add_options()("shown", "shown");
    top.add(hidden_outer);
    // Hiding afterwards does not reach the copy that top holds.
    po::options_description later("Later");
    later.add_options()("later", "later");
    top.add(later);
    later.hidden();
    const po::options_description copy = top;
    for (const po::options_description* desc :
         std::vector<const po::options_description*>{&top, &copy}) {
        const std::string help = generated([desc](std::ostream& os) { os << *desc; });
        EXPECT_NE(help.find("--shown"), std::string::npos) << help;
        EXPECT_NE(help.find("--later"), std::string::npos) << help;
        // Captions are in the list too, so neither section may leave a heading behind.
        for (const char* hidden : {"secret", "internal", "Inner", "Hidden outer"}) {
            EXPECT_EQ(help.find(hidden), std::string::npos) << hidden << " in\n" << help;
        }
        po::variables_map vm;
        po::store(command_line({"--secret", "--internal"}, *desc), vm);
        // Hidden options are still parsed: one count for each name gives 2, in the original and in
        // the copy.
        EXPECT_EQ(vm.count("secret") + vm.count("internal"), 2U);
    }
    // Hidden by the command that holds it, and in the tree's description.
    po::command tool("tool");
    // Adds the hidden description to a command, so its keys become "run.secret" and "run.internal"
    // in the tree's description.
    tool.add_command("run").options().add(hidden_outer);
    const po::options_description all = tool.all_options();
    po::variables_map vm;
    po::store(config("[run]\nsecret=1\n", all), vm);
    const std::string dump =
        generated([&](std::ostream& os) { po::write_config_file(os, vm, all); });
    // Compares the whole dump. The value returns under its section without a description above it,
    // and "internal", which was never given, leaves no line that would reveal it.
    EXPECT_EQ(dump, "[run]\nsecret = 1\n");
}

}  // namespace
