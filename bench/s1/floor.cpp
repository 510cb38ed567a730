// S1b's interface floor (bench/floor.hpp): S1's command line read into the records argot's
// interface obliges, stored into the map of entries, the defaults of the six switches added and
// the values written to the client's variables, by the shortest path: names found in a table
// of twenty, no check of any kind.
#include "../floor.hpp"
#include "s1.hpp"

#include <charconv>
#include <string_view>

namespace {

namespace fl = bench::interface_floor;
using kind_t = quill::argot::option_origin::kind_t;
using string_list = std::vector<std::string>;

// Selects how a value is read, stored and written. Both none and flag take no value token, but a
// flag stores true and has a default of false, while none stores an empty string and has no
// variable.
enum class type { none, flag, integer, real, text, list };

// One declared option: its key, short name, value type and where notify writes it. Entries
// point at the option itself as their semantic; the switches have a default.
struct declared {
    std::string key;
    // Zero when the option has only a long name.
    char short_name;
    type kind;
    // The type is erased here and recovered from kind in notify, so the two must agree: flag means
    // bool, integer int, real double, text std::string and list string_list. It is null for help.
    void* target;
};

class floor_parser : public s1_parser {
public:
    // The table stores addresses of fields in m_values, so the parser must not be copied or moved
    // once built.
    explicit floor_parser(bool origins) : m_origins(origins) {
        s1_values& v = m_values;
        const declared table[] = {
            {"help", 'h', type::none, nullptr},
            {"verbose", 'v', type::flag, &v.verbose},
            {"quiet", 'q', type::flag, &v.quiet},
            {"force", 'f', type::flag, &v.force},
            {"recursive", 'r', type::flag, &v.recursive},
            {"dry-run", 'n', type::flag, &v.dry_run},
            {"keep-going", 'k', type::flag, &v.keep_going},
            {"jobs", 'j', type::integer, &v.jobs},
            {"retries", 0, type::integer, &v.retries},
            {"timeout", 0, type::integer, &v.timeout},
            {"port", 'p', type::integer, &v.port},
            {"ratio", 0, type::real, &v.ratio},
            {"scale", 's', type::real, &v.scale},
            {"name", 0, type::text, &v.name},
            {"output", 'o', type::text, &v.output},
            {"mode", 0, type::text, &v.mode},
            {"user", 0, type::text, &v.user},
            {"include", 'I', type::list, &v.include},
            {"define", 'D', type::list, &v.define},
            {"input", 0, type::list, &v.inputs},
        };
        for (const declared& d : table) {
            // Each option gets its own shared object, because the entries later share ownership of
            // it as their semantic.
            const auto option = std::make_shared<const declared>(d);
            m_options.push_back(option);
            if (d.short_name != 0) {
                // A plain pointer is enough, as m_options keeps the option alive as long as the
                // parser.
                m_by_short[static_cast<unsigned char>(d.short_name)] = option.get();
            }
            if (d.kind == type::flag) {
                m_with_default.push_back(option);
            }
        }
    }

    // Turns the run-time setting into a template argument once per call, so that the loops below
    // contain no test for origins.
    const s1_values& parse(int argc, const char* const argv[]) override {
        if (m_origins) {
            run<true>(argc, argv);
        } else {
            run<false>(argc, argv);
        }
        return m_values;
    }

private:
    // Returns the address of the shared pointer and not of the option, so that store can hand on
    // shared ownership without another lookup. The result is null for an unknown key; the callers
    // dereference it directly, so every name on the command line must be a declared one.
    const std::shared_ptr<const declared>* find(std::string_view key) const {
        for (const std::shared_ptr<const declared>& option : m_options) {
            if (option->key == key) {
                return &option;
            }
        }
        return nullptr;
    }

