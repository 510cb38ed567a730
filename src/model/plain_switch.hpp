// What a plain switch is, for store(), which refuses to turn one on with a word that says
// "off", and for the manual page, which says so. Private to the library.
#ifndef QUILL_ARGOT_SRC_MODEL_PLAIN_SWITCH_HPP
#define QUILL_ARGOT_SRC_MODEL_PLAIN_SWITCH_HPP

#include <quill/argot/value_semantic.hpp>

namespace quill::argot::detail {

// plain_switch: whether `semantic` is an untyped value that takes no tokens, as an option
// declared without a value has: given at all, it is on, whatever value a file or the
// environment gives it.
inline bool plain_switch(const value_semantic& semantic) {
    return semantic.max_tokens() == 0 && dynamic_cast<const untyped_value*>(&semantic) != nullptr;
}

}  // namespace quill::argot::detail

#endif
