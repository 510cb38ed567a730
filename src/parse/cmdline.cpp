#include <quill/argot/detail/cmdline.hpp>

#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>

#include "model/model_access.hpp"
#include "parse/argv.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace quill::argot::detail {

namespace {

using namespace command_line_style;

// Every flag that style_t names; other bits carry no meaning and are dropped.
constexpr int known_style_bits = (allow_negative_numbers << 1) - 1;

option_origin command_line_origin(std::size_t position, std::string token) {
    option_origin origin;
    origin.kind = option_origin::command_line;
    origin.position = position;
    origin.token = std::move(token);
    return origin;
}

// set_command_line_origin: the origin of a new record: command_line, the argument at
// `position`, the option as written `token`; in place, so that the record's strings serve.
// The record's token is empty: appending to it spares the general replacement of assign.
void set_command_line_origin(option_origin& origin, std::size_t position, std::string_view token) {
    origin.kind = option_origin::command_line;
    origin.position = position;
    origin.token.append(token.data(), token.size());
}

// raise: throws `e` from where `origin` says.
template <class Error>
[[noreturn]] void raise(Error e, const option_origin& origin) {
    e.set_origin(origin);
    throw e;
}

// cut_long_option: appends the record of a long option whose name starts at `name_start` of
// `token` ("--name" or "--name=value" from 2; the disguised "-name" or "/name" forms from 1),
// the argument at `position`. Raises empty_adjacent_parameter before touching `token` or
// `records`; otherwise moves the value out of `token`.
void cut_long_option(std::string& token, std::size_t name_start, std::size_t position,
                     std::vector<option>& records) {
    const std::size_t equals = token.find('=', name_start);
    if (equals == std::string::npos) {
        option& record = records.emplace_back();
        record.string_key.append(token, name_start);
        set_command_line_origin(record.origin, position, token);
        return;
    }
    if (equals + 1 == token.size()) {
        raise(invalid_command_line_syntax(token.substr(name_start, equals - name_start),
                                          invalid_command_line_syntax::empty_adjacent_parameter),
              command_line_origin(position, token.substr(0, equals)));
    }
    option& record = records.emplace_back();
    record.string_key.append(token, name_start, equals - name_start);
    set_command_line_origin(record.origin, position, std::string_view(token).substr(0, equals));
    token.erase(0, equals + 1);
    record.value.push_back(std::move(token));
}

// find_for: the option that `name` denotes in `desc`, or null; an ambiguity raises
// ambiguous_option from `origin`.
const option_description* find_for(const options_description& desc, const std::string& name,
                                   bool approx, const option_origin& origin) {
    try {
        return desc.find_nothrow(name, approx);
    } catch (ambiguous_option& e) {
        e.set_origin(origin);
        throw;
    }
}

}  // namespace

// The arguments not yet consumed: the elements of a list from an offset on. Consuming from the
// front only advances the offset, so scanning n arguments costs O(n) rather than the O(n^2) of
// erasing the vector's first element once per argument.
class cmdline::argument_range {
public:
    argument_range(std::vector<std::string>& list, std::size_t& consumed)
        : m_list(list), m_consumed(consumed) {}

    bool empty() const { return m_consumed == m_list.size(); }
    // front_position: the 1-based position of the front argument among those the range began
    // with, which consuming and compacting keep.
    std::size_t front_position() const { return m_dropped + m_consumed + 1; }
    std::size_t size() const { return m_list.size() - m_consumed; }
    std::string& front() { return m_list[m_consumed]; }
    // last_consumed: the argument consumed last, which pop_front leaves as it was.
    const std::string& last_consumed() const { return m_list[m_consumed - 1]; }
    void pop_front() { ++m_consumed; }
    std::string take_front() { return std::move(m_list[m_consumed++]); }

    // list, front_index: the list and the index of the front argument in it, for a view of the
    // range that does not copy it; skip notes that `count` arguments were consumed through one.
    const std::vector<std::string>& list() const { return m_list; }
    std::size_t front_index() const { return m_consumed; }
    void skip(std::size_t count) { m_consumed += count; }

