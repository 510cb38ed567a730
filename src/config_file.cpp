/*
 * Composes a syntax error's text, such as "extra parameter in '--x'", keeping both parts for
 * describe().
 */
#include <quill/argot/errors.hpp>

#include <string>

namespace quill::argot {

invalid_syntax::invalid_syntax(const std::string& xtokens, const std::string& xmsg)
    : error(xmsg + " in '" + xtokens + "'"), tokens(xtokens), msg(xmsg) {}

invalid_syntax::~invalid_syntax() = default;

}  // namespace quill::argot
