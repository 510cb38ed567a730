# Runs PROGRAM with ARGS (a ;-list) in WORKING_DIRECTORY, with the environment entries ENV
# (a ;-list of NAME=VALUE), and checks its exit status against STATUS and its standard output and
# error against the file EXPECTED. A cross-built program runs under EMULATOR (a ;-list). TEXT_MODE_OUTPUT is set for
# Windows programs, whose standard streams write each "\n" as "\r\n".
set(env_args)
foreach(entry ${ENV})
    list(APPEND env_args ${entry})
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${EMULATOR} ${PROGRAM} ${ARGS}
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
file(READ ${EXPECTED} expected)
if(TEXT_MODE_OUTPUT)
    string(REPLACE "\r\n" "\n" out "${out}")
endif()
if(NOT rc STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\n${out}")
endif()
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got ---\n${out}--- expected ---\n${expected}")
endif()
