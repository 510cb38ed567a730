// The parsed bundles that every parser returns (parsed_options, wparsed_options) and the
// parsers of configuration streams and of the process environment. The command-line engine
// is quill::argot::detail::cmdline, in <quill/argot/detail/cmdline.hpp>.
#ifndef QUILL_ARGOT_PARSERS_HPP
#define QUILL_ARGOT_PARSERS_HPP

#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quill::argot {

class options_description;

// basic_parsed_options<Char>: the records of one parser run, with the description they were
// parsed against (not owned: it must outlive the bundle).
template <class Char>
class basic_parsed_options;

template <>
class QUILL_ARGOT_API basic_parsed_options<char> {
public:
    explicit basic_parsed_options(const options_description* xdescription)
        : description(xdescription) {}

    std::vector<basic_option<char>> options;
    const options_description* description;
};

// basic_parsed_options<wchar_t>: the records with their values decoded from UTF-8 to wide
// strings; utf8_encoded_options keeps the narrow bundle, which store() reads. Building it from
// a value that is not valid UTF-8 raises std::logic_error("character conversion failed").
template <>
class QUILL_ARGOT_API basic_parsed_options<wchar_t> {
public:
    explicit basic_parsed_options(const basic_parsed_options<char>& po);

    std::vector<basic_option<wchar_t>> options;
    const options_description* description;
    basic_parsed_options<char> utf8_encoded_options;
};

using parsed_options = basic_parsed_options<char>;
using wparsed_options = basic_parsed_options<wchar_t>;

// parse_config_file: reads "name = value" lines, "[section]" headers and "#" comments from
// `is`; option names are the long names of `desc` (wildcards included). Raises
// error("long name required for config file") when an option of `desc` has no long name,
// error("bad prefixes") for overlapping wildcards, unknown_option for an undeclared name and
// invalid_syntax ("no value given", "unrecognized line") for malformed lines. A wide stream
// is read as UTF-8 internally and gives wide values.
template <class Char>
QUILL_ARGOT_API basic_parsed_options<Char> parse_config_file(std::basic_istream<Char>& is,
                                                             const options_description& desc);

// parse_environment: one record for every environment variable whose name `name_mapper`
// maps to a non-empty option name; the value is the variable's value unchanged. Names are not
// checked here: store() raises unknown_option for a name that `desc` does not declare.
QUILL_ARGOT_API parsed_options parse_environment(
    const options_description& desc, const std::function<std::string(std::string)>& name_mapper);

// parse_environment: the variables whose names begin with `prefix` (case-sensitive); the rest
// of the name, lower-cased, is the option name (APP_LOG_LEVEL -> log_level for "APP_").
QUILL_ARGOT_API parsed_options parse_environment(const options_description& desc,
                                                 const std::string& prefix);
QUILL_ARGOT_API parsed_options parse_environment(const options_description& desc,
                                                 const char* prefix);

}  // namespace quill::argot

#endif
