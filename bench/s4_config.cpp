// S4, configuration file: 100,000 "name = value" lines in four sections, each section admitted
// by one wildcard option. argot's parse_config_file alone and with store + notify, against
// inih into a std::map, against plain getline-and-split into a vector and into a std::map, and
// against the interface floor of parse + store + notify (bench/floor.hpp). Throughput in MB/s
// of file text.
#include "common.hpp"
#include "floor.hpp"

#include <quill/argot.hpp>

#if ARGOT_BENCH_HAVE_INIH
#include <ini.h>
#endif

#include <istream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace po = quill::argot;

// The generator, the wildcard declarations and the floor's stems each rebuild the names "section0"
// to "section3" from this count, so the spelling has to stay the same in all three.
constexpr int section_count = 4;
constexpr int lines_per_section = 25000;

// Builds the file text and the answers expected from it in one pass, so the two cannot drift
// apart. The section number enters the value: key3 is "value 21" in section0 but "value 23" in
// section2 (3 * 7 + 2), so a parser that mixes up sections fails the comparison.
struct s4_file {
    s4_file() {
        for (int s = 0; s < section_count; ++s) {
            const std::string section = "section" + std::to_string(s);
            text += "[" + section + "]\n";
            for (int i = 0; i < lines_per_section; ++i) {
                const std::string name = "key" + std::to_string(i);
                const std::string value = "value " + std::to_string(i * 7 + s);
                text += name + " = " + value + "\n";
                // The text holds the bare name under its header, while the expected key is the
                // qualified one: "key3 = value 23" under [section2] becomes "section2.key3".
                entries.emplace_back(section + "." + name, value);
            }
        }
        // The qualified names are all different, so emplace drops none of them. The map's order is
        // lexicographic, with key10 ahead of key2, and so differs from file order.
        for (const auto& [name, value] : entries) {
            sorted.emplace(name, value);
        }
    }

    std::string text;
    std::vector<std::pair<std::string, std::string>> entries;  // in file order
    std::map<std::string, std::string> sorted;
};

// Built on the first call and shared by all the benchmarks. Each benchmark reads it in its check,
// ahead of bench::measure, which keeps the generation out of the measured body.
const s4_file& file() {
    static const s4_file f;
    return f;
}

// An input stream over the file text in memory, so that no copy of it is timed.
class memory_buffer : public std::streambuf {
public:
    // setg takes char*, hence the const_cast; no put area is set, so nothing is written through
    // it. The default underflow reports end of file once the area is used up. The string must
    // outlive the buffer and stay unchanged, since only pointers into it are kept.
    explicit memory_buffer(const std::string& s) {
        char* begin = const_cast<char*>(s.data());
        setg(begin, begin, begin + s.size());
    }
};

// An empty string means the result is right; other text says what was wrong. Comparing vectors
// makes order and duplicates count as well as the contents.
std::string check_pairs(const std::vector<std::pair<std::string, std::string>>& got) {
    return got == file().entries ? std::string() : std::string("wrong records");
}

// Same convention as check_pairs, but file order plays no part. A missing or additional key fails
// just as a wrong value does.
std::string check_map(const std::map<std::string, std::string>& got) {
    return got == file().sorted ? std::string() : std::string("wrong values");
}

// Call it after the measuring loop, when iterations() gives the number of passes made; each pass
// accounts for the whole text.
void finish(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file().text.size()));
}

struct argot_declaration {
    argot_declaration() {
        for (int s = 0; s < section_count; ++s) {
            wildcards.push_back("section" + std::to_string(s) + ".*");
            // The null pointer names no variable to receive the value, so the benchmarks read
            // their results from the parsed options or from the map.
            desc.add_options()(wildcards.back().c_str(), new po::typed_value<std::string>(nullptr));
        }
    }
    std::vector<std::string> wildcards;
    po::options_description desc;
};

// A stream is used up by one reading, so each call sets up a new one over the shared text. Both
// stream objects are local, and the parsed result is returned by value.
po::parsed_options argot_parse(const po::options_description& desc) {
    memory_buffer buffer(file().text);
    std::istream in(&buffer);
    return po::parse_config_file(in, desc);
}

// The declaration is built once, ahead of the measured body, so its cost is left out. The same
// holds for argot_parse_store_notify.
void argot_parse_only(benchmark::State& state) {
    const argot_declaration d;
    if (!bench::produces_right_values(state, [&] {
            const po::parsed_options parsed = argot_parse(d.desc);
            std::vector<std::pair<std::string, std::string>> got;
            for (const po::option& record : parsed.options) {
                // Tested before front(), which needs a non-empty vector; it also catches a value
                // split at its blank, such as "value 23" read as two tokens.
                if (record.value.size() != 1) {
                    return std::string("wrong token count");
                }
                got.emplace_back(record.string_key, record.value.front());
            }
            return check_pairs(got);
        })) {
        return;
    }
    bench::measure(state, [&] {
        // The result is local to the lambda, so freeing its records belongs to the measured body
        // along with creating them.
        po::parsed_options parsed = argot_parse(d.desc);
        benchmark::DoNotOptimize(parsed.options.data());
    });
    finish(state);
}

