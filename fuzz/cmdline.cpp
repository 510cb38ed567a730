// Fuzz target: the command-line engine against a fixed description, then store and notify.
//
// Input: the first byte chooses the configuration: bits 0-2 the style variant (variant 6 adds
// an additional parser and an extra style parser of the client's, in both its forms; variant 7
// reads a raw style from the next two bytes, with a positional description when its bit 15 is
// set, and allows unregistered options when bit 7 of the first byte is set, and response files
// when its bit 14 is set), bit 3 the wide store path, bit 4 the UTF-8 narrow store path, bit 5
// the argc/argv constructor, bit 6 a description large enough for the container's name index.
// The rest, split at newlines, is the argument list. With response files, the rest is cut at
// its first "\x1E" into a response file's content and the argument list; "@@" in either stands
// for "@" and the file's name, and the arguments are expanded within small limits (at most 40
// arguments and 400 bytes) before the engine reads them.
//
// Properties: every exception is a documented one; a refused style is refused exactly by the
// three consistency rules; every record is a positional token (numbered in order, named by the
// positional description), an unregistered name (only when allowed, and resolving to no
// declaration) or a declared option under its canonical key with between min_tokens() and
// max_tokens() values; values are arguments or their ends, positional tokens in argument
// order; store() keeps an entry for every record it was given, and store() of the moved
// records ends as store() of the records; lookups in the large description give what a plain
// scan of its options gives; an expansion of response files ends in a documented error or
// within its limits; the in-place form of the extra style parser gives exactly the records,
// or the error, that its vector form gives.
//
// Every input also reads its argument list against a small tree of commands that its first and
// last bytes choose (names, aliases, switches and options with a value, own and global, with
// and without positional arguments, commands that require one): the chosen path, the records
// of each level (keys, values, positions) or the error (its class, text and position) equal
// those of a plain reference model of the tree's rules.
#include "fuzz_support.hpp"

#include <quill/argot.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <unistd.h>

namespace po = quill::argot;
namespace style = quill::argot::command_line_style;
using argot_fuzz::require;

