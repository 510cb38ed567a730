// Durations as text, read and written exactly. A duration's ticks are num / den seconds; its
// text is worked out in units of 1 / (den * 10^9) seconds, in which every unit and every tick
// is a whole number, with 128-bit integers so that nothing is rounded.
#include <quill/argot/value_semantic.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

__extension__ typedef unsigned __int128 wide_count;

constexpr wide_count nanoseconds_per_second = 1000000000;

struct duration_unit {
    std::string_view name;
    wide_count nanoseconds;
};

// The longest first: the order in which a text's parts must come.
constexpr std::array<duration_unit, 7> units = {{{"d", nanoseconds_per_second * 86400},
                                                 {"h", nanoseconds_per_second * 3600},
                                                 {"m", nanoseconds_per_second * 60},
                                                 {"s", nanoseconds_per_second},
                                                 {"ms", 1000000},
                                                 {"us", 1000},
                                                 {"ns", 1}}};

bool multiply(wide_count a, wide_count b, wide_count& product) {
    return !__builtin_mul_overflow(a, b, &product);
}

bool add(wide_count a, wide_count b, wide_count& sum) {
    return !__builtin_add_overflow(a, b, &sum);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One part of a duration's text: its number as digits without the point (trailing zeros of
// the fraction dropped) and the count of fraction digits; its unit, or none for a bare number.
struct duration_part {
    wide_count digits = 0;
    unsigned fraction_digits = 0;
    std::string_view number;
    const duration_unit* unit = nullptr;
};

// next_part: reads the part at the front of `rest`; false for text that is none.
bool next_part(std::string_view& rest, duration_part& part) {
    std::size_t at = 0;
    while (at < rest.size() && is_digit(rest[at])) {
        ++at;
    }
    const std::size_t whole_digits = at;
    std::size_t fraction_end = at;
    if (at < rest.size() && rest[at] == '.') {
        fraction_end = at + 1;
        while (fraction_end < rest.size() && is_digit(rest[fraction_end])) {
            ++fraction_end;
        }
        if (fraction_end == at + 1) {
            return false;
        }
    }
    if (whole_digits == 0) {
        return false;
    }
    part.number = rest.substr(0, fraction_end);
    std::size_t significant_end = fraction_end;
    if (fraction_end != whole_digits) {
        while (significant_end > whole_digits + 1 && rest[significant_end - 1] == '0') {
            --significant_end;
        }
    }
    part.digits = 0;
    part.fraction_digits = 0;
    for (std::size_t i = 0; i < significant_end; ++i) {
        if (i == whole_digits) {
            continue;
        }
        if (!multiply(part.digits, 10, part.digits) ||
            !add(part.digits, static_cast<unsigned>(rest[i] - '0'), part.digits)) {
            return false;
        }
        part.fraction_digits += i > whole_digits ? 1 : 0;
    }
    std::size_t unit_end = fraction_end;
    while (unit_end < rest.size() && rest[unit_end] >= 'a' && rest[unit_end] <= 'z') {
        ++unit_end;
    }
    const std::string_view unit_name = rest.substr(fraction_end, unit_end - fraction_end);
    part.unit = nullptr;
    for (const duration_unit& unit : units) {
        if (unit.name == unit_name) {
            part.unit = &unit;
        }
    }
    if (part.unit == nullptr && !unit_name.empty()) {
        return false;
    }
    rest.remove_prefix(unit_end);
    return true;
}

// The parts of `text`: one bare number, or parts with units, the longest first, each once.
bool read_parts(const std::string& text, std::vector<duration_part>& parts) {
    std::string_view rest = text;
    parts.clear();
    while (!rest.empty()) {
        duration_part part;
        if (!next_part(rest, part)) {
            return false;
        }
        const bool bare = part.unit == nullptr;
        if ((bare && (!parts.empty() || !rest.empty())) ||
            (!parts.empty() && part.unit <= parts.back().unit)) {
            return false;
        }
        parts.push_back(part);
    }
    return !parts.empty();
}

bool power_of_ten(unsigned exponent, wide_count& power) {
    power = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        if (!multiply(power, 10, power)) {
            return false;
        }
    }
    return true;
}

