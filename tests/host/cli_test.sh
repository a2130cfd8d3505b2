#!/bin/sh
# Command line and console behaviour: options, exit statuses, the console's
# prompts, results and error reports.  Usage: cli_test.sh path/to/rovaz
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
banner="ROVAZ/Vezo 2.7.8.3.1 -- a Rovaz 2 interpreter"
check() {  # name expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1"; echo "--- expected"; printf '%s\n' "$2"; echo "--- actual"; printf '%s\n' "$3"; fail=1
  fi
}
export V2_SKIP_VIEW=1

check version "$banner
ROVAZ/Vezo 2.7.8.3.1 (rovo32-2026-11-28)" "$("$bin" --version)"
check help "$banner
Usage: ruvud-odez [options] [script]
  -s file   run script
  -q        quiet
  --do code run code" "$("$bin" -h)"
check do "$banner
3" "$("$bin" --do 'print 1 + 2')"
check do-error "$banner
** Script error: divide-by-zero  " "$("$bin" --do '1 / 0' 2>&1)"

printf 'print "in script"\n1 / 0\nprint "not reached"\n' > "$tmp/demo.r"
check script-error "$banner
in script
** Script error: divide-by-zero  
status 0" "$("$bin" -q "$tmp/demo.r" 2>&1; echo "status $?")"
check dash-s "$banner
in script" "$("$bin" -s "$tmp/demo.r" 2>/dev/null)"
check dash-s-last "$banner
status 0" "$("$bin" -s; echo "status $?")"
check missing-script "$banner
** Script error: cannot-open $tmp/none.r 
status 1" "$("$bin" "$tmp/none.r" 2>&1; echo "status $?")"

printf 'print system/script/path = %%%s/\nprobe system/script/args\n' "$tmp" > "$tmp/where.r"
check script-path-and-args "$banner
true
[\"one\" \"two words\"]" "$(cd "$tmp" && "$bin" where.r one "two words" 2>&1)"

# The console: results, none/unset print nothing, errors go on, return at top level.
check console "$banner
>> == 2
>> x
>> >> >> ** Script error: divide-by-zero  
>> >> == func [][1 / 0]
>> ** Script error: divide-by-zero  
>> == 6
>> == 6
>> " "$(printf '1 + 1\nprint "x"\n; only a comment\n\n1 / 0\nreturn 1 1 + 1\nf: func [] [1 / 0]\nf\nx: 6\nx\n' | "$bin" 2>&1)"

exit $fail
