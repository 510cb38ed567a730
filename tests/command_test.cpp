// The command tree as declared: names, aliases, lookups and the keys of the whole tree.
#include <quill/argot.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace argot = quill::argot;

namespace {

// Keeps the order of the description, so the expected lists check the order of the options as well
// as their names.
std::vector<std::string> long_names(const argot::options_description& desc) {
    std::vector<std::string> names;
    for (const auto& option : desc.options()) {
        names.push_back(option->long_name());
    }
    return names;
}

}  // namespace

TEST(CommandTree, ChildrenAreFoundByNameOrAliasNeverByAbbreviation) {
    argot::command root("mygit");
    argot::command& remote = root.add_command("remote", "Manage remotes");
    remote.alias("rem");
    root.add_command("commit");
    // remote is still compared by address after another child was added, so adding children must
    // not move the existing ones.
    EXPECT_EQ(root.find_command("remote"), &remote);
    EXPECT_EQ(root.find_command("rem"), &remote);
    EXPECT_EQ(root.find_command("remo"), nullptr);
    // The search covers the children only; a command does not find itself.
    EXPECT_EQ(root.find_command("mygit"), nullptr);
    EXPECT_EQ(remote.parent(), &root);
    // The alias is a second name of remote and not a child of its own, so two commands are
    // counted.
    EXPECT_EQ(root.commands().size(), 2U);
    EXPECT_EQ(remote.summary(), "Manage remotes");
}

TEST(CommandTree, KeyPrefixesNameThePathBelowTheRoot) {
    argot::command root("mygit");
    argot::command& add = root.add_command("remote").add_command("add");
    // The root adds nothing to a prefix. Each command below it adds its name and a dot, ready to
    // be put before an option's name.
    EXPECT_EQ(root.key_prefix(), "");
    EXPECT_EQ(root.find_command("remote")->key_prefix(), "remote.");
    EXPECT_EQ(add.key_prefix(), "remote.add.");
}

TEST(CommandTree, RefusesNamesTheCommandLineCannotSelect) {
    argot::command root("mygit");
    root.add_command("remote").alias("r");
    // A leading dash would read as an option, and a dot would blur the keys, which join the names
    // of the path with dots. The last two are already taken by a sibling and by its alias.
    for (const char* name : {"", "-x", "a b", "a.b", "tab\there", "remote", "r"}) {
        EXPECT_THROW(root.add_command(name), std::invalid_argument) << name;
    }
    // An alias shares one set of names with the siblings, so it is checked against them as well.
    EXPECT_THROW(root.add_command("commit").alias("remote"), std::invalid_argument);
    EXPECT_THROW(argot::command("a.b"), std::invalid_argument);
}

TEST(CommandTree, AllOptionsKeysEveryLongNamedOptionOnce) {
    argot::command root("mygit");
    argot::options_description globals;
    globals.add_options()("verbose,v", "more output");
    root.global_options(globals);
    root.options().add_options()("config", argot::value<std::string>(), "file");
    argot::command& remote = root.add_command("remote");
    argot::command& add = remote.add_command("add");
    add.options().add_options()("fetch,f", "fetch now")(",q", "short only")(
        "name", argot::value<std::string>()->required(), "remote name");
    remote.add_command("secret").hidden().options().add_options()("token", "hidden");

    const argot::options_description all = root.all_options();
    // The root's own options come before the global ones, and the global ones are listed once,
    // without being repeated for each command. The short-only q has no long name and is left out,
    // while the hidden secret is included.
    EXPECT_EQ(long_names(all),
              (std::vector<std::string>{"config", "verbose", "remote.add.fetch", "remote.add.name",
                                        "remote.secret.token"}));
    // The flat description shares the semantic object with the command's own option, so both
    // follow the same declaration.
    EXPECT_EQ(all.find("remote.add.fetch", false).semantic(),
              add.options().find("fetch", false).semantic());
    EXPECT_EQ(all.find("remote.add.name", false).description(), "remote name");
}

TEST(CommandTree, AllOptionsRequiresNothingOfCommandsNotChosen) {
    argot::command root("mygit");
    root.add_command("commit").options().add_options()(
        "message,m", argot::value<std::string>()->required(), "text");
    argot::variables_map vm;
    const argot::options_description all = root.all_options();
    // An empty result tied to the description still makes the map aware of its options, so a
    // required message would be noticed by notify().
    argot::parsed_options none(&all);
    argot::store(none, vm);
    EXPECT_NO_THROW(argot::notify(vm));
}
