// config_env: the settings of a relay service, from three sources. The command line wins over
// the environment (RELAY_PORT=9000), which wins over the file named by --config.
#include <quill/argot.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

struct relay_settings {
    unsigned port = 0;
    int workers = 0;
    unsigned max_clients = 0;
    bool foreground = false;
    std::vector<std::string> allow;
    std::string color;
    unsigned verbosity = 0;
    bool quiet = false;
    std::string log_level;
    std::string log_file;
    unsigned log_rotate = 0;
    std::string upstream;
};

void print(const relay_settings& s, const po::variables_map& vm) {
    std::cout << "port: " << s.port << "\nworkers: " << s.workers
              << "\nmax clients: " << s.max_clients
              << "\nforeground: " << (s.foreground ? "yes" : "no") << "\nallow:";
    for (const std::string& network : s.allow) {
        std::cout << " " << network;
    }
    // --quiet leaves only the errors, whatever the level says.
    std::cout << "\nlog: " << (s.quiet ? "error" : s.log_level) << " to " << s.log_file;
    if (s.log_rotate != 0) {
        std::cout << ", a new file every " << s.log_rotate << " MB";
    }
    std::cout << "\ncolor: " << s.color << "\nverbosity: " << s.verbosity << "\n";
    // --upstream names a server of the upstream.* settings or is an address itself.
    const std::string named = "upstream." + s.upstream;
    std::cout << "forward to: " << s.upstream;
    if (vm.count(named) != 0) {
        std::cout << " (" << vm[named].as<std::string>() << ")";
    }
    std::cout << "\n";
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
        ("max-clients", po::value<unsigned>(&s.max_clients)->default_value(256),
         "how many clients may be connected at once")
        ("foreground,f", po::bool_switch(&s.foreground), "stay in the foreground")
        ("allow", po::value<std::vector<std::string>>(&s.allow)->composing(),
         "a network allowed to connect; the networks of every source count");

    po::options_description logging("Logging");
    logging.add_options()
        ("log.level", po::value<std::string>(&s.log_level)->default_value("info")
             ->choices({"error", "warning", "info", "debug"}),
         "how much to log")
        ("log.file", po::value<std::string>(&s.log_file)->default_value("stderr"),
         "where the log goes")
        ("log.rotate", po::value<unsigned>(&s.log_rotate)->value_name("MB"),
         "a new file every MB megabytes")
        ("color", po::value<std::string>(&s.color)->default_value("never")
             ->implicit_value("auto")->value_name("WHEN")
             ->choices({"auto", "always", "never"})->take_last(),
         "colour the lines: auto, always or never")
        ("verbose,v", po::counter(&s.verbosity), "log more detail, up to -vvv")
        ("quiet,q", po::bool_switch(&s.quiet), "log nothing but errors");

    po::options_description upstreams("Upstreams");
    upstreams.add_options()
        ("upstream,u", po::value<std::string>(&s.upstream)->required()->value_name("NAME"),
         "where to forward: an upstream.NAME or HOST:PORT")
        ("upstream.*", po::value<std::string>(),
         "a server to forward to: upstream.NAME = HOST:PORT");

    // Every source may set these; only the command line knows the generic options.
    po::options_description settings;
    settings.add(service).add(logging).add(upstreams);
    po::options_description command_line_options;
    command_line_options.add(generic).add(service).add(logging).add(upstreams);
    // [/readme:relay-declare]
    // clang-format on

    // [readme:relay-mapper]
    // RELAY_MAX_CLIENTS sets max-clients and RELAY_LOG_LEVEL log.level; any other
    // RELAY_* variable is refused, with the variables of close names.
    const auto option_for_variable = po::environment_name_mapper(settings, "RELAY_");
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

        // Before notify, which would refuse a command line without the required --upstream.
        if (vm.count("help") != 0) {
            std::cout << "Usage: config_env --upstream NAME [options]\n" << command_line_options;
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
        po::check_conflict(vm, "quiet", "verbose");
        po::check_dependency(vm, "log.rotate", "log.file");  // stderr cannot be rotated
        po::notify(vm);
    } catch (const po::error& e) {
        // One line naming the option as written and where: argument, file and line, variable.
        std::cerr << "config_env: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }
    // [/readme:relay-file]

    print(s, vm);
    return 0;
}
