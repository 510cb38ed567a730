// The splitting of response files, which must stop at a bound. Private to the library.
#ifndef QUILL_ARGOT_SRC_PARSE_SPLIT_HPP
#define QUILL_ARGOT_SRC_PARSE_SPLIT_HPP

#include <cstddef>
#include <string>
#include <vector>

namespace quill::argot::detail {

// split_unix_at_most: split_unix, which stops once `line` has given more than `most`
// arguments and then sets `over` (the arguments returned are then incomplete); an
// unterminated quote after that point is not seen.
std::vector<std::string> split_unix_at_most(const std::string& line, const std::string& separators,
                                            const std::string& quotes, const std::string& escapes,
                                            std::size_t most, bool& over);

}  // namespace quill::argot::detail

#endif
