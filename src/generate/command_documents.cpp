/*
 * Turns a command tree into a flat list of documents and writes that list either as one manual
 * page file per command or as a single Markdown text. documents_of drives the work: add_documents
 * walks the visible commands depth first and has document_of gather what each page says, then a
 * later pass links parents to the anchors of their children. The root's document is therefore at
 * the front of the list, and both writers rely on that to treat it differently from the rest. The
 * list is complete before anything is written, so an exception while gathering leaves no output
 * behind.
 */
#include "generate/command_documents.hpp"

#include <quill/argot/command.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>

#include "generate/command_view.hpp"
#include "generate/generate_support.hpp"
#include "text/help_lines.hpp"

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quill::argot {

namespace {

// as_paragraphs: a command's description, whose every line is a paragraph, in the form of a
// manual page's text, where an empty line ends one.
std::string as_paragraphs(const std::string& description) {
    std::string text;
    // Two lines "a" and "b" become "a\n\nb\n\n", so the last paragraph is ended like the others.
    for (const std::string& line : detail::help_text_lines(description)) {
        text += line + "\n\n";
    }
    return text;
}

// environment_of: the options of `all` (the options of the whole tree under their keys) that
// `c` declares, its own and its global options, known by the semantic they share.
std::vector<detail::environment_entry> environment_of(const command& c,
                                                      const options_description& all) {
    // Keyed by the address of the semantic, since the same option may go by another name in `all`.
    std::map<const value_semantic*, const option_description*> declared;
    for (const options_description* desc : {&c.options(), &c.global_options()}) {
        for (const option_description* option :
             detail::description_access::visible_options(*desc)) {
            // emplace keeps the first entry, so where a semantic is met twice the command's own
            // option wins over the global one.
            declared.emplace(option->semantic().get(), option);
        }
    }
    // Entries follow the order of `all`, not that of the map, whose pointer order could change
    // from run to run. Each pairs the command's own description with the long name from the
    // tree-wide key.
    std::vector<detail::environment_entry> entries;
    for (const std::shared_ptr<option_description>& keyed : all.options()) {
        const auto found = declared.find(keyed->semantic().get());
        if (found != declared.end()) {
            entries.push_back({found->second, keyed->long_name()});
        }
    }
    return entries;
}

// github_anchor: the anchor GitHub gives a heading of `text`: ASCII letters lower-cased,
// blanks as '-', and every other character but letters, digits, '-' and '_' left out; a
// heading that repeats an earlier one's gets "-1", "-2" and so on.
std::string github_anchor(const std::string& text, std::map<std::string, int>& taken) {
    std::string anchor;
    for (const char c : text) {
        // Where char is signed, the octets of a non-ASCII character are negative and would fail
        // the test against 0x80; the cast lets them all through, so the character stays whole.
        const auto octet = static_cast<unsigned char>(c);
        if (c >= 'A' && c <= 'Z') {
            anchor += static_cast<char>(c - 'A' + 'a');
        } else if (c == ' ') {
            anchor += '-';
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                   octet >= 0x80) {
            anchor += c;
        }
    }
    // A new anchor starts at 0 and stays bare: "Tool add" gives "tool-add" the first time and
    // "tool-add-1" the second.
    const int repeats = taken[anchor]++;
    return repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats);
}

// Gathers everything but the anchors, which depend on the other documents. The path of `view` must
// hold at least one command: its front names the root, and its size less one is the depth, so a
// path of one gives 0.
detail::command_document document_of(const detail::command_view& view,
                                     const options_description& all) {
    const command& target = view.target();
    detail::command_document document;
    document.page_name = view.page_name();
    document.program = view.program();
    document.root_name = view.path.front()->name();
    document.usage = detail::command_usage_words(view);
    std::ostringstream usage;
    detail::write_usage_line(usage, document.program, document.usage,
                             detail::description_access::line_length(target.options()),
                             help_style());
    document.usage_line = usage.str();
    document.summary = target.summary();
    document.description = as_paragraphs(target.description());
    // The command's own options come first under an empty caption, and the global sections follow
    // as groups.
    document.options = detail::with_caption(target.options(), std::string());
    for (const options_description& section : detail::global_sections(view)) {
        document.options.add(section);
    }
    document.children = detail::visible_children(target);
    document.environment = environment_of(target, all);
    if (target.parent() != nullptr) {
        document.see_also.push_back(detail::view_of(*target.parent()).page_name());
    }
    for (const command* child : document.children) {
        document.see_also.push_back(detail::view_of(*child).page_name());
    }
    document.depth = view.path.size() - 1;
    return document;
}

// add_documents: the documents of the command of `view` and of every visible command below
// it, each before its children.
void add_documents(std::vector<detail::command_document>& documents,
                   const detail::command_view& view, const options_description& all) {
    documents.push_back(document_of(view, all));
    for (const command* child : detail::visible_children(view.target())) {
        // Each child extends its own copy of the path, so siblings do not end up in one another's.
        detail::command_view below = view;
        below.path.push_back(child);
        add_documents(documents, below, all);
    }
}

std::vector<detail::command_document> documents_of(const command& root) {
    std::vector<detail::command_document> documents;
    add_documents(documents, detail::view_of(root), root.all_options());
    // Shared by all documents, so that repeats are numbered in list order, the order in which
    // write_markdown writes them.
    std::map<std::string, int> taken;
    std::map<std::string, std::string> anchors;
    for (detail::command_document& document : documents) {
        document.anchor = github_anchor(document.program, taken);
        anchors.emplace(document.page_name, document.anchor);
    }
    // A separate pass, because a parent precedes its children in the list and their anchors are
    // not known when its own is made. The lookup needs view_of to give a child the same page name
    // as the walk did; at() throws std::out_of_range otherwise.
    for (detail::command_document& document : documents) {
        for (const command* child : document.children) {
            document.child_anchors.push_back(anchors.at(detail::view_of(*child).page_name()));
        }
    }
    return documents;
}

// page_file: the file of the page named `page_name` in `directory`; a name that would reach
// another directory raises std::invalid_argument.
std::string page_file(const std::string& directory, const std::string& page_name,
                      const std::string& section) {
    if (page_name.find_first_of("/\\") != std::string::npos) {
        throw std::invalid_argument("the manual page '" + page_name +
                                    "' cannot be written: a command name holds a slash");
    }
    std::string name = page_name + "." + section;
    // Without this case an empty directory would give "/name", a file in the root directory,
    // instead of one in the current directory.
    if (directory.empty()) {
        return name;
    }
    const char last = directory.back();
    return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

// Replaces an existing file. The caller clears errno first, as its value becomes the code of the
// exception.
void write_file(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) {
        out << text;
        // Closing flushes the buffer, so a write that fails only then, as on a full disk, still
        // reaches the check below.
        out.close();
    }
    if (!out) {
        // The stream may fail without setting errno; EIO then keeps the exception from carrying
        // code 0, which means success.
        const int code = errno != 0 ? errno : EIO;
        throw std::system_error(code, std::generic_category(),
                                "can not write manual page '" + file + "'");
    }
}

}  // namespace

