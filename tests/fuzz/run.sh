#!/bin/sh
# Runs the fuzz targets of the sanitizer build in DIR (configured with clang
# and built here when needed):
#   run.sh replay DIR           every seed and every crash found so far, then
#                               a short, seeded run of each target but the
#                               programs one (the fuzz/replay test of `make test`)
#   run.sh fuzz DIR SECONDS     each target for SECONDS (`make fuzz`); new
#                               inputs go to DIR/new/<target>, crashes to
#                               DIR/artifacts (copy them to crashes/<target>)
# Every run is capped in memory and time per input; the targets run in a
# scratch directory with the unsafe natives withheld (tests/support/sandbox.h).
mode=$1; seconds=${3:-60}
# Absolute: the targets change into a scratch directory as they start.
dir=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$here/../.." -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DROVAZ_SANITIZE=fuzz > /dev/null || exit 1
fi
cmake --build "$dir" --target fuzzers -j "$(nproc)" > "$dir/fuzzers-build.log" 2>&1 ||
  { tail -30 "$dir/fuzzers-build.log"; exit 1; }
# replace_intrin=0: the collector clears reused blocks with memset, over
# bytes an earlier fence poisoned; stores from our code are still checked.
export ASAN_OPTIONS=detect_leaks=0:replace_intrin=0 UBSAN_OPTIONS=print_stacktrace=1
limits="-rss_limit_mb=2048 -timeout=20"
fail=0
for target in "$dir"/fuzz_*; do
  name=$(basename "$target"); short=${name#fuzz_}
  corpus=$here/corpus/$short; crashes=""
  [ -d "$here/crashes/$short" ] && crashes=$here/crashes/$short
  mkdir -p "$dir/artifacts" "$dir/new/$short"
  if [ "$mode" = replay ]; then
    work=$(mktemp -d)
    # Random programs may legitimately run for long (deep recursion is not
    # capped like loops), so that target only replays its inputs here.
    runs=30000
    [ "$short" = programs ] && runs=0
    "$target" $limits -runs=0 "$corpus" $crashes > "$dir/$short.log" 2>&1 &&
      "$target" $limits -seed=1 -runs=$runs -max_total_time=12 -artifact_prefix="$work/" "$work" "$corpus" \
        >> "$dir/$short.log" 2>&1
    status=$?
    rm -rf "$work"
  else
    "$target" $limits -max_total_time="$seconds" -artifact_prefix="$dir/artifacts/$short-" "$dir/new/$short" \
      "$corpus" > "$dir/$short.log" 2>&1
    status=$?
  fi
  echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/$short.log" | tail -1) status $status"
  [ $status -eq 0 ] || { grep -A30 "ERROR\|runtime error" "$dir/$short.log" | head -40; fail=1; }
done
exit $fail
