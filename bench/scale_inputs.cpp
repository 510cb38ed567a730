// The inputs that several families of bench/scale share.
#include "scale.hpp"

#include <sstream>

namespace scale {

namespace {

// sink: where consume() puts its values; volatile, so that no result is optimized away.
volatile std::size_t sink = 0;

}  // namespace

void consume(std::size_t value) {
    // Reading and writing a volatile are both effects the compiler must keep, so `value` has to be
    // computed. The sum is unsigned and may wrap around.
    sink = sink + value;
}

std::string option_name(std::size_t k, std::size_t n) {
    std::string digits = std::to_string(k);
    // n = 1000 gives the width of 999, which is 3, so k = 7 becomes "opt-007". The guard keeps n -
    // 1 from wrapping around when n is 0.
    const std::size_t width = std::to_string(n > 1 ? n - 1 : 0).size();
    // k must be below n: with more digits than the width, the subtraction would wrap around to a
    // huge count of zeros.
    return "opt-" + std::string(width - digits.size(), '0') + digits;
}

po::options_description int_options(
    std::size_t n, const std::function<void(po::typed_value<int>&, std::size_t)>& configure) {
    po::options_description desc;
    for (std::size_t k = 0; k < n; ++k) {
        auto* semantic = po::value<int>();
        // The default argument is an empty function, and calling that would throw
        // std::bad_function_call.
        if (configure) {
            configure(*semantic, k);
        }
        const std::string name = option_name(k, n);
        const std::string help = "sets the value number " + std::to_string(k);
        desc.add_options()(name.c_str(), semantic, help.c_str());
    }
    return desc;
}

std::vector<std::string> command_line(std::size_t n) {
    std::vector<std::string> args;
    args.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        args.push_back("--" + option_name(k, n) + "=" + std::to_string(k));
    }
    return args;
}

po::parsed_options parse(const std::vector<std::string>& args,
                         const po::options_description& desc) {
    return po::command_line_parser(args).options(desc).run();
}

po::variables_map stored(const std::vector<std::string>& args,
                         const po::options_description& desc) {
    po::variables_map vm;
    po::store(parse(args, desc), vm);
    return vm;
}

std::size_t written_size(const std::function<void(std::ostream&)>& write) {
    std::ostringstream os;
    write(os);
    // str() copies the text, so that copy is part of the time measured.
    return os.str().size();
}

}  // namespace scale
