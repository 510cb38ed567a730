/*
 * Builds the wide form of parsed options from the narrow one, record by record and in the same
 * order, so that a position in one list matches the same position in the other.
 */
#include <quill/argot/detail/convert.hpp>
#include <quill/argot/parsers.hpp>

namespace quill::argot {

namespace {

// Only the value tokens are converted from UTF-8; the key is assigned as it is.
woption woption_from_option(const option& opt) {
    woption result;
    result.string_key = opt.string_key;
    result.position_key = opt.position_key;
    result.unregistered = opt.unregistered;
    result.value.reserve(opt.value.size());
    for (const std::string& token : opt.value) {
        result.value.push_back(from_utf8(token));
    }
    return result;
}

}  // namespace

basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options<char>& po)
    : description(po.description), utf8_encoded_options(po) {
    options.reserve(po.options.size());
    for (const option& opt : po.options) {
        options.push_back(woption_from_option(opt));
    }
}

}  // namespace quill::argot
