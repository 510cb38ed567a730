# s390x Linux, 64-bit and big-endian, with Debian's cross compiler (g++-s390x-linux-gnu); the
# test programs run under qemu-user, which finds the target's loader and libraries under -L.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# glibc reads locale files in its own byte order, so the host's C.UTF-8 is of no use to the
# target: the build makes a big-endian one (localedef, from the locales package) and hands it to
# the programs through LOCPATH, so that the tests of the local 8-bit encoding run there too.
set(argot_target_locales ${CMAKE_BINARY_DIR}/locales)
get_property(argot_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT argot_in_try_compile AND NOT EXISTS ${argot_target_locales}/C.UTF-8/LC_CTYPE)
    file(MAKE_DIRECTORY ${argot_target_locales})
    execute_process(
        COMMAND localedef --big-endian --no-archive -i C -f UTF-8 ${argot_target_locales}/C.UTF-8
        RESULT_VARIABLE argot_localedef_status)
    if(NOT argot_localedef_status EQUAL 0)
        message(FATAL_ERROR "localedef could not make a big-endian C.UTF-8")
    endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-s390x -L /usr/s390x-linux-gnu -E LOCPATH=${argot_target_locales})
