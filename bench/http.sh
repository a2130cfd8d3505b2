#!/bin/sh
# HTTP throughput: Rovaz reads a 100 MB body whole (http.r) against the curl
# command fetching the same URL, both from a local Python http.server.  Each
# side runs five times; the best wall-clock time of each and their ratio, the
# best CPU time (user + system, steadier on a busy machine) of each, and
# Rovaz's peak resident size against the body size are printed.
bin=${1:-./build/rovaz}
dir=$(cd "$(dirname "$0")" && pwd)
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
work=$(mktemp -d /tmp/rovaz-bench-http.XXXXXX) || exit 1
head -c 100M /dev/urandom | base64 -w 76 | head -c 100M > "$work/body.txt"
port=$($py -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && exec $py -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT INT TERM
url="http://127.0.0.1:$port/body.txt"
until curl -s -o /dev/null "$url"; do sleep 0.2; done
size=$(wc -c < "$work/body.txt")
best() { sort -n | head -n 1; }
r_times=; c_times=; r_cpu=; c_cpu=; peak=0
for i in 1 2 3 4 5; do
  out=$(/usr/bin/time -f '%e %U %S %M' "$bin" "$dir/http.r" "$url" 2>&1 >"$work/out" | tail -n 1)
  [ "$(tail -n 1 "$work/out")" = "$size" ] || { echo "http: rovaz read $(tail -n 1 "$work/out") bytes, not $size"; exit 1; }
  r_times="$r_times $(echo $out | cut -d' ' -f1)"
  r_cpu="$r_cpu $(echo $out | awk '{print $2 + $3}')"
  peak=$(echo "$out $peak" | awk '{print ($4 > $5) ? $4 : $5}')
  out=$(/usr/bin/time -f '%e %U %S' curl -s -o /dev/null "$url" 2>&1 | tail -n 1)
  c_times="$c_times $(echo $out | cut -d' ' -f1)"
  c_cpu="$c_cpu $(echo $out | awk '{print $2 + $3}')"
done
ratio() { echo "$1 $2" | awk '{ if ($2 > 0) printf "%.2f", $1/$2; else print "-" }'; }
r=$(echo $r_times | tr ' ' '\n' | best); c=$(echo $c_times | tr ' ' '\n' | best)
printf '%-10s %8s %8s %10s\n' http "$r" "$c" "$(ratio "$r" "$c")"
r=$(echo $r_cpu | tr ' ' '\n' | best); c=$(echo $c_cpu | tr ' ' '\n' | best)
printf '%-10s %8s %8s %10s\n' http-cpu "$r" "$c" "$(ratio "$r" "$c")"
echo "http: peak $(echo "$peak $size" | awk '{printf "%.1f MB resident, %.2fx the body", $1/1024, $1*1024/$2}')"
