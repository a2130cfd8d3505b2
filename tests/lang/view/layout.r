ROVAZ [title: "The layout dialect: positions, sizes, styles, names and actions"]
do %../../lib/cases.r
w: layout [
    title "Title"
    across
    label: text "Name:" name: field "x"
    return
    ok: button "OK" [print "ok"] button "Wide" 120x30 green
    return
    pad 20 check "Check" true radio "R"
    below
    at 300x10 box 20x20 255.0.0 area
    origin 5x5 space 2x2
    image (make image! 4x3)
]
foreach f w/pane [print [f/style f/offset f/size mold f/text mold f/color]]
cases [
    [w/size]
    [same? label second w/pane]
    [name/style]
    [same? name/feel ctx-text/edit]
    [ok/action]
    [w/pane/6/data]
    [w/pane/9/size]
    [length? get in layout [nonsense 12 text "a"] 'pane]           ; what means nothing is skipped
]
