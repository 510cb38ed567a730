#include <quill/argot/command.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>

#include "diagnostics/close_names.hpp"
#include "model/command_keys.hpp"
#include "model/model_access.hpp"
#include "parse/command_levels.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::argot {

namespace {

using namespace command_line_style;

// From this many options on, a level's descriptions get a name index.
constexpr std::size_t indexed_from = 64;

// level_declarations: what one level reads its arguments with: its options under their keys,
// and, below the root, under the names the user types, with the prefix of the key of each.
struct level_declarations {
    std::shared_ptr<options_description> keyed = std::make_shared<options_description>();
    options_description typed_below_root;
    std::shared_ptr<positional_options_description> positional;
    // The options of typed_below_root with the prefix of their keys, sorted by option.
    std::vector<std::pair<const option_description*, const std::string*>> prefixes;
    // The long and short names declared so far, sorted, which shadow a global option of the
    // same name.
    std::vector<std::string_view> names;
    bool root = true;
    // Whether the descriptions get a name index: only for many options, as they serve one
    // parse, whose few lookups a scan answers for less than building the index costs.
    bool indexed = false;

    void add(options_description& desc, const std::shared_ptr<option_description>& option) const {
        if (indexed) {
            desc.add(option);
        } else {
            detail::description_access::add_unindexed(desc, option);
        }
    }

    const options_description& typed() const { return root ? *keyed : typed_below_root; }
};

// declares_a_name_of: whether one of the first `known` names, which are sorted, is a name of
// `option`.
bool declares_a_name_of(const level_declarations& level, std::size_t known,
                        const option_description& option) {
    const auto end = level.names.begin() + static_cast<std::ptrdiff_t>(known);
    const auto declared = [&](const std::string& name) {
        return !name.empty() &&
               std::binary_search(level.names.begin(), end, std::string_view(name));
    };
    return declared(option.long_name()) || declared(detail::option_access::short_name(option));
}

// add_groups: the groups of `desc` under `prefix`, of the options that the level reads as
// those of `desc` (a global option that another one shadows leaves its groups).
void add_groups(level_declarations& level, const options_description& desc,
                const std::string& prefix) {
    for (const detail::option_group& group : detail::description_access::option_groups(desc)) {
        detail::option_group keyed{group.kind, {}};
        for (const std::string& key : group.keys) {
            if (level.keyed->find_nothrow(prefix + key, false) != nullptr) {
                keyed.keys.push_back(prefix + key);
            }
        }
        if (!keyed.keys.empty()) {
            detail::description_access::add_group(*level.keyed, std::move(keyed));
        }
    }
}

// add_options: adds the options of `desc`, keyed under `prefix`; a global one leaves out an
// option whose name an option of an earlier group has.
void add_options(level_declarations& level, const options_description& desc,
                 const std::string& prefix, bool global) {
    const std::size_t known_names = level.names.size();
    for (const std::shared_ptr<option_description>& option : desc.options()) {
        if (global && declares_a_name_of(level, known_names, *option)) {
            continue;
        }
        for (const std::string* name :
             {&option->long_name(), &detail::option_access::short_name(*option)}) {
            if (!name->empty()) {
                level.names.emplace_back(*name);
            }
        }
        level.add(*level.keyed, detail::keyed_option(option, prefix));
        if (!level.root) {
            level.add(level.typed_below_root, option);
            level.prefixes.emplace_back(option.get(), &prefix);
        }
    }
    const auto group = level.names.begin() + static_cast<std::ptrdiff_t>(known_names);
    std::sort(group, level.names.end());
    std::inplace_merge(level.names.begin(), group, level.names.end());
    add_groups(level, desc, prefix);
}

// declare_level: the options of `level`, then its global options, then those of its ancestors,
// nearest first.
void declare_level(level_declarations& declarations, const command& level) {
    declarations.root = level.parent() == nullptr;
    std::size_t options = level.options().options().size();
    for (const command* declaring = &level; declaring != nullptr; declaring = declaring->parent()) {
        options += declaring->global_options().options().size();
    }
    declarations.indexed = options >= indexed_from;
    detail::description_access::reserve(*declarations.keyed, options);
    if (!declarations.root) {
        detail::description_access::reserve(declarations.typed_below_root, options);
        declarations.prefixes.reserve(options);
    }
    declarations.names.reserve(2 * options);
    add_options(declarations, level.options(), level.key_prefix(), false);
    for (const command* declaring = &level; declaring != nullptr; declaring = declaring->parent()) {
        add_options(declarations, declaring->global_options(), declaring->key_prefix(), true);
    }
    std::sort(declarations.prefixes.begin(), declarations.prefixes.end(),
              [](const auto& a, const auto& b) {
                  return std::less<const option_description*>()(a.first, b.first);
              });
    declarations.positional = std::make_shared<positional_options_description>(
        detail::keyed_positional(level.positional(), level.key_prefix()));
}

bool has_flags(int style, int flags) {
    return (style & flags) == flags;
}

// reads_as_option: whether the engine, in `style`, takes `token` for an option or the
// terminator rather than for a positional argument.
bool reads_as_option(const std::string& token, int style, const options_description& desc) {
    const bool dash = token.size() >= 2 && token[0] == '-';
    const bool slash = token.size() >= 2 && token[0] == '/';
    if (token == "--" ||
        (has_flags(style, allow_long) && dash && token[1] == '-' && token.size() > 2)) {
        return true;
    }
    if ((has_flags(style, allow_short | allow_dash_for_short) && dash && token[1] != '-') ||
        (has_flags(style, allow_short | allow_slash_for_short) && slash)) {
        return true;
    }
    const bool disguised =
        (dash && token[1] != '-') || (has_flags(style, allow_slash_for_short) && slash);
    if (!has_flags(style, allow_long_disguise) || !disguised) {
        return false;
    }
    const std::string candidate = token.substr(1, token.find('=', 1) - 1);
    try {
        return desc.find_nothrow(candidate, has_flags(style, allow_guessing)) != nullptr;
    } catch (const ambiguous_option&) {
        return true;
    }
}

// visible_names: the names and aliases of the commands of `level` that help shows.
std::vector<std::string_view> visible_names(const command& level) {
    std::vector<std::string_view> names;
    for (const std::shared_ptr<command>& child : level.commands()) {
        if (!child->is_hidden()) {
            names.emplace_back(child->name());
            names.insert(names.end(), child->aliases().begin(), child->aliases().end());
        }
    }
    return names;
}

// level_scan: the in-place style parser of one level, offered each argument before the client's
// own. A command's name ends the level: it takes the rest of the arguments for the command.
struct level_scan {
    const command* level = nullptr;
    const std::string* path = nullptr;
    const options_description* typed = nullptr;
    const detail::command_settings* how = nullptr;
    int style = default_style;
    std::size_t size = 0;
    // A word that would be a positional argument names an unknown command.
    bool refuses_words = false;

