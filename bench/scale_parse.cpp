// The parsers at n arguments, lines or variables: the command line in its forms and with its
// hooks, response files, configuration streams and files, the environment, the splitting of a
// command string, and the UTF-8 conversions under the wide parsers.
#include "scale.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

// POSIX leaves it to the program to declare this variable. scoped_environment replaces its value
// for the length of a parse.
extern "C" char** environ;

namespace scale {

namespace {

// temp_file: a file with `text` in the temporary directory, removed with the object.
class temp_file {
public:
    explicit temp_file(const std::string& text) {
        // The counter tells the files of one process apart and the process id those of different
        // processes, as in "/tmp/argot-scale-4242-1". It is a plain int, so files are to be made
        // from one thread at a time.
        static int count = 0;
        const char* directory = std::getenv("TMPDIR");
        m_path = std::string(directory != nullptr ? directory : "/tmp") + "/argot-scale-" +
                 std::to_string(getpid()) + "-" + std::to_string(++count);
        // The stream is a temporary that is closed at the end of this statement, so the whole text
        // is written out before path() can be handed to a reader.
        std::ofstream(m_path) << text;
    }
    // A copy would remove the file in its destructor while the other object still names it. Calls
    // that need the file share one object through a shared pointer instead.
    temp_file(const temp_file&) = delete;
    temp_file& operator=(const temp_file&) = delete;
    ~temp_file() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// environment: an environment array of its own, which a scoped_environment puts in the place
// of the process's for parse_environment to read. Setting n variables one by one with setenv
// would itself take time quadratic in n.
struct environment {
    // `pointers` refers to the characters inside these strings, so the entries must not change
    // once the object is built. A copy of the object would still point into the original, which is
    // why the callers create it in place with make_shared.
    std::vector<std::string> entries;
    std::vector<char*> pointers;

