#!/bin/sh
# File throughput: Rovaz reads a 200 MB file whole and writes it back
# (files.r, timed inside the script, so start-up is left out), against cp
# copying the same file.  Each side runs seven times after a sync, and the
# best time of each is printed with their ratio.
bin=${1:-./build/rovaz}
dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/rovaz-bench-files.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
head -c 200M /dev/urandom > "$work/source.bin"
export ROVAZ_BENCH_SOURCE="$work/source.bin" ROVAZ_BENCH_TARGET="$work/target.bin"
best_rovaz=; best_cp=
for i in 1 2 3 4 5 6 7; do
  rm -f "$work/target.bin"; sync
  r=$("$bin" "$dir/files.r" | tail -n 1)
  cmp -s "$work/source.bin" "$work/target.bin" || { echo "files: the copy differs from the source"; exit 1; }
  rm -f "$work/target.bin"; sync
  t0=$(date +%s%N); cp "$work/source.bin" "$work/target.bin"; t1=$(date +%s%N)
  c=$(echo "$t0 $t1" | awk '{printf "%.3f", ($2 - $1) / 1e9}')
  best_rovaz=$(printf '%s\n%s\n' "$best_rovaz" "$r" | sed '/^$/d' | sort -n | head -n 1)
  best_cp=$(printf '%s\n%s\n' "$best_cp" "$c" | sed '/^$/d' | sort -n | head -n 1)
done
printf '%-10s %8s %8s %10s\n' files "$best_rovaz" "$best_cp" \
  "$(echo "$best_rovaz $best_cp" | awk '{ if ($2 > 0) printf "%.2f", $1/$2; else print "-" }')"
