; env: V2_LOOP_LIMIT=5
; The loop cap also ends loops over a series their body grows, and parse's
; repeat counts and repeating rules.
x: [1]
foreach y x [append x 4]
probe length? x
x: "a"
forall x [append x "b"]
probe length? head x
probe parse [] [9223372036854775807 ()]
n: 0
probe parse [] [9223372036854775807 (n: n + 1)]
probe n
x: [a]
probe parse x [any [(append x 'a) skip]]
probe length? x
