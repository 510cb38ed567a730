#include <quill/argot/options_description.hpp>

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace quill::argot {

error::error(const std::string& what) : std::logic_error(what) {}
error::~error() = default;

unknown_option::unknown_option(const std::string& name) : error("unknown option " + name) {}
unknown_option::~unknown_option() = default;

ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& xalternatives)
    : error("ambiguous option " + name), alternatives(xalternatives) {}
ambiguous_option::~ambiguous_option() = default;

option_description::option_description() = default;

option_description::option_description(const char* name, const value_semantic* s)
    : m_value_semantic(s) {
    set_name(name);
}

option_description::option_description(const char* name, const value_semantic* s,
                                       const char* description)
    : m_description(description), m_value_semantic(s) {
    set_name(name);
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
    const std::string declaration(name);
    const std::string::size_type comma = declaration.find(',');
    if (comma == std::string::npos) {
        m_long_name = declaration;
        return *this;
    }
    if (comma + 2 != declaration.size()) {
        throw std::invalid_argument("malformed option declaration '" + declaration +
                                    "': a comma must be followed by exactly one character");
    }
    m_long_name = declaration.substr(0, comma);
    m_short_name = std::string("-") + declaration[comma + 1];
    return *this;
}

namespace {

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool option_description::match(const std::string& option, bool approx) const {
    bool result = false;
    if (!m_long_name.empty()) {
        if (m_long_name.back() == '*') {
            const std::string stem(m_long_name, 0, m_long_name.size() - 1);
            if (starts_with(option, stem)) {
                result = true;
            }
        }
        if (approx ? starts_with(m_long_name, option) : m_long_name == option) {
            result = true;
        }
    }
    if (m_short_name == option) {
        result = true;
    }
    return result;
}

const std::string& option_description::key(const std::string& option) const {
    if (m_long_name.empty()) {
        return m_short_name;
    }
    if (m_long_name.find('*') != std::string::npos) {
        return option;
    }
    return m_long_name;
}

const std::string& option_description::long_name() const { return m_long_name; }

const std::string& option_description::description() const { return m_description; }

std::shared_ptr<const value_semantic> option_description::semantic() const {
    return m_value_semantic;
}

std::string option_description::format_name() const {
    if (!m_short_name.empty()) {
        return m_short_name + " [ --" + m_long_name + " ]";
    }
    return "--" + m_long_name;
}

std::string option_description::format_parameter() const {
    if (m_value_semantic->max_tokens() != 0) {
        return m_value_semantic->name();
    }
    return std::string();
}

options_description_easy_init::options_description_easy_init(options_description* xowner)
    : owner(xowner) {}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const char* description) {
    return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s) {
    owner->add(std::make_shared<option_description>(name, s));
    return *this;
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* s, const char* description) {
    owner->add(std::make_shared<option_description>(name, s, description));
    return *this;
}

const unsigned options_description::m_default_line_length = 80;

options_description::options_description(unsigned line_length) : m_line_length(line_length) {}

options_description::options_description(const std::string& caption, unsigned line_length)
    : m_caption(caption), m_line_length(line_length) {}

void options_description::add(std::shared_ptr<option_description> desc) {
    m_options.push_back(std::move(desc));
    belong_to_group.push_back(false);
}

options_description& options_description::add(const options_description& desc) {
    // The snapshot is taken first and walked, so that adding a container to itself walks
    // only the options it had before the call.
    auto group = std::make_shared<options_description>(desc);
    groups.push_back(group);
    for (const std::shared_ptr<option_description>& option : group->m_options) {
        add(option);
        belong_to_group.back() = true;
    }
    return *this;
}

options_description_easy_init options_description::add_options() {
    return options_description_easy_init(this);
}

const std::vector<std::shared_ptr<option_description>>& options_description::options() const {
    return m_options;
}

const option_description& options_description::find(const std::string& name, bool approx) const {
    const option_description* found = find_nothrow(name, approx);
    if (found == nullptr) {
        throw unknown_option(name);
    }
    return *found;
}

const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool approx) const {
    const option_description* found = nullptr;
    for (const std::shared_ptr<option_description>& option : m_options) {
        if (!option->match(name, approx)) {
            continue;
        }
        if (found != nullptr) {
            throw ambiguous_option(name, {found->key(name), option->key(name)});
        }
        found = option.get();
    }
    return found;
}

// ---- Help text ----------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const options_description& desc) {
    desc.print(os);
    return os;
}

void options_description::print(std::ostream&) const {}

}  // namespace quill::argot
