/*
 * Builds the list of existing configuration files for a program, each at base directory, then
 * program name, then file name. The base directories come from environment variables and fixed
 * defaults, and their order carries through to the result, so the first candidate has the highest
 * precedence. Both names are checked before any directory is looked up, and a path is kept only if
 * it names a regular file at the time of the call.
 */
#include <quill/argot/parsers.hpp>

#include "parse/process_variable.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <quill/argot/convert.hpp>
#endif

namespace quill::argot {

namespace {

#if defined(_WIN32)
constexpr char separator = '\\';
constexpr std::string_view trailing_separators = "\\/";
#else
constexpr char separator = '/';
constexpr std::string_view trailing_separators = "/";
#endif

// is_absolute: whether `directory` names a place by itself, not one relative to the working
// directory, which a configuration search must never depend on.
bool is_absolute(const std::string& directory) {
#if defined(_WIN32)
    return std::filesystem::path(from_utf8(directory)).is_absolute();
#else
    return !directory.empty() && directory.front() == '/';
#endif
}

// check_component: refuses a name that would leave, or fail to name, one entry of a directory.
void check_component(const std::string& name) {
    // The explicit length 3 keeps the NUL in the searched set; as a plain C string the set would
    // end before it. Both slashes are refused on every platform.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        throw std::invalid_argument("config_file_candidates: '" + name +
                                    "' is not a single file or directory name");
    }
}

bool is_regular_file(const std::string& path) {
    // With an error code, a missing file or an unreadable directory answers false instead of
    // throwing, so the search goes on.
    std::error_code ignored;
#if defined(_WIN32)
    return std::filesystem::is_regular_file(std::filesystem::path(from_utf8(path)), ignored);
#else
    return std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
#endif
}

// base_directories: the absolute directories of the standard places, in order of precedence,
// without trailing separators.
std::vector<std::string> base_directories() {
    std::vector<std::string> bases;
    const auto add = [&bases](const std::optional<std::string>& directory) {
        if (directory && is_absolute(*directory)) {
            const std::size_t end = directory->find_last_not_of(trailing_separators);
            // Trimming lets "/etc/xdg/" and "/etc/xdg" give equal paths later. The root "/" has no
            // other character, so it becomes "" and the join still yields "/program/file".
            bases.push_back(directory->substr(0, end == std::string::npos ? 0 : end + 1));
        }
    };
#if defined(_WIN32)
    add(detail::process_variable("APPDATA"));
    add(detail::process_variable("PROGRAMDATA"));
#else
    const std::optional<std::string> config_home = detail::process_variable("XDG_CONFIG_HOME");
    // A relative value counts as unset here, so HOME is still tried.
    if (config_home && is_absolute(*config_home)) {
        add(config_home);
    } else if (const std::optional<std::string> home = detail::process_variable("HOME");
               home && is_absolute(*home)) {
        add(*home + "/.config");
    }
    std::string config_dirs = detail::process_variable("XDG_CONFIG_DIRS").value_or("");
    if (config_dirs.empty()) {
        config_dirs = "/etc/xdg";
    }
    for (std::size_t start = 0; start <= config_dirs.size();) {
        // Clamping to the size ends the loop: npos + 1 would wrap to 0 and start over. For "/a:/b"
        // the pieces start at 0 and 3, then start is 6, past the size 5. Empty pieces are dropped
        // by add.
        const std::size_t colon = std::min(config_dirs.find(':', start), config_dirs.size());
        add(config_dirs.substr(start, colon - start));
        start = colon + 1;
    }
    add(std::string("/etc"));
#endif
    return bases;
}

}  // namespace

std::vector<std::string> config_file_candidates(const std::string& program,
                                                const std::string& file_name) {
    check_component(program);
    check_component(file_name);
    std::vector<std::string> candidates;
    for (const std::string& base : base_directories()) {
        std::string path = base;
        path.append(1, separator).append(program).append(1, separator).append(file_name);
        // A directory listed twice keeps its first, higher place.
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end() &&
            is_regular_file(path)) {
            candidates.push_back(std::move(path));
        }
    }
    return candidates;
}

}  // namespace quill::argot
