; Infix operators on numbers are computed inline by the evaluator, while
; the same natives called by name go through the general routines.  Every
; pair of operands must give the same answer (value, type or error) both ways.
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r join "error " r/id] [join mold type? r [" " mold r]]
]
ops: [+ add - subtract * multiply / divide // remainder = equal? <> not-equal? < lesser? > greater? <= lesser-or-equal? >= greater-or-equal?]
nums: reduce [0 1 -1 7 2 -7 3 9223372036854775807 -9223372036854775808 0.0 2.5 -0.5 1e308 3.0 0.0 // 0.0]
foreach [op name] ops [
    agree: 0
    foreach a nums [
        foreach b nums [
            either (answer reduce [a op b]) = (answer reduce [name a b]) [agree: agree + 1] [
                print ["differ:" mold a op mold b answer reduce [a op b] "/" answer reduce [name a b]]
            ]
        ]
    ]
    print [op agree]
]
; A few answers that each rule decides.
foreach code [[7 / 2] [6 / 3] [-9223372036854775808 / -1] [7 // -1] [7 / 0] [7 // 0] [7.0 // 0] [7.5 / 0.0]
              [9223372036854775807 + 1] [1 < 1.5] [2 = 2.0] [0.1 + 0.2 = 0.3]] [
    print [mold code "->" answer code]
]