// exact_quotient: `dividend / divisor`, when it is whole.
bool exact_quotient(wide_count dividend, wide_count divisor, wide_count& quotient) {
    if (divisor == 0 || dividend % divisor != 0) {
        return false;
    }
    quotient = dividend / divisor;
    return true;
}

// The length of a unit and of a tick in units of 1 / (den * 10^9) seconds.
bool unit_length(const duration_unit& unit, std::intmax_t den, wide_count& length) {
    return multiply(unit.nanoseconds, static_cast<wide_count>(den), length);
}

bool tick_length(std::intmax_t num, wide_count& length) {
    return multiply(static_cast<wide_count>(num), nanoseconds_per_second, length);
}

bool read_whole_ticks(const std::string& text, std::intmax_t num, std::intmax_t den,
                      wide_count& ticks) {
    std::vector<duration_part> parts;
    wide_count tick = 0;
    if (num <= 0 || den <= 0 || !read_parts(text, parts) || !tick_length(num, tick)) {
        return false;
    }
    wide_count power = 0;
    if (parts.front().unit == nullptr) {
        return power_of_ten(parts.front().fraction_digits, power) &&
               exact_quotient(parts.front().digits, power, ticks);
    }
    wide_count total = 0;
    for (const duration_part& part : parts) {
        wide_count length = 0;
        wide_count scaled = 0;
        wide_count amount = 0;
        if (!unit_length(*part.unit, den, length) || !multiply(part.digits, length, scaled) ||
            !power_of_ten(part.fraction_digits, power) || !exact_quotient(scaled, power, amount) ||
            !add(total, amount, total)) {
            return false;
        }
    }
    return exact_quotient(total, tick, ticks);
}

std::string whole_text(wide_count n) {
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return text;
}

// amount_text: `amount / length` in decimal, or "" when its fraction does not end within
// the digits a part may have.
std::string amount_text(wide_count amount, wide_count length) {
    std::string text = whole_text(amount / length);
    wide_count rest = amount % length;
    if (rest != 0) {
        text += '.';
    }
    for (int digits = 0; rest != 0; ++digits) {
        if (digits == 30) {
            return std::string();
        }
        rest *= 10;
        text += static_cast<char>('0' + static_cast<int>(rest / length));
        rest %= length;
    }
    return text;
}

// The texts that may stand for `amount` (in units of 1 / (den * 10^9) seconds): the amount in
// each unit alone, then in each unit down to the last from the longest that it fills.
std::vector<std::string> candidate_texts(wide_count amount, std::intmax_t den) {
    std::vector<std::string> candidates;
    std::array<wide_count, units.size()> lengths{};
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!unit_length(units[i], den, lengths[i])) {
            return candidates;
        }
        const std::string text = amount_text(amount, lengths[i]);
        if (!text.empty()) {
            candidates.push_back(text + std::string(units[i].name));
        }
    }
    for (std::size_t last = 0; last < units.size(); ++last) {
        std::string text;
        wide_count rest = amount;
        for (std::size_t i = 0; i < last; ++i) {
            if (rest >= lengths[i]) {
                text += whole_text(rest / lengths[i]) + std::string(units[i].name);
                rest %= lengths[i];
            }
        }
        const std::string tail = rest == 0 ? std::string() : amount_text(rest, lengths[last]);
        if (rest == 0 || !tail.empty()) {
            std::string candidate = text;
            if (rest != 0) {
                candidate += tail;
                candidate += units[last].name;
            }
            candidates.push_back(std::move(candidate));
        }
    }
    return candidates;
}

// shorter: whether `a` is shorter than `b`, or as short without a point where `b` has one.
bool shorter(const std::string& a, const std::string& b) {
    const bool a_point = a.find('.') != std::string::npos;
    const bool b_point = b.find('.') != std::string::npos;
    return a.size() < b.size() || (a.size() == b.size() && !a_point && b_point);
}

