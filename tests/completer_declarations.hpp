// The declarations of two programs whose values come from completers, shared by the program
// that the completion scripts call back (completion_program.cpp) and the tests that drive the
// shells with those scripts. "mygit" is a tree of commands: `checkout --branch NAME` completes
// the branches listed in the file "branches" of the repository (--repo DIR, given earlier, or
// the current directory), `remote remove NAME` and the first position of `remote rename OLD
// NEW` the remotes of the repository's configuration file "mygit.conf" ("remote.NAME = URL",
// the URL as the description); `odd --pick` offers values that every shell would read as
// syntax, and `fault` has completers that throw, print to standard output or take too long.
// "mytool" is one description with --branch and the remotes as its first positional argument.
#ifndef ARGOT_TESTS_COMPLETER_DECLARATIONS_HPP
#define ARGOT_TESTS_COMPLETER_DECLARATIONS_HPP

#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace argot_test {

namespace po = quill::argot;

// completer_settings: a request word of its own and a short time limit, which the scripts of
// the tests and the program share.
inline po::completion_options completer_settings() {
    po::completion_options options;
    options.request = "__argot_test_complete";
    options.time_limit_ms = 700;
    return options;
}

// repository: the --repo given before the word completed, or the current directory.
inline std::string repository(const po::completion_request& request) {
    const po::variables_map& values = *request.values;
    return values.count("repo") != 0 ? values["repo"].as<std::string>() : std::string(".");
}

// branches: the lines of the repository's file "branches", each a name, then a tab and a
// description where it has one.
inline std::vector<po::completion_item> branches(const po::completion_request& request) {
    std::vector<po::completion_item> items;
    std::ifstream file(repository(request) + "/branches");
    for (std::string line; std::getline(file, line);) {
        const std::size_t tab = line.find('\t');
        items.push_back(
            {line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)});
    }
    return items;
}

// remotes: the remotes of the repository's configuration file, read as the program reads it.
inline std::vector<po::completion_item> remotes(const po::completion_request& request) {
    po::options_description config;
    config.add_options()("remote.*", po::value<std::string>(), "a remote's URL");
    std::ifstream file(repository(request) + "/mygit.conf");
    std::vector<po::completion_item> items;
    for (const po::option& record : po::parse_config_file(file, config).options) {
        items.push_back({record.string_key.substr(7), record.value.at(0)});
    }
    return items;
}

// hostile_values: what the shells would read as syntax unless the scripts quote it.
inline const std::vector<std::string>& hostile_values() {
    static const std::vector<std::string> values = {
        "$(touch x)", "two words", "two words more", "it's", "back\\slash", "a!b", "dq\"x", "*"};
    return values;
}

inline std::unique_ptr<po::command> mygit_with_completers() {
    auto root = std::make_unique<po::command>("mygit", "a version control tool");
    po::options_description global;
    global.add_options()("repo", po::value<std::string>()->value_name("DIR"), "the repository")(
        "verbose,v", "say more");
    root->global_options(global);
    root->add_command("checkout", "switch branches")
        .options()
        .add_options()("branch,b", po::value<std::string>()->completer(branches), "the branch");
    po::command& remote = root->add_command("remote", "manage the remotes").require_command();
    po::command& add = remote.add_command("add", "add a remote");
    add.options().add_options()("name", po::value<std::string>(), "")("url",
                                                                      po::value<std::string>(), "");
    add.positional().add("name", 1);
    add.positional().add("url", 1);
    po::command& remove = remote.add_command("remove", "remove a remote");
    remove.options().add_options()("force", "even if in use")("name", po::value<std::string>(), "");
    remove.positional().add("name", 1);
    remove.positional_completer("name", remotes);
    po::command& rename = remote.add_command("rename", "rename a remote");
    rename.options().add_options()("old", po::value<std::string>()->completer(remotes), "")(
        "new", po::value<std::string>(), "");
    rename.positional().add("old", 1);
    rename.positional().add("new", 1);
    root->add_command("odd", "values the shells would misread")
        .options()
        .add_options()("pick",
                       po::value<std::string>()->completer([](const po::completion_request&) {
                           std::vector<po::completion_item> items;
                           for (const std::string& value : hostile_values()) {
                               items.push_back({value, "it's $(rm -rf /) `x` a:b"});
                           }
                           return items;
                       }),
                       "a value");
    const auto fault = [](const char* what) {
        return [what](const po::completion_request&) -> std::vector<po::completion_item> {
            const std::string kind = what;
            if (kind == "throws") {
                throw std::runtime_error("no candidates");
            }
            if (kind == "prints") {
                std::cout << "printed\n";
            } else {
                std::this_thread::sleep_for(std::chrono::seconds(5));
            }
            return {{"late", ""}, {"xylophone", ""}};
        };
    };
    root->add_command("fault", "completers that fail")
        .options()
        .add_options()("throws", po::value<std::string>()->completer(fault("throws")), "")(
            "prints", po::value<std::string>()->completer(fault("prints")), "")(
            "slow", po::value<std::string>()->completer(fault("slow")), "");
    return root;
}

struct mytool_declarations {
    po::options_description desc;
    po::positional_options_description positional;

    mytool_declarations() {
        desc.add_options()("repo", po::value<std::string>()->value_name("DIR"), "the repository")(
            "branch,b", po::value<std::string>()->completer(branches), "the branch")(
            "remote", po::value<std::string>()->completer(remotes), "")(
            "file", po::value<std::vector<std::string>>(), "");
        positional.add("remote", 1);
        positional.add("file", -1);
    }
};

}  // namespace argot_test

#endif
