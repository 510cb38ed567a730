// wide_utf8: prints a shipping label described by a UTF-8 configuration file. The values are
// wide strings, so "Zoë" is three characters long whatever its bytes; the program writes them
// out as UTF-8 again. Its command-line arguments are taken as UTF-8 too (on Windows from the
// wide command line, through utf8_arguments).
//
//     wide_utf8 data/label.ini
//     wide_utf8 data/label.ini --city 東京
#include <quill/argot.hpp>

#include <exception>
#include <iostream>
#include <string>

namespace po = quill::argot;

namespace {

void print(const char* field, const std::wstring& value) {
    const std::string utf8 = quill::to_utf8(value);
    std::cout << field << ": " << utf8 << " (" << value.size() << " characters, " << utf8.size()
              << " bytes)\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    std::wstring name;
    std::wstring street;
    std::wstring city;
    int copies = 0;

    // clang-format off
    // [readme:wide-declare]
    po::options_description label("Label");
    label.add_options()
        ("name", po::wvalue<std::wstring>(&name), "who receives the parcel")
        ("street", po::wvalue<std::wstring>(&street), "street and number")
        ("city", po::wvalue<std::wstring>(&city), "the city")
        ("copies", po::wvalue<int>(&copies)->default_value(1), "how many labels to print");
    // [/readme:wide-declare]

    po::options_description all;
    all.add_options()
        ("file", po::value<std::string>(), "the label's UTF-8 file");
    all.add(label);
    // clang-format on

    po::positional_options_description positional;
    positional.add("file", 1);

    try {
        po::parsed_options from_command_line =
            po::command_line_parser(po::utf8_arguments(argc, argv))
                .options(all)
                .positional(positional)
                .run();
        po::variables_map vm;
        // [readme:wide-store]
        po::store(from_command_line, vm, true);  // the arguments are UTF-8
        // [/readme:wide-store]

        if (vm.count("file") == 0) {
            std::cerr << "Usage: wide_utf8 FILE [options]\n\n" << label;
            return 64;  // EX_USAGE, the status po::exit_status gives a command line it refuses
        }
        // [readme:wide-file]
        const std::string& path = vm["file"].as<std::string>();
        po::wparsed_options from_file = po::parse_config_file<wchar_t>(path.c_str(), label);
        po::store(from_file, vm);
        // [/readme:wide-file]
        po::notify(vm);
    } catch (const std::exception& e) {  // also "character conversion failed"
        std::cerr << "wide_utf8: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    print("name", name);
    print("street", street);
    print("city", city);
    std::cout << "copies: " << copies << "\n";
    return 0;
}
