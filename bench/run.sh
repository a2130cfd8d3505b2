#!/bin/sh
# Runs each benchmark in Rovaz, Python 3 and Lua 5.4 (same algorithm and
# output) and prints, per language, the median of RUNS runs (5 by default)
# and the largest peak resident size, then the Rovaz/Python and Rovaz/Lua
# ratios and their geometric means over the eleven kinds of work (unique,
# the twelfth, is left out of the means).  CLOCK=cpu times user+system CPU seconds
# instead of wall-clock seconds (steadier on a shared machine).
bin=${1:-./build/rovaz}
dir=$(dirname "$0")
runs=${RUNS:-5}
clock=${CLOCK:-wall}
# The system's Python, not a version-manager shim whose start-up alone costs
# more than some of the workloads.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
# "seconds peak-KB" of one run.
one_run() {
  /usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -n 1 |
    awk -v clock="$clock" '{ t = clock == "cpu" ? $2 + $3 : $1; print t, $4 }'
}
# "median-seconds peak-MB" over the runs.
measure() {
  i=0
  while [ $i -lt "$runs" ]; do one_run "$@"; i=$((i + 1)); done |
    sort -n | awk '{ t[NR] = $1; if ($2 > m) m = $2 }
      END { n = NR; med = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2; printf "%.3f %.1f", med, m / 1024 }'
}
echo "median of $runs runs, $clock seconds; peak resident MB"
printf '%-8s %7s %7s %7s %7s %7s %7s %8s %8s\n' bench rovaz python lua5.4 r-MB py-MB lua-MB rovaz/py rovaz/lua
for b in fib loop pick build sort words csv fields calls mandel garbage unique; do
  r=$(measure "$bin" "$dir/$b.r")
  p=$(measure "$py" "$dir/$b.py")
  l=$(measure lua5.4 "$dir/$b.lua")
  echo "$b $r $p $l"
done | awk '{ rp = $2 / $4; rl = $2 / $6; if ($1 != "unique") { lp += log(rp); ll += log(rl); n++ }
  printf "%-8s %7.3f %7.3f %7.3f %7.1f %7.1f %7.1f %8.2f %8.2f\n", $1, $2, $4, $6, $3, $5, $7, rp, rl }
  END { printf "%-8s %55s %8.2f %8.2f\n", "geomean11", "", exp(lp / n), exp(ll / n) }'
# A tcp echo server on wait: 500 concurrent clients, 20 000 round trips,
# against the same server written with Python's selectors.
$py "$dir/echo_bench.py" "$bin" "$py"
# Timed against cp instead of Python and Lua: reading and writing a 200 MB
# file (best of seven runs each, start-up left out).
printf '%-10s %8s %8s %10s\n' timed rovaz cp rovaz/cp
sh "$dir/files.sh" "$bin"
# Against the curl command: reading a 100 MB body over HTTP.
printf '%-10s %8s %8s %10s\n' timed rovaz curl rovaz/curl
sh "$dir/http.sh" "$bin"
# Timed only (no peer programs): graphics rendering.
for b in draw; do
  echo "$b: $(measure "$bin" "$dir/$b.r" | cut -d' ' -f1) s"
done
# Vezo: repaint of 200 faces, typing into a field, an idle window (own Xvfb).
command -v Xvfb >/dev/null && $py "$dir/gui_bench.py" "$bin"
# Native-library calls: 1 000 000 calls of a C function of two integers
# against the same loop calling the native add (target: under 3x).
fixture=$(dirname "$bin")/libplatform_fixture.so
if [ -f "$fixture" ]; then
  n=$(measure env FIXTURE_LIBRARY="$fixture" "$bin" "$dir/ffi.r" native | cut -d' ' -f1)
  r=$(measure env FIXTURE_LIBRARY="$fixture" "$bin" "$dir/ffi.r" routine | cut -d' ' -f1)
  echo "ffi: routine $r s, native $n s, routine/native $(echo "$r $n" | awk '{printf "%.2f", $1/$2}')"
fi
