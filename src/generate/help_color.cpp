/*
 * Decides whether help gets colour and wraps text in the escapes for it. An explicit mode settles
 * the matter at once; the automatic one weighs environment variables against whether the
 * descriptor is a terminal. One overload reads the process state and the other judges it, so the
 * judgement depends on its arguments alone.
 */
#include "generate/help_color.hpp"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace quill::argot::detail {

namespace {

// An empty value counts as set, so an empty CLICOLOR_FORCE forces colour just as "1" does.
bool set_and_not(const char* value, const char* refused) {
    return value != nullptr && std::strcmp(value, refused) != 0;
}

bool is_terminal(int fd) {
#if defined(_WIN32)
    return _isatty(fd) != 0;
#elif defined(__unix__) || defined(__APPLE__)
    return ::isatty(fd) != 0;
#else
    static_cast<void>(fd);
    return false;
#endif
}

}  // namespace

bool wants_color(color_mode mode, const color_environment& environment) {
    switch (mode) {
        case color_mode::never:
            return false;
        case color_mode::always:
            return true;
        case color_mode::automatic:
            break;
    }
    // Tested first, so that it wins over NO_COLOR, a dumb terminal and output that is no terminal.
    if (set_and_not(environment.clicolor_force, "0")) {
        return true;
    }
    const bool no_color = environment.no_color != nullptr && *environment.no_color != '\0';
    const bool dumb = environment.term != nullptr && std::strcmp(environment.term, "dumb") == 0;
    return environment.is_terminal && !no_color && !dumb;
}

bool wants_color(const help_style& style) {
    if (style.color != color_mode::automatic) {
        // The default environment is never looked at here: an explicit mode returns before any
        // field is read.
        return wants_color(style.color, color_environment{});
    }
    color_environment environment;
    environment.is_terminal = is_terminal(style.color_fd);
    environment.no_color = std::getenv("NO_COLOR");
    environment.term = std::getenv("TERM");
    environment.clicolor_force = std::getenv("CLICOLOR_FORCE");
    return wants_color(style.color, environment);
}

std::string sgr(std::string_view parameters, std::string_view text, bool on) {
    if (!on || text.empty()) {
        return std::string(text);
    }
    std::string result = "\x1b[";
    result.append(parameters);
    result += 'm';
    result.append(text);
    result += "\x1b[0m";
    return result;
}

}  // namespace quill::argot::detail
