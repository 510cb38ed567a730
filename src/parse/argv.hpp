// argv_list: the arguments of main after the program name, as the engine and the command-line
// parsers both read them. Private to the library.
#ifndef QUILL_ARGOT_SRC_PARSE_ARGV_HPP
#define QUILL_ARGOT_SRC_PARSE_ARGV_HPP

#include <cstddef>
#include <string>
#include <vector>

namespace quill::argot::detail {

// argv_list: argv[1] to argv[argc - 1]; a count below 2 or a null argv gives none, and a null
// element ends the list.
template <class Char>
std::vector<std::basic_string<Char>> argv_list(int argc, const Char* const argv[]) {
    std::vector<std::basic_string<Char>> args;
    if (argv != nullptr && argc > 1) {
        args.reserve(static_cast<std::size_t>(argc - 1));
        for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
            args.emplace_back(argv[i]);
        }
    }
    return args;
}

}  // namespace quill::argot::detail

#endif