namespace {

struct fixture {
    po::options_description desc;
    // desc as a nested group plus more options than a plain scan serves, so that lookups go
    // through the container's name index.
    po::options_description large;
    // The first positional token is level, every further one input.
    po::positional_options_description unbounded;
    // At most two positional tokens, both input.
    po::positional_options_description bounded;
};

const fixture& shared_fixture() {
    static const fixture f = [] {
        fixture made;
        po::options_description_easy_init add = made.desc.add_options();
        add("help,h", "print help");
        add("verbose,v", po::bool_switch());
        add("all,a", "everything");
        add("output,o", new po::typed_value<std::string>(nullptr));
        add("level,l", (new po::typed_value<int>(nullptr))->default_value(3));
        add("lever", new po::typed_value<unsigned>(nullptr));
        add("ratio,r", new po::typed_value<double>(nullptr));
        add("flag", new po::typed_value<bool>(nullptr));
        add("include,I",
            (new po::typed_value<std::vector<std::string>>(nullptr))->multitoken()->composing());
        add("numbers,n", (new po::typed_value<std::vector<int>>(nullptr))->multitoken());
        add("define*", new po::typed_value<std::vector<std::string>>(nullptr));
        add(",x", new po::typed_value<int>(nullptr));
        add(",q", "quiet");
        add("name", new po::typed_value<std::wstring, wchar_t>(nullptr));
        add("wide_count", new po::typed_value<int, wchar_t>(nullptr));
        add("raw", new po::untyped_value());
        add("zero", (new po::typed_value<int>(nullptr))->zero_tokens());
        add("count,c", (new po::typed_value<long long>(nullptr))->notifier([](long long) {}));
        add("input", new po::typed_value<std::vector<std::string>>(nullptr));

        made.large.add(made.desc);
        po::options_description_easy_init add_large = made.large.add_options();
        add_large("alpha", "a switch");
        add_large("alphabet", new po::typed_value<std::string>(nullptr));
        add_large("alpine,A", new po::typed_value<int>(nullptr));
        add_large("beta,b", "a switch");
        add_large("gamma*", new po::typed_value<std::vector<std::string>>(nullptr));
        add_large("g,g", new po::untyped_value());
        for (int i = 0; i < 16; ++i) {
            const std::string name = "opt" + std::to_string(i);
            add_large(name.c_str(), new po::typed_value<int>(nullptr));
        }
        made.unbounded.add("level", 1);
        made.unbounded.add("input", -1);
        made.bounded.add("input", 2);
        return made;
    }();
    return f;
}

struct configuration {
    int style = style::default_style;
    bool unregistered = false;
    const po::positional_options_description* positional = nullptr;
    bool client_parsers = false;
};

// The client parsers of variant 6. The additional parser reads "@name=value" (an empty name
// declines). The extra style parser reads "+name", which it consumes, and "!name", which it
// leaves in place for the next parser, each as a record without values.
std::pair<std::string, std::string> at_parser(const std::string& arg) {
    if (arg.empty() || arg[0] != '@') {
        return {};
    }
    const std::string::size_type equals = arg.find('=');
    if (equals == std::string::npos) {
        return {arg.substr(1), std::string()};
    }
    return {arg.substr(1, equals - 1), arg.substr(equals + 1)};
}

std::vector<po::option> plus_parser(std::vector<std::string>& args) {
    const std::string front = args.front();
    if (front.size() < 2 || (front[0] != '+' && front[0] != '!')) {
        return {};
    }
    po::option record;
    record.string_key = front.substr(1);
    if (front[0] == '+') {
        args.erase(args.begin());
    }
    return {record};
}

// plus_parser_in_place: plus_parser through the view of the in-place form.
std::vector<po::option> plus_parser_in_place(po::remaining_arguments& args) {
    const std::string front = args[0];
    if (front.size() < 2 || (front[0] != '+' && front[0] != '!')) {
        return {};
    }
    po::option record;
    record.string_key = front.substr(1);
    if (front[0] == '+') {
        args.consume();
    }
    return {record};
}

constexpr int unix_style = style::unix_style;

configuration fixed_configuration(unsigned variant, const fixture& f) {
    switch (variant) {
        case 1:
            return {unix_style | style::allow_long_disguise, false, nullptr};
        case 2:
            return {unix_style | style::allow_slash_for_short, false, nullptr};
        case 3:
            return {unix_style, true, nullptr};
        case 4:
            return {unix_style, false, &f.unbounded};
        case 5:
            return {unix_style | style::allow_long_disguise | style::allow_slash_for_short, true,
                    &f.bounded};
        case 6:
            return {style::allow_long | style::long_allow_next | style::allow_short |
                        style::allow_dash_for_short | style::short_allow_adjacent,
                    false, &f.unbounded, true};
        default:
            return {unix_style, false, nullptr};
    }
}

// The text check_style refuses `s` with, or "" when the style is consistent.
std::string style_refusal(int s) {
    if ((s & (style::allow_long | style::allow_long_disguise)) != 0 &&
        (s & (style::long_allow_adjacent | style::long_allow_next)) == 0) {
        return "style disallows parameters for long options";
    }
    if ((s & style::allow_short) != 0 &&
        (s & (style::short_allow_adjacent | style::short_allow_next)) == 0) {
        return "style disallows parameters for short options";
    }
    if ((s & style::allow_short) != 0 &&
        (s & (style::allow_dash_for_short | style::allow_slash_for_short)) == 0) {
        return "style disallows all characters for short options";
    }
    return "";
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) {
        return lines;
    }
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
        if (end == std::string::npos) {
            return lines;
        }
        begin = end + 1;
    }
}

// The lookup by a plain scan of every option, in declaration order; a name that is some
// option's whole long name (not a wildcard's) is matched without abbreviations.
void check_lookup(const po::options_description& desc, const std::string& name, bool approx) {
    for (const auto& option : desc.options()) {
        if (!name.empty() && name.back() != '*' && option->long_name() == name) {
            approx = false;
        }
    }
    const po::option_description* first = nullptr;
    const po::option_description* second = nullptr;
    for (const auto& option : desc.options()) {
        if (option->match(name, approx)) {
            (first == nullptr ? first : second) = option.get();
            if (second != nullptr) {
                break;
            }
        }
    }
    try {
        const po::option_description* found = desc.find_nothrow(name, approx);
        require(second == nullptr && found == first,
                "find_nothrow('" + name + "') differs from a scan of the options");
    } catch (const po::ambiguous_option& e) {
        require(second != nullptr, "find_nothrow('" + name + "') reported a false ambiguity");
        require(e.what() == "ambiguous option " + name &&
                    e.alternatives == std::vector<std::string>{first->key(name), second->key(name)},
                "find_nothrow('" + name + "') reported other alternatives than a scan");
    }
}

