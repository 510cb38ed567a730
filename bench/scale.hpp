// The operations that bench/scale times at growing sizes, and the inputs they share. Each
// operation builds its input of size n untimed, checks one result of the call it times (a
// wrong library is never timed) and hands back that call.
#ifndef ARGOT_BENCH_SCALE_HPP
#define ARGOT_BENCH_SCALE_HPP

#include <quill/argot.hpp>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace scale {

namespace po = quill::argot;

// timed_call: one run of the operation; every run does the same work.
using timed_call = std::function<void()>;

// operation: `prepare(n)` builds the input of size n, checks the result of one call (raising
// wrong_result when it is wrong) and returns the call to time.
struct operation {
    std::string name;
    std::function<timed_call(std::size_t n)> prepare;
};

// wrong_result: the library gave a wrong answer at this size; the operation is not timed.
class wrong_result : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// expect: raises wrong_result(what) unless `ok`.
inline void expect(bool ok, const std::string& what) {
    if (!ok) {
        throw wrong_result(what);
    }
}

// The operations of each family, in the order the table lists them.
void add_declaration_operations(std::vector<operation>& operations);
void add_parser_operations(std::vector<operation>& operations);
void add_store_operations(std::vector<operation>& operations);
void add_generator_operations(std::vector<operation>& operations);
void add_diagnostic_operations(std::vector<operation>& operations);

// keep: `value` in shared ownership, for a timed call to hold its input by.
template <class T>
std::shared_ptr<T> keep(T value) {
    return std::make_shared<T>(std::move(value));
}

// consume: keeps a result alive in the eyes of the optimizer.
void consume(std::size_t value);

// option_name: the k-th of n ordinary names, "opt-" and k in as many digits as n - 1 has, so
// that no name begins another (an abbreviation of one is never ambiguous) and key order is
// declaration order.
std::string option_name(std::size_t k, std::size_t n);

// int_options: n options option_name(k, n) taking an int, each with a help text; `configure`
// may change each semantic before it is added.
po::options_description int_options(
    std::size_t n, const std::function<void(po::typed_value<int>&, std::size_t)>& configure = {});

// command_line: "--NAME=VALUE" for every name of int_options(n), value k.
std::vector<std::string> command_line(std::size_t n);

// parse: the records of `args` against `desc`.
po::parsed_options parse(const std::vector<std::string>& args, const po::options_description& desc);

// stored: the map of `args` stored against `desc`.
po::variables_map stored(const std::vector<std::string>& args, const po::options_description& desc);

// written_size: the length of what `write` writes to a string stream.
std::size_t written_size(const std::function<void(std::ostream&)>& write);

}  // namespace scale

#endif
