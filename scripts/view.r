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

; The feel of edit fields that the window layer drives itself (a field or
; area with another feel is a canvas the script paints).
ctx-text: make object! [edit: make feel []]

focal-face: none

focus: func [
    "Gives a field or area the keyboard focus."
    face [object!]
][
    system/view/focal-face: face
    show face
]

; ---- layout: faces from a short description ---------------------------------------
; The styles and their defaults: the control style word the window layer
; reads, a size (none: sized to the text), colours and font.
lyt-styles: reduce [
    'text make object! [style: 'text    size: none    color: none          font-size: 12 bold?: false]
    'title make object! [style: 'text    size: none    color: none          font-size: 20 bold?: true]
    'button make object! [style: 'button  size: 80x24   color: 212.208.200   font-size: 12 bold?: false]
    'field make object! [style: 'field   size: 200x24  color: 255.255.255   font-size: 12 bold?: false]
    'area make object! [style: 'area    size: 300x150 color: 255.255.255   font-size: 12 bold?: false]
    'check make object! [style: 'check   size: none    color: none          font-size: 12 bold?: false]
    'radio make object! [style: 'radio   size: none    color: none          font-size: 12 bold?: false]
    'image make object! [style: 'image   size: none    color: none          font-size: 12 bold?: false]
    'box make object! [style: 'box     size: 100x100 color: 128.128.128   font-size: 12 bold?: false]
]

; The layout dialect's own words.
lyt-words: [across below return pad space origin at]

