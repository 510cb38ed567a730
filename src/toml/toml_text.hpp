// The one way the TOML component hands a text to toml++. toml++ 3.3 is unsafe on some texts:
// it asks whether a character beyond ASCII is a blank with a function that is undefined for
// U+00A1..U+0499 and U+FB26..U+FEFE, which it does for any such character outside a string,
// after a backslash in a multi-line basic string, and for the first character after a
// line-ending backslash, and for each character of a value that starts with a digit or a
// sign, quotes and all; it assumes that the name of a table header starts with a key, and
// that a date and a 'T' are followed by a digit, and a date and a space by more than one digit
// of a time before the value ends, and that no '}' comes where an array awaits a value. A
// scan of the text's strings and comments first refuses the texts that reach those places,
// none of them TOML (TOML has characters beyond ASCII only in strings and comments), and
// writes the character after a line-ending backslash, which TOML allows, as its escape. Private
// to the library.
#ifndef QUILL_ARGOT_SRC_TOML_TOML_TEXT_HPP
#define QUILL_ARGOT_SRC_TOML_TOML_TEXT_HPP

#include <toml++/toml.h>

#include <string_view>

namespace quill::argot::detail {

// parse_toml_text: the tree of `text`; raises toml::parse_error, with the line and column in
// `text`, for a text the scan refuses or toml++ refuses.
toml::table parse_toml_text(std::string_view text);

}  // namespace quill::argot::detail

#endif
