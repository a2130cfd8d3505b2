; read and write on real files in a fresh directory under /tmp: texts and
; binaries byte for byte, lines, parts, appending, directories, failures.

; Each case prints its code and its result molded, or the id of its error.
do %../../lib/cases.r

dir: append append copy %/tmp/rovaz-read-write- checksum form now/precise %/
make-dir dir
base: system/script/path
system/script/path: dir

print "-- a text and a binary, written and read back"
cases [
    [write %a.txt "one^/two"]
    [read %a.txt]
    [read/binary %a.txt]
    [write %b.bin #{00FF0D0A}]
    [read/binary %b.bin]
    [length? read %b.bin]
    [write %b.bin next #{000102}]
    [read/binary %b.bin]
    [write/part %c.txt "abcdef" 2]
    [read %c.txt]
    [write/part %c.txt "abc" 10]
    [read %c.txt]
    [write/part %c.txt "abc" -1]
    [read %c.txt]
]

print "-- values that are not text are molded; /lines forms each value"
cases [
    [write %m.txt [1 "two" %three]]
    [read %m.txt]
    [write/lines %m.txt [1 "two" %three]]
    [read %m.txt]
    [write/lines %m.txt next ["a" "b"]]
    [read %m.txt]
    [write/lines %m.txt 42]
    [read %m.txt]
    [write/append %m.txt "more"]
    [write/append %m.txt #{21}]
    [read %m.txt]
]

print "-- read/lines: LF ends a line, a CR before it is dropped"
cases [
    [write %l.txt "a^M^/b" read/lines %l.txt]
    [write %l.txt "^/" read/lines %l.txt]
    [write %l.txt "" read/lines %l.txt]
    [write %l.txt #{610A0D0A0A620D} read/lines %l.txt]
    [write %l.txt "x^/" read/lines %l.txt]
]

print "-- read/part counts bytes; a negative count reads everything"
cases [
    [read/part %a.txt 0]
    [read/part %a.txt 3]
    [read/part %a.txt 100]
    [read/part %a.txt -5]
    [read/binary/part %a.txt 2]
    [read/part %a.txt 2.9]
]

print "-- relative names resolve against system/script/path"
cases [
    [exists? %a.txt]
    [exists? append copy dir %a.txt]
    [size? %a.txt]
    [size? %nothing-here]
    [dir? %a.txt]
    [dir? %.]
    [dir? %nothing-here]
    [exists? "a.txt"]
]

print "-- directories: listed with a trailing slash, an error without"
make-dir/deep %sub/deeper/deepest
cases [
    [sort read %./]
    [sort read %.]
    [sort read %sub/]
    [read %sub/deeper/deepest/]
    [read %sub]
    [dir? %sub/deeper]
    [exists? %sub/deeper/deepest]
]
system/script/path: append copy dir %sub/
show [sort read %..]
system/script/path: dir
e: disarm try [read %sub]
print ["the error names the full path:" e/arg1 = append to-string dir %sub]

print "-- rename and delete answer their argument; failures are ignored"
cases [
    [rename %c.txt %d.txt]
    [exists? %c.txt]
    [read %d.txt]
    [rename %c.txt %e.txt]
    [rename "d.txt" %e.txt]
    [exists? %d.txt]
    [delete %d.txt]
    [exists? %d.txt]
    [delete %d.txt]
    [delete "a.txt"]
    [exists? %a.txt]
    [make-dir %a.txt]
    [make-dir 42]
]

print "-- ports and port specs go to the port layer"
cases [
    [write [target: %spec.txt] "via a spec"]
    [read [target: %spec.txt]]
    [read/lines [scheme: 'file target: %spec.txt]]
    [read/binary/part port: open/read/seek %spec.txt 3]
    [read/part port 4]
    [close port]
    [port? write port: open %spec.txt "VIA"]
    [close port]
    [read %spec.txt]
]

print "-- failures answer none"
cases [
    [read %missing.txt]
    [write %no-such-dir/x.txt "x"]
    [write %/dev/full "no room"]
    [write/binary %/dev/full #{00}]
    [read/binary/part %/dev/full 3]
    [read %/dev/full]
    [exists? "a^@b"]
    [write "x^@y" "z"]
]

system/script/path: base
foreach f [%a.txt %b.bin %m.txt %l.txt %spec.txt %sub/deeper/deepest/ %sub/deeper/ %sub/] [delete append copy dir f]
delete dir
print ["directory removed:" not exists? dir]
