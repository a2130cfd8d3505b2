#!/bin/sh
# Runs one language test: the script's standard output and standard error
# (merged) must equal the sibling .out file.  A test that needs environment
# variables names them on a first line "; env: NAME=value ...".
bin=$1; script=$2; expected=${script%.r}.out
dir=$(dirname "$script")
envline=$(head -n 1 "$script" | sed -n 's/^; env: //p')
actual=$(cd "$dir" && env V2_SKIP_VIEW=1 $envline "$bin" "$script" 2>&1 < /dev/null)
if [ "$actual" = "$(cat "$expected")" ]; then exit 0; fi
echo "--- expected"; cat "$expected"; echo "--- actual"; printf '%s\n' "$actual"
printf '%s\n' "$actual" > /tmp/$(basename "$script").actual
diff "$expected" /tmp/$(basename "$script").actual
exit 1
