#!/bin/sh
# Training run of the profile-guided build: pgo-train.sh BIN PROFILE-DIR.
# The instrumented interpreter BIN runs tools/pgo-train.r (a mix of the
# ordinary work of scripts) and the language test scripts, each in its own
# directory with the environment its first line names, output discarded;
# every run adds its counts to PROFILE-DIR.  Scripts that drive
# the interpreter to its limits on purpose (memory exhaustion, runaway loops
# and input, stack overflow) are left out: theirs is not the profile of
# ordinary scripts.  Nothing is run when the profile is newer than BIN.
set -e
bin=$(realpath "${1:?usage: pgo-train.sh BIN PROFILE-DIR}"); profile=${2:?usage: pgo-train.sh BIN PROFILE-DIR}
root=$(realpath "$(dirname "$0")/..")
stamp=$profile/trained
[ -f "$stamp" ] && [ "$stamp" -nt "$bin" ] && exit 0
# Counts of an older binary would not match this one's code.
rm -rf "$profile"
mkdir -p "$profile"
echo "Training the interpreter for the profile-guided build"
(cd "$root/tools" && "$bin" pgo-train.r > /dev/null 2>&1 < /dev/null) || true
for script in $(find "$root/tests/lang" -name '*.r' | sort); do
  case "$script" in
    */robust/*|*/eval/stack.r|*/parse/recursion.r) continue ;;
  esac
  envline=$(head -n 1 "$script" | sed -n 's/^; env: //p')
  (cd "$(dirname "$script")" &&
   timeout 60 env V2_SKIP_VIEW=1 $envline "$bin" "$script" > /dev/null 2>&1 < /dev/null) || true
done
touch "$stamp"
