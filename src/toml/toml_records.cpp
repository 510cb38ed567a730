#include "toml/toml_records.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace quill::argot::detail {

namespace {

// shortest_float: the shortest text that std::from_chars reads back as `value`.
std::string shortest_float(double value) {
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// string_token: a string as the configuration reader would give it: quoted where the
// semantic for strings would otherwise take its quotes away, or where it is empty.
std::string string_token(const std::string& text) {
    const bool loses_quotes = !text.empty() && (text.front() == '"' || text.front() == '\'') &&
                              text.back() == text.front();
    return text.empty() || loses_quotes ? "\"" + text + "\"" : text;
}

template <class Value>
std::string printed(const Value& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

bool holds_only_values(const toml::array& array) {
    return std::none_of(array.begin(), array.end(), [](const toml::node& element) {
        return element.is_table() || element.is_array();
    });
}

class record_walk {
public:
    void table(const toml::table& table, const std::string& prefix) {
        for (const auto& [key, node] : table) {
            const toml::source_position& at = key.source().begin;
            this->node(node, prefix + std::string(key.str()), at.line, at.column);
        }
    }

    std::vector<toml_record> take() { return std::move(m_records); }

private:
    // node: the records of `node` under `name`, the key written at `line` and `column`.
    void node(const toml::node& node, const std::string& name, std::size_t line,
              std::size_t column) {
        if (const toml::table* table = node.as_table()) {
            this->table(*table, name + ".");
            return;
        }
        toml_record record{name, {}, line, column};
        if (const toml::array* array = node.as_array()) {
            if (!holds_only_values(*array)) {
                for (std::size_t i = 0; i < array->size(); ++i) {
                    this->node(*array->get(i), name + "." + std::to_string(i), line, column);
                }
                return;
            }
            for (const toml::node& element : *array) {
                record.tokens.push_back(value_token(element));
            }
        } else {
            record.tokens.push_back(value_token(node));
        }
        m_records.push_back(std::move(record));
    }

    std::vector<toml_record> m_records;
};

}  // namespace

std::string value_token(const toml::node& value) {
    switch (value.type()) {
        case toml::node_type::string:
            return string_token(value.as_string()->get());
        case toml::node_type::integer:
            return std::to_string(value.as_integer()->get());
        case toml::node_type::floating_point:
            return shortest_float(value.as_floating_point()->get());
        case toml::node_type::boolean:
            return value.as_boolean()->get() ? "true" : "false";
        case toml::node_type::date:
            return printed(value.as_date()->get());
        case toml::node_type::time:
            return printed(value.as_time()->get());
        case toml::node_type::date_time:
            return printed(value.as_date_time()->get());
        default:
            return std::string();
    }
}

bool registered(const options_description& desc, const std::string& name) {
    const option_description* found = desc.find_nothrow(name, false);
    if (found == nullptr || found->long_name().empty()) {
        return false;
    }
    const std::string& long_name = found->long_name();
    if (long_name.back() == '*') {
        return name.size() >= long_name.size();
    }
    const std::vector<std::string>& long_names = found->long_names();
    return std::find(long_names.begin(), long_names.end(), name) != long_names.end();
}

std::vector<toml_record> toml_records(const toml::table& root) {
    record_walk walk;
    walk.table(root, std::string());
    std::vector<toml_record> records = walk.take();
    // A table keeps its keys sorted; the file's order is that of the keys' places. The
    // elements of one array share their key's place and keep their own order.
    std::stable_sort(records.begin(), records.end(),
                     [](const toml_record& a, const toml_record& b) {
                         return std::tie(a.line, a.column) < std::tie(b.line, b.column);
                     });
    return records;
}

}  // namespace quill::argot::detail
