# Shared by tools/abi/update and tools/abi/check: builds the release library of the abi preset
# and names the files they use.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
baseline=tools/abi/libargot.abi
cmake --preset abi >/dev/null
cmake --build --preset abi >/dev/null
# The link that the build has just made, not a library of an earlier version beside it.
library="$(readlink -f build/abi/libargot.so)"
if [ ! -f "$library" ]; then
    echo "tools/abi: no libargot.so in build/abi" >&2
    exit 1
fi
soname="$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')"

# The public interface: what the installed headers declare.
dump_abi() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --headers-dir include \
        --drop-private-types "$library"
}
