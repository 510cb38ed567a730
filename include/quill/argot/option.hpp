// basic_option: one parsed occurrence of an option, with its name and raw value tokens, as
// every parser produces it and store() reads it. `option` and `woption` are its instances.
#ifndef QUILL_ARGOT_OPTION_HPP
#define QUILL_ARGOT_OPTION_HPP

#include <string>
#include <vector>

namespace quill::argot {

// basic_option<Char>: string_key is the option's name (empty for an unnamed positional
// token), position_key the ordinal of a positional token (-1 for a named option), value the
// raw tokens and unregistered whether the name matched no declared option.
template <class Char>
class basic_option {
public:
    basic_option() = default;
    basic_option(const std::string& xstring_key, const std::vector<std::basic_string<Char>>& xvalue)
        : string_key(xstring_key), value(xvalue) {}

    std::string string_key;
    int position_key = -1;
    std::vector<std::basic_string<Char>> value;
    bool unregistered = false;
};

using option = basic_option<char>;
using woption = basic_option<wchar_t>;

}  // namespace quill::argot

#endif
