/*
 * Works through the parsed records once and rewrites their names in place. For each record the
 * retired check comes first, then the lookup of its option, then the note of a deprecation, and
 * the renaming last, because the earlier steps need the name as it was written. An exception for a
 * retired name ends the pass, with the records before it already settled.
 */
#include "parse/settle_names.hpp"

#include <quill/argot/errors.hpp>

#include "model/model_access.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace quill::argot::detail {

namespace {

// named_origin: the origin of `record`, which names the option as it was written there: a
// file's records leave that to their name.
option_origin named_origin(const option& record) {
    option_origin origin = record.origin;
    if (origin.token.empty()) {
        origin.token = record.string_key;
    }
    return origin;
}

}  // namespace

bool names_need_settling(const options_description& desc) {
    const auto& options = desc.options();
    return description_access::has_retired(desc) ||
           std::any_of(options.begin(), options.end(), [](const auto& option) {
               return option->long_names().size() > 1 || option_access::has_deprecations(*option);
           });
}

void settle_names(parsed_options& parsed) {
    const options_description& desc = *parsed.description;
    for (option& record : parsed.options) {
        if (record.string_key.empty() || record.position_key != -1) {
            continue;
        }
        if (const std::string* message =
                description_access::retired_message(desc, record.string_key)) {
            removed_option removed(record.string_key, *message);
            removed.set_origin(named_origin(record));
            throw removed;
        }
        // An unregistered record is not looked up and keeps its name, though the retired check
        // above has already covered it.
        const option_description* found =
            record.unregistered ? nullptr : desc.find_nothrow(record.string_key, false);
        if (found == nullptr) {
            continue;
        }
        if (option_access::has_deprecations(*found)) {
            if (const std::string* message =
                    option_access::deprecation_of(*found, record.string_key, false)) {
                // Built before the renaming below, since both the message and the origin depend on
                // the name as written.
                parsed.deprecations.push_back(
                    {found->key(record.string_key), *message, named_origin(record)});
            }
        }
        const std::string& key = found->key(record.string_key);
        if (key != record.string_key) {
            record.string_key = key;
        }
    }
}

}  // namespace quill::argot::detail
