// S6, commands: a tree of 200 commands and 700 options, the size of the largest real tools:
// declaring it, and reading a 12-argument line that chooses a command three levels down
// (parse_commands, store, notify). The same line is also read against a tree whose commands
// that are not chosen hold ten times the options, which must cost the same.
#include "common.hpp"

#include <quill/argot.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace po = quill::argot;

// 1 root, 11 commands below it, 4 below each of those, 4 below each of the first 36 of
// these: 200 commands.
constexpr int top_level = 11;
constexpr int second_level = 4;
constexpr int third_level_parents = 36;
constexpr int third_level = 4;
// The root's 10 global options, the input files of the 144 commands at the third level, and
// 546 more of the other commands: 2 each, a third for the first 148 of them.
constexpr int root_globals = 10;
constexpr int options_per_command = 2;
constexpr int commands_with_a_third = 148;

// add_options: the options of the `index`-th command below the root, `scale` times as many for
// a command that the line does not choose.
void add_options(po::command& c, int index, int scale) {
    const int count = (options_per_command + (index < commands_with_a_third ? 1 : 0)) * scale;
    po::options_description_easy_init add = c.options().add_options();
    for (int i = 0; i < count; ++i) {
        const std::string name = c.name() + "-opt" + std::to_string(i);
        if (i % 3 == 0) {
            add(name.c_str(), "a switch");
        } else if (i % 3 == 1) {
            add(name.c_str(), po::value<int>(), "a number");
        } else {
            add(name.c_str(), po::value<std::string>(), "a text");
        }
    }
}

// The chosen path: c3 c3-2 c3-2-1, whose own options are declared whatever the scale.
bool chosen(const std::string& name) {
    return name == "c3" || name == "c3-2" || name == "c3-2-1";
}

std::unique_ptr<po::command> make_tree(int scale) {
    auto root = std::make_unique<po::command>("tool", "a large tool");
    po::options_description globals("Global options");
    po::options_description_easy_init add = globals.add_options();
    add("verbose,v", "more output")("quiet,q", "less output")(
        "color", po::value<std::string>()->default_value("auto"), "when to color");
    for (int i = 3; i < root_globals; ++i) {
        add(("global" + std::to_string(i)).c_str(), po::value<std::string>(), "a global");
    }
    root->global_options(globals);
    int index = 0;
    int parents = 0;
    for (int a = 0; a < top_level; ++a) {
        po::command& first = root->add_command("c" + std::to_string(a), "a command");
        add_options(first, index++, chosen(first.name()) ? 1 : scale);
        for (int b = 0; b < second_level; ++b) {
            po::command& second = first.add_command(first.name() + "-" + std::to_string(b));
            add_options(second, index++, chosen(second.name()) ? 1 : scale);
            if (parents++ >= third_level_parents) {
                continue;
            }
            for (int c = 0; c < third_level; ++c) {
                po::command& third = second.add_command(second.name() + "-" + std::to_string(c));
                add_options(third, index++, chosen(third.name()) ? 1 : scale);
                third.options().add_options()("file", po::value<std::vector<std::string>>(),
                                              "input files");
                third.positional().add("file", -1);
            }
        }
    }
    return root;
}

const char* const line[] = {"tool", "-v",    "--color=never", "c3",     "--c3-opt1",
                            "7",    "c3-2",  "--c3-2-opt2=x", "c3-2-1", "--c3-2-1-opt0",
                            "-q",   "a.txt", "b.txt"};
constexpr int line_argc = static_cast<int>(sizeof(line) / sizeof(line[0]));
static_assert(line_argc == 13, "the program's name and 12 arguments");

// read_line: the line read against `root`, stored and notified.
po::variables_map read_line(const po::command& root) {
    po::variables_map vm;
    po::store(po::parse_commands(line_argc, line, root), vm);
    po::notify(vm);
    return vm;
}

std::string check(const po::variables_map& vm) {
    const bool right = vm.count("verbose") == 1 && vm.count("quiet") == 1 &&
                       vm["color"].as<std::string>() == "never" &&
                       vm["c3.c3-opt1"].as<int>() == 7 &&
                       vm["c3.c3-2.c3-2-opt2"].as<std::string>() == "x" &&
                       vm.count("c3.c3-2.c3-2-1.c3-2-1-opt0") == 1 &&
                       vm["c3.c3-2.c3-2-1.file"].as<std::vector<std::string>>() ==
                           std::vector<std::string>{"a.txt", "b.txt"};
    return right ? std::string() : std::string("wrong values");
}

std::size_t options_of(const po::command& c) {
    std::size_t count = c.options().options().size() + c.global_options().options().size();
    for (const auto& child : c.commands()) {
        count += options_of(*child);
    }
    return count;
}

std::size_t commands_of(const po::command& c) {
    std::size_t count = 1;
    for (const auto& child : c.commands()) {
        count += commands_of(*child);
    }
    return count;
}

void declare(benchmark::State& state) {
    if (!bench::produces_right_values(state, [] {
            const auto root = make_tree(1);
            return commands_of(*root) == 200 && options_of(*root) == 700
                       ? check(read_line(*root))
                       : std::string("not 200 commands and 700 options");
        })) {
        return;
    }
    bench::measure(state, [] {
        auto root = make_tree(1);
        benchmark::DoNotOptimize(root.get());
    });
}

void parse(benchmark::State& state, int scale) {
    const auto root = make_tree(scale);
    if (!bench::produces_right_values(state, [&] { return check(read_line(*root)); })) {
        return;
    }
    bench::measure(state, [&] {
        po::variables_map vm = read_line(*root);
        benchmark::DoNotOptimize(&vm);
        benchmark::ClobberMemory();
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::RegisterBenchmark("S6_declare/argot", declare);
    benchmark::RegisterBenchmark("S6_parse/argot", parse, 1);
    benchmark::RegisterBenchmark("S6_parse_others_x10/argot", parse, 10);
    return bench::run_benchmarks(argc, argv);
}
