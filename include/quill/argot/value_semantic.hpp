// Value semantics: how the value tokens of one option become a stored value. Declares the
// abstract value_semantic interface, the character adapters that concrete semantics derive from,
// untyped_value (keeps the raw token), typed_value<T> (converts to T, with default, notifier and
// token counts), bool_switch, the value / wvalue factories, the validate overloads the library
// ships and the shared checks in quill::argot::validators. The parameter name shown in help is the
// global `arg`.
#ifndef QUILL_ARGOT_VALUE_SEMANTIC_HPP
#define QUILL_ARGOT_VALUE_SEMANTIC_HPP

#include <quill/argot/completion.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/export.hpp>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quill::argot {

/// arg: the parameter name shown in help for an option's value; "arg" unless the client
/// assigns another text, which every later help output then uses.
extern QUILL_ARGOT_API std::string arg;

/// value_facts: what a semantic declares of its value beyond name(), for the generators of
/// usage lines, manual pages and completion scripts (<quill/argot/generate.hpp>).
struct value_facts {
    /// placeholder: the text help shows for the value: a value_name, the choices or `arg`.
    std::string placeholder;
    /// choices: the texts the value must be one of; empty when any text will do.
    std::vector<std::string> choices;
    ///@{
    /// has_default / default_text: whether a default exists, and the text help shows for it
    /// (which may be empty even so).
    bool has_default = false;
    std::string default_text;
    ///@}
    ///@{
    /// has_implicit / implicit_text: the same for the value the option holds when it is given
    /// without one.
    bool has_implicit = false;
    std::string implicit_text;
    ///@}
    ///@{
    /// value_type / type: what the value is, as far as a generator can tell: unknown for a
    /// semantic that does not say (the untyped value, a client's own type), text for a string,
    /// number for an arithmetic type but bool, duration, path, enumeration (see enum_value).
    /// A completion offers file names only for a path, and for text or an unknown value as
    /// its placeholder says (see the completion scripts). An optional or a list is the type of
    /// its element.
    enum class value_type { unknown, text, number, duration, path, enumeration };
    value_type type = value_type::unknown;
    ///@}
    ///@{
    /// least / greatest: the bounds the value must stay within (typed_value::range, at_least,
    /// at_most), as written in help; empty for no bound on that side.
    std::string least;
    std::string greatest;
    ///@}
    /// completer: computes the value's candidates when the user completes it; empty when the
    /// completion scripts complete it by themselves.
    completer_function completer;
};

/// value_semantic: the abstract behaviour of an option's value. Once handed to an option
/// description it is shared and never changed again.
class QUILL_ARGOT_API value_semantic {
public:
    /// name: the parameter name shown in help.
    virtual std::string name() const = 0;
    ///@{
    /// min_tokens / max_tokens: how many value tokens one occurrence needs and takes.
    virtual unsigned min_tokens() const = 0;
    virtual unsigned max_tokens() const = 0;
    ///@}
    /// is_composing: true when later store() calls still add to the value stored so far.
    virtual bool is_composing() const = 0;
    /// parse: turns the tokens of one occurrence into a value in value_store, which holds the
    /// earlier value on a repeated occurrence. `utf8` says the tokens are UTF-8 encoded.
    /// Raises the validation errors of the semantic; leaves value_store unchanged when it does.
    virtual void parse(std::any& value_store, const std::vector<std::string>& new_tokens,
                       bool utf8) const = 0;
    /// apply_default: puts the default into value_store and returns true, or returns false.
    virtual bool apply_default(std::any& value_store) const = 0;
    /// notify: announces the final value to the client's variable and notifier.
    virtual void notify(const std::any& value_store) const = 0;
    /// ~value_semantic: defined in the library.
    virtual ~value_semantic();
    /// is_required: whether some source must give the option (notify() checks it); false
    /// unless a semantic says otherwise.
    virtual bool is_required() const;
    /// adjacent_tokens_only: whether the option takes its value only from its own argument
    /// ("--name=value", "-nvalue") and never from the next one, as an option whose value may be
    /// left out must; false unless a semantic says otherwise.
    virtual bool adjacent_tokens_only() const;
    /// facts: what the semantic declares of its value; unless a semantic says more, name() as
    /// the placeholder and nothing else.
    virtual value_facts facts() const;
    /// value_text: replaces `texts` by the text form of the stored value `value` and returns
    /// true: one text per element of a list, each the token that parse() (utf8 false, tokens in
    /// the local 8-bit encoding) reads back as that value or element; but as parse() removes one
    /// pair of enclosing quotes from a string token, a writer must quote a string text that
    /// needs it. Returns false with `texts` empty when the value has no text form: a value of
    /// another type, a type that cannot be written. False unless a semantic says otherwise.
    virtual bool value_text(const std::any& value, std::vector<std::string>& texts) const;
    /// takes_last: whether a repeated occurrence replaces the value stored so far, so that the
    /// value and its origin are those of the last occurrence; false unless a semantic says
    /// otherwise.
    virtual bool takes_last() const;
    /// is_negatable: whether the option also answers to "--no-NAME", which gives it the value
    /// false; false unless a semantic says otherwise.
    virtual bool is_negatable() const;
};

