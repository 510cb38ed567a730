// S5, UTF-8: 10 MB of mixed text (ASCII words and words of 2-, 3- and 4-octet characters)
// decoded with from_utf8 and encoded with to_utf8, against iconv (into a buffer allocated
// once, its best case) and std::wstring_convert. "argot_chunked" is the same conversion through
// from_8_bit / to_8_bit with a utf8_codecvt_facet instance: the path a client facet takes.
#include "common.hpp"

#include <quill/argot/convert.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>

#if ARGOT_BENCH_HAVE_ICONV
#include <iconv.h>
#endif

#include <codecvt>
#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

// A lower bound: generation stops after the first word that reaches it. A word is at most 8 * 4
// octets plus a separator, so the text runs over by 32 octets at most.
constexpr std::size_t text_octets = 10 * 1024 * 1024;

// Builds the expected UTF-8 without the converters under test. U+0436 gives D0 B6 (0xC0 | 0x10,
// 0x80 | 0x36) and U+1F600 gives F0 9F 98 80. Surrogates and values above 0x10FFFF are not checked
// for; the ranges picked below contain none.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text: words of 2 to 8 characters, each from one script (ASCII letters 40%, Cyrillic 25%,
// CJK 25%, emoji 10% of the words), separated by spaces, a newline after every twelfth word.
struct mixed_text {
    mixed_text() {
        // The fixed seed repeats the same text from run to run. The standard leaves the algorithm
        // of uniform_int_distribution open, so another standard library may produce a different
        // text.
        std::mt19937 random(2024);
        auto pick = [&random](std::uint32_t low, std::uint32_t high) {
            return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
        };
        for (int word = 1; utf8.size() < text_octets; ++word) {
            // Twenty equally likely numbers give the shares: 0-7 are 40%, 8-12 and 13-17 are 25%
            // each, 18-19 are 10%.
            const std::uint32_t script = pick(0, 19);
            const std::uint32_t length = pick(2, 8);
            for (std::uint32_t i = 0; i < length; ++i) {
                std::uint32_t c;
                if (script < 8) {
                    c = pick('a', 'z');
                } else if (script < 13) {
                    c = pick(0x430, 0x44F);
                } else if (script < 18) {
                    c = pick(0x4E00, 0x9FFF);
                } else {
                    c = pick(0x1F600, 0x1F64F);
                }
                // Both forms grow by the same character, which keeps them equivalent. One wchar_t
                // per character requires a wchar_t wider than 16 bits, since the emoji start at
                // 0x1F600.
                wide += static_cast<wchar_t>(c);
                append_utf8(utf8, c);
            }
            // Counting from 1 puts the first newline after word 12. Both separators are ASCII, so
            // the cast to char below yields their one-octet UTF-8 form.
            const wchar_t separator = word % 12 == 0 ? L'\n' : L' ';
            wide += separator;
            utf8 += static_cast<char>(separator);
        }
    }

    std::string utf8;
    std::wstring wide;
};

const mixed_text& text() {
    static const mixed_text t;
    return t;
}

std::string same(bool equal) {
    return equal ? std::string() : std::string("wrong result");
}

// Counts UTF-8 octets in both directions, even where the input is the wide text, so decode and
// encode figures share one unit.
void finish(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text().utf8.size()));
}

// Checks one conversion against the wide text, then measures the same callable. run returns its
// result, so a converter that returns a new string has its allocation and release measured too.
template <class Decode>
void decode(benchmark::State& state, Decode run) {
    if (!bench::produces_right_values(state, [&] { return same(run() == text().wide); })) {
        return;
    }
    bench::measure(state, [&] { benchmark::DoNotOptimize(run()); });
    finish(state);
}

// The mirror of decode: run must reproduce the UTF-8 text octet for octet.
template <class Encode>
void encode(benchmark::State& state, Encode run) {
    if (!bench::produces_right_values(state, [&] { return same(run() == text().utf8); })) {
        return;
    }
    bench::measure(state, [&] { benchmark::DoNotOptimize(run()); });
    finish(state);
}

// One instance serves both chunked benchmarks, so constructing the facet is not repeated for each
// conversion.
const quill::argot::detail::utf8_codecvt_facet& client_facet() {
    static const quill::argot::detail::utf8_codecvt_facet facet(1);
    return facet;
}

void argot_decode(benchmark::State& state) {
    decode(state, [] { return quill::from_utf8(text().utf8); });
}

void argot_encode(benchmark::State& state) {
    encode(state, [] { return quill::to_utf8(text().wide); });
}

void argot_chunked_decode(benchmark::State& state) {
    decode(state, [] { return quill::from_8_bit(text().utf8, client_facet()); });
}

