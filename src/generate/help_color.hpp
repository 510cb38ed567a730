// Whether help is written in colour, and the SGR escapes it uses. Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_HELP_COLOR_HPP
#define QUILL_ARGOT_SRC_GENERATE_HELP_COLOR_HPP

#include <quill/argot/options_description.hpp>

#include <string>
#include <string_view>

namespace quill::argot::detail {

// color_environment: what automatic colour depends on; null for an unset variable.
struct color_environment {
    bool is_terminal = false;
    const char* no_color = nullptr;
    const char* term = nullptr;
    const char* clicolor_force = nullptr;
};

// wants_color: the decision of `mode` in `environment`.
bool wants_color(color_mode mode, const color_environment& environment);

// wants_color: the decision of `style` in this process: isatty on its descriptor and the
// process environment, asked only for automatic colour.
bool wants_color(const help_style& style);

// sgr: `text` between the escape "ESC [ parameters m" and the reset "ESC [ 0 m"; `text` alone
// when `on` is false or `text` is empty.
std::string sgr(std::string_view parameters, std::string_view text, bool on);

inline constexpr std::string_view bold_sgr = "1";
inline constexpr std::string_view underline_sgr = "4";

}  // namespace quill::argot::detail

#endif
