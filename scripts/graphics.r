ROVAZ [
    title: "Graphics"
    purpose: "Font names and graphics defaults."
]

; Typefaces that faces and the draw dialect name; face painting treats a
; name holding "courier", "fixed" or "mono" as a fixed-width font.
font-serif: "Times New Roman"
font-sans-serif: "Arial"
font-fixed: "Courier New"

; Named colours.
black: 0.0.0
coal: 64.64.64
gray: 128.128.128
pewter: 170.170.170
silver: 192.192.192
snow: 240.240.240
white: 255.255.255
blue: 0.0.255
navy: 0.0.128
sky: 164.200.255
water: 80.108.142
aqua: 40.100.130
teal: 0.128.128
cyan: 0.255.255
green: 0.255.0
leaf: 0.128.0
forest: 0.48.0
mint: 100.136.116
yellow: 255.255.0
gold: 255.205.40
orange: 255.150.10
brick: 178.34.34
brown: 139.69.19
coffee: 76.26.0
tan: 222.184.135
wheat: 245.222.129
red: 255.0.0
maroon: 128.0.0
crimson: 220.20.60
pink: 255.164.200
purple: 128.0.128
magenta: 255.0.255
violet: 72.0.90
olive: 128.128.0
beige: 255.228.196
linen: 250.240.230
base-color: 200.200.200
