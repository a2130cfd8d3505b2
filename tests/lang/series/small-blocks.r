; Strings and blocks of every small size, made on both sides of collections,
; keep their contents: no block is handed out twice.
made: copy []
repeat i 400 [
    s: head insert/dup copy "" to-char 32 + (i // 90) i
    append/only made reduce [s i copy s]
    if i // 50 = 0 [recycle]
]
bad: 0
repeat i 400 [
    item: pick made i
    unless all [item/2 = i (length? item/1) = i item/1 = item/3 (first item/1) = to-char 32 + (i // 90)] [bad: bad + 1]
]
print ["damaged:" bad]
