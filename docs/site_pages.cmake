# How the Markdown pages become pages of the site: the page each file becomes, and the anchor
# each heading gets. The anchors are GitHub's, so that a link such as
# docs/commands.md#global-options leads to the same place on GitHub and in the site.

# site_page_name(OUT FILE): the name of the page that the Markdown FILE becomes, FILE.html in
# the site; the README is the front page, index.html.
function(site_page_name out file)
    get_filename_component(stem "${file}" NAME_WE)
    if(stem STREQUAL "README")
        set(${out} index PARENT_SCOPE)
    else()
        string(TOLOWER "${stem}" stem)
        set(${out} "${stem}" PARENT_SCOPE)
    endif()
endfunction()

# site_heading_anchor(OUT TEXT): the anchor GitHub gives a heading of the text TEXT, before it
# numbers repeated ones: lower case, blanks as '-', and no punctuation but '-' and '_'.
function(site_heading_anchor out text)
    string(STRIP "${text}" anchor)
    string(TOLOWER "${anchor}" anchor)
    foreach(mark "\\" "[" "]" ";")
        string(REPLACE "${mark}" "" anchor "${anchor}")
    endforeach()
    string(REGEX REPLACE "[!\"#$%&'()*+,./:<=>?@^`{|}~]" "" anchor "${anchor}")
    string(REPLACE " " "-" anchor "${anchor}")
    set(${out} "${anchor}" PARENT_SCOPE)
endfunction()