/// value_semantic_codecvt_helper<Char>: the adapter base of value semantics whose xparse wants
/// tokens of character type Char. parse() brings the narrow (possibly UTF-8) tokens into that
/// form first: local 8-bit narrow strings for char, wide strings for wchar_t. A conversion
/// failure raises conversion_error("character conversion failed") and xparse is not called.
template <class Char>
class value_semantic_codecvt_helper;

/// value_semantic_codecvt_helper<char>: the base of semantics that read narrow tokens.
template <>
class QUILL_ARGOT_API value_semantic_codecvt_helper<char> : public value_semantic {
public:
    /// ~value_semantic_codecvt_helper: defined in the library.
    ~value_semantic_codecvt_helper() override;

protected:
    /// xparse: as parse, with the tokens in the local 8-bit encoding.
    virtual void xparse(std::any& value_store,
                        const std::vector<std::string>& new_tokens) const = 0;

private:
    void parse(std::any& value_store, const std::vector<std::string>& new_tokens,
               bool utf8) const override;
};

/// value_semantic_codecvt_helper<wchar_t>: the base of semantics that read wide tokens.
template <>
class QUILL_ARGOT_API value_semantic_codecvt_helper<wchar_t> : public value_semantic {
public:
    /// ~value_semantic_codecvt_helper: defined in the library.
    ~value_semantic_codecvt_helper() override;

protected:
    /// xparse: as parse, with the tokens decoded to wide strings.
    virtual void xparse(std::any& value_store,
                        const std::vector<std::wstring>& new_tokens) const = 0;

private:
    void parse(std::any& value_store, const std::vector<std::string>& new_tokens,
               bool utf8) const override;
};

/// untyped_value: keeps the single raw token (or "" for none) as a std::string. With
/// zero_tokens the option takes no token on the command line, otherwise exactly one.
/// A second occurrence raises multiple_occurrences, two tokens raise multiple_values.
class QUILL_ARGOT_API untyped_value : public value_semantic_codecvt_helper<char> {
public:
    /// untyped_value: taking no token with `zero_tokens`, otherwise one.
    explicit untyped_value(bool zero_tokens = false) : m_zero_tokens(zero_tokens) {}
    /// ~untyped_value: defined in the library.
    ~untyped_value() override;

    std::string name() const override;
    unsigned min_tokens() const override;
    unsigned max_tokens() const override;
    bool is_composing() const override;
    bool apply_default(std::any& value_store) const override;
    void notify(const std::any& value_store) const override;
    /// value_text: the raw token itself.
    bool value_text(const std::any& value, std::vector<std::string>& texts) const override;

protected:
    void xparse(std::any& value_store, const std::vector<std::string>& new_tokens) const override;

private:
    bool m_zero_tokens;
};

/// @cond internal
namespace detail {

// element_type_t<T>: the type of one value of T: the contained type of an optional, the
// element of a list, T itself otherwise.
template <class T>
struct element_type {
    using type = T;
};
template <class T>
struct element_type<std::optional<T>> {
    using type = T;
};
template <class T, class Allocator>
struct element_type<std::vector<T, Allocator>> {
    using type = T;
};
template <class T>
using element_type_t = typename element_type<T>::type;

// enum_names_t<T>: what a typed_value<T> keeps of the names of its values: the names and
// values of an enumeration, nothing for any other type.
struct no_names {};
template <class T>
using enum_names_t =
    std::conditional_t<std::is_enum_v<T>, std::vector<std::pair<std::string, T>>, no_names>;

}  // namespace detail
/// @endcond

/// typed_value<T, Char>: converts the tokens to T through the validate overload for T, and on
/// notify writes the value to the client's variable (if any) before calling the notifier (if
/// any). Configure it right after creating it; each call returns this object:
///     (new typed_value<int>(&n))->default_value(3)->notifier(f)
template <class T, class Char = char>
class typed_value : public value_semantic_codecvt_helper<Char> {
public:
    /// typed_value: store_to is the variable notify writes, or null for none; not owned.
    explicit typed_value(T* store_to) noexcept;
    ///@{
    /// Copies and moves take every setting, the variable and the notifier included.
    typed_value(const typed_value&) = default;
    typed_value(typed_value&&) noexcept = default;
    typed_value& operator=(const typed_value&) = default;
    typed_value& operator=(typed_value&&) noexcept = default;
    ///@}
    /// ~typed_value: the settings go with the object; the client's variable stays.
    ~typed_value() override;

