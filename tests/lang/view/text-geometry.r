ROVAZ [title: "Vezo text natives: size-text, caret and offset, textinfo, get-face and set-face"]
do %../../lib/cases.r
f: make face [text: "ab" font: make object! [size: 12]]
cases [
    [size-text f]                                              ; a + b - 2 by the line height of 12
    [size-text make face [text: "a^/b^/c"]]                    ; three lines
    [size-text make face [text: "^-x"]]                        ; a tab moves to 40
    [size-text make face [text: "ab ab ab" size: 40x20 para: make object! [wrap?: true]]]
    [size-text make face [text: 12]]                           ; not a string: empty
    [size-text make face [text: "WW" font: make object! [size: 48]]]
    [size-text make face [text: "ii" font: make object! [size: 8 name: "Courier New"]]]
    [caret-to-offset f 1]                                      ; the text origin
    [caret-to-offset f 3]
    [caret-to-offset make face [text: "ab^/cd" para: make object! [origin: 2x3]] 5]
    [caret-to-offset f "x"]                                    ; not the face's text: the origin
    [caret-to-offset make face [text: none] 1]
    [index? offset-to-caret f 0x0]
    [index? offset-to-caret f 9x0]                             ; past half of a: after it
    [index? offset-to-caret f 100x0]
    [index? offset-to-caret make face [text: "ab^/cd"] 10x20]  ; second line
    [offset-to-caret make face [text: 5] 1x1]
    [get-face make face [text: "hi"]]
    [get-face 12]
    [set-face o: make object! [] "new"]
    [o/text]
]
info: make object! [start: num-chars: offset: size: none]
t: make face [text: "one^/two three^/" para: make object! [origin: 4x2]]
cases [
    [textinfo t info 1]
    [reduce [index? info/start info/num-chars info/offset info/size]]
    [textinfo t info 9]                                        ; past the last line: the last line
    [reduce [index? info/start info/num-chars info/size]]
    [textinfo t 12 0]
    [textinfo t info "x"]
    [reduce [index? info/start info/num-chars]]
]