    const command* child = nullptr;
    std::string child_name;
    std::size_t child_index = 0;
    std::vector<std::string> rest;

    std::vector<option> operator()(remaining_arguments& args);
    std::vector<option> offer_to_client(remaining_arguments& args) const;
    [[noreturn]] void refuse(const std::string& word, std::size_t index) const;
};

std::vector<option> level_scan::operator()(remaining_arguments& args) {
    const std::string& token = args[0];
    if (const command* found = level->find_command(token)) {
        child = found;
        child_name = token;
        child_index = size - args.size();
        rest.reserve(args.size() - 1);
        for (std::size_t i = 1; i < args.size(); ++i) {
            rest.push_back(args[i]);
        }
        args.consume(args.size());
        return {};
    }
    if (!refuses_words || reads_as_option(token, style, *typed)) {
        return offer_to_client(args);
    }
    // The client's parsers may still take the word.
    const std::size_t before = args.size();
    std::vector<option> made = offer_to_client(args);
    if (args.size() != before || !made.empty()) {
        return made;
    }
    if (how->extra_parser != nullptr && *how->extra_parser &&
        !(*how->extra_parser)(token).first.empty()) {
        return {};
    }
    refuse(token, size - args.size());
}

std::vector<option> level_scan::offer_to_client(remaining_arguments& args) const {
    if (how->in_place_style_parser != nullptr && *how->in_place_style_parser) {
        return (*how->in_place_style_parser)(args);
    }
    return {};
}

void level_scan::refuse(const std::string& word, std::size_t index) const {
    unknown_command unknown(word, *path);
    unknown.set_suggestions(detail::close_names(visible_names(*level), word, 3, false));
    option_origin origin;
    origin.kind = option_origin::command_line;
    origin.position = index + 1;
    origin.token = word;
    unknown.set_origin(origin);
    throw unknown;
}

// shifted: moves a position among a level's arguments to the whole command line, whose first
// `base` arguments came before them.
void shift(option_origin& origin, std::size_t base) {
    if (origin.kind == option_origin::command_line && origin.position != 0) {
        origin.position += base;
    }
}

void configure(cmdline_engine& engine, const level_declarations& declarations, level_scan& scan,
               const detail::command_settings& how) {
    engine.style(how.style);
    engine.set_options_description(declarations.typed());
    // As run() does without positional arguments: a word that nothing takes is refused, unless
    // the client keeps the words it does not know.
    const bool has_positionals = declarations.positional->max_total_count() != 0;
    if (has_positionals || (!how.allow_unregistered && !how.stop_at_first_positional)) {
        engine.set_positional_options(*declarations.positional);
    }
    if (how.allow_unregistered) {
        engine.allow_unregistered();
    }
    if (how.stop_at_first_positional) {
        engine.stop_at_first_positional();
    }
    if (how.extra_parser != nullptr && *how.extra_parser) {
        engine.set_additional_parser(*how.extra_parser);
    }
    if (how.style_parser != nullptr && *how.style_parser) {
        engine.extra_style_parser(*how.style_parser);
    }
    scan.refuses_words = !scan.level->commands().empty() && !has_positionals;
    engine.extra_style_parser_in_place([&scan](remaining_arguments& args) { return scan(args); });
}

// key_records: gives each record of a declared option its key, and each record its position
// in the whole command line.
// declared_prefix: the key prefix of the command that declares the option of `key` at a level
// below the root, or "" for none.
const std::string& declared_prefix(const level_declarations& declarations, const std::string& key) {
    static const std::string none;
    const option_description* found = declarations.typed().find_nothrow(key, false);
    const auto prefix =
        std::lower_bound(declarations.prefixes.begin(), declarations.prefixes.end(), found,
                         [](const auto& entry, const option_description* option) {
                             return std::less<const option_description*>()(entry.first, option);
                         });
    if (found != nullptr && prefix != declarations.prefixes.end() && prefix->first == found) {
        return *prefix->second;
    }
    return none;
}

void key_records(std::vector<option>& records, const level_declarations& declarations,
                 std::size_t base) {
    for (option& record : records) {
        shift(record.origin, base);
        if (declarations.root || record.position_key != -1 || record.unregistered ||
            record.string_key.empty()) {
            continue;
        }
        record.string_key.insert(0, declared_prefix(declarations, record.string_key));
    }
}

// key_deprecations: the deprecations of a level with positions in the whole command line and
// the keys of the map.
void key_deprecations(std::vector<deprecation>& deprecations,
                      const level_declarations& declarations, std::size_t base) {
    for (deprecation& used : deprecations) {
        shift(used.origin, base);
        if (!declarations.root) {
            used.key = declared_prefix(declarations, used.key) + used.key;
        }
    }
}

// read_level: appends the level of `level` to `parsed`, read from `args`, which come after the
// first `base` arguments of the command line; returns where it ended.
level_scan read_level(const command& level, std::vector<std::string> args, std::size_t base,
                      const std::string& path, const detail::command_settings& how,
                      parsed_commands& parsed) {
    level_declarations declarations;
    declare_level(declarations, level);
    level_scan scan;
    scan.level = &level;
    scan.path = &path;
    scan.typed = &declarations.typed();
    scan.how = &how;
    scan.style = how.style == 0 ? default_style : how.style;
    scan.size = args.size();
    cmdline_engine engine(std::move(args));
    configure(engine, declarations, scan, how);
    parsed_options bundle(declarations.keyed.get());
    bundle.positional = declarations.positional.get();
    try {
        bundle.options = engine.run();
    } catch (error& e) {
        option_origin origin = e.origin();
        shift(origin, base);
        e.set_origin(origin);
        throw;
    }
    key_records(bundle.options, declarations, base);
    bundle.deprecations = engine.deprecations();
    key_deprecations(bundle.deprecations, declarations, base);
    parsed.path.push_back(&level);
    parsed.levels.push_back(std::move(bundle));
    parsed.level_options.push_back(std::move(declarations.keyed));
    parsed.level_positional.push_back(std::move(declarations.positional));
    return scan;
}

}  // namespace

