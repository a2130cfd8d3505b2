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
# An uncaught error in --do code or a script ends the process with status 1.
check do-error "$banner
** Script error: divide-by-zero  
** Where: --do:1
status 1" "$("$bin" --do '1 / 0' 2>&1; echo "status $?")"

# -q and --quiet drop the banner, so the script's output is clean.
printf 'print "in script"\n1 / 0\nprint "not reached"\n' > "$tmp/demo.r"
check script-error "in script
** Script error: divide-by-zero  
** Where: $tmp/demo.r:2
status 1" "$("$bin" -q "$tmp/demo.r" 2>&1; echo "status $?")"
check quiet-do "3" "$("$bin" --quiet --do 'print 1 + 2')"

# The report names the line of the failing expression (inside a block of
# the innermost function) and the functions the error left, innermost
# first; a recursion shows once with its depth.
printf '%s\n' 'inner: func [x] [' '    either x > 1 [' '        x / 0' '    ] [none]' ']' \
  'middle: func [x] [inner x]' 'outer: func [] [' '    middle 5' ']' 'outer' > "$tmp/deep.r"
check three-deep "** Script error: divide-by-zero  
** Where: $tmp/deep.r:3
** Stack: inner <- middle <- outer
status 1" "$("$bin" -q "$tmp/deep.r" 2>&1; echo "status $?")"
# A function whose text has no name (loaded from a string, as the embedded
# scripts are) is placed at the script's expression that called it.
printf '%s\n' 'helper: do "func [x] [x / 0]"' 'print "before"' 'helper 2' > "$tmp/unnamed.r"
check unnamed-source "before
** Script error: divide-by-zero  
** Where: $tmp/unnamed.r:3
** Stack: helper" "$("$bin" -q "$tmp/unnamed.r" 2>&1)"
check recursion "** Script error: past-end  
** Where: --do:2
** Stack: dig (4 times) <- top" "$("$bin" -q --do 'top: func [] [dig 3]
dig: func [n] [either n > 0 [dig n - 1] [first []]] try [top] top' 2>&1)"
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

# input and ask read lines of standard input (a last line without its line
# feed too), then none; at the console they read the lines after their own.
check input-ask '"alpha"
Name? "beta two"
"last"
none' "$(printf 'alpha\nbeta two\nlast' | "$bin" -q --do 'probe input probe ask "Name? " probe input probe input')"
check console-input "$banner
>> == \"hello there\"
>> hello there
>> " "$(printf 'x: input\nhello there\nprint x\n' | "$bin" 2>&1)"

# The console: results, none/unset print nothing, errors go on, return at top level.
check console "$banner
>> == 2
>> x
>> >> >> ** Script error: divide-by-zero  
** Where: console:5
>> >> == func [][1 / 0]
>> ** Script error: divide-by-zero  
** Where: console:7
** Stack: f
>> == 6
>> == 6
>> " "$(printf '1 + 1\nprint "x"\n; only a comment\n\n1 / 0\nreturn 1 1 + 1\nf: func [] [1 / 0]\nf\nx: 6\nx\n' | "$bin" 2>&1)"

exit $fail
