; A script that reaches a base function's body (body-of, second, bind
; through an object) and changes it gets the changed body from then on, also
; where other functions call it.  Each case adds a counter to a body, then
; makes a call that must run that body.
runs: 0
count-runs: [runs: runs + 1]
check: func [label code /local before] [
    before: runs
    do code
    print [label runs > before]
]

insert body-of :append count-runs
check "append" [append copy [] 1]
check "append, called by rejoin" [rejoin ["a" "b"]]
check "append, called by repend" [repend copy [] [1 2]]

insert second :join count-runs
check "join" [join "a" "b"]

insert body-of :do-isolated count-runs
check "do-isolated, called by reform" [reform [1 2]]
check "do-isolated, called by ajoin" [ajoin ["a" 1]]

insert body-of :to-integer count-runs
check "to-integer" [to-integer "12"]

; bind through an object reaches the bodies of the functions it holds: here
; reform's words come to name the object's (last, since print forms through
; reform).
holder: make object! [f: :reform]
before: runs
bind holder make object! [value: [5 6] form: func [v] [runs: runs + 1 "formed"]]
probe reform [3 4]
probe runs > before
