; Sound played through SDL's disk driver, which writes what the device plays
; into the file SDL_DISKAUDIOFILE names: the samples of a WAV must reach it
; unchanged; wait on the port comes back after the sound. A second sound
; replaces the first (its device is closed and the file starts again).

do %../lib/cases.r
out: to-file get-env "SDL_DISKAUDIOFILE"

; A PCM WAV: 8000 frames a second; header fields little-endian.
le: func [n count /local b] [b: copy #{} loop count [append b to-char n // 256 n: to-integer n / 256] b]
wav: func [channels bits samples /local block b] [
    block: channels * bits / 8
    b: copy #{}
    foreach part reduce [
        "RIFF" le 36 + length? samples 4 "WAVE" "fmt " le 16 4 le 1 2 le channels 2 le 8000 4
        le 8000 * block 4 le block 2 le bits 2 "data" le length? samples 4 samples
    ] [append b part]
    b
]
pattern: func [n step /local b] [b: copy #{} repeat i n [append b to-char i * step // 251 + 1] b]

; The disk file holds silence until a sound starts.  Waits (at most 20 s)
; until it holds more than a few device buffers, then
; answers whether the bytes after the leading silence are the samples.
played?: func [samples silence /local data] [
    loop 400 [if all [exists? out (size? out) > 8192] [break] wait 0.05]
    data: read/binary out
    while [all [not tail? data silence = to-integer data/1]] [data: next data]
    equal? samples copy/part data length? samples
]

first-samples: pattern 1600 1
second-samples: pattern 1600 7
port: open sound://
cases [
    [s: load wav 1 8 first-samples reduce [s/rate s/channels s/bits equal? s/data first-samples]]
    [insert port s port/state]
    [wait port port/state]
    [played? first-samples 128]
    [insert port wav 2 16 second-samples port/state]
    [played? second-samples 0]
    [close port port/state]
]
