#!/bin/sh
# Training run of the profile-guided build: pgo-train.sh BIN PROFILE-DIR.
# The instrumented interpreter BIN runs tools/pgo-train.r (a mix of the
# ordinary work of scripts) and the language test scripts, each in its own
# directory with the environment its first line names, output discarded;
# every run adds its counts to /tmp/rovaz-pgo-training/counts, where BIN was
# built to write them (the Makefile's PGO_COUNTS), and PROFILE-DIR gets them
# at the end.  Scripts that drive the interpreter to its limits on purpose
# (memory exhaustion, runaway loops and input, stack overflow) are left out:
# theirs is not the profile of ordinary scripts.  Nothing is run when the
# profile is newer than BIN.
#
# The counts decide the layout of the whole program, and a layout that
# moves moves the speed of the evaluator's hottest loops by up to a third.
# So the training runs the same way every time, wherever the sources are:
# - without address randomisation (the profile records addresses of values
#   it sees), and in a fixed environment;
# - from copies of the scripts in one fixed directory (paths are values the
#   scripts handle), taken by one build at a time, where the counts go too
#   (the path of the counts is a string of the instrumented program, and its
#   length moved the program's data and heap);
# - without the scripts whose work depends on the clock, the file system or
#   other processes.
set -e
bin=$(realpath "${1:?usage: pgo-train.sh BIN PROFILE-DIR}"); profile=${2:?usage: pgo-train.sh BIN PROFILE-DIR}
root=$(realpath "$(dirname "$0")/..")
stamp=$profile/trained
[ -f "$stamp" ] && [ "$stamp" -nt "$bin" ] && exit 0
# Counts of an older binary would not match this one's code.
rm -rf "$profile"
mkdir -p "$profile"
echo "Training the interpreter for the profile-guided build"
work=/tmp/rovaz-pgo-training
counts=$work/counts
exec 9> "$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work/tools" "$work/tests"
cp "$root/tools/pgo-train.r" "$work/tools/"
cp -r "$root/tests/lang" "$root/tests/lib" "$work/tests/"
fixed=""
setarch -R true 2> /dev/null && fixed="setarch -R"
# The scripts see a fixed environment: the one a build runs in (the
# variables of a shell or of CI) would reach them.
clean="env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=$work"
(cd "$work/tools" && $fixed $clean "$bin" pgo-train.r > /dev/null 2>&1 < /dev/null) || true
for script in $(find "$work/tests/lang" -name '*.r' | sort); do
  case "$script" in
    */robust/*|*/eval/stack.r|*/parse/recursion.r) continue ;;
    */files/os.r|*/files/read-write.r|*/files/save-load.r|*/ports/file-port.r|*/stdlib/system.r) continue ;;
  esac
  envline=$(head -n 1 "$script" | sed -n 's/^; env: //p')
  (cd "$(dirname "$script")" &&
   $fixed timeout 60 $clean V2_SKIP_VIEW=1 $envline "$bin" "$script" > /dev/null 2>&1 < /dev/null) || true
done
if ! ls "$counts"/*.gcda > /dev/null 2>&1; then
  echo "pgo-train.sh: no counts in $counts (BIN must be built to write them there)" >&2
  exit 1
fi
cp "$counts"/*.gcda "$profile"/
rm -rf "$work"
touch "$stamp"
