// Which of a list of names are close to a misspelt one: the rule of suggest(), for names that
// are not options (the commands of a command tree). Private to the library.
#ifndef QUILL_ARGOT_SRC_DIAGNOSTICS_CLOSE_NAMES_HPP
#define QUILL_ARGOT_SRC_DIAGNOSTICS_CLOSE_NAMES_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::argot::detail {

// close_names: up to `max` of `names` close to `name`, best first and, among equally close
// ones, in the order of `names`; each name once. With `stems`, a name ending in '*' offers its
// stem when the beginning of `name` is close to it, as a wildcard option does.
std::vector<std::string> close_names(const std::vector<std::string_view>& names,
                                     const std::string& name, std::size_t max, bool stems);

}  // namespace quill::argot::detail

#endif
