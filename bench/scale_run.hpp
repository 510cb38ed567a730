// How bench/scale measures one operation at growing sizes and judges its growth.
#ifndef ARGOT_BENCH_SCALE_RUN_HPP
#define ARGOT_BENCH_SCALE_RUN_HPP

#include "scale.hpp"

#include <optional>
#include <string>
#include <vector>

namespace scale {

// The sizes, and the largest that every operation must reach.
extern const std::vector<std::size_t> sizes;
constexpr std::size_t largest_required_size = 100000;
constexpr double exponent_limit = 1.2;

struct settings {
    std::size_t max_size = 1000000;
    // The longest call up to 10^5 before an operation fails, in seconds.
    double cap = 3.0;
    // 10^6 is run when its call is predicted within this many seconds.
    double large_budget = 1.0;
    // Shorter calls are repeated in batches at least this long, in seconds.
    double min_batch = 0.025;
    // An exponent is judged only when the smaller size's call takes this long, in seconds.
    double min_judged = 0.001;
    // How often an exponent over the limit is measured again before it fails.
    int confirmations = 2;
};

// growth: the times of one operation at each size (none where it was not run) and the
// exponents between consecutive measured sizes: `raw` of the times themselves, `judged` less
// what the caches add at those sizes (see reference).
struct growth {
    std::string name;
    std::vector<std::optional<double>> seconds = std::vector<std::optional<double>>(sizes.size());
    std::vector<double> raw;
    std::vector<double> judged;
    std::string note;
    std::string failure;
};

// reference: n lookups of n names in a hash table whose entries point to objects the size of
// a declared option. It is linear in n, so the part of its exponent above 1 is what the
// processor's caches add at that size on this machine at this moment: a lookup in a table that
// no longer fits takes longer. The exponents of the operations are judged less that part
// (allowed_cache_share in scale_run.cpp says how much of it).
class reference {
public:
    explicit reference(const settings& s);
    // cache_share: the part above 1 of the reference's exponent from size i - 1 to size i, at
    // least 0; measured at the first need.
    double cache_share(std::size_t i);
    // remeasure: measures sizes i - 1 and i again, keeping the minimum.
    void remeasure(std::size_t i);
    const growth& result() const { return m_growth; }

private:
    void measure(std::size_t i);

    const settings& m_settings;
    growth m_growth;
};

// measure_growth: runs `op` at every size the settings and the time allow and judges it.
growth measure_growth(const operation& op, reference& ref, const settings& s);

// is_judged: whether exponent i (from size i to size i + 1) counts.
bool is_judged(const growth& g, std::size_t i, const settings& s);

std::string format_seconds(double seconds);
std::string format_exponent(double exponent);
std::string power_of_ten(std::size_t n);

}  // namespace scale

#endif
