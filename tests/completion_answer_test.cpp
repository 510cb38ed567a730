// answer_completion: the answer to the request that the completion scripts send, for a tree of
// commands and for one description; what the shells make of it is tested in
// generate_consumers_test.cpp. Also the options of the scripts that call the program back.
#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/generate.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace {

// echo: a completer whose candidates say what it was asked: the prefix, the index of the word,
// every word, and the --repo and --jobs that the words before it gave ("-" for none).
po::completion_item said(const std::string& what, const std::string& text) {
    return {what + "=" + text, std::string()};
}

std::vector<po::completion_item> echo(const po::completion_request& request) {
    std::vector<po::completion_item> items = {said("prefix", request.prefix),
                                              said("current", std::to_string(request.current))};
    std::string words;
    for (const std::string& word : request.words) {
        words += "[" + word + "]";
    }
    items.push_back(said("words", words));
    const po::variables_map& values = *request.values;
    items.push_back(
        said("repo", values.count("repo") != 0 ? values["repo"].as<std::string>() : "-"));
    return items;
}

// The tree the requests are answered from: global --repo DIR, --jobs N and -v; "checkout"
// (alias "co") with --branch,-b of the echo completer, --color with choices, --config FILE;
// "remote add NAME URL" (no completers), "remote remove NAME" (a positional completer),
// "remote rename OLD NEW" (the completer of OLD's option); "fault" with completers that throw
// or answer what the shells could not insert.
std::unique_ptr<po::command> tree() {
    auto root = std::make_unique<po::command>("tool");
    po::options_description global;
    global.add_options()("repo", po::value<std::string>()->value_name("DIR"), "")(
        "jobs", po::value<int>(), "")("verbose,v", "");
    root->global_options(global);
    root->add_command("checkout")
        .alias("co")
        .options()
        .add_options()("branch,b", po::value<std::string>()->completer(echo), "")(
            "color", po::value<std::string>()->choices({"auto", "never"}), "")(
            "config", po::value<std::string>()->value_name("FILE"), "");
    po::command& remote = root->add_command("remote");
    po::command& add = remote.add_command("add");
    add.options().add_options()("name", po::value<std::string>(), "")("url",
                                                                      po::value<std::string>(), "");
    add.positional().add("name", 1);
    add.positional().add("url", 1);
    po::command& remove = remote.add_command("remove").alias("rm");
    remove.options().add_options()("name", po::value<std::string>(), "");
    remove.positional().add("name", 1);
    remove.positional_completer("name", echo);
    po::command& rename = remote.add_command("rename");
    rename.options().add_options()("old", po::value<std::string>()->completer(echo), "")(
        "new", po::value<std::string>(), "");
    rename.positional().add("old", 1);
    rename.positional().add("new", 1);
    root->add_command("fault").options().add_options()(
        "throws",
        po::value<std::string>()->completer(
            [](const po::completion_request&) -> std::vector<po::completion_item> {
                throw std::runtime_error("no candidates");
            }),
        "")("odd", po::value<std::string>()->completer([](const po::completion_request&) {
        return std::vector<po::completion_item>{{"line\nbreak", ""},
                                                {"tab\there", ""},
                                                {std::string("nul\0x", 5), ""},
                                                {"", "empty"},
                                                {"kept", "first line\nsecond\tline"},
                                                {"also kept", "a\ttab"}};
    }),
            "");
    return root;
}

// answered: what answer_completion writes for `arguments` (after the program name), and whether
// it took them for a request.
struct answered {
    bool request = false;
    std::string text;
};

