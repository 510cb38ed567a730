#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include "text/strings.hpp"

#include <algorithm>
#include <any>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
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
        // Each further long name and each "no-" form is a name of the option too.
        std::set<std::string> names(option->long_names().begin(), option->long_names().end());
        const std::vector<std::string>& negated = detail::option_access::negated_names(*option);
        names.insert(negated.begin(), negated.end());
        for (const std::string& name : names) {
            if (!long_names.emplace(name, option.get()).second) {
                problems.push_back("two options have the long name '" + name + "'");
            }
        }
        if (!short_name.empty() && !short_names.emplace(short_name, option.get()).second) {
            problems.push_back("two options have the short name '" + short_name + "'");
        }
    }
    // The names a wildcard's stem begins are the names from the stem on in sorted order.
    for (const auto& [wildcard, option] : long_names) {
        if (wildcard.back() != '*') {
            continue;
        }
        const std::string stem = wildcard.substr(0, wildcard.size() - 1);
        for (auto covered = long_names.lower_bound(stem);
             covered != long_names.end() && detail::starts_with(covered->first, stem); ++covered) {
            if (covered->second != option) {
                problems.push_back("the wildcard " + declared_as(*option) + " covers " +
                                   declared_as(*covered->second));
            }
        }
    }
}

// declared_value: the texts of the default ("default") or implicit value ("implicit") that a
// semantic declares, as parse() would read them back.
struct declared_value {
    const char* which;
    std::vector<std::string> texts;
};

// declared_values: the default and implicit values that `facts` says `semantic` declares, each
// with texts; none when the value has no text form.
std::vector<declared_value> declared_values(const value_semantic& semantic,
                                            const value_facts& facts) {
    std::vector<declared_value> values;
    const auto add = [&](const char* which, auto fill) {
        std::any value;
        std::vector<std::string> texts;
        if (fill(value) && value.has_value() && semantic.value_text(value, texts) &&
            !texts.empty()) {
            values.push_back({which, std::move(texts)});
        }
    };
    if (facts.has_default) {
        add("default", [&semantic](std::any& value) { return semantic.apply_default(value); });
    }
    if (facts.has_implicit) {
        // An occurrence without a value holds the implicit value.
        add("implicit", [&semantic](std::any& value) {
            try {
                semantic.parse(value, {}, false);
            } catch (const std::exception&) {
                return false;  // a semantic of its own kind, which says no more
            }
            return true;
        });
    }
    return values;
}

// check_choices: a default or implicit value that is none of the option's choices, which
// no user could give.
void check_choices(const options_description& desc, std::vector<std::string>& problems) {
    for (const auto& option : desc.options()) {
        const value_semantic& semantic = detail::option_access::semantic(*option);
        const value_facts facts = semantic.facts();
        if (facts.choices.empty()) {
            continue;
        }
        for (const declared_value& declared : declared_values(semantic, facts)) {
            for (const std::string& text : declared.texts) {
                if (std::find(facts.choices.begin(), facts.choices.end(), text) ==
                    facts.choices.end()) {
                    problems.push_back(std::string("the ") + declared.which + " value '" + text +
                                       "' of " + declared_as(*option) + " is none of its choices");
                }
            }
        }
    }
}

// read_back_refused: whether the semantic refuses `texts`, the texts of a value, as being
// outside its bounds.
bool read_back_refused(const value_semantic& semantic, const std::vector<std::string>& texts) {
    std::any value;
    try {
        semantic.parse(value, texts, false);
    } catch (const invalid_option_value& e) {
        return !e.least().empty() || !e.greatest().empty();
    } catch (const std::exception&) {
        return false;  // refused for another reason, which says nothing of the bounds
    }
    return false;
}

// check_bounds: a default or implicit value outside the option's bounds, which no user could
// give.
void check_bounds(const options_description& desc, std::vector<std::string>& problems) {
    for (const auto& option : desc.options()) {
        const value_semantic& semantic = detail::option_access::semantic(*option);
        const value_facts facts = semantic.facts();
        if (facts.least.empty() && facts.greatest.empty()) {
            continue;
        }
        for (const declared_value& declared : declared_values(semantic, facts)) {
            if (read_back_refused(semantic, declared.texts)) {
                std::string shown;
                for (const std::string& text : declared.texts) {
                    shown += (shown.empty() ? "" : " ") + text;
                }
                problems.push_back(std::string("the ") + declared.which + " value '" + shown +
                                   "' of " + declared_as(*option) + " is outside its range " +
                                   facts.least + ".." + facts.greatest);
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
    check_choices(desc, problems);
    check_bounds(desc, problems);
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
    check_choices(desc, problems);
    check_bounds(desc, problems);
    std::map<std::string, std::pair<std::string, const option_description*>> variables;
    for (const auto& option : desc.options()) {
        const std::string& long_name = option->long_name();
        if (long_name.empty() || long_name.back() == '*') {
            continue;
        }
        for (const std::string& name : option->long_names()) {
            const std::string variable = detail::environment_variable(environment_prefix, name);
            const auto [place, added] = variables.emplace(variable, std::pair(name, option.get()));
            if (!added && place->second.second != option.get()) {
                problems.emplace_back("the options '")
                    .append(place->second.first)
                    .append("' and '")
                    .append(name)
                    .append("' both read the environment variable ")
                    .append(variable);
            }
        }
    }
    raise_if_any(problems);
}

}  // namespace quill::argot
