# Configures the parent project in this directory around the argot source tree ARGOT_SOURCE_DIR
# in WORK_DIR, checks the kinds of the parent's library and of argot, builds it, installs it into
# WORK_DIR/prefix and runs the installed program with nothing on its library path.
#
# By default the parent leaves BUILD_SHARED_LIBS alone and argot's install rules off: both
# libraries must be static, and argot must install nothing. With SHARED_INSTALL on, the parent
# sets BUILD_SHARED_LIBS and ARGOT_INSTALL on: both libraries must be shared, libargot.so must
# be installed beside the program, and argot's package must serve a find_package and a
# pkg-config client (install_consumer/run.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../consumer_support.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
set(consumer_dir ${CMAKE_CURRENT_LIST_DIR}/../install_consumer)

if(SHARED_INSTALL)
    set(parent_args -DPARENT_SHARED=ON -DARGOT_INSTALL=ON)
    set(expected_types "parent_note=SHARED_LIBRARY argot=SHARED_LIBRARY")
else()
    set(parent_args "")
    set(expected_types "parent_note=STATIC_LIBRARY argot=STATIC_LIBRARY")
endif()
run_checked(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build} ${consumer_toolchain_args}
    -DARGOT_SOURCE_DIR=${ARGOT_SOURCE_DIR} -DCONSUMER_MAIN=${consumer_dir}/main.cpp
    ${parent_args})
if(NOT last_output MATCHES "library types: ([^\n]*)\n")
    message(FATAL_ERROR "the parent project did not report its library types:\n${last_output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected_types)
    message(FATAL_ERROR "library types '${CMAKE_MATCH_1}', expected '${expected_types}'")
endif()
run_checked(${CMAKE_COMMAND} --build ${build})
run_checked(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})

unset(ENV{LD_LIBRARY_PATH})
expect_level(${prefix}/bin/consumer 5)

if(SHARED_INSTALL)
    set(ARGOT_BUILD_DIR ${build})
    set(CONSUMER_SOURCE_DIR ${consumer_dir})
    set(WORK_DIR ${WORK_DIR}/package)
    include(${consumer_dir}/run.cmake)
else()
    file(GLOB_RECURSE argot_files ${prefix}/*argot*)
    if(argot_files)
        message(FATAL_ERROR "argot as a subproject installed files of its own: ${argot_files}")
    endif()
endif()