// Lookups of every name an argument could carry: the argument itself, without one or two
// leading characters, up to its first "=", and its short-option form.
void check_lookups(const po::options_description& desc, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        std::vector<std::string> names = {arg, arg.substr(0, arg.find('='))};
        for (std::size_t skip = 1; skip <= 2 && skip <= arg.size(); ++skip) {
            const std::string rest = arg.substr(skip);
            names.push_back(rest);
            names.push_back(rest.substr(0, rest.find('=')));
        }
        if (arg.size() >= 2) {
            names.push_back(arg.substr(0, 2));
        }
        for (const std::string& name : names) {
            check_lookup(desc, name, false);
            check_lookup(desc, name, true);
        }
    }
}

void check_records(const std::vector<po::option>& records, const configuration& config,
                   const po::options_description& desc) {
    const bool guessing = (config.style & style::allow_guessing) != 0;
    int next_position = 0;
    for (const po::option& record : records) {
        if (record.position_key != -1) {
            require(record.position_key == next_position, "positional tokens numbered in order");
            require(!record.unregistered, "a positional token marked unregistered");
            require(record.value.size() == 1, "a positional token with other than one value");
            const std::string expected =
                config.positional == nullptr
                    ? std::string()
                    : config.positional->name_for_position(static_cast<unsigned>(next_position));
            require(record.string_key == expected, "a positional token named '" +
                                                       record.string_key + "' instead of '" +
                                                       expected + "'");
            ++next_position;
            continue;
        }
        require(!record.string_key.empty(), "a named record without a name");
        if (record.unregistered) {
            require(config.unregistered, "an unregistered record while they are not allowed");
            require(desc.find_nothrow(record.string_key, guessing) == nullptr,
                    "an unregistered record for the declared name '" + record.string_key + "'");
            require(record.value.size() <= 1, "an unregistered record with several values");
            continue;
        }
        // The declaration the key stands for: one that the key denotes, that maps the key to
        // itself and whose semantic takes as many values as the record holds.
        bool declared = false;
        for (const auto& option : desc.options()) {
            const auto semantic = option->semantic();
            if (option->match(record.string_key, guessing) &&
                option->key(record.string_key) == record.string_key &&
                record.value.size() >= semantic->min_tokens() &&
                record.value.size() <= semantic->max_tokens()) {
                declared = true;
                break;
            }
        }
        require(declared, "a record under '" + record.string_key +
                              "', which is no canonical key of a declaration taking " +
                              std::to_string(record.value.size()) + " values");
    }
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// No argument is corrupted: every value is an argument or the end of one (a long option cut at
// "=" with an empty name is a positional token too), and positional tokens keep the order of
// their arguments.
void check_tokens(const std::vector<po::option>& records, const std::vector<std::string>& args) {
    std::size_t next_arg = 0;
    for (const po::option& record : records) {
        if (record.position_key != -1) {
            while (next_arg < args.size() && !ends_with(args[next_arg], record.value.front())) {
                ++next_arg;
            }
            require(next_arg < args.size(),
                    "a positional token that ends no argument, or out of order");
            ++next_arg;
            continue;
        }
        for (const std::string& value : record.value) {
            require(std::any_of(args.begin(), args.end(),
                                [&value](const std::string& arg) { return ends_with(arg, value); }),
                    "the value '" + value + "' is the end of no argument");
        }
    }
}

void store_and_notify(const std::vector<po::option>& records, bool wide, bool utf8,
                      const po::options_description& desc) {
    po::parsed_options parsed(&desc);
    for (const po::option& record : records) {
        if (!record.unregistered) {
            parsed.options.push_back(record);
        }
    }
    if (!wide) {
        argot_fuzz::require_same_stores(parsed, utf8);
    }
    po::variables_map vm;
    const argot_fuzz::outcome stored = argot_fuzz::documented([&] {
        if (wide) {
            store(po::wparsed_options(parsed), vm);
        } else {
            store(parsed, vm, utf8);
        }
    });
    if (stored != argot_fuzz::outcome::completed) {
        return;
    }
    for (const po::option& record : parsed.options) {
        if (!record.string_key.empty()) {
            require(vm.count(record.string_key) == 1,
                    "store() lost the record of '" + record.string_key + "'");
        }
    }
    require(vm.count("level") == 1, "store() did not apply the default of level");
    require(vm["not declared"].empty(), "a lookup of an absent name found a value");
    argot_fuzz::documented([&] { notify(vm); });
}

// record_text: every field of a record as one text, for comparing two runs.
std::string record_text(const po::option& record) {
    std::string text = record.string_key + " #" + std::to_string(record.position_key) +
                       (record.unregistered ? " ?" : "") + " values";
    for (const std::string& value : record.value) {
        text += " '" + value + "'";
    }
    text += " tokens";
    for (const std::string& token : record.original_tokens) {
        text += " '" + token + "'";
    }
    return text + " from " + argot_fuzz::origin_text(record.origin) +
           (record.origin.after_terminator ? " after --" : "");
}

// client_parsers_run: the records, or the error, of `args` read as `config` says with the
// client parsers, the style parser in its vector or in its in-place form.
std::string client_parsers_run(const std::vector<std::string>& args, const configuration& config,
                               const po::options_description& desc, bool in_place) {
    po::detail::cmdline engine(args);
    engine.style(config.style);
    if (config.unregistered) {
        engine.allow_unregistered();
    }
    if (config.positional != nullptr) {
        engine.set_positional_options(*config.positional);
    }
    engine.set_additional_parser(at_parser);
    if (in_place) {
        engine.extra_style_parser_in_place(plus_parser_in_place);
    } else {
        engine.extra_style_parser(plus_parser);
    }
    engine.set_options_description(desc);
    std::string text;
    try {
        for (const po::option& record : engine.run()) {
            text += record_text(record) + "\n";
        }
    } catch (const po::error& e) {
        text += std::string(typeid(e).name()) + ": " + e.what() + " from " +
                argot_fuzz::origin_text(e.origin());
    }
    return text;
}

// response_file_limits: what the fuzzer lets one expansion read, small enough that the limits
// are reached.
const po::response_file_limits fuzz_limits{40, 400};

std::string named_file(std::string text, const std::string& path) {
    for (std::string::size_type at = 0; (at = text.find("@@", at)) != std::string::npos;) {
        text.replace(at, 2, "@" + path);
        at += 1 + path.size();
    }
    return text;
}

// expand_from_file: the arguments of `rest` (file content, "\x1E", argument list) with their
// response files expanded; false when the expansion raised, as documented.
bool expand_from_file(const std::string& rest, std::vector<std::string>& args) {
    static const std::string path =
        "/tmp/argot_fuzz_cmdline_response_" + std::to_string(::getpid()) + ".txt";
    const std::string::size_type cut = rest.find('\x1E');
    const std::string content = cut == std::string::npos ? std::string() : rest.substr(0, cut);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << named_file(content, path);
    const std::vector<std::string> typed =
        split_lines(named_file(cut == std::string::npos ? rest : rest.substr(cut + 1), path));
    const auto how =
        argot_fuzz::documented([&] { args = po::expand_response_files(typed, '@', fuzz_limits); });
    if (how != argot_fuzz::outcome::completed) {
        return false;
    }
    // Every argument typed gives itself or its file's arguments, which the limit bounds.
    require(args.size() <= typed.size() + fuzz_limits.max_arguments,
            "an expansion went beyond its limit of arguments");
    return true;
}

// The command tree of check_command_tree, as the reference model sees it.
struct model_option {
    std::string long_name;   // "" for none
    std::string short_name;  // "-x", "" for none
    bool takes_value = false;
};

struct model_command {
    std::string name;
    std::vector<std::string> aliases;
    std::vector<model_option> options;
    std::vector<model_option> globals;
    int positionals = 0;  // named p0, p1
    bool requires_command = false;
    std::vector<std::unique_ptr<model_command>> children;
    const model_command* parent = nullptr;
    std::string prefix;
};

// tree_bytes: a little generator of choices, from two bytes of the input.
struct tree_bytes {
    std::uint32_t state;
    unsigned next(unsigned bound) {
        state = state * 1103515245U + 12345U;
        return (state >> 16) % bound;
    }
};

const char* const command_names[] = {"a", "b", "run", "add", "input"};
const char* const long_names[] = {"all", "verbose", "output", "name", ""};
const char* const short_names[] = {"-a", "-v", "-o", "-n", ""};

std::vector<model_option> model_options(tree_bytes& bytes, unsigned most) {
    std::vector<model_option> options;
    const unsigned count = bytes.next(most + 1);
    for (unsigned i = 0; i < count; ++i) {
        model_option option;
        option.long_name = long_names[bytes.next(5)];
        option.short_name = short_names[bytes.next(5)];
        option.takes_value = bytes.next(2) == 1;
        const bool repeated = std::any_of(options.begin(), options.end(), [&](const auto& o) {
            return (!option.long_name.empty() && o.long_name == option.long_name) ||
                   (!option.short_name.empty() && o.short_name == option.short_name);
        });
        if (!repeated && !(option.long_name.empty() && option.short_name.empty())) {
            options.push_back(option);
        }
    }
    return options;
}

bool model_name_taken(const model_command& parent, const std::string& name) {
    for (const auto& child : parent.children) {
        if (child->name == name ||
            std::find(child->aliases.begin(), child->aliases.end(), name) != child->aliases.end()) {
            return true;
        }
    }
    return false;
}

void grow_model(model_command& level, tree_bytes& bytes, int depth) {
    level.options = model_options(bytes, 2);
    level.globals = model_options(bytes, 2);
    level.positionals = static_cast<int>(bytes.next(3));
    const unsigned children = depth < 3 ? bytes.next(4) : 0;
    for (unsigned i = 0; i < children; ++i) {
        const std::string name = command_names[bytes.next(5)];
        if (model_name_taken(level, name)) {
            continue;
        }
        auto child = std::make_unique<model_command>();
        child->name = name;
        child->parent = &level;
        child->prefix = level.prefix + name + ".";
        const std::string alias = command_names[bytes.next(5)];
        if (bytes.next(3) == 0 && alias != name && !model_name_taken(level, alias)) {
            child->aliases.push_back(alias);
        }
        grow_model(*child, bytes, depth + 1);
        level.children.push_back(std::move(child));
    }
    level.requires_command = !level.children.empty() && bytes.next(3) == 0;
}

void declare_model_options(po::options_description& desc,
                           const std::vector<model_option>& options) {
    for (const model_option& option : options) {
        std::string name = option.long_name;
        if (!option.short_name.empty()) {
            name += "," + option.short_name.substr(1);
        }
        if (option.takes_value) {
            desc.add_options()(name.c_str(), new po::typed_value<std::string>(nullptr));
        } else {
            desc.add_options()(name.c_str(), "a switch");
        }
    }
}

void declare_model(po::command& declared, const model_command& level) {
    declare_model_options(declared.options(), level.options);
    po::options_description globals;
    declare_model_options(globals, level.globals);
    declared.global_options(globals);
    for (int i = 0; i < level.positionals; ++i) {
        declared.positional().add(("p" + std::to_string(i)).c_str(), 1);
    }
    declared.require_command(level.requires_command);
    for (const auto& child : level.children) {
        po::command& made = declared.add_command(child->name);
        for (const std::string& alias : child->aliases) {
            made.alias(alias);
        }
        declare_model(made, *child);
    }
}

// model_level: what the model reads at one level: its options, each with the key prefix of the
// command that declares it, global options left out where an earlier option has a name of theirs.
struct model_entry {
    model_option option;
    std::string prefix;
};

std::vector<model_entry> model_level_options(const model_command& level) {
    std::vector<model_entry> entries;
    const auto add = [&entries](const std::vector<model_option>& options, const std::string& prefix,
                                bool global) {
        for (const model_option& option : options) {
            const bool shadowed = std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
                return (!option.long_name.empty() && e.option.long_name == option.long_name) ||
                       (!option.short_name.empty() && e.option.short_name == option.short_name);
            });
            if (!global || !shadowed) {
                entries.push_back({option, prefix});
            }
        }
    };
    add(level.options, level.prefix, false);
    for (const model_command* c = &level; c != nullptr; c = c->parent) {
        add(c->globals, c->prefix, true);
    }
    return entries;
}

