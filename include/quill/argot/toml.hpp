// TOML files, read into the records of the other parsers and written from a variables map: the
// optional component argot::toml (pkg-config argot-toml), built where toml++ 3 is found. The
// header needs nothing of toml++: a client compiles against argot alone and links the component.
#ifndef QUILL_ARGOT_TOML_HPP
#define QUILL_ARGOT_TOML_HPP

#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/variables_map.hpp>

#include <iosfwd>

#if defined(QUILL_ARGOT_STATIC)
#define QUILL_ARGOT_TOML_API
#elif defined(_WIN32)
#if defined(QUILL_ARGOT_TOML_BUILDING)
#define QUILL_ARGOT_TOML_API __declspec(dllexport)
#else
#define QUILL_ARGOT_TOML_API __declspec(dllimport)
#endif
#else
#define QUILL_ARGOT_TOML_API __attribute__((visibility("default")))
#endif

namespace quill::argot {

/// parse_toml: the records of a TOML document, one per key that holds a value, in the order of
/// the keys in the text. A key's name is its path joined by dots: "[server] port = 8080",
/// "server.port = 8080" and "server = {port = 8080}" all give "server.port"; the tables of an
/// array of tables are numbered from 0 ("mirror.0.url"), as are the elements of an array that
/// holds anything but values. An array of values gives one record with one token per element.
/// A token is the text the configuration reader would give for the value: "true"/"false",
/// integers in decimal, floats in the shortest form that reads back, dates and times in TOML
/// syntax, a string as it is, or in double quotes when it is empty or would lose quotes of its
/// own. Each record's origin is config_file with `source_name` and the line of its key. Names
/// are matched with options_description::find as the configuration reader matches them;
/// raises unknown_option with suggestions for a name no option declares (unless
/// `allow_unregistered`, when such records are marked unregistered with the name and the
/// tokens in original_tokens), invalid_syntax for text that is not TOML (its tokens the line,
/// its msg what is wrong there, its origin the line and column) and reading_error when the
/// stream fails.
QUILL_ARGOT_TOML_API parsed_options parse_toml(std::istream& is, const options_description& desc,
                                               bool allow_unregistered = false,
                                               const char* source_name = nullptr);

/// parse_toml_file: parse_toml of the file `filename`, named so in the origins; reading_error
/// when it cannot be read.
QUILL_ARGOT_TOML_API parsed_options parse_toml_file(const char* filename,
                                                    const options_description& desc,
                                                    bool allow_unregistered = false);

/// write_toml_file: writes the values of `vm` as a TOML document that parse_toml and store read
/// back equal: for each option of `desc` in declaration order, its help text as comments, then
/// "name = value" with the name as a dotted key, a list as an array. A text goes in as the
/// TOML value whose token it is (an integer, float, boolean or date) or else as a string. A
/// defaulted value is written as a comment unless `include_defaults`; a value that cannot be
/// written (no text form, not UTF-8, a name that is a table of another name, an option without
/// a long name, a name no option declares) is written as a comment that says so.
QUILL_ARGOT_TOML_API void write_toml_file(std::ostream& os, const variables_map& vm,
                                          const options_description& desc,
                                          bool include_defaults = false);

}  // namespace quill::argot

#endif
