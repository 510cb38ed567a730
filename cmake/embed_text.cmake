# cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=NAME -P embed_text.cmake
#
# Writes SOURCE, a C++ source that defines quill::argot::detail::NAME(), which returns the text
# of FILE: a script template of the library, compiled in. The text is an array of character
# literals rather than a string literal, which some compilers refuse beyond a length that the
# templates pass; nothing but CMake itself runs, so every build, cross builds too, makes it.
foreach(variable INPUT OUTPUT NAME)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "embed_text.cmake: ${variable} is not set")
    endif()
endforeach()
file(READ "${INPUT}" octets HEX)
if(octets STREQUAL "")
    message(FATAL_ERROR "embed_text.cmake: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," octets "${octets}")
# Sixteen characters a line (CMake's expressions have no counted repetition).
string(REPEAT "'\\\\x[0-9a-f][0-9a-f]'," 16 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n    " octets "${octets}")
file(RELATIVE_PATH input_name "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")
set(source "// Generated from ${input_name} by cmake/embed_text.cmake: edit that file instead.
#include \"generate/completion_templates.hpp\"

#include <string_view>

namespace quill::argot::detail {

namespace {

const char text[] = {
    ${octets}
};

}  // namespace

std::string_view ${NAME}() {
    return std::string_view(text, sizeof text);
}

}  // namespace quill::argot::detail
")
file(WRITE "${OUTPUT}" "${source}")
