# Completes a command line in zsh's own line editor and completion system, and prints every
# candidate the completion functions add, one per line.
#
#     zsh -f zsh_complete.zsh MODE SCRIPT LINE
#
# An interactive zsh -f runs in a pseudo-terminal (zpty); LINE is typed into its line editor,
# then a tab. MODE "source" sources SCRIPT after compinit; MODE "fpath" puts the directory of
# SCRIPT (named _PROGRAM) on fpath before compinit, which autoloads it. compadd is wrapped so
# that every match it adds is also written down; the candidates are printed once the editor
# is back at its prompt.
mode=$1 script=$2 line=$3
zmodload zsh/zpty 2>/dev/null || exit 77
out=$(mktemp) || exit 2

zpty shell zsh -f -i || exit 2
# send: runs one command in the shell and waits until its prompt is back; the prompt is
# written in two pieces in the command, so that only the prompt itself matches.
send() {
    zpty -w shell "$1"
    zpty -r shell reply '*__ARGOT_PROMPT__*' || exit 2
}
send "PS1='__ARGOT''_PROMPT__' RPS1=''; setopt no_beep; unsetopt auto_list auto_menu"
[[ $mode == fpath ]] && send "fpath=(${(q)script:h} \$fpath)"
send "autoload -Uz compinit && compinit -u -D"
[[ $mode == source ]] && send "source ${(q)script}"
# Calls that only ask which words would match (-O, -A, -D) add nothing and are not written.
send "compadd() {
    if (( \${@[(I)-[OAD]]} )); then builtin compadd \"\$@\"; return; fi
    local -a argot_matches
    builtin compadd -O argot_matches \"\$@\"
    (( \$#argot_matches )) && print -rl -- \$argot_matches >> ${(q)out}
    builtin compadd \"\$@\"
}"
zpty -w -n shell "$line"$'\t'
# Ctrl-U empties the line that the tab completed before the last command runs.
zpty -w shell $'\C-u'"print -r -- __ARGOT''_DONE__"
zpty -r shell reply '*__ARGOT_DONE__*' || exit 2
zpty -d shell
# Not an EXIT trap: the process that zpty forks for the shell would run it too.
[[ -s $out ]] && cat $out
rm -f $out
exit 0
