// environment_iterator: walks an environment array (entries "name=value", ended by a null
// pointer, as the platform's `environ`) and yields each entry as a (name, value) pair.
#ifndef QUILL_ARGOT_ENVIRONMENT_ITERATOR_HPP
#define QUILL_ARGOT_ENVIRONMENT_ITERATOR_HPP

#include <quill/argot/eof_iterator.hpp>
#include <quill/argot/export.hpp>

#include <string>
#include <utility>

namespace quill {

/// environment_iterator: an input iterator over an environment array it does not own. The
/// entry is split at its first "=": the name before it, the value (possibly empty, possibly
/// holding further "=") after it. An entry without "=" is skipped. The default-constructed
/// iterator is the end iterator; an iterator that has reached the end must not be incremented.
/// Its copies walk the array on their own, but they compare as every eof_iterator does (equal
/// only when both are at the end), which a forward iterator must not.
/// Its functions are defined in the library, so that a program including this header does not
/// compile them.
class QUILL_ARGOT_API environment_iterator
    : public eof_iterator<environment_iterator, std::pair<std::string, std::string>> {
public:
    /// environment_iterator: positioned on the first entry of `environment` at once.
    explicit environment_iterator(const char* const* environment);

    environment_iterator();

    /// get: reads the next entry, or reaches the end at the terminating null pointer.
    void get();

private:
    const char* const* m_environment = nullptr;
};

}  // namespace quill

#endif
