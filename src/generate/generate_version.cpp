#include <quill/argot/generate.hpp>

#include <ostream>
#include <stdexcept>
#include <string>

namespace quill::argot {

namespace {

// check_one_line: refuses an empty `text`, and one with a line break, for the first line.
void check_one_line(const std::string& text, const char* what) {
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument(std::string("write_version: the ") + what +
                                    " must be one line that is not empty");
    }
}

// write_lines: `text` as given, its last line ended too.
void write_lines(std::ostream& os, const std::string& text) {
    if (text.empty()) {
        return;
    }
    os << text;
    if (text.back() != '\n') {
        os << '\n';
    }
}

}  // namespace

void write_version(std::ostream& os, const std::string& program, const std::string& version,
                   const std::string& copyright, const std::string& license) {
    check_one_line(program, "program name");
    check_one_line(version, "version");
    os << program << ' ' << version << '\n';
    write_lines(os, copyright);
    write_lines(os, license);
}

}  // namespace quill::argot