    // as_vector: drops the consumed prefix, so that the list holds exactly the remaining
    // arguments and may be handed to code that consumes from its front itself.
    std::vector<std::string>& as_vector() {
        m_list.erase(m_list.begin(), m_list.begin() + static_cast<std::ptrdiff_t>(m_consumed));
        m_dropped += m_consumed;
        m_consumed = 0;
        return m_list;
    }
    // consumed_from_vector: notes that code given as_vector() took `count` arguments from its
    // front.
    void consumed_from_vector(std::size_t count) { m_dropped += count; }

private:
    std::vector<std::string>& m_list;
    std::size_t& m_consumed;
    std::size_t m_dropped = 0;
};

const std::string& remaining_arguments::operator[](std::size_t i) const {
    if (i >= size()) {
        throw std::out_of_range("remaining_arguments[" + std::to_string(i) + "]: only " +
                                std::to_string(size()) + " arguments remain");
    }
    return (*m_list)[m_front + i];
}

void remaining_arguments::consume(std::size_t count) {
    if (count > size()) {
        throw std::out_of_range("remaining_arguments::consume(" + std::to_string(count) +
                                "): only " + std::to_string(size()) + " arguments remain");
    }
    m_front += count;
}

cmdline::cmdline(const std::vector<std::string>& args) {
    init(args);
}

cmdline::cmdline(std::vector<std::string>&& args) {
    init(std::move(args));
}

cmdline::cmdline(int argc, const char* const argv[]) {
    init(argv_list(argc, argv));
}

cmdline::cmdline(const cmdline& other) = default;
cmdline::cmdline(cmdline&& other) noexcept = default;
cmdline& cmdline::operator=(const cmdline& other) = default;
cmdline& cmdline::operator=(cmdline&& other) noexcept = default;
cmdline::~cmdline() = default;

void cmdline::init(std::vector<std::string> args) {
    m_args = std::move(args);
    m_consumed = 0;
    m_style = default_style;
    m_allow_unregistered = false;
    m_stop_at_first_positional = false;
    m_desc = nullptr;
    m_positional = nullptr;
}

void cmdline::style(int style) {
    if (style == 0) {
        style = default_style;
    }
    style &= known_style_bits;
    check_style(style);
    m_style = static_cast<style_t>(style);
}

void cmdline::check_style(int style) const {
    if ((style & (allow_long | allow_long_disguise)) != 0 &&
        (style & (long_allow_adjacent | long_allow_next)) == 0) {
        throw invalid_command_line_style("style disallows parameters for long options");
    }
    if ((style & allow_short) != 0 && (style & (short_allow_adjacent | short_allow_next)) == 0) {
        throw invalid_command_line_style("style disallows parameters for short options");
    }
    if ((style & allow_short) != 0 &&
        (style & (allow_dash_for_short | allow_slash_for_short)) == 0) {
        throw invalid_command_line_style("style disallows all characters for short options");
    }
}

void cmdline::allow_unregistered() {
    m_allow_unregistered = true;
}

void cmdline::stop_at_first_positional() {
    m_stop_at_first_positional = true;
}

void cmdline::set_options_description(const options_description& desc) {
    m_desc = &desc;
}

void cmdline::set_positional_options(const positional_options_description& positional) {
    m_positional = &positional;
}

void cmdline::set_additional_parser(additional_parser p) {
    m_additional_parser = std::move(p);
}

void cmdline::extra_style_parser(style_parser s) {
    m_style_parser = std::move(s);
}

void cmdline::extra_style_parser_in_place(in_place_style_parser s) {
    m_in_place_style_parser = std::move(s);
}

std::vector<option> cmdline::run() {
    if (m_desc == nullptr) {
        std::fputs("argot: cmdline::run: precondition failed: m_desc\n", stderr);
        std::abort();
    }
    m_deprecations.clear();
    m_negative_numbers = has_style(allow_negative_numbers) && !has_digit_short_name();
    recognizer recognizers[max_recognizers];
    const std::size_t count = pick_recognizers(recognizers);
    std::vector<option> records = scan(recognizers, count);
    number_positionals(records);
    name_positionals(records);
    return records;
}

