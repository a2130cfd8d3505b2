ROVAZ [title: "Vezo repaint: an 800x600 window of 200 faces shown 100 times"]
; 200 canvas faces in a 10 x 20 grid, each with a colour, an edge and a
; text; one holds an image.  Each frame changes every face's colour and
; shows the window again (which rebuilds its controls and paints them all).
pic: make image! 60x20
faces: copy []
repeat i 200 [
    append faces make face [
        offset: as-pair (i - 1 // 10) * 80 (i - 1 / 10) * 30
        size: 76x26
        text: join "face " i
        color: 200.200.200
        edge: make object! [size: 1x1 color: 0.0.128]
        font: make object! [size: 12 color: 0.0.0]
        image: either i = 100 [pic] [none]
    ]
]
win: make face [text: "Repaint" offset: 0x0 size: 800x600 pane: faces]
append system/view/screen-face/pane win
show win
start: now/precise/time
repeat frame any [attempt [to integer! system/script/args/1] 100] [
    foreach f faces [f/color: to tuple! reduce [frame * 2 200 255 - frame]]
    show win
]
ms: (to decimal! now/precise/time - start) * 10
print ["repaint" round/to ms 0.01 "ms per frame"]
unview/all
