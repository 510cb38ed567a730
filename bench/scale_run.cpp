// Measuring: times are the process's CPU time (std::clock), which other work on a shared
// machine disturbs less than wall time. A call shorter than the batch time (25 ms) is repeated
// in batches at least that long, and a time is the minimum per call over several batches (four,
// one for calls over a quarter second), so that no exponent rests on one disturbed run. An
// exponent counts only when the smaller size's call takes at least a millisecond: below that
// the whole input sits in the processor's caches, and the next size is slower per element
// for that alone. What the caches add beyond is measured by a reference (scale_run.hpp) at
// the same sizes and taken off the exponents that are judged. An exponent over the limit is
// measured twice more (both sizes, fresh inputs, keeping the minimum times) before it fails. Before
// each size its time is predicted from the last one and the exponent so far (at least 1): a size up
// to 10^5 predicted above the cap (3 s), or a call that took longer, ends the operation and fails
// it; 10^6 is run only when predicted within a second, and leaving it out is no failure.
#include "scale_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <unordered_map>

namespace scale {

const std::vector<std::size_t> sizes = {1000, 10000, 100000, 1000000};

namespace {

double cpu_seconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double seconds_per_call(const timed_call& call, const settings& s) {
    double start = cpu_seconds();
    call();
    const double once = cpu_seconds() - start;
    if (once >= s.cap) {
        return once;
    }
    const auto repetitions =
        once >= s.min_batch
            ? 1
            : static_cast<std::size_t>(std::ceil(s.min_batch / std::max(once, 1e-7)));
    const int batches = once > 0.25 ? 1 : 4;
    double best = once;
    for (int b = 0; b < batches; ++b) {
        start = cpu_seconds();
        for (std::size_t r = 0; r < repetitions; ++r) {
            call();
        }
        best = std::min(best, (cpu_seconds() - start) / static_cast<double>(repetitions));
    }
    return best;
}

double size_ratio(std::size_t i) {
    return static_cast<double>(sizes[i]) / static_cast<double>(sizes[i - 1]);
}

// take_time: measures `op` at size i, keeping the minimum with an earlier time there.
void take_time(growth& g, const operation& op, std::size_t i, const settings& s) {
    const double seconds = seconds_per_call(op.prepare(sizes[i]), s);
    g.seconds[i] = g.seconds[i] ? std::min(*g.seconds[i], seconds) : seconds;
}

// allowed_cache_share: what the caches may add to an exponent: the reference's share, up to
// 0.25 while inputs of the larger size may still fit in the caches (up to 10^5), so that the
// reference, which does nothing but miss them, excuses no faster growth; in full beyond, where
// no input fits and every access of an operation may miss.
double allowed_cache_share(reference& ref, std::size_t i) {
    const double share = ref.cache_share(i);
    return sizes[i] <= largest_required_size ? std::min(share, 0.25) : share;
}

void compute_exponents(growth& g, reference* ref) {
    g.raw.clear();
    g.judged.clear();
    for (std::size_t i = 1; i < g.seconds.size() && g.seconds[i]; ++i) {
        const double raw = std::log(*g.seconds[i] / *g.seconds[i - 1]) / std::log(size_ratio(i));
        g.raw.push_back(raw);
        g.judged.push_back(ref != nullptr ? raw - allowed_cache_share(*ref, i) : raw);
    }
}

// The objects of the reference's table: about what one declared option holds.
struct reference_entry {
    std::string name;
    std::string help;
    std::shared_ptr<const int> semantic;
    char payload[128] = {};
};

timed_call reference_lookups(std::size_t n) {
    struct table {
        std::vector<std::unique_ptr<reference_entry>> entries;
        std::unordered_map<std::string_view, const reference_entry*> index;
        std::vector<std::string> lookups;
    };
    auto t = std::make_shared<table>();
    for (std::size_t k = 0; k < n; ++k) {
        auto entry = std::make_unique<reference_entry>();
        entry->name = option_name(k, n);
        entry->help = "sets the value number " + std::to_string(k);
        entry->semantic = std::make_shared<const int>(static_cast<int>(k));
        t->index.emplace(entry->name, entry.get());
        t->lookups.push_back(entry->name);
        t->entries.push_back(std::move(entry));
    }
    return [t] {
        std::size_t sum = 0;
        for (const std::string& name : t->lookups) {
            const reference_entry& e = *t->index.find(name)->second;
            // A copy of the shared semantic, as the library's records and values take one.
            const std::shared_ptr<const int> semantic = e.semantic;
            sum += e.help.size() + static_cast<std::size_t>(*semantic) + e.payload[0];
        }
        consume(sum);
    };
}

const operation reference_operation{"reference: n lookups in a hash table", reference_lookups};

}  // namespace

reference::reference(const settings& s) : m_settings(s) {
    m_growth.name = reference_operation.name;
}

void reference::measure(std::size_t i) {
    take_time(m_growth, reference_operation, i, m_settings);
    compute_exponents(m_growth, nullptr);
}

double reference::cache_share(std::size_t i) {
    for (std::size_t j : {i - 1, i}) {
        if (!m_growth.seconds[j]) {
            measure(j);
        }
    }
    return std::max(0.0, m_growth.raw[i - 1] - 1.0);
}

void reference::remeasure(std::size_t i) {
    measure(i - 1);
    measure(i);
}

bool is_judged(const growth& g, std::size_t i, const settings& s) {
    return *g.seconds[i] >= s.min_judged;
}

namespace {

double predicted_seconds(const growth& g, std::size_t i) {
    const double exponent = g.raw.empty() ? 1.0 : std::max(1.0, g.raw.back());
    return *g.seconds[i - 1] * std::pow(size_ratio(i), exponent);
}

// may_run: whether size i is to be run; sets the note or the failure that says why not.
bool may_run(growth& g, std::size_t i, const settings& s) {
    if (i == 0) {
        return true;
    }
    const double predicted = predicted_seconds(g, i);
    const std::string size = power_of_ten(sizes[i]);
    if (sizes[i] <= largest_required_size && predicted > s.cap) {
        g.failure = "not run at " + size + ": predicted " + format_seconds(predicted) +
                    " per call, over the cap of " + format_seconds(s.cap);
        return false;
    }
    if (sizes[i] > largest_required_size && predicted > s.large_budget) {
        g.note = size + " not run: predicted " + format_seconds(predicted);
        return false;
    }
    return true;
}

bool over_limit(const growth& g, std::size_t i, const settings& s) {
    return is_judged(g, i - 1, s) && g.judged[i - 1] > exponent_limit;
}

// confirm: measures sizes i - 1 and i again, with the reference, while the exponent between
// them is over the limit, so that a moment of load on the machine fails nothing.
void confirm(growth& g, const operation& op, std::size_t i, reference& ref, const settings& s) {
    for (int attempt = 0; attempt < s.confirmations && over_limit(g, i, s); ++attempt) {
        ref.remeasure(i);
        take_time(g, op, i - 1, s);
        take_time(g, op, i, s);
        compute_exponents(g, &ref);
    }
}

std::string growth_failure(const growth& g, const settings& s) {
    for (std::size_t i = 1; i <= g.judged.size(); ++i) {
        if (over_limit(g, i, s)) {
            return "grows as n^" + format_exponent(g.judged[i - 1]) + " from " +
                   power_of_ten(sizes[i - 1]) + " to " + power_of_ten(sizes[i]);
        }
    }
    return "";
}

}  // namespace

growth measure_growth(const operation& op, reference& ref, const settings& s) {
    growth g;
    g.name = op.name;
    for (std::size_t i = 0; i < sizes.size() && sizes[i] <= s.max_size && may_run(g, i, s); ++i) {
        try {
            take_time(g, op, i, s);
            compute_exponents(g, &ref);
            if (i > 0) {
                confirm(g, op, i, ref, s);
            }
        } catch (const std::exception& e) {
            g.failure = "wrong result at " + power_of_ten(sizes[i]) + ": " + e.what();
            break;
        }
        if (*g.seconds[i] > s.cap && i + 1 < sizes.size() &&
            sizes[i + 1] <= largest_required_size) {
            g.failure = "stopped at " + power_of_ten(sizes[i]) + ": one call took " +
                        format_seconds(*g.seconds[i]) + ", over the cap of " +
                        format_seconds(s.cap);
            break;
        }
    }
    const std::string excess = growth_failure(g, s);
    if (!excess.empty()) {
        g.failure = g.failure.empty() ? excess : excess + "; " + g.failure;
    }
    return g;
}

std::string format_seconds(double seconds) {
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g µs", seconds * 1e6);
    }
    return text;
}

std::string format_exponent(double exponent) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", exponent);
    return text;
}

std::string power_of_ten(std::size_t n) {
    return "10^" +
           std::to_string(static_cast<int>(std::lround(std::log10(static_cast<double>(n)))));
}

}  // namespace scale
