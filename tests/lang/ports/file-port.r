; File ports: open modes, preloaded, positional and direct reads, writes at
; the port's position, /lines, read-io and write-io, length?, close, the
; fields and state flags a file port carries, and what open refuses.

; Every case prints its code and its molded result, or an error by its id.
; Codes refer to the temporary files through words, so the output does not
; depend on their (random) names.
do %../../lib/cases.r

base: append copy %/tmp/rovaz-ports- random 1000000000
f: append copy base %-data.txt
g: append copy base %-new.txt
text: "abc^/def^M^/^/gh"
; Whole content of a file, read through a port of its own.
contents: func [file /local p r] [p: open/read file r: copy p close p r]
; A fresh fixture file holding text.
fixture: func [] [p: open/new f insert p text close p]
fixture

print "-- a missing file is created, and reads as empty"
cases [
    [exists? g] [p: open g exists? g] [p/size] [copy p] [length? p] [close p]
]

print "-- /read preloads: every read answers the whole content"
p: open/read f
cases [[copy p] [copy/part p 3] [copy/part p -1] [copy p] [length? p] [first p/state/misc]]
close p
p: open/read/binary f
cases [[copy p] [copy/part p 2]]
close p
p: open/read/lines f
cases [[copy p]]
close p

print "-- /seek walks the preloaded bytes, always as binary"
p: open/read/seek f
cases [[copy/part p 3] [copy/part p 3] [copy p] [copy/part p 100] [copy/part p 1] [length? p]]
close p

print "-- /direct reads the stream from the position"
p: open/direct f
cases [[copy/part p 4] [copy/part p 0] [copy p] [length? p]]
close p
p: open/direct/lines f
cases [[copy p]]
close p

print "-- without /read, /seek or /direct nothing is read"
p: open f
cases [[copy p] [length? p]]
close p

print "-- writes go to the position: a plain port overwrites from the start"
p: open f
cases [
    [same? p insert p "XY"] [p/size] [insert p #"!" p/size] [insert p 42 p/size] [insert p [a "b"] p/size]
    [insert p next #{0041} p/size]
]
close p
cases [[contents f] [p/size]]
fixture
p: open/read f
insert p "ignored"
close p
cases [[contents f]]
p: open/write/lines g
insert p "x" insert p "y^/" insert p ""
close p
cases [[contents g] [p: open/new f p/size] [close p] [contents f]]
fixture

print "-- read-io and write-io"
p: open f
b: copy ""
cases [
    [read-io p b 4] [b] [read-io p b 100] [b] [read-io p b 5] [read-io p b 1.5]
    [read-io p 'word 3] [read-io p b 0]
]
close p
p: open/new g
cases [
    [write-io p "hello" 3] [write-io p #{2021} 10] [write-io p "x" 0] [write-io p "x" 2.0]
    [p/size]
]
close p
cases [[contents g] [p: open/binary g b: copy #{FF} read-io p b 3] [b]]
close p

print "-- a closed port reads none and writes nothing"
p: open/direct f
close p
cases [
    [copy p] [same? p insert p "zz"] [contents f] [read-io p copy "" 3] [write-io p "zz" 2]
    [length? p] [p/state/flags] [p/size] [close p]
]

print "-- fields and state flags"
p: open/read f
cases [
    [p/scheme] [p/status] [p/size] [p/date] [p/target = f] [p/path] [p/rts-cts]
    [p/__port] [p/__kind] [integer? p/__sys] [type? p] [port? p] [query p]
    [p/state/misc/3 = to-string f] [p/state/num] [p/state/tail] [p/state/inBuffer]
    [p/state/with] [p/state/func]
]
close p
foreach code [
    [open f] [open/read f] [open/write f] [open/read/write f] [open/new f] [open/seek f]
    [open/read/direct f] [open/write/new/seek f]
] [
    p: do code
    print [mold code p/state/flags p/state/misc/2 p/state/num]
    close p
    fixture
]

print "-- names: relative to system/script/path, file URLs, block and object specs"
system/script/path: %/tmp/
rel: second split-path f
cases [
    [p: open rel p/path] [p/target = rel] [p/size] [close p]
    [p: open append copy %./../tmp/ rel p/target = append copy %../tmp/ rel] [p/path]
    [p/state/misc/3 = to-string f] [close p]
    [p: open append copy %./ rel p/target = rel] [close p]
    [p: open append copy file:// f p/target = f] [close p]
    [p: open [scheme: 'file path: %/tmp/ target: rel] p/target = f] [close p]
    [p: open [target: rel] p/target = rel] [close p]
    [p: open make object! [scheme: 'file target: f] p/target = f] [close p]
    [p: open p p/target = f]
]

print "-- open refuses directories and unreachable names"
cases [[open %/tmp/] [open %/tmp] [open %/nonexistent-dir/x.txt] [open/read %/nonexistent-dir/x.txt]]

delete f
delete g
cases [[exists? f] [exists? g]]