const model_command* model_child(const model_command& level, const std::string& word) {
    for (const auto& child : level.children) {
        if (child->name == word ||
            std::find(child->aliases.begin(), child->aliases.end(), word) != child->aliases.end()) {
            return child.get();
        }
    }
    return nullptr;
}

// model_failure: the error the model expects, as model_outcome shows it.
struct model_failure {
    std::string text;
};

[[noreturn]] void model_fail(const std::string& kind, const std::string& what,
                             std::size_t position) {
    // what() ends at a NUL byte of the user's text.
    throw model_failure{kind + ": " + what.c_str() + " @" + std::to_string(position)};
}

// model_reader: one level of the model's reading; `at` is the index of the next argument.
struct model_reader {
    model_reader(const model_command& read_level, const std::vector<std::string>& arguments,
                 std::size_t& next, const std::string& typed_path)
        : level(read_level), args(arguments), at(next), path(typed_path) {}

    const model_command& level;
    const std::vector<std::string>& args;
    std::size_t& at;
    const std::string& path;
    std::vector<model_entry> entries = model_level_options(level);
    int positional_count = 0;
    // The first positional argument that is one too many, refused once the level is read.
    std::size_t too_many_at = 0;
    std::string records;

    // find: a long name is matched against short names too ("---v" is -v).
    const model_entry* find(const std::string& name) const {
        for (const model_entry& e : entries) {
            if (e.option.long_name == name || e.option.short_name == name) {
                return &e;
            }
        }
        return nullptr;
    }