void argot_chunked_encode(benchmark::State& state) {
    encode(state, [] { return quill::to_8_bit(text().wide, client_facet()); });
}

// std::wstring_convert and std::codecvt_utf8 are deprecated, yet still what many programs use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using standard_converter = std::wstring_convert<std::codecvt_utf8<wchar_t>, wchar_t>;

void wstring_convert_decode(benchmark::State& state) {
    // Made once and reused by all passes. It is captured by reference because wstring_convert
    // cannot be copied; from_bytes starts from the initial conversion state on each call to a
    // default-constructed converter.
    standard_converter converter;
    decode(state, [&converter] { return converter.from_bytes(text().utf8); });
}

void wstring_convert_encode(benchmark::State& state) {
    standard_converter converter;
    encode(state, [&converter] { return converter.to_bytes(text().wide); });
}
#pragma GCC diagnostic pop

#if ARGOT_BENCH_HAVE_ICONV
// iconv_benchmark: converts the whole text with iconv into a buffer allocated once (timed: the
// conversion alone) and compares the buffer with `expected` (untimed).
template <class Expected>
void iconv_benchmark(benchmark::State& state, const char* to, const char* from, const void* input,
                     std::size_t input_size, const Expected& expected) {
    // iconv_open takes the target encoding first. On failure it returns -1 cast to iconv_t, and
    // there is no descriptor to close.
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    // Sized for the worst case in either direction. Decoding yields at most one wchar_t per octet,
    // so with a 4-byte wchar_t 10 octets get 10 * 4 + 16 = 56 bytes; encoding needs far less.
    std::vector<char> output(input_size * sizeof(wchar_t) + 16);
    auto run = [&]() -> std::ptrdiff_t {
        // Null buffers put the descriptor back into its initial state, since one descriptor serves
        // all passes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv advances both pointers and lowers both counts as it goes, so each pass needs fresh
        // copies. Its interface wants a non-const input pointer, hence the cast.
        char* in = static_cast<char*>(const_cast<void*>(input));
        std::size_t in_left = input_size;
        char* out = output.data();
        std::size_t out_left = output.size();
        // Input left over counts as failure too. The -1 returned then cannot equal a length, so
        // the check rejects it.
        if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
            in_left != 0) {
            return -1;
        }
        return out - output.data();
    };
    // In bytes, to match what run returns: for the wide text that is characters times
    // sizeof(wchar_t). The lengths are compared first, so memcmp runs only when output holds that
    // many bytes.
    const std::size_t expected_size = expected.size() * sizeof(expected[0]);
    if (bench::produces_right_values(state, [&] {
            const std::ptrdiff_t n = run();
            return same(n == static_cast<std::ptrdiff_t>(expected_size) &&
                        std::memcmp(output.data(), expected.data(), expected_size) == 0);
        })) {
        bench::measure(state, [&] { benchmark::DoNotOptimize(run()); });
        finish(state);
    }
    // Reached whether or not the check passed, which is why the measurement sits inside the if
    // instead of following an early return.
    iconv_close(cd);
}

void iconv_decode(benchmark::State& state) {
    const std::string& utf8 = text().utf8;
    iconv_benchmark(state, "WCHAR_T", "UTF-8", utf8.data(), utf8.size(), text().wide);
}

void iconv_encode(benchmark::State& state) {
    const std::wstring& wide = text().wide;
    // iconv counts its input in bytes, so the number of wide characters is scaled here.
    iconv_benchmark(state, "UTF-8", "WCHAR_T", wide.data(), wide.size() * sizeof(wchar_t),
                    text().utf8);
}
#endif

}  // namespace

// The prefix of each name sets the direction, so the converters for one direction can be compared
// side by side; the iconv entries exist only where iconv was available to the build.
int main(int argc, char* argv[]) {
    benchmark::RegisterBenchmark("S5_decode/argot", argot_decode);
    benchmark::RegisterBenchmark("S5_decode/argot_chunked", argot_chunked_decode);
    benchmark::RegisterBenchmark("S5_decode/wstring_convert", wstring_convert_decode);
#if ARGOT_BENCH_HAVE_ICONV
    benchmark::RegisterBenchmark("S5_decode/iconv", iconv_decode);
#endif
    benchmark::RegisterBenchmark("S5_encode/argot", argot_encode);
    benchmark::RegisterBenchmark("S5_encode/argot_chunked", argot_chunked_encode);
    benchmark::RegisterBenchmark("S5_encode/wstring_convert", wstring_convert_encode);
#if ARGOT_BENCH_HAVE_ICONV
    benchmark::RegisterBenchmark("S5_encode/iconv", iconv_encode);
#endif
    return bench::run_benchmarks(argc, argv);
}
