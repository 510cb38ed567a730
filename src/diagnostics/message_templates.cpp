// The sentences of describe() in English, its own, and in German.
#include <quill/argot/errors.hpp>

namespace quill::argot {

namespace {

// english_names: where a problem is, and the sentences about names and syntax.
void english_names(message_templates& t) {
    t.on_the_command_line = "on the command line";
    t.at_argument = " at argument ";
    t.in_file = "in ";
    t.in_the_configuration = "in the configuration";
    t.at_line = " at line ";
    t.in_environment_variable = "in environment variable ";
    t.at_column = ", column ";
    t.in_a_default_value = "in a default value";
    t.list_separator = ", ";
    // Joins the last item of a list of alternatives, where " and " below suits a list whose items
    // all apply. ", " goes between the earlier items.
    t.list_last_separator = " or ";
    t.list_last_and_separator = " and ";
    // Fields stand bare in the sentences, so quotes or dashes around a name have to come with the
    // value put in. filled() leaves a field it does not know as written, so a misspelt `{option}`
    // would show up in the message.
    t.unknown_option = "unknown option {option} {where}";
    // Has no `{option}`: the place phrase for a variable already ends where the variable's name
    // goes.
    t.unknown_variable = "unknown option {where}";
    // The leading "; " marks a clause that follows a complete sentence, as in the other templates
    // that begin this way; it cannot stand alone.
    t.unreachable_by_variable =
        "; the option {option} has a {character} in its name, which this program's environment "
        "variables cannot stand for";
    t.did_you_mean = "; did you mean {suggestions}?";
    t.ambiguous_option = "ambiguous option {option} {where}: it could be {candidates}";
    // The singular has its own template, because a count of 1 in the next one would read "one of 1
    // others".
    t.candidates_and_one_other = "{candidates} or one other";
    t.candidates_and_others = "{candidates} or one of {count} others";
    // For a count that is only a lower bound.
    t.candidates_and_at_least_others = "{candidates} or one of at least {count} others";
    t.needs_a_value = "option {option} {where} needs a value";
    t.takes_no_value = "option {option} {where} takes no value";
    t.empty_value_after_equals = "option {option} {where} has an empty value after '='";
    t.no_value_given = "no value given for option {option} {where}";
    t.unrecognized_line = "unrecognized line {line} {where}";
    // Made of fields alone, so the wording comes entirely from `{text}` and is the same in both
    // languages.
    t.syntax_error = "{text} {tokens} {where}";
}

// english_values: the sentences about values, groups, arguments, files and commands.
void english_values(message_templates& t) {
    t.invalid_value = "invalid value {value} for option {option} {where}";
    t.invalid_value_in_environment = "invalid value {value} {where}";
    t.it_must_be = "; it must be {choices}";
    // `{reason}` takes a whole clause, such as the reason_ texts below: "invalid value for option
    // '--n' on the command line: multiple values not allowed".
    t.refused_value = "invalid value for option {option} {where}: {reason}";
    t.refused_value_in_environment = "invalid value {where}: {reason}";
    // filled() does not read a value again, so `{value}` has to be filled in before this text goes
    // into another template as `{reason}`.
    t.reason_not_a_bool = "{value} doesn't look like a bool value.";
    t.reason_invalid_bool = "invalid bool value";
    t.reason_multiple_values = "multiple values not allowed";
    t.reason_no_value = "at least one value required";
    t.given_more_than_once = "option {option} is given more than once, again {where}";
    t.takes_only_one_value = "option {option} {where} takes only one value";
    t.needs_option = "the option {option} {where} needs the option {needed}";
    t.cannot_be_used_together = "the option {option} {where} cannot be used together with {other}";
    // The same sentence that missing_one_of composes for what(); a change of wording here does not
    // reach that one.
    t.one_of_required = "one of the options {options} is required";
    // `{missing}` stands for a whole list, where needs_option above names a single option.
    t.needs_options = "the option {option} {where} needs {missing}";
    t.argument_missing = "the argument {argument} is required but missing";
    t.too_many_arguments = "too many positional arguments {where}";
    t.too_many_arguments_from = "too many positional arguments: {argument} {where}";
    t.unconvertible_characters = "characters that cannot be converted {where}";
    t.unconvertible_value =
        "option {option} {where} has a value with characters that cannot be converted";
    t.configuration_unreadable_after =
        "the configuration could not be read {where} after line {line}";
    // exit_status() looks for similar words in what(), not in this template, so rewording or
    // translating it leaves the exit status alone.
    t.file_unreadable = "can not read options configuration file {file}";
    t.file_too_large = "options configuration file {file} is larger than {limit} bytes";
    t.no_long_name = "the option {option} has no long name, and a configuration file needs one";
    t.text_and_where = "{text} {where}";
    // One template for each shape of range, so that an open end needs no placeholder: both bounds,
    // only a lower one, or only an upper one.
    t.it_must_be_between = "; it must be between {least} and {greatest}";
    t.it_must_be_at_least = "; it must be at least {least}";
    t.it_must_be_at_most = "; it must be at most {greatest}";
    t.it_must_be_a_duration = "; it must be a duration such as '1h30m', in the units {units}";
    t.unknown_command = "unknown command {command} for {path} {where}";
    t.missing_command = "{path} needs a command: {commands}";
    // Unlike the constructor of removed_option, this adds no "--" or quotes; `{option}` has to
    // bring them.
    t.removed_option = "the option {option} {where} was removed: {message}";
    t.removed_in_environment = "the option {where} was removed: {message}";
    t.deprecated_option = "the option {option} {where} is deprecated: {message}";
    t.deprecated_in_environment = "the option {where} is deprecated: {message}";
}

// german_names: where a problem is, and the sentences about names and syntax.
void german_names(message_templates& t) {
    t.on_the_command_line = "in der Befehlszeile";
    t.at_argument = " bei Argument ";
    // German needs the noun and its article before the name, where English makes do with "in ".
    // The place phrases are in the dative, which "in" calls for here.
    t.in_file = "in der Datei ";
    t.in_the_configuration = "in der Konfiguration";
    t.at_line = " in Zeile ";
    t.in_environment_variable = "in der Umgebungsvariablen ";
    t.at_column = ", Spalte ";
    t.in_a_default_value = "in einem Vorgabewert";
    t.list_separator = ", ";
    t.list_last_separator = " oder ";
    t.list_last_and_separator = " und ";
    t.unknown_option = "unbekannte Option {option} {where}";
    t.unknown_variable = "unbekannte Option {where}";
    // The umlauts sit in ordinary string literals, so their octets in the message depend on the
    // character sets the compiler is set to use. The fields come in another order than in some
    // English sentences, which is harmless because filled() finds them by name.
    t.unreachable_by_variable =
        "; der Name der Option {option} enthält ein {character}, das die Umgebungsvariablen "
        "dieses Programms nicht wiedergeben können";
    t.did_you_mean = "; meinten Sie {suggestions}?";
    t.ambiguous_option = "mehrdeutige Option {option} {where}: in Frage kommen {candidates}";
    // The feminine "eine weitere" agrees with "Option", so the candidates have to be options.
    t.candidates_and_one_other = "{candidates} oder eine weitere";
    t.candidates_and_others = "{candidates} oder eine von {count} weiteren";
    t.candidates_and_at_least_others = "{candidates} oder eine von mindestens {count} weiteren";
    // "die Option" is the same in the nominative and the accusative, so `{option}` fits as subject
    // here and after "für" below without inflection.
    t.needs_a_value = "die Option {option} {where} braucht einen Wert";
    t.takes_no_value = "die Option {option} {where} nimmt keinen Wert an";
    t.empty_value_after_equals = "die Option {option} {where} hat nach '=' einen leeren Wert";
    t.no_value_given = "für die Option {option} {where} ist kein Wert angegeben";
    t.unrecognized_line = "unverständlicher Eintrag {line} {where}";
    t.syntax_error = "{text} {tokens} {where}";
}

// german_values: the sentences about values, groups, arguments, files and commands.
void german_values(message_templates& t) {
    t.invalid_value = "ungültiger Wert {value} für die Option {option} {where}";
    t.invalid_value_in_environment = "ungültiger Wert {value} {where}";
    t.it_must_be = "; erlaubt sind {choices}";
    t.refused_value = "ungültiger Wert für die Option {option} {where}: {reason}";
    t.refused_value_in_environment = "ungültiger Wert {where}: {reason}";
    t.reason_not_a_bool = "{value} ist kein Wahrheitswert.";
    t.reason_invalid_bool = "ungültiger Wahrheitswert";
    t.reason_multiple_values = "mehrere Werte sind nicht erlaubt";
    t.reason_no_value = "mindestens ein Wert ist nötig";
    t.given_more_than_once = "die Option {option} ist mehrfach angegeben, erneut {where}";
    t.takes_only_one_value = "die Option {option} {where} nimmt nur einen Wert an";
    // The verb "voraussetzen" splits, so "voraus" closes the sentence after the field; text added
    // behind `{needed}` would have to come before it.
    t.needs_option = "die Option {option} {where} setzt die Option {needed} voraus";
    t.cannot_be_used_together =
        "die Option {option} {where} kann nicht zusammen mit {other} verwendet werden";
    t.one_of_required = "eine der Optionen {options} ist erforderlich";
    t.needs_options = "die Option {option} {where} setzt {missing} voraus";
    t.argument_missing = "das Argument {argument} ist erforderlich, fehlt aber";
    t.too_many_arguments = "zu viele Positionsargumente {where}";
    t.too_many_arguments_from = "zu viele Positionsargumente: {argument} {where}";
    t.unconvertible_characters = "nicht umwandelbare Zeichen {where}";
    t.unconvertible_value =
        "die Option {option} {where} hat einen Wert mit nicht umwandelbaren Zeichen";
    t.configuration_unreadable_after =
        "die Konfiguration {where} konnte nach Zeile {line} nicht weiter gelesen werden";
    t.file_unreadable = "die Konfigurationsdatei {file} kann nicht gelesen werden";
    t.file_too_large = "die Konfigurationsdatei {file} ist größer als {limit} Bytes";
    t.no_long_name =
        "die Option {option} hat keinen langen Namen, den eine Konfigurationsdatei aber braucht";
    t.text_and_where = "{text} {where}";
    // "von ... bis" includes both ends, as "between" does in the English text.
    t.it_must_be_between = "; erlaubt sind Werte von {least} bis {greatest}";
    t.it_must_be_at_least = "; erlaubt sind Werte ab {least}";
    t.it_must_be_at_most = "; erlaubt sind Werte bis {greatest}";
    t.it_must_be_a_duration = "; erlaubt ist eine Dauer wie '1h30m', in den Einheiten {units}";
    t.unknown_command = "unbekannter Befehl {command} für {path} {where}";
    t.missing_command = "{path} braucht einen Befehl: {commands}";
    t.removed_option = "die Option {option} {where} wurde entfernt: {message}";
    t.removed_in_environment = "die Option {where} wurde entfernt: {message}";
    t.deprecated_option = "die Option {option} {where} ist veraltet: {message}";
    t.deprecated_in_environment = "die Option {where} ist veraltet: {message}";
}

}  // namespace

// Each helper fills its own half of the members and neither reads what the other wrote, so their
// order is free but both calls are needed.
message_templates message_templates::english() {
    message_templates t;
    english_names(t);
    english_values(t);
    return t;
}

// Starts from a default-constructed object and not from english(), so a member set only in the
// English helpers would keep its default here instead of falling back to English. A new sentence
// therefore needs a line in both languages, with the same field names.
message_templates message_templates::german() {
    message_templates t;
    german_names(t);
    german_values(t);
    return t;
}

}  // namespace quill::argot