// shortest: the shortest of `candidates` that `reads_back`, the first of those equally short
// (see shorter); `fallback` when none does.
template <class ReadsBack>
std::string shortest(const std::vector<std::string>& candidates, ReadsBack reads_back,
                     const std::string& fallback) {
    const std::string* best = nullptr;
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && (best == nullptr || shorter(candidate, *best)) &&
            reads_back(candidate)) {
            best = &candidate;
        }
    }
    return best != nullptr ? *best : fallback;
}

template <class Float>
std::string floating_duration_text(Float ticks, std::intmax_t num, std::intmax_t den) {
    if (!(ticks >= 0) || std::isinf(ticks)) {
        return std::string();
    }
    if (ticks == 0) {
        return "0s";
    }
    const auto reads_back = [&](const std::string& text) {
        long double back = 0;
        return detail::read_duration(text, num, den, back) && static_cast<Float>(back) == ticks;
    };
    std::vector<std::string> candidates;
    const long double seconds = static_cast<long double>(ticks) * static_cast<long double>(num) /
                                static_cast<long double>(den);
    for (const duration_unit& unit : units) {
        const long double in_unit =
            seconds * 1e9L / static_cast<long double>(static_cast<std::uint64_t>(unit.nanoseconds));
        candidates.push_back(detail::exact_text(static_cast<Float>(in_unit)) +
                             std::string(unit.name));
        if (candidates.back().find('e') != std::string::npos) {
            candidates.back().clear();  // an exponent is no part of a duration's text
        }
    }
    return shortest(candidates, reads_back, detail::exact_text(ticks));
}

}  // namespace

const std::vector<std::string>& detail::duration_units() {
    static const std::vector<std::string> names(
        {std::string(units[0].name), std::string(units[1].name), std::string(units[2].name),
         std::string(units[3].name), std::string(units[4].name), std::string(units[5].name),
         std::string(units[6].name)});
    return names;
}

bool detail::read_duration(const std::string& text, std::intmax_t num, std::intmax_t den,
                           std::uintmax_t max_ticks, std::uintmax_t& ticks) {
    wide_count whole = 0;
    if (!read_whole_ticks(text, num, den, whole) || whole > max_ticks) {
        return false;
    }
    ticks = static_cast<std::uintmax_t>(whole);
    return true;
}

bool detail::read_duration(const std::string& text, std::intmax_t num, std::intmax_t den,
                           long double& ticks) {
    std::vector<duration_part> parts;
    if (num <= 0 || den <= 0 || !read_parts(text, parts)) {
        return false;
    }
    long double total = 0;
    for (const duration_part& part : parts) {
        long double amount = 0;
        if (!read_number(part.number.data(), part.number.data() + part.number.size(), amount)) {
            return false;
        }
        if (part.unit != nullptr) {
            // Ticks per unit: the unit's nanoseconds * den / (num * 10^9).
            amount = amount *
                     static_cast<long double>(static_cast<std::uint64_t>(part.unit->nanoseconds)) *
                     static_cast<long double>(den) / (static_cast<long double>(num) * 1e9L);
        }
        total += amount;
    }
    if (std::isinf(total)) {
        return false;
    }
    ticks = total;
    return true;
}

std::string detail::duration_text(std::uintmax_t ticks, std::intmax_t num, std::intmax_t den) {
    wide_count tick = 0;
    wide_count amount = 0;
    std::string bare = whole_text(ticks);
    if (ticks == 0) {
        return "0s";
    }
    if (num <= 0 || den <= 0 || !tick_length(num, tick) || !multiply(ticks, tick, amount)) {
        return bare;
    }
    const auto reads_back = [&](const std::string& text) {
        std::uintmax_t back = 0;
        return detail::read_duration(text, num, den, ticks, back) && back == ticks;
    };
    return shortest(candidate_texts(amount, den), reads_back, bare);
}

std::string detail::duration_text(float ticks, std::intmax_t num, std::intmax_t den) {
    return floating_duration_text(ticks, num, den);
}

std::string detail::duration_text(double ticks, std::intmax_t num, std::intmax_t den) {
    return floating_duration_text(ticks, num, den);
}

std::string detail::duration_text(long double ticks, std::intmax_t num, std::intmax_t den) {
    return floating_duration_text(ticks, num, den);
}

}  // namespace quill::argot
