ROVAZ [
    title: "Vezo Desktop"
    purpose: "The desktop application and its preferences."
]

; The desktop's preferences; the desktop itself is added here as it is written.
desktop-prefs: make object! [
    home: none
    window-size: 640x480
    font-size: 12
    sites: []
]

; The desktop window: made and shown only when a script calls desktop.
desktop: func [
    "Opens the desktop: a window listing the preferred sites."
    /new "Answer at once instead of running events"
    /local lines win
][
    lines: copy ""
    foreach site desktop-prefs/sites [append lines join form site newline]
    if empty? lines [lines: "No sites yet."]
    win: layout/size compose [
        title "Vezo Desktop"
        text (lines)
        button "Close" [unview/all]
    ] desktop-prefs/window-size
    either new [view/new win] [view win]
]
