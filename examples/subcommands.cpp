// subcommands: the front end of a small version-control tool,
//     subcommands [global options] COMMAND [arguments]
// The global options come before the command. The first bare word is the command: it and every
// argument after it are left unparsed and handed on, as typed, to the command, which parses
// them against options of its own. A configuration file (--config) names the author, the
// default remote and aliases; an argument @FILE stands for the arguments written in FILE.
//
//     subcommands --verbose commit -m "fix the build" --amend
//     subcommands --config data/subcommands.cfg push --force
//     subcommands help push
#include <quill/argot.hpp>

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// What the configuration file may set.
struct settings {
    std::string author;
    std::string remote;
};

// usage_status: the exit status of a command line that the tool itself refuses, as
// po::exit_status gives it for the command lines that argot refuses (EX_USAGE).
constexpr int usage_status = 64;

// fail: reports a failure with a hint where to read more, and gives back `status`.
int fail(const std::string& who, const std::string& text, const std::string& hint, int status) {
    std::cerr << who << ": " << text << "\nTry '" << hint << "'.\n";
    return status;
}

void print_help(const po::options_description& global) {
    std::cout << "Usage: subcommands [global options] COMMAND [arguments]\n\n"
                 "Commands:\n"
                 "  commit -m MESSAGE [--amend]  record a commit\n"
                 "  push [--force] [REMOTE]      send the commits to a remote\n"
                 "  help COMMAND                 describe a command\n\n"
                 "The --config file may set user.name, push.remote and alias.NAME = COMMAND ...\n"
                 "An argument @FILE stands for the arguments written in FILE.\n\n"
              << global;
}

int commit(const std::vector<std::string>& arguments, const settings& s) {
    std::string message;
    bool amend = false;
    // clang-format off
    // [readme:subcommands-commit]
    po::options_description options("Options of commit");
    options.add_options()
        ("help,h", "print this help text and exit")
        ("message,m", po::value<std::string>(&message), "the commit message; required")
        ("amend", po::bool_switch(&amend), "replace the last commit instead of adding one");
    po::positional_options_description no_positionals;  // refuse stray bare words

    po::variables_map vm;
    po::store(po::command_line_parser(arguments).options(options).positional(no_positionals).run(),
              vm);
    po::notify(vm);
    // [/readme:subcommands-commit]
    // clang-format on
    if (vm.count("help") != 0) {
        std::cout << "Usage: subcommands commit -m MESSAGE [--amend]\n\n" << options;
        return 0;
    }
    if (vm.count("message") == 0) {
        throw po::error("a message is required: -m MESSAGE");
    }
    std::cout << "committing" << (s.author.empty() ? "" : " as " + s.author) << " with message '"
              << message << "'" << (amend ? " (amend)" : "") << "\n";
    return 0;
}