    void record(const std::string& key, int position_key, const std::vector<std::string>& values,
                std::size_t position) {
        records += key + " #" + std::to_string(position_key);
        for (const std::string& value : values) {
            records += " '" + value + "'";
        }
        records += " @" + std::to_string(position) + "\n";
    }

    void positional(const std::string& value, std::size_t position) {
        if (positional_count >= level.positionals) {
            too_many_at = too_many_at == 0 ? position : too_many_at;
            return;
        }
        record(level.prefix + "p" + std::to_string(positional_count), positional_count, {value},
               position);
        ++positional_count;
    }

    void option(const std::string& name, bool has_adjacent, const std::string& adjacent,
                std::size_t position) {
        const model_entry* found = find(name);
        if (found == nullptr) {
            model_fail("unknown_option", "unknown option " + name, position);
        }
        const std::string key =
            found->option.long_name.empty() ? found->option.short_name : found->option.long_name;
        std::vector<std::string> values;
        if (has_adjacent) {
            if (!found->option.takes_value) {
                model_fail("invalid_command_line_syntax", "extra parameter in '" + key + "'",
                           position);
            }
            values.push_back(adjacent);
        } else if (found->option.takes_value) {
            if (at >= args.size()) {
                model_fail("invalid_command_line_syntax",
                           "required parameter is missing in '" + key + "'", position);
            }
            values.push_back(args[at++]);
        }
        record(found->prefix + key, -1, values, position);
    }

