# Configures argot from ARGOT_SOURCE_DIR on its own with -DBUILD_SHARED_LIBS=OFF in WORK_DIR,
# builds the library alone, and checks its install with run.cmake: the install must hold the
# static library, and the consumers must link it and run.
include(${CMAKE_CURRENT_LIST_DIR}/../consumer_support.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(argot_build ${WORK_DIR}/argot)

run_checked(${CMAKE_COMMAND} -S ${ARGOT_SOURCE_DIR} -B ${argot_build} ${consumer_toolchain_args}
    -DBUILD_SHARED_LIBS=OFF -DARGOT_BUILD_TESTS=OFF -DARGOT_BUILD_EXAMPLES=OFF)
run_checked(${CMAKE_COMMAND} --build ${argot_build})

set(ARGOT_BUILD_DIR ${argot_build})
set(WORK_DIR ${WORK_DIR}/consumer)
set(LIBRARY_KIND static)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
