// Helpers that exist only for speed: a string hash, a filter of marks by hash and a set of
// key pointers. They let the name index and store() tell most absent names apart without a
// search, and replace comparisons of strings by comparisons of pointers. None of them changes
// a result: every answer they give is either exact or a "maybe" that a real search settles.
#ifndef QUILL_ARGOT_SRC_SPEEDUPS_HPP
#define QUILL_ARGOT_SRC_SPEEDUPS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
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

// key_pointer_set: a set of pointers to strings (the keys of one map, each a distinct
// object), as a hash table with open addressing and linear probing, at most half full.
class key_pointer_set {
public:
    explicit key_pointer_set(const std::vector<const std::string*>& keys) {
        std::size_t size = 16;
        while (size < 2 * keys.size()) {
            size <<= 1;
        }
        m_slots.assign(size, nullptr);
        for (const std::string* key : keys) {
            const std::string*& slot = m_slots[slot_of(key)];
            if (slot == nullptr) {
                slot = key;
                ++m_size;
            }
        }
    }

    std::size_t size() const { return m_size; }

    bool contains(const std::string* key) const { return m_slots[slot_of(key)] == key; }

private:
    // slot_of: where `key` is, or the free slot where it would go.
    std::size_t slot_of(const std::string* key) const {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        std::size_t i = static_cast<std::size_t>(h >> 32) & mask;
        while (m_slots[i] != nullptr && m_slots[i] != key) {
            i = (i + 1) & mask;
        }
        return i;
    }

    std::vector<const std::string*> m_slots;
    std::size_t m_size = 0;
};

}  // namespace quill::argot::detail

#endif
