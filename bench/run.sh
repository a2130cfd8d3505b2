#!/bin/sh
# Runs each benchmark in Rovaz, Python 3 and Lua 5.4 (same algorithm and
# output) and prints the times and the Rovaz/Python and Rovaz/Lua ratios.
# Memory benchmarks report the peak resident size.
bin=${1:-./build/rovaz}
dir=$(dirname "$0")
# The system's Python, not a version-manager shim whose start-up alone costs
# more than some of the workloads.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
# Best of three wall-clock runs, in seconds.
seconds() {
  best=""
  for _ in 1 2 3; do
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) t3 = t; else t3 = $3; printf "%.3f", t3}')
  done
  echo "$best"
}
printf '%-10s %8s %8s %8s %10s %10s\n' bench rovaz python3 lua5.4 rovaz/py rovaz/lua
for b in fib loop sort unique csv; do
  r=$(seconds "$bin" "$dir/$b.r")
  p=$(seconds "$py" "$dir/$b.py")
  l=$(seconds lua5.4 "$dir/$b.lua")
  printf '%-10s %8s %8s %8s %10s %10s\n' "$b" "$r" "$p" "$l" \
    "$(echo "$r $p" | awk '{printf "%.2f", $1/$2}')" "$(echo "$r $l" | awk '{printf "%.2f", $1/$2}')"
done
# A tcp echo server on wait: 500 concurrent clients, 20 000 round trips,
# against the same server written with Python's selectors.
$py "$dir/echo_bench.py" "$bin" "$py"
for b in garbage; do
  out=$(/usr/bin/time -f '%e %M' "$bin" "$dir/$b.r" 2>&1 >/dev/null | tail -n 1)
  echo "$b: $(echo $out | awk '{printf "%s s, peak %.1f MB resident", $1, $2/1024}')"
done
# Timed against cp instead of Python and Lua: reading and writing a 200 MB
# file (best of seven runs each, start-up left out).
printf '%-10s %8s %8s %10s\n' timed rovaz cp rovaz/cp
sh "$dir/files.sh" "$bin"
# Against the curl command: reading a 100 MB body over HTTP.
printf '%-10s %8s %8s %10s\n' timed rovaz curl rovaz/curl
sh "$dir/http.sh" "$bin"
# Timed only (no peer programs): graphics rendering.
for b in draw; do
  echo "$b: $(seconds "$bin" "$dir/$b.r") s"
done
