; wait on durations, ports and blocks of both: what it answers, in which
; order ready ports come, the awake calls, and waits on more ports than a
; readiness set of 64 would hold.

do %../lib/cases.r

server: open tcp://:0
pair: func [/local c] [c: open join tcp://127.0.0.1: server/local-port reduce [c first server]]

print "-- durations and values that are not waited on"
cases [[wait 0] [wait 0.0] [wait -1] [wait none] [wait 0:0:0.02] [wait 0.02] [wait []] [wait [none]] [wait "x"]]

print "-- ports"
set [c1 s1] pair
set [c2 s2] pair
f: open %wait.r
cases [
    [wait [s1 0]] [wait [s1 0:0:0.0005]] [wait [s1 s2 0.05]]
    [same? f wait [s1 f]] [equal? reduce [f] wait/all [s1 s2 f 1]]
]
insert c2 "two"
insert c1 "one"
cases [
    [same? s1 wait s1] [same? s1 wait [s1 s2]] [same? s2 wait [s2 s1 5]]
    [equal? reduce [s2 s1] wait/all [s2 s1]] [equal? reduce [s1 s1] wait/all [s1 s1]]
]

print "-- awake runs for every ready port before wait answers"
seen: copy []
s1/awake: func [p] [append seen "s1" copy p]
s2/awake: func [p] [append seen "s2" copy p]
cases [[same? s1 wait [s1 s2]] [seen]]
insert c1 "again"
s1/awake: func [p] [1 / 0]
cases [[wait s1] [copy s1]]

print "-- more than 64 ports: every ready one is served"
ports: copy []
loop 80 [set [c s] pair insert c "x" append ports s]
ready: wait/all ports
cases [[length? ready] [same? last ports last ready]]
close server
