ROVAZ [title: "Echo server"]
; Sends back whatever its clients send, to any number of clients at once.
; The port is the first argument (8000 when none is given).
port: any [attempt [to-integer first system/script/args] 8000]
server: open/binary join tcp://: port
clients: reduce [server]
forever [
    foreach ready wait/all clients [
        either same? ready server [
            append clients first server
        ][
            either data: copy ready [insert ready data] [
                close ready
                remove find clients ready
            ]
        ]
    ]
]
