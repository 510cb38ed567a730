// archiver: the option table of a tar-like archiver, and what it would do with a command line:
//     archiver -cvzf backup.tar.gz --exclude='*.o' src
//     archiver --get --file=backup.tar --backup
//     TAR_OPTIONS='-v --exclude=*.tmp' archiver -tf backup.tar
// Its nine modes are one group of which exactly one must be given, its compressions exclude
// each other, several options have two or three long names, --[no-]overwrite-dir is a negatable
// switch, --format an enumeration, --blocking-factor a bounded number, --checkpoint-interval a
// duration. TAR_OPTIONS holds a command line of its own, which the arguments override.
#include <quill/argot.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// Builds the option table, parses two sources against it and prints what the resolved options ask
// for; no archive is opened. declarations() ties some options to fields of a settings object,
// while the others stay in the variables_map under their names. main() parses the arguments and
// TAR_OPTIONS, stores both in one map, and lets notify() fill the bound fields. Only then may
// report() run, since it reads both the fields and the map.
enum class archive_format { gnu, oldgnu, pax, posix, ustar, v7 };

// Targets of the bound options. The object must outlive every description made from it, because
// declarations() hands out the addresses of its fields.
struct settings {
    unsigned verbosity = 0;
    // The --format declaration has no default_value, so this initializer is what applies when the
    // option is absent.
    archive_format format = archive_format::gnu;
    int blocking_factor = 20;
    // Stays empty unless an interval is given, which report() takes as no checkpoints.
    std::optional<std::chrono::milliseconds> checkpoint;
    bool overwrite_dir = true;
};

// clang-format off
po::options_description declarations(settings& s) {
    // [readme:archiver-modes]
    po::options_description modes("Main operation mode");
    // Names joined by "|" are aliases of one option, and the letter after the comma is its short
    // form. The group below, and mode_of(), refer to an option by its first name, so --get is
    // looked up as "extract".
    modes.add_options()
        ("list,t", "list the contents of an archive")
        ("extract|get,x", "extract files from an archive")
        ("create,c", "create a new archive")
        ("diff|compare,d", "find differences between archive and file system")
        ("append,r", "append files to the end of an archive")
        ("update,u", "only append files newer than their copy in the archive")
        ("catenate|concatenate,A", "append archives to an archive")
        ("delete", "delete from the archive")
        ("test-label", "test the archive volume label and exit");
    // A new mode must be added here and to the list in mode_of(), or it escapes the group or is
    // reported as "nothing".
    modes.one_of({"list", "extract", "create", "diff", "append", "update", "catenate", "delete",
                  "test-label"});
    // [/readme:archiver-modes]

    po::options_description compression("Compression options");
    compression.add_options()
        ("gzip|gunzip|ungzip,z", "filter the archive through gzip")
        ("bzip2,j", "filter the archive through bzip2")
        ("xz,J", "filter the archive through xz")
        ("auto-compress,a", "use the archive's suffix to choose the compression program");
    // Unlike the modes, giving none of these is fine; -z together with -j is not.
    compression.exclusive({"gzip", "bzip2", "xz", "auto-compress"});

    // [readme:archiver-values]
    po::options_description handling("Archive and file handling");
    // "posix" and "pax" both map to archive_format::pax. A bare --backup takes the implicit value
    // "existing". The default blocking factor of 20 means records of 20 x 512 = 10240 bytes.
    handling.add_options()
        ("file,f", po::value<std::filesystem::path>()->value_name("ARCHIVE"),
         "use the archive file or device ARCHIVE")
        ("directory,C", po::value<std::filesystem::path>()->value_name("DIR"),
         "change to the directory DIR")
        ("exclude", po::value<std::vector<std::string>>()->composing()->value_name("PATTERN"),
         "exclude the files that match PATTERN")
        ("format,H", po::enum_value<archive_format>({{"gnu", archive_format::gnu},
                                                     {"oldgnu", archive_format::oldgnu},
                                                     {"pax", archive_format::pax},
                                                     {"posix", archive_format::pax},
                                                     {"ustar", archive_format::ustar},
                                                     {"v7", archive_format::v7}},
                                                    &s.format),
         "create an archive of the given format")
        ("backup", po::value<std::string>()->implicit_value("existing")->value_name("CONTROL")
                       ->choices({"none", "off", "numbered", "t", "existing", "nil", "simple",
                                  "never"}),
         "back up before removal, choosing the version CONTROL")
        ("blocking-factor,b", po::value<int>(&s.blocking_factor)->default_value(20)
                                  ->range(1, 4096)->value_name("BLOCKS"),
         "BLOCKS x 512 bytes per record")
        ("checkpoint-interval", po::value<std::optional<std::chrono::milliseconds>>(&s.checkpoint)
                                    ->value_name("TIME"),
         "show progress every TIME (10s, 1m30s)")
        ("overwrite-dir", po::bool_switch(&s.overwrite_dir)->default_value(true)->negatable(),
         "overwrite the metadata of existing directories when extracting")
        ("verbose,v", po::counter(&s.verbosity), "list the files processed; twice for more")
        ("portability|old-archive,o", "the same as --format=v7");
    // Only this alias is deprecated: --portability and -o draw no warning. The parser records each
    // use, and main() prints it.
    handling.deprecate("old-archive", "use --format=v7");
    handling.retire("preserve", "use --preserve-permissions --same-order");
    // [/readme:archiver-values]

    // The files are positional arguments, which the usage line names; help leaves them out.
    po::options_description operands;
    // main() assigns bare words to this option by name, so "files" must be spelled the same there.
    // The vector lets it hold more than one operand.
    operands.add_options()("files", po::value<std::vector<std::string>>(), "the files");
    operands.hidden();

    // The groups are merged for parsing but keep their captions in the help text.
    po::options_description all;
    all.add(modes).add(compression).add(handling).add(operands);
    return all;
}
// clang-format on

