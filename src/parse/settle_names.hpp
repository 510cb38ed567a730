// The names of the records that a file or the environment gave, made into the names that
// store() reads: another long name of an option becomes its key, a deprecated name is noted, a
// retired one refused. Private to the library.
#ifndef QUILL_ARGOT_SRC_PARSE_SETTLE_NAMES_HPP
#define QUILL_ARGOT_SRC_PARSE_SETTLE_NAMES_HPP

#include <quill/argot/option.hpp>
#include <quill/argot/options_description.hpp>

namespace quill::argot::detail {

// names_need_settling: whether `desc` has an option with several long names or a deprecated
// one, or a retired name; otherwise every record's name is as store() reads it already.
bool names_need_settling(const options_description& desc);

// settle_names: for each named record of `parsed`, whose names are exact: raises
// removed_option from the record's origin for a retired name; lists a deprecated long name in
// `parsed.deprecations`; and renames a record given by another long name of its option to the
// option's key. A file's record names its option in the origin of its deprecation or error.
void settle_names(parsed_options& parsed);

}  // namespace quill::argot::detail

#endif
