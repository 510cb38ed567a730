// S3's floor: a client translation unit with the S1 harness and the standard headers that
// argot's public headers include, for the types its interface is made of (std::any,
// std::function, std::shared_ptr, the containers and strings, std::codecvt for the UTF-8
// facet, the exception bases), and nothing of argot's own. What a client of the umbrella
// header costs beyond this is what argot's headers add. It has the shape every S1 client has
// (a declare_and_parse and a reused parser made with std::make_unique) but reads nothing: its
// "parse" returns the values S1 expects.
#include "s1/s1.hpp"

#include <any>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <exception>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

s1_values declare_and_parse(int, const char* const[]) {
    return s1_expected();
}

class reused_parser : public s1_parser {
public:
    reused_parser() : m_values(s1_expected()) {}

    const s1_values& parse(int, const char* const[]) override { return m_values; }

private:
    s1_values m_values;
};

}  // namespace

const s1_library& s1_headers_floor() {
    static const s1_library library = {
        "floor", declare_and_parse,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<reused_parser>()); }, s1_arguments};
    return library;
}

ARGOT_BENCH_CLIENT_MAIN_FOR(s1_headers_floor)