// has_digit_short_name: whether a declared short name is a digit, which makes "-5" an option.
bool cmdline::has_digit_short_name() const {
    const auto& options = m_desc->options();
    return std::any_of(options.begin(), options.end(), [](const auto& option) {
        const std::string& short_name = option_access::short_name(*option);
        return short_name.size() == 2 && short_name[1] >= '0' && short_name[1] <= '9';
    });
}

// reads_as_value: whether `token` is a negative number that allow_negative_numbers leaves to
// be a value: a dash, digits with an optional fraction (or a fraction alone), and an optional
// exponent.
bool cmdline::reads_as_value(const std::string& token) const {
    if (!m_negative_numbers || token.size() < 2 || token[0] != '-') {
        return false;
    }
    const auto digits_from = [&token](std::size_t i) {
        const std::size_t start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
            ++i;
        }
        return std::pair<std::size_t, std::size_t>{i, i - start};
    };
    auto [i, whole] = digits_from(1);
    std::size_t fraction = 0;
    if (i < token.size() && token[i] == '.') {
        std::tie(i, fraction) = digits_from(i + 1);
    }
    if (whole == 0 && fraction == 0) {
        return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        std::size_t sign = i + 1 < token.size() && (token[i + 1] == '+' || token[i + 1] == '-');
        std::size_t exponent = 0;
        std::tie(i, exponent) = digits_from(i + 1 + sign);
        if (exponent == 0) {
            return false;
        }
    }
    return i == token.size();
}

// pick_recognizers: the recognizers that the hooks and the style ask for, in the order they
// are tried; returns how many.
std::size_t cmdline::pick_recognizers(recognizer (&recognizers)[max_recognizers]) const {
    std::size_t count = 0;
    if (m_style_parser) {
        recognizers[count++] = &cmdline::call_extra_style_parser;
    }
    if (m_in_place_style_parser) {
        recognizers[count++] = &cmdline::call_in_place_style_parser;
    }
    if (m_additional_parser) {
        recognizers[count++] = &cmdline::handle_additional_parser;
    }
    if (has_style(allow_long)) {
        recognizers[count++] = &cmdline::parse_long_option;
    }
    if (has_style(allow_long_disguise)) {
        recognizers[count++] = &cmdline::parse_disguised_long_option;
    }
    if (has_style(allow_short | allow_dash_for_short)) {
        recognizers[count++] = &cmdline::parse_short_option;
    }
    if (has_style(allow_short | allow_slash_for_short)) {
        recognizers[count++] = &cmdline::parse_dos_option;
    }
    recognizers[count++] = &cmdline::parse_terminator;
    return count;
}

// scan: consumes the arguments, offering the front of the rest to each recognizer in turn;
// an argument that none of them takes is a positional token.
std::vector<option> cmdline::scan(const recognizer* recognizers, std::size_t count) {
    argument_range remaining(m_args, m_consumed);
    // However the scan ends, m_args afterwards holds exactly the arguments not consumed.
    struct compact_on_exit {
        argument_range& range;
        ~compact_on_exit() { range.as_vector(); }
    } const compaction{remaining};

    std::vector<option> records;
    records.reserve(remaining.size());
    while (!remaining.empty()) {
        bool recognized = false;
        for (std::size_t r = 0; r < count && !recognized; ++r) {
            recognized = recognize(recognizers[r], remaining, records);
        }
        if (!recognized) {
            // With stop_at_first_positional, the first positional token ends the options.
            do {
                take_positional(remaining, records);
            } while (m_stop_at_first_positional && !remaining.empty());
        }
    }
    return records;
}

// take_positional: the front argument as a positional token.
void cmdline::take_positional(argument_range& remaining, std::vector<option>& records) {
    option& positional = records.emplace_back();
    set_command_line_origin(positional.origin, remaining.front_position(), {});
    positional.original_tokens.push_back(remaining.front());
    positional.value.push_back(remaining.take_front());
}

