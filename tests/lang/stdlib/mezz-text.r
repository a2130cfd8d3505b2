; Mezzanine text functions: lines, splitting and joining, affixes, padding,
; format / printf, reword, url-encode, dump-obj, what.

do %../../lib/cases.r

print "-- lines and line ends"
cases [
    [split-lines "a^/b^M^/c^Md^/"] [split-lines "one"] [split-lines ""] [split-lines "^/^/x"]
    [deline "a^M^/b^Mc"] [enline "a^/b^M^/c"]
]

print "-- splitting and joining"
x: 2
cases [
    [split-by "a, b,, c" ", "] [split-by "a|b|" #"|"] [split-by "abc" ""] [split-by "" ","]
    [join-with [1 x "three"] ", "] [join-with [] "-"] [join-with ["" ""] "+"] [join-with ['a 'b] #"/"]
]

print "-- affixes and padding"
cases [
    [starts-with? "Hello" "he"] [starts-with?/case "Hello" "he"] [starts-with? [1 2 3] [1 2]]
    [starts-with? "ab" "abc"] [ends-with? "file.TXT" ".txt"] [ends-with?/case "file.TXT" ".txt"]
    [ends-with? [1 2 3] [2 3]] [ends-with? "a" "abc"] [ends-with? "abc" #"c"]
    [pad "ab" 5] [pad/left 42 6] [pad/left/with 7 3 #"0"] [pad/with 'x 3 #"."] [pad "toolong" 3]
]

print "-- format and printf"
cases [
    [format "%d items at %5.2f: %s" [3 2.456 "ok"]]
    [format "|%-6s|%6s|%06.1f|%+d|% d|" ["ab" "cd" -3.14159 5 7]]
    [format "%x %X %c %% %m" [255 255 65 "s"]]
    [format "%.0f %.3f %f %d" [2.5 -0.0001 1 -7.9]]
    [format "%s and %s" "only"]
    [format "no directives" []]
    [format "%q stays" [1]]
    [format "%05d|%-5d|" [-42 42]]
    [format "%s" [[1 2]]]
]
printf "%s=%d" ["n" x * 6]

print "-- reword, url-encode"
cases [
    [reword "Hello $name, $age! $ $unknown $nameless" [name "Bob" age 42 nameless "N"]]
    [reword "x=$x" context [x: 1.5]]
    [reword/escape "a=%a%" [a 1] #"%"]
    [url-encode "a b&c=d/x~y.z"]
]

print "-- dump-obj"
print dump-obj context [a: 1 b: "text" f: func ["Adds one." x] [x + 1] long: "0123456789012345678901234567890123456789012345678901234"]
print dump-obj/match context [alpha: 1 beta: 2] "al"

print "-- what"
what/match "split-"
