// QUILL_ARGOT_API marks the classes and functions that the shared library exports. The library
// is built with hidden visibility, so everything without the mark stays internal to it.
#ifndef QUILL_ARGOT_EXPORT_HPP
#define QUILL_ARGOT_EXPORT_HPP

#if defined(QUILL_ARGOT_STATIC)
#define QUILL_ARGOT_API
#elif defined(_WIN32)
#if defined(QUILL_ARGOT_BUILDING)
#define QUILL_ARGOT_API __declspec(dllexport)
#else
#define QUILL_ARGOT_API __declspec(dllimport)
#endif
#else
#define QUILL_ARGOT_API __attribute__((visibility("default")))
#endif

#endif