    explicit environment(std::vector<std::string> e) : entries(std::move(e)) {
        for (std::string& entry : entries) {
            pointers.push_back(entry.data());
        }
        // The array ends with a null pointer, as readers of environ expect; without entries it
        // consists of that pointer alone.
        pointers.push_back(nullptr);
    }
};

class scoped_environment {
public:
    // The old pointer is saved before environ is replaced. `e` must outlive this object, because
    // environ points straight into its array; until the destructor runs, the whole process sees
    // these entries and no others.
    explicit scoped_environment(environment& e) : m_saved(environ) { environ = e.pointers.data(); }
    scoped_environment(const scoped_environment&) = delete;
    scoped_environment& operator=(const scoped_environment&) = delete;
    // Runs on an exception too, so a parse that throws still leaves the process with its own
    // environment.
    ~scoped_environment() { environ = m_saved; }

private:
    char** m_saved;
};

std::string upper_variable(const std::string& prefix, std::string name) {
    for (char& c : name) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values. With the prefix "APP_", "opt-07" becomes "APP_OPT_07".
        c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return prefix + name;
}

std::string lines(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        // The last argument gets its newline as well, so n arguments make n complete lines.
        text += arg + "\n";
    }
    return text;
}

// command_line_call: the records of `args` against the n int options, as `run` parses them.
timed_call command_line_call(std::size_t n, std::vector<std::string> arguments,
                             std::function<po::parsed_options(const std::vector<std::string>&,
                                                              const po::options_description&)>
                                 run,
                             std::size_t records) {
    auto desc = keep(int_options(n));
    auto args = keep(std::move(arguments));
    // The arguments are parsed once untimed, and the number of records is compared with what the
    // caller expects. That number can differ from the number of arguments: separate_values passes
    // 2n of them for n records.
    const po::parsed_options parsed = run(*args, *desc);
    expect(parsed.options.size() == records, "got " + std::to_string(parsed.options.size()) +
                                                 " records, not " + std::to_string(records));
    return [desc, args, run] { consume(run(*args, *desc).options.size()); };
}

std::vector<std::string> separate_values(std::size_t n) {
    std::vector<std::string> args;
    for (std::size_t k = 0; k < n; ++k) {
        // Name and value are two arguments here, such as "--opt-3" and "3", so the parser has to
        // take the second as the value of the first.
        args.push_back("--" + option_name(k, n));
        args.push_back(std::to_string(k));
    }
    return args;
}

timed_call short_sticky(std::size_t n) {
    auto desc = keep(po::options_description());
    // One option takes every value, so its type is a vector. The letter after the comma is its
    // short name, and the value follows it in the same argument, as in "-Idir/0".
    desc->add_options()("include,I", po::value<std::vector<std::string>>());
    auto args = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        args->push_back("-Idir/" + std::to_string(k));
    }
    expect(parse(*args, *desc).options.size() == n, "wrong records");
    return [desc, args] { consume(parse(*args, *desc).options.size()); };
}

timed_call positional_arguments(std::size_t n) {
    auto desc = keep(po::options_description());
    desc->add_options()("input", po::value<std::vector<std::string>>());
    auto positional = keep(po::positional_options_description());
    // The count of -1 sets no limit on how many positions go to "input"; a fixed count would have
    // to grow with n.
    positional->add("input", -1);
    auto args = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        args->push_back("file-" + std::to_string(k));
    }
    // `run` holds its three inputs by shared pointer, so capturing it in the returned call copies
    // pointers and not the arguments.
    auto run = [desc, positional, args] {
        return po::command_line_parser(*args).options(*desc).positional(*positional).run();
    };
    const po::parsed_options parsed = run();
    // The size is compared before back() is used. The key of the last record shows that even the
    // last argument was given to "input".
    expect(parsed.options.size() == n && parsed.options.back().string_key == "input",
           "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call abbreviated(std::size_t n) {
    auto desc = keep(po::options_description());
    auto args = keep(std::vector<std::string>());
    for (std::size_t k = 0; k < n; ++k) {
        // Declares "opt-3-value" and passes "--opt-3-v=3" for n = 10. The numbers have equal
        // width, so each shortened name fits one option, and parse keeps the default style, in
        // which guessing is allowed.
        desc->add_options()((option_name(k, n) + "-value").c_str(), po::value<int>());
        args->push_back("--" + option_name(k, n) + "-v=" + std::to_string(k));
    }
    const po::parsed_options parsed = parse(*args, *desc);
    // Looks at the fourth record, so n must be at least 4. Its key has to be the full declared
    // name and not the abbreviation that was passed.
    expect(
        parsed.options.size() == n && parsed.options[3].string_key == option_name(3, n) + "-value",
        "wrong records");
    return [desc, args] { consume(parse(*args, *desc).options.size()); };
}

po::parsed_options with_idle_style_parser(const std::vector<std::string>& args,
                                          const po::options_description& desc) {
    // The hook returns no options and leaves the remaining arguments as they are, so the ordinary
    // parsing still has to handle each one. The expected n records show that nothing was lost on
    // the way.
    return po::command_line_parser(args)
        .options(desc)
        .extra_style_parser_in_place(
            [](po::remaining_arguments&) { return std::vector<po::option>(); })
        .run();
}

po::parsed_options with_declining_parser(const std::vector<std::string>& args,
                                         const po::options_description& desc) {
    // A pair of empty strings tells the parser that the hook does not recognise the argument,
    // which then takes the ordinary path.
    return po::command_line_parser(args)
        .options(desc)
        .extra_parser([](const std::string&) { return std::pair<std::string, std::string>(); })
        .run();
}

std::vector<std::string> undeclared(std::size_t n) {
    std::vector<std::string> args;
    for (std::size_t k = 0; k < n; ++k) {
        // The names begin with "other-" and the declared ones with "opt-", so none of them is a
        // declared name or an abbreviation of one.
        args.push_back("--other-" + std::to_string(k) + "=" + std::to_string(k));
    }
    return args;
}

po::parsed_options unregistered(const std::vector<std::string>& args,
                                const po::options_description& desc) {
    // allow_unregistered turns unknown names into records; without it the first of them would end
    // the parse with an error.
    return po::command_line_parser(args).options(desc).allow_unregistered().run();
}

timed_call collect(std::size_t n) {
    auto desc = keep(int_options(n));
    // Parsing happens once, outside the timed call, which measures the collecting alone. Every
    // argument has the form "--other-3=3", one token per record, so n tokens are expected.
    auto parsed = keep(unregistered(undeclared(n), *desc));
    expect(po::collect_unrecognized(parsed->options, po::include_positional).size() == n,
           "wrong tokens");
    // `desc` is held although the body does not use it, so that the description the records were
    // parsed against lives as long as they do.
    return [desc, parsed] {
        consume(po::collect_unrecognized(parsed->options, po::include_positional).size());
    };
}

po::parsed_options engine(const std::vector<std::string>& args,
                          const po::options_description& desc) {
    po::cmdline_engine e(args);
    // The engine gets its description before run() is called. Its records are then placed in a
    // parsed_options made for the same description, so that this function fits the signature
    // command_line_call takes.
    e.set_options_description(desc);
    po::parsed_options parsed(&desc);
    parsed.options = e.run();
    return parsed;
}

po::parsed_options argv_form(const std::vector<std::string>& args,
                             const po::options_description& desc) {
    // The first element stands for the program name and yields no record, so argc is n + 1. The
    // other pointers lead into the strings of `args`, which the caller keeps alive during the
    // call.
    std::vector<const char*> argv{"program"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return po::parse_command_line(static_cast<int>(argv.size()), argv.data(), desc);
}

timed_call wide_command_line(std::size_t n) {
    auto desc = keep(int_options(n));
    auto args = keep(std::vector<std::wstring>());
    for (const std::string& arg : command_line(n)) {
        // The arguments are widened before the clock runs, so the time is that of the wide parser
        // and not of preparing its input.
        args->push_back(quill::from_utf8(arg));
    }
    auto run = [desc, args] { return po::wcommand_line_parser(*args).options(*desc).run(); };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call response_file(std::size_t n) {
    auto desc = keep(int_options(n));
    auto file = std::make_shared<temp_file>(lines(command_line(n)));
    auto args = keep(std::vector<std::string>{"@" + file->path()});
    auto run = [desc, file, args] {
        // The one argument "@PATH" stands for the n arguments in the file. `file` is captured
        // although the body reads only its name from `args`, because the file is removed with the
        // last owner of the temp_file.
        return po::command_line_parser(*args).options(*desc).response_files().run();
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call expand_response_file(std::size_t n) {
    auto file = std::make_shared<temp_file>(lines(command_line(n)));
    expect(po::expand_response_files({"@" + file->path()}).size() == n, "wrong arguments");
    // The file is read anew in each run, so the time includes opening and reading it.
    return [file] { consume(po::expand_response_files({"@" + file->path()}).size()); };
}

std::string config_text(std::size_t n) {
    // The text has n + 1 lines, and the comment at the top must not give a record: the callers
    // expect exactly n.
    std::string text = "# n options\n";
    for (std::size_t k = 0; k < n; ++k) {
        text += option_name(k, n) + " = " + std::to_string(k) + "\n";
    }
    return text;
}

timed_call config_stream(std::size_t n) {
    auto desc = keep(int_options(n));
    auto text = keep(config_text(n));
    auto run = [desc, text] {
        // Each run needs a new stream, because one that has been read stays at its end. Filling it
        // with the text is part of the time.
        std::istringstream is(*text);
        return po::parse_config_file(is, *desc);
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

// expand_variables: n values that each name a variable, expanded in a copy of their records.
timed_call expand_variables(std::size_t n) {
    auto desc = keep(po::options_description());
    auto text = keep(std::string());
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = "path-" + std::to_string(k);
        desc->add_options()(name.c_str(), po::value<std::string>());
        *text += name + " = ${ROOT}/" + std::to_string(k) + "\n";
    }
    std::istringstream is(*text);
    auto parsed = keep(po::parse_config_file(is, *desc));
    // Answers "/srv" for every name, so the result does not depend on the environment of the
    // process.
    const auto lookup = [](const std::string&) { return std::optional<std::string>("/srv"); };
    auto run = [parsed, lookup] {
        // The expansion changes the records in place. Working on a copy keeps "${ROOT}" in the
        // originals; otherwise a second run would find nothing left to expand.
        po::parsed_options copy = *parsed;
        po::expand_environment(copy, lookup);
        return copy;
    };
    // The last value shows that the expansion reached the end: for n = 100, "${ROOT}/99" must have
    // become "/srv/99".
    expect(run().options.back().value.front() == "/srv/" + std::to_string(n - 1),
           "wrong expansion");
    return [run] { consume(run().options.size()); };
}

timed_call config_sections(std::size_t n) {
    constexpr std::size_t section_size = 10;
    auto desc = keep(po::options_description());
    auto text = keep(std::string());
    for (std::size_t k = 0; k < n; ++k) {
        const std::string section = "section-" + std::to_string(k / section_size);
        const std::string key = "key-" + std::to_string(k % section_size);
        desc->add_options()((section + "." + key).c_str(), po::value<int>());
        // The heading is written ahead of the first key of its section. For k = 20 that is
        // "[section-2]" followed by "key-0 = 20", which belongs to the option declared as
        // "section-2.key-0".
        if (k % section_size == 0) {
            *text += "[" + section + "]\n";
        }
        *text += key + " = " + std::to_string(k) + "\n";
    }
    auto run = [desc, text] {
        std::istringstream is(*text);
        return po::parse_config_file(is, *desc);
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call wide_config_stream(std::size_t n) {
    auto desc = keep(int_options(n));
    // The conversion to wide characters is done here, untimed; each run then reads the same wide
    // text through its own stream.
    auto text = keep(quill::from_utf8(config_text(n)));
    auto run = [desc, text] {
        std::wistringstream is(*text);
        return po::parse_config_file(is, *desc);
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call config_file_by_name(std::size_t n) {
    auto desc = keep(int_options(n));
    auto file = std::make_shared<temp_file>(config_text(n));
    // Passes the path and not a stream, so every run opens and reads the file again. The captured
    // `file` keeps it on disk until then.
    auto run = [desc, file] { return po::parse_config_file(file->path(), *desc); };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call environment_prefix(std::size_t n) {
    auto desc = keep(po::options_description());
    // These two lack the prefix and must give no records, which the count of n below confirms.
    std::vector<std::string> entries{"PATH=/usr/bin", "HOME=/home/user"};
    for (std::size_t k = 0; k < n; ++k) {
        std::string name = option_name(k, n);
        // Index 3 is the hyphen of "opt-07", and the option is declared as "opt_07". The variable
        // is APP_OPT_07, and nothing in it tells that an underscore was once a hyphen, so a lookup
        // by prefix could not find the hyphenated name.
        name[3] = '_';
        desc->add_options()(name.c_str(), po::value<int>());
        entries.push_back(upper_variable("APP_", name) + "=" + std::to_string(k));
    }
    auto env = std::make_shared<environment>(std::move(entries));
    auto run = [desc, env] {
        // The object needs a name: an unnamed temporary would restore the environment before the
        // next line reads it. The result is computed before `use` is destroyed.
        const scoped_environment use(*env);
        return po::parse_environment(*desc, "APP_");
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call environment_mapper(std::size_t n) {
    auto desc = keep(int_options(n));
    std::vector<std::string> entries{"PATH=/usr/bin", "HOME=/home/user"};
    for (std::size_t k = 0; k < n; ++k) {
        entries.push_back(upper_variable("APP_", option_name(k, n)) + "=" + std::to_string(k));
    }
    auto env = std::make_shared<environment>(std::move(entries));
    auto run = [desc, env] {
        const scoped_environment use(*env);
        // The mapper is made anew in each run, so building it from n options is part of the time.
        // It starts from the declared names, so these can keep their hyphens, unlike those in
        // environment_prefix.
        return po::parse_environment(*desc, po::environment_name_mapper(*desc, "APP_"));
    };
    expect(run().options.size() == n, "wrong records");
    return [run] { consume(run().options.size()); };
}

timed_call iterate_environment(std::size_t n) {
    std::vector<std::string> entries;
    for (std::size_t k = 0; k < n; ++k) {
        entries.push_back(upper_variable("APP_", option_name(k, n)) + "=" + std::to_string(k));
    }
    auto env = std::make_shared<environment>(std::move(entries));
    auto count = [env] {
        std::size_t entries = 0;
        // Walks the array directly, so environ need not be replaced. The iterator made without
        // arguments marks the end.
        for (quill::environment_iterator i(env->pointers.data()), end; i != end; ++i) {
            // Every value is a number and so not empty, and the count must come to n. The local
            // `entries` is a counter that hides the vector of the same name, which has been moved
            // from by now.
            entries += i->second.empty() ? 0 : 1;
        }
        return entries;
    };
    expect(count() == n, "wrong entries");
    return [count] { consume(count()); };
}

timed_call split(std::size_t n,
                 const std::function<std::vector<std::string>(const std::string&)>& f,
                 const std::vector<std::string>& forms) {
    auto line = keep(std::string());
    for (std::size_t k = 0; k < n; ++k) {
        *line += (k == 0 ? "" : " ") + forms[k % forms.size()] + std::to_string(k);
    }
    expect(f(*line).size() == n, "wrong arguments");
    // `f` is a reference to the caller's function, but the capture copies the function itself, so
    // the call may outlive it.
    return [f, line] { consume(f(*line).size()); };
}

timed_call utf8_round_trip(std::size_t n) {
    const std::string piece = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, an emoji
    auto text = keep(std::string());
    // A piece has 4 characters, of 1, 2, 3 and 4 bytes, so each length of UTF-8 sequence occurs. n
    // = 1000 gives 250 pieces and 2500 bytes; an n that is not a multiple of 4 is rounded down.
    for (std::size_t k = 0; k < n / 4; ++k) {
        *text += piece;
    }
    expect(quill::to_utf8(quill::from_utf8(*text)) == *text, "the text changed");
    return [text] { consume(quill::to_utf8(quill::from_utf8(*text)).size()); };
}

}  // namespace

void add_parser_operations(std::vector<operation>& operations) {
    operations.push_back({"command line: n --name=value", [](std::size_t n) {
                              return command_line_call(n, command_line(n), parse, n);
                          }});
    operations.push_back({"command line: n --name value", [](std::size_t n) {
                              return command_line_call(n, separate_values(n), parse, n);
                          }});
    operations.push_back({"command line: n -Ivalue of one option", short_sticky});
    operations.push_back({"command line: n positional arguments", positional_arguments});
    operations.push_back({"command line: n abbreviated names", abbreviated});
    // Still expects n records: the hook claims nothing, so the result must match that of the plain
    // command line and the difference in time is the cost of asking the hook.
    operations.push_back(
        {"command line: n arguments, extra_style_parser_in_place claiming none", [](std::size_t n) {
             return command_line_call(n, command_line(n), with_idle_style_parser, n);
         }});
    operations.push_back(
        {"command line: n arguments, extra_parser declining all", [](std::size_t n) {
             return command_line_call(n, command_line(n), with_declining_parser, n);
         }});
    operations.push_back({"command line: n unregistered options", [](std::size_t n) {
                              return command_line_call(n, undeclared(n), unregistered, n);
                          }});
    operations.push_back({"collect_unrecognized: n records", collect});
    operations.push_back({"parse_command_line: n arguments (argv)", [](std::size_t n) {
                              return command_line_call(n, command_line(n), argv_form, n);
                          }});
    operations.push_back({"cmdline_engine: n arguments", [](std::size_t n) {
                              return command_line_call(n, command_line(n), engine, n);
                          }});
    operations.push_back({"wide command line: n arguments", wide_command_line});
    operations.push_back({"response file of n arguments", response_file});
    operations.push_back({"expand_response_files: n arguments", expand_response_file});
    operations.push_back({"configuration stream: n lines", config_stream});
    operations.push_back({"configuration stream: n lines in sections of 10", config_sections});
    operations.push_back({"expand_environment: n values with a variable", expand_variables});
    operations.push_back({"wide configuration stream: n lines", wide_config_stream});
    operations.push_back({"configuration file by name: n lines", config_file_by_name});
    operations.push_back({"environment: n variables by prefix", environment_prefix});
    operations.push_back(
        {"environment: n variables by environment_name_mapper", environment_mapper});
    operations.push_back({"environment_iterator: n entries", iterate_environment});
    // The forms take turns: a plain word, single quotes, double quotes around an escaped quote,
    // and a blank kept by a backslash. Three of them contain blanks that must not end the word, or
    // the count would exceed n.
    operations.push_back(
        {"split_unix: n words", [](std::size_t n) {
             return split(
                 n, [](const std::string& line) { return po::split_unix(line); },
                 {"plain-", "'single quoted '", "\"double \\\" quoted\"", "escaped\\ blank-"});
         }});
    // In the third form the two backslashes ahead of "slash" stand for themselves, since no quote
    // follows them, while the one ahead of the quote makes that quote an ordinary character. No
    // quoted part is opened there, so the next blank ends the word.
    operations.push_back(
        {"split_winmain: n words", [](std::size_t n) {
             return split(n, [](const std::string& line) { return po::split_winmain(line); },
                          {"plain-", "\"quoted blank \"", "back\\\\slash\\\"quote-"});
         }});
    operations.push_back({"from_utf8 and to_utf8: n characters", utf8_round_trip});
}

}  // namespace scale