    // read: the records of the level, up to the name of a child, which it returns.
    const model_command* read();
    const model_command* scan();
    void read_long(const std::string& word, std::size_t position);
};

void model_reader::read_long(const std::string& word, std::size_t position) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
        option(word.substr(2), false, "", position);
        return;
    }
    if (equals + 1 == word.size()) {
        model_fail("invalid_command_line_syntax",
                   "adjacent parameter is empty in '" + word.substr(2, equals - 2) + "'", position);
    }
    if (equals == 2) {
        // A long option without a name is a positional argument of its value.
        positional(word.substr(3), position);
        return;
    }
    option(word.substr(2, equals - 2), true, word.substr(equals + 1), position);
}

const model_command* model_reader::read() {
    const model_command* child = scan();
    if (too_many_at != 0) {
        model_fail("too_many_positional_options_error", "too many positional options", too_many_at);
    }
    return child;
}

const model_command* model_reader::scan() {
    while (at < args.size()) {
        const std::string& word = args[at];
        const std::size_t position = ++at;
        if (const model_command* child = model_child(level, word)) {
            return child;
        }
        if (word == "--") {
            for (; at < args.size(); ++at) {
                positional(args[at], at + 1);
            }
        } else if (word.size() > 2 && word[0] == '-' && word[1] == '-') {
            read_long(word, position);
        } else if (word.size() >= 2 && word[0] == '-') {
            option(word.substr(0, 2), word.size() > 2, word.substr(2), position);
        } else if (!level.children.empty() && level.positionals == 0) {
            model_fail("unknown_command", "unknown command '" + word + "' for '" + path + "'",
                       position);
        } else {
            positional(word, position);
        }
    }
    return nullptr;
}

