// Commands: a declared tree of commands (`tool remote add --fetch NAME URL`), each with its own
// options and positional arguments, parsed in one call into the records of every level, and
// stored into one variables_map under keys that say which command an option belongs to.
#ifndef QUILL_ARGOT_COMMAND_HPP
#define QUILL_ARGOT_COMMAND_HPP

#include <quill/argot/cmdline.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/export.hpp>
#include <quill/argot/option.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::argot {

class variables_map;

/// command: one command of a program: the root command is the program itself, every other one
/// is named on the command line after its parent's options. The options of the root keep their
/// declared keys in the variables map; those of a command below the root get its path below the
/// root as a prefix, each name followed by a dot ("remote.add.fetch" for --fetch of `tool remote
/// add`), so that a configuration file's section [remote.add] and the variable
/// TOOL_REMOTE_ADD_FETCH reach the same key.
class QUILL_ARGOT_API command {
public:
    /// command: a command named `name` with a one-line `summary`. A name that is empty, holds a
    /// blank, a dot or a control character, or begins with '-' raises std::invalid_argument
    /// naming it.
    explicit command(std::string name, std::string summary = {});
    ///@{
    /// A command is neither copied nor moved: its children point to it.
    command(const command&) = delete;
    command& operator=(const command&) = delete;
    ~command();
    ///@}

    /// name: the name it was declared with.
    const std::string& name() const { return m_name; }
    /// summary: the one-line summary.
    const std::string& summary() const { return m_summary; }

    ///@{
    /// description: the longer text of help, manual page and Markdown; several paragraphs are
    /// separated by a line break.
    command& description(std::string text);
    const std::string& description() const { return m_description; }
    ///@}

    ///@{
    /// options / positional: what the command accepts after its own name and before the name of
    /// a child.
    options_description& options() { return m_options; }
    const options_description& options() const { return m_options; }
    positional_options_description& positional() { return m_positional; }
    const positional_options_description& positional() const { return m_positional; }
    ///@}
    /// positional_completer: the candidates of the positional argument `name` (a name given to
    /// positional()) come from `f` when the user completes it, in place of those of the
    /// completer of its option's value; a second call for the same name replaces the first.
    command& positional_completer(const std::string& name, completer_function f);
    /// positional_completer: the completer given for `name`, or null.
    const completer_function* positional_completer(const std::string& name) const;

    /// add_command: adds a child and returns it. A name that is not a valid command name, or
    /// that a sibling already has as its name or an alias, raises std::invalid_argument.
    command& add_command(std::string name, std::string summary = {});
    /// commands: the children, in the order they were added.
    const std::vector<std::shared_ptr<command>>& commands() const { return m_commands; }

    ///@{
    /// alias: another name that selects this command; listed in help and the manual page, never
    /// offered by completion. Raises std::invalid_argument as add_command does.
    command& alias(std::string name);
    const std::vector<std::string>& aliases() const { return m_aliases; }
    ///@}

    ///@{
    /// hidden: the command is accepted, but left out of help, usage, completion, manual pages and
    /// Markdown.
    command& hidden(bool hide = true);
    bool is_hidden() const { return m_hidden; }
    ///@}

    /// global_options: adds `desc` (as a group) to the options that this command accepts, and
    /// every command below it, before or after the names of children; their keys are those of
    /// this command.
    command& global_options(const options_description& desc);
    /// global_options: the global options this command declares (not those of its ancestors).
    const options_description& global_options() const { return m_global_options; }

    ///@{
    /// require_command: a child must be named; a command line that ends without one raises
    /// missing_command.
    command& require_command(bool required = true);
    bool command_required() const { return m_command_required; }
    ///@}

    /// parent: the command this one was added to, or null for the root.
    const command* parent() const { return m_parent; }
    /// find_command: the child named or aliased `name` (exactly: names of commands are never
    /// abbreviated), or null.
    const command* find_command(const std::string& name) const;
    /// key_prefix: what the keys of this command's options begin with: "" for the root, the
    /// names below the root each followed by a dot otherwise ("remote.add.").
    const std::string& key_prefix() const { return m_key_prefix; }

