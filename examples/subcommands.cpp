// subcommands: a small version-control tool declared as a tree of commands,
//     subcommands [-v] [-c FILE] remote add [--fetch] NAME URL
//     subcommands [-v] [-c FILE] remote remove|rm NAME
//     subcommands [-v] [-c FILE] commit|ci -m MESSAGE [--amend]
// The global options go anywhere on the line, and --help anywhere gives the help of the command
// it follows. A configuration file (--config) and variables SUBCOMMANDS_* may set any option of
// any command, as [commit] message = ... or SUBCOMMANDS_REMOTE_ADD_FETCH=yes; the command line
// wins. An argument @FILE stands for the arguments written in FILE.
#include <quill/argot.hpp>
#include <quill/argot/generate.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    // clang-format off
    // [readme:subcommands-declare]
    po::command tool("subcommands", "a small version-control tool");
    po::options_description global("Global options");
    global.add_options()
        ("help,h", "print the help of the command and exit")
        ("verbose,v", po::bool_switch(), "say which command runs")
        ("config,c", po::value<std::string>()->value_name("FILE"), "read settings from FILE");
    tool.global_options(global).require_command();

    po::command& remote = tool.add_command("remote", "manage the remotes").require_command();
    po::command& add = remote.add_command("add", "add a remote");
    add.options().add_options()
        ("fetch,f", po::bool_switch(), "fetch from it at once")
        ("name", po::value<std::string>()->required()->value_name("NAME"), "its name")
        ("url", po::value<std::string>()->required()->value_name("URL"), "where it is");
    add.positional().add("name", 1);
    add.positional().add("url", 1);
    po::command& remove = remote.add_command("remove", "remove a remote").alias("rm");
    remove.options().add_options()
        ("name", po::value<std::string>()->required()->value_name("NAME"), "its name");
    remove.positional().add("name", 1);

    po::command& commit = tool.add_command("commit", "record a commit").alias("ci");
    commit.options().add_options()
        ("message,m", po::value<std::string>()->required(), "the commit message")
        ("amend", po::bool_switch(), "replace the last commit instead of adding one");
    tool.add_command("dump", "print every setting and where it came from").hidden();
    // [/readme:subcommands-declare]
    // clang-format on

    // [readme:subcommands-run]
    po::variables_map vm;
    std::vector<std::string> names;
    std::string path = "subcommands";
    try {
        const po::parsed_commands parsed =
            po::command_line_parser(argc, argv).commands(tool).response_files('@').run_commands();
        names = parsed.names();
        for (const std::string& name : names) {
            path += ' ' + name;
        }
        po::store(parsed, vm);
        const po::options_description every_option = tool.all_options();
        if (vm.count("config") != 0) {
            po::store(po::parse_config_file(vm["config"].as<std::string>().c_str(), every_option),
                      vm);
        }
        po::store(po::parse_environment(every_option,
                                        po::environment_name_mapper(every_option, "SUBCOMMANDS_")),
                  vm);
        if (vm.count("help") != 0) {
            po::write_command_help(std::cout, tool, names);
            return 0;
        }
        po::notify(vm);
    } catch (const po::error& e) {
        if (const auto* unknown = dynamic_cast<const po::unknown_command*>(&e)) {
            path = unknown->path();
        }
        std::cerr << "subcommands: " << po::describe(e) << "\nTry '" << path << " --help'.\n";
        return po::exit_status(e);
    }
    // [/readme:subcommands-run]

    if (vm["verbose"].as<bool>()) {
        std::cout << "running " << path << "\n";
    }
    // [readme:subcommands-dispatch]
    const std::string& command = names.front();
    if (command == "commit") {
        std::cout << "committing with message '" << vm["commit.message"].as<std::string>() << "'"
                  << (vm["commit.amend"].as<bool>() ? " (amend)" : "") << "\n";
    } else if (command == "dump") {
        po::write_configuration_report(std::cout, vm, tool.all_options());
    } else if (names.back() == "add") {
        std::cout << "adding the remote " << vm["remote.add.name"].as<std::string>() << " at "
                  << vm["remote.add.url"].as<std::string>()
                  << (vm["remote.add.fetch"].as<bool>() ? ", fetching from it" : "") << "\n";
    } else {
        std::cout << "removing the remote " << vm["remote.remove.name"].as<std::string>() << "\n";
    }
    // [/readme:subcommands-dispatch]
    return 0;
}
