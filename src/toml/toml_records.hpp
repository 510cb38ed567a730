// The records of a TOML tree as the TOML reader gives them, and the token of each TOML value:
// shared by the reader and by the writer, which reads back every line it writes. Private to
// the library.
#ifndef QUILL_ARGOT_SRC_TOML_TOML_RECORDS_HPP
#define QUILL_ARGOT_SRC_TOML_TOML_RECORDS_HPP

#include <quill/argot/options_description.hpp>

#include <toml++/toml.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quill::argot::detail {

// toml_record: one key that holds a value, with its tokens and where the key is written.
struct toml_record {
    std::string name;
    std::vector<std::string> tokens;
    std::size_t line = 0;
    std::size_t column = 0;
};

// value_token: the token of a value that is no table or array: see parse_toml.
std::string value_token(const toml::node& value);

// registered: whether `name` names an option of `desc` as the configuration reader admits it:
// by one of its long names, or beyond the stem of a wildcard.
bool registered(const options_description& desc, const std::string& name);

// toml_records: every key of `root` that holds a value, in the order they are written.
std::vector<toml_record> toml_records(const toml::table& root);

}  // namespace quill::argot::detail

#endif
