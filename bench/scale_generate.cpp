// The texts made from n declarations: help (flat and in groups), the usage line, the manual
// page, Markdown, the three completion scripts, the configuration file and the report.
#include <quill/argot/generate.hpp>

#include "scale.hpp"

#include <sstream>

namespace scale {

namespace {

const std::string long_help =
    "a help text long enough to wrap in the help layout, so that every option takes more than "
    "one line of the output, as a real description often does";

// documented_options: n options of the kinds help shows differently: a default, choices, a
// directory placeholder, a switch and a long help text.
po::options_description documented_options(std::size_t n) {
    po::options_description desc;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = option_name(k, n);
        auto add = desc.add_options();
        // The kinds take turns by k, so n = 1000 gives 200 options of each; below n = 5 some kinds
        // do not occur.
        switch (k % 5) {
            case 0:
                add(name.c_str(), po::value<std::string>()->default_value("auto"), "a default");
                break;
            case 1:
                add(name.c_str(), po::value<std::string>()->choices({"auto", "always", "never"}),
                    "choices");
                break;
            case 2:
                add(name.c_str(), po::value<std::string>()->value_name("DIR"), "a directory");
                break;
            case 3:
                add(name.c_str(), po::bool_switch(), "a switch");
                break;
            default:
                add(name.c_str(), po::value<int>(), long_help.c_str());
        }
    }
    return desc;
}

// writer_call: the text `write` makes of `input`, which must name the last option.
template <class Input>
timed_call writer_call(std::shared_ptr<Input> input,
                       std::function<void(std::ostream&, const Input&)> write,
                       const std::string& last_name) {
    // This first text is written for the check alone. Finding the last name in it shows that the
    // writer got as far as the last declaration.
    std::ostringstream os;
    write(os, *input);
    expect(os.str().find(last_name) != std::string::npos, "the text lacks " + last_name);
    // The inner lambda borrows `input` and `write` from the outer one, which owns them; that is
    // enough because written_size calls it before returning. The outer lambda is what keeps the
    // input alive between runs.
    return
        [input, write] { consume(written_size([&](std::ostream& out) { write(out, *input); })); };
}

// help_call: `write` of documented_options(n), whose text must hold `last_name` (by default
// the last option's name).
timed_call help_call(std::size_t n,
                     std::function<void(std::ostream&, const po::options_description&)> write,
                     const std::string& last_name = "") {
    // n must be at least 1, because n - 1 wraps around at zero and option_name needs an index
    // below n.
    return writer_call(keep(documented_options(n)), std::move(write),
                       last_name.empty() ? option_name(n - 1, n) : last_name);
}

timed_call help_in_groups(std::size_t n) {
    constexpr std::size_t group_size = 10;
    po::options_description all("all options");
    // All groups draw on one set of n declarations, so the five kinds run on across them and each
    // full group of 10 holds two of every kind.
    const po::options_description options = documented_options(n);
    for (std::size_t first = 0; first < n; first += group_size) {
        po::options_description group("group " + std::to_string(first / group_size));
        for (std::size_t k = first; k < first + group_size && k < n; ++k) {
            // Adds the declaration that `options` already holds instead of declaring the option
            // anew.
            group.add(options.options()[k]);
        }
        all.add(group);
    }
    // The lambda is wrapped in std::function by hand because writer_call deduces Input from this
    // argument too, and deduction does not look through a conversion from a lambda. help_call is
    // no template, so its callers can pass bare lambdas.
    return writer_call(keep(std::move(all)),
                       std::function<void(std::ostream&, const po::options_description&)>(
                           [](std::ostream& os, const po::options_description& d) { d.print(os); }),
                       option_name(n - 1, n));
}

timed_call usage_required(std::size_t n) {
    // The hook marks each value as required before its option is added. The check then demands
    // that the usage line name the last of them.
    auto desc = keep(int_options(n, [](po::typed_value<int>& v, std::size_t) { v.required(); }));
    return writer_call(desc,
                       std::function<void(std::ostream&, const po::options_description&)>(
                           [](std::ostream& os, const po::options_description& d) {
                               po::write_usage(os, "program", d);
                           }),
                       option_name(n - 1, n));
}

// Joins the two objects that write_usage needs, since writer_call hands its writer a single input.
struct positional_input {
    po::options_description desc;
    po::positional_options_description positional;
};

timed_call usage_positional(std::size_t n) {
    auto input = std::make_shared<positional_input>();
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = "file" + std::to_string(k);
        input->desc.add_options()(name.c_str(), po::value<std::string>());
        input->positional.add(name.c_str(), 1);
    }
    // The usage line is expected to show a positional name in capitals, so for n = 100 the check
    // looks for "FILE99". The names carry no leading zeros, but the highest number is not the
    // beginning of any other, so the match can only be the last name.
    return writer_call(input,
                       std::function<void(std::ostream&, const positional_input&)>(
                           [](std::ostream& os, const positional_input& i) {
                               po::write_usage(os, "program", i.desc, &i.positional);
                           }),
                       "FILE" + std::to_string(n - 1));
}

