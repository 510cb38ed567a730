// The manual page and the Markdown section of one command of a tree, as the writers of one
// description write their parts. Private to the library.
#ifndef QUILL_ARGOT_SRC_GENERATE_COMMAND_DOCUMENTS_HPP
#define QUILL_ARGOT_SRC_GENERATE_COMMAND_DOCUMENTS_HPP

#include "generate/generate_support.hpp"

#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace quill::argot::detail {

// environment_entry: an option of a manual page's ENVIRONMENT section and the key its variable
// stands for.
struct environment_entry {
    const option_description* option = nullptr;
    std::string key;
};

// command_document: what the manual page and the Markdown section of one command say.
struct command_document {
    // page_name: "mygit-remote-add"; program: "mygit remote add".
    std::string page_name;
    std::string program;
    std::string root_name;
    std::vector<usage_word> usage;
    // usage_line: the usage line as write_usage writes it, with its newline.
    std::string usage_line;
    std::string summary;
    // description: paragraphs separated by empty lines.
    std::string description;
    // options: the command's own options, then the global options as groups.
    options_description options;
    std::vector<const command*> children;
    std::vector<environment_entry> environment;
    // see_also: the pages of the parent and the children.
    std::vector<std::string> see_also;
    // extra_sections: whether the page's further sections follow (on the root's page).
    bool extra_sections = false;
    // Markdown: the depth below the root, the anchor of the section and those of the children.
    std::size_t depth = 0;
    std::string anchor;
    std::vector<std::string> child_anchors;
};

void write_command_man_page(std::ostream& os, const man_page& page,
                            const command_document& document);

// write_command_markdown: the section of `document` under a heading of `heading` ("#", "##"),
// with a list of links to the sections of `contents`, nested by depth, after the heading when
// it is not null.
void write_command_markdown(std::ostream& os, const command_document& document,
                            const std::string& heading,
                            const std::vector<command_document>* contents);

}  // namespace quill::argot::detail

#endif
