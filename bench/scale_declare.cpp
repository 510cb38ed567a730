// Declaring options and looking them up: add_options, nested groups, copies, find (exact and
// abbreviated) and positional names.
#include "scale.hpp"

namespace scale {

namespace {

// declaration_texts: the names and help texts of n options, made before the clock runs.
struct declaration_texts {
    // Fills both vectors in step, so that names[k] and helps[k] belong to the same option.
    explicit declaration_texts(std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            names.push_back(option_name(k, n));
            helps.push_back("sets the value number " + std::to_string(k));
        }
    }
    std::vector<std::string> names;
    std::vector<std::string> helps;
};

timed_call declare(std::size_t n) {
    auto texts = keep(declaration_texts(n));
    // The call holds the texts by shared pointer, so they outlive this function. It makes a new
    // description in every run, because a second run on the same one would find the names already
    // declared and the lookup data already built.
    auto call = [texts] {
        po::options_description desc;
        auto add = desc.add_options();
        for (std::size_t k = 0; k < texts->names.size(); ++k) {
            add(texts->names[k].c_str(), po::value<int>(), texts->helps[k].c_str());
        }
        // The first lookup builds whatever the description keeps for lookups.
        consume(desc.find_nothrow(texts->names.front(), false) != nullptr);
        consume(desc.options().size());
    };
    return call;
}

timed_call declare_in_groups(std::size_t n) {
    constexpr std::size_t group_size = 10;
    auto texts = keep(declaration_texts(n));
    auto call = [texts] {
        po::options_description all("all");
        // With n = 25 the groups start at 0, 10 and 20 and hold 10, 10 and 5 options; the second
        // bound of the inner loop ends the last group early.
        for (std::size_t first = 0; first < texts->names.size(); first += group_size) {
            po::options_description group("group " + std::to_string(first / group_size));
            auto add = group.add_options();
            for (std::size_t k = first; k < first + group_size && k < texts->names.size(); ++k) {
                add(texts->names[k].c_str(), po::value<int>(), texts->helps[k].c_str());
            }
            all.add(group);
        }
        // The name looked up was declared in the last group, so the search goes through what `all`
        // took over from its groups.
        consume(all.find_nothrow(texts->names.back(), false) != nullptr);
        consume(all.options().size());
    };
    return call;
}

timed_call copy_description(std::size_t n) {
    auto desc = keep(int_options(n));
    auto call = [desc] {
        // The copy is a local of the call, so the time covers destroying it as well as making it.
        const po::options_description copy(*desc);
        consume(copy.options().size());
    };
    const po::options_description copy(*desc);
    expect(copy.options().size() == n, "the copy lost options");
    return call;
}

// find_each: looks every declared name up as `lookup` writes it.
timed_call find_each(std::size_t n, const std::string& suffix, std::size_t written_length,
                     bool approx) {
    auto desc = keep(po::options_description());
    auto lookups = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = option_name(k, n) + suffix;
        desc->add_options()(name.c_str(), po::value<int>());
        // Cuts the suffix down to its first written_length characters. For k = 7 and n = 100 with
        // "-value" and 2, the declared "opt-07-value" has 12 characters, and 12 - 6 + 2 = 8 leaves
        // "opt-07-v"; with an empty suffix and 0 the whole name stays.
        lookups->push_back(name.substr(0, name.size() - suffix.size() + written_length));
    }
    auto call = [desc, lookups, approx] {
        for (const std::string& name : *lookups) {
            consume(desc->find(name, approx).long_name().size());
        }
    };
    // Checks about ten names spread over the range rather than all of them. n must be at least 10,
    // since a smaller n makes the step zero.
    for (std::size_t k = 0; k < n; k += n / 10) {
        expect(desc->find((*lookups)[k], approx).long_name() == option_name(k, n) + suffix,
               "found the wrong option for " + (*lookups)[k]);
    }
    return call;
}

timed_call positional_names(std::size_t n) {
    auto names = keep(declaration_texts(n).names);
    auto call = [names] {
        po::positional_options_description positional;
        for (const std::string& name : *names) {
            positional.add(name.c_str(), 1);
        }
        // Every name was added for one position, so the bound equals n and position k belongs to
        // names[k].
        for (unsigned position = 0; position < positional.max_total_count(); ++position) {
            consume(positional.name_for_position(position).size());
        }
    };
    po::positional_options_description positional;
    for (const std::string& name : *names) {
        positional.add(name.c_str(), 1);
    }
    // The count is compared first; position 7 then needs n to be at least 8.
    expect(positional.max_total_count() == n && positional.name_for_position(7) == (*names)[7],
           "wrong positions");
    return call;
}

}  // namespace

void add_declaration_operations(std::vector<operation>& operations) {
    operations.push_back({"declare n options", declare});
    operations.push_back({"declare n options in groups of 10", declare_in_groups});
    operations.push_back({"copy a description of n options", copy_description});
    operations.push_back(
        {"find each of n names", [](std::size_t n) { return find_each(n, "", 0, false); }});
    operations.push_back({"find each of n names, abbreviated",
                          [](std::size_t n) { return find_each(n, "-value", 2, true); }});
    operations.push_back({"positional: add n names, look each up", positional_names});
}

}  // namespace scale