    // One full pass: copy the arguments, read them into records, store the records in a new map,
    // then write the variables. Help has no target for notify to write, so its presence is taken
    // from the map.
    template <bool origins>
    void run(int argc, const char* const argv[]) {
        // The program name is skipped, so args[0] is argv[1].
        std::vector<std::string> args(argv + 1, argv + argc);
        std::vector<fl::record<origins>> records = read<origins>(args);
        fl::map<origins> m;
        store<origins>(records, m);
        notify(m);
        m_values.help = m.count("help") != 0;
    }

    // Takes the arguments by mutable reference because values are moved out of them into the
    // records; args is not usable as text afterwards.
    template <bool origins>
    std::vector<fl::record<origins>> read(std::vector<std::string>& args) const {
        std::vector<fl::record<origins>> records;
        // An estimate that avoids most regrowth, not a bound: a group such as "-vq" is one
        // argument but gives two records.
        records.reserve(args.size());
        int positionals = 0;
        bool terminated = false;
        bool first_after_terminator = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string& arg = args[i];
            // Positions count as argv does, so args[0] has position 1.
            const std::size_t position = i + 1;
            if (!terminated && arg == "--") {
                // The terminator gives no record of its own. It is remembered for the next
                // positional only: after "-- a b" the original tokens of a are "--" and "a", and
                // those of b just "b".
                terminated = first_after_terminator = true;
                continue;
            }
            // The size test comes before arg[0] is read and makes a lone "-" or an empty argument
            // a positional.
            if (terminated || arg.size() < 2 || arg[0] != '-') {
                auto& r = records.emplace_back();
                r.string_key = "input";
                r.position_key = positionals++;
                fl::set_origin(r, kind_t::command_line, position, {});
                if (first_after_terminator) {
                    fl::keep_original(r, "--");
                    first_after_terminator = false;
                }
                // Has to come before the move below, which takes the text away.
                fl::keep_original(r, arg);
                r.value.push_back(std::move(arg));
                continue;
            }
            if (arg[1] == '-') {
                const std::size_t equals = arg.find('=');
                // For "--jobs=4" equals is 6, so four characters from index 2 give "jobs". Without
                // "=" the length is huge and substr cuts it off at the end of the argument.
                const std::string_view name = std::string_view(arg).substr(2, equals - 2);
                const declared& option = **find(name);
                auto& r = records.emplace_back();
                r.string_key = option.key;
                fl::set_origin(r, kind_t::command_line, position,
                               std::string_view(arg).substr(0, equals));
                if (equals != std::string::npos) {
                    // Removing "--jobs=" in place leaves "4", which moves into the record without
                    // a second string. name pointed into arg, so it must not be used from here on.
                    arg.erase(0, equals + 1);
                    r.value.push_back(std::move(arg));
                } else if (option.kind != type::flag && option.kind != type::none) {
                    // Advancing i consumes the next argument as the value, even if it starts with
                    // a dash. One must follow.
                    r.value.push_back(std::move(args[++i]));
                }
                continue;
            }
            // Walks a group of short options. In "-vj4", v gives a record and the loop goes on; j
            // takes a value, so the rest, "4", belongs to it.
            for (std::size_t at = 1; at < arg.size(); ++at) {
                const declared& option = *m_by_short[static_cast<unsigned char>(arg[at])];
                auto& r = records.emplace_back();
                r.string_key = option.key;
                // Not null-terminated, hence the explicit length of 2 below. Each option in a
                // group gets its own token, such as "-j", and not the whole argument.
                const char written[] = {'-', arg[at]};
                fl::set_origin(r, kind_t::command_line, position, {written, 2});
                if (option.kind != type::flag && option.kind != type::none) {
                    if (at + 1 < arg.size()) {
                        arg.erase(0, at + 1);
                        r.value.push_back(std::move(arg));
                    } else {
                        r.value.push_back(std::move(args[++i]));
                    }
                    // The rest of the argument, or the one after it, has been used as the value,
                    // so no further letters may be read from arg.
                    break;
                }
            }
        }
        return records;
    }

