// The parsers of configuration streams and of the process environment; the bundles they return
// (parsed_options, wparsed_options) come with <quill/argot/option.hpp>. The command-line engine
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

// parse_config_file: reads "name = value" lines, "[section]" headers and "#" comments from
// `is`; option names are the long names of `desc` (wildcards included). Raises
// error("long name required for config file") when an option of `desc` has no long name,
// error("bad prefixes") for overlapping wildcards, unknown_option for an undeclared name,
// invalid_syntax ("no value given", "unrecognized line") for malformed lines, and
// reading_error ("configuration stream could not be read after line N") for a stream that
// stops before its end (a read error, a conversion failure of its facet) or that has failed
// before it is read; a stream whose exceptions() mask is set throws its own exceptions
// instead. A wide stream is read as UTF-8 internally and gives wide values.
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
