// Fuzz target: parse_config_file on a narrow or a wide stream, then store and notify.
//
// Input: the first byte chooses the configuration: bit 0 a wide stream, bit 1 a description
// declared by the first line of the rest (names separated by blanks, each an untyped value)
// instead of the fixed one with sections and wildcards, bit 2 (wide streams) the octet 0xFF
// read as the negative character -2 where the text is not UTF-8 (not -1, which a wide stream
// cannot hold apart from its end-of-file value), bit 3 a command line before the file: the
// text up to the first NUL, its arguments separated by the octet 0x01, which may give a
// wildcard names that no file can (the bare stem, "#", line breaks). The rest is the file.
//
// Properties: a reference reading of the file, written from the file format rules (a '#' in the
// double quotes that open a value among them), predicts the outcome exactly: the same records
// in the same order, or the same error (type and text) for the first offending line, "long name
// required for config file" and "bad prefixes" for the descriptions that deserve them, and
// "character conversion failed" for a wide line that has no UTF-8 form; the wide bundle holds the
// decoded values; every exception is a documented one; store() keeps an entry for every record, and
// store() of the moved records ends as store() of the records; and the map that store() made,
// written with write_config_file and read back, gives every value with the same text form, but for
// values that a comment of the dump names as not written (of the fixed description, only a wide
// title that the local encoding cannot hold, a wide file's value that the local encoding
// left with a blank, tab or line break at an end, and what the command line gave).
#include "fuzz_support.hpp"

#include <quill/argot.hpp>
#include <quill/argot/generate.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace po = quill::argot;
using argot_fuzz::fail;
using argot_fuzz::require;

namespace {

const po::options_description& fixed_description() {
    static const po::options_description desc = [] {
        po::options_description made;
        po::options_description_easy_init add = made.add_options();
        add("name", new po::typed_value<std::string>(nullptr));
        add("port", new po::typed_value<int>(nullptr));
        add("server.host", new po::typed_value<std::string>(nullptr));
        add("server.port", new po::typed_value<unsigned>(nullptr));
        add("log.*", (new po::typed_value<std::vector<std::string>>(nullptr))->composing());
        add("plugin*", new po::untyped_value());
        add("include",
            (new po::typed_value<std::vector<std::string>>(nullptr))->multitoken()->composing());
        add("verbose", new po::typed_value<bool>(nullptr));
        add("ratio", new po::typed_value<double>(nullptr));
        add("title", new po::typed_value<std::wstring, wchar_t>(nullptr));
        add("wide_count", new po::typed_value<int, wchar_t>(nullptr));
        add("level,l", new po::untyped_value());
        return made;
    }();
    return desc;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0 && s.size() >= prefix.size();
}

std::string trim(const std::string& s) {
    const char* const blanks = " \t\r\n";
    const std::string::size_type first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// What a parse gives: the records (name, value), or the error it ended with, written as the
// error's type, a colon and its text.
struct result {
    std::vector<std::pair<std::string, std::string>> records;
    std::string error;
};

// without_comment: `line` up to its comment, which begins at its first '#', unless the value
// (after the first '=' and blanks) opens with a '"' before that '#': then at the first '#' after
// the next '"', or at the first '#' when no '"' closes the value.
std::string without_comment(const std::string& line) {
    const std::string::size_type hash = line.find('#');
    const std::string::size_type equals = line.find('=');
    if (hash != std::string::npos && equals < hash) {
        const std::string::size_type value = line.find_first_not_of(" \t\r\n", equals + 1);
        const std::string::size_type closing = line.find('"', value + 1);
        if (line[value] == '"' && closing != std::string::npos) {
            return line.substr(0, line.find('#', closing + 1));
        }
    }
    return line.substr(0, hash);
}

// The reference reading of `lines` (already in the internal narrow form; `convertible` says,
// line by line, whether a wide line had such a form at all).
result reference(const std::vector<std::string>& lines, const std::vector<bool>& convertible,
                 const std::vector<std::string>& long_names) {
    result r;
    std::set<std::string> names;
    std::set<std::string> stems;
    for (const std::string& name : long_names) {
        if (name.empty()) {
            r.error = "error:long name required for config file";
            return r;
        }
        names.insert(name);
        if (name.back() == '*') {
            stems.insert(name.substr(0, name.size() - 1));
        }
    }
    for (const std::string& a : stems) {
        for (const std::string& b : stems) {
            if (a != b && starts_with(b, a)) {
                r.error = "error:bad prefixes";
                return r;
            }
        }
    }
    const auto allowed = [&](const std::string& name) {
        if (names.count(name) != 0) {
            return true;
        }
        for (const std::string& stem : stems) {
            if (name.size() > stem.size() && starts_with(name, stem)) {
                return true;
            }
        }
        return false;
    };

    std::string prefix;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!convertible[i]) {
            r.error = "conversion_error:character conversion failed";
            return r;
        }
        // A byte-order mark that begins the first line is no part of it.
        const std::string line =
            i == 0 && starts_with(lines[i], "\xEF\xBB\xBF") ? lines[i].substr(3) : lines[i];
        const std::string text = trim(without_comment(line));
        if (text.empty()) {
            continue;
        }
        if (text.front() == '[' && text.back() == ']') {
            prefix = text.substr(1, text.size() - 2);
            if (!prefix.empty() && prefix.back() != '.') {
                prefix += '.';
            }
            continue;
        }
        const std::string::size_type equals = text.find('=');
        if (equals == std::string::npos) {
            r.error = "invalid_syntax:unrecognized line in '" + text + "'";
            return r;
        }
        const std::string name = prefix + trim(text.substr(0, equals));
        const std::string value = trim(text.substr(equals + 1));
        if (!allowed(name)) {
            r.error = "unknown_option:unknown option " + name;
            return r;
        }
        if (value.empty()) {
            r.error = "invalid_syntax:no value given in '" + text + "'";
            return r;
        }
        r.records.emplace_back(name, value);
    }
    return r;
}