// recognize: offers the front of `remaining` to the recognizer `which` and finishes the records it
// makes; true when it consumed an argument.
bool cmdline::recognize(recognizer which, argument_range& remaining,
                        std::vector<option>& records) const {
    const std::size_t before = remaining.size();
    const std::size_t first_new = records.size();
    const std::size_t position = remaining.front_position();
    try {
        (this->*which)(remaining, records);
    } catch (error& e) {
        // An error of a client's hook comes from the argument it was offered.
        if (e.origin().kind == option_origin::none) {
            e.set_origin(command_line_origin(position, std::string()));
        }
        throw;
    }
    for (std::size_t i = first_new; i < records.size(); ++i) {
        // A client's records say nothing of where they came from unless the client did.
        option_origin& origin = records[i].origin;
        if (origin.kind == option_origin::none) {
            origin.kind = option_origin::command_line;
            origin.position = position;
        }
    }
    if (records.size() != first_new) {
        // Only the last record of a recognizer may take the arguments that follow.
        std::vector<std::string> no_tokens;
        std::size_t no_tokens_consumed = 0;
        argument_range no_following_tokens(no_tokens, no_tokens_consumed);
        for (std::size_t i = first_new; i + 1 < records.size(); ++i) {
            finish_option(records[i], no_following_tokens);
        }
        finish_option(records.back(), remaining);
        if (m_allow_unregistered) {
            restore_original_tokens(which, remaining, records, first_new);
        }
    }
    return remaining.size() != before;
}

// restore_original_tokens: gives each unregistered record among `records` from `first_new` on
// the argument it came from, as the user wrote it, rebuilt from what the recognizer `which`
// cut it into: "--name=value", "-xyz" (of a short name whose value or grouped switches
// follow it), "/xyz", or, for the additional parser, the argument it took whole. A client's
// style parsers keep their records as they made them.
void cmdline::restore_original_tokens(recognizer which, argument_range& remaining,
                                      std::vector<option>& records, std::size_t first_new) const {
    for (std::size_t i = first_new; i < records.size(); ++i) {
        option& record = records[i];
        if (!record.unregistered || which == &cmdline::call_extra_style_parser ||
            which == &cmdline::call_in_place_style_parser) {
            continue;
        }
        std::string original;
        if (which == &cmdline::handle_additional_parser) {
            original = remaining.last_consumed();
        } else if (which == &cmdline::parse_long_option) {
            original = "--" + record.string_key;
            if (!record.value.empty()) {
                original += '=';
            }
        } else if (which == &cmdline::parse_dos_option) {
            original = "/" + record.string_key.substr(1);
        } else {
            original = record.string_key;
        }
        if (which != &cmdline::handle_additional_parser && !record.value.empty()) {
            original += record.value.front();
        }
        record.original_tokens.push_back(std::move(original));
    }
}

// number_positionals: numbers the positional tokens from 0 in argument order.
void cmdline::number_positionals(std::vector<option>& records) {
    int position_key = 0;
    for (option& record : records) {
        if (record.string_key.empty()) {
            record.position_key = position_key++;
        }
    }
}

// name_positionals: gives each positional token the name that the positional description
// has for its position.
void cmdline::name_positionals(std::vector<option>& records) const {
    if (m_positional == nullptr) {
        return;
    }
    const unsigned max_total = m_positional->max_total_count();
    // The names as name_for_position gives them, without its call and check per token.
    const std::vector<std::string>& counted = positional_access::counted(*m_positional);
    const std::string& trailing = positional_access::trailing(*m_positional);
    unsigned position = 0;
    for (option& record : records) {
        if (record.position_key == -1) {
            continue;
        }
        if (position >= max_total) {
            // The error names the argument that is one too many.
            option_origin origin = record.origin;
            origin.token = record.value.empty() ? std::string() : record.value.front();
            raise(too_many_positional_options_error("too many positional options"), origin);
        }
        record.string_key = position < counted.size() ? counted[position] : trailing;
        ++position;
    }
}