// model_outcome: the path and records of `args` by the model, or its error.
std::string model_outcome(const model_command& root, const std::vector<std::string>& args) {
    std::string text;
    std::size_t at = 0;
    std::string path = root.name;
    try {
        for (const model_command* level = &root; level != nullptr;) {
            model_reader reader(*level, args, at, path);
            const model_command* child = reader.read();
            text += "[" + level->name + "]\n" + reader.records;
            if (child == nullptr && level->requires_command) {
                std::string names;
                for (const auto& c : level->children) {
                    names += (names.empty() ? "" : ", ") + c->name;
                }
                model_fail("missing_command", "'" + path + "' needs a command: " + names, 0);
            }
            if (child != nullptr) {
                path += " " + args[at - 1];
            }
            level = child;
        }
    } catch (const model_failure& failure) {
        return failure.text;
    }
    return text;
}

std::string error_kind(const po::error& e) {
    if (dynamic_cast<const po::unknown_command*>(&e) != nullptr) {
        return "unknown_command";
    }
    if (dynamic_cast<const po::missing_command*>(&e) != nullptr) {
        return "missing_command";
    }
    if (dynamic_cast<const po::unknown_option*>(&e) != nullptr) {
        return "unknown_option";
    }
    if (dynamic_cast<const po::too_many_positional_options_error*>(&e) != nullptr) {
        return "too_many_positional_options_error";
    }
    if (dynamic_cast<const po::invalid_command_line_syntax*>(&e) != nullptr) {
        return "invalid_command_line_syntax";
    }
    return typeid(e).name();
}

// library_outcome: the path and records of `args` by parse_commands, or its error, as
// model_outcome shows them.
std::string library_outcome(const po::command& root, const std::vector<std::string>& args) {
    // The model knows neither abbreviations nor grouped short options.
    const int plain_style = style::allow_long | style::long_allow_adjacent |
                            style::long_allow_next | style::allow_short |
                            style::allow_dash_for_short | style::short_allow_adjacent |
                            style::short_allow_next;
    std::string text;
    try {
        const po::parsed_commands parsed =
            po::command_line_parser(args).commands(root).style(plain_style).run_commands();
        for (std::size_t i = 0; i < parsed.path.size(); ++i) {
            text += "[" + parsed.path[i]->name() + "]\n";
            for (const po::option& record : parsed.levels[i].options) {
                text += record.string_key + " #" + std::to_string(record.position_key);
                for (const std::string& value : record.value) {
                    text += " '" + value + "'";
                }
                text += " @" + std::to_string(record.origin.position) + "\n";
            }
        }
        require(parsed.names().size() + 1 == parsed.path.size(), "names() differs from path");
        if (!parsed.missing_command_path.empty()) {
            // The model reads no values: storing them may refuse what it lets pass, but
            // notify() raises the missing command before anything else.
            po::variables_map vm;
            try {
                po::store(parsed, vm);
            } catch (const po::error&) {
            }
            po::notify(vm);
            require(false, "notify() let a missing command pass");
        }
    } catch (const po::error& e) {
        return error_kind(e) + ": " + e.what() + " @" + std::to_string(e.origin().position);
    }
    return text;
}

