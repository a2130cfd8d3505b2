ROVAZ [
    title: "Draw System"
    purpose: "Gives the draw native its argument list."
]

draw: native [
    {Paints a block of draw commands into an image and returns the image.
    The commands are not evaluated: colours, pairs and numbers are written
    as literal values.}
    image [image! pair!] "The image to paint on, or the size of a new one"
    commands [block!] "Draw commands, such as pen, line, box, circle and text"
]
