# Doxygen's input filter for the Markdown pages: writes the page FILE to standard output as
# Doxygen is to read it, while the file itself stays as GitHub shows it.
#
#     cmake -P site_filter.cmake FILE
#
# - Each heading gets GitHub's anchor, after the page's name, as its Doxygen label ("## Global
#   options {#commands-global-options}" in docs/commands.md; repeated ones numbered as GitHub
#   numbers them): labels are one namespace for the whole site, GitHub's anchors one for each
#   file. The title of a page other than the README names the page, so that docs/commands.md
#   becomes commands.html.
# - A link to a Markdown file, with or without an anchor, becomes a link to its page, and a link
#   to an anchor of the same page one to that page's anchor; an image becomes its file name,
#   which Doxygen finds in IMAGE_PATH and copies beside the pages.
# - Doxygen reads `text' as a quotation, and so a code span with a quote in it, such as
#   `'--ver'`, as no code span: such a span gets the double backticks Doxygen takes as code.
#   Within a code span it reads \" as an escaped double quote, which can leave a string open
#   past the span's end (`"C:\Program Files\\"`): the double quotes of a span become &quot;.
#   It also makes an address in a code span a link, which GitHub does not, nor can `https://…`
#   lead anywhere: a % before the address keeps it text.
# Code blocks pass unchanged.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/site_pages.cmake)

# link_target(OUT TARGET PAGE): where a link of the page PAGE to TARGET leads in the site.
function(link_target out target page)
    if(target MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:" OR target MATCHES "^[@\\\\]")
        set(${out} "${target}" PARENT_SCOPE)
        return()
    endif()
    string(FIND "${target}" "#" hash)
    if(hash EQUAL -1)
        set(path "${target}")
        set(anchor "")
    else()
        string(SUBSTRING "${target}" 0 ${hash} path)
        string(SUBSTRING "${target}" ${hash} -1 anchor)
    endif()
    if(path STREQUAL "")
        set(linked "${page}")
    elseif(path MATCHES "\\.md$")
        site_page_name(linked "${path}")
    elseif(path MATCHES "\\.(png|svg|jpg|jpeg|gif)$")
        get_filename_component(image "${path}" NAME)
        set(${out} "${image}" PARENT_SCOPE)
        return()
    else()
        set(${out} "${target}" PARENT_SCOPE)
        return()
    endif()
    if(anchor STREQUAL "")
        set(${out} "${linked}.html" PARENT_SCOPE)
    else()
        string(SUBSTRING "${anchor}" 1 -1 anchor)
        set(${out} "${linked}.html#${linked}-${anchor}" PARENT_SCOPE)
    endif()
endfunction()

# rewrite_links(OUT LINE PAGE): LINE with the target of each of its links as link_target gives.
function(rewrite_links out line page)
    set(result "")
    set(rest "${line}")
    while(rest MATCHES "\\]\\(([^) ]+)\\)")
        set(target "${CMAKE_MATCH_1}")
        string(FIND "${rest}" "](${target})" at)
        math(EXPR target_at "${at} + 2")
        string(LENGTH "${target}" target_length)
        math(EXPR after "${target_at} + ${target_length}")
        string(SUBSTRING "${rest}" 0 ${target_at} before)
        string(SUBSTRING "${rest}" ${after} -1 rest)
        link_target(new_target "${target}" "${page}")
        string(APPEND result "${before}${new_target}")
    endwhile()
    set(${out} "${result}${rest}" PARENT_SCOPE)
endfunction()

# rewrite_prose(OUT TEXT PAGE): the lines TEXT of a paragraph, a list or a table, with the links
# of its prose rewritten and its code spans made Doxygen's.
function(rewrite_prose out text page)
    set(result "")
    set(rest "${text}")
    while(TRUE)
        string(FIND "${rest}" "`" tick)
        if(tick EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" 0 ${tick} prose)
        rewrite_links(prose "${prose}" "${page}")
        string(SUBSTRING "${rest}" ${tick} -1 rest)
        string(REGEX MATCH "^`+" run "${rest}")
        string(LENGTH "${run}" run_length)
        string(SUBSTRING "${rest}" ${run_length} -1 rest)
        string(FIND "${rest}" "${run}" close)
        if(close EQUAL -1)
            string(APPEND result "${prose}${run}")
            continue()
        endif()
        string(SUBSTRING "${rest}" 0 ${close} code)
        math(EXPR after "${close} + ${run_length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
        if(run_length EQUAL 1 AND (code MATCHES "'[^A-Za-z0-9_]" OR code MATCHES "'$"))
            set(run "``")
        endif()
        string(REPLACE "\"" "&quot;" code "${code}")
        string(REGEX REPLACE "(^|[^A-Za-z])((https?|s?ftps?|file|news|ircs?)://)" "\\1%\\2"
            code "${code}")
        string(APPEND result "${prose}${run}${code}${run}")
    endwhile()
    rewrite_links(rest "${rest}" "${page}")
    set(${out} "${result}${rest}" PARENT_SCOPE)
endfunction()

# heading(OUT MARKS TEXT): the heading line of the level MARKS and the text TEXT with its label,
# counting the anchors of the page in the list `anchors` of the caller.
macro(heading out marks text)
    rewrite_prose(heading_text "${text}" "${page}")
    site_heading_anchor(anchor "${text}")
    # GitHub numbers a repeated anchor: the second "usage" is "usage-1".
    set(unique "${anchor}")
    set(repeat 0)
    while(unique IN_LIST anchors)
        math(EXPR repeat "${repeat} + 1")
        set(unique "${anchor}-${repeat}")
    endwhile()
    list(APPEND anchors "${unique}")
    if(NOT seen_title AND page STREQUAL "index")
        set(${out} "${marks} ${heading_text}")
    elseif(NOT seen_title)
        set(${out} "${marks} ${heading_text} {#${page}}")
    else()
        set(${out} "${marks} ${heading_text} {#${page}-${unique}}")
    endif()
    set(seen_title TRUE)
endmacro()

set(file "${CMAKE_ARGV3}")
site_page_name(page "${file}")
file(READ "${file}" text)
set(output "")
set(block "")
set(in_code FALSE)
set(seen_title FALSE)
set(anchors "")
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
    if(in_code OR line MATCHES "^[ \t]*```" OR line MATCHES "^[ \t]*$"
            OR line MATCHES "^#+[ \t]")
        rewrite_prose(prose "${block}" "${page}")
        string(APPEND output "${prose}")
        set(block "")
    endif()
    if(line MATCHES "^[ \t]*```")
        if(in_code)
            set(in_code FALSE)
        else()
            set(in_code TRUE)
        endif()
    elseif(in_code)
    elseif(line MATCHES "^(#+)[ \t]+(.*[^ \t])[ \t]*$")
        heading(line "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    elseif(NOT line MATCHES "^[ \t]*$")
        string(APPEND block "${line}\n")
        continue()
    endif()
    string(APPEND output "${line}\n")
endwhile()
rewrite_prose(prose "${block}" "${page}")
file(WRITE /dev/stdout "${output}${prose}")
