ROVAZ [title: "draw: arguments and results"]
; The image argument may be an image or the size of a new one; anything
; else, or commands that are not a block, comes back unchanged.
img: make image! 3x2
print same? img draw img []
probe draw 2x1 []
probe draw -5x0 []
probe draw 'word [pen 1.2.3]
probe draw 3x3 "line 0x0 2x2"
probe draw img none
probe draw 100000000x100000000 [pen 1.2.3]
; Commands are literal: words are not evaluated, and values that are not
; commands are passed over.
red: 255.0.0
print pick draw 3x1 [pen red line 0x0 3x0] 2
print pick draw 3x1 [foo 1 2 "x" pen 0.0.255 line 0x0 3x0] 2
print pick draw 3x1 [PEN 0.255.0 LINE 0x0 3x0] 2
print pick draw 3x1 [color 9.8.7] 3
