; env: V2_SPEC_DEBUG=1
; The port model: what open makes of each kind of spec, how URL, block and
; object specs are parsed (with V2_SPEC_DEBUG every parsed spec is printed
; on standard error), the console port with an empty standard input, the
; natives every port answers (query, get-modes, set-modes, first, port?,
; type?) and how ports mold and form.

do %../../lib/cases.r
; A port by its scheme, any other object by its words.
describe: func [v] [
    either port? :v [reduce ['port v/scheme]] [either object? :v [words-of v] [:v]]
]

print "-- open: anything but a native kind gives an inert object"
cases [
    [describe open "x.txt"] [describe open 42] [describe open none] [describe open http://h/x]
    [describe open sound://beep] [describe open [scheme: 'console]] [describe open console://]
    [describe open make object! [scheme: 'console]]
]

print "-- URL specs"
cases [
    [describe open http://u:p@h.com:81/a/b] [describe open ftp://h] [describe open http://user@host/]
    [describe open abc://x@@y:12x/p] [describe open http://h:0/x] [describe open pop://a:b:c@h:110]
]

print "-- block specs: set-words take evaluated values of the types they accept"
cases [
    [describe open [scheme: 'http host: "h" port-id: 8080 user: "u" pass: %p path: %/a/ target: %b]]
    [describe open [scheme: 'http host: 'wordhost port-id: 1 + 1]]
    [describe open [scheme: 'http host: 42 port-id: "x" user: 5 path: 'p]]
    [describe open [SCHEME: 'http HOST: <tag> Port-Id: 3]]
    [describe open [target: %x scheme: 'ftp]] [describe open [junk 1 2 scheme: 'http]]
    [describe open next [scheme: 'console scheme: 'http]]
]

print "-- object specs: the target stands for the path"
cases [
    [describe open make object! [scheme: 'http host: "h" port-id: 21 target: %t path: %ignored]]
    [describe open make object! [scheme: "http" host: 'h port-id: 0 user: "u" pass: "p"]]
]

print "-- the console port"
p: open [scheme: 'console]
b: copy ""
cases [
    [copy p] [copy/part p 3] [read-io p b 10] [b] [same? p insert p "to stdout^/"]
    [write-io p "abcdef^/" 3] [length? p] [p/scheme] [p/__kind] [p/state/flags] [p/state/func]
    [p/state/with] [p/state/num] [p/rts-cts]
]

print "-- natives on ports"
cases [
    [query p] [query 1] [first p] [get-modes p 'no-delay] [get-modes p [no-delay keep-alive bogus broadcast]]
    [get-modes p 5] [get-modes 1 'no-delay] [set-modes p [no-delay: true]] [type? p] [port? p]
    [port? make object! [__port: true]] [type? make object! [__port: true]]
    [port? make object! [__port: 1]] [port? 1]
]

print "-- mold and form"
m: mold p
cases [
    [copy/part m 40] [length? parse/all m "^/"] [copy/part form p 30]
    [p/user-data: p not none? find mold p "user-data: make object! [...]"]
]

print "-- close"
cases [[close p] [copy p] [read-io p b 1] [write-io p "x" 1] [p/state/flags] [close p] [close 1]]
