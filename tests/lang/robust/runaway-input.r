; Loading stays linear in the text: every '<' that opens no tag used to
; search the rest of the text for a '>' (minutes for these texts).
probe length? load head insert/dup copy "" "<a " 1000000
probe type? load head insert/dup copy "" "<" 1000000
probe load "<a <b> <c"