// The lines std::getline reads from `text`: a last line without a newline counts, an empty
// text has none.
template <class Char>
std::vector<std::basic_string<Char>> split_lines(const std::basic_string<Char>& text) {
    std::vector<std::basic_string<Char>> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(Char('\n'), begin);
        if (end == std::basic_string<Char>::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::string describe(const std::vector<std::pair<std::string, std::string>>& records) {
    std::string text = "[";
    for (const auto& [name, value] : records) {
        text.append(" '").append(name).append("'='").append(value).append("'");
    }
    return text + " ]";
}

// Runs `parse`, recording its records or its error in the form of `result`.
template <class Parse>
result observe(Parse&& parse) {
    result r;
    try {
        const po::parsed_options parsed = parse();
        for (const po::option& record : parsed.options) {
            require(record.value.size() == 1, "a record with other than one value");
            require(record.position_key == -1 && !record.unregistered,
                    "a record with positional or unregistered marks");
            r.records.emplace_back(record.string_key, record.value.front());
        }
    } catch (const po::unknown_option& e) {
        r.error = std::string("unknown_option:") + e.what();
    } catch (const po::invalid_syntax& e) {
        // what() ends at the first NUL of the line; the fields hold all of it.
        const std::string text = e.msg + " in '" + e.tokens + "'";
        require(std::string(e.what()) == text.substr(0, text.find('\0')),
                "invalid_syntax::what() differs from its fields");
        r.error = "invalid_syntax:" + text;
    } catch (const po::conversion_error& e) {
        r.error = std::string("conversion_error:") + e.what();
    } catch (const po::error& e) {
        r.error = std::string("error:") + e.what();
    } catch (const std::logic_error& e) {
        r.error = std::string("logic_error:") + e.what();
    }
    return r;
}

// in_comment: `name` as a comment of the dump names it: as it is, or, when it holds a control
// character, in double quotes with C escapes.
std::string in_comment(const std::string& name) {
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (plain) {
        return name;
    }
    std::string quoted = "\"";
    for (const char c : name) {
        const auto octet = static_cast<unsigned char>(c);
        const char* escape = c == '"'    ? "\\\""
                             : c == '\\' ? "\\\\"
                             : c == '\n' ? "\\n"
                             : c == '\t' ? "\\t"
                             : c == '\r' ? "\\r"
                                         : nullptr;
        if (escape != nullptr) {
            quoted += escape;
        } else if (octet < 0x20 || octet == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            quoted += std::string("\\x") + digits[octet >> 4] + digits[octet & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// check_round_trip: the dump of `vm` reads back as `vm`, as the header says; `from_wide` says
// that `vm` was stored from a wide file, `from_command_line` holds the keys a command line gave.
void check_round_trip(const po::variables_map& vm, const po::options_description& desc, bool fixed,
                      bool from_wide, const std::set<std::string>& from_command_line) {
    std::ostringstream written;
    po::write_config_file(written, vm, desc);
    const std::string dump = written.str();
    po::variables_map back;
    try {
        std::istringstream is(dump);
        po::store(po::parse_config_file(is, desc), back);
    } catch (const std::exception& e) {
        fail(std::string("the dump did not read back (") + e.what() + "):\n" + dump);
    }
    for (const auto& [key, value] : vm) {
        const std::shared_ptr<const po::value_semantic> semantic = desc.find(key, false).semantic();
        std::vector<std::string> texts;
        const bool has_text = semantic->value_text(value.value(), texts);
        // The comment names the key, or the part of it after a dot under a section header.
        bool named = dump.find("# " + in_comment(key) + ": ") != std::string::npos;
        for (std::string::size_type dot = key.find('.'); !named && dot != std::string::npos;
             dot = key.find('.', dot + 1)) {
            named = dump.find("# " + in_comment(key.substr(dot + 1)) + ": ") != std::string::npos;
        }
        const auto read = back.find(key);
        if (has_text && read != back.end()) {
            std::vector<std::string> read_texts;
            semantic->value_text(read->second.value(), read_texts);
            if (read_texts == texts) {
                continue;
            }
            // A command line may give a list elements that no file can hold: the rest reads
            // back, in order, and a comment names the key.
            std::vector<std::string>::const_iterator next = texts.begin();
            for (const std::string& text : read_texts) {
                next = std::find(next, texts.cend(), text);
                require(next != texts.cend(), "'" + key + "' read back otherwise from:\n" + dump);
                ++next;
            }
            require(from_command_line.count(key) != 0 && named,
                    "'" + key + "' read back otherwise from:\n" + dump);
            continue;
        }
        require(read == back.end(), "'" + key + "' was read back without a text form");
        require(named, "'" + key + "' was left out of the dump silently:\n" + dump);
        if (from_command_line.count(key) != 0) {
            continue;
        }
        // A file never gives a value with what the reader trims (blanks, tabs, carriage
        // returns, line feeds) at either end; but a wide file's value reaches a narrow option
        // through the local encoding, whose conversion may drop a character it cannot hold
        // (glibc's "C" locale drops the tag characters U+E0000 to U+E007F) and leave one of
        // those at the end.
        const bool untrimmed = std::any_of(texts.begin(), texts.end(),
                                           [](const std::string& t) { return trim(t) != t; });
        require(!fixed || key == "title" || (from_wide && untrimmed),
                "'" + key + "' was not written:\n" + dump);
    }
}

// store_and_notify: stores `command_line` (when given and it stores at all), then the file.
void store_and_notify(const po::parsed_options& parsed, const po::wparsed_options* wide, bool fixed,
                      const po::parsed_options* command_line) {
    if (wide == nullptr) {
        argot_fuzz::require_same_stores(parsed, false);
    }
    po::variables_map vm;
    std::set<std::string> from_command_line;
    if (command_line != nullptr) {
        if (argot_fuzz::documented([&] { store(*command_line, vm); }) ==
            argot_fuzz::outcome::completed) {
            for (const po::option& record : command_line->options) {
                from_command_line.insert(record.string_key);
            }
        } else {
            vm = po::variables_map();
        }
    }
    const argot_fuzz::outcome stored = argot_fuzz::documented([&] {
        if (wide != nullptr) {
            store(*wide, vm);
        } else {
            store(parsed, vm);
        }
    });
    if (stored != argot_fuzz::outcome::completed) {
        return;
    }
    for (const po::option& record : parsed.options) {
        require(vm.count(record.string_key) == 1,
                "store() lost the record of '" + record.string_key + "'");
    }
    check_round_trip(vm, *parsed.description, fixed, wide != nullptr, from_command_line);
    argot_fuzz::documented([&] { notify(vm); });
}

std::wstring widen(const std::string& text, bool negative_ff) {
    std::wstring wide;
    const argot_fuzz::outcome decoded =
        argot_fuzz::documented([&] { wide = quill::from_utf8(text); });
    if (decoded == argot_fuzz::outcome::completed) {
        return wide;
    }
    wide.clear();
    for (char c : text) {
        const auto octet = static_cast<unsigned char>(c);
        wide.push_back(negative_ff && octet == 0xFF ? static_cast<wchar_t>(-2)
                                                    : static_cast<wchar_t>(octet));
    }
    return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    argot_fuzz::byte_reader input(data, size);
    const std::uint8_t control = input.next();
    const bool wide_stream = (control & 0x01U) != 0;
    const bool declared_by_input = (control & 0x02U) != 0;
    const bool negative_ff = (control & 0x04U) != 0;
    const bool with_command_line = (control & 0x08U) != 0;
    std::string text = input.rest();
    std::vector<std::string> arguments;
    if (with_command_line) {
        const std::string::size_type nul = text.find('\0');
        const std::string line = text.substr(0, nul);
        text = nul == std::string::npos ? std::string() : text.substr(nul + 1);
        std::string::size_type begin = 0;
        for (;;) {
            const std::string::size_type end = line.find('\x01', begin);
            arguments.push_back(line.substr(begin, end - begin));
            if (end == std::string::npos) {
                break;
            }
            begin = end + 1;
        }
    }

    po::options_description declared;
    const po::options_description* desc = &fixed_description();
    if (declared_by_input) {
        const std::string::size_type end = text.find('\n');
        std::istringstream names(text.substr(0, end));
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
        std::string name;
        while (std::getline(names, name, ' ')) {
            // A '|' declares several long names of one option, which the reference does not
            // model; the unit tests read files against those.
            if (name.empty() || name.find('|') != std::string::npos) {
                continue;
            }
            try {
                declared.add_options()(name.c_str(), new po::untyped_value());
            } catch (const std::invalid_argument&) {
                return 0;  // A malformed declaration name is refused by design.
            }
        }
        desc = &declared;
    }
    std::vector<std::string> long_names;
    for (const auto& option : desc->options()) {
        long_names.push_back(option->long_name());
    }

    std::vector<std::string> lines;
    std::vector<bool> convertible;
    result actual;
    std::unique_ptr<po::wparsed_options> wide_result;
    if (wide_stream) {
        const std::wstring wide_text = widen(text, negative_ff);
        for (const std::wstring& line : split_lines(wide_text)) {
            std::string narrow;
            const bool ok = argot_fuzz::documented([&] { narrow = quill::to_utf8(line); }) ==
                            argot_fuzz::outcome::completed;
            lines.push_back(narrow);
            convertible.push_back(ok);
        }
        actual = observe([&] {
            std::wistringstream is(wide_text);
            wide_result = std::make_unique<po::wparsed_options>(po::parse_config_file(is, *desc));
            require(wide_result->description == desc, "the wide bundle lost its description");
            return wide_result->utf8_encoded_options;
        });
    } else {
        lines = split_lines(text);
        convertible.assign(lines.size(), true);
        actual = observe([&] {
            std::istringstream is(text);
            return po::parse_config_file(is, *desc);
        });
    }

    result expected = reference(lines, convertible, long_names);
    const std::string::size_type nul = expected.error.find('\0');
    if (expected.error.compare(0, 15, "unknown_option:") == 0 && nul != std::string::npos) {
        expected.error.erase(nul);  // what() ends at the first NUL of the name
    }
    require(actual.error == expected.error,
            "the parse ended with '" + actual.error + "' instead of '" + expected.error + "'");
    if (!actual.error.empty()) {
        return 0;
    }
    require(actual.records == expected.records, "the parse gave the records " +
                                                    describe(actual.records) + " instead of " +
                                                    describe(expected.records));

    po::parsed_options parsed(desc);
    for (const auto& [name, value] : actual.records) {
        parsed.options.emplace_back(name, std::vector<std::string>{value});
    }
    if (wide_result) {
        require(wide_result->options.size() == parsed.options.size(),
                "the wide bundle has another number of records");
        for (std::size_t i = 0; i < parsed.options.size(); ++i) {
            const po::woption& record = wide_result->options[i];
            require(record.string_key == parsed.options[i].string_key && record.value.size() == 1 &&
                        record.value.front() == quill::from_utf8(parsed.options[i].value.front()),
                    "a wide record differs from its narrow form");
        }
    }
    std::unique_ptr<po::parsed_options> command_line;
    if (with_command_line) {
        argot_fuzz::documented([&] {
            command_line = std::make_unique<po::parsed_options>(
                po::command_line_parser(arguments).options(*desc).run());
        });
    }
    store_and_notify(parsed, wide_result.get(), !declared_by_input, command_line.get());
    return 0;
}
