// positional_options_description: which option name each bare (positional) command-line
// argument stands for, by its position.
#ifndef QUILL_ARGOT_POSITIONAL_OPTIONS_HPP
#define QUILL_ARGOT_POSITIONAL_OPTIONS_HPP

#include <quill/argot/export.hpp>

#include <string>
#include <vector>

namespace quill::argot {

class options_description;
class positional_options_description;
namespace detail {
struct positional_access;
}  // namespace detail
void check_declarations(const options_description& desc,
                        const positional_options_description* positional);

/// positional_options_description: counted names take positions in the order they were added;
/// one name added with -1 takes every position after them.
class QUILL_ARGOT_API positional_options_description {
public:
    positional_options_description();
    ///@{
    /// Copies and moves take every name. They and the destructor are defined in the library, so
    /// that a program's translation unit does not compile the destruction of the names.
    positional_options_description(const positional_options_description& other);
    positional_options_description(positional_options_description&& other) noexcept;
    positional_options_description& operator=(const positional_options_description& other);
    positional_options_description& operator=(positional_options_description&& other) noexcept;
    ~positional_options_description();
    ///@}

    /// add: `name` for the next `max_count` positions, or for all remaining ones with -1.
    /// A second unlimited name or a count below -1 raises std::logic_error.
    void add(const char* name, int max_count);

    /// max_total_count: how many positional arguments are allowed; 4294967295 for no limit.
    unsigned max_total_count() const;

    /// name_for_position: the name for `position`, which must be below max_total_count()
    /// (std::logic_error otherwise).
    const std::string& name_for_position(unsigned position) const;

private:
    // check_declarations reads the names themselves.
    friend void check_declarations(const options_description& desc,
                                   const positional_options_description* positional);
    // The generators of <quill/argot/generate.hpp> name the positions in usage lines.
    friend struct detail::positional_access;

    std::vector<std::string> m_names;
    std::string m_trailing;
};

/// Exported after the friend declaration: g++ for Windows drops dllimport from a function that a
/// friend declaration names again after it.
QUILL_ARGOT_API void check_declarations(const options_description& desc,
                                        const positional_options_description* positional);

}  // namespace quill::argot

#endif
