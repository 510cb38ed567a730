// The library's version, the one place it is written; the build reads it from here.
#ifndef QUILL_ARGOT_VERSION_HPP
#define QUILL_ARGOT_VERSION_HPP

#define QUILL_ARGOT_VERSION_MAJOR 0
#define QUILL_ARGOT_VERSION_MINOR 2
#define QUILL_ARGOT_VERSION_PATCH 0

#endif
