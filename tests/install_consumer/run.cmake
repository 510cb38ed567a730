# Installs the built library into WORK_DIR/prefix, then configures, builds and runs the consumer
# project against it with find_package, and compiles it once more with the flags pkg-config
# gives.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run_checked)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "command failed (${rc}): ${ARGV}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

run_checked(${CMAKE_COMMAND} --install ${ARGOT_BUILD_DIR} --prefix ${prefix})
run_checked(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${prefix}/lib)
run_checked(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

file(GLOB_RECURSE libs ${prefix}/*/libargot.so*)
list(GET libs 0 first_lib)
get_filename_component(libdir ${first_lib} DIRECTORY)
set(ENV{LD_LIBRARY_PATH} ${libdir})

run_checked(${WORK_DIR}/build/consumer --level=7)
if(NOT last_output STREQUAL "level=7\n")
    message(FATAL_ERROR "unexpected consumer output: '${last_output}'")
endif()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
    run_checked(${PKG_CONFIG} --cflags --libs argot)
    string(STRIP "${last_output}" pc_flags)
    separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
    separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS}")
    run_checked(${CXX_COMPILER} -std=c++17 ${extra_flags} ${CONSUMER_SOURCE_DIR}/main.cpp
        ${pc_flags} -o ${WORK_DIR}/consumer_pc)
    run_checked(${WORK_DIR}/consumer_pc --level=3)
    if(NOT last_output STREQUAL "level=3\n")
        message(FATAL_ERROR "unexpected pkg-config consumer output: '${last_output}'")
    endif()
endif()
