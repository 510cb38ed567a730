// The configuration file reader behind parse_config_file: common_config_file_iterator holds
// the line grammar ("#" comments, "[section]" headers, "name = value" lines) and the allowed
// names; basic_config_file_iterator<Char> feeds it the lines of a stream of Char, converted to
// the library's internal narrow form (UTF-8 for wide streams). Internal to parse_config_file,
// which clients call instead (<quill/argot/parsers.hpp>).
#ifndef QUILL_ARGOT_DETAIL_CONFIG_FILE_HPP
#define QUILL_ARGOT_DETAIL_CONFIG_FILE_HPP

#include <quill/argot/eof_iterator.hpp>
#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quill::argot::detail {

/// null_deleter: a deleter that leaves the object alone, for shared pointers to objects the
/// client owns.
struct null_deleter {
    /// operator(): does nothing.
    void operator()(const void*) const noexcept {}
};

/// common_config_file_iterator: yields one record per option line, in file order: string_key is
/// the current section prefix followed by the name, value the single non-empty value text.
/// A line's comment begins at its first '#', but for a '#' inside the double quotes that open a
/// value (the first character after the first '=' and blanks is '"', up to the next '"'); the
/// quotes stay in the value, for the string semantic to strip, and nothing else inside them is
/// special: a backslash is an ordinary character.
/// Lines come from getline(). A name is allowed when it is one of the registered names, or when
/// it is longer than the stem of a registered wildcard ("stem*") and begins with that stem.
/// get() raises unknown_option for a name that is not allowed (or, when unregistered names are
/// allowed, makes it a record marked `unregistered` whose original_tokens are the name with its
/// section prefix and the value), and invalid_syntax with the trimmed line ("no value given",
/// "unrecognized line") for a malformed line.
class QUILL_ARGOT_API common_config_file_iterator
    : public eof_iterator<common_config_file_iterator, basic_option<char>> {
public:
    /// common_config_file_iterator: an end iterator with no allowed names.
    common_config_file_iterator();
    /// common_config_file_iterator: registers `allowed_options`; reads nothing. Raises
    /// error("bad prefixes") when one wildcard stem is a prefix of another (or equal to it), and
    /// std::logic_error for an empty name.
    /// With `source`, the records' and errors' origins name that file. The options in
    /// `empty_value_names` (wildcards as "stem*") may be given an empty value, whose record
    /// then holds one empty token.
    explicit common_config_file_iterator(const std::set<std::string>& allowed_options,
                                         bool allow_unregistered = false,
                                         std::shared_ptr<const std::string> source = nullptr,
                                         std::set<std::string> empty_value_names = {});
    ///@{
    /// Copies and moves, defined in the library.
    common_config_file_iterator(const common_config_file_iterator&);
    common_config_file_iterator(common_config_file_iterator&&) noexcept;
    common_config_file_iterator& operator=(const common_config_file_iterator&);
    common_config_file_iterator& operator=(common_config_file_iterator&&) noexcept;
    virtual ~common_config_file_iterator();
    ///@}

    /// get: reads lines up to the next option line and makes it the current record, or reaches
    /// the end when getline() has no more lines. A failing line has been consumed when its
    /// error propagates. A UTF-8 byte-order mark that begins the first line is skipped. Every
    /// record's origin and every error's says config_file, the line and the name as written.
    void get();

protected:
    /// getline: the next line in internal narrow form, or false when there is none. The base
    /// has no input.
    virtual bool getline(std::string& line);
    /// lines_read: the lines getline() has given so far.
    std::size_t lines_read() const { return m_lines_read; }

private:
    void add_option(const char* name);
    bool allowed_option(const std::string& s) const;
    bool next_line();
    bool takes_empty_value(const std::string& name) const;
    void fill_record(std::string name, std::string_view value, bool registered);

    std::set<std::string> m_allowed_options;
    std::set<std::string> m_allowed_prefixes;
    bool m_allow_unregistered = false;
    std::shared_ptr<const std::string> m_source;
    std::set<std::string> m_empty_value_names;
    std::size_t m_lines_read = 0;
    std::string m_prefix;
    // The line being read, kept so that its storage serves every line.
    std::string m_line;
};

/// @cond internal
// read_line: the next line of `is` in internal narrow form (a wide line as UTF-8), or false at
// the end of the stream. A read that fails otherwise (badbit: a read error, a conversion
// failure of the stream's facet; or a failed stream that is not at its end) raises
// reading_error for `lines_read`, the lines read before. Raises std::logic_error("character
// conversion failed") for a wide line that is not convertible. A stream whose exceptions() ask
// for them throws its own instead.
QUILL_ARGOT_API bool read_line(std::istream& is, std::string& line, std::size_t lines_read);
QUILL_ARGOT_API bool read_line(std::wistream& is, std::string& line, std::size_t lines_read);

// reading_failed: raises reading_error("configuration stream could not be read after line " +
// lines_read).
[[noreturn]] QUILL_ARGOT_API void reading_failed(std::size_t lines_read);
/// @endcond

/// basic_config_file_iterator<Char>: reads its lines from a stream of Char, which it shares with
/// its copies (they share the read position) and never closes, so it is an input iterator: a
/// range is read once, through one iterator. The stream must outlive every iterator reading it.
/// The constructor reads up to the first record, so an error in the lines before it is raised
/// there; a wide line that is not convertible to UTF-8 raises std::logic_error("character
/// conversion failed"). A stream that stops before its end raises reading_error
/// ("configuration stream could not be read after line N", N the lines this iterator read), and
/// so does a stream that has failed (failbit or badbit) when the iterator is made: eofbit alone
/// reads as an ended stream.
template <class Char>
class basic_config_file_iterator : public common_config_file_iterator {
public:
    /// basic_config_file_iterator: the end iterator.
    basic_config_file_iterator() = default;

    /// basic_config_file_iterator: reads `stream`, with the names and settings that
    /// common_config_file_iterator takes.
    basic_config_file_iterator(std::basic_istream<Char>& stream,
                               const std::set<std::string>& allowed_options,
                               bool allow_unregistered = false,
                               std::shared_ptr<const std::string> source = nullptr,
                               std::set<std::string> empty_value_names = {})
        : common_config_file_iterator(allowed_options, allow_unregistered, std::move(source),
                                      std::move(empty_value_names)),
          m_stream(&stream, null_deleter()) {
        get();
    }

    ///@{
    /// Increment keeps the iterator's own type, so standard algorithms see a consistent one.
    basic_config_file_iterator& operator++() {
        get();
        return *this;
    }

    basic_config_file_iterator operator++(int) {
        basic_config_file_iterator previous(*this);
        get();
        return previous;
    }
    ///@}

private:
    bool getline(std::string& line) override {
        // read_line takes failbit with eofbit for the end of the stream; a stream handed over
        // with failbit already set, eofbit or not, failed before any line of it was read.
        if (lines_read() == 0 && !m_started && m_stream->fail()) {
            reading_failed(0);
        }
        m_started = true;
        return read_line(*m_stream, line, lines_read());
    }

    std::shared_ptr<std::basic_istream<Char>> m_stream;
    bool m_started = false;
};

}  // namespace quill::argot::detail

#endif
