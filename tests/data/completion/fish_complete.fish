# Completes a command line in fish and prints its candidates, one per line, each followed by a
# tab and its description when it has one.
#
#     fish --no-config fish_complete.fish MODE SCRIPT LINE
#
# MODE "source" sources SCRIPT; MODE "autoload" puts the directory of SCRIPT (named
# PROGRAM.fish) first on fish_complete_path, from which fish loads it when it completes
# PROGRAM, the first word of LINE.
set mode $argv[1]
set script $argv[2]
set line $argv[3]
set program (string split -f 1 ' ' -- $line)
set stub
switch $mode
    case source
        source $script; or exit 2
    case autoload
        # fish loads the completions of a command only once it finds the command: one that
        # is not installed gets a stand-in.
        if not command -q $program
            set stub (mktemp -d); or exit 2
            printf '#!/bin/sh\n' >$stub/$program
            chmod +x $stub/$program
            set -p PATH $stub
        end
        set -p fish_complete_path (dirname $script)
    case '*'
        exit 2
end
complete -C $line
test -n "$stub"; and rm -r $stub
exit 0
