// eof_iterator: a read-only input-iterator base for sources whose end is known only once it is
// reached (a stream of configuration lines, the process environment). The derived class
// supplies get(), which fills value() with the next element or calls found_eof().
#ifndef QUILL_ARGOT_EOF_ITERATOR_HPP
#define QUILL_ARGOT_EOF_ITERATOR_HPP

#include <cstddef>
#include <iterator>

/// quill: the iterators and the conversions that are not argot's alone.
namespace quill {

/// eof_iterator<Derived, ValueType>: increment calls Derived::get(); dereference gives the
/// current element. Two iterators compare equal only when both are at the end, so an iterator
/// is never equal to itself before its end and algorithms can only compare against an end
/// iterator (typically a default-constructed Derived). Incrementing an iterator that has no
/// source (a default-constructed end iterator) is not allowed.
/// It is an input iterator, never a forward one: copies of a derived iterator may share one
/// source (the configuration iterators share their stream), and the equality above is not the
/// one a multi-pass iterator needs, so a range is walked once, through one iterator. Standard
/// algorithms and range constructors then see every element: given a forward iterator they
/// would measure the range through a copy first, and a shared source would be used up by it.
template <class Derived, class ValueType>
class eof_iterator {
public:
    using iterator_category = std::input_iterator_tag;  ///< An input iterator, never a forward one.
    using value_type = ValueType;                       ///< The elements.
    using difference_type = std::ptrdiff_t;             ///< The distance between two iterators.
    using pointer = const ValueType*;                   ///< What operator-> returns.
    using reference = const ValueType&;                 ///< What operator* returns.

    /// eof_iterator: no element yet, and not at the end.
    eof_iterator() = default;

    /// operator*: the current element.
    reference operator*() const { return m_value; }
    /// operator->: the current element's members.
    pointer operator->() const { return &m_value; }

    /// operator++: calls Derived::get() for the next element.
    Derived& operator++() {
        Derived& self = static_cast<Derived&>(*this);
        self.get();
        return self;
    }

    /// operator++(int): as ++, returning a copy made before it.
    Derived operator++(int) {
        Derived previous(static_cast<const Derived&>(*this));
        ++*this;
        return previous;
    }

    ///@{
    /// Equal only when both are at the end.
    friend bool operator==(const eof_iterator& a, const eof_iterator& b) {
        return a.m_at_eof && b.m_at_eof;
    }
    friend bool operator!=(const eof_iterator& a, const eof_iterator& b) { return !(a == b); }
    ///@}

protected:
    /// value: the element the derived class fills in place.
    ValueType& value() { return m_value; }
    /// found_eof: marks the source as exhausted; the iterator is then an end iterator for good.
    void found_eof() { m_at_eof = true; }

private:
    bool m_at_eof = false;
    ValueType m_value{};
};

}  // namespace quill

#endif
