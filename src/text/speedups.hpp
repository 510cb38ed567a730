// Helpers that exist only for speed: a string hash and a filter of marks by hash. They let the
// name index and store() tell most absent names apart without a search. Neither changes a
// result: every answer they give is either exact or a "maybe" that a real search settles.
#ifndef QUILL_ARGOT_SRC_SPEEDUPS_HPP
#define QUILL_ARGOT_SRC_SPEEDUPS_HPP

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quill::argot::detail {

// FNV-1a over the characters, one step at a time, so that a caller can hash every beginning
// of a name in one walk; spread() turns a state into a hash whose low bits are all usable.
constexpr std::uint64_t fnv_basis = 14695981039346656037ull;

constexpr std::uint64_t fnv_step(std::uint64_t state, char c) {
    return (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

constexpr std::size_t spread(std::uint64_t state) {
    state *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(state ^ (state >> 32));
}

inline std::size_t hash_of(std::string_view text) {
    std::uint64_t state = fnv_basis;
    for (const char c : text) {
        state = fnv_step(state, c);
    }
    return spread(state);
}

// hash_marks: one bit per hash (modulo its size, a power of two of at least 64 bits). A clear
// bit proves that nothing with that hash was marked; a set one only says "maybe". An empty
// set of marks (no bits) answers "maybe" to everything.
class hash_marks {
public:
    hash_marks() = default;
    // hash_marks: room for at least `bits` bits, none set.
    explicit hash_marks(std::size_t bits) {
        std::size_t size = 64;
        while (size < bits) {
            size <<= 1;
        }
        m_words.assign(size / 64, 0);
    }

    std::size_t bits() const { return 64 * m_words.size(); }

    void mark(std::size_t hash) {
        if (!m_words.empty()) {
            const std::size_t bit = hash & (bits() - 1);
            m_words[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
    }

    bool may_be_marked(std::size_t hash) const {
        if (m_words.empty()) {
            return true;
        }
        const std::size_t bit = hash & (bits() - 1);
        return (m_words[bit / 64] >> (bit % 64) & 1) != 0;
    }

private:
    std::vector<std::uint64_t> m_words;
};

}  // namespace quill::argot::detail

#endif
