; env: DISPLAY=
ROVAZ [title: "Vezo without a display: windows and dialogs raise cannot-open"]
w: make face [size: 100x100]
append system/view/screen-face/pane w
foreach code [
    [show w]
    [alert "x"]
    [request-file]
    [local-request-file ["t" "b" %.]]                          ; too short: false, no dialog
    [show make face []]                                        ; not a window: nothing to open
    [do-events]
    [unview/all]
][
    print [mold code either error? r: try code [get in disarm r 'id] [either object? :r ['object] [mold :r]]]
]
print "still running"
