; env: SDL_AUDIODRIVER=no-such-driver
; The sound port and WAV data: insert measures a sound (from WAV bytes or a
; sound object), keeps its samples in data and its length in milliseconds in
; state; data that is not understood changes nothing; close clears state.
; The WAV fixtures are built here from binary literals.

do %../../lib/cases.r

; n as count little-endian bytes.
le: func [n count /local b] [
    b: copy #{}
    loop count [append b to-char n // 256  n: to-integer n / 256]
    b
]
bin: func [parts /local b] [b: copy #{} foreach x reduce parts [append b x] b]
zeros: func [n] [head insert/dup copy #{} #{00} n]
chunk: func [id body] [bin [id le length? body 4 body]]
fmt: func [channels rate bits] [
    chunk "fmt " bin [le 1 2 le channels 2 le rate 4 le 0 4 le 0 2 le bits 2]
]
riff: func [chunks /local body] [body: bin chunks bin ["RIFF" le 4 + length? body 4 "WAVE" body]]

s: open sound://player
; Inserts one value and answers [state data] afterwards.
play: func [value] [s/state: 'untouched s/data: none insert s value reduce [s/state s/data]]

print "-- WAV data"
cases [
    [first play riff [fmt 2 100 16 chunk "data" zeros 400]]
    [play riff [chunk "data" #{01020304} fmt 1 4 8]]
    [play riff [chunk "junk" #{AA} #{00} fmt 1 1000 8 chunk "data" #{0102}]]
    [play riff [fmt 1 2 8 "data" le 100 4 #{0506}]]
    [first play riff [fmt 2 10 24 chunk "data" zeros 120]]
    [play riff [fmt 1 100 0 chunk "data" #{0102}]]
    [play riff [fmt 1 100 8 chunk "data" #{}]]
    [play riff [chunk "fmt " #{0100010064000000} chunk "data" #{0102}]]
    [play riff [fmt 1 100 8]]
    [play riff [fmt 0 100 8 chunk "data" #{0102}]]
    [play riff [fmt 1 0 8 chunk "data" #{0102}]]
    [play bin ["RIFX" skip riff [fmt 1 100 8 chunk "data" #{0102}] 4]]
    [play bin ["RIFF" le 20 4 "WAVX" fmt 1 100 8 chunk "data" #{0102}]]
    [play copy/part riff [fmt 1 100 8 chunk "data" #{0102}] 19]
    [play #{}]
]

print "-- sound objects"
cases [
    [first play make object! [rate: 100 channels: 2 bits: 16 data: zeros 400]]
    [first play make object! [rate: 100 data: zeros 400]]
    [play make object! [rate: 100 channels: 2 bits: 0 data: #{0102}]]
    [play make object! [rate: 100 channels: 1 bits: 8 data: "text"]]
    [play make object! [rate: "100" channels: 1 bits: 8 data: #{0102}]]
    [play 42] [play "RIFF"]
]

print "-- the sound port"
cases [
    [same? s insert s #{}] [s/scheme] [s/url] [port? s] [type? s] [query s] [length? s] [copy s]
    [first s] [close s] [s/state]
]
