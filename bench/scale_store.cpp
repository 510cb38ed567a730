// The map: store in its forms (copied and moved records, wide records, required options in
// every order, defaults, a second source), notify, the checks of pairs and lookups.
#include "scale.hpp"

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>

namespace scale {

namespace {

// Describing, parsing and checking happen once here, untimed; the returned call times only a store
// into a new map, its size and its destruction.
timed_call store_values(std::size_t n) {
    auto desc = keep(int_options(n));
    auto parsed = keep(parse(command_line(n), *desc));
    // The check below and the timed call share this lambda, so what is verified is what is
    // measured. It captures desc as well, though the body does not name it, to keep the
    // description alive as long as the records parsed against it.
    auto run = [desc, parsed] {
        po::variables_map vm;
        po::store(*parsed, vm);
        return vm;
    };
    const po::variables_map vm = run();
    // Option k is given the value k, so at n = 1000 the option in the middle, number 500, must
    // read 500.
    expect(vm.size() == n && vm[option_name(n / 2, n)].as<int>() == static_cast<int>(n / 2),
           "wrong values");
    return [run] { consume(run().size()); };
}

timed_call store_moved(std::size_t n) {
    auto desc = keep(int_options(n));
    auto parsed = keep(parse(command_line(n), *desc));
    auto run = [desc, parsed] {
        // Each call needs its own copy, because the store may empty what it is handed and the call
        // is repeated in batches. The time therefore includes this copy.
        po::parsed_options copy = *parsed;
        po::variables_map vm;
        po::store(std::move(copy), vm);
        return vm;
    };
    expect(run().size() == n, "wrong values");
    return [run] { consume(run().size()); };
}

// Widening the arguments and parsing them stay outside the time; only the store of the resulting
// records is repeated.
timed_call store_wide(std::size_t n) {
    auto desc = keep(int_options(n));
    std::vector<std::wstring> args;
    for (const std::string& arg : command_line(n)) {
        args.push_back(quill::from_utf8(arg));
    }
    auto parsed = keep(po::wcommand_line_parser(args).options(*desc).run());
    auto run = [desc, parsed] {
        po::variables_map vm;
        po::store(*parsed, vm);
        return vm;
    };
    expect(run().size() == n, "wrong values");
    return [run] { consume(run().size()); };
}

enum class key_order { sorted, shuffled, reversed };

// store_required: the first store, of no records, against n required options declared with
// their keys in `order`.
timed_call store_required(std::size_t n, key_order order) {
    std::vector<std::size_t> keys(n);
    std::iota(keys.begin(), keys.end(), std::size_t{0});
    if (order == key_order::shuffled) {
        // The fixed seed gives the same permutation at each preparation of a size, so a repeated
        // measurement meets the same declaration order.
        std::shuffle(keys.begin(), keys.end(), std::mt19937(20240601));
    } else if (order == key_order::reversed) {
        std::reverse(keys.begin(), keys.end());
    }
    auto desc = keep(po::options_description());
    for (std::size_t k : keys) {
        desc->add_options()(option_name(k, n).c_str(), po::value<int>()->required());
    }
    // No records, only the pointer to the description: the store has nothing to work through but
    // the declared options. The pointer is why run must hold desc.
    auto parsed = keep(po::parsed_options(desc.get()));
    auto run = [desc, parsed] {
        po::variables_map vm;
        po::store(*parsed, vm);
        return vm;
    };
    po::variables_map vm = run();
    bool raised = false;
    // Notify has to name key 0 whatever the declaration order; with reversed keys that option was
    // declared last. Another message, or no exception, leaves raised false.
    try {
        po::notify(vm);
    } catch (const po::required_option& e) {
        raised = std::string(e.what()) ==
                 "the option '--" + option_name(0, n) + "' is required but missing";
    }
    expect(raised, "notify did not name the first missing required option");
    return [run] { consume(run().size()); };
}

// The parsed options carry no records, so all n values must come from the defaults. Option 7 is
// the sample checked, which needs n above 7.
timed_call store_defaults(std::size_t n) {
    auto desc = keep(int_options(
        n, [](po::typed_value<int>& v, std::size_t k) { v.default_value(static_cast<int>(k)); }));
    auto parsed = keep(po::parsed_options(desc.get()));
    auto run = [desc, parsed] {
        po::variables_map vm;
        po::store(*parsed, vm);
        return vm;
    };
    const po::variables_map vm = run();
    expect(
        vm.size() == n && vm[option_name(7, n)].defaulted() && vm[option_name(7, n)].as<int>() == 7,
        "wrong defaults");
    return [run] { consume(run().size()); };
}

// store_second_source: a configuration file of the n options stored after the command line
// gave them all; the time includes the copy of the first map.
timed_call store_second_source(std::size_t n) {
    auto desc = keep(int_options(n));
    auto first = keep(stored(command_line(n), *desc));
    std::string text;
    for (std::size_t k = 0; k < n; ++k) {
        // The file gives k + 1 where the command line gave k, so the check can tell the sources
        // apart: option 3 reads 3 if the first source holds and 4 if the second replaced it.
        text += option_name(k, n) + " = " + std::to_string(k + 1) + "\n";
    }
    std::istringstream is(text);
    auto second = keep(po::parse_config_file(is, *desc));
    auto run = [desc, first, second] {
        // Starting from a copy leaves the first map untouched, so each repetition stores into the
        // same state.
        po::variables_map vm = *first;
        po::store(*second, vm);
        return vm;
    };
    const po::variables_map vm = run();
    expect(vm.size() == n && vm[option_name(3, n)].as<int>() == 3, "the second source won");
    return [run] { consume(run().size()); };
}

timed_call notify_values(std::size_t n) {
    // The vector gets its full size at once because the options below keep addresses of its
    // elements; growing it later would leave them dangling. The -1 shows up a variable that notify
    // did not write.
    auto variables = keep(std::vector<int>(n, -1));
    auto notified = keep(std::size_t{0});
    po::options_description declared;
    for (std::size_t k = 0; k < n; ++k) {
        declared.add_options()(
            option_name(k, n).c_str(),
            po::value<int>(&(*variables)[k])->required()->notifier([notified](const int&) {
                ++*notified;
            }));
    }
    auto desc = keep(std::move(declared));
    auto vm = keep(stored(command_line(n), *desc));
    po::notify(*vm);
    // The count equals n only after this first notify. The timed calls go on adding to it, so the
    // check cannot move into them.
    expect((*variables)[n - 1] == static_cast<int>(n - 1) && *notified == n, "wrong variables");
    return [desc, variables, vm, notified] {
        po::notify(*vm);
        consume(*notified);
    };
}

timed_call check_pairs(std::size_t n) {
    auto desc = keep(int_options(n));
    auto vm = keep(stored(command_line(n), *desc));
    auto names = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        names->push_back(option_name(k, n));
    }
    bool raised = false;
    try {
        // Both options were given on the command line, so this pair must raise a conflict.
        po::check_conflict(*vm, (*names)[0], (*names)[1]);
    } catch (const po::option_conflict&) {
        raised = true;
    }
    expect(raised, "no conflict found");
    return [desc, vm, names] {
        for (std::size_t k = 0; k < names->size(); ++k) {
            po::check_conflict(*vm, (*names)[k], "absent");
            // The modulo pairs the last name with the first: at n = 1000, k = 999 depends on name
            // 0. Both options of each pair are given, so no exception cuts the loop short.
            po::check_dependency(*vm, (*names)[k], (*names)[(k + 1) % names->size()]);
        }
        consume(names->size());
    };
}

timed_call chained_lookups(std::size_t n) {
    auto desc = keep(int_options(n));
    auto below = keep(stored(command_line(n), *desc));
    // The upper map stays empty and holds a plain pointer to the lower one, so the returned call
    // must capture below too.
    auto above = std::make_shared<po::variables_map>(below.get());
    auto names = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        names->push_back(option_name(k, n));
    }
    // Indexing the upper map falls through to the lower one and finds 9, while count looks at the
    // upper map alone and gives 0.
    expect((*above)[(*names)[9]].as<int>() == 9 && above->count((*names)[9]) == 0, "wrong lookups");
    return [desc, below, above, names] {
        std::size_t sum = 0;
        for (const std::string& name : *names) {
            // Two lookups for each name, one through the chain and one direct. At n = 1000 the
            // values add up to 499500 and the counts to 1000, so sum ends at 500500.
            sum += static_cast<std::size_t>((*above)[name].as<int>()) + below->count(name);
        }
        consume(sum);
    };
}

}  // namespace

// Only registers the operations; their inputs are built when prepare is called with a size.
void add_store_operations(std::vector<operation>& operations) {
    operations.push_back({"store: n values", store_values});
    operations.push_back({"store: n values, records moved", store_moved});
    operations.push_back({"store: n values of a wide command line", store_wide});
    operations.push_back({"store: n required options, keys sorted",
                          [](std::size_t n) { return store_required(n, key_order::sorted); }});
    operations.push_back({"store: n required options, keys shuffled",
                          [](std::size_t n) { return store_required(n, key_order::shuffled); }});
    operations.push_back({"store: n required options, keys reversed",
                          [](std::size_t n) { return store_required(n, key_order::reversed); }});
    operations.push_back({"store: n defaults", store_defaults});
    operations.push_back({"store: n values a first source already gave", store_second_source});
    operations.push_back({"notify: n required values with notifiers", notify_values});
    operations.push_back({"check_conflict and check_dependency: n pairs", check_pairs});
    operations.push_back({"variables_map: n chained lookups", chained_lookups});
}

}  // namespace scale
