// Where an option's value came from, in the words of one text: messages say "on the command line
// at argument 3", the configuration report says "command line argument 3"; a variable that holds
// a command line gives "in environment variable TAR_OPTIONS at argument 2". Each text gives its
// phrases; the place is put together here once. Private to the library.
#ifndef QUILL_ARGOT_SRC_TEXT_ORIGIN_WORDS_HPP
#define QUILL_ARGOT_SRC_TEXT_ORIGIN_WORDS_HPP

#include <quill/argot/option.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quill::argot::detail {

struct origin_phrases {
    const char* command_line;        // the command line as a whole
    const char* at_argument;         // before the argument's number
    const char* in_file;             // before a file's name
    const char* unnamed_file;        // a configuration stream without a name
    const char* at_line;             // before the line's number
    const char* in_environment;      // before the variable's name
    const char* default_value;       // a declared default
    const char* set_by_the_program;  // no origin at all
    // How the text shows the user's own words: the file's name and the variable's.
    std::string (*show_source)(std::string_view);
    std::string (*show_token)(std::string_view);
};

// file_origin: the origin of line `line` (0 for the file as a whole) of the configuration file
// `source`, for the option written there as `token`.
inline option_origin file_origin(std::size_t line, std::string token,
                                 const std::shared_ptr<const std::string>& source) {
    option_origin origin;
    origin.kind = option_origin::config_file;
    origin.position = line;
    origin.token = std::move(token);
    origin.source = source;
    return origin;
}

inline std::string origin_words(const option_origin& origin, const origin_phrases& phrases) {
    switch (origin.kind) {
        case option_origin::command_line: {
            std::string place = phrases.command_line;
            if (origin.position != 0) {
                place += phrases.at_argument + std::to_string(origin.position);
            }
            return place;
        }
        case option_origin::config_file: {
            std::string place = origin.source
                                    ? phrases.in_file + phrases.show_source(*origin.source)
                                    : std::string(phrases.unnamed_file);
            if (origin.position != 0) {
                place += phrases.at_line + std::to_string(origin.position);
            }
            return place;
        }
        case option_origin::environment: {
            // A variable that holds a command line is the source; its words are the positions.
            if (!origin.source) {
                return phrases.in_environment + phrases.show_token(origin.token);
            }
            std::string place = phrases.in_environment + phrases.show_token(*origin.source);
            if (origin.position != 0) {
                place += phrases.at_argument + std::to_string(origin.position);
            }
            return place;
        }
        case option_origin::default_value:
            return phrases.default_value;
        case option_origin::none:
            break;
    }
    return phrases.set_by_the_program;
}

// names_option_by_variable: whether `origin` is that of a variable that stands for one option
// (its token is the variable's name), not of a word of a variable that holds a command line.
inline bool names_option_by_variable(const option_origin& origin) {
    return origin.kind == option_origin::environment && !origin.source;
}

}  // namespace quill::argot::detail

#endif
