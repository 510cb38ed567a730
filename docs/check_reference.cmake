# Builds the API reference with DOXYGEN from DOXYFILE and fails on any warning or error that
# Doxygen prints, an undocumented public name among them. Without Doxygen it skips, but fails
# where CI=true: CI installs it.

if(NOT DOXYGEN)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "doxygen was not found, though CI installs it")
    endif()
    message("api_reference skipped: doxygen was not found")
    return()
endif()

get_filename_component(work_dir ${DOXYFILE} DIRECTORY)
execute_process(COMMAND ${DOXYGEN} ${DOXYFILE}
    WORKING_DIRECTORY ${work_dir}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
# WARN_AS_ERROR = FAIL_ON_WARNINGS sets the status; a message on its own fails it too, so
# that a Doxygen which reports something without failing does not let it through.
if(NOT rc EQUAL 0 OR err MATCHES "(warning|error):")
    message(FATAL_ERROR "doxygen failed (${rc}) over the public headers:\n${err}${out}")
endif()
if(NOT EXISTS ${work_dir}/html/index.html)
    message(FATAL_ERROR "doxygen wrote no ${work_dir}/html/index.html")
endif()
