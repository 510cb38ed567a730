/*
 * Maps the position of an argument to an option name. Counted names are stored once per position
 * they cover, in the order of the add() calls, while the one unlimited name is held apart and
 * answers for every position past that list. Lookup is therefore a bounds check and an index.
 */
#include <quill/argot/positional_options.hpp>

#include <limits>
#include <stdexcept>

namespace quill::argot {

positional_options_description::positional_options_description() = default;
positional_options_description::positional_options_description(
    const positional_options_description& other) = default;
positional_options_description::positional_options_description(
    positional_options_description&& other) noexcept = default;
positional_options_description& positional_options_description::operator=(
    const positional_options_description& other) = default;
positional_options_description& positional_options_description::operator=(
    positional_options_description&& other) noexcept = default;
positional_options_description::~positional_options_description() = default;

void positional_options_description::add(const char* name, int max_count) {
    if (max_count < -1) {
        throw std::logic_error("positional_options_description::add: count below -1 for '" +
                               std::string(name) + "'");
    }
    if (max_count == -1) {
        if (!m_trailing.empty()) {
            throw std::logic_error(
                "positional_options_description::add: a second unlimited name '" +
                std::string(name) + "' after '" + m_trailing + "'");
        }
        m_trailing = name;
        return;
    }
    // Checks above leave max_count at zero or more, so the cast cannot wrap; zero adds nothing.
    // After add("a", 2) and add("b", -1), positions 0 and 1 give "a" and 2 onwards "b". A counted
    // name added after the unlimited one still comes before it.
    m_names.insert(m_names.end(), static_cast<std::size_t>(max_count), name);
}

unsigned positional_options_description::max_total_count() const {
    if (m_trailing.empty()) {
        return static_cast<unsigned>(m_names.size());
    }
    // The largest unsigned stands for "no limit", so name_for_position() refuses that one position
    // even with an unlimited name.
    return std::numeric_limits<unsigned>::max();
}

const std::string& positional_options_description::name_for_position(unsigned position) const {
    if (position >= max_total_count()) {
        throw std::logic_error("positional_options_description::name_for_position: position " +
                               std::to_string(position) + " is not below max_total_count()");
    }
    if (position < m_names.size()) {
        return m_names[position];
    }
    return m_trailing;
}

}  // namespace quill::argot