    /// all_options: one description holding every option of the tree that has a long name,
    /// hidden commands included, under its key (own options and global options alike, each
    /// once), for parse_config_file, parse_environment, environment_name_mapper,
    /// write_config_file and check_declarations. Options with only a short name are left out:
    /// no file can name them. Storing records parsed against it requires no option: whether a
    /// command's required options were given is checked only when that command is chosen, by
    /// store() of its parsed_commands.
    options_description all_options() const;

private:
    command(command* parent, std::string name, std::string summary);
    void check_new_name(const std::string& name) const;

    std::string m_name;
    std::string m_summary;
    std::string m_description;
    options_description m_options;
    positional_options_description m_positional;
    std::vector<std::shared_ptr<command>> m_commands;
    std::vector<std::string> m_aliases;
    options_description m_global_options;
    command* m_parent = nullptr;
    std::string m_key_prefix;
    bool m_hidden = false;
    bool m_command_required = false;
    std::vector<std::pair<std::string, completer_function>> m_positional_completers;
};

/// basic_parsed_commands<Char>: what parse_commands read: the chosen path of commands and the
/// records of each level.
template <class Char>
class QUILL_ARGOT_API basic_parsed_commands {
public:
    /// path holds the root first, then each command named, in order.
    std::vector<const command*> path;
    /// levels holds the records of each command of path, keyed as in the variables map (own
    /// options under the command's key_prefix, global options under that of the command that
    /// declares them, positional arguments likewise), their origins positions in the whole
    /// argument list.
    std::vector<basic_parsed_options<Char>> levels;
    /// levels[i].description points at level_options[i], which holds the options of that level
    /// under those keys, so that the bundle stays valid as long as it is kept, copied or moved.
    std::vector<std::shared_ptr<const options_description>> level_options;
    /// The positional description of each level, at which its records point in the same way.
    std::vector<std::shared_ptr<const positional_options_description>> level_positional;
    /// missing_command_path: when the line ends at a command that requires a command
    /// (command::require_command), the names typed up to it, the program's first ("mygit
    /// remote"); empty otherwise. store() hands it on to the map, where notify() raises
    /// missing_command, so that a program can answer --help first, as for a required option.
    std::string missing_command_path;

    /// names: the names of the commands of path below the root ({"remote", "add"}): the name
    /// each was declared with, also where the user typed an alias.
    std::vector<std::string> names() const;
};

extern template class QUILL_ARGOT_API basic_parsed_commands<char>;
extern template class QUILL_ARGOT_API basic_parsed_commands<wchar_t>;

/// parsed_commands: what parse_commands reads from narrow arguments.
using parsed_commands = basic_parsed_commands<char>;
/// wparsed_commands: what parse_commands reads from wide arguments.
using wparsed_commands = basic_parsed_commands<wchar_t>;

///@{
/// parse_commands: reads argv[1] to argv[argc - 1] against the tree of `root`. At each level the
/// arguments are read with that command's options and the global options of it and its
/// ancestors; the first positional argument that is exactly the name or an alias of a child
/// selects it, and the rest of the line belongs to the child. A positional argument at a level
/// with children that names none of them is one of the level's positional arguments when it
/// declares some, and raises unknown_command otherwise; a level that requires a command where
/// the line ends gives a missing_command_path, which notify() raises as missing_command. After
/// "--" nothing selects a command. Raises what command_line_parser::run raises, with origins in
/// the whole argument list.
QUILL_ARGOT_API parsed_commands parse_commands(int argc, const char* const argv[],
                                               const command& root,
                                               int style = command_line_style::default_style);
QUILL_ARGOT_API wparsed_commands parse_commands(int argc, const wchar_t* const argv[],
                                                const command& root,
                                                int style = command_line_style::default_style);
QUILL_ARGOT_API parsed_commands parse_commands(int argc, char** argv, const command& root,
                                               int style = command_line_style::default_style);
QUILL_ARGOT_API wparsed_commands parse_commands(int argc, wchar_t** argv, const command& root,
                                                int style = command_line_style::default_style);
///@}

///@{
/// store: stores every level of `commands` into `m` as store() stores one bundle. Required
/// options, and the arguments that stand for them, are checked by notify() for the commands of
/// the chosen path only; so is a command that the last of them requires (missing_command_path),
/// which notify() raises as missing_command before the required options.
QUILL_ARGOT_API void store(const parsed_commands& commands, variables_map& m, bool utf8 = false);
QUILL_ARGOT_API void store(const wparsed_commands& commands, variables_map& m);
///@}

}  // namespace quill::argot

#endif
