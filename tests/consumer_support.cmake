# Shared by the scripts that build client projects of argot and run them. They all take
# CXX_COMPILER, CXX_FLAGS and GENERATOR from the build that registered them, so that a sanitizer
# build compiles and links its clients with the same flags.

set(consumer_toolchain_args -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")

# run_checked(COMMAND...): runs COMMAND and stops the script if it fails; its standard output is
# left in last_output.
function(run_checked)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "command failed (${rc}): ${ARGV}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

# expect_level(PROGRAM LEVEL): runs the consumer program PROGRAM (install_consumer/main.cpp)
# with --level=LEVEL and checks that it prints that level back.
function(expect_level program level)
    run_checked(${program} --level=${level})
    if(NOT last_output STREQUAL "level=${level}\n")
        message(FATAL_ERROR "unexpected output of ${program}: '${last_output}'")
    endif()
endfunction()
