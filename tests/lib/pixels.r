ROVAZ [title: "Images as text, for the graphics tests"]
; show prints an image one row a line, one character a pixel: the palette
; names the colours the tests draw with, and any other colour shows as "?".

palette: [0.0.0.0 "." 255.255.255.0 "#" 255.0.0.0 "r" 0.0.255.0 "b" 0.255.0.0 "g"]
show: func [img /local w line] [
    w: img/size/x
    repeat y img/size/y [
        line: copy ""
        repeat x w [append line any [select palette pick img y - 1 * w + x "?"]]
        print line
    ]
    print ""
]