void cmdline::call_extra_style_parser(argument_range& args, std::vector<option>& records) const {
    std::vector<std::string>& list = args.as_vector();
    const std::size_t before = list.size();
    std::vector<option> made = m_style_parser(list);
    args.consumed_from_vector(before > list.size() ? before - list.size() : 0);
    records.insert(records.end(), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
}

void cmdline::call_in_place_style_parser(argument_range& args, std::vector<option>& records) const {
    remaining_arguments view(args.list(), args.front_index());
    // What the parser consumed is gone even when it then throws, as it is from the vector.
    struct skip_on_exit {
        argument_range& range;
        const remaining_arguments& view;
        ~skip_on_exit() { range.skip(view.m_front - range.front_index()); }
    };
    std::vector<option> made;
    {
        const skip_on_exit skip{args, view};
        made = m_in_place_style_parser(view);
    }
    records.insert(records.end(), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
}

void cmdline::handle_additional_parser(argument_range& args, std::vector<option>& records) const {
    std::pair<std::string, std::string> parsed = m_additional_parser(args.front());
    if (parsed.first.empty()) {
        return;
    }
    option& record = records.emplace_back();
    record.string_key = std::move(parsed.first);
    record.value.push_back(std::move(parsed.second));
    record.origin = command_line_origin(args.front_position(), record.string_key);
    args.pop_front();
}

void cmdline::parse_long_option(argument_range& args, std::vector<option>& records) const {
    std::string& token = args.front();
    if (token.size() <= 2 || token[0] != '-' || token[1] != '-') {
        return;
    }
    cut_long_option(token, 2, args.front_position(), records);
    args.pop_front();
}

void cmdline::parse_disguised_long_option(argument_range& args,
                                          std::vector<option>& records) const {
    std::string& token = args.front();
    if (reads_as_value(token)) {
        return;
    }
    const bool qualifies =
        token.size() > 1 && ((token[0] == '-' && token[1] != '-') ||
                             (has_style(allow_slash_for_short) && token[0] == '/'));
    if (!qualifies) {
        return;
    }
    const std::size_t equals = token.find('=', 1);
    const std::string candidate =
        token.substr(1, equals == std::string::npos ? std::string::npos : equals - 1);
    const option_origin origin =
        command_line_origin(args.front_position(), token.substr(0, equals));
    if (find_for(*m_desc, candidate, has_style(allow_guessing), origin) == nullptr) {
        return;
    }
    // The token read as its long form: "-name" and "/name" both stand for "--name".
    cut_long_option(token, 1, args.front_position(), records);
    args.pop_front();
}

void cmdline::parse_short_option(argument_range& args, std::vector<option>& records) const {
    std::string& token = args.front();
    if (token.size() < 2 || token[0] != '-' || token[1] == '-' || reads_as_value(token)) {
        return;
    }
    const bool sticky = has_style(allow_sticky);
    const std::size_t position = args.front_position();
    char name[] = {'-', token[1]};
    std::size_t rest_start = 2;
    for (;;) {
        // The record comes first, so that its name and origin serve the lookup and its
        // errors; an error ends the run, which drops every record.
        option& record = records.emplace_back();
        set_command_line_origin(record.origin, position, {name, 2});
        record.string_key.append(name, 2);
        const option_description* found =
            find_for(*m_desc, record.string_key, false, record.origin);
        const bool rest_left = rest_start < token.size();
        if (found != nullptr && sticky && rest_left &&
            option_access::semantic(*found).max_tokens() == 0) {
            name[1] = token[rest_start];
            ++rest_start;
            continue;
        }
        if (rest_left) {
            token.erase(0, rest_start);
            record.value.push_back(std::move(token));
        }
        args.pop_front();
        return;
    }
}

void cmdline::parse_dos_option(argument_range& args, std::vector<option>& records) const {
    std::string& token = args.front();
    if (token.size() < 2 || token[0] != '/') {
        return;
    }
    option& record = records.emplace_back();
    record.string_key = {'-', token[1]};
    record.origin = command_line_origin(args.front_position(), token.substr(0, 2));
    if (token.size() > 2) {
        token.erase(0, 2);
        record.value.push_back(std::move(token));
    }
    args.pop_front();
}

void cmdline::parse_terminator(argument_range& args, std::vector<option>& records) const {
    if (args.front() != "--") {
        return;
    }
    args.pop_front();
    records.reserve(records.size() + args.size());
    // Each record keeps only its own argument: a program that hands the arguments on reads
    // from the origin that they came after the terminator.
    while (!args.empty()) {
        option& positional = records.emplace_back();
        set_command_line_origin(positional.origin, args.front_position(), {});
        positional.origin.after_terminator = true;
        positional.original_tokens.push_back(args.front());
        positional.value.push_back(args.take_front());
    }
}

// found_option: the declaration that the name of `opt` denotes, or null for an unregistered
// record, which it marks; raises for a retired or an unknown name.
const option_description* cmdline::found_option(option& opt) const {
    const option_description* found =
        find_for(*m_desc, opt.string_key, has_style(allow_guessing), opt.origin);
    if (found != nullptr) {
        return found;
    }
    if (const std::string* message = description_access::retired_message(*m_desc, opt.string_key)) {
        raise(removed_option(opt.string_key, *message), opt.origin);
    }
    if (m_allow_unregistered) {
        opt.unregistered = true;
        return nullptr;
    }
    unknown_option unknown(opt.string_key);
    unknown.set_suggestions(suggest(*m_desc, opt.string_key));
    raise(unknown, opt.origin);
}

// note_deprecation: lists `opt` among the deprecations when the name it was found by, still
// as the user wrote it, stands for a deprecated long name of `found`.
void cmdline::note_deprecation(const option_description& found, const option& opt) const {
    const std::string* message =
        option_access::deprecation_of(found, opt.string_key, has_style(allow_guessing));
    if (message != nullptr) {
        m_deprecations.push_back({found.key(opt.string_key), *message, opt.origin});
    }
}

void cmdline::finish_option(option& opt, argument_range& other_tokens) const {
    if (opt.string_key.empty()) {
        return;
    }
    const option_description* found = found_option(opt);
    if (found == nullptr) {
        return;
    }
    bool negated = false;
    if (!option_access::negated_names(*found).empty()) {
        try {
            negated = option_access::negated(*found, opt.string_key, has_style(allow_guessing));
        } catch (error& e) {
            e.set_origin(opt.origin);
            throw;
        }
    }
    if (option_access::has_deprecations(*found)) {
        note_deprecation(*found, opt);
    }
    // Usually the name as written is the key already.
    const std::string& key = found->key(opt.string_key);
    if (key != opt.string_key) {
        opt.string_key = key;
    }
    if (negated) {
        // "--no-NAME" is the value false, and takes no other.
        if (!opt.value.empty()) {
            raise(invalid_command_line_syntax(opt.string_key,
                                              invalid_command_line_syntax::extra_parameter),
                  opt.origin);
        }
        opt.value.emplace_back("false");
        return;
    }

    const value_semantic& semantic = option_access::semantic(*found);
    const std::size_t min_tokens = semantic.min_tokens();
    const std::size_t max_tokens = semantic.max_tokens();
    if (opt.value.size() + other_tokens.size() < min_tokens) {
        raise(invalid_command_line_syntax(opt.string_key,
                                          invalid_command_line_syntax::missing_parameter),
              opt.origin);
    }
    if (!opt.value.empty() && max_tokens == 0) {
        raise(invalid_command_line_syntax(opt.string_key,
                                          invalid_command_line_syntax::extra_parameter),
              opt.origin);
    }
    // An option whose value may be left out takes it only from its own argument.
    std::size_t room = opt.value.size() < max_tokens && !semantic.adjacent_tokens_only()
                           ? max_tokens - opt.value.size()
                           : 0;
    for (; room > 0 && !other_tokens.empty(); --room) {
        opt.value.push_back(other_tokens.take_front());
    }
}

}  // namespace quill::argot::detail
