// Finding what went wrong: suggest among n names (the worst case being a name that all of them
// begin with), the unknown names of every source with their suggestions, describe, and
// check_declarations with wildcards, variables and positions.
#include "scale.hpp"

#include <memory>
#include <sstream>

namespace scale {

namespace {

// with_wildcards: n options, every other one a wildcard "group-K.*" that covers no other.
po::options_description with_wildcards(std::size_t n) {
    po::options_description desc;
    for (std::size_t k = 0; k < n; ++k) {
        // The dot ahead of the star keeps the wildcards apart: "group-1.*" does not match a name
        // that begins with "group-11.". Even k give ordinary names and odd k wildcards, so
        // "group-1.*" is declared as soon as n is 2.
        const std::string name =
            k % 2 == 0 ? option_name(k, n) : "group-" + std::to_string(k) + ".*";
        desc.add_options()(name.c_str(), po::value<int>());
    }
    return desc;
}

timed_call suggest_call(po::options_description declared, const std::string& name,
                        const std::string& best) {
    auto desc = keep(std::move(declared));
    // This untimed search serves the check; `best` is needed here alone and is not kept for the
    // timed call.
    const std::vector<std::string> found = po::suggest(*desc, name);
    expect(
        !found.empty() && found.front() == best,
        "suggested " + (found.empty() ? std::string("nothing") : found.front()) + " for " + name);
    return [desc, name] { consume(po::suggest(*desc, name).size()); };
}

// unknown_call: `raise` must raise unknown_option with three suggestions; the time is that of
// raising it and of describing it.
timed_call unknown_call(std::size_t n, std::function<void(const po::options_description&)> raise) {
    auto desc = keep(int_options(n));
    // Both returns must have the same pair type, hence the explicit std::size_t{0} and
    // std::string(). If `raise` returns without throwing, the pair is zero and empty, which the
    // check below rejects; an exception of another type passes through to the caller.
    auto run = [desc, raise] {
        try {
            raise(*desc);
        } catch (const po::unknown_option& e) {
            return std::make_pair(e.suggestions().size(), po::describe(e));
        }
        return std::make_pair(std::size_t{0}, std::string());
    };
    const auto [suggestions, description] = run();
    expect(suggestions == 3 && description.find("did you mean") != std::string::npos,
           "no unknown_option with three suggestions: " + description);
    return [run] { consume(run().second.size()); };
}

// Every declared name begins with "opt-", so with allow_guessing the token would count as an
// abbreviation of all of them. Clearing that one bit of the default style makes it an unknown
// name.
void unknown_on_command_line(const po::options_description& desc) {
    po::command_line_parser({"--opt-"})
        .options(desc)
        .style(po::command_line_style::default_style & ~po::command_line_style::allow_guessing)
        .run();
}

void unknown_in_file(const po::options_description& desc) {
    std::istringstream is("opt- = 1\n");
    po::parse_config_file(is, desc);
}

// Builds the record by hand, so that no parser rejects the name first and store is the one to meet
// it. The reference to the new record stays valid because nothing else is appended to
// parsed.options.
void unknown_in_store(const po::options_description& desc) {
    po::parsed_options parsed(&desc);
    po::option& record = parsed.options.emplace_back("opt-", std::vector<std::string>{"1"});
    record.origin.kind = po::option_origin::command_line;
    record.origin.position = 1;
    record.origin.token = "--opt-";
    po::variables_map vm;
    po::store(parsed, vm);
}

timed_call describe_long_value(std::size_t n) {
    po::options_description desc;
    desc.add_options()("count", po::value<int>());
    std::string value;
    for (std::size_t k = 0; k < n; ++k) {
        // Every seventh character is a tab and the rest are letters, so the value begins with a
        // tab, "bcdefg", a tab and "ijklmn". It can never be read as an int, which makes store
        // raise the error wanted here.
        value += k % 7 == 0 ? '\t' : static_cast<char>('a' + k % 26);
    }
    // Stays null if store accepts the value, and the check below then fails before describe is
    // reached.
    std::shared_ptr<po::error> saved;
    try {
        po::variables_map vm;
        po::store(parse({"--count=" + value}, desc), vm);
    } catch (const po::invalid_option_value& e) {
        // The caught object ends with the handler, so a copy is kept. It is made as
        // invalid_option_value, so describe still receives the full type through the pointer to
        // the base.
        saved = std::make_shared<po::invalid_option_value>(e);
    }
    // The limit of 200 does not depend on n: however long the value, its description has to stay
    // short. The timed call repeats describe alone, not the parsing.
    expect(saved && po::describe(*saved).size() < 200, "no short description of the value");
    return [saved] { consume(po::describe(*saved).size()); };
}

// `check` reports trouble by throwing, so the first, untimed run is the whole test. It returns
// nothing, which is why a constant goes to consume.
timed_call check_call(std::function<void()> check) {
    check();
    return [check] {
        check();
        consume(1);
    };
}

timed_call check_positional(std::size_t n) {
    auto desc = keep(int_options(n));
    auto positional = keep(po::positional_options_description());
    for (std::size_t k = 0; k < n; ++k) {
        positional->add(option_name(k, n).c_str(), 1);
    }
    // The lambda holds both shared pointers, so the raw pointer it passes on stays valid in every
    // run.
    return check_call([desc, positional] { po::check_declarations(*desc, positional.get()); });
}

}  // namespace

void add_diagnostic_operations(std::vector<operation>& operations) {
    // All names are equally good matches, and the first one declared is expected to lead:
    // "opt-000" for n = 1000.
    operations.push_back({"suggest: \"opt-\", which all n names begin", [](std::size_t n) {
                              return suggest_call(int_options(n), "opt-", option_name(0, n));
                          }});
    operations.push_back({"suggest: a misspelled one of n names", [](std::size_t n) {
                              std::string typo = option_name(n / 2, n);
                              // Swaps the second and third letters: for n = 100, "opt-50" becomes
                              // "otp-50", and the suggestion must lead back to "opt-50".
                              std::swap(typo[1], typo[2]);
                              return suggest_call(int_options(n), typo, option_name(n / 2, n));
                          }});
    // The best suggestion for a wildcard is its fixed part without the star, so "gruop-1.x" must
    // lead to "group-1.", which comes from the declared "group-1.*".
    operations.push_back({"suggest: among n names, half wildcards", [](std::size_t n) {
                              return suggest_call(with_wildcards(n), "gruop-1.x", "group-1.");
                          }});
    operations.push_back({"unknown --opt- among n names, no abbreviations, described",
                          [](std::size_t n) { return unknown_call(n, unknown_on_command_line); }});
    operations.push_back({"unknown opt- in a configuration file of n names, described",
                          [](std::size_t n) { return unknown_call(n, unknown_in_file); }});
    operations.push_back({"unknown opt- in store among n names, described",
                          [](std::size_t n) { return unknown_call(n, unknown_in_store); }});
    operations.push_back({"describe: an invalid value of n characters", describe_long_value});
    operations.push_back({"check_declarations: n options", [](std::size_t n) {
                              auto desc = keep(int_options(n));
                              return check_call([desc] { po::check_declarations(*desc); });
                          }});
    operations.push_back({"check_declarations: n options, half wildcards", [](std::size_t n) {
                              auto desc = keep(with_wildcards(n));
                              return check_call([desc] { po::check_declarations(*desc); });
                          }});
    operations.push_back({"check_declarations: n options and their variables", [](std::size_t n) {
                              auto desc = keep(int_options(n));
                              return check_call(
                                  [desc] { po::check_declarations(*desc, std::string("APP_")); });
                          }});
    operations.push_back({"check_declarations: n options and n positions", check_positional});
}

}  // namespace scale