// Returns the file names without the directory, in list order. An exception partway leaves the
// pages already written in place.
std::vector<std::string> write_man_pages(const std::string& directory, const man_page& page,
                                         const command& root) {
    std::vector<detail::command_document> documents = documents_of(root);
    // Texts given in `page` replace those of the root command only; the description is taken as it
    // stands, without as_paragraphs.
    if (!page.summary.empty()) {
        documents.front().summary = page.summary;
    }
    if (!page.description.empty()) {
        documents.front().description = page.description;
    }
    documents.front().extra_sections = true;
    std::vector<std::string> names;
    for (const detail::command_document& document : documents) {
        const std::string file = page_file(directory, document.page_name, page.section);
        std::ostringstream text;
        detail::write_command_man_page(text, page, document);
        // Clears what earlier calls left in errno, which write_file would otherwise report as the
        // cause.
        errno = 0;
        write_file(file, text.str());
        names.push_back(document.page_name + "." + page.section);
    }
    return names;
}

void write_markdown(std::ostream& os, const command& root) {
    const std::vector<detail::command_document> documents = documents_of(root);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (i != 0) {
            os << '\n';
        }
        // Only the root gets the top-level heading mark and the whole list; the others get "##" at
        // any depth and a null list.
        detail::write_command_markdown(os, documents[i], i == 0 ? "#" : "##",
                                       i == 0 ? &documents : nullptr);
    }
}

}  // namespace quill::argot
