ROVAZ [title: "draw: aliased shapes, fills and text"]
do %../../lib/pixels.r
; box: filled rows under the half-open rule, then the outline in the pen
show draw 7x6 [fill-pen 0.0.255 line-width 0 box 1x1 5x4]
show draw 7x6 [fill-pen 0.0.255 pen 255.0.0 box 5x4 1x1 box]
show draw 7x4 [pen 0.255.0 box 2x1]
; fill-pen none fills in black; color and flood obey the clip rectangle
show draw 6x4 [color 255.0.0 fill-pen none anti-alias off circle 2x1 1]
show draw 6x4 [clip 1x1 2x1 color 0.0.255 fill-pen 255.255.255 flood]
show draw 6x4 [pen 255.0.0 clip 3x2 flood]
; aliased lines and circles: width 3 is three pixels wide with square ends
show draw 8x7 [anti-alias off line 0x0 5x5 line-width 3 pen 0.255.0 line 1x5 6x5]
show draw 9x7 [anti-alias off fill-pen 0.0.255 circle 4x3 3x2 pen 0.255.0 circle 1x1 0]
; triangle needs three pairs; polygon at least three
show draw 6x5 [anti-alias off triangle 0x0 5x0 line 0x2 5x2 polygon 0x4 5x4 line 0x4 5x4]
; text: alignment words skipped, top-left by default, fill colour once set
show draw 13x9 [text center middle "Hi" [ignored]]
show draw 14x9 [fill-pen 255.0.0 text 1x0 "T" fill-pen 0.0.255 font 1 text 7x1 "T"]
print pick draw 40x20 [font [name: "x" size: 22] text "I"] 3 * 40 + 6
fnt: make object! [size: 40]
print pick draw 40x20 [font fnt text "I"] 2 * 40 + 6
