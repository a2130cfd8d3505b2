ROVAZ [title: "draw: transform, clip, pen and pattern state"]
do %../../lib/pixels.r
; push and pop keep the transform; decimals are truncated (scale 0.5 is 0)
show draw 8x5 [push translate 4x2 pop box 0x0 2x2]
show draw 8x5 [translate 4x2 scale 1.9 box 0x0 2x2]
show draw 8x5 [scale 0.5 box 3x3 7x4 reset box 5x1 7x3]
show draw 8x5 [rotate 90.7 translate 6x0 anti-alias off line 0x0 3x0]
; clip: a corner alone, then corner and size (right and bottom included)
show draw 6x4 [clip 1x1 2x1 fill-pen 0.0.255 box 0x0 5x3]
show draw 6x4 [clip 2x2 color 255.0.0]
; a dash pattern needs a two-colour pen; its gaps take the second colour
show draw 12x1 [line-pattern 2 2 line 0x0 12x0]
show draw 12x1 [pen 255.0.0 0.0.255 line-pattern 4 2.0 line 0x0 12x0]
show draw 12x1 [pen 255.0.0 0.0.255 line-pattern none line 0x0 12x0]
show draw 12x1 [pen none 0.0.255 line-pattern 3 3 line 0x0 12x0]
show draw 12x1 [pen 255.0.0 0.0.255 line-pattern -4 3 line 0x0 12x0]
; circle outlines are drawn without the dash pattern
print pick draw 7x7 [pen 255.0.0 0.255.0 line-pattern 1 1 circle 3x3 2] 1 * 7 + 4
; anti-alias takes a logic or a word; line-cap changes the ends
show draw 9x3 [anti-alias false line-width 3 line 2x1 6x1]
show draw 9x3 [anti-alias off anti-alias on line-width 2 line-cap square line 2x1 6x1]
show draw 9x3 [line-width 2 line-cap projecting line-join miter line 2x1 6x1]
print pick draw 9x3 [line-cap round line-width 2 line 2x1 6x1] 1 * 9 + 2
print pick draw 9x3 [line-cap butt line-width 2 line 2x1 6x1] 1 * 9 + 2
; line-width: decimals truncated, anything else is 1
print pick draw 5x5 [line-width 3.9 line 0x2 5x2] 1 * 5 + 3
print pick draw 5x5 [line-width "wide" line 0x2 5x2] 1 * 5 + 3
