#!/usr/bin/env bash
# Runs transcript files with voral32 under valgrind's memcheck: any invalid read or write, use
# of an uninitialised value, or memory lost for good (definitely or indirectly lost) makes the
# case fail, since valgrind then reports on stderr and exits with status 99. Memory still
# reachable at exit (the storage blocks, symbols, the standard channels) is not reported.
#
# Usage: memcheck.sh VORAL32 VEIL [TRANSCRIPT...]   (default: every transcript)
set -eu
voral=$(realpath "$1")
veil=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$here"/transcripts/*.t)
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runner copies the program into each case's folder and runs it there, and voral32 finds
# its start-up scripts beside itself; so the wrapper puts the real program in its own place
# and runs that under valgrind.
# Every program is named by its full path: some cases run with a PATH of their own.
valgrind=$(command -v valgrind)
mv=$(command -v mv)
cp=$(command -v cp)
cat >"$work/voral32" <<WRAPPER
#!/bin/sh
self="\$0"
"$mv" "\$self" "\$self.wrapper"
"$cp" "$voral" "\$self"
exec "$valgrind" --quiet --error-exitcode=99 --leak-check=full \\
  --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \\
  "\$self" "\$@"
WRAPPER
chmod +x "$work/voral32"
python3 "$here/run_transcripts.py" --voral "$work/voral32" --veil "$veil" "${files[@]}"