namespace detail {

parsed_commands parse_command_levels(std::vector<std::string> args, const command& root,
                                     const command_settings& how) {
    parsed_commands parsed;
    const command* level = &root;
    std::size_t base = 0;
    std::string path = root.name();
    for (;;) {
        level_scan scan = read_level(*level, std::move(args), base, path, how, parsed);
        if (scan.child == nullptr) {
            if (level->command_required()) {
                parsed.missing_command_path = path;
            }
            return parsed;
        }
        base += scan.child_index + 1;
        path += ' ';
        path += scan.child_name;
        level = scan.child;
        args = std::move(scan.rest);
    }
}

wparsed_commands commands_as_wide(const parsed_commands& parsed) {
    wparsed_commands wide;
    wide.path = parsed.path;
    wide.level_options = parsed.level_options;
    wide.level_positional = parsed.level_positional;
    wide.missing_command_path = parsed.missing_command_path;
    wide.levels.reserve(parsed.levels.size());
    for (const parsed_options& level : parsed.levels) {
        wide.levels.emplace_back(level);
    }
    return wide;
}

}  // namespace detail

template <class Char>
std::vector<std::string> basic_parsed_commands<Char>::names() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < path.size(); ++i) {
        names.push_back(path[i]->name());
    }
    return names;
}

template class basic_parsed_commands<char>;
template class basic_parsed_commands<wchar_t>;

parsed_commands parse_commands(int argc, const char* const argv[], const command& root, int style) {
    return command_line_parser(argc, argv).commands(root).style(style).run_commands();
}

wparsed_commands parse_commands(int argc, const wchar_t* const argv[], const command& root,
                                int style) {
    return wcommand_line_parser(argc, argv).commands(root).style(style).run_commands();
}

parsed_commands parse_commands(int argc, char** argv, const command& root, int style) {
    return parse_commands(argc, const_cast<const char* const*>(argv), root, style);
}

wparsed_commands parse_commands(int argc, wchar_t** argv, const command& root, int style) {
    return parse_commands(argc, const_cast<const wchar_t* const*>(argv), root, style);
}

}  // namespace quill::argot
