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
