# Runs the README's walkthrough SCRIPT as a reader would: with HOME in WORK_DIR, after
# installing the build in ARGOT_BUILD_DIR under $HOME/.local, in a directory that stands for
# argot's source directory (its examples/ is EXAMPLES_DIR), with the compiler CXX_COMPILER and
# the flags CXX_FLAGS of that build. The output must end with the file EXPECTED.
file(REMOVE_RECURSE ${WORK_DIR})
set(home ${WORK_DIR}/home)
set(source ${WORK_DIR}/argot)
file(MAKE_DIRECTORY ${home} ${source})
file(CREATE_LINK ${EXAMPLES_DIR} ${source}/examples SYMBOLIC)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${ARGOT_BUILD_DIR} --prefix ${home}/.local
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the install failed (${rc})\n${out}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} CXX=${CXX_COMPILER} "CXXFLAGS=${CXX_FLAGS}"
        sh ${SCRIPT}
    WORKING_DIRECTORY ${source}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the walkthrough failed (${rc})\n${out}")
endif()
file(READ ${EXPECTED} expected)
string(LENGTH "${out}" out_length)
string(LENGTH "${expected}" expected_length)
if(out_length LESS expected_length)
    set(out_length ${expected_length})
endif()
math(EXPR tail_begin "${out_length} - ${expected_length}")
string(SUBSTRING "${out}" ${tail_begin} -1 tail)
if(NOT tail STREQUAL expected)
    message(FATAL_ERROR "the walkthrough's output does not end with ${EXPECTED}\n"
        "--- got ---\n${out}--- expected at the end ---\n${expected}")
endif()