void argot_parse_store_notify(benchmark::State& state) {
    const argot_declaration d;
    // Shared by the check and the measurement, so what is verified is what is timed. Both callers
    // pass a new, empty map, so no pass meets values stored by an earlier one.
    auto run = [&](po::variables_map& vm) {
        po::store(argot_parse(d.desc), vm);
        po::notify(vm);
    };
    if (!bench::produces_right_values(state, [&] {
            po::variables_map vm;
            run(vm);
            std::map<std::string, std::string> got;
            for (const auto& [name, value] : vm) {
                got.emplace(name, value.as<std::string>());
            }
            return check_map(got);
        })) {
        return;
    }
    bench::measure(state, [&] {
        po::variables_map vm;
        run(vm);
        benchmark::DoNotOptimize(vm);
    });
    finish(state);
}

#if ARGOT_BENCH_HAVE_INIH
// inih calls this for each name and value it reads, passing back the pointer given to
// ini_parse_string. The section and name are joined with a dot to match the keys of
// s4_file::sorted. A non-zero return tells inih to carry on; zero would report an error.
int inih_handler(void* user, const char* section, const char* name, const char* value) {
    auto& values = *static_cast<std::map<std::string, std::string>*>(user);
    values[std::string(section) + "." + name] = value;
    return 1;
}

void inih_into_map(benchmark::State& state) {
    auto run = [](std::map<std::string, std::string>& values) {
        // ini_parse_string returns 0 on success and a non-zero code otherwise, so run yields true
        // only for a complete parse.
        return ini_parse_string(file().text.c_str(), inih_handler, &values) == 0;
    };
    if (!bench::produces_right_values(state, [&] {
            std::map<std::string, std::string> values;
            return run(values) ? check_map(values) : std::string("parse failed");
        })) {
        return;
    }
    bench::measure(state, [&] {
        std::map<std::string, std::string> values;
        benchmark::DoNotOptimize(run(values));
    });
    finish(state);
}
#endif

// The floor: getline, strip comments and blanks, recognise "[section]" and "name = value".
template <class Sink>
void getline_and_split(Sink sink) {
    memory_buffer buffer(file().text);
    std::istream in(&buffer);
    std::string line;
    // Holds the current section with its dot, such as "section2.". It is empty until the first
    // header, so a name ahead of any header would be passed on unqualified.
    std::string prefix;
    const char* const blanks = " \t\r\n";
    // Trims the half-open range [first, last) of s. For "key3 = value 23", with '=' at 5, the
    // range 0 to 5 gives "key3" and 6 to 15 gives "value 23". The search for begin may run past
    // last, hence the second test; once begin < last holds, last - 1 cannot wrap.
    auto trim = [blanks](const std::string& s, std::size_t first, std::size_t last) {
        const std::size_t begin = s.find_first_not_of(blanks, first);
        if (begin == std::string::npos || begin >= last) {
            return std::string();
        }
        const std::size_t end = s.find_last_not_of(blanks, last - 1);
        return s.substr(begin, end + 1 - begin);
    };
    while (std::getline(in, line)) {
        const std::size_t hash = line.find('#');
        const std::string text = trim(line, 0, hash == std::string::npos ? line.size() : hash);
        if (text.empty()) {
            continue;
        }
        // Two different characters at front and back mean at least two characters, so size() - 2
        // cannot wrap. "[section2]" has 10 characters and yields the 8 of "section2".
        if (text.front() == '[' && text.back() == ']') {
            prefix = text.substr(1, text.size() - 2) + ".";
            continue;
        }
        // Splits at the first '=', so later ones stay in the value. A line with none is passed
        // over.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        sink(prefix + trim(text, 0, equals), trim(text, equals + 1, text.size()));
    }
}

void floor_getline_split(benchmark::State& state) {
    // Appends each pair as it comes, so file order is kept and a repeated name would give two
    // records.
    auto run = [](std::vector<std::pair<std::string, std::string>>& records) {
        getline_and_split([&records](std::string name, std::string value) {
            records.emplace_back(std::move(name), std::move(value));
        });
    };
    if (!bench::produces_right_values(state, [&] {
            std::vector<std::pair<std::string, std::string>> records;
            run(records);
            return check_pairs(records);
        })) {
        return;
    }
    bench::measure(state, [&] {
        std::vector<std::pair<std::string, std::string>> records;
        run(records);
        benchmark::DoNotOptimize(records.data());
    });
    finish(state);
}

void floor_getline_map(benchmark::State& state) {
    auto run = [](std::map<std::string, std::string>& values) {
        getline_and_split([&values](std::string name, std::string value) {
            // Assignment through operator[] lets a later duplicate replace the earlier value, as
            // inih_handler does.
            values[std::move(name)] = std::move(value);
        });
    };
    if (!bench::produces_right_values(state, [&] {
            std::map<std::string, std::string> values;
            run(values);
            return check_map(values);
        })) {
        return;
    }
    bench::measure(state, [&] {
        std::map<std::string, std::string> values;
        run(values);
        benchmark::DoNotOptimize(values);
    });
    finish(state);
}

