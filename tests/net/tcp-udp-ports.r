; Tcp and udp ports within one process: a listener on a free port, a client
; and the connection first accepts, reads and writes with their /part,
; /lines and /binary shapes, a peer that closes, the fields and modes, udp
; datagrams, and the errors opening and accepting raise.

do %../lib/cases.r

server: open tcp://:0
port: server/local-port
connect: func [/lines /binary] [
    either lines [open/lines join tcp://127.0.0.1: port] [
        either binary [open/binary join tcp://127.0.0.1: port] [open join tcp://127.0.0.1: port]
    ]
]

print "-- a listener and one connection"
c: connect
s: first server
cases [
    [server/port-id] [port > 1023] [server/local-ip] [server/state/flags] [server/state/func]
    [c/remote-port = port] [s/local-port = port] [s/remote-port = c/local-port] [c/host] [s/remote-ip]
    [c/state/flags] [s/state/func] [query c] [c/scheme]
]

print "-- reads: /part keeps the rest for the next read"
insert c "hello world"
cases [
    [copy/part s 5] [copy s] [c/state/outBuffer] [same? c insert c #"x"] [read-io s b: copy "" 100] [b]
    [write-io c "abcdef" 3] [copy s] [write-io c "abc" 0]
]

print "-- /lines and /binary connections"
cl: connect/lines sl: first server
cb: connect/binary sb: first server
insert sl "a^M^/b^/^M^/c"
insert cl "x"
insert cl "y^/"
insert sb "bin"
cases [[copy cl] [copy sl] [copy cb]]

print "-- options"
cases [
    [set-modes c [no-delay: true keep-alive 'yes]] [get-modes c 'no-delay] [get-modes c [no-delay keep-alive colour]]
    [get-modes server 'broadcast] [get-modes make object! [] 'no-delay]
]

print "-- a peer that closes: none, then none without touching the socket"
close c
cases [[copy s] [copy s] [copy/part s 3] [read-io s b 10] [close s] [copy s] [write-io s "x" 1]]

print "-- timeouts"
c2: connect s2: first server
s2/timeout: 0.1
server/timeout: 0:0:0.1
cases [[copy s2] [copy/part s2 1] [read-io s2 b 4] [first server] [first c2] [wait [s2 0.05]]]

print "-- udp"
u: open udp://:0
uc: open join udp://127.0.0.1: u/local-port
nowhere: open udp://127.0.0.1
cases [
    [u/port-id = u/local-port] [u/local-ip] [uc/port-id = u/local-port] [uc/remote-ip] [uc/local-port]
    [nowhere/port-id] [u/state/flags] [u/state/func] [u/state/with]
    [write-io uc "one" 3] [insert uc "two" copy u] [copy/part u 1] [copy u]
    [insert u "servers send nothing" u/timeout: 0.1 copy/part u 1] [first u]
]
print "-- a datagram larger than a read block arrives whole; read-io leaves its rest pending"
big: head insert/dup copy "" "0123456789" 2000
cases [
    [insert uc big big = copy u] [insert uc big read-io u b: copy "" 5] [b] [length? copy u]
]

print "-- what opening and accepting raise"
closed: open tcp://:0
free: closed/local-port
close closed
cases [
    [open join tcp://127.0.0.1: free] [first closed] [port? open/binary join udp://127.0.0.1: free]
]

print "-- dns"
cases [[read dns://127.0.0.1] [read dns://localhost] [string? read dns://]]
close server
