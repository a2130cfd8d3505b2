; save and load: source text, files, directories, and image and sound data
; (PNG written by save and read back; JPEG, GIF, BMP and WAV bytes built
; here), with the decoder's transparency rule and the size-sniffing fallback.

do %../../lib/cases.r
; An image by its size and the pixels of its first row.
pixels: func [img /local row] [
    row: copy []
    repeat x img/size/x [append row pick img x]
    reduce [img/size row]
]

dir: append append copy %/tmp/rovaz-save-load- checksum form now/precise %/
make-dir dir
base: system/script/path
system/script/path: dir
file: func [name] [append copy dir name]  ; save takes names as written
; save answers its where argument.
saved: func [where value] [where = save where :value]

print "-- load of text and of bytes that are no image"
cases [
    [load "1 2"]
    [load "1"]
    [load ""]
    [load next "x [a]"]
    [load {ROVAZ [title: "t"] 1 2}]
    [load/header "ROVAZ [] 3"]
    [load/all "a b"]
    [load #{31322034}]
    [load next #{3132}]
    [load 5]
    [load 'word]
]

print "-- save molds values; a string goes out raw"
cases [
    [saved file %s.r [1 "two" [3]]]
    [read %s.r]
    [load %s.r]
    [saved file %s.r next [a b c]]
    [read %s.r]
    [saved file %s.r "raw text"]
    [read %s.r]
    [saved file %s.r 1.5]
    [read %s.r]
    [saved to-string file %t.r 'w]
    [read %t.r]
]

print "-- load of files and directories"
write %h.r {ROVAZ [title: "header"] print "not run" 7}
write %one.r "42"
write %nul.r #{3120320033}
make-dir %sub
cases [
    [load %h.r]
    [load %one.r]
    [load %nul.r]
    [load %missing.r]
    [sort load %./]
    [load %sub/]
    [load %sub]
]

print "-- PNG: save writes RGBA with alpha = 255 - transparency, load reads it back"
img: make image! 3x1
img/1: 255.0.0.0
img/2: 10.20.30.128
img/3: 40.50.60.255
cases [
    [saved file %img.PNG img]
    [copy/part read/binary %img.PNG 8]
    [copy/part skip read/binary %img.PNG 12 17]
    [pixels load %img.PNG]
    [pixels load read/binary %img.PNG]
    [(file %img.bin) = save/png file %img.bin img]
    [pixels load %img.bin]
    [saved file %img.txt make image! 1x1]
    [copy/part read %img.txt 11]
]
write/binary %broken.png append copy/part read/binary %img.PNG 33 #{DEADBEEF}
show [pixels load %broken.png]

print "-- JPEG, GIF and BMP bytes"
jpeg: #{
FFD8FFDB0043000801010101010101010101010101010101010101010101010101010101
0101010101010101010101010101010101010101010101010101010101010101010101FF
C0000B080001000101011100FFC40014000100000000000000000000000000000007FFC4
0014100100000000000000000000000000000000FFDA0008010100003F00407FFFD9
}
gif-clear: #{4749463839610100010080000001020300000021F90401000000002C00000000010001000002024401003B}
gif-opaque: #{474946383961010001008000001020300000002C00000000010001000002024401003B}
bmp: #{
424D460000000000000036000000280000000200000002000000010018000000000010000000
130B0000130B00000000000000000000FF000000FF0000000000FF0A141E0000
}
write/binary %g.gif gif-opaque
cases [
    [pixels load jpeg]
    [pixels load %g.gif]
    [pixels load gif-clear]
    [pixels load bmp]
    [(pick load bmp 3) = 0.0.255.0]
]

print "-- an image header but data no decoder reads: an empty image of the header's size"
cases [
    [pixels load #{FFD8FFE00004FFFFFFC0000B080002000301011100}]
    [pixels load #{4749463839610700090000}]
    [pixels load #{424D0000000000000000000000000000000005000000FCFFFFFF00}]
    [pixels load #{89504E470D0A1A0A0000000D4948445200000002000000010806}]
    [image? load #{89504E470D0A1A0A0000000D49484452FFFFFFFF7FFFFFFF0806}]
    [load #{474946}]
]

print "-- WAV data: a sound object"
wav: #{
524946462800000057415645666D74201000000001000100401F0000401F000001000800
646174610400000080FF0080
}
write/binary %s.wav wav
foreach snd reduce [load wav load %s.wav] [
    print [snd/type snd/rate snd/channels snd/bits mold snd/data]
]
; without a data chunk, or with no channels, WAV bytes are no sound
show [object? load #{524946460400000057415645}]
no-channels: #{
524946462800000057415645666D74201000000001000000401F0000401F000001000800
646174610400000080FF0080
}
show [object? load no-channels]

system/script/path: base
foreach f [%s.r %t.r %h.r %one.r %nul.r %sub/ %img.PNG %img.bin %img.txt %broken.png %g.gif %s.wav] [
    delete append copy dir f
]
delete dir
print ["directory removed:" not exists? dir]
