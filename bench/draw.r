ROVAZ [title: "Draw benchmark"]
; 2 000 anti-aliased lines and 500 filled circles on an 800x600 image, then
; a blur of a 1000x1000 image (through a face, the way effects are reached).
; The command blocks are built first, so the time is mostly rendering.
strokes: make block! 8000
repeat i 2000 [
    append strokes reduce [
        'line-width i // 3 + 1
        'line 1x0 * (i * 37 // 800) + (0x1 * (i * 53 // 600)) 1x0 * (i * 91 // 800) + (0x1 * (i * 17 // 600))
    ]
]
discs: make block! 4000
repeat i 500 [
    append discs reduce ['circle 1x0 * (i * 71 // 800) + (0x1 * (i * 29 // 600)) i // 36 + 5]
]
canvas: make image! 800x600
draw canvas head insert strokes [pen 255.255.255]
draw canvas head insert discs [pen 0.0.0 fill-pen 0.128.255]
blurred: to image! make face [size: 1000x1000 image: make image! [1000x1000 90.180.40] effect: [blur]]
print [pick canvas 1 pick blurred 1]