// The interface floor (bench/floor.hpp): the lines read as the getline floor reads them into
// records, stored into the map of entries and walked once as notify walks it. A section's
// semantic is chosen at its header; a record finds it again by its key's section, as a
// wildcard lookup would, among four stems.
template <bool origins>
void floor_parse_store_notify(benchmark::State& state) {
    namespace fl = bench::interface_floor;
    std::vector<std::string> stems;
    std::vector<std::shared_ptr<const void>> semantics;
    for (int s = 0; s < section_count; ++s) {
        stems.push_back("section" + std::to_string(s) + ".");
        semantics.push_back(std::make_shared<const int>(s));
    }
    // Tries the stems in turn: "section2.key3" fails against the first two and stops at index 2.
    // The loop has no end test, so a key must begin with one of the stems, as those of the
    // generated file do. The returned reference stays valid because semantics no longer grows.
    auto semantic_of = [&](std::string_view key) -> const std::shared_ptr<const void>& {
        std::size_t s = 0;
        while (key.compare(0, stems[s].size(), stems[s]) != 0) {
            ++s;
        }
        return semantics[s];
    };
    auto parse = [&] {
        std::vector<fl::record<origins>> records;
        memory_buffer buffer(file().text);
        std::istream in(&buffer);
        std::string line;
        std::string prefix;
        std::size_t line_number = 0;
        // Stays null, so copying it into the records touches no reference count.
        const std::shared_ptr<const std::string> source;
        // Returns a view into line, which the next getline overwrites; whatever must last is
        // therefore copied into prefix or the record. Once a non-blank is found, the search from
        // the end is sure to find one too.
        auto trim = [](std::string_view s) {
            const std::size_t first = s.find_first_not_of(" \t\r\n");
            if (first == std::string_view::npos) {
                return std::string_view();
            }
            return s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
        };
        while (std::getline(in, line)) {
            ++line_number;
            // When there is no '#', find gives npos and substr takes the whole line.
            const std::string_view text = trim(std::string_view(line).substr(0, line.find('#')));
            if (text.empty()) {
                continue;
            }
            if (text.front() == '[' && text.back() == ']') {
                prefix.assign(text.substr(1, text.size() - 2));
                prefix += '.';
                continue;
            }
            const std::size_t equals = text.find('=');
            auto& r = records.emplace_back();
            r.string_key = prefix;
            r.string_key += trim(text.substr(0, equals));
            r.value.emplace_back(trim(text.substr(equals + 1)));
            // As argot's, a file's record leaves its token empty: its key is the name as
            // written.
            fl::set_origin(r, quill::argot::option_origin::config_file, line_number, {});
            // With origins false this branch is discarded at compile time, so that form of the
            // record need not have the member.
            if constexpr (origins) {
                r.origin.source = source;
            }
        }
        return records;
    };
    auto run = [&](fl::map<origins>& m) {
        const std::vector<fl::record<origins>> records = parse();
        for (const auto& r : records) {
            // try_emplace hands back the entry already there for a repeated key, and the
            // assignment below then replaces its value.
            auto& e = m.try_emplace(r.string_key).first->second;
            e.value = r.value.front();
            fl::first_value(e, r, semantic_of(r.string_key));
        }
        // The pointer form of any_cast gives null instead of throwing when the type differs, so
        // this counts the entries that hold a string. Returning the count gives the walk a result
        // that DoNotOptimize can keep alive.
        std::size_t strings = 0;
        for (const auto& [key, e] : m) {
            strings += std::any_cast<std::string>(&e.value) != nullptr;
        }
        return strings;
    };
    if (!bench::produces_right_values(state, [&] {
            fl::map<origins> m;
            run(m);
            std::map<std::string, std::string> got;
            for (const auto& [name, e] : m) {
                got.emplace(name, std::any_cast<const std::string&>(e.value));
            }
            return check_map(got);
        })) {
        return;
    }
    bench::measure(state, [&] {
        fl::map<origins> m;
        benchmark::DoNotOptimize(run(m));
        benchmark::DoNotOptimize(m);
    });
    finish(state);
}

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::RegisterBenchmark("S4_parse/argot", argot_parse_only);
    benchmark::RegisterBenchmark("S4_parse/getline_split", floor_getline_split);
    benchmark::RegisterBenchmark("S4_parse/getline_map", floor_getline_map);
    benchmark::RegisterBenchmark("S4_store/argot", argot_parse_store_notify);
#if ARGOT_BENCH_HAVE_INIH
    benchmark::RegisterBenchmark("S4_store/inih", inih_into_map);
#endif
    // The same function as S4_parse/getline_map, registered again so that the S4_store group has
    // its own getline figure to compare with.
    benchmark::RegisterBenchmark("S4_store/getline_map", floor_getline_map);
    // The two instantiations differ only in whether records and entries carry origins, so the gap
    // between their figures is the cost of origins.
    benchmark::RegisterBenchmark("S4_store/floor", floor_parse_store_notify<true>);
    benchmark::RegisterBenchmark("S4_store/floor_no_origins", floor_parse_store_notify<false>);
    return bench::run_benchmarks(argc, argv);
}