int push(const std::vector<std::string>& arguments, const settings& s) {
    bool force = false;
    // clang-format off
    po::options_description options("Options of push");
    options.add_options()
        ("help,h", "print this help text and exit")
        ("force,f", po::bool_switch(&force), "replace what the remote has with these commits");
    po::options_description all;
    all.add(options).add_options()
        ("remote", po::value<std::string>(), "where to push");
    // clang-format on
    po::positional_options_description positional;
    positional.add("remote", 1);

    po::variables_map vm;
    po::store(po::command_line_parser(arguments).options(all).positional(positional).run(), vm);
    po::notify(vm);
    if (vm.count("help") != 0) {
        std::cout << "Usage: subcommands push [--force] [REMOTE]\n\n"
                     "REMOTE is push.remote of the --config file when it is left out.\n\n"
                  << options;
        return 0;
    }
    const std::string remote = vm.count("remote") != 0 ? vm["remote"].as<std::string>() : s.remote;
    if (remote.empty()) {
        throw po::error("a REMOTE is required");
    }
    std::cout << "pushing to " << remote << (force ? " (forced)" : "") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    bool verbose = false;
    settings s;

    // clang-format off
    // [readme:subcommands-declare]
    po::options_description global("Global options");
    global.add_options()
        ("help,h", "print this help text and exit")
        ("verbose,v", po::bool_switch(&verbose), "say which command runs with which arguments")
        ("config,c", po::value<std::string>(), "read settings from this file");

    // The command and its arguments are positional, and declared so that store accepts them.
    po::options_description command_line;
    command_line.add(global).add_options()
        ("command", po::value<std::string>(), "the command to run")
        ("arguments", po::value<std::vector<std::string>>(), "the command's arguments");
    po::positional_options_description positional;
    positional.add("command", 1);
    positional.add("arguments", -1);
    // [/readme:subcommands-declare]

    po::options_description file;
    file.add_options()
        ("user.name", po::value<std::string>(&s.author), "who commits")
        ("push.remote", po::value<std::string>(&s.remote), "where push goes without a REMOTE")
        ("alias.*", po::value<std::string>(), "alias.NAME = COMMAND [arguments]");
    // clang-format on

    po::variables_map vm;
    std::string command;
    std::vector<std::string> arguments;
    std::size_t command_position = 0;  // where the command stands on the command line
    std::size_t alias_words = 0;       // how many of the arguments an alias put in front
    try {
        // [readme:subcommands-global]
        po::parsed_options parsed = po::command_line_parser(argc, argv)
                                        .options(command_line)
                                        .positional(positional)
                                        .stop_at_first_positional()
                                        .response_files('@')
                                        .run();
        po::store(parsed, vm);

        // Every argument from the command on, as typed. The command's record comes first; its
        // token, the command itself, is not one of the command's arguments.
        arguments = po::collect_unrecognized(parsed.options, po::include_positional);
        for (const po::option& record : parsed.options) {
            if (record.string_key == "command") {
                command = record.value.front();
                command_position = record.origin.position;
                const auto own = static_cast<std::ptrdiff_t>(record.original_tokens.size());
                arguments.erase(arguments.begin(), arguments.begin() + own);
                break;
            }
        }
        // [/readme:subcommands-global]

        if (vm.count("config") != 0) {
            po::store(po::parse_config_file(vm["config"].as<std::string>().c_str(), file), vm);
        }
        po::notify(vm);

        // [readme:subcommands-alias]
        // An alias stands for a command string, split as a shell splits it; the arguments typed
        // after the alias follow it.
        if (vm.count("alias." + command) != 0) {
            std::vector<std::string> words =
                po::split_unix(vm["alias." + command].as<std::string>());
            if (words.empty()) {
                throw po::error("alias '" + command + "' names no command");
            }
            command = words.front();
            arguments.insert(arguments.begin(), words.begin() + 1, words.end());
            alias_words = words.size() - 1;
        }
        // [/readme:subcommands-alias]
    } catch (const po::error& e) {
        return fail("subcommands", po::describe(e), "subcommands --help", po::exit_status(e));
    }

    if (vm.count("help") != 0 || (command == "help" && arguments.empty())) {
        print_help(global);
        return 0;
    }
    if (command.empty()) {
        return fail("subcommands", "no command given", "subcommands --help", usage_status);
    }
    if (command == "help") {
        command = arguments.front();
        arguments = {"--help"};
    }
    if (verbose) {
        std::cout << "running " << command << " with";
        for (const std::string& argument : arguments) {
            std::cout << " '" << argument << "'";
        }
        std::cout << (arguments.empty() ? " no arguments\n" : "\n");
    }

    // [readme:subcommands-dispatch]
    try {
        if (command == "commit") {
            return commit(arguments, s);
        }
        if (command == "push") {
            return push(arguments, s);
        }
    } catch (po::error& e) {
        // The command counted its own arguments from 1, an alias's words first. Point at the
        // argument as the user counts them, and at the alias for the words it stands for.
        po::option_origin typed = e.origin();
        if (typed.kind == po::option_origin::command_line && typed.position != 0) {
            typed.position = command_position +
                             (typed.position > alias_words ? typed.position - alias_words : 0);
            e.set_origin(typed);
        }
        return fail("subcommands " + command, po::describe(e), "subcommands help " + command,
                    po::exit_status(e));
    }
    return fail("subcommands", "unknown command '" + command + "'", "subcommands --help",
                usage_status);
    // [/readme:subcommands-dispatch]
}
