// A client of the installed TOML component: reads its level from TOML text given as its
// argument, compiled without any toml++ header of its own.
#include <quill/argot.hpp>
#include <quill/argot/toml.hpp>

#include <iostream>
#include <sstream>

namespace po = quill::argot;

int main(int argc, char* argv[]) {
    int level = 0;
    po::options_description desc("Consumer");
    desc.add_options()("server.level", po::value<int>(&level), "level");
    std::istringstream is(argc > 1 ? argv[1] : "");
    po::variables_map vm;
    try {
        po::store(po::parse_toml(is, desc), vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cout << "error: " << po::describe(e) << "\n";
        return 1;
    }
    std::cout << "level=" << level << "\n";
    return 0;
}
