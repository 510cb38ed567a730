// parse_environment_arguments: a command line kept in one environment variable.
#include <quill/argot/errors.hpp>
#include <quill/argot/parsers.hpp>

#include "parse/process_variable.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill::argot {

parsed_options parse_environment_arguments(const std::string& variable,
                                           const options_description& desc, int style) {
    const std::optional<std::string> text = detail::process_variable(variable);
    if (!text) {
        return parsed_options(&desc);
    }
    std::vector<std::string> words;
    try {
        words = split_unix(*text);
    } catch (error& e) {
        // A quote left open is the variable's fault as a whole.
        option_origin origin;
        origin.kind = option_origin::environment;
        origin.source = std::make_shared<const std::string>(variable);
        e.set_origin(origin);
        throw;
    }
    return command_line_parser(words).options(desc).style(style).from_variable(variable).run();
}

}  // namespace quill::argot
