// The command tree of "mygit", a version-control-like tool, shared by the tests of the texts
// generated from a tree: global options at the root and below it, a child with children of its
// own, required and optional positions, a required command, an alias, a hidden command and a
// hidden child.
#ifndef ARGOT_TESTS_MYGIT_TREE_HPP
#define ARGOT_TESTS_MYGIT_TREE_HPP

#include <quill/argot/command.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/value_semantic.hpp>

#include <string>

namespace argot_test {

struct mygit_tree {
    quill::argot::command root{"mygit", "track changes to files"};

    mygit_tree() {
        namespace po = quill::argot;
        root.description(
            "mygit records snapshots of a directory tree and exchanges them with remotes.");
        po::options_description globals;
        // clang-format off
        globals.add_options()
            ("verbose,v", "say more")
            ("config", po::value<std::string>()->value_name("FILE"),
             "read settings from FILE");
        root.options().add_options()
            ("version", "print the version and exit");
        root.global_options(globals);

        po::command& remote = root.add_command("remote", "manage the remotes");
        remote.require_command();
        po::options_description connection("Connection");
        connection.add_options()
            ("timeout", po::value<int>()->default_value(30)->value_name("SECONDS"),
             "seconds to wait for a remote");
        remote.global_options(connection);

        po::command& add = remote.add_command("add", "add a remote");
        add.description("Adds the remote NAME at URL.\nWith --fetch, fetches from it at once.");
        add.options().add_options()
            ("fetch,f", "fetch from the remote after adding it")
            ("name", po::value<std::string>()->required(), "the remote's name")
            ("url", po::value<std::string>()->required(), "where the remote is");
        add.positional().add("name", 1);
        add.positional().add("url", 1);

        po::command& remove = remote.add_command("remove", "remove a remote");
        remove.alias("rm");
        remove.options().add_options()
            ("name", po::value<std::string>()->required(), "the remote's name");
        remove.positional().add("name", 1);
        remote.add_command("prune-all", "remove every remote").hidden();

        po::command& commit = root.add_command("commit", "record a snapshot");
        commit.alias("ci");
        commit.options().add_options()
            ("message,m", po::value<std::string>()->value_name("TEXT"), "the snapshot's message")
            ("all,a", "take every changed file");
        commit.positional().add("file", -1);
        commit.options().add_options()
            ("file", po::value<std::vector<std::string>>(), "a file to take");

        root.add_command("debug-dump", "dump the internal state").hidden()
            .options().add_options()("raw", "unformatted");
        // clang-format on
    }
};

}  // namespace argot_test

#endif