timed_call man_page(std::size_t n) {
    // The manual page writes a hyphen as a backslash and a hyphen, so the plain option name would
    // not be found. For n = 100, substr(4) takes "99" from "opt-99" and the text searched for is
    // "opt\-99".
    return help_call(
        n,
        [](std::ostream& os, const po::options_description& d) {
            // Every field is a fixed text, the date included, so each run writes the same page.
            po::man_page page;
            page.name = "program";
            page.date = "2024-06-01";
            page.version = "1.0";
            page.summary = "does things";
            page.description = "It does things.";
            page.environment_prefix = "APP_";
            po::write_man_page(os, page, d);
        },
        "opt\\-" + option_name(n - 1, n).substr(4));
}

timed_call completion(std::size_t n, po::shell s) {
    // The shell is captured by value, because the lambda is kept for the timed runs and outlives
    // this call.
    return help_call(n, [s](std::ostream& os, const po::options_description& d) {
        po::write_completion(os, s, "program", d);
    });
}

// Keeps the map together with the description its values were stored against, because the writers
// take both.
struct stored_input {
    po::options_description desc;
    po::variables_map vm;
};

// stored_call: `write` of the map of the n options `names` gives, each given a value.
timed_call stored_call(std::size_t n, const std::function<std::string(std::size_t)>& names,
                       std::function<void(std::ostream&, const stored_input&)> write) {
    // `names` is called several times for the same k, for the declaration, the argument and the
    // check, so it must give the same name each time. It is used during this set-up alone, while
    // `write` is kept for the timed call.
    auto input = std::make_shared<stored_input>();
    std::vector<std::string> args;
    for (std::size_t k = 0; k < n; ++k) {
        // The string that names(k) returns lives until the end of this statement, so its c_str()
        // is valid throughout the call.
        input->desc.add_options()(names(k).c_str(), po::value<int>(), "a value");
        args.push_back("--" + names(k) + "=" + std::to_string(k));
    }
    po::store(parse(args, input->desc), input->vm);
    // Drops the section from the name, since the file gives it in a heading of its own:
    // "section-2.key-4" becomes "key-4". A name without a dot stays whole, because find returns
    // npos and npos + 1 wraps around to 0.
    return writer_call(input, std::move(write), names(n - 1).substr(names(n - 1).find('.') + 1));
}

void write_config(std::ostream& os, const stored_input& i) {
    po::write_config_file(os, i.vm, i.desc);
}

}  // namespace

void add_generator_operations(std::vector<operation>& operations) {
    operations.push_back(
        {"help: n options", [](std::size_t n) {
             return help_call(
                 n, [](std::ostream& os, const po::options_description& d) { d.print(os); });
         }});
    operations.push_back({"help: n options in groups of 10", help_in_groups});
    operations.push_back({"usage: n required options", usage_required});
    operations.push_back({"usage: n positional names", usage_positional});
    operations.push_back({"man page: n options and their variables", man_page});
    operations.push_back({"Markdown: n options", [](std::size_t n) {
                              return help_call(
                                  n, [](std::ostream& os, const po::options_description& d) {
                                      po::write_markdown(os, "program", d);
                                  });
                          }});
    operations.push_back({"bash completion: n options",
                          [](std::size_t n) { return completion(n, po::shell::bash); }});
    operations.push_back(
        {"zsh completion: n options", [](std::size_t n) { return completion(n, po::shell::zsh); }});
    operations.push_back({"fish completion: n options",
                          [](std::size_t n) { return completion(n, po::shell::fish); }});
    // The lambda for the names captures n because option_name needs it for the number of digits;
    // the same n must serve for every k.
    operations.push_back({"write_config_file: n values", [](std::size_t n) {
                              return stored_call(
                                  n, [n](std::size_t k) { return option_name(k, n); },
                                  write_config);
                          }});
    // Ten values share a section: k = 24 gives "section-2.key-4", from 24 / 10 and 24 % 10.
    operations.push_back({"write_config_file: n values in sections of 10", [](std::size_t n) {
                              return stored_call(
                                  n,
                                  [](std::size_t k) {
                                      return "section-" + std::to_string(k / 10) + ".key-" +
                                             std::to_string(k % 10);
                                  },
                                  write_config);
                          }});
    operations.push_back({"write_configuration_report: n values", [](std::size_t n) {
                              return stored_call(
                                  n, [n](std::size_t k) { return option_name(k, n); },
                                  [](std::ostream& os, const stored_input& i) {
                                      po::write_configuration_report(os, i.vm, i.desc);
                                  });
                          }});
}

}  // namespace scale
