ROVAZ [title: "draw: images and gradients"]
do %../../lib/pixels.r
src: make image! [2x2 255.0.0 200]
src/2: 0.0.255.0
; the copy is opaque, scaled by nearest neighbour, and follows the scale
show draw 8x4 compose [image (src) 1x1 image (src) 4x0 4x2 image 5x5]
show draw 8x4 compose [scale 2 image (src) 1x0 0x1]
show draw 5x3 compose [image (src) -1x-1 9x0]
; gradient: direction pair, two colours, words looked up
g: draw 4x1 [gradient 1x0 0.0.0 255.255.255]
print [pick g 1 pick g 2 pick g 4]
c1: 0.0.100
g: draw 1x3 [gradient c1 'c1]
print [pick g 1 pick g 3]
g: draw 2x2 [pen 10.10.10 fill-pen 200.200.200 gradient]
print [pick g 1 pick g 4]
g: draw 2x2 [fill-pen 200.200.200 gradient 0x1 50.0.0]
print [pick g 1 pick g 4]
g: draw 2x1 [gradient -1x0 "no" 0.0.90]
print [pick g 1 pick g 2]