answered answer(const po::command& root, const std::vector<std::string>& arguments,
                const po::completion_options& options = {}) {
    std::vector<const char*> argv = {"tool"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    answered a;
    a.request =
        po::answer_completion(static_cast<int>(argv.size()), argv.data(), root, out, options);
    a.text = out.str();
    return a;
}

// lines: an answer of these candidate lines and this last line.
std::string lines(const std::vector<std::string>& candidates,
                  const std::string& end = ":argot-end") {
    std::string text = ":argot-completion\n";
    for (const std::string& candidate : candidates) {
        text += candidate + "\n";
    }
    return text + end + "\n";
}

// request: the arguments of a request from bash for `words`, the last of them completed.
std::vector<std::string> request(const std::vector<std::string>& words) {
    std::vector<std::string> arguments = {"__complete", "bash", std::to_string(words.size() - 1),
                                          "--"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return arguments;
}

// echoed: the answer of the echo completer.
std::string echoed(const std::string& prefix, const std::vector<std::string>& words,
                   const std::string& repo = "-") {
    std::string listed;
    for (const std::string& word : words) {
        listed += "[" + word + "]";
    }
    return lines({"prefix=" + prefix, "current=" + std::to_string(words.size() - 1),
                  "words=" + listed, "repo=" + repo});
}

TEST(AnswerCompletion, LeavesOtherArgumentsAlone) {
    const auto root = tree();
    po::completion_options renamed;
    renamed.request = "__argot_complete";
    const struct {
        std::vector<std::string> arguments;
        po::completion_options options;
    } cases[] = {
        {{}, {}},
        {{"checkout", "--branch", "main"}, {}},
        {{"--", "__complete", "bash", "0", "--", ""}, {}},
        {{"__complete_", "bash", "0", "--", ""}, {}},
        // The request word is the one the scripts were written with.
        {{"__complete", "bash", "0", "--", ""}, renamed},
    };
    for (const auto& c : cases) {
        const answered a = answer(*root, c.arguments, c.options);
        EXPECT_FALSE(a.request);
        EXPECT_EQ(a.text, "");
    }
    EXPECT_EQ(
        answer(*root, {"__argot_complete", "bash", "1", "--", "checkout", "-b="}, renamed).text,
        echoed("", {"checkout", "-b="}));
}

// A request that the scripts would never send: an answer without candidates, and no exception.
TEST(AnswerCompletion, AnswersAMalformedRequestWithNothing) {
    const auto root = tree();
    const std::vector<std::vector<std::string>> cases = {
        {"__complete"},
        {"__complete", "bash"},
        {"__complete", "bash", "0"},
        {"__complete", "bash", "0", "--"},
        {"__complete", "bash", "2", "checkout", "--branch", ""},
        {"__complete", "bash", "1", "-", "checkout", ""},
        {"__complete", "bash", "2", "--", "checkout", "--branch"},
        {"__complete", "bash", "99999999999999999999999", "--", "checkout", "--branch", ""},
        {"__complete", "bash", "-1", "--", "checkout", "--branch", ""},
        {"__complete", "bash", "+2", "--", "checkout", "--branch", ""},
        {"__complete", "bash", "2x", "--", "checkout", "--branch", ""},
        {"__complete", "bash", "", "--", "checkout", "--branch", ""},
        {"__complete", "tcsh", "2", "--", "checkout", "--branch", ""},
        {"__complete", "bash", "2", "--", "checkout", "--branch", "\xFF"},
        {"__complete", "zsh", "2", "--", "checkout", "--branch", "\xC0\x80"},
        {"__complete", "fish", "2", "--", "\xED\xA0\x80", "--branch", ""},
        {"__complete", "bash", "2", "--", "checkout", "--branch", "ma\xE2\x82"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        answered a;
        EXPECT_NO_THROW(a = answer(*root, arguments));
        EXPECT_TRUE(a.request);
        EXPECT_EQ(a.text, lines({}));
    }
}

TEST(AnswerCompletion, AsksTheCompleterOfTheWordAtTheCursor) {
    const auto root = tree();
    const struct {
        std::vector<std::string> words;
        std::string answer;
    } cases[] = {
        // An option's value in the next word, after "=", after a short name and ending a group.
        {{"checkout", "--branch", "ma"}, echoed("ma", {"checkout", "--branch", "ma"})},
        {{"checkout", "--branch="}, echoed("", {"checkout", "--branch="})},
        {{"checkout", "--branch=ma=in"}, echoed("ma=in", {"checkout", "--branch=ma=in"})},
        {{"co", "-b", ""}, echoed("", {"co", "-b", ""})},
        {{"co", "-vb", "x"}, echoed("x", {"co", "-vb", "x"})},
        {{"checkout", "-b=x"}, echoed("x", {"checkout", "-b=x"})},
        // What the words before it give, those after the option that waits for its value.
        {{"--repo", "r", "checkout", "-b", ""},
         echoed("", {"--repo", "r", "checkout", "-b", ""}, "r")},
        {{"--repo=r", "-v", "co", "--branch=x"},
         echoed("x", {"--repo=r", "-v", "co", "--branch=x"}, "r")},
        {{"checkout", "--repo", "r", "-b", ""},
         echoed("", {"checkout", "--repo", "r", "-b", ""}, "r")},
        {{"--bogus", "--repo", "r", "co", "-b", ""},
         echoed("", {"--bogus", "--repo", "r", "co", "-b", ""}, "r")},
        // Words that do not parse give nothing.
        {{"--jobs", "many", "--repo", "r", "co", "-b", ""},
         echoed("", {"--jobs", "many", "--repo", "r", "co", "-b", ""})},
        // The value of an option that takes one is no command, nor a positional argument.
        {{"--repo", "checkout", "checkout", "-b", ""},
         echoed("", {"--repo", "checkout", "checkout", "-b", ""}, "checkout")},
        // Positional arguments: a command's completer, an option's, and after "--".
        {{"remote", "remove", "o"}, echoed("o", {"remote", "remove", "o"})},
        {{"remote", "rm", "--", "-o"}, echoed("-o", {"remote", "rm", "--", "-o"})},
        {{"remote", "rename", ""}, echoed("", {"remote", "rename", ""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const answered a = answer(*root, request(c.words));
        EXPECT_TRUE(a.request);
        EXPECT_EQ(a.text, c.answer);
    }
}

// Where no completer computes the value the answer is what the scripts offer without one: the
// choices, nothing for a number, the names of files or directories, which the shell completes.
TEST(AnswerCompletion, AnswersForValuesWithoutACompleter) {
    const auto root = tree();
    const struct {
        std::vector<std::string> words;
        std::string answer;
    } cases[] = {
        {{"checkout", "--color", "a"}, lines({"auto", "never"})},
        {{"checkout", "--color=n"}, lines({"auto", "never"})},
        {{"--jobs", ""}, lines({})},
        {{"--repo", ""}, lines({}, ":argot-end dirs")},
        {{"co", "--config="}, lines({}, ":argot-end files")},
        {{"remote", "rename", "origin", ""}, lines({}, ":argot-end files")},
        {{"remote", "add", "x", ""}, lines({}, ":argot-end files")},
        // Names of options, switches, positions beyond the last, levels without positions.
        {{"checkout", "--br"}, lines({})},
        {{"co", "-v", ""}, lines({})},
        {{"co", "--verbose=x"}, lines({})},
        {{"remote", "rename", "a", "b", ""}, lines({})},
        {{"co", "x"}, lines({})},
        {{"remote", "remove", "--f"}, lines({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(answer(*root, request(c.words)).text, c.answer);
    }
}

TEST(AnswerCompletion, LeavesOutWhatNoShellCouldInsert) {
    const auto root = tree();
    EXPECT_EQ(answer(*root, request({"fault", "--odd", ""})).text,
              lines({"kept\tfirst line", "also kept\ta tab"}));
    answered thrown;
    EXPECT_NO_THROW(thrown = answer(*root, request({"fault", "--throws", ""})));
    EXPECT_TRUE(thrown.request);
    EXPECT_EQ(thrown.text, lines({}));
}

// The positional arguments of one description are those of its options.
TEST(AnswerCompletion, AnswersForOneDescription) {
    po::options_description desc;
    desc.add_options()("repo", po::value<std::string>(), "")(
        "remote", po::value<std::string>()->completer(echo), "")(
        "file", po::value<std::vector<std::string>>()->value_name("FILE"), "");
    po::positional_options_description positional;
    positional.add("remote", 1);
    positional.add("file", -1);
    const auto ask = [&](const std::vector<std::string>& words,
                         const po::positional_options_description* p) {
        std::vector<const char*> argv = {"tool"};
        const std::vector<std::string> arguments = request(words);
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        std::ostringstream out;
        EXPECT_TRUE(
            po::answer_completion(static_cast<int>(argv.size()), argv.data(), desc, p, out));
        return out.str();
    };
    EXPECT_EQ(ask({"--repo", "r", "o"}, &positional), echoed("o", {"--repo", "r", "o"}, "r"));
    EXPECT_EQ(ask({"--remote", "x"}, &positional), echoed("x", {"--remote", "x"}));
    EXPECT_EQ(ask({"origin", "a"}, &positional), lines({}, ":argot-end files"));
    EXPECT_EQ(ask({"o"}, nullptr), lines({}));
}

TEST(CompletionOptions, BoundTheRequestAndTheTimeLimit) {
    const auto root = tree();
    po::options_description desc;
    const struct {
        std::string request;
        unsigned time_limit_ms;
        std::string what;
    } refused[] = {
        {"", 2000,
         "write_completion: the request '' is not a plain word (letters, digits, _ and "
         "-, not beginning with -)"},
        {"-complete", 2000,
         "write_completion: the request '-complete' is not a plain word "
         "(letters, digits, _ and -, not beginning with -)"},
        {"__com plete", 2000,
         "write_completion: the request '__com plete' is not a plain word "
         "(letters, digits, _ and -, not beginning with -)"},
        {"it's", 2000,
         "write_completion: the request 'it's' is not a plain word (letters, "
         "digits, _ and -, not beginning with -)"},
        {"__complete", 0, "write_completion: the time limit 0 ms is not from 1 to 600000 ms"},
        {"__complete", 600001,
         "write_completion: the time limit 600001 ms is not from 1 to 600000 ms"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.request);
        po::completion_options options;
        options.request = c.request;
        options.time_limit_ms = c.time_limit_ms;
        for (const po::shell s : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
            std::ostringstream script;
            EXPECT_THROW_WHAT(po::write_completion(script, s, *root, options),
                              std::invalid_argument, c.what);
            EXPECT_THROW_WHAT(po::write_completion(script, s, "tool", desc, nullptr, options),
                              std::invalid_argument, c.what);
        }
    }
    // The request word and the time limit, in seconds as sleep reads them, reach the script.
    const struct {
        unsigned time_limit_ms;
        const char* seconds;
    } limits[] = {
        {2000, "sleep 2 "}, {1, "sleep 0.001 "}, {1250, "sleep 1.25 "}, {600000, "sleep 600 "}};
    for (const auto& limit : limits) {
        po::completion_options options;
        options.request = "__ask-me_2";
        options.time_limit_ms = limit.time_limit_ms;
        for (const po::shell s : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
            std::ostringstream script;
            po::write_completion(script, s, *root, options);
            EXPECT_NE(script.str().find(limit.seconds), std::string::npos) << script.str();
            EXPECT_NE(script.str().find(" __ask-me_2 "), std::string::npos);
        }
    }
}

// A program without completers gets the script it always got, whatever the options say.
TEST(CompletionOptions, ChangeNothingWithoutCompleters) {
    po::command root("tool");
    root.options().add_options()("name", po::value<std::string>(), "");
    root.add_command("run").positional().add("name", 1);
    po::completion_options options;
    options.request = "__other";
    options.time_limit_ms = 10;
    for (const po::shell s : {po::shell::bash, po::shell::zsh, po::shell::fish}) {
        std::ostringstream plain;
        std::ostringstream with_options;
        po::write_completion(plain, s, root);
        po::write_completion(with_options, s, root, options);
        EXPECT_EQ(with_options.str(), plain.str());
        EXPECT_EQ(plain.str().find("__complete"), std::string::npos);
        std::ostringstream one;
        std::ostringstream one_with_options;
        po::write_completion(one, s, "tool", root.options());
        po::write_completion(one_with_options, s, "tool", root.options(), nullptr, options);
        EXPECT_EQ(one_with_options.str(), one.str());
    }
}

}  // namespace
