#include <quill/argot/errors.hpp>

#include "text/strings.hpp"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

namespace quill::argot {

namespace {

// The statuses of <sysexits.h>, which Windows lacks.
constexpr int usage_status = 64;
constexpr int no_input_status = 66;
constexpr int software_status = 70;
constexpr int config_status = 78;
constexpr int other_status = 1;

// declares_wrongly: whether `e` is one of the argot errors that only the declarations or the
// program's own settings cause, whatever input was read. The plain errors among them are told
// by their texts, which are fixed.
bool declares_wrongly(const error& e) {
    if (dynamic_cast<const invalid_command_line_style*>(&e) != nullptr) {
        return true;
    }
    if (typeid(e) != typeid(error)) {
        return false;
    }
    const std::string_view text = e.what();
    return text == "Only one tab per paragraph is allowed" || text == "bad prefixes" ||
           text == "long name required for config file";
}

// names_missing_input: whether `e` says that a configuration file given by name could not be
// opened, or that a response file could not be opened or read. A response file that was read
// but refused for its content says why and at which line, so its text ends in the line's
// number rather than in the quote after the file's name.
bool names_missing_input(const error& e) {
    if (dynamic_cast<const reading_error*>(&e) == nullptr) {
        return false;
    }
    const std::string_view text = e.what();
    if (detail::starts_with(text, "can not read options configuration file '")) {
        return true;
    }
    return detail::starts_with(text, "can not read response file '") && text.back() == '\'';
}

}  // namespace

int exit_status(const std::exception& e) {
    const auto* argot_error = dynamic_cast<const error*>(&e);
    if (argot_error == nullptr) {
        return dynamic_cast<const std::logic_error*>(&e) != nullptr ? software_status
                                                                    : other_status;
    }
    if (declares_wrongly(*argot_error)) {
        return software_status;
    }
    if (names_missing_input(*argot_error)) {
        return no_input_status;
    }
    switch (argot_error->origin().kind) {
        case option_origin::config_file:
        case option_origin::environment:
            return config_status;
        case option_origin::default_value:
            return software_status;
        case option_origin::command_line:
        case option_origin::none:
            break;
    }
    return usage_status;
}

}  // namespace quill::argot
