# Completes a command line in bash as readline does when the user presses tab, and prints what
# the program's completion function offers, one candidate per line, as the program would
# receive it once inserted.
#
#     bash --norc --noprofile bash_complete.bash MODE SCRIPT LINE
#
# LINE is the text before the cursor; its first word names the program. MODE "source" sources
# SCRIPT; MODE "loader" loads bash-completion and lets it find SCRIPT as completions/PROGRAM of
# the user's completion directory (BASH_COMPLETION_USER_DIR, the directory above SCRIPT's).
# The line is split into COMP_WORDS as bash splits it: at blanks, and at the "=" of
# COMP_WORDBREAKS, which becomes a word of its own.
# A reply is a word as bash reads it: the harness reads it so, unless the function asked
# readline to quote its replies as file names (compopt -o filenames), which readline then does.
set -u
mode=$1 script=$2 line=$3
program=${line%% *}

case $mode in
    source)
        source "$script" || exit 2
        ;;
    loader)
        [[ -r /usr/share/bash-completion/bash_completion ]] || exit 77
        BASH_COMPLETION_USER_DIR=$(dirname "$(dirname "$script")")
        export BASH_COMPLETION_USER_DIR
        source /usr/share/bash-completion/bash_completion || exit 2
        # bash-completion 2.12 renamed its loader; the old name stays for a while.
        if declare -F _comp_load >/dev/null; then
            _comp_load "$program" || exit 2
        else
            __load_completion "$program" || exit 2
        fi
        ;;
    *)
        exit 2
        ;;
esac

words=()
word=
breaks=
for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == ' ' ]]; then
        [[ -n $word ]] && words+=("$word")
        [[ -n $breaks ]] && words+=("$breaks")
        word= breaks=
    elif [[ $c == = ]]; then
        [[ -n $word ]] && words+=("$word")
        word=
        breaks+=$c
    else
        [[ -n $breaks ]] && words+=("$breaks")
        breaks=
        word+=$c
    fi
done
[[ -n $word ]] && words+=("$word")
[[ -n $breaks ]] && words+=("$breaks")
[[ $line == *' ' ]] && words+=("")

COMP_WORDS=("${words[@]}")
COMP_CWORD=$((${#words[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
COMPREPLY=()

registered=$(complete -p "$program" 2>/dev/null) || exit 3
[[ $registered =~ -F\ ([^ ]+) ]] || exit 3
function=${BASH_REMATCH[1]}
previous=
((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
filenames=0
compopt() {
    [[ " $* " == *" -o filenames "* ]] && filenames=1
    return 0
}
"$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "$previous"
for reply in "${COMPREPLY[@]}"; do
    if ((filenames)); then
        printf '%s\n' "$reply"
    else
        # What the shell runs once the reply is on the command line; a reply that bash reads
        # as several words, or that expands, shows as such.
        eval "set -- $reply"
        printf '%s\n' "$@"
    fi
done
