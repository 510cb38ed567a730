// config_env: the settings of a relay service, from three sources. The command line wins over
// the environment (RELAY_PORT=9000), which wins over the file named by --config.
#include <quill/argot.hpp>

#include <cctype>
#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

struct relay_settings {
    unsigned port = 0;
    int workers = 0;
    bool foreground = false;
    std::vector<std::string> allow;
    std::string log_level;
    std::string log_file;
};

void print(const relay_settings& s, const po::variables_map& vm) {
    std::cout << "port: " << s.port << "\nworkers: " << s.workers
              << "\nforeground: " << (s.foreground ? "yes" : "no") << "\nallow:";
    for (const std::string& network : s.allow) {
        std::cout << " " << network;
    }
    std::cout << "\nlog: " << s.log_level << " to " << s.log_file << "\n";
    // [readme:relay-wildcard]
    const std::string stem = "upstream.";
    for (const auto& [key, value] : vm) {
        if (key.compare(0, stem.size(), stem) == 0) {
            std::cout << "upstream " << key.substr(stem.size()) << ": " << value.as<std::string>()
                      << "\n";
        }
    }
    // [/readme:relay-wildcard]
}

}  // namespace

int main(int argc, char* argv[]) {
    relay_settings s;

    // clang-format off
    // [readme:relay-declare]
    po::options_description generic("Generic");
    generic.add_options()
        ("help,h", "print this help text and exit")
        ("config,c", po::value<std::string>(), "read settings from this configuration file");

    po::options_description service("Service");
    service.add_options()
        ("port,p", po::value<unsigned>(&s.port)->default_value(8080),
         "the port to listen on")
        ("workers,w", po::value<int>(&s.workers)->default_value(4),
         "how many connections to serve at once")
        ("foreground,f", po::bool_switch(&s.foreground), "stay in the foreground")
        ("allow", po::value<std::vector<std::string>>(&s.allow)->composing(),
         "a network allowed to connect; the networks of every source count")
        ("log.level", po::value<std::string>(&s.log_level)->default_value("info"),
         "error, warning, info or debug")
        ("log.file", po::value<std::string>(&s.log_file)->default_value("stderr"),
         "where the log goes");

    po::options_description upstreams("Upstreams");
    upstreams.add_options()
        ("upstream.*", po::value<std::string>(),
         "a server to forward to: upstream.NAME = HOST:PORT");

    // Every source may set these; only the command line knows the generic options.
    po::options_description settings;
    settings.add(service).add(upstreams);
    po::options_description command_line_options;
    command_line_options.add(generic).add(service).add(upstreams);
    // [/readme:relay-declare]
    // clang-format on

    // [readme:relay-mapper]
    // RELAY_LOG_LEVEL names log.level; variables that name no setting are left alone.
    auto option_for_variable = [&settings](const std::string& variable) -> std::string {
        const std::string prefix = "RELAY_";
        if (variable.compare(0, prefix.size(), prefix) != 0) {
            return "";
        }
        std::string name;
        for (char c : variable.substr(prefix.size())) {
            name += c == '_' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return settings.find_nothrow(name, false) != nullptr ? name : "";
    };
    // [/readme:relay-mapper]

    // [readme:relay-command-line]
    po::variables_map vm;
    try {
        po::positional_options_description no_positionals;  // refuse stray bare words
        po::parsed_options from_command_line = po::command_line_parser(argc, argv)
                                                   .options(command_line_options)
                                                   .positional(no_positionals)
                                                   .run();
        po::store(from_command_line, vm);  // first: the command line wins

        if (vm.count("help") != 0) {
            std::cout << "Usage: config_env [options]\n" << command_line_options;
            return 0;
        }
        // [/readme:relay-command-line]

        // [readme:relay-environment]
        po::store(po::parse_environment(settings, option_for_variable), vm);
        // [/readme:relay-environment]

        // [readme:relay-file]
        if (vm.count("config") != 0) {
            const std::string& path = vm["config"].as<std::string>();
            po::store(po::parse_config_file(path.c_str(), settings), vm);  // last: the file
        }
        po::notify(vm);
    } catch (const po::error& e) {
        // One line naming the option as written and where: argument, file and line, variable.
        std::cerr << "config_env: " << po::describe(e) << "\n";
        return 1;
    }
    // [/readme:relay-file]

    print(s, vm);
    return 0;
}
