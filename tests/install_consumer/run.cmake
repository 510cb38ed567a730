# Installs the library built in ARGOT_BUILD_DIR into WORK_DIR/prefix, then configures, builds
# and runs the consumer project against it with find_package, and compiles it once more with the
# flags pkg-config gives. INSTALLED_PREFIX, in place of ARGOT_BUILD_DIR, names a prefix that
# argot is installed in already (/usr, by its Debian packages), which the script then uses as it
# is. LIBRARY_KIND (shared, the default, or static) is the kind of library
# the install must hold; a static one must leave no libargot.so to load, so the consumers then
# run without one on their library path, and must hand QUILL_ARGOT_STATIC on to its clients.
# WITH_TOML (the build has the TOML component) adds its client, through find_package with
# COMPONENTS toml and through pkg-config argot-toml, and checks that asking for a component
# the install lacks fails.
include(${CMAKE_CURRENT_LIST_DIR}/../consumer_support.cmake)
if(NOT WITH_TOML)
    set(WITH_TOML OFF)
endif()
if(NOT DEFINED LIBRARY_KIND)
    set(LIBRARY_KIND shared)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(DEFINED INSTALLED_PREFIX)
    set(prefix ${INSTALLED_PREFIX})
else()
    set(prefix ${WORK_DIR}/prefix)
    run_checked(${CMAKE_COMMAND} --install ${ARGOT_BUILD_DIR} --prefix ${prefix})
endif()

# find_in_install(VARIABLE NAME): the files NAME (a glob) of the install. An installed prefix
# such as /usr holds far more than argot, so there only its library directories are searched.
function(find_in_install variable name)
    if(DEFINED INSTALLED_PREFIX)
        file(GLOB found ${prefix}/lib*/${name} ${prefix}/lib/*/${name}
            ${prefix}/lib*/cmake/argot/${name} ${prefix}/lib/*/cmake/argot/${name})
    else()
        file(GLOB_RECURSE found ${prefix}/*/${name})
    endif()
    set(${variable} ${found} PARENT_SCOPE)
endfunction()
run_checked(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${WORK_DIR}/build
    ${consumer_toolchain_args} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${prefix}/lib
    -DWITH_TOML=${WITH_TOML})
run_checked(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

find_in_install(shared_libs libargot.so*)
find_in_install(static_libs libargot.a)
if(LIBRARY_KIND STREQUAL "static")
    if(NOT static_libs OR shared_libs)
        message(FATAL_ERROR "a static install must hold libargot.a and no libargot.so, not "
            "'${static_libs}' and '${shared_libs}'")
    endif()
    set(libs ${static_libs})
    unset(ENV{LD_LIBRARY_PATH})
    find_in_install(targets_file argotTargets.cmake)
    file(STRINGS ${targets_file} static_definition
        REGEX "INTERFACE_COMPILE_DEFINITIONS.*QUILL_ARGOT_STATIC")
    if(NOT static_definition)
        message(FATAL_ERROR "${targets_file} does not hand QUILL_ARGOT_STATIC on to clients")
    endif()
else()
    if(NOT shared_libs)
        message(FATAL_ERROR "no libargot.so under ${prefix}")
    endif()
    set(libs ${shared_libs})
endif()
list(GET libs 0 first_lib)
get_filename_component(libdir ${first_lib} DIRECTORY)
if(shared_libs)
    set(ENV{LD_LIBRARY_PATH} ${libdir})
endif()

expect_level(${WORK_DIR}/build/consumer 7)

# expect_toml_level(PROGRAM LEVEL): the TOML client reads the level from "[server] level = N".
function(expect_toml_level program level)
    run_checked(${program} "[server]\nlevel = ${level}\n")
    if(NOT last_output STREQUAL "level=${level}\n")
        message(FATAL_ERROR "unexpected output of ${program}: '${last_output}'")
    endif()
endfunction()
if(WITH_TOML)
    expect_toml_level(${WORK_DIR}/build/toml_consumer 8)
endif()
# A component that is not there fails find_package, as CMake components do.
file(WRITE ${WORK_DIR}/missing/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\n"
    "project(missing LANGUAGES NONE)\nfind_package(argot CONFIG REQUIRED COMPONENTS nothing)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/missing -B ${WORK_DIR}/missing/build
    -DCMAKE_PREFIX_PATH=${prefix} RESULT_VARIABLE missing_result OUTPUT_QUIET ERROR_QUIET)
if(missing_result EQUAL 0)
    message(FATAL_ERROR "find_package(argot COMPONENTS nothing) succeeded")
endif()

find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG AND "$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "pkg-config is missing (CI installs it)")
endif()
if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
    run_checked(${PKG_CONFIG} --cflags --libs argot)
    string(STRIP "${last_output}" pc_flags)
    if(LIBRARY_KIND STREQUAL "static" AND NOT pc_flags MATCHES "-DQUILL_ARGOT_STATIC")
        message(FATAL_ERROR "pkg-config flags of a static argot: '${pc_flags}'")
    endif()
    separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
    separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS}")
    run_checked(${CXX_COMPILER} -std=c++17 ${extra_flags} ${CONSUMER_SOURCE_DIR}/main.cpp
        ${pc_flags} -o ${WORK_DIR}/consumer_pc)
    expect_level(${WORK_DIR}/consumer_pc 3)
    # An install of both kinds (the Debian packages) has its static library linked by its path,
    # where -largot would find the shared one.
    if(shared_libs AND static_libs)
        run_checked(${PKG_CONFIG} --cflags argot)
        string(STRIP "${last_output}" pc_cflags)
        separate_arguments(pc_cflags UNIX_COMMAND "${pc_cflags}")
        list(GET static_libs 0 static_lib)
        run_checked(${CXX_COMPILER} -std=c++17 ${extra_flags} ${CONSUMER_SOURCE_DIR}/main.cpp
            ${pc_cflags} -DQUILL_ARGOT_STATIC ${static_lib} -o ${WORK_DIR}/consumer_static)
        expect_level(${WORK_DIR}/consumer_static 5)
    endif()
    if(WITH_TOML)
        run_checked(${PKG_CONFIG} --cflags --libs argot-toml)
        string(STRIP "${last_output}" pc_toml_flags)
        separate_arguments(pc_toml_flags UNIX_COMMAND "${pc_toml_flags}")
        run_checked(${CXX_COMPILER} -std=c++17 ${extra_flags}
            ${CONSUMER_SOURCE_DIR}/toml_main.cpp ${pc_toml_flags} -o ${WORK_DIR}/toml_consumer_pc)
        expect_toml_level(${WORK_DIR}/toml_consumer_pc 4)
    endif()
endif()
