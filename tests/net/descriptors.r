; Sockets are released on every path: 10 000 opens that succeed or fail
; (refused connections, accepts and reads that time out, peers that close,
; udp ports) leave the count of open descriptors where it was.

count-descriptors: does [length? read %/proc/self/fd/]
server: open tcp://:0
server/timeout: 0.001
gone: open tcp://:0
free: gone/local-port
close gone
address: join tcp://127.0.0.1: server/local-port
before: count-descriptors
loop 2500 [
    c: open address
    s: first server
    insert c "x" copy s
    close c
    copy s copy s
    close s
    attempt [open join tcp://127.0.0.1: free]
    first server
    close open udp://:0
    close open join udp://127.0.0.1: free
]
print ["descriptors left open:" count-descriptors - before]