    ///@{
    /// default_value: the value stored when no source gives one; shown in help as written
    /// through a string stream (bool: "1" / "0"; signed char and unsigned char as numbers, as
    /// they are read), or as `text` in the second form.
    typed_value* default_value(const T& v);
    typed_value* default_value(const T& v, const std::string& text);
    ///@}
    /// notifier: called with the final value by notify, after the variable is written.
    typed_value* notifier(std::function<void(const T&)> f);
    /// composing: later store() calls add to the value (sources are merged).
    typed_value* composing();
    /// multitoken: one occurrence takes up to 32000 tokens; on the command line it takes every
    /// following argument, whatever it looks like.
    typed_value* multitoken();
    /// zero_tokens: the option takes no token on the command line.
    typed_value* zero_tokens();
    /// required: some source must give the option; a default does not count. notify() raises
    /// required_option before it writes any variable when none did.
    typed_value* required();
    ///@{
    /// implicit_value: the option may be given without a value, and then holds `v`. On the
    /// command line the value comes only from the option's own argument ("--color=always",
    /// "-calways"), never from the next one; in a file or the environment an empty value gives
    /// `v`. Help shows the value as optional with `v`, written as default_value writes it, or
    /// `text`: "[=arg(=auto)]", or "[=arg]" when that text is empty.
    typed_value* implicit_value(const T& v);
    typed_value* implicit_value(const T& v, const std::string& text);
    ///@}
    /// value_name: the placeholder help shows for the value instead of `arg`.
    typed_value* value_name(const std::string& name);
    /// choices: the texts a user may give as the value; any other token raises
    /// invalid_option_value, which lists them. Help shows them, "{auto|always|never}", unless a
    /// value_name is given.
    typed_value* choices(std::vector<std::string> allowed);
    /// take_last: when one source gives the option several times, the last value wins instead
    /// of raising multiple_occurrences.
    typed_value* take_last();
    ///@{
    /// range / at_least / at_most: for a number or a duration (an optional one, or each element
    /// of a list): a value below `least` or above `greatest` raises invalid_option_value, whose
    /// describe() says "it must be between 1 and 64" ("at least 1", "at most 64"). Help shows
    /// the bounds in place of `arg`, "1..64", "1.." or "..64", unless a value_name or choices
    /// are given. check_declarations refuses a default or implicit value outside them.
    template <class U = T>
    typed_value* range(const detail::element_type_t<U>& least,
                       const detail::element_type_t<U>& greatest);
    template <class U = T>
    typed_value* at_least(const detail::element_type_t<U>& least);
    template <class U = T>
    typed_value* at_most(const detail::element_type_t<U>& greatest);
    ///@}

    /// negatable: for a bool value, the option also answers to "--no-NAME" for each of its long
    /// names on the command line, which sets it to false and takes no value. Files and the
    /// environment read the value as before.
    template <class U = T, std::enable_if_t<std::is_same_v<U, bool>, int> = 0>
    typed_value* negatable() {
        m_negatable = true;
        return this;
    }

    /// completer: the completion scripts ask the program for the candidates of the value, which
    /// answer_completion gets from `f`.
    typed_value* completer(completer_function f);

    std::string name() const override;
    unsigned min_tokens() const override;
    unsigned max_tokens() const override;
    bool is_composing() const override;
    bool apply_default(std::any& value_store) const override;
    void notify(const std::any& value_store) const override;
    bool is_required() const override;
    bool adjacent_tokens_only() const override;
    value_facts facts() const override;
    /// value_text: bool as "true" / "false"; numbers as the shortest text std::from_chars
    /// reads back exactly, whatever the global locale (a char as itself); strings as they are,
    /// wide ones in the local 8-bit encoding; lists one text per element; any other type as
    /// operator<< writes it. False for a type without operator<<, or a wide string the local
    /// encoding cannot hold.
    bool value_text(const std::any& value, std::vector<std::string>& texts) const override;
    ///@{
    /// takes_last: true after take_last(), unless the value counts its occurrences.
    bool takes_last() const override;
    bool is_negatable() const override;
    ///@}

protected:
    /// xparse: parses the tokens of one occurrence into value_store, as parse() says.
    void xparse(std::any& value_store,
                const std::vector<std::basic_string<Char>>& new_tokens) const override;

private:
    friend QUILL_ARGOT_API typed_value<unsigned>* counter(unsigned* v);
    template <class E>
    friend typed_value<E>* enum_value(std::vector<std::pair<std::string, E>> names, E* store);

