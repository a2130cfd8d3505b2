ROVAZ [
    title: "ROVAZ Internet Protocols"
    purpose: "The Internet schemes written in the language, kept under system/schemes."
]

; The port layer reads its settings from these scheme objects (the default
; host, the user, password and port of ESMTP, and the password an anonymous
; FTP login sends, which scripts may change); the schemes themselves are
; added here as they are written.
system/schemes: make system/schemes [
    http: make object! [name: 'http port-id: 80 user-agent: "ROVAZ2-clone/1.0"]
    ftp: make object! [name: 'ftp port-id: 21 user: none pass: "guestuser@" passive: true]
    pop: make object! [name: 'pop port-id: 110 host: none user: none pass: none]
    imap: make object! [name: 'imap port-id: 143 host: none user: none pass: none]
    smtp: make object! [name: 'smtp port-id: 25 host: none]
    dns: make object! [name: 'dns port-id: 53]
    tcp: make object! [name: 'tcp]
    udp: make object! [name: 'udp]
    file: make object! [name: 'file]
    console: make object! [name: 'console]
]
