# Builds the documentation site and opens it in headless Chromium: every page of the guide must
# load, with its images; every link of those pages within the site must lead to a page that
# exists and, where it names an anchor, to that anchor on it; and the code blocks each page
# shows must be those of its Markdown source, which example.readme_blocks compares with the
# examples.
#
#     cmake -DBUILD_DIR=build -DSOURCE_DIR=. -DSITE_DIR=build/docs/html
#           -DPAGES="README.md;docs/tutorial.md;..." -DWORK_DIR=... [-DDOXYGEN=doxygen]
#           -P check_site.cmake
#
# Chromium is the CHROMIUM environment variable, else chromium or chromium-browser on PATH.
# Without Doxygen or Chromium the check is skipped, but fails where CI is "true".

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/site_pages.cmake)

# missing_tool(TEXT): what a machine without Doxygen or Chromium does.
function(missing_tool text)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "${text}, which CI installs")
    endif()
    message(NOTICE "site check skipped: ${text}")
endfunction()

# check_code_blocks(FILE PAGE): compares the code blocks of the Markdown FILE with those the
# browser found on the page PAGE in `report`, each without its fence's indentation and with no
# blanks at its lines' ends; adds what differs to `failures`.
function(check_code_blocks file page)
    file(READ "${file}" text)
    string(JSON shown_count LENGTH "${report}" code ${page})
    set(count 0)
    set(in_code FALSE)
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" line_end)
        if(line_end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${line_end} line)
            math(EXPR next "${line_end} + 1")
            string(SUBSTRING "${text}" ${next} -1 text)
        endif()
        string(REGEX REPLACE "[ \t]+$" "" line "${line}")
        if(NOT in_code AND line MATCHES "^( *)```")
            set(fence_indent "${CMAKE_MATCH_1}")
            string(LENGTH "${fence_indent}" indent)
            set(in_code TRUE)
            set(block "")
            set(separator "")
        elseif(in_code AND line MATCHES "^ *```$")
            set(in_code FALSE)
            if(count LESS shown_count)
                string(JSON shown GET "${report}" code ${page} ${count})
                string(REGEX REPLACE "[ \t]+\n" "\n" shown "${shown}")
                string(REGEX REPLACE "[ \t]+$" "" shown "${shown}")
                if(NOT shown STREQUAL block)
                    string(APPEND failures "${page}: code block ${count} is not the one of "
                        "${file}:\n--- the page ---\n${shown}\n--- the source ---\n${block}\n")
                endif()
            endif()
            math(EXPR count "${count} + 1")
        elseif(in_code)
            # A block in a list item is indented as its fence is.
            string(FIND "${line}" "${fence_indent}" at)
            if(at EQUAL 0)
                string(SUBSTRING "${line}" ${indent} -1 line)
            else()
                string(REGEX REPLACE "^ +" "" line "${line}")
            endif()
            string(APPEND block "${separator}${line}")
            set(separator "\n")
        endif()
    endwhile()
    if(NOT count EQUAL shown_count)
        string(APPEND failures
            "${page}: ${shown_count} code blocks, but ${file} has ${count}\n")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(variable BUILD_DIR SOURCE_DIR SITE_DIR PAGES WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check_site.cmake needs -D${variable}=...")
    endif()
endforeach()
if(NOT DOXYGEN)
    missing_tool("no doxygen was found when the build was configured")
    return()
endif()
if(DEFINED ENV{CHROMIUM})
    set(chromium "$ENV{CHROMIUM}")
else()
    find_program(chromium NAMES chromium chromium-browser NO_CACHE)
endif()
if(NOT chromium)
    missing_tool("no chromium on PATH")
    return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target docs
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the docs target failed:\n${output}")
endif()

set(SITE_URL "file://${SITE_DIR}")
set(SITE_PAGES "")
foreach(file IN LISTS PAGES)
    site_page_name(page "${file}")
    if(NOT SITE_PAGES STREQUAL "")
        string(APPEND SITE_PAGES ", ")
    endif()
    string(APPEND SITE_PAGES "\"${page}.html\"")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/site_check.html.in ${WORK_DIR}/check.html @ONLY)

# The switches keep a headless Chromium off the network it would otherwise reach for, and let
# the check page read the frames of the site's files. As root it starts only without its
# sandbox.
set(switches --headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --user-data-dir=${WORK_DIR}/profile --allow-file-access-from-files
    --virtual-time-budget=60000)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(user STREQUAL "0")
    list(APPEND switches --no-sandbox)
endif()
# Its home is the work directory, so that what it keeps there stays in the build.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR}/home XDG_CACHE_HOME=${WORK_DIR}/home/.cache
        XDG_CONFIG_HOME=${WORK_DIR}/home/.config
        ${chromium} ${switches} --dump-dom file://${WORK_DIR}/check.html
    RESULT_VARIABLE status OUTPUT_VARIABLE dom ERROR_VARIABLE chromium_errors TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT dom MATCHES "<pre id=\"report\">([^<]*)</pre>")
    message(FATAL_ERROR "chromium did not run the check (status ${status}):\n${chromium_errors}")
endif()
set(report "${CMAKE_MATCH_1}")
foreach(entity "&lt;:<" "&gt;:>" "&quot;:\"" "&nbsp;: " "&amp;:&")
    string(REGEX MATCH "^([^:]*):(.*)$" _ "${entity}")
    string(REPLACE "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" report "${report}")
endforeach()
string(JSON failure_count ERROR_VARIABLE json_error LENGTH "${report}" failures)
if(json_error)
    message(FATAL_ERROR "the check page did not finish: ${report}")
endif()

set(failures "")
if(failure_count GREATER 0)
    math(EXPR last "${failure_count} - 1")
    foreach(index RANGE ${last})
        string(JSON failure GET "${report}" failures ${index})
        string(APPEND failures "${failure}\n")
    endforeach()
endif()
foreach(file IN LISTS PAGES)
    site_page_name(page "${file}")
    string(JSON code_type ERROR_VARIABLE missing TYPE "${report}" code ${page}.html)
    if(NOT missing)
        check_code_blocks(${SOURCE_DIR}/${file} ${page}.html)
    endif()
endforeach()
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "the site has faults:\n${failures}")
endif()
string(JSON pages GET "${report}" pages)
string(JSON links GET "${report}" links)
string(JSON images GET "${report}" images)
message(STATUS "site: ${pages} pages, ${links} links and ${images} images check out in ${chromium}")