    void parse_occurrence(std::any& value_store,
                          const std::vector<std::basic_string<Char>>& new_tokens) const;
    void count_occurrence(std::any& value_store,
                          const std::vector<std::basic_string<Char>>& new_tokens) const;
    std::string placeholder() const;
    std::string text_of(const T& v) const;
    void check_bounds(std::any& value_store, const std::vector<std::basic_string<Char>>& new_tokens,
                      std::size_t old_size) const;

    T* m_store_to;
    std::any m_default_value;
    std::string m_default_value_as_text;
    std::any m_implicit_value;
    std::string m_implicit_value_as_text;
    std::string m_value_name;
    std::vector<std::string> m_choices;
    bool m_composing = false;
    bool m_multitoken = false;
    bool m_zero_tokens = false;
    bool m_required = false;
    bool m_take_last = false;
    bool m_counting = false;
    bool m_negatable = false;
    std::function<void(const T&)> m_notifier;
    // The bounds, of the element type, with their texts; empty for no bound.
    std::any m_least;
    std::any m_greatest;
    std::string m_least_text;
    std::string m_greatest_text;
    // The names of an enumeration's values (enum_value); nothing for other types.
    detail::enum_names_t<T> m_names;
    completer_function m_completer;
};

///@{
/// bool_switch: a typed_value<bool> that takes no token, defaults to false and becomes true
/// when the option is given. The caller owns the result until it hands it to an option.
QUILL_ARGOT_API typed_value<bool>* bool_switch();
QUILL_ARGOT_API typed_value<bool>* bool_switch(bool* v);
///@}

/// counter: a switch that counts its occurrences: "-vvv" gives 3, "-v -v" and
/// "--verbose --verbose" give 2; in a file or the environment a number sets the count. It
/// defaults to 0. The caller owns the result until it hands it to an option.
QUILL_ARGOT_API typed_value<unsigned>* counter(unsigned* v = nullptr);

/// enum_value: a typed_value<E> for the enumeration E, read and written by the names given
/// (the first name of a value is the one written): its choices are the names, so that help,
/// completion, the manual page and invalid_option_value list them; default_value(E::x) shows
/// the name of E::x and the configuration dump writes names. The caller owns the result until
/// it hands it to an option.
///     ("format", enum_value<archive_format>({{"gnu", archive_format::gnu},
///                                            {"posix", archive_format::posix}}, &format))
template <class E>
typed_value<E>* enum_value(std::vector<std::pair<std::string, E>> names, E* store = nullptr) {
    static_assert(std::is_enum_v<E>, "enum_value is for an enumeration type");
    auto* semantic = new typed_value<E>(store);
    for (const auto& named : names) {
        semantic->m_choices.push_back(named.first);
    }
    semantic->m_names = std::move(names);
    return semantic;
}

///@{
/// value / wvalue: a new typed_value<T> (typed_value<T, wchar_t> for wvalue, whose validators
/// receive wide tokens) that writes to `v` on notify, or to nothing; ready for chaining:
///     ("port,p", value<int>(&port)->default_value(8080), "the port to listen on")
/// The caller owns the result until it hands it to an option.
template <class T>
typed_value<T>* value(T* v = nullptr) {
    return new typed_value<T>(v);
}
template <class T>
typed_value<T, wchar_t>* wvalue(T* v = nullptr) {
    return new typed_value<T, wchar_t>(v);
}
///@}

/// quill::argot::validators: the checks that validate overloads share.
namespace validators {

/// check_first_occurrence: raises multiple_occurrences("multiple_occurrences") when `value`
/// already holds a value.
QUILL_ARGOT_API void check_first_occurrence(const std::any& value);

/// get_single_string: the one token of `v`. Several tokens raise validation_error("multiple
/// values not allowed"); none gives a shared empty string when allow_empty, else raises
/// validation_error("at least one value required"). Exists for char and wchar_t.
template <class Char>
QUILL_ARGOT_API const std::basic_string<Char>& get_single_string(
    const std::vector<std::basic_string<Char>>& v, bool allow_empty = false);

}  // namespace validators

///@{
/// validate for bool: no token or "", "on", "yes", "1", "true" give true; "off", "no", "0",
/// "false" give false (compared after lower-casing); anything else raises validation_error
/// "'TEXT' doesn't look like a bool value." (wide tokens: "invalid bool value").
QUILL_ARGOT_API void validate(std::any& v, const std::vector<std::string>& xs, bool*, int);
QUILL_ARGOT_API void validate(std::any& v, const std::vector<std::wstring>& xs, bool*, int);
///@}

///@{
/// validate for strings: the single token, with one pair of enclosing quotes (' or ") removed.
QUILL_ARGOT_API void validate(std::any& v, const std::vector<std::string>& xs, std::string*, int);
QUILL_ARGOT_API void validate(std::any& v, const std::vector<std::wstring>& xs, std::wstring*, int);
///@}

}  // namespace quill::argot

#include <quill/argot/detail/value_semantic.hpp>

#endif
