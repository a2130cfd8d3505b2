#!/bin/sh
# Runs one language test: the script's standard output and standard error
# (merged) must equal the sibling .out file byte for byte, final line feed
# included.  A test that needs environment variables names them on a first
# line "; env: NAME=value ...".  A test that must run short of memory gives
# the address-space limit in kilobytes on a line "; memory-limit: N".  The
# output goes to a private temporary file.
bin=$1; script=$2; expected=${script%.r}.out
dir=$(dirname "$script")
envline=$(head -n 1 "$script" | sed -n 's/^; env: //p')
limit=$(sed -n 's/^; memory-limit: //p' "$script" | head -n 1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
actual=$tmp/$(basename "$script" .r).actual
(cd "$dir" && { [ -z "$limit" ] || ulimit -v "$limit"; } &&
 env V2_SKIP_VIEW=1 $envline "$bin" "$script" > "$actual" 2>&1 < /dev/null)
cmp -s "$expected" "$actual" && exit 0
echo "--- expected"; cat "$expected"; echo "--- actual"; cat "$actual"
echo "--- difference"
diff "$expected" "$actual"
exit 1