// check_command_tree: `args` read against a tree that `first` and `last` choose give what the
// model gives.
void check_command_tree(const std::vector<std::string>& args, std::uint8_t first,
                        std::uint8_t last) {
    tree_bytes bytes{static_cast<std::uint32_t>(first) << 8 | last};
    model_command model;
    model.name = "tool";
    grow_model(model, bytes, 0);
    po::command root("tool");
    declare_model(root, model);
    const std::string expected = model_outcome(model, args);
    const std::string found = library_outcome(root, args);
    require(found == expected,
            "the command tree read\n" + found + "\nwhere the model reads\n" + expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fixture& f = shared_fixture();
    argot_fuzz::byte_reader input(data, size);
    const std::uint8_t control = input.next();
    const unsigned variant = control & 0x07U;
    const bool wide = (control & 0x08U) != 0;
    const bool utf8 = (control & 0x10U) != 0;
    const bool from_argv = (control & 0x20U) != 0;
    const po::options_description& desc = (control & 0x40U) != 0 ? f.large : f.desc;

    configuration config = fixed_configuration(variant, f);
    int raw_style = 0;
    if (variant == 7) {
        raw_style = input.next();
        raw_style |= input.next() << 8;
        config.unregistered = (control & 0x80U) != 0;
        config.positional = (raw_style & 0x8000) != 0 ? &f.unbounded : nullptr;
    }

    std::vector<std::string> args;
    if (variant == 7 && (raw_style & 0x4000) != 0) {
        if (!expand_from_file(input.rest(), args)) {
            return 0;
        }
    } else {
        args = split_lines(input.rest());
    }
    check_command_tree(args, control, size > 1 ? data[size - 1] : 0);
    if (&desc == &f.large) {
        check_lookups(desc, args);
    }
    std::vector<po::option> records;
    const auto parse = [&](po::detail::cmdline& engine) {
        if (variant == 7) {
            const int requested =
                (raw_style == 0 ? unix_style : raw_style) & ((style::allow_long_disguise << 1) - 1);
            const std::string refusal = style_refusal(requested);
            try {
                engine.style(raw_style);
                require(refusal.empty(),
                        "the inconsistent style " + std::to_string(raw_style) + " was accepted");
                config.style = requested;
            } catch (const po::invalid_command_line_style& e) {
                require(refusal == e.what(),
                        "style " + std::to_string(raw_style) + " refused with '" + e.what() + "'");
            }
        } else {
            engine.style(config.style);
        }
        if (config.unregistered) {
            engine.allow_unregistered();
        }
        if (config.positional != nullptr) {
            engine.set_positional_options(*config.positional);
        }
        if (config.client_parsers) {
            engine.set_additional_parser(at_parser);
            engine.extra_style_parser(plus_parser);
        }
        engine.set_options_description(desc);
        records = engine.run();
        require(engine.run().empty(), "a second run() found arguments again");
    };

    argot_fuzz::outcome parsed;
    // What the argc/argv constructor sees: each argument up to its first NUL.
    std::vector<std::string> argv_args;
    if (from_argv) {
        std::vector<const char*> argv{"prog"};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
            argv_args.emplace_back(arg.c_str());
        }
        argv.push_back(nullptr);
        parsed = argot_fuzz::documented([&] {
            po::detail::cmdline engine(static_cast<int>(argv.size() - 1), argv.data());
            parse(engine);
        });
    } else {
        parsed = argot_fuzz::documented([&] {
            po::detail::cmdline engine(args);
            parse(engine);
        });
    }
    if (config.client_parsers) {
        const std::vector<std::string>& read = from_argv ? argv_args : args;
        require(client_parsers_run(read, config, desc, true) ==
                    client_parsers_run(read, config, desc, false),
                "the in-place style parser gave what the vector form does not");
    }
    if (parsed != argot_fuzz::outcome::completed) {
        return 0;
    }
    check_records(records, config, desc);
    check_tokens(records, from_argv ? argv_args : args);
    store_and_notify(records, wide, utf8, desc);
    return 0;
}