; The functions of the dialect name their locals lyt-...: the set-words and
; words of a description are looked up while they run, so a face named like
; a local would otherwise land in it.
layout: func [
    "Makes a window face from a layout description."
    lyt-spec [block!] "Styles with their values, and the positioning words"
    /size lyt-wanted [pair!] "The window's size (default: what the faces need)"
    /local lyt-faces lyt-origin lyt-gap lyt-pos lyt-dir lyt-line-max lyt-far lyt-item lyt-name lyt-style lyt-vals lyt-f lyt-v
][
    lyt-faces: copy []
    lyt-origin: 10x10 lyt-gap: 8x8 lyt-pos: lyt-origin lyt-dir: 'below lyt-line-max: 0 lyt-far: 0x0
    lyt-name: none
    while [not tail? lyt-spec] [
        lyt-item: first lyt-spec
        lyt-spec: next lyt-spec
        case [
            set-word? lyt-item [lyt-name: lyt-item]
            all [word? lyt-item find lyt-words lyt-item] [
                switch lyt-item [
                    across [lyt-dir: 'across lyt-line-max: 0]
                    below [lyt-dir: 'below lyt-line-max: 0]
                    return [
                        either lyt-dir = 'across [
                            lyt-pos: as-pair lyt-origin/x lyt-pos/y + lyt-line-max + lyt-gap/y
                        ][
                            lyt-pos: as-pair lyt-pos/x + lyt-line-max + lyt-gap/x lyt-origin/y
                        ]
                        lyt-line-max: 0
                    ]
                    pad [
                        lyt-v: first lyt-spec lyt-spec: next lyt-spec
                        if integer? lyt-v [lyt-v: either lyt-dir = 'across [as-pair lyt-v 0] [as-pair 0 lyt-v]]
                        if pair? lyt-v [lyt-pos: lyt-pos + lyt-v]
                    ]
                    space [lyt-v: first lyt-spec lyt-spec: next lyt-spec if pair? lyt-v [lyt-gap: lyt-v]]
                    origin [lyt-v: first lyt-spec lyt-spec: next lyt-spec if pair? lyt-v [lyt-origin: lyt-v lyt-pos: lyt-v]]
                    at [lyt-v: first lyt-spec lyt-spec: next lyt-spec if pair? lyt-v [lyt-pos: lyt-v]]
                ]
            ]
            all [word? lyt-item lyt-style: select lyt-styles lyt-item] [
                lyt-vals: lyt-facets lyt-style lyt-spec
                lyt-spec: lyt-vals/1
                lyt-f: lyt-face lyt-style lyt-vals/2
                lyt-f/offset: lyt-pos
                append lyt-faces lyt-f
                if lyt-name [set lyt-name lyt-f lyt-name: none]
                either lyt-dir = 'across [
                    lyt-pos/x: lyt-pos/x + lyt-f/size/x + lyt-gap/x
                    lyt-line-max: max lyt-line-max lyt-f/size/y
                ][
                    lyt-pos/y: lyt-pos/y + lyt-f/size/y + lyt-gap/y
                    lyt-line-max: max lyt-line-max lyt-f/size/x
                ]
                lyt-far: max lyt-far lyt-f/offset + lyt-f/size
            ]
        ]
    ]
    lyt-wanted: either size [lyt-wanted] [lyt-far + lyt-origin]
    make face [
        offset: 60x60
        size: lyt-wanted
        color: 212.208.200
        text: ""
        pane: lyt-faces
    ]
]

; The values after a style, up to the next style or positioning word: answers
; the position after them and a block of what they set.
lyt-facets: func [lyt-style lyt-spec /local lyt-got lyt-v] [
    lyt-got: copy []
    while [not tail? lyt-spec] [
        lyt-v: first lyt-spec
        if paren? lyt-v [lyt-v: do lyt-v]
        if all [word? lyt-v any [find lyt-words lyt-v select lyt-styles lyt-v]] [break]
        if set-word? lyt-v [break]
        if all [word? lyt-v not find [bold italic center left right font-size data effect rate feel with] lyt-v] [lyt-v: get lyt-v]
        lyt-spec: next lyt-spec
        case [
            string? lyt-v [repend lyt-got ['text lyt-v]]
            pair? lyt-v [repend lyt-got ['size lyt-v]]
            tuple? lyt-v [repend lyt-got [either find lyt-got 'color ['font-color] ['color] lyt-v]]
            image? lyt-v [repend lyt-got ['image lyt-v]]
            block? lyt-v [repend lyt-got ['action lyt-v]]
            logic? lyt-v [repend lyt-got ['data lyt-v]]
            lyt-v = 'bold [repend lyt-got ['bold true]]
            lyt-v = 'italic [repend lyt-got ['italic true]]
            find [center left right] lyt-v [repend lyt-got ['align lyt-v]]
            find [font-size data effect rate feel with] lyt-v [repend lyt-got [lyt-v first lyt-spec] lyt-spec: next lyt-spec]
        ]
    ]
    reduce [lyt-spec lyt-got]
]

; A face of a style with the values given after it.
lyt-face: func [sty got /local f font-style t] [
    font-style: case [
        select got 'bold ['bold]
        select got 'italic ['italic]
        sty/bold? ['bold]
        true [none]
    ]
    f: make face [
        style: none parent-face: none font: none para: none edge: none keycode: none
    ]
    f/style: sty/style
    f/text: any [select got 'text ""]
    f/color: either find got 'color [select got 'color] [sty/color]
    f/image: select got 'image
    f/action: select got 'action
    f/data: select got 'data
    f/effect: select got 'effect
    f/rate: select got 'rate
    f/font: make object! [
        name: "Arial" size: any [select got 'font-size sty/font-size] style: font-style
        color: any [select got 'font-color 0.0.0] align: select got 'align valign: 'middle
        offset: 0x0 shadow: none
    ]
    if find [field area] sty/style [f/feel: ctx-text/edit]
    if select got 'feel [f/feel: make feel select got 'feel]
    if f/style = 'box [f/edge: make object! [size: 1x1 color: 64.64.64]]
    f/size: any [
        select got 'size
        sty/size
        all [image? f/image as-pair f/image/size/x f/image/size/y]
        (t: size-text f t + either find [check radio] f/style [22x8] [8x8])
    ]
    if block? select got 'with [do bind select got 'with in f 'self]
    f
]

view: func [
    "Shows a layout or a face as a window; runs events until it closes unless /new."
    face [object! block!] "A face, or a layout description"
    /new "Answer at once"
    /no-wait "Answer at once (as /new)"
    /offset where [pair!] "Position on the screen"
    /title caption [string!] "The window's title"
    /options opts "Window options (resize)"
][
    if block? face [face: layout face]
    if offset [face/offset: where]
    if title [face/text: caption]
    if options [face/options: opts]
    if not find system/view/screen-face/pane face [append system/view/screen-face/pane face]
    show face
    if not any [new no-wait] [do-events]
    face
]
