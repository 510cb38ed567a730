// demo: a client of all three sources. It reads its command line, then the environment
// variables that start with DEMO_, then the configuration file named by --config, and prints
// the values it ended up with. The command line wins over the environment, which wins over
// the file; defaults fill in what no source gave. --show-config lists every setting with the
// source it came from instead; --completion SHELL and --man print a completion script and a
// manual page made from the same declarations.
//
//     demo --level=3 -v in.txt out.txt
//     DEMO_NAME=env demo --config demo.cfg
//     DEMO_LEVEL=4 demo --show-config --config data/demo_show.cfg -v in.txt
#include <quill/argot.hpp>
#include <quill/argot/generate.hpp>

#include <any>
#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

struct settings {
    bool verbose = false;
    int level = 0;
    std::string name;
    std::vector<std::string> include_dirs;
    std::vector<std::string> inputs;
    std::string config_file;
    bool show_config = false;
};

// Where a resolved value came from, for the listing.
const char* origin(const po::variables_map& vm, const std::string& key) {
    return vm[key].defaulted() ? " (default)" : "";
}

void print(const settings& s, const po::variables_map& vm) {
    std::cout << "verbose: " << (s.verbose ? "yes" : "no") << origin(vm, "verbose") << "\n";
    std::cout << "level: " << s.level << origin(vm, "level") << "\n";
    std::cout << "name: " << s.name << origin(vm, "name") << "\n";
    std::cout << "include:";
    for (const std::string& dir : s.include_dirs) {
        std::cout << " " << dir;
    }
    std::cout << "\ninputs:";
    for (const std::string& input : s.inputs) {
        std::cout << " " << input;
    }
    std::cout << "\n";
}

// value_text: a stored value of one of the types the demo declares, as text.
std::string value_text(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::any_cast<int>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* flag = std::any_cast<bool>(&value)) {
        return *flag ? "yes" : "no";
    }
    std::string words;
    for (const std::string& word : std::any_cast<const std::vector<std::string>&>(value)) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// [readme:demo-show-config]
// where: the source of a stored value, as --show-config names it.
std::string where(const po::option_origin& origin) {
    switch (origin.kind) {
        case po::option_origin::command_line:
            return "command line argument " + std::to_string(origin.position);
        case po::option_origin::config_file:
            return origin.source_name() + " line " + std::to_string(origin.position);
        case po::option_origin::environment:
            return "environment variable " + origin.token;
        case po::option_origin::default_value:
            return "default";
        case po::option_origin::none:
            break;
    }
    return "set by the program";
}

// show_config: one line per setting, in key order: its value and where it came from.
void show_config(const po::variables_map& vm) {
    for (const auto& [key, value] : vm) {
        std::cout << key << ": " << value_text(value.value()) << " (" << where(value.origin())
                  << ")\n";
    }
}
// [/readme:demo-show-config]

}  // namespace

int main(int argc, char* argv[]) {
    settings s;

    // clang-format off
    po::options_description general("General");
    general.add_options()
        ("help,h", "print this help text and exit")
        ("config,c", po::value<std::string>(&s.config_file),
         "read further settings from this configuration file")
        ("show-config", po::bool_switch(&s.show_config),
         "list every setting with its value and where it came from, then exit")
        ("completion", po::value<std::string>()->choices({"bash", "zsh", "fish"})
                           ->value_name("SHELL"),
         "print a completion script for SHELL and exit")
        ("man", "print a manual page and exit");

    po::options_description tuning("Tuning");
    tuning.add_options()
        ("verbose,v", po::bool_switch(&s.verbose), "say what is going on")
        ("level,l", po::value<int>(&s.level)->default_value(1), "how hard to work, from 1 to 9")
        ("name", po::value<std::string>(&s.name)->default_value("world"), "whom to greet")
        ("include,I", po::value<std::vector<std::string>>(&s.include_dirs)->composing(),
         "a directory to search; may be given in every source, all of them count");

    po::options_description hidden;
    hidden.add_options()
        ("input", po::value<std::vector<std::string>>(&s.inputs), "input files");
    // clang-format on

    po::options_description all;
    all.add(general).add(tuning).add(hidden);
    po::options_description visible;
    visible.add(general).add(tuning);

    po::positional_options_description positional;
    positional.add("input", -1);

    po::variables_map vm;
    try {
        po::store(po::command_line_parser(argc, argv).options(all).positional(positional).run(),
                  vm);

        if (vm.count("help") != 0) {
            std::cout << "Usage: demo [options] [input...]\n" << visible;
            return 0;
        }
        if (vm.count("completion") != 0) {
            const std::string shell = vm["completion"].as<std::string>();
            po::write_completion(std::cout,
                                 shell == "bash"  ? po::shell::bash
                                 : shell == "zsh" ? po::shell::zsh
                                                  : po::shell::fish,
                                 "demo", visible, &positional);
            return 0;
        }
        if (vm.count("man") != 0) {
            po::man_page page;
            page.name = "demo";
            page.date = "2026-12-01";
            page.version = std::to_string(QUILL_ARGOT_VERSION_MAJOR) + "." +
                           std::to_string(QUILL_ARGOT_VERSION_MINOR);
            page.summary = "read settings from the command line, the environment and a file";
            page.description =
                "demo prints the settings it ended up with: the command line "
                "wins over the environment, which wins over the file.";
            page.environment_prefix = "DEMO_";
            po::write_man_page(std::cout, page, visible, &positional);
            return 0;
        }

        // [readme:demo-environment]
        po::store(po::parse_environment(all, "DEMO_"), vm);  // DEMO_LEVEL=4 sets level
        // [/readme:demo-environment]

        if (vm.count("config") != 0) {
            po::store(po::parse_config_file(vm["config"].as<std::string>().c_str(), all), vm);
        }
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "demo: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    if (s.show_config) {
        show_config(vm);
    } else {
        print(s, vm);
    }
    return 0;
}
