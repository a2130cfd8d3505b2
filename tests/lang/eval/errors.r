; Errors: try, disarm, catch/throw and the error value table.
show: func [blk /local e] [e: disarm try blk reduce [e/code e/type e/id e/arg1 e/arg2 e/arg3]]
probe show [1 / 0]
probe show [undefined-word-here]
probe show [throw 5]
probe show [1 + "a"]
probe show [make-error-test: native [x] make-error-test 1]
probe error? try [1 / 0]
probe try [1 + 1]
probe catch [throw 5 6]
probe catch [1 + catch [throw 2]]
; an error passes catch; after the try the catch is gone
probe error? try [catch [1 / 0]]
probe show [throw 1]
probe first get in disarm try [1 / 0] 'near
probe disarm 5
probe attempt [1 / 0]
probe attempt [2]
