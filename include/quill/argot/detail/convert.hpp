// Kept so that code including the conversions by this path still compiles; they are
// declared and documented in <quill/argot/convert.hpp>.
#ifndef QUILL_ARGOT_DETAIL_CONVERT_HPP
#define QUILL_ARGOT_DETAIL_CONVERT_HPP

#include <quill/argot/convert.hpp>

#endif
