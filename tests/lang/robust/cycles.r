; Blocks that hold themselves: every deep walk ends, and mold writes the
; inner occurrence as [...] instead of growing without end.
x: [a (b)]
append/only x x
probe x
probe form x
probe collect-words/deep x

big: copy []
loop 1000 [append big 1]
append/only big big
probe length? mold big

y: copy/deep x
probe y = x
probe equal? x x
probe strict-equal? x y

; nested two deep, through a paren
z: [p [q (1 + 1)]]
append/only z/2 z
probe compose/deep z
bind z context [p: 1]
probe get first z
probe collect-words/deep z

; a copied function body keeps its shape
body: [s [t]]
append/only body/2 body
g: func [] body
probe second :g
