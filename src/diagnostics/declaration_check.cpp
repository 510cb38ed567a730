#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include "text/strings.hpp"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quill::argot {

namespace {

// The name an option is known by in a message: its declaration.
std::string declared_as(const option_description& option) {
    return "'" + option.format_name() + "'";
}

void check_names(const options_description& desc, std::vector<std::string>& problems) {
    std::map<std::string, const option_description*> long_names;
    std::map<std::string, const option_description*> short_names;
    for (const auto& option : desc.options()) {
        const std::string& long_name = option->long_name();
        const std::string& short_name = detail::option_access::short_name(*option);
        if (long_name.empty() && short_name.empty()) {
            problems.push_back("an option has neither a long nor a short name");
        }
        if (!long_name.empty() && !long_names.emplace(long_name, option.get()).second) {
            problems.push_back("two options have the long name '" + long_name + "'");
        }
        if (!short_name.empty() && !short_names.emplace(short_name, option.get()).second) {
            problems.push_back("two options have the short name '" + short_name + "'");
        }
    }
    for (const auto& [wildcard, option] : long_names) {
        if (wildcard.back() != '*') {
            continue;
        }
        const std::string stem = wildcard.substr(0, wildcard.size() - 1);
        for (const auto& [name, other] : long_names) {
            if (other != option && detail::starts_with(name, stem)) {
                problems.push_back("the wildcard " + declared_as(*option) + " covers " +
                                   declared_as(*other));
            }
        }
    }
}

void raise_if_any(const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return;
    }
    std::string text = "the options description has " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " problem:" : " problems:");
    for (const std::string& problem : problems) {
        text += "\n  " + problem;
    }
    throw std::logic_error(text);
}

}  // namespace

void check_declarations(const options_description& desc,
                        const positional_options_description* positional) {
    std::vector<std::string> problems;
    check_names(desc, problems);
    if (positional != nullptr) {
        std::set<std::string> names(positional->m_names.begin(), positional->m_names.end());
        if (!positional->m_trailing.empty()) {
            names.insert(positional->m_trailing);
        }
        for (const std::string& name : names) {
            const option_description* option = nullptr;
            try {
                option = desc.find_nothrow(name, false);
            } catch (const ambiguous_option&) {
                continue;  // a duplicated name, reported above
            }
            if (option == nullptr) {
                problems.push_back("the positional name '" + name + "' is no declared option");
            } else if (detail::option_access::semantic(*option).max_tokens() == 0) {
                problems.push_back("the positional name '" + name + "' is an option that " +
                                   "takes no value");
            }
        }
    }
    raise_if_any(problems);
}

void check_declarations(const options_description& desc, const std::string& environment_prefix) {
    std::vector<std::string> problems;
    check_names(desc, problems);
    std::map<std::string, std::string> variables;
    for (const auto& option : desc.options()) {
        const std::string& long_name = option->long_name();
        if (long_name.empty() || long_name.back() == '*') {
            continue;
        }
        const std::string variable = detail::environment_variable(environment_prefix, long_name);
        const auto [place, added] = variables.emplace(variable, long_name);
        if (!added && place->second != long_name) {
            problems.emplace_back("the options '")
                .append(place->second)
                .append("' and '")
                .append(long_name)
                .append("' both read the environment variable ")
                .append(variable);
        }
    }
    raise_if_any(problems);
}

}  // namespace quill::argot