    template <class Number>
    static Number number(const std::string& text) {
        // Starts at zero because from_chars leaves its target unchanged when the text holds no
        // number.
        Number n{};
        std::from_chars(text.data(), text.data() + text.size(), n);
        return n;
    }

    // Goes through the records in command-line order. A repeated option overwrites its value, so
    // "-j 2 -j 4" stores 4, while a list grows, so "-I a -I b" stores both.
    template <bool origins>
    void store(const std::vector<fl::record<origins>>& records, fl::map<origins>& m) const {
        for (const auto& r : records) {
            const std::shared_ptr<const declared>& option = *find(r.string_key);
            auto& e = m.try_emplace(r.string_key).first->second;
            // Must be read before the switch, which fills the value. It is true only for the
            // record that created the entry.
            const bool first = !e.value.has_value();
            switch (option->kind) {
                case type::none:
                    e.value = std::string();
                    break;
                case type::flag:
                    e.value = true;
                    break;
                case type::integer:
                    e.value = number<int>(r.value.front());
                    break;
                case type::real:
                    e.value = number<double>(r.value.front());
                    break;
                case type::text:
                    e.value = r.value.front();
                    break;
                case type::list:
                    if (first) {
                        e.value = string_list();
                    }
                    // The cast to a reference appends to the list inside the std::any; a cast by
                    // value would change a copy.
                    std::any_cast<string_list&>(e.value).push_back(r.value.front());
                    break;
            }
            if (first) {
                fl::first_value(e, r, option);
            }
        }
        // Runs after the records, so try_emplace adds an entry only for a switch that was not
        // given and leaves a stored true alone.
        for (const std::shared_ptr<const declared>& option : m_with_default) {
            auto [at, added] = m.try_emplace(option->key);
            if (added) {
                at->second.value = false;
                at->second.defaulted = true;
                at->second.semantic = option;
                fl::default_origin(at->second);
            }
        }
    }

    // Writes each entry to its variable. Each semantic came from a shared pointer to declared,
    // which makes the cast back from void valid, and the any_cast types must be those that store
    // used. An option without an entry keeps its variable from the previous run.
    template <class Map>
    static void notify(const Map& m) {
        for (const auto& [key, e] : m) {
            const declared& option = *static_cast<const declared*>(e.semantic.get());
            switch (option.kind) {
                case type::none:
                    break;
                case type::flag:
                    *static_cast<bool*>(option.target) = std::any_cast<bool>(e.value);
                    break;
                case type::integer:
                    *static_cast<int*>(option.target) = std::any_cast<int>(e.value);
                    break;
                case type::real:
                    *static_cast<double*>(option.target) = std::any_cast<double>(e.value);
                    break;
                // The cast to a const reference avoids a temporary, so the text is copied once,
                // into the variable; lists below work the same way.
                case type::text:
                    *static_cast<std::string*>(option.target) =
                        std::any_cast<const std::string&>(e.value);
                    break;
                case type::list:
                    *static_cast<string_list*>(option.target) =
                        std::any_cast<const string_list&>(e.value);
                    break;
            }
        }
    }

    bool m_origins;
    s1_values m_values;
    std::vector<std::shared_ptr<const declared>> m_options;
    // Indexed by the character code of the short name; letters that no option uses stay null.
    const declared* m_by_short[128] = {};
    std::vector<std::shared_ptr<const declared>> m_with_default;
};

}  // namespace

// The null pointer stands where the other libraries give declare_and_parse: the floor offers only
// the reused parser.
const s1_library& s1_floor() {
    static const s1_library library = {
        "floor", nullptr,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<floor_parser>(true)); },
        s1_arguments};
    return library;
}

// The same parser built with false, so it uses bare_record and bare_entry and the origin helpers
// compile to nothing.
const s1_library& s1_floor_no_origins() {
    static const s1_library library = {
        "floor_no_origins", nullptr,
        [] { return std::unique_ptr<s1_parser>(std::make_unique<floor_parser>(false)); },
        s1_arguments};
    return library;
}
