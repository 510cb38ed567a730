// Kept so that code including the facet by this path still compiles; it is declared and
// documented in <quill/argot/utf8_codecvt_facet.hpp>.
#ifndef QUILL_ARGOT_DETAIL_UTF8_CODECVT_FACET_HPP
#define QUILL_ARGOT_DETAIL_UTF8_CODECVT_FACET_HPP

#include <quill/argot/utf8_codecvt_facet.hpp>

#endif
