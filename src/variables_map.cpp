#include <quill/argot/options_description.hpp>
#include <quill/argot/variables_map.hpp>

#include <cstdio>
#include <cstdlib>

namespace quill::argot {

abstract_variables_map::abstract_variables_map() : m_next(nullptr) {}

abstract_variables_map::abstract_variables_map(const abstract_variables_map* xnext)
    : m_next(xnext) {}

abstract_variables_map::~abstract_variables_map() = default;

const variable_value& abstract_variables_map::operator[](const std::string& name) const {
    const variable_value& v = get(name);
    if (m_next == nullptr) {
        return v;
    }
    if (v.empty()) {
        return (*m_next)[name];
    }
    if (v.defaulted()) {
        const variable_value& further = (*m_next)[name];
        if (!further.empty() && !further.defaulted()) {
            return further;
        }
    }
    return v;
}

void abstract_variables_map::next(abstract_variables_map* xnext) { m_next = xnext; }

variables_map::variables_map() = default;

variables_map::variables_map(const abstract_variables_map* xnext)
    : abstract_variables_map(xnext) {}

variables_map::~variables_map() = default;

const variable_value& variables_map::get(const std::string& name) const {
    static const variable_value empty;
    const const_iterator i = find(name);
    return i == end() ? empty : i->second;
}

void store(const parsed_options& options, variables_map& xm, bool utf8) {
    if (options.description == nullptr) {
        std::fputs("argot: store() called with parsed options that have no description\n",
                   stderr);
        std::abort();
    }
    const options_description& desc = *options.description;
    std::map<std::string, variable_value>& m = xm;

    std::set<std::string> new_final;
    for (const option& record : options.options) {
        const std::string& name = record.string_key;
        if (name.empty() || xm.m_final.count(name) != 0) {
            continue;
        }
        const option_description& d = desc.find(name, false);
        variable_value& entry = m[name];
        if (entry.defaulted()) {
            entry = variable_value();
        }
        std::shared_ptr<const value_semantic> semantic = d.semantic();
        try {
            semantic->parse(entry.value(), record.value, utf8);
        } catch (validation_error& e) {
            e.set_option_name(name);
            throw;
        }
        entry.m_value_semantic = semantic;
        if (!semantic->is_composing()) {
            new_final.insert(name);
        }
    }
    xm.m_final.insert(new_final.begin(), new_final.end());

    const std::string no_option_text;
    for (const std::shared_ptr<option_description>& d : desc.options()) {
        const std::string& key = d->key(no_option_text);
        if (key.empty() || m.count(key) != 0) {
            continue;
        }
        std::any def;
        if (d->semantic()->apply_default(def)) {
            variable_value& entry = m[key];
            entry = variable_value(def, true);
            entry.m_value_semantic = d->semantic();
        }
    }
}

void store(const wparsed_options& options, variables_map& m) {
    store(options.utf8_encoded_options, m, true);
}

void notify(variables_map& vm) {
    for (const auto& [key, value] : static_cast<std::map<std::string, variable_value>&>(vm)) {
        if (value.m_value_semantic) {
            value.m_value_semantic->notify(value.value());
        }
    }
}

}  // namespace quill::argot
