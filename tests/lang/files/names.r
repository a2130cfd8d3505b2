; The file-name natives: pure text work, no file system (clean-path of a
; relative name reads the working directory only).

do %../../lib/cases.r

print "-- to-local-file and to-rovaz-file keep the / separator"
cases [
    [to-local-file %/tmp/a/b.txt]
    [to-local-file next %/tmp]
    [to-local-file "rel/x"]
    [to-rovaz-file "/tmp/a/b.txt"]
    [to-rovaz-file "dir\sub\x.r"]
    [to-rovaz-file %a/b]
    [to-local-file 42]
    [to-rovaz-file http://x.org/a]
]

print "-- clean-path: . and empty segments dropped, .. climbs, never above the root"
cases [
    [clean-path %/c/a/../b/./c]
    [clean-path %/a/../..]
    [clean-path %//x///y/]
    [clean-path "/a/b/../c"]
    [clean-path %/]
    [(clean-path %x/../y/.) = append clean-path %./ %/y]
    [clean-path 1.2.3]
]

print "-- split-path: up to the last slash, and the rest"
cases [
    [split-path %a/b/c.txt]
    [split-path %c.txt]
    [split-path %a/b/]
    [split-path "/x"]
    [split-path next %a/b]
    [split-path 5]
]

print "-- dirize keeps url! and string!, turns the rest into file!"
cases [
    [dirize to-file ""]
    [dirize %a]
    [dirize %a/]
    [dirize "s"]
    [dirize http://x.org]
    [dirize next %ab]
    [dirize <tag>]
    [dirize none]
]

print "-- suffix? looks back from the end to the first dot or slash"
cases [
    [suffix? %a/b.c/d]
    [suffix? %x.tar.gz]
    [suffix? %name]
    [suffix? %dot.]
    [suffix? "a.r"]
    [suffix? http://x.org/p.html]
    [suffix? next %.r]
    [suffix? 'word]
]