const char* mode_of(const po::variables_map& vm) {
    for (const char* mode : {"list", "extract", "create", "diff", "append", "update", "catenate",
                             "delete", "test-label"}) {
        if (vm.count(mode) != 0) {
            return mode;
        }
    }
    // Fallback for a map in which no mode is set.
    return "nothing";
}

const char* compression_of(const po::variables_map& vm) {
    // These names must match the exclusive group in declarations(). As at most one of them can be
    // set, the order of the search doesn't affect the result.
    for (const char* program : {"gzip", "bzip2", "xz", "auto-compress"}) {
        if (vm.count(program) != 0) {
            return program;
        }
    }
    return "none";
}

void report(const po::variables_map& vm, const settings& s) {
    std::cout << "mode: " << mode_of(vm) << "\ncompression: " << compression_of(vm);
    // An option without a default is absent from the map when not given, so each as<>() here is
    // guarded by count(). The type named in as<>() must be the one declared for the option.
    if (vm.count("file") != 0) {
        std::cout << "\narchive: " << vm["file"].as<std::filesystem::path>().string();
    }
    // Indexed by the enumerator's value, so the order must follow archive_format exactly. With
    // --format=posix the stored value is pax, index 2, and "pax" is printed.
    const char* const format_names[] = {"gnu", "oldgnu", "pax", "posix", "ustar", "v7"};
    std::cout << "\nformat: " << format_names[static_cast<int>(s.format)]
              << "\nblocking factor: " << s.blocking_factor << "\nverbosity: " << s.verbosity
              << "\noverwrite directories: " << (s.overwrite_dir ? "yes" : "no");
    if (s.checkpoint) {
        // The count is in milliseconds whatever unit was typed: 1m30s prints as 90000 ms.
        std::cout << "\ncheckpoint every: " << s.checkpoint->count() << " ms";
    }
    if (vm.count("backup") != 0) {
        std::cout << "\nbackup: " << vm["backup"].as<std::string>();
    }
    if (vm.count("exclude") != 0) {
        for (const std::string& pattern : vm["exclude"].as<std::vector<std::string>>()) {
            std::cout << "\nexclude: " << pattern;
        }
    }
    if (vm.count("files") != 0) {
        for (const std::string& file : vm["files"].as<std::vector<std::string>>()) {
            std::cout << "\nfile: " << file;
        }
    }
    std::cout << "\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    settings s;
    const po::options_description desc = declarations(s);
    // --help goes into a copy, so it is known on the command line but not inside TAR_OPTIONS,
    // which is parsed against desc.
    po::options_description with_help = desc;
    with_help.add_options()("help", "print this help and exit");
    po::positional_options_description positional;
    // -1 sets no limit on the number of bare words.
    positional.add("files", -1);

    po::variables_map vm;
    try {
        // [readme:archiver-run]
        const po::parsed_options line =
            po::command_line_parser(argc, argv).options(with_help).positional(positional).run();
        const po::parsed_options from_variable =
            po::parse_environment_arguments("TAR_OPTIONS", desc);
        // The first source stored wins, so the command line has to precede TAR_OPTIONS. The
        // composing --exclude is the exception: '*.o' from the arguments and '*.tmp' from the
        // variable both count.
        for (const po::parsed_options* parsed : {&line, &from_variable}) {
            for (const po::deprecation& used : parsed->deprecations) {
                // Warnings go to stderr, which keeps the report on stdout unmixed, and are printed
                // before store() so that an error thrown there doesn't hide them.
                std::cerr << "archiver: warning: " << po::describe_deprecation(used) << "\n";
            }
            po::store(*parsed, vm);
        }
        // [/readme:archiver-run]
        if (vm.count("help") != 0) {
            // Help is answered before notify(), so a check made there can't refuse a plain --help.
            po::help_style style = po::help_style::gnu();
            style.show_choices_with_name = true;
            style.footer = "Report bugs to <bugs@example.org>.";
            std::cout << "Usage: archiver [OPTION...] [FILE]...\n\n";
            with_help.print(std::cout, style);
            return 0;
        }
        // Writes the resolved values into s; until this call its fields hold their initializers.
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "archiver: " << po::describe(e) << "\nTry 'archiver --help'.\n";
        // The exit status is derived from the error, so different kinds of failure can be told
        // apart by the caller.
        return po::exit_status(e);
    }
    report(vm, s);
    return 0;
}
