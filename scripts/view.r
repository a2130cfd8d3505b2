ROVAZ [
    title: "Vezo and lyt"
    purpose: "Argument lists of the Vezo natives, and the window and layout functions."
]

; Each definition gives a native of the table its argument list; the lists
; are those the natives' handlers read their arguments by.
init-view-system: native [
    "Prepares the window system (windows are made when first shown)."
]
show: native [
    "Shows a face, a window or a block of them, or redraws one that is shown."
    face [object! block!] "The face, or a block of faces"
]
hide: native [
    "Accepted for compatibility: answers the face."
    face [object! block!] "The face"
    /show "Accepted for compatibility"
]
size-text: native [
    "Answers the size of a face's text as it is laid out."
    face [object!] "The face"
]
textinfo: native [
    "Fills a line-info object with the layout of one line of a face's text."
    face [object!] "The face"
    line-info [object!] "The object to fill"
    line [integer! any-string!] "The line: a number, or a position in the text"
]
offset-to-caret: native [
    "Answers the text position nearest to an offset in a face."
    face [object!] "The face"
    offset [pair!] "The offset"
]
caret-to-offset: native [
    "Answers the offset of a text position in a face."
    face [object!] "The face"
    offset [any-string!] "The position in the face's text"
]
local-request-file: native [
    "Shows the system's file dialog as request-file describes it."
    parms [block!] "The dialog's settings"
]
rgb-to-hsv: native [
    "Converts a colour from red, green and blue to hue, saturation and value."
    rgb [tuple!] "The colour"
]
hsv-to-rgb: native [
    "Converts a colour from hue, saturation and value to red, green and blue."
    hsv [tuple!] "The colour"
]

; The root of the face tree: every face in its pane is a window.  The host
; gives it the screen's size after start-up.
system/view/screen-face: make face [
    offset: 0x0
    size: 1024x768
    color: none
    pane: []
    focal-face: none
]
