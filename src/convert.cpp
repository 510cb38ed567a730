#include <quill/argot/detail/convert.hpp>

#include <stdexcept>

namespace quill {

std::wstring from_8_bit(const std::string&, const std::codecvt<wchar_t, char, std::mbstate_t>&) {
    throw std::logic_error("character conversion failed");
}

std::string to_8_bit(const std::wstring&, const std::codecvt<wchar_t, char, std::mbstate_t>&) {
    throw std::logic_error("character conversion failed");
}

std::wstring from_utf8(const std::string&) {
    throw std::logic_error("character conversion failed");
}

std::string to_utf8(const std::wstring&) { throw std::logic_error("character conversion failed"); }

std::wstring from_local_8_bit(const std::string&) {
    throw std::logic_error("character conversion failed");
}

std::string to_local_8_bit(const std::wstring&) {
    throw std::logic_error("character conversion failed");
}

namespace argot {

std::string to_internal(const std::string& s) { return s; }

std::string to_internal(const std::wstring& s) { return to_utf8(s); }

}  // namespace argot

}  // namespace quill
